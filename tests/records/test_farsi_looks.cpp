// The learner windows as a Farsi reader sees them: every list, box and label that shows a learner's
// name, with Farsi and Latin learners side by side, two whose names differ only in the kaf, and a
// long one. The pictures are kept under build/screens/farsi (or QUENDA_LOOKS_DIR) to be looked at.
#include "InkSpan.h"
#include "LearnerFolderTest.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/CodePage.h"
#include "platform/PeResources.h"
#include "platform/PersianLetters.h"
#include "records/Bookmarks.h"
#include "records/LearnerList.h"
#include "records/LearnerPasswords.h"
#include "records/windows/FormBackup.h"
#include "records/windows/FormBookmark.h"
#include "records/windows/FormSendInfo.h"
#include "records/windows/FormUser.h"
#include "records/windows/FormUserAccount.h"
#include "records/windows/LearnerGuard.h"
#include "records/windows/NamesByDirection.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolTip>
#include <QTreeWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest/QTest>

#include <string_view>

namespace {

const QString kSara = QString::fromUtf8("\u0633\u0627\u0631\u0627");                   // سارا
const QString kKeheh = QString::fromUtf8("\u06A9\u0627\u0645\u0631\u0627\u0646");      // کامران, Persian kaf
const QString kArabicKaf = QString::fromUtf8("\u0643\u0627\u0645\u0631\u0627\u0646");  // كامران, Arabic kaf
const QString kMaryam = QString::fromUtf8("\u0645\u0631\u06CC\u0645");                 // مریم, Farsi yeh
// A long Farsi name with a zero-width non-joiner, as Farsi writes "Mohammadreza-ye Shahriari-nejad".
const QString kLong = QString::fromUtf8("\u0645\u062D\u0645\u062F\u0631\u0636\u0627 \u0634\u0647\u0631\u06CC\u0627\u0631\u06CC\u200C\u0646\u0698\u0627\u062F");

class FarsiLooksTest : public LearnerFolderTest {
protected:
    void SetUp() override
    {
        LearnerFolderTest::SetUp();
        ProgramState& s = programState();
        s.MediaFolder = s.ProgramFolder;
        s.TempFolder = dir() + "tmp/";
        QDir().mkpath(s.TempFolder);
        s.ResourceDllName = "Lindmoor32.dll";
        s.ResourceDllHandle = Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            shown.append(text);
            return 1;
        };
        QByteArray list;
        for (const QString& name : learners())
            list += Platform::toAnsi(name) + "\r\n";
        writeFile("prog/Res/Users.inf", list);
        for (const QString& name : learners())
            QDir().mkpath(res() + Platform::storedLetters(name));
    }
    void TearDown() override
    {
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        QuendaTest::TearDown();
    }
    static QStringList learners() { return {"Sara", kSara, kKeheh, kArabicKaf, kMaryam, kLong, "Alexandra Konstantinova"}; }

public:
    static void look(QWidget* w, const QString& name)
    {
        const QString folder = qEnvironmentVariableIsSet("QUENDA_LOOKS_DIR") ? qEnvironmentVariable("QUENDA_LOOKS_DIR")
                                                                            : QStringLiteral(QUENDA_BINARY_DIR "/screens/farsi");
        QDir().mkpath(folder);
        w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }
protected:
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->clear();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
    }
    QStringList shown;
};

/// What a reader must see in a row or a box's face that shows `text`: a Farsi name from the right
/// edge of `field`, a Latin one from its left; the span its letters take, for the look-alike check.
std::pair<int, int> expectStandsByDirection(const QImage& picture, const QRect& field, const QString& text)
{
    SCOPED_TRACE(text.toStdString());
    const auto [first, last] = inkSpan(picture, field);
    EXPECT_GE(first, 0) << "drawn";
    if (text.isRightToLeft())
        EXPECT_GT(last, field.right() - 14) << "starts at the right edge, in sight";
    else
        EXPECT_LT(first, field.left() + 14) << "starts at the left edge";
    return {first, last};
}

