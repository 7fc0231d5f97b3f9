// The skinned message box: button sets, results, the "Don't show next time" option, Farsi text,
// dragging, and what it looks like (screenshots under the build folder).
#include "WindowLabels.h"
#include "controls/Button.h"
#include "core/ErrorReport.h"
#include "core/windows/MessageForm.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/DestroyingQuestion.h"
#include "core/Services.h"
#include "platform/PeResources.h"
#include "TestEnv.h"
#include "../walks/WindowBounds.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>
#include <map>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

const QString DemoDll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");

class MessageFormTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        programState().ResourceDllName = QStringLiteral("Lindmoor32.dll");
        programState().ResourceDllHandle = Platform::loadResourceLibrary(DemoDll);
        ASSERT_NE(programState().ResourceDllHandle, 0) << "build the demo_resources target first";
    }
    void TearDown() override
    {
        Platform::freeResourceLibrary(programState().ResourceDllHandle);
        QuendaTest::TearDown();
    }

    /// A box built for the set, with the text put in as ShowMessageForm does.
    std::unique_ptr<FormMessage> makeBox(int16_t set, const QString& text = QStringLiteral("Hello"),
                                         bool farsi = false, const QString& option = QString())
    {
        programState().MessageButtons = set;
        auto box = std::make_unique<FormMessage>();
        box->setMessage(text, farsi, 0, option);
        return box;
    }

    static void saveShot(QWidget* w, const QString& name)
    {
        const QString folder = QStringLiteral(QUENDA_BINARY_DIR "/screenshots");
        QDir().mkpath(folder);
        w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }

    /// Clicks a button of the box the way the learner does.
    static void press(Button* b)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
    }
};

} // namespace

TEST_F(MessageFormTest, ButtonSetsPlaceTheirButtons)
{
    const struct {
        int16_t set;
        int corvane;
        QList<QPoint> positions; // by index
        const char* shot;
    } cases[] = {
        {1, 0, {QPoint((392 - 80) / 2, 110)}, "message_set1"},
        {-3355, 0, {QPoint(128, 110), QPoint(227, 110), QPoint(392 - 22, 0)}, "message_set3355"},
        {-3356, 0, {QPoint(128, 110), QPoint(227, 110), QPoint(392 - 22, 0)}, "message_set3356"},
        {4, 0, {QPoint(128, 110), QPoint(392 - 22, 0)}, "message_set4"},
        {-3355, 1, {QPoint(131, 100), QPoint(274, 100), QPoint(10000, 0)}, "message_corvane_set3355"},
        {1, 1, {QPoint(131, 100)}, "message_corvane_set1"},
    };
    for (const auto& c : cases) {
        programState().CorvaneSkin = int16_t(c.corvane);
        auto box = makeBox(c.set, QStringLiteral("Are you sure you want to exit?"));
        EXPECT_EQ(box->size(), QSize(392, 151)) << c.shot;
        ASSERT_EQ(box->MyButtons.size(), c.positions.size()) << c.shot;
        for (int i = 0; i < c.positions.size(); ++i) {
            EXPECT_EQ(box->MyButtons[i]->pos(), c.positions[i]) << c.shot << " button " << i;
            EXPECT_FALSE(box->MyButtons[i]->isHidden()) << c.shot;
        }
        EXPECT_EQ(box->MyButtons[0]->toolTip(), u"Ok");
        if (c.set != 1 && c.corvane == 0)
            EXPECT_EQ(box->MyButtons.last()->toolTip(), u"Exit");
        if (c.corvane == 1)
            EXPECT_EQ(box->Label1->geometry(), QRect(32 + 53, 28 + 17, 335 - 53, 81)) << c.shot;
        else
            EXPECT_EQ(box->Label1->geometry(), QRect(32, 28, 335, 81)) << c.shot;
        box->show();
        saveShot(box.get(), QString::fromLatin1(c.shot));
    }
}

TEST_F(MessageFormTest, ClicksGiveTheResults)
{
    const struct {
        int16_t set;
        int index;
        int16_t result;
    } cases[] = {
        {1, 0, 1}, {-3355, 0, 1}, {-3355, 1, 2}, {-3355, 2, 2}, {-3356, 2, 2}, {4, 0, 1}, {4, 1, 2},
    };
    for (const auto& c : cases) {
        programState().MessageResult = 99;
        auto box = makeBox(c.set);
        box->show();
        press(box->MyButtons[c.index]);
        EXPECT_EQ(programState().MessageResult, c.result) << c.set << " index " << c.index;
        EXPECT_TRUE(box->isHidden());
    }
}

