// The windows of the start screen's actions: About, the help picture and the products, as tables of
// their rules and as a learner meets them from the demo edition's start screen.
#include "ShellTestSupport.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"
#include "shell/FormAbout.h"
#include "shell/FormHelp.h"
#include "shell/FormProducts.h"
#include "shell/FormSelectBook.h"
#include "shell/SkinPictures.h"

#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/MouseWheel.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "content/ArchivePacker.h"
#include "platform/PeResources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <functional>

using namespace Shell;

namespace {

void screenshot(QWidget* w, const QString& name)
{
    // QPixmap::save() does not create folders, so the target folder is made first.
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/") + name + ".png");
}

/// A wheel turn over the window (a turn over the viewport reaches the window the same way; a
/// synthesized event is not passed on to the parent, so it goes to the window here).
void wheel(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // The turn goes into the angle delta, where 120 is one notch; the pixel delta stays empty.
    // sendEvent() delivers at once, so the scroll value can be checked directly after the call.
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

/// A resource library that records what is asked of it: every bitmap is a plain picture of a size
/// taken from its name's family, unless it is listed as missing.
struct RecordingLibrary {
    // Names in the order of the requests, including those listed as missing. The About test reads
    // button names from their positions here.
    QStringList asked;
    QStringList missing;
    QPixmap picture(const QString& name)
    {
        asked << name;
        if (missing.contains(name, Qt::CaseInsensitive))
            return QPixmap();
        // The first matching rule wins, so the order counts: "ProductList_background" gets the
        // background's size although it begins with P. The length limit keeps "Producer_Up", with
        // its 11 characters, out of the short P names, and it stays at 100 by 140.
        QSize size(100, 140);
        if (name.endsWith("background", Qt::CaseInsensitive))
            size = QSize(800, 600);
        else if (name.endsWith("_About"))
            size = QSize(549, 215);
        else if (name.startsWith("List"))
            size = QSize(360, 380);
        else if (name.startsWith("P") && name.size() <= 7)
            size = QSize(34, 50);
        else if (name.startsWith("Help_scroll"))
            size = QSize(17, 17);
        else if (name.startsWith("Help_Exit") || name.startsWith("ProductExit"))
            size = QSize(27, 22);
        else if (name == "Tall")
            size = QSize(736, 8000);
        else if (name == "Equal")
            size = QSize(736, 546);
        else if (name == "Short")
            size = QSize(736, 300);
        QPixmap p(size);
        // The hue comes from the name, so asking twice for one name gives the same picture. The
        // products test relies on this when it fetches a list picture again to compare it.
        p.fill(QColor::fromHsv(int(qHash(name) % 360), 120, 200));
        return p;
    }
};

// Feeds the windows from the recording library instead of a resource DLL, so the tests know each
// bitmap's size and can leave bitmaps out.
class StartWindowsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        Shell::setPictureSource([this](QWidget*, const QString& name) { return library.picture(name); });
        Shell::setProductRandom([] { return 0.0; }); // effect 1: a few columns, quick
    }
    void TearDown() override
    {
        // The picture source holds a pointer to this fixture and must be removed before the
        // fixture goes away.
        Shell::setPictureSource({});
        Shell::setProductRandom({});
        ShellTest::TearDown();
    }
    RecordingLibrary library;
};

} // namespace

TEST(HelpWheel, DeltasAddUpToWholeNotches)
{
    struct Case {
        QList<int> deltas;
        QList<int> changes; ///< scroll change after each delta
    };
    const Case cases[] = {
        {{120}, {-50}},
        {{240}, {-100}},
        {{-120}, {50}},
        {{60, 60}, {0, -50}},
        {{-30}, {0}},
        {{-30, -30, -30, -30}, {0, 0, 0, 50}},
        {{60, -120}, {0, 50}}, // a turn the other way drops the half notch
    };
    for (const Case& c : cases) {
        // Carries the part of a notch that is left over from one delta to the next. With 60 and 60
        // the first gives 0 and the second completes 120, so the view scrolls by -50. With 60 and
        // then -120 the leftover is dropped and the result is 50; adding them up would leave -60
        // and no scroll.
        int rest = 0;
        for (int i = 0; i < c.deltas.size(); ++i)
            EXPECT_EQ(wheelScroll(rest, c.deltas[i]), c.changes[i]) << "delta " << c.deltas[i] << " step " << i;
    }
}

