/*
 * Drives the start screen through its buttons, timers, key handlers and close event, and checks
 * what it shows and what it starts. The fixture loads the demo's resource library, counts openings
 * of the page window and replaces the shutdown hooks with ones that log each step and finally
 * throw. A test sets pack, edition and options first and then calls load(), because these choose
 * the layout and the opener. Questions are answered in advance through answerNextMessageBox(),
 * where 1 means yes and 2 means no. The routing table at the end needs no window.
 */
#include "ShellTestSupport.h"
#include "core/VoiceCommandTarget.h"
#include "shell/BookOpeners.h"
#include "shell/FormSelectBook.h"
#include "skins/LayoutFamilies.h"
#include "shell/StartScreenActions.h"

#include "controls/Button.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "platform/PeResources.h"

#include <QApplication>
#include <QDir>
#include <functional>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

// Thrown by the endProcess hook where the real program would stop, so that the code behind that
// call does not run on. ends() catches it.
struct ProgramEnded {};

// Starts each test as edition 10, pack 2. A test that needs another pack or edition overwrites it
// before load().
class StartScreenTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.ResourceDllName = "Lindmoor32.dll";
        s.ResourceDllHandle = Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        ASSERT_NE(s.ResourceDllHandle, 0);
        s.TempFolder = dir() + "tmp/";
        Services::hooks().showFormMain = [this] { ++pageWindows; };
        // The one shutdown road: audio stopped, library freed, then the process ends (here: throws).
        Services::hooks().stopAudio = [this] { shutdown << "audio stopped"; };
        // Logs the step and still frees the library, because the program hands its handle over
        // here and the shutdown test expects it to be 0 afterwards.
        Services::hooks().freeResourceLibrary = [this](intptr_t h) {
            shutdown << "library freed";
            Platform::freeResourceLibrary(h);
        };
        Services::hooks().endProcess = [this](int) {
            shutdown << "ended";
            throw ProgramEnded{};
        };
    }
    void TearDown() override
    {
        // The form goes before the library that its pictures were loaded from.
        form.reset();
        Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }
    // Shows a fresh start screen: blackBack true gives the windowed look, false the full-screen
    // one. The option is saved before the form is made, so that loading sees it. The fixture keeps
    // ownership, and the pointer from an earlier load() is invalid after the next one.
    FormSelectBook* load(bool blackBack)
    {
        Lock::SaveOptionFlag("OptionBlackBack", blackBack);
        form = std::make_unique<FormSelectBook>();
        form->Form_Load();
        form->show();
        QTest::qWait(20);
        return form.get();
    }
    /// Where the layout's (left, top) lands on the window.
    QPoint onWindow(QPoint p) const { return p + form->PictureBackground->pos(); }

    /// Runs a call that may end the program; true when it ended it.
    template <typename F> bool ends(F&& f)
    {
        // Just ProgramEnded is taken as an end; another exception passes through and fails the
        // test.
        try {
            f();
        } catch (const ProgramEnded&) {
            return true;
        }
        return false;
    }

    std::unique_ptr<FormSelectBook> form;
    int pageWindows = 0;
    QStringList shutdown;
};

} // namespace