TEST_F(MessageFormTest, PressesByIndexAsTheVoiceCommandsMakeThem)
{
    const struct {
        int16_t set;
        int index;
        int16_t result; // 0: the box stays open
    } cases[] = {{4, 2, 7}, {-3355, 2, 2}, {1, 3, 2}, {1, 1, 2}, {1, 4, 0}, {1, -1, 0}};
    for (const auto& c : cases) {
        programState().MessageResult = 0;
        auto box = makeBox(c.set);
        box->show();
        box->MyButtons_Click(c.index);
        EXPECT_EQ(programState().MessageResult, c.result) << c.set << " index " << c.index;
        EXPECT_EQ(box->isHidden(), c.result != 0);
    }
}

TEST_F(MessageFormTest, ShowMessageFormWaitsAndReturnsTheButton)
{
    for (int16_t expected : {int16_t(2), int16_t(1)}) {
        QTimer::singleShot(0, [expected] {
            auto* box = qobject_cast<FormMessage*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box->MyButtons[expected == 1 ? 0 : 1], Qt::LeftButton, {}, QPoint(5, 5));
        });
        EXPECT_EQ(Module1::ShowMessageForm(QStringLiteral("Again?"), -3355), expected);
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<FormMessage*>(w), nullptr) << "the box is gone once it has answered";
}

