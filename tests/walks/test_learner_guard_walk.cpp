// One learner, one password, every pack: a learner made with a password in the Corvane pack 6 is
// refused the empty password in the combined pack 11 and in the classic pack 2 (chosen and
// deleted in its list look), and reached with her password in both.
#include "LauncherWalk.h"

#include "core/ProgramState.h"
#include "records/windows/FormUser.h"
#include "records/windows/LearnerGuard.h"
#include "shell/FormSelectBook.h"

#include "controls/Button.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kWrong = QStringLiteral("invalid password, Try again!");

} // namespace

TEST_F(LauncherWalk, ALearnerGuardedInOnePackIsGuardedInEveryPack)
{
    keepModal << QStringLiteral("FormUser") << QStringLiteral("FormUserAdd")
              << QStringLiteral("Records::LearnerPasswordQuestion");
    const auto startPack = [this](int pack) -> FormSelectBook* {
        closeEdition();
        storeProperty(1010, QStringLiteral("Pack"), QString::number(pack));
        chooseRunFromHardFirst(10);
        FormSelectBook* start = pressEdition(10);
        EXPECT_NE(start, nullptr) << "pack " << pack << ": " << said().join(u'\n').toStdString();
        EXPECT_EQ(programState().PackNumber, pack);
        return start;
    };
    /// Answers the next password question with `typed`, once it is up.
    const auto answerQuestion = [this](QWidget* context, const QString& typed, const QString& shotName) {
        return whenModal<Records::LearnerPasswordQuestion>(context, [this, typed, shotName](Records::LearnerPasswordQuestion* q) {
            typeInto(q->TextPassword, typed);
            if (!shotName.isEmpty())
                shot(q, shotName);
            QTest::keyClick(q->TextPassword, Qt::Key_Return);
        });
    };

    // Pack 6: Sara is made with her password and chosen with it.
    FormSelectBook* start = startStoredPack(6);
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    inLearnerWindow(start, [&](FormUser* users) {
        makeAndChooseLearner(users, QStringLiteral("Sara"), QStringLiteral("Secret"));
    });
    EXPECT_EQ(programState().CurrentUser, "Sara");
    const QString saraFolder = programFolder() + QStringLiteral("Res/Sara");
    ASSERT_TRUE(QDir(saraFolder).exists());
    QFile work(saraFolder + QStringLiteral("/Mine.xml"));
    ASSERT_TRUE(work.open(QIODevice::WriteOnly));
    work.write("<Mine/>");
    work.close();

    // Pack 11: the empty password is refused, hers opens her.
    start = startPack(11);
    ASSERT_NE(start, nullptr);
    inLearnerWindow(start, [&](FormUser* users) {
        ASSERT_TRUE(users->corvaneLook());
        users->ComboUser->setCurrentIndex(users->ComboUser->findText(QStringLiteral("Sara")));
        users->ComboUser_Click();
        typeInto(users->TextUser, QString());
        click(users->MyButtons[0]);
        EXPECT_TRUE(said().contains(kWrong)) << said().join(u'\n').toStdString();
        EXPECT_TRUE(users->isVisible());
        typeInto(users->TextUser, QStringLiteral("Secret"));
        click(users->MyButtons[0]);
    });
    EXPECT_EQ(programState().CurrentUser, "Sara");

    // Pack 2, the list look, started afresh as the installed program starts it: chosen and deleted
    // only with her password.
    closeEdition();
    closeInstalledProgram();
    startAsInstalled(programFolder(), homeFolder());
    storeProperty(1010, QStringLiteral("Pack"), QStringLiteral("2"));
    start = startDemo();
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    ASSERT_EQ(programState().PackNumber, 2);
    const auto selectSara = [](FormUser* users) {
        const QList<QListWidgetItem*> rows = users->ListUsers->findItems(QStringLiteral("Sara"), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        users->ListUsers->setCurrentItem(rows.first());
    };
    /// In the list look: Sara's row pressed with `button` and the empty password (refused, then
    /// `refused` checks what stays), then with hers.
    const auto onlyWithHerPassword = [&](int button, const std::function<void(FormUser*)>& refused,
                                         const QString& shotName) {
        inLearnerWindow(start, [&](FormUser* users) {
            ASSERT_FALSE(users->corvaneLook());
            selectSara(users);
            if (HasFatalFailure())
                return;
            {
                const auto question = answerQuestion(users, QString(), QString());
                click(users->MyButtons[button]);
            }
            EXPECT_TRUE(said().contains(kWrong)) << said().join(u'\n').toStdString();
            refused(users);
            const auto question = answerQuestion(users, QStringLiteral("Secret"), shotName);
            click(users->MyButtons[button]);
        });
    };
    onlyWithHerPassword(0, [](FormUser* users) { EXPECT_TRUE(users->isVisible()) << "refused: not chosen"; },
                        QStringLiteral("walk_learner_password_pack2"));
    EXPECT_EQ(programState().CurrentUser, "Sara");

    clearSaid();
    answerMessage = [](const QString& text) { return text.startsWith(u"Delete this") ? 0 : -1; };
    onlyWithHerPassword(1, [&](FormUser*) {
        EXPECT_TRUE(QFile::exists(saraFolder + QStringLiteral("/Mine.xml"))) << "refused: her work stays";
    }, QString());
    EXPECT_TRUE(said().contains(QStringLiteral("Delete this learner and all of their work?")))
        << said().join(u'\n').toStdString();
    EXPECT_FALSE(QDir(saraFolder).exists());
    EXPECT_FALSE(fileBytes(programFolder() + QStringLiteral("Res/UsersPass.inf")).contains("Sara"));
    closeInstalledProgram();
}

// A learner made without a password in the Corvane pack 6 is not guarded: the classic pack 2,
// started afresh, opens her from its list look without a question, with no password store beside
// the learner list (none was needed, or it was lost).
TEST_F(LauncherWalk, ALearnerWithoutAPasswordIsOpenedUnaskedInThePackWithoutPasswords)
{
    keepModal << QStringLiteral("FormUser") << QStringLiteral("FormUserAdd");
    FormSelectBook* start = startStoredPack(6);
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    inLearnerWindow(start, [&](FormUser* users) {
        makeAndChooseLearner(users, QStringLiteral("Reza"), QString());
    });
    EXPECT_EQ(programState().CurrentUser, "Reza") << said().join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(programFolder() + QStringLiteral("Res/Reza/.password-guard")));

    closeEdition();
    closeInstalledProgram();
    QFile::remove(programFolder() + QStringLiteral("Res/UsersPass.inf"));
    startAsInstalled(programFolder(), homeFolder());
    storeProperty(1010, QStringLiteral("Pack"), QStringLiteral("2"));
    start = startDemo();
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    ASSERT_EQ(programState().PackNumber, 2);
    clearSaid();
    inLearnerWindow(start, [&](FormUser* users) {
        ASSERT_FALSE(users->corvaneLook());
        const QList<QListWidgetItem*> rows = users->ListUsers->findItems(QStringLiteral("Reza"), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        users->ListUsers->setCurrentItem(rows.first());
        click(users->MyButtons[0]);
    });
    EXPECT_EQ(programState().CurrentUser, "Reza");
    EXPECT_TRUE(said().isEmpty()) << "asked nothing: " << said().join(u'\n').toStdString();
    closeInstalledProgram();
}