TEST_F(StartScreenTest, RunningEditionShowsBooksTwoAndThreeAndTheActions)
{
    FormSelectBook* f = load(false);
    EXPECT_EQ(f->layoutName(), "setPicturesToControlsLindmoor3");
    EXPECT_EQ(f->openerName(), "ButtonClickLindmoor3");
    // The keys run from 0 to 10. The table below has ten rows, because button 6 takes its tool tip
    // from makerWebAddress() and is checked after the loop.
    ASSERT_EQ(f->ButtonPush.size(), 11);
    struct Case { int index; QPoint at; const char* tip; bool visible; };
    // In pack 2 the buttons for Intro and Book1 are hidden, yet they still get their place, tool
    // tip and pictures, so the loop checks these for hidden buttons too.
    const Case cases[] = {
        {0, {37, 346}, "Intro", false}, {1, {37, 403}, "Book1", false}, {2, {37, 461}, "Book2", true},
        {3, {37, 518}, "Book3", true},  {4, {503, 346}, "About", true}, {5, {503, 403}, "Help", true},
        {7, {503, 518}, "Exit", true},  {8, {750, 0}, "Min", true},     {9, {770, 0}, "Exit", true},
        {10, {77, 0}, "Select User", true},
    };
    for (const Case& c : cases) {
        Button* b = f->ButtonPush[c.index];
        EXPECT_EQ(b->isVisible(), c.visible) << c.index;
        EXPECT_EQ(b->pos(), onWindow(c.at)) << c.index;
        EXPECT_EQ(b->toolTip(), c.tip) << c.index;
        EXPECT_FALSE(b->Picture().isNull()) << c.index;
        EXPECT_FALSE(b->PictureDown().isNull()) << c.index;
        // Compares two truth values: PictureMove must be null for the title-bar buttons 8 and 9
        // and must be set for the others in the table.
        EXPECT_EQ(b->PictureMove().isNull(), c.index == 8 || c.index == 9) << c.index;
        EXPECT_EQ(b->size(), b->Picture().size()) << c.index;
    }
    // The web-site button shows the address its press opens.
    EXPECT_TRUE(f->ButtonPush[6]->isVisible());
    EXPECT_EQ(f->ButtonPush[6]->pos(), onWindow({503, 461}));
    EXPECT_EQ(f->ButtonPush[6]->toolTip(), Skins::makerWebAddress());
    // Full-screen look: the background on PictureBackground, centred on black.
    EXPECT_EQ(f->PictureBackground->pixmap().size(), QSize(800, 600));
    EXPECT_TRUE(Module1::FormPicture(f).isNull());
    EXPECT_TRUE(f->PictureQuenda->isVisible());
    EXPECT_FALSE(f->CmdEncode->isVisible());
    EXPECT_FALSE(f->CmdQuiz->isVisible());
    EXPECT_FALSE(f->Timer1->isActive());
    EXPECT_EQ(programState().ButtonPaintOffsetY, -1);

    const QImage shot = f->grab().toImage();
    shot.save(QDir::tempPath() + "/quenda-start-screen-full.png");
    // Beside the words the picture carries: its own colour shows at the button's place.
    const QPoint book2 = onWindow({37 + 10, 461 + 24});
    // Compares the green part alone, which is 0x7D, or 125.
    EXPECT_EQ(shot.pixelColor(book2).green(), QColor("#2F7D5B").green());
}

TEST_F(StartScreenTest, DesignCaptionsDrawnOnAThreadAreThoseDrawnOnTheWindowsThread)
{
    // The reference: drawn on this thread straight into a pixmap.
    auto drawnHere = [](QSize size, const QString& caption) {
        // Colour, font, pixel size and alignment here have to agree with what the window draws,
        // since the pictures are compared pixel by pixel.
        QPixmap p(size);
        p.fill(QColor(0x50, 0x60, 0x78));
        QPainter painter(&p);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(p.rect(), Qt::AlignCenter, caption);
        painter.end();
        // QImage's comparison also looks at the format, so both sides are brought to RGB32 first.
        return p.toImage().convertToFormat(QImage::Format_RGB32);
    };
    // A window closed before its captions are drawn waits for them and frees them.
    std::make_unique<FormSelectBook>().reset();

    FormSelectBook* f = load(false);
    const struct {
        Button* button;
        const char* caption;
        QSize size;
    } cases[] = {{f->CmdSettings, "Settings", {51, 16}}, {f->cmdEnglish, "Media Path", {89, 16}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.button->size(), c.size);
        const QImage shown = c.button->Picture().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, drawnHere(c.size, c.caption));
        // Two pictures without text would also be equal. Counting white pixels shows that a
        // caption was really drawn.
        int white = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                white += shown.pixelColor(x, y) == Qt::white;
        EXPECT_GT(white, 10) << "the caption is on the picture";
    }
    // The logo box of this look has no picture: it takes no size from a font either.
    EXPECT_TRUE(f->PictureQuenda->pixmap().isNull());
    EXPECT_EQ(f->PictureQuenda->size(), QSize(1, 1));
}