TEST_F(MessageFormTest, DontShowNextTimeWritesItsOptionOnlyWhenTicked)
{
    {
        auto box = makeBox(1, QStringLiteral("Help movie"), false, QStringLiteral("ShowHelpMovie"));
        box->show();
        EXPECT_TRUE(box->CheckShowNextTime->isVisible());
        EXPECT_TRUE(box->LabelShowNextTime->isVisible());
        saveShot(box.get(), QStringLiteral("message_dont_show"));
        press(box->MyButtons[0]);
        EXPECT_FALSE(Lock::GetOptionFlag(QStringLiteral("ShowHelpMovie")));
        EXPECT_TRUE(Lock::GetOptionValue(QStringLiteral("ShowHelpMovie")).isEmpty());
    }
    {
        auto box = makeBox(-3355, QStringLiteral("Help movie"), false, QStringLiteral("ShowHelpMovie"));
        box->show();
        // A click on the label ticks the box; a second click would untick it.
        QTest::mouseClick(box->LabelShowNextTime, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_TRUE(box->CheckShowNextTime->isChecked());
        press(box->MyButtons[1]);
        EXPECT_EQ(Lock::GetOptionValue(QStringLiteral("ShowHelpMovie")), u"True");
    }
    {
        auto box = makeBox(1, QStringLiteral("No option"));
        box->show();
        EXPECT_FALSE(box->CheckShowNextTime->isVisible());
        box->CheckShowNextTime->setChecked(true); // hidden: never written
        press(box->MyButtons[0]);
        EXPECT_TRUE(Lock::GetOptionValue(QString()).isEmpty());
    }
}

// The tutorial question of the Corvane packs (and the same box in the standard look): "Don't show
// next time" stands on the buttons' row left of OK. It must neither run under OK nor be cut, and OK
// takes a press anywhere on it.
TEST_F(MessageFormTest, DontShowNextTimeStandsClearOfTheButtons)
{
    for (int corvane : {1, 0}) {
        programState().CorvaneSkin = int16_t(corvane);
        auto box = makeBox(-3355, QStringLiteral("Do you want to watch the Tutorial Help?"), false,
                           QStringLiteral("ShowHelpMovie"));
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        saveShot(box.get(), corvane ? QStringLiteral("message_tutorial_question_corvane")
                                    : QStringLiteral("message_tutorial_question"));
        EXPECT_TRUE(pressableOverlaps(box.get(), {QStringLiteral("LabelShowNextTime")}).isEmpty())
            << corvane << ": " << pressableOverlaps(box.get(), {QStringLiteral("LabelShowNextTime")}).join(u'\n').toStdString();
        // The Corvane look puts its close button out of sight on purpose (left 10000).
        QStringList outside = controlsOutside(box.get());
        if (corvane)
            outside.removeIf([](const QString& c) { return c.startsWith(u"MyButtons(2) 10000,"); });
        EXPECT_TRUE(outside.isEmpty()) << outside.join(u'\n').toStdString();
        // The whole caption shows: every word within the label's width, every line within its height.
        QLabel* label = box->LabelShowNextTime;
        const QFontMetrics fm(label->font());
        for (const QString& word : label->text().split(u' '))
            EXPECT_LE(fm.horizontalAdvance(word), label->width()) << corvane << " " << word.toStdString();
        if (label->wordWrap())
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << corvane;
        else
            EXPECT_GE(label->width(), fm.horizontalAdvance(label->text())) << corvane;
        // A press anywhere on OK is OK's, not the label's.
        Button* ok = box->MyButtons[0];
        const QRect g = ok->geometry();
        for (const QPoint& p : {g.topLeft(), g.bottomLeft(), g.center(), g.topRight(), g.bottomRight()}) {
            QWidget* hit = box->childAt(p);
            while (hit && hit != ok)
                hit = hit->parentWidget();
            EXPECT_EQ(hit, ok) << corvane << " at " << p.x() << "," << p.y();
        }
        programState().MessageResult = 0;
        press(ok);
        EXPECT_EQ(programState().MessageResult, 1) << corvane;
        EXPECT_FALSE(box->CheckShowNextTime->isChecked()) << corvane;
    }
}

// A text longer than the design's room makes the box taller: every line shows above the buttons'
// row, and the buttons stay whole within the box. A short text keeps the design's size.
TEST_F(MessageFormTest, LongTextsGrowTheBoxAndStayClearOfTheButtons)
{
    const QString account = QStringLiteral(
        "The account file \"/home/learner/.local/share/quenda/102/Res/UserAccount.inf\" is damaged (it ends in a "
        "partial record); no account was added. Nobody can log in until it is mended or removed: ask whoever "
        "looks after this computer to put back a copy of the file.");
    const QString names = QStringLiteral(
        "These names cannot be used for a learner, because the program keeps folders or files of its own under "
        "them: dll, UNI, xml, Users.inf, UserAccount.inf, Wav, Quiz. Please choose another name and try again; "
        "letters, digits and blanks are always fine. The names of learners who already have a folder are kept "
        "as they are; only new names are checked, so nothing a learner made before is lost or renamed.");
    const QString farsi = QStringLiteral("آیا می‌خواهید از برنامه خارج شوید؟ ").repeated(12);
    const struct {
        const char* shot;
        int16_t set;
        int corvane;
        QString text;
        bool farsi;
        QString option;
    } cases[] = {
        {"message_long_account", 1, 0, account, false, {}},
        {"message_long_names", -3355, 0, names, false, {}},
        {"message_long_option", -3355, 0, names, false, QStringLiteral("ShowHelpMovie")},
        {"message_long_farsi", 4, 0, farsi, true, {}},
        {"message_long_corvane", -3355, 1, account, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        programState().CorvaneSkin = int16_t(c.corvane);
        const QSize design = makeBox(c.set)->size();
        auto box = makeBox(c.set, c.text, c.farsi, c.option);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        saveShot(box.get(), QString::fromLatin1(c.shot));
        EXPECT_GT(box->height(), design.height()) << "the box grew";
        EXPECT_EQ(box->width(), design.width());
        QLabel* label = box->Label1;
        const int textBottom = label->y() + label->heightForWidth(label->width());
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "every line within the label";
        for (Button* b : box->MyButtons) {
            if (b->x() >= box->width())
                continue; // the Corvane look's close button, out of sight on purpose
            if (b->y() > label->y()) {
                EXPECT_LE(textBottom, b->y()) << "the text runs under a button";
            }
            EXPECT_TRUE(box->rect().contains(b->geometry())) << "a button outside the box";
        }
        if (!c.option.isEmpty()) {
            EXPECT_LE(textBottom, box->CheckShowNextTime->y());
            EXPECT_TRUE(box->rect().contains(box->LabelShowNextTime->geometry()));
        }
        EXPECT_EQ(Module1::FormPicture(box.get()).size(), box->size()) << "the picture covers the whole box";
        programState().MessageResult = 0;
        press(box->MyButtons[0]);
        EXPECT_EQ(programState().MessageResult, 1);
    }
    programState().CorvaneSkin = 0;
    auto box = makeBox(1, QStringLiteral("Are you sure you want to exit?"));
    EXPECT_EQ(box->size(), QSize(392, 151)) << "a short text keeps the design's size";
}

// A message of several lines sits evenly in its box: its last line stands clear of the buttons'
// row by about as much as its first stands below the title band, whether the text fills the
// design's room or grows the box, English or Farsi, in both skins. Measured on the box's picture.
TEST_F(MessageFormTest, TheLastLineStandsClearOfTheButtonsRow)
{
    const QString sentence = QStringLiteral("The learner list belongs to another user of this computer. ");
    const QString farsi = QStringLiteral("آیا می‌خواهید از برنامه خارج شوید؟ ");
    const struct {
        const char* shot;
        int corvane;
        QString text;
        bool farsi;
    } cases[] = {
        {"message_even_three_lines", 0, sentence.repeated(3), false},
        {"message_even_four_lines", 0, sentence.repeated(4), false},
        {"message_even_five_lines", 0, sentence.repeated(5), false},
        {"message_even_many_lines", 0, sentence.repeated(9), false},
        {"message_even_farsi_four", 0, farsi.repeated(6), true},
        {"message_even_farsi_many", 0, farsi.repeated(14), true},
        {"message_even_corvane", 1, sentence.repeated(5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        programState().CorvaneSkin = int16_t(c.corvane);
        auto box = makeBox(1, c.text, c.farsi);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        saveShot(box.get(), QString::fromLatin1(c.shot));
        const QImage image = box->grab().toImage();
        const QWidget* ok = box->MyButtons[0];
        // The rows of the text's dark ink, within the label's columns and above the buttons' row.
        const QRect area = box->Label1->geometry().intersected(QRect(0, 0, box->width(), ok->y()));
        int first = -1, last = -1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 80) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
        ASSERT_GE(last, 0) << "the text is drawn";
        const int below = ok->y() - 1 - last;
        EXPECT_GE(below, 8) << "the last line sits on the buttons' row";
        // A box grown to its text leaves no more room under it than the title band leaves above it.
        if (box->height() > makeBox(1)->height())
            EXPECT_LE(below, first + 4) << "the text stands high above the buttons' row";
    }
    programState().CorvaneSkin = 0;
}

TEST_F(MessageFormTest, FarsiTextIsRightToLeftBoldTahomaAndPlain)
{
    const QString farsi = QStringLiteral("آیا می‌خواهید از برنامه خارج شوید؟ <b>نه</b>");
    auto box = makeBox(1, farsi, true);
    box->show();
    EXPECT_EQ(box->Label1->text(), farsi);
    EXPECT_EQ(box->Label1->textFormat(), Qt::PlainText);
    EXPECT_TRUE(box->Label1->alignment() & Qt::AlignRight);
    EXPECT_EQ(box->Label1->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(box->Label1->font().pointSize(), 9);
    EXPECT_TRUE(box->Label1->font().bold());
    EXPECT_EQ(box->Label1->font().family().toLower(), u"tahoma");
    saveShot(box.get(), QStringLiteral("message_farsi"));

    auto english = makeBox(4, QStringLiteral("<i>Not markup</i> & more"));
    english->show();
    EXPECT_EQ(english->Label1->textFormat(), Qt::PlainText);
    EXPECT_EQ(english->Label1->font().pointSize(), 10);
    EXPECT_EQ(english->Label1->font().family(), u"Arial");
    EXPECT_TRUE(english->Label1->alignment() & Qt::AlignLeft);
    saveShot(english.get(), QStringLiteral("message_plain_markup"));
}

TEST_F(MessageFormTest, EscapeAndCloseRequestsDoNotCloseTheBox)
{
    auto box = makeBox(-3355);
    box->show();
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_FALSE(box->isHidden());
    EXPECT_FALSE(box->close());
    EXPECT_FALSE(box->isHidden());
}

TEST_F(MessageFormTest, EnterAndEscAnswerCancelOnlyWhereOkDestroys)
{
    // askBeforeDestroying goes through the hook the core windows install; a key typed out of habit
    // answers a destroying question with Cancel, and leaves every other question open as before.
    Services::hooks().showMessageForm = [](const QString& text, int16_t set, bool farsi, int16_t size,
                                           const QString& option) {
        return Module1::ShowMessageForm(text, set, farsi, size, option);
    };
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Escape, Qt::NoModifier}};
    for (const auto& k : keys) {
        bool stillOpen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<FormMessage*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, k.key, k.modifiers);
            stillOpen = box->isVisible();
            if (stillOpen)
                box->MyButtons_Click(0);
        });
        EXPECT_EQ(Services::askBeforeDestroying(QStringLiteral("Delete it?")), 2) << k.key;
        EXPECT_FALSE(stillOpen) << k.key;
        EXPECT_FALSE(Services::askingBeforeDestroying()) << "the mark goes with the question";

        // The same key on a question that destroys nothing leaves the box waiting for a button.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<FormMessage*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, k.key, k.modifiers);
            stillOpen = box->isVisible();
            box->MyButtons_Click(0);
        });
        EXPECT_EQ(Module1::ShowMessageForm(QStringLiteral("Watch the tutorial?"), -3355), 1) << k.key;
        EXPECT_TRUE(stillOpen) << k.key;
    }
}