TEST(HelpWheel, ScrollRangeNeverNegative)
{
    struct Case { int picture, viewport, max; };
    // The range is picture height less viewport height, but at least 0: 1800 - 546 = 1254, while
    // 300 - 546 gives 0.
    const Case cases[] = {{300, 546, 0}, {546, 546, 0}, {1800, 546, 1254}, {0, 546, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(helpScrollMax(c.picture, c.viewport), c.max) << c.picture;
}

TEST_F(StartWindowsTest, AboutSkinsPerEdition)
{
    // Layout dumps: member, left, top, as the window places them, and the bitmaps it asks for.
    struct Case {
        int32_t edition;
        int16_t pack;
        AboutLook look;
        QString members; ///< "name@left,top;..."
        QRect info;
    };
    const QString corvane = "Director@576,38;Producer@687,38;Designer@238,38;Programmer@10,38;Editor@350,38;"
                            "Narrator@124,38;Artist@464,38;Teacher@10,378";
    QString corvane24 = corvane;
    // Edition 24 differs from the other Corvane layouts in the Teacher's top, 250 instead of 378.
    corvane24.replace("Teacher@10,378", "Teacher@10,250");
    const Case cases[] = {
        {10, 2, AboutLook::Plain, "", QRect()},
        {10, 11, AboutLook::Corvane, corvane, QRect(173, 189, 549, 215)},
        {10, 7, AboutLook::Corvane, corvane, QRect(173, 189, 549, 215)},
        {24, 0, AboutLook::Corvane, corvane24, QRect(173, 188, 549, 215)},
        {25, 0, AboutLook::Corvane, corvane, QRect(173, 189, 549, 215)},
        {26, 0, AboutLook::Fullmoor,
         "Director@576,38;Producer@687,38;Artist@464,38;Editor@350,38;Designer@238,38;Narrator@123,38;Teacher@10,378",
         QRect(173, 188, 549, 215)},
        {12, 0, AboutLook::Plain, "", QRect()},
    };
    for (const Case& c : cases) {
        ProgramState& s = programState();
        s.EditionNumber = c.edition;
        s.PackNumber = c.pack;
        // Emptied for each case, so that position 0 is this window's first request.
        library.asked.clear();
        FormAbout about;
        about.Form_Load();
        EXPECT_EQ(about.look(), c.look) << c.edition << "/" << c.pack;
        QStringList dump;
        // The window is not shown here, so isVisible() would be false for every button;
        // isVisibleTo() tells what showing it would reveal. The name comes from the requests: the
        // background is at 0 and each button adds an up and a down picture. Button 2 is thus at 1
        // + 2 * 2 = 5, "Designer_Up", and dropping the last 3 characters leaves "Designer".
        for (Button* b : std::as_const(about.MyButtons))
            if (b->isVisibleTo(&about))
                dump << QStringLiteral("%1@%2,%3").arg(library.asked.value(1 + 2 * b->Index()).chopped(3)).arg(b->x()).arg(b->y());
        EXPECT_EQ(dump.join(';'), c.members) << c.edition << "/" << c.pack;
        EXPECT_EQ(library.asked.value(0), "about_background");
        if (!c.members.isEmpty())
            EXPECT_EQ(about.PictureInfo->geometry(), c.info);
        EXPECT_EQ(about.size(), QSize(800, 600));
    }
}

TEST_F(StartWindowsTest, AboutHoverShowsTheMembersPicture)
{
    programState().PackNumber = 11;
    FormAbout about;
    about.Form_Load();
    about.show();
    // Drops the requests made while loading, so that the hover's own request is the one left to
    // compare.
    library.asked.clear();
    about.MyButtons_MouseMove(2, 0, 0, 5, 5);
    EXPECT_TRUE(about.PictureInfo->isVisible());
    EXPECT_EQ(library.asked, QStringList{"Designer_About"});
    about.MyButtons_MouseMoveOut(2, 0, 0, 0, 0);
    EXPECT_FALSE(about.PictureInfo->isVisible());
    // Edition 26 has its own member order: its third button is the artist.
    EXPECT_EQ(aboutHoverMember(26, false, 2), "Artist");
    // Edition 26 has seven members, so index 7 is past its end and gives an empty name. In the
    // Corvane look that index is the eighth member, the Teacher.
    EXPECT_EQ(aboutHoverMember(26, false, 7), "");
    EXPECT_EQ(aboutHoverMember(10, true, 7), "Teacher");
    EXPECT_EQ(aboutHoverMember(10, false, 0), "");
    // A real pointer over a member.
    QTest::mouseMove(about.MyButtons[4], QPoint(10, 10));
    QTest::qWait(50);
    screenshot(&about, "about_corvane_hover");
}

TEST_F(StartWindowsTest, AboutClosesOnClickEscAndTheFirstTwoButtonsOutsideCorvane)
{
    struct Case {
        int16_t pack;
        std::function<void(FormAbout&)> act;
        bool closes;
        const char* what;
    };
    // The first two buttons are hidden in pack 2, but their click handler still closes the window,
    // so that case calls it directly. In pack 11 the same indexes are members, and a click on them
    // must leave the window open.
    const Case cases[] = {
        {2, [](FormAbout& a) { QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(400, 500)); }, true, "left click"},
        {2, [](FormAbout& a) { QTest::mouseClick(&a, Qt::RightButton, {}, QPoint(400, 500)); }, false, "right click"},
        {2, [](FormAbout& a) { QTest::keyClick(&a, Qt::Key_Escape); }, true, "Esc"},
        {2, [](FormAbout& a) { QTest::keyClick(&a, Qt::Key_Return); }, false, "Enter"},
        {2, [](FormAbout& a) { a.MyButtons_Click(1); }, true, "button 1 outside Corvane"},
        {11, [](FormAbout& a) { a.MyButtons_Click(0); }, false, "member click in Corvane"},
        {11, [](FormAbout& a) { QTest::mouseClick(a.MyButtons[1], Qt::LeftButton, {}, QPoint(5, 5)); }, false,
         "real member click in Corvane"},
        {11, [](FormAbout& a) { QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(400, 580)); }, true,
         "background click in Corvane"},
    };
    for (const Case& c : cases) {
        programState().PackNumber = c.pack;
        FormAbout about;
        about.Form_Load();
        about.show();
        QTest::qWait(10);
        c.act(about);
        // Checks both signs of closing, since a window that was merely hidden would not count as
        // unloaded.
        EXPECT_EQ(about.unloaded(), c.closes) << c.what;
        EXPECT_EQ(about.isVisible(), !c.closes) << c.what;
    }
}

