// One learner, one password, every pack: a learner made with a password in the Corvane pack 6 is
// refused the empty password in the combined pack 11 and in the classic pack 2 (chosen and
// deleted in its list look), and reached with her password in both.
#include "LauncherWalk.h"

#include "core/ProgramState.h"
#include "platform/PersianLetters.h"
#include "records/windows/FormUser.h"
#include "records/windows/LearnerGuard.h"
#include "shell/FormSelectBook.h"

#include "controls/Button.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QRegularExpression>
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

// A learner whose password store was lost is refused with advice: make her name again. Typed as a
// Farsi keyboard gives it (the keheh and the Persian yeh, where her stored name has the Arabic kaf,
// which looks the same at the start of a word), the name finds her; Start then opens her as the
// window stands, with the password just given, and her work is there.
TEST_F(LauncherWalk, TheRefusalsAdviceTypedOnAFarsiKeyboardFindsTheLearner)
{
    keepModal << QStringLiteral("FormUser") << QStringLiteral("FormUserAdd");
    const auto typeFarsi = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
        }
    };
    const auto makeAgain = [&](FormUser* users, const QString& name, const QString& password) {
        const auto add = whenModal<FormUserAdd>(users, [&](FormUserAdd* window) {
            typeFarsi(window->TextName, name);
            typeFarsi(window->TextPass1, password);
            typeFarsi(window->TextPass2, password);
            click(window->MyButtons[0]);
            if (window->isVisible())
                click(window->MyButtons[2]);
        });
        click(users->MyButtons[1]);
    };
    const QString kian = QString::fromUtf8("كيان"); // the Arabic kaf and yeh
    const QString kianShown = Platform::shownName(kian);
    static const QRegularExpression advice(QStringLiteral("make \"([^\"]+)\" again with \"Create New Account\""));

    // Pack 6: she is made with her password; her work is kept in her folder.
    FormSelectBook* start = startStoredPack(6);
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    inLearnerWindow(start, [&](FormUser* users) { makeAgain(users, kian, QStringLiteral("old")); });
    const QString folder = programFolder() + QStringLiteral("Res/") + kian;
    ASSERT_TRUE(QDir(folder).exists()) << said().join(u'\n').toStdString();
    QFile work(folder + QStringLiteral("/Mine.xml"));
    ASSERT_TRUE(work.open(QIODevice::WriteOnly));
    work.write("<Mine/>");
    work.close();
    ASSERT_TRUE(QFile::remove(programFolder() + QStringLiteral("Res/UsersPass.inf")));

    // Pack 11: refused with the advice; the advice followed; Start opens her.
    closeEdition();
    storeProperty(1010, QStringLiteral("Pack"), QStringLiteral("11"));
    chooseRunFromHardFirst(10);
    start = pressEdition(10);
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    inLearnerWindow(start, [&](FormUser* users) {
        ASSERT_TRUE(users->corvaneLook());
        users->ComboUser->setCurrentIndex(users->ComboUser->findText(kianShown));
        ASSERT_GT(users->ComboUser->currentIndex(), 0);
        users->ComboUser_Click();
        typeFarsi(users->TextUser, QStringLiteral("old"));
        clearSaid();
        click(users->MyButtons[0]);
        ASSERT_TRUE(users->isVisible());
        const QStringList refusal = said().filter(QStringLiteral("Create New Account"));
        ASSERT_EQ(refusal.size(), 1) << said().join(u'\n').toStdString();
        const QString named = advice.match(refusal.first()).captured(1);
        ASSERT_EQ(named, kianShown) << refusal.first().toStdString();

        clearSaid();
        makeAgain(users, Platform::persianLetters(named), QStringLiteral("new"));
        EXPECT_TRUE(said().filter(QStringLiteral("choose another")).isEmpty()) << said().join(u'\n').toStdString();
        EXPECT_EQ(users->ComboUser->count(), 2) << "listed once";
        click(users->MyButtons[0]);
        EXPECT_FALSE(users->isVisible()) << said().join(u'\n').toStdString();
    });
    EXPECT_EQ(programState().CurrentUser, kian);
    EXPECT_EQ(fileBytes(folder + QStringLiteral("/Mine.xml")), "<Mine/>");
    closeEdition();
}