TEST_F(MessageFormTest, DraggingTheWindowFollowsThePointer)
{
    auto box = makeBox(1);
    box->move(100, 100);
    box->show();
    QTest::mousePress(box.get(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(box->TimerMove->isActive());
    QCursor::setPos(300, 250);
    QTRY_COMPARE(box->pos(), QPoint(280, 240));
    QTest::mouseRelease(box.get(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(box->TimerMove->isActive());

    // A press at x 0 does not drag, nor does a press on a control.
    QTest::mousePress(box.get(), Qt::LeftButton, {}, QPoint(0, 10));
    QCursor::setPos(10, 10);
    QTest::qWait(30);
    EXPECT_EQ(box->pos(), QPoint(280, 240));
    QTest::mouseRelease(box.get(), Qt::LeftButton, {}, QPoint(0, 10));
    QTest::mousePress(box->Label1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(box->TimerMove->isActive());
}

TEST_F(MessageFormTest, MissingSkinLeavesInvisibleButPressableButtons)
{
    Platform::freeResourceLibrary(programState().ResourceDllHandle);
    programState().ResourceDllHandle = 0;
    auto box = makeBox(-3355);
    box->show();
    EXPECT_TRUE(Module1::FormPicture(box.get()).isNull());
    press(box->MyButtons[1]);
    EXPECT_EQ(programState().MessageResult, 2);
}

TEST_F(MessageFormTest, VoiceCommandsAreRegisteredWhenActive)
{
    QString words;
    int window = 0;
    Services::hooks().setVoiceCommand = [&](const QString& w, int n, bool) {
        words = w;
        window = n;
    };
    programState().VoiceCommandAvailable = true;
    programState().VoiceCommandOn = true;
    auto box = makeBox(1);
    box->show();
    box->activateWindow();
    QApplication::setActiveWindow(box.get());
    QTest::qWait(10);
    EXPECT_EQ(words, u"Ok/Cancel/Yes/No/Close window/Close/Exit/");
    EXPECT_EQ(window, 14);
}

TEST_F(MessageFormTest, TraceShowsOnlyInDebugAndTraceMode)
{
    const struct {
        bool debug, trace, shown;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& c : cases) {
        messages.clear();
        programState().DebugMode = c.debug;
        programState().TraceMode = c.trace;
        Module1::ShowTrace(QStringLiteral("module1 ShowFormSelectBook :30001"));
        EXPECT_EQ(messages.size(), c.shown ? 1 : 0);
    }
    EXPECT_EQ(messages.value(0), u"module1 ShowFormSelectBook :30001");
}

// An English message reads left to right from the box's left edge even when it begins with a
// learner's Farsi name, and a file name too long for one line breaks rather than runs out of the box.
TEST_F(MessageFormTest, EnglishTextsStartAtTheLeftAndLongNamesStayInside)
{
    const struct {
        const char* shot;
        QString text;
    } cases[] = {
        {"message_farsi_name_first", QStringLiteral("\"علی\" has no work on this computer.")},
        // A look-alike learner as the learner windows name her: her name and her mark each set apart.
        {"message_look_alike_name_first",
         QStringLiteral("\"\u2068كامران\u2069\" \u2068(ك)\u2069 was made again with the new password. She is marked in "
                        "the list: press OK beside the list to choose her, and type the new password when it is asked.")},
        {"message_long_file_name",
         QStringLiteral("The page file \"Lindmoor_Third_Edition_Book2_Unit01_Lesson01_Page01_Damaged.Con\" was kept.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        auto box = makeBox(1, c.text);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        saveShot(box.get(), QString::fromLatin1(c.shot));
        QLabel* label = box->Label1;
        // Every line the label lays out fits its width.
        const QRect lines = QFontMetrics(label->font())
                                .boundingRect(QRect(0, 0, label->width(), 100000), Qt::AlignLeft | Qt::TextWordWrap,
                                              label->text());
        EXPECT_LE(lines.width(), label->width()) << "a line runs out of the label";
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        // The ink of the words, on the box's own ground, begins at the label's left edge.
        const QImage image = box->grab().toImage();
        const QRect area = label->geometry();
        std::map<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[image.pixel(x, y) & 0xFFFFFF];
        const QColor ground(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first);
        const int first = WindowLabels::inkColumns(image, area, ground).first;
        ASSERT_GE(first, 0);
        EXPECT_LE(first, area.left() + 3) << "the words start at the label's left edge";
    }
}