TEST_F(StartWindowsTest, SpokenClosingWordsCloseAboutAndProducts)
{
    programState().PackNumber = 11;
    programState().VoiceCommandAvailable = true;
    programState().VoiceCommandOn = true;
    QList<int> registered;
    // Records the ids instead of reaching a speech engine. About registers as 2 and the products
    // window as 3, each once.
    Services::hooks().setVoiceCommand = [&registered](const QString&, int id, bool) { registered << id; };
    FormAbout about;
    about.Form_Load();
    about.show();
    // The window becomes a voice target on activation, so this call has to come before target() is
    // asked for it.
    about.Form_Activate();
    ASSERT_NE(VoiceCommands::target(2), nullptr);
    VoiceCommands::target(2)->act({VoiceCommands::Act::Unload, "", 0});
    EXPECT_TRUE(about.unloaded());
    FormProducts products;
    products.Form_Load();
    products.show();
    products.Form_Activate();
    ASSERT_NE(VoiceCommands::target(3), nullptr);
    VoiceCommands::target(3)->act({VoiceCommands::Act::Unload, "", 0});
    EXPECT_FALSE(products.isVisible());
    EXPECT_EQ(registered, (QList<int>{2, 3}));
}

TEST_F(StartWindowsTest, AboutInPackFiveIsThePlainStartPageBox)
{
    programState().PackNumber = 5;
    FormAbout about;
    about.Form_Load();
    EXPECT_EQ(about.look(), AboutLook::StartPage);
    EXPECT_EQ(about.size(), QSize(800, 600));
    EXPECT_EQ(about.ShockwaveFlash1->geometry(), QRect(0, 0, 800, 600));
    // Pack 5 takes its own look before any bitmap is requested, so the library's record stays
    // empty.
    EXPECT_TRUE(library.asked.isEmpty()) << "no skin in pack 5";
}