// With the windowed look the background is the form's own picture and PictureBackground stays
// empty. Nothing is centred, so button 2 stands exactly at its layout place of 37, 461.
TEST_F(StartScreenTest, WindowedLookTakesThePictureSize)
{
    FormSelectBook* f = load(true);
    EXPECT_EQ(Module1::FormPicture(f).size(), QSize(800, 600));
    EXPECT_EQ(f->size(), QSize(800, 600));
    EXPECT_TRUE(f->PictureBackground->pixmap().isNull());
    EXPECT_EQ(f->ButtonPush[2]->pos(), QPoint(37, 461));
    f->grab().save(QDir::tempPath() + "/quenda-start-screen-windowed.png");
}

TEST_F(StartScreenTest, HoverAndPressedLooks)
{
    FormSelectBook* f = load(true);
    Button* about = f->ButtonPush[4];
    QTest::mouseMove(about, QPoint(20, 20));
    // Lets the event loop handle the pointer's move before the hover look is checked.
    QTest::qWait(60);
    EXPECT_TRUE(about->hoverShown());
    QTest::mousePress(about, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(about->pressedLookShown());
    f->grab().save(QDir::tempPath() + "/quenda-start-screen-pressed.png");
    QString credits;
    // The release completes the click, and that click does not return until the About window
    // closes. It therefore runs inside whileModal, whose second function reads the window's name
    // while it is open.
    EXPECT_TRUE(whileModal([&] { QTest::mouseRelease(about, Qt::LeftButton, {}, QPoint(20, 20)); },
                           [&](QWidget* w) { credits = w->objectName(); }));
    EXPECT_EQ(credits, "FormAbout");
    EXPECT_EQ(f->lastButtonPointer(), QPoint(20, 20));
}

TEST_F(StartScreenTest, BookTwoOpensThePageWindow)
{
    FormSelectBook* f = load(true);
    // Started by hand so that the check at the end can see the click stop it.
    f->TimerQuenda->start();
    QTest::mouseClick(f->ButtonPush[2], Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(pageWindows, 1);
    EXPECT_EQ(programState().BookCode, "T2");
    EXPECT_EQ(programState().LessonPartCount, 14);
    EXPECT_FALSE(f->TimerQuenda->isActive()) << "the logo animation stops before a book opens";
}

TEST_F(StartScreenTest, AboutAndHelpOpenTheirWindows)
{
    // The program's own hooks, not the test's: the windows are the shell's own.
    Services::resetHooks();
    // Collects plain messages again after the reset, so that an unexpected one shows up in the
    // list that is checked at the end.
    Services::hooks().plainMessageBox = [this](const QString& text) { messages.append(text); };
    FormSelectBook* f = load(true);
    for (const auto& [button, window] : {std::pair{4, "FormAbout"}, std::pair{5, "FormHelp"}}) {
        QString shown;
        EXPECT_TRUE(whileModal([&] { QTest::mouseClick(f->ButtonPush[button], Qt::LeftButton, {}, QPoint(20, 10)); },
                               [&](QWidget* w) { shown = w->objectName(); }))
            << "button " << button;
        EXPECT_EQ(shown, window);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StartScreenTest, ExitAsksAndNoKeepsTheProgram)
{
    FormSelectBook* f = load(true);
    answerNextMessageBox(2);
    EXPECT_FALSE(ends([&] { QTest::keyClick(f, Qt::Key_F4, Qt::AltModifier); }));
    EXPECT_TRUE(messageBoxAnswered());
    EXPECT_EQ(messageBoxText(), "Are you sure you want to exit?");
    EXPECT_TRUE(shutdown.isEmpty());
    EXPECT_TRUE(f->isVisible());

    // The window manager's close asks the same question; no keeps the window.
    answerNextMessageBox(2);
    EXPECT_FALSE(ends([&] { f->close(); }));
    EXPECT_TRUE(messageBoxAnswered());
    EXPECT_TRUE(f->isVisible());

    // F4 alone, or with Ctrl and Alt, asks nothing.
    answerNextMessageBox(1);
    // The arguments are key code and modifier mask: 115 is F4, and 6 is Ctrl (2) plus Alt (4). The
    // exit needs Alt by itself, which is 4.
    EXPECT_FALSE(ends([&] { f->Form_KeyDown(115, 0); }));
    EXPECT_FALSE(ends([&] { f->Form_KeyDown(115, 6); }));
    QTest::qWait(30);
    // The prepared yes is still unused, which shows that no question came. Had one come, this
    // answer would have agreed to the exit.
    EXPECT_FALSE(messageBoxAnswered());
}

// Every road out of the start screen ends through Module1::EndProgram: audio stopped and the
// resource library freed before the process ends.
TEST_F(StartScreenTest, YesEndsTheProgramThroughTheOneShutdownRoad)
{
    struct Road {
        const char* what;
        std::function<void(FormSelectBook*)> take;
    };
    const Road roads[] = {
        {"exit button 7", [](FormSelectBook* f) { QTest::mouseClick(f->ButtonPush[7], Qt::LeftButton, {}, QPoint(10, 10)); }},
        {"exit button 9", [](FormSelectBook* f) { QTest::mouseClick(f->ButtonPush[9], Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"Alt+F4 key", [](FormSelectBook* f) { QTest::keyClick(f, Qt::Key_F4, Qt::AltModifier); }},
        {"close event", [](FormSelectBook* f) { f->close(); }},
    };
    for (const Road& road : roads) {
        // Each road frees the library and leaves the handle at 0, so from the second road on it
        // has to be loaded again before a new form can take its pictures.
        if (programState().ResourceDllHandle == 0)
            programState().ResourceDllHandle =
                Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        FormSelectBook* f = load(true);
        // Cleared after load(), which also destroys the form of the road before; the list then
        // holds the steps of this road alone.
        shutdown.clear();
        answerNextMessageBox(1);
        EXPECT_TRUE(ends([&] { road.take(f); })) << road.what;
        EXPECT_TRUE(messageBoxAnswered()) << road.what;
        // Compares the order as well as the steps: the library may be freed only after the audio
        // has stopped, and the process ends last.
        EXPECT_EQ(shutdown, QStringList({"audio stopped", "library freed", "ended"})) << road.what;
        EXPECT_EQ(programState().ResourceDllHandle, 0) << road.what;
    }
}

TEST_F(StartScreenTest, DragCreditAndMinimize)
{
    FormSelectBook* f = load(true);
    f->Form_MouseDown(1, 0, 0, 40);
    EXPECT_TRUE(f->TimerMove->isActive());
    const QPoint before = f->pos();
    // Calls the tick directly. The press started the timer, but its stored x of 0 keeps the window
    // where it is.
    f->TimerMove_Timer();
    EXPECT_EQ(f->pos(), before) << "x 0 means not dragging";
    f->Form_MouseUp(1, 0, 0, 40);
    EXPECT_FALSE(f->TimerMove->isActive());

    // A left click with Ctrl and Alt held brings the credit line as a plain message, which the
    // fixture collects.
    QTest::mouseClick(f, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, QPoint(300, 200));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], Shell::creditLine());

    QTest::mouseClick(f->ButtonPush[8], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(f->windowState() & Qt::WindowMinimized);
}

TEST_F(StartScreenTest, CorvanePackAsksForTheTutorialOncePerRun)
{
    programState().PackNumber = 7;
    int movies = 0, internet = 0;
    Services::hooks().showFormHelpMovie = [&] { ++movies; };
    Services::hooks().loadFormInternet = [&] { ++internet; };
    // Showing the window activates it: the question comes then.
    answerNextMessageBox(2);
    FormSelectBook* f = load(true);
    f->Form_Activate();
    EXPECT_EQ(f->layoutName(), "setPicturesToControlsLindmoor3Corvane");
    EXPECT_FALSE(f->cmdEnglish->isVisible());
    EXPECT_TRUE(messageBoxAnswered());
    EXPECT_EQ(messageBoxText(), "Do you want to watch the Tutorial Help?");
    EXPECT_TRUE(f->tutorialAsked());
    // Prepares a yes this time: if the question came again, the answer would be used up and the
    // movie counter could rise.
    answerNextMessageBox(1);
    f->Form_Activate();
    EXPECT_FALSE(messageBoxAnswered()) << "asked once only, also after no";
    EXPECT_EQ(movies, 0);

    Lock::SaveOptionFlag("InternetOnStartup", true);
    // With the page switched off, the tick still marks it as shown, stops its own timer and hands
    // over to the logo's timer.
    f->TimerInternet_Timer();
    EXPECT_TRUE(f->TimerQuenda->isActive());
    EXPECT_FALSE(f->TimerInternet->isActive());
    EXPECT_EQ(internet, 0);
    EXPECT_TRUE(programState().InternetPageShown);
    for (int i = 0; i < 13; ++i)
        f->TimerQuenda_Timer();
    EXPECT_EQ(f->logoFrame(), 1);
}

TEST_F(StartScreenTest, SpokenExitAsksAsTheExitButtonDoes)
{
    programState().PackNumber = 7;
    programState().VoiceCommandAvailable = true;
    programState().VoiceCommandOn = true;
    // Silences the tutorial question, which would otherwise come on activation before any answer
    // is prepared.
    Lock::SaveOptionFlag("ShowHelpMovie", true);
    Services::hooks().setVoiceCommand = [](const QString&, int, bool) {};
    FormSelectBook* f = load(true);
    f->Form_Activate();
    // The start screen answers spoken commands under id 1 once it has been activated, so
    // Form_Activate has to come first.
    const VoiceCommands::Target* t = VoiceCommands::target(1);
    ASSERT_NE(t, nullptr);
    // "Exit" presses the exit button (index 9), which asks first; no keeps the program.
    answerNextMessageBox(2);
    EXPECT_FALSE(ends([&] { t->act({VoiceCommands::Act::Click, "ButtonClickLindmoor3Corvane", 9}); }));
    EXPECT_TRUE(messageBoxAnswered());
    EXPECT_EQ(messageBoxText(), "Are you sure you want to exit?");
    EXPECT_TRUE(f->isVisible());
}

TEST_F(StartScreenTest, ShowHelpMovieOptionSilencesTheQuestion)
{
    programState().PackNumber = 6;
    Lock::SaveOptionFlag("ShowHelpMovie", true);
    FormSelectBook* f = load(true);
    // An answer is prepared although no question is expected: whether it gets used tells if one
    // came.
    answerNextMessageBox(1);
    f->Form_Activate();
    QTest::qWait(50);
    EXPECT_FALSE(messageBoxAnswered());
    // The running build's internet timer does nothing.
    programState().PackNumber = 2;
    // The tick reads the pack number when it runs, not when the form was loaded. For pack 2 it
    // returns without stopping the timer.
    f->TimerInternet_Timer();
    EXPECT_TRUE(f->TimerInternet->isActive());
}

TEST_F(StartScreenTest, OtherEditionsShowTheirBackgroundAndTheirButtonsDoNothing)
{
    programState().EditionNumber = 28;
    FormSelectBook* f = load(true);
    EXPECT_EQ(f->layoutName(), "setPicturesToControlsLindmoor3CorvaneAllPopup");
    EXPECT_EQ(f->openerName(), "");
    // With no opener for edition 28, the click has nothing to call and no page window opens.
    f->ButtonPush_Click(0);
    EXPECT_EQ(pageWindows, 0);
}

// The pack decides within edition 10 and the oak flag within edition 9. Editions without an
// opener, such as 0 and 28, give an empty name.
TEST(StartScreenRouting, OpenerByEditionAndPack)
{
    struct Case { int edition; int pack; bool oak; const char* opener; };
    const Case cases[] = {
        {1, 0, false, "ButtonClickLindmoor"},  {9, 0, true, "ButtonClickOakridge1to8"},
        {9, 0, false, "ButtonClickOakridge"},  {10, 2, false, "ButtonClickLindmoor3"},
        {10, 4, false, "ButtonClickLindmoor3Selvaran"}, {10, 5, false, "ButtonClickLindmoor3Brightfen"},
        {10, 6, false, "ButtonClickLindmoor3Corvane"}, {10, 10, false, "ButtonClickLindmoor3Omnibound"},
        {10, 11, false, "ButtonClickLindmoor3CorvaneAllPopup"}, {26, 0, false, "ButtonClickFullmoor"},
        {28, 0, false, ""}, {31, 0, false, "ButtonClickGainsford"}, {0, 0, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shell::openerName(c.edition, int16_t(c.pack), c.oak), QString(c.opener)) << c.edition;
}