/// Checks every row of the list as it is drawn; returns the span of each row's letters by its text.
QMap<QString, std::pair<int, int>> expectRowsByDirection(QAbstractItemView* view, int firstRow)
{
    const QImage picture = view->viewport()->grab().toImage();
    QMap<QString, std::pair<int, int>> spans;
    for (int row = firstRow; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        const QRect at = view->visualRect(index).adjusted(0, 1, 0, -1).intersected(view->viewport()->rect());
        spans[index.data().toString()] = expectStandsByDirection(picture, at, index.data().toString());
    }
    return spans;
}

/// Checks the box's face with each learner of it chosen in turn.
QMap<QString, std::pair<int, int>> expectFacesByDirection(QComboBox* box, int firstRow, const QString& shot)
{
    QMap<QString, std::pair<int, int>> spans;
    for (int row = firstRow; row < box->count(); ++row) {
        box->setCurrentIndex(row);
        const QImage face = box->grab().toImage();
        if (row == box->findText(kArabicKaf))
            FarsiLooksTest::look(box->window(), shot);
        QStyleOptionComboBox option;
        option.initFrom(box);
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        spans[box->itemText(row)] = expectStandsByDirection(face, field.adjusted(1, 3, -1, -3), box->itemText(row));
    }
    return spans;
}

void expectLookAlikesApart(const QMap<QString, std::pair<int, int>>& spans)
{
    const auto width = [&](const QString& name) { return spans[name].second - spans[name].first; };
    EXPECT_GT(width(kArabicKaf), width(kKeheh) + 8) << "the look-alike carries her kaf";
}

/// A learner box's face and its open list, each name by its direction and the look-alikes apart;
/// `face` and `list` name their pictures.
void expectBoxByDirection(QComboBox* box, const QString& face, const QString& list)
{
    expectLookAlikesApart(expectFacesByDirection(box, 1, face));
    box->showPopup();
    QTest::qWait(50);
    FarsiLooksTest::look(box->view()->window(), list);
    expectLookAlikesApart(expectRowsByDirection(box->view(), 1));
    box->hidePopup();
}

// Every list and box of learners shows a Farsi name from its right edge and a Latin one from its
// left, a long name beside them or not, and tells two learners apart whose names differ only in the
// kaf: the list look's list, the Corvane look's box and its list, the backup's and the restore's box.
TEST_F(FarsiLooksTest, EveryListAndBoxOfLearnersShowsFarsiNamesFromTheRightAndLookAlikesApart)
{
    ProgramState& s = programState();
    s.CorvaneSkin = 0;
    {
        SCOPED_TRACE("the list look's list");
        FormUser f;
        f.show();
        f.ListUsers->clearSelection();
        f.ListUsers->setCurrentRow(-1);
        type(f.TextUser, kKeheh);
        look(&f, "form_user_list_look");
        expectLookAlikesApart(expectRowsByDirection(f.ListUsers, 1));
        // A name longer than the list is cut short at its end, and whole on hover.
        const QRect longRow = f.ListUsers->visualItemRect(f.ListUsers->findItems(kLong, Qt::MatchExactly).value(0));
        QHelpEvent hover(QEvent::ToolTip, longRow.center(), f.ListUsers->viewport()->mapToGlobal(longRow.center()));
        QApplication::sendEvent(f.ListUsers->viewport(), &hover);
        EXPECT_EQ(QToolTip::text(), kLong);
        QToolTip::hideText();
    }
    s.PackNumber = 11;
    s.CorvaneSkin = 1;
    {
        SCOPED_TRACE("the Corvane look's box");
        FormUser f;
        f.show();
        expectBoxByDirection(f.ComboUser, "form_user_corvane_look_alike", "form_user_corvane_list");
    }
    s.CorvaneSkin = 0;
    s.PackNumber = 2;
    {
        SCOPED_TRACE("the backup's box");
        FormBackup b;
        b.show();
        expectBoxByDirection(b.ComboUsers, "form_backup_look_alike", "form_backup_list");
    }
    {
        SCOPED_TRACE("the restore's box");
        FormRestore r;
        r.show();
        expectLookAlikesApart(expectFacesByDirection(r.ComboUsers, 1, "form_restore_look_alike"));
    }
}