TEST_F(StartWindowsTest, AboutWithMissingBitmapsStaysBlank)
{
    programState().PackNumber = 11;
    library.missing = {"about_background", "Director_Up", "Director_Down", "Designer_About"};
    FormAbout about;
    about.Form_Load();
    about.show();
    EXPECT_TRUE(about.MyButtons[0]->Picture().isNull());
    // Index 2 is the Designer, whose hover picture is listed as missing: the info box must then
    // hold no picture, and the window must still close on Esc.
    about.MyButtons_MouseMove(2, 0, 0, 1, 1);
    EXPECT_TRUE(about.PictureInfo->pixmap().isNull());
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_TRUE(about.unloaded());
}

TEST_F(StartWindowsTest, HelpScrollsByWheelDragAndBar)
{
    // Form_Load takes the picture's name from here and clears it, so it has to be set before each
    // load.
    programState().HelpPictureName = "Tall";
    FormHelp help;
    help.Form_Load();
    help.show();
    QTest::qWait(10);
    EXPECT_TRUE(programState().HelpPictureName.isEmpty()) << "each showing needs a fresh name";
    const int viewport = help.PictureMain->height();
    EXPECT_EQ(help.VScroll1->Max(), 8000 - viewport);
    EXPECT_EQ(help.VScroll1->Value(), 0);

    wheel(&help, -240); // two notches towards the user: down
    EXPECT_EQ(help.VScroll1->Value(), 100);
    // Half a notch up is kept but moves nothing. The second half below completes 120 and takes the
    // value from 100 to 50.
    wheel(&help, 60);
    EXPECT_EQ(help.VScroll1->Value(), 100);
    wheel(&help, 60);
    EXPECT_EQ(help.VScroll1->Value(), 50);
    // Five notches up would lead from 50 to -200, so the value stops at 0.
    wheel(&help, 120 * 5);
    EXPECT_EQ(help.VScroll1->Value(), 0) << "the bar keeps the value in range";

    // Drag up by 80 pixels: the picture follows the hand, so the view goes down.
    QTest::mousePress(help.PictureMain, Qt::LeftButton, {}, QPoint(100, 300));
    QTest::mouseMove(help.PictureMain, QPoint(100, 220));
    QTest::mouseRelease(help.PictureMain, Qt::LeftButton, {}, QPoint(100, 220));
    // The hand moved from 300 to 220, which is 80 pixels up, and the value rises from 0 by as
    // much.
    EXPECT_EQ(help.VScroll1->Value(), 80);
    EXPECT_FALSE(help.dragging());
    // A drag past the viewport's lower edge counts as a drag to that edge.
    QTest::mousePress(help.PictureMain, Qt::LeftButton, {}, QPoint(100, viewport - 10));
    // Starts 10 pixels above the edge, so the drag counts as 10 pixels down and the value goes
    // from 80 to 70. Taken in full, the 310 pixels would have brought it to 0.
    QTest::mouseMove(help.PictureMain, QPoint(100, viewport + 300));
    QTest::mouseRelease(help.PictureMain, Qt::LeftButton, {}, QPoint(100, viewport + 300));
    EXPECT_EQ(help.VScroll1->Value(), 70);

    // The bar's lower arrow steps down.
    const int before = help.VScroll1->Value();
    // Five pixels from the bar's lower end lies on its arrow. The size of the step is left open;
    // the value just has to grow.
    QTest::mouseClick(help.VScroll1, Qt::LeftButton, {}, QPoint(8, help.VScroll1->height() - 5));
    EXPECT_GT(help.VScroll1->Value(), before);
    // What the viewport shows is the picture from the scroll value down.
    const QImage expected = help.helpPicture().toImage().copy(0, help.VScroll1->Value(), 10, 10);
    EXPECT_EQ(help.PictureMain->image.copy(0, 0, 10, 10).convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));

    QTest::keyClick(&help, Qt::Key_Escape);
    EXPECT_FALSE(help.unloaded()) << "Esc is no key of this window";
    QTest::keyClick(&help, Qt::Key_F4);
    EXPECT_TRUE(help.unloaded());
}

TEST_F(StartWindowsTest, HelpPicturesNoTallerThanTheViewportDoNotScroll)
{
    // Covers a picture lower than the viewport, one of exactly its height, one the library cannot
    // supply and an empty name. In all four the range is 0, so neither the wheel nor a drag may
    // move the view.
    for (const char* name : {"Short", "Equal", "Missing", ""}) {
        library.missing = {"Missing"};
        programState().HelpPictureName = name;
        FormHelp help;
        help.Form_Load();
        help.show();
        EXPECT_EQ(help.VScroll1->Max(), 0) << name;
        wheel(&help, -120);
        QTest::mousePress(help.PictureMain, Qt::LeftButton, {}, QPoint(100, 300));
        QTest::mouseMove(help.PictureMain, QPoint(100, 100));
        QTest::mouseRelease(help.PictureMain, Qt::LeftButton, {}, QPoint(100, 100));
        EXPECT_EQ(help.VScroll1->Value(), 0) << name;
    }
    // Shown twice without a fresh name: the second viewport is empty.
    library.asked.clear();
    FormHelp again;
    again.Form_Load();
    EXPECT_TRUE(again.helpPicture().isNull());
    // An empty name must not reach the library as a request; the window simply keeps no picture.
    EXPECT_FALSE(library.asked.contains(""));
}