// A learner's name shown alone, in a question or a label, is the name the lists show: her own kaf,
// the Persian yeh, and the mark where another learner's name reads as hers.
TEST_F(FarsiLooksTest, ALearnersNameShownAloneIsTheNameTheListsShow)
{
    ProgramState& s = programState();
    s.XmlFileName = "Book1.xml";
    s.XmlRootTag = "<Book1>";
    const QString mark = QString::fromUtf8("(\u0643)");
    const struct {
        QString learner;
        bool marked;
    } learners[] = {{kArabicKaf, true}, {kKeheh, false}, {kMaryam, false}, {kLong, false}};
    for (const auto& l : learners) {
        SCOPED_TRACE(l.learner.toStdString());
        const QString stored = Platform::storedLetters(l.learner);
        s.CurrentUser = stored;
        writeFile("prog/Res/" + stored + "/Book1.xml", "<Book1/>");
        FormSendInfo profile;
        profile.show();
        Records::LearnerPasswordQuestion question(nullptr, stored);
        question.show();
        Records::LearnerNewPasswordQuestion newPassword(nullptr, stored);
        newPassword.show();
        if (l.learner == kArabicKaf) {
            look(&profile, "form_send_info_look_alike");
            look(&question, "password_question_look_alike");
        }
        if (l.learner == kLong) {
            look(&profile, "form_send_info_long");
            look(&newPassword, "new_password_question_long");
        }
        const std::pair<const char*, QString> texts[] = {
            {"the profile's user name", profile.textusername->text()},
            {"the password question", question.findChild<QLabel*>()->text()},
            {"the new password question", newPassword.findChild<QLabel*>()->text()},
        };
        for (const auto& [where, text] : texts) {
            SCOPED_TRACE(where);
            EXPECT_TRUE(text.contains(l.learner)) << "her letters as she has them, the yeh Persian: " << text.toStdString();
            EXPECT_EQ(text.contains(mark), l.marked) << text.toStdString();
            // The mark stands after her name's quotes, as after her name in the lists.
            if (l.marked && where != std::string_view("the profile's user name"))
                EXPECT_TRUE(text.contains(QStringLiteral("\" ") + QChar(0x2068) + mark) && !text.contains(mark + QChar(0x2069) + "\""))
                    << text.toStdString();
        }
    }
}

// A bookmark's Farsi name, stored in the code page (the Persian yeh as the Arabic one), is shown as
// she typed it, with the Persian yeh, in the list and in the window that renames it; typed with
// either yeh, Find finds it.
TEST_F(FarsiLooksTest, ABookmarksFarsiNameReadsAsTypedAndIsFoundWithEitherYeh)
{
    ProgramState& s = programState();
    useCombinedPackBookmarks();
    s.CurrentPageKey = "T1U05A02";
    // "A very long exercise" with three Persian yehs, and a short one.
    const QString typed = QString::fromUtf8("\u062A\u0645\u0631\u06CC\u0646 \u0628\u0633\u06CC\u0627\u0631 "
                                            "\u0637\u0648\u0644\u0627\u0646\u06CC");
    Module1::SaveBookmark("T1U05A02", typed, 0);
    Module1::SaveBookmark("T2U10B01", "Second", 0);
    ASSERT_EQ(Module1::GetBookmarkName("T1U05A02").trimmed(), Platform::storedLetters(typed)) << "stored as before";
    FormBookmark b;
    b.show();
    ASSERT_EQ(b.ListView1->topLevelItemCount(), 2);
    look(&b, "form_bookmark_farsi");
    EXPECT_EQ(b.ListView1->topLevelItem(0)->text(0), typed);
    for (const QString& find : {typed.left(6), Platform::storedLetters(typed.left(6))}) {
        b.ListView1->setCurrentItem(b.ListView1->topLevelItem(1));
        b.Text1->setText(find);
        b.CmdFind_Click();
        EXPECT_EQ(b.ListView1->currentItem(), b.ListView1->topLevelItem(0)) << find.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    // As the page window's bookmark icon opens it.
    FormInputText rename(nullptr, "T1U05A02", Module1::GetBookmarkName("T1U05A02").trimmed(), true);
    rename.show();
    look(&rename, "bookmark_name_farsi");
    EXPECT_EQ(rename.TextName->text(), typed);
}

} // namespace