TEST_F(StartWindowsTest, HelpLoadData1TakesOnePictureOutOfAnArchive)
{
    ProgramState& s = programState();
    s.ProgramFolder = dir();
    // Resolves the archive's names by the program's own path rules under the temporary program
    // folder, the same rules that give the two paths below.
    Services::hooks().pathManager = [](const QString& name, bool fromMedia, int16_t kind) {
        return Module1::PathManager(name, fromMedia, kind);
    };
    // An archive of two members, written by the packing tool's writer.
    const QByteArray first(3000, 'a'), second = QByteArray("second member") + QByteArray(500, 'b');
    writeFile("src/pic1.bmp", first);
    writeFile("src/pic2.bmp", second);
    const QString index = Module1::PathManager("index.COX", false, 0);
    const QString data = Module1::PathManager("Joined.COD", false, 0);
    // The packing call below writes into this folder, so it is created first.
    QDir().mkpath(QFileInfo(index).absolutePath());
    s.PageArchiveInverted = false;
    ASSERT_TRUE(Packer::JoinPageFiles(dir() + "src", {"pic1.bmp", "pic2.bmp"}, QFileInfo(index).absolutePath()).ok);
    // The packer puts both files into the index's folder, so the test holds only if the data file
    // is looked up there too.
    ASSERT_EQ(QFileInfo(data).absolutePath(), QFileInfo(index).absolutePath());
    FormHelp help;
    const QString out = dir() + "out.bmp";
    EXPECT_EQ(help.LoadData1("pic2.bmp", out, "index.COX", "Joined.COD"), out);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The member asked for is the second one, so the reader has to use the index to find where it
    // starts; reading from the front would give the first member's bytes.
    EXPECT_EQ(f.readAll(), second);
    f.close();
    // A name that is not in the index gives an empty result. The file written by the call above is
    // still there and must be removed, so that nobody takes it for the new picture.
    EXPECT_EQ(help.LoadData1("nothere.bmp", out, "index.COX", "Joined.COD"), "");
    EXPECT_FALSE(QFile::exists(out)) << "the old target goes";

    // A truncated data file: no file, no partial member.
    QFile truncated(data);
    ASSERT_TRUE(truncated.open(QIODevice::ReadWrite));
    // Cuts the data file to 100 bytes and leaves the index as it was, so the index still lists a
    // member whose bytes can no longer be read in full.
    truncated.resize(100);
    truncated.close();
    EXPECT_EQ(help.LoadData1("pic2.bmp", out, "index.COX", "Joined.COD"), "");
    EXPECT_FALSE(QFile::exists(out));
}

TEST(ProductsTable, PicturesAndGrid)
{
    // Picture number for each of the 33 product buttons. Several buttons share a picture: 0, 1 and
    // 4 all show number 1. An index outside 0 to 32 gives 0.
    const int expected[33] = {1, 1, 4, 2, 1, 19, 10, 7, 8, 18, 18, 18, 12, 12, 14, 3, 11,
                              11, 11, 10, 17, 6, 13, 20, 5, 16, 16, 16, 16, 15, 9, 9, 9};
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(productPicture(i), expected[i]) << i;
    EXPECT_EQ(productPicture(33), 0);
    EXPECT_EQ(productPicture(-1), 0);
    struct Place { int index; QPoint at; };
    // Five buttons to a row, 37 pixels apart, with rows 56 pixels apart, starting at 412, 107.
    // Index 32 is row 6, column 2: 412 + 2 * 37 = 486 and 107 + 6 * 56 = 443.
    const Place places[] = {{0, {412, 107}}, {4, {560, 107}}, {5, {412, 163}}, {29, {560, 387}},
                            {30, {412, 443}}, {32, {486, 443}}};
    for (const Place& p : places)
        EXPECT_EQ(productButtonPlace(p.index), p.at) << p.index;
    // When the picture stays the same the effect is 10, whatever the random number. Otherwise it
    // is the whole part of the random number times 28, plus 1: 0.5 gives 15, and 0.99999 gives 28,
    // the highest.
    EXPECT_EQ(productEffect(1, 1, 0.5), 10);
    EXPECT_EQ(productEffect(2, 1, 0.0), 1);
    EXPECT_EQ(productEffect(2, 1, 0.99999), 28);
    EXPECT_EQ(productEffect(2, 0, 0.5), 15);
}

TEST_F(StartWindowsTest, ProductsSelectShowAndClose)
{
    programState().PackNumber = 11;
    FormProducts products;
    products.Form_Load();
    products.show();
    QTest::qWait(10);
    EXPECT_EQ(products.selectedIndex(), 0);
    EXPECT_EQ(products.MyButtons[0]->Value(), 1);
    EXPECT_EQ(products.lastPicture(), 1);
    int shown = 0;
    for (int i = 0; i <= 32; ++i)
        shown += products.MyButtons[i]->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 33);
    // The exit button's picture is 27 pixels wide, so it ends flush with the window's right edge
    // at 800.
    EXPECT_EQ(products.MyButtons[33]->pos(), QPoint(800 - 27, 0));

    // The same picture again: effect 10, not a random one.
    QTest::mouseClick(products.MyButtons[1], Qt::LeftButton, {}, QPoint(5, 5));
    // Buttons 0 and 1 both stand for picture 1, so the selection moves while the picture stays the
    // same.
    EXPECT_EQ(products.lastEffect(), 10);
    EXPECT_EQ(products.MyButtons[0]->Value(), 0);
    EXPECT_EQ(products.MyButtons[1]->Value(), 1);
    EXPECT_GT(products.lastSteps(), 1) << "each step repaints the picture";

    QTest::mouseClick(products.MyButtons[2], Qt::LeftButton, {}, QPoint(5, 5));
    // The fixture's random source returns 0.0, which leads to effect 1 for a change of picture.
    EXPECT_EQ(products.lastEffect(), 1);
    EXPECT_EQ(products.lastPicture(), 4);
    // Picture 4 is stored under a two-digit name, "List04". Both sides are compared in one pixel
    // format, as a difference there alone would make them unequal.
    const QImage list04 = library.picture("List04").toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(products.PictureShowProduct->image.copy(0, 0, 360, 380), list04);

    // Repainting shows the selected product at once, for every product button.
    for (int i = 0; i <= 32; i += 7) {
        // Steps of 7 select buttons 0, 7, 14, 21 and 28.
        products.MyButtons_Click(i);
        // Blackens what the click has drawn, so that the comparison can succeed only if the
        // repaint below draws the picture again.
        products.PictureShowProduct->image.fill(Qt::black);
        products.repaint();
        const QString name = QStringLiteral("List%1").arg(productPicture(i), 2, 10, QLatin1Char('0'));
        EXPECT_EQ(products.PictureShowProduct->image.copy(0, 0, 360, 380),
                  library.picture(name).toImage().convertToFormat(QImage::Format_RGB32))
            << i;
    }
    screenshot(&products, "products");
    // Kept for the check after the exit: button 33 has no product picture, and its click must not
    // replace the last one.
    const int picture = products.lastPicture();
    QTest::mouseClick(products.MyButtons[33], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(products.unloaded());
    EXPECT_EQ(products.lastPicture(), picture) << "the exit button does not change the picture";
}

TEST_F(StartWindowsTest, ProductsWithMissingBitmapsShowBlank)
{
    // Leaves out List01 to List20, the whole range of numbers that the product table uses.
    for (int i = 1; i <= 20; ++i)
        library.missing << QStringLiteral("List%1").arg(i, 2, 10, QLatin1Char('0'));
    library.missing << "ProductList_background";
    FormProducts products;
    products.Form_Load();
    products.show();
    products.MyButtons_Click(5);
    // Button 5 asks for picture 19, which is missing, so the box must show white rather than the
    // picture before it. The exit button has to work all the same.
    EXPECT_EQ(products.PictureShowProduct->image.pixelColor(10, 10), QColor(Qt::white));
    products.MyButtons_Click(33);
    EXPECT_TRUE(products.unloaded());
}

namespace {

// The demo edition's start screen with its own resource library, as a learner meets it.
class DemoStartWindowsTest : public ShellTest {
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
        // Chooses the windowed look, and is saved before the screen is made so that loading sees
        // it.
        Lock::SaveOptionFlag("OptionBlackBack", true);
        Shell::installStartScreen();
        Services::hooks().showFormSelectBook();
        start = Shell::startScreen();
        ASSERT_NE(start, nullptr);
    }
    void TearDown() override
    {
        // The screen has to go before the library whose pictures it shows.
        Shell::destroyStartScreen();
        Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }
    // The click runs the button's action to its end. For a button that opens a modal window it
    // returns when that window closes, so it is passed to whileModal.
    void press(int index)
    {
        QTest::mouseClick(start->ButtonPush[index], Qt::LeftButton, {}, QPoint(20, 15));
    }
    FormSelectBook* start = nullptr;
};

} // namespace

TEST_F(DemoStartWindowsTest, AboutFromButtonFourClosesOnClickAndEsc)
{
    EXPECT_TRUE(start->ButtonPush[4]->isVisible());
    bool closedByClick = false;
    EXPECT_TRUE(whileModal([&] { press(4); }, [&](QWidget* w) {
        auto* about = qobject_cast<FormAbout*>(w);
        // A failed assertion leaves just this function, not the test. The flag then stays false,
        // and the check behind whileModal fails as well.
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->look(), AboutLook::Plain);
        EXPECT_EQ(about->size(), QSize(800, 600));
        EXPECT_FALSE(Module1::FormPicture(about).isNull()) << "the demo's about_background";
        EXPECT_FALSE(about->MyButtons[0]->isVisible()) << "no member buttons in pack 2";
        screenshot(about, "about_pack2");
        QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(400, 300));
        // The state is read here, while the window still exists; after whileModal it may be gone.
        closedByClick = about->unloaded() && !about->isVisible();
    }));
    EXPECT_TRUE(closedByClick);
    bool closedByEsc = false;
    EXPECT_TRUE(whileModal([&] { press(4); }, [&](QWidget* w) {
        QTest::keyClick(w, Qt::Key_Escape);
        closedByEsc = !w->isVisible();
    }));
    EXPECT_TRUE(closedByEsc);
    EXPECT_TRUE(start->isVisible()) << "the start screen stays";
}

TEST_F(DemoStartWindowsTest, HelpFromButtonFiveScrollsTheBookHelp)
{
    bool closed = false;
    EXPECT_TRUE(whileModal([&] { press(5); }, [&](QWidget* w) {
        auto* help = qobject_cast<FormHelp*>(w);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->size(), QSize(800, 600));
        // The demo's tall Documnet, which ends with its text: the last scroll shows its last lines.
        const int tall = help->helpPicture().height();
        EXPECT_GT(tall, help->PictureMain->height());
        EXPECT_LT(tall, 1800) << "the page ends with its text, not on blank paper";
        EXPECT_EQ(help->VScroll1->Max(), tall - help->PictureMain->height());
        EXPECT_EQ(help->MyButton->pos(), QPoint(773, 0));
        EXPECT_EQ(help->MyButton->toolTip(), "Exit");
        screenshot(help, "help_pack2_top");
        wheel(help, -120 * 4);
        // Four notches down at 50 pixels each.
        EXPECT_EQ(help->VScroll1->Value(), 200);
        QTest::mousePress(help->PictureMain, Qt::LeftButton, {}, QPoint(300, 400));
        QTest::mouseMove(help->PictureMain, QPoint(300, 300));
        QTest::mouseRelease(help->PictureMain, Qt::LeftButton, {}, QPoint(300, 300));
        // The drag from 400 up to 300 adds 100 to the 200 that the wheel left.
        EXPECT_EQ(help->VScroll1->Value(), 300) << "a drag of 100 pixels moves the page by as much";
        screenshot(help, "help_pack2_dragged");
        // Pressing the bar's track below the thumb pages down.
        const int before = help->VScroll1->Value();
        // Forty pixels above the bar's lower end lies on the track, clear of the arrow and below
        // the thumb.
        QTest::mouseClick(help->VScroll1, Qt::LeftButton, {}, QPoint(8, help->VScroll1->height() - 40));
        EXPECT_GT(help->VScroll1->Value(), before);
        screenshot(help, "help_pack2_bar");
        QTest::mouseClick(help->MyButton, Qt::LeftButton, {}, QPoint(5, 5));
        closed = !help->isVisible();
    }));
    EXPECT_TRUE(closed) << "the exit button closes the help";
}
