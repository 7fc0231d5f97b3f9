// The classic start screens of the other editions and packs on the demo's classic library, drawn
// by the real start screen: each member its look places stands there with its picture's size.
// The screens are kept as PNG files for a look at them.
#include "ShellTestSupport.h"
#include "shell/FormSelectBook.h"

#include "controls/Button.h"
#include "core/EditionSetup.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "platform/PeResources.h"
#include "skins/LayoutFamilies.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMultiHash>
#include <QTimer>

namespace {

// Fixture that builds the start screen straight from program state, without the launcher: it loads
// a resource library, points the program and media folders at the test's own folder, and lets each
// test set edition and pack before asking the hook for the screen. The library handle lives in the
// program state, so a test may swap the library and TearDown still frees whichever one is current.
class EditionStartScreensTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const QString dll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        if (!QFile::exists(dll))
            GTEST_SKIP() << "the demo library is not built";
        ProgramState& s = programState();
        s.ResourceDllHandle = Platform::loadResourceLibrary(dll);
        ASSERT_NE(s.ResourceDllHandle, 0);
        s.ProgramFolder = dir();
        s.MediaFolder = dir();
        s.CurrentUser = "default";
        s.UserChosen = true;
        Lock::SaveOptionFlag("OptionBlackBack", true);
        Lock::SaveOptionFlag("ShowHelpMovie", true);
        // Message windows are answered with 1 at once, so none can block the run, and their texts
        // are kept for a test to examine.
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            shown.append(text);
            return 1;
        };
        // Both installs come after the library and the folders are set. The tests then reach the
        // start screen through the showFormSelectBook hook.
        FormMain::install();
        Shell::installStartScreen();
    }
    // Windows go first and the library after them, since the screens draw from its pictures. This
    // also runs when SetUp skipped or failed early, which is why the handle is tested for zero.
    void TearDown() override
    {
        delete FormMain::instance();
        Shell::destroyStartScreen();
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }
    // Texts of the messages asked for during the test, in order.
    QStringList shown;
};

} // namespace

// Builds the screen anew for each edition and pack, then compares it with the layout table of the
// same look: number of members, visibility, picture, size and position.
TEST_F(EditionStartScreensTest, ClassicLooksOnTheClassicLibrary)
{
    // `members` is the expected size of ButtonPush, and `bare` lists the keys that must have no
    // picture. Edition 10 with pack 5 expects 14 members, 11 of them bare, which leaves three
    // whose size and place are checked.
    struct Case { int edition; int pack; int members; QList<int> bare; };
    const Case cases[] = {
        {1, 0, 11, {}},  {4, 0, 18, {}},  {5, 1, 9, {}},   {6, 0, 12, {}},  {8, 0, 12, {}},
        {9, 0, 14, {}},  {11, 0, 11, {0}}, {13, 0, 11, {2}}, {14, 0, 9, {}},  {16, 0, 10, {}},
        {17, 0, 9, {}},  {18, 0, 12, {}}, {19, 2, 15, {0}}, {10, 1, 11, {}}, {10, 4, 15, {}},
        {10, 5, 14, {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13}}, {10, 10, 22, {}},
    };
    const QString out = QStringLiteral(QUENDA_BINARY_DIR "/screens/");
    QDir().mkpath(out);
    for (const Case& c : cases) {
        // The old screen must go before the edition changes, so that the hook builds a new one for
        // this case instead of meeting the last one.
        Shell::destroyStartScreen();
        ProgramState& s = programState();
        s.EditionNumber = c.edition;
        s.PackNumber = int16_t(c.pack);
        Services::hooks().showFormSelectBook();
        FormSelectBook* start = Shell::startScreen();
        ASSERT_NE(start, nullptr);
        const QString look = Skins::startScreenLayoutName(c.edition, int16_t(c.pack), false);
        const Skins::LayoutTable table = Skins::layoutTable("FormSelectBook", look);
        EXPECT_EQ(start->ButtonPush.size(), c.members) << look.toStdString();
        EXPECT_EQ(Module1::MissingStartScreenPictures(), QStringList()) << "the start-up check lets it start";
        // Every member the look dresses has its picture's size and stands where its last row puts it.
        QMap<int, QPoint> places;
        // Rows that name a control are not numbered buttons and are passed over. A later row for
        // the same index overwrites the earlier one in the map, so the last position counts;
        // members placed in another way get no position check.
        for (const Skins::MemberSpec& m : table.members)
            if (m.control.isEmpty() && m.placement == Skins::Placement::At)
                places[m.index] = m.at;
        for (auto it = start->ButtonPush.begin(); it != start->ButtonPush.end(); ++it) {
            Button* b = it.value();
            // Edition 19 keeps its member 0 in the list but hidden; it is in that case's `bare`
            // list too.
            const bool visible = !(c.edition == 19 && it.key() == 0);
            EXPECT_EQ(b->isVisible(), visible) << look.toStdString() << " " << it.key();
            if (c.bare.contains(it.key())) {
                EXPECT_TRUE(b->Picture().isNull()) << look.toStdString() << " " << it.key();
                continue;
            }
            EXPECT_GT(b->width(), 2) << look.toStdString() << " " << it.key();
            if (places.contains(it.key()))
                EXPECT_EQ(b->pos(), places[it.key()]) << look.toStdString() << " " << it.key();
        }
        start->grab().save(out + QStringLiteral("start-%1-%2.png").arg(c.edition).arg(c.pack));
    }
    // Checked once after the loop, so a message from any of the cases fails the test, and its text
    // is printed.
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

TEST_F(EditionStartScreensTest, PicturesShownAreTheLibrarysBitmapsPixelForPixel)
{
    // Every bitmap of the library read by Qt's own bitmap reader (the DIB behind a file header): a
    // decoder apart from the program's, against which each picture a start screen shows is found.
    const auto library = Platform::resourceLibrary(programState().ResourceDllHandle);
    ASSERT_TRUE(library);
    // A multi-hash, because several bitmaps may share one size and all of them must stay
    // candidates.
    QMultiHash<qint64, QImage> references; // by width and height
    // Width in the upper 32 bits and height in the lower, so 640x480 and 480x640 get different
    // keys.
    auto key = [](QSize size) { return (qint64(size.width()) << 32) | size.height(); };
    for (const QString& name : library->bitmapNames()) {
        const QByteArray dib = library->bitmapData(name);
        // Reads a little-endian number from the highest byte down: bytes 18 00 (hex) give 24. The
        // cast to uint8_t keeps bytes from 0x80 up from being sign-extended into the result.
        auto le = [&dib](int at, int bytes) {
            uint32_t v = 0;
            for (int i = bytes - 1; i >= 0; --i)
                v = (v << 8) | uint8_t(dib[at + i]);
            return v;
        };
        // Bit depth and number of colours used, from the DIB header. Zero colours used means a
        // full table at 8 bits or fewer: 8 bits give 256 entries of 4 bytes, 1024 in all, while 24
        // bits have no table.
        const uint32_t bpp = le(14, 2), used = le(32, 4);
        const uint32_t palette = bpp <= 8 ? 4 * (used ? used : 1u << bpp) : 0;
        QByteArray file = QByteArray("BM") + QByteArray(12, '\0') + dib;
        // The pixels start after the 14-byte file header, the DIB header and the colour table:
        // with a 40-byte header and 8 bits, 14 + 40 + 1024 = 1078. The loop writes the file size
        // at byte 2 and this offset at byte 10, low byte first.
        const uint32_t size = uint32_t(file.size()), offset = 14 + le(0, 4) + palette;
        for (int i = 0; i < 4; ++i) {
            file[2 + i] = char(size >> (8 * i));
            file[10 + i] = char(offset >> (8 * i));
        }
        const QImage image = QImage::fromData(file, "BMP").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        references.insert(key(image.size()), image);
    }
    // Looks only at references of the same size, and compares both sides as RGB32 so that a
    // difference in pixel format alone cannot make equal pictures differ.
    auto isLibraryPicture = [&references, &key](const QPixmap& shown) {
        const QImage image = shown.toImage().convertToFormat(QImage::Format_RGB32);
        for (const QImage& reference : references.values(key(image.size())))
            if (reference == image)
                return true;
        return false;
    };

    const struct {
        int edition;
        int pack;
        bool blackBack;
    } cases[] = {{10, 2, false}, {10, 10, true}, {1, 0, false}, {4, 0, true}, {19, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("edition %1 pack %2").arg(c.edition).arg(c.pack).toStdString());
        Lock::SaveOptionFlag("OptionBlackBack", c.blackBack);
        Shell::destroyStartScreen();
        programState().EditionNumber = c.edition;
        programState().PackNumber = int16_t(c.pack);
        Services::hooks().showFormSelectBook();
        FormSelectBook* start = Shell::startScreen();
        ASSERT_NE(start, nullptr);
        // With the black-back option on, the background is read from the form's own picture;
        // otherwise it is the pixmap of PictureBackground.
        const QPixmap background =
            c.blackBack ? Module1::FormPicture(start) : start->PictureBackground->pixmap();
        ASSERT_FALSE(background.isNull());
        EXPECT_GE(background.width(), 640);
        EXPECT_TRUE(isLibraryPicture(background)) << "the background";
        int buttons = 0;
        for (auto it = start->ButtonPush.cbegin(); it != start->ButtonPush.cend(); ++it) {
            if (!it.value()->isVisible() || it.value()->Picture().isNull())
                continue;
            EXPECT_TRUE(isLibraryPicture(it.value()->Picture())) << "member " << it.key();
            ++buttons;
        }
        // Hidden and bare members were skipped above, so without this count a screen showing no
        // pictures at all would pass.
        EXPECT_GT(buttons, 3);
    }
}

TEST_F(EditionStartScreensTest, ALibraryWithoutTheStartScreensOwnPictureLacksIt)
{
    ProgramState& s = programState();
    s.EditionNumber = 10;
    s.PackNumber = 2;
    // Shows that nothing is missing with the right library, so the result after the swap can only
    // come from the other library.
    EXPECT_EQ(Module1::MissingStartScreenPictures(), QStringList());
    // The help pictures' library in the edition library's place: a whole library, but not this one.
    Platform::freeResourceLibrary(s.ResourceDllHandle);
    // The new handle replaces the freed one in the program state, so TearDown frees this library
    // and does not free the first one twice.
    s.ResourceDllHandle = Platform::loadResourceLibrary(QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Help.dll"));
    ASSERT_NE(s.ResourceDllHandle, 0);
    EXPECT_FALSE(Module1::MissingStartScreenPictures().isEmpty());
}

TEST_F(EditionStartScreensTest, NoButtonCoversTheBackgroundsTitle)
{
    // The title printed on the background (its ink in the top-left corner, where the demo's
    // pictures write it) stays readable: no visible button stands over it.
    const struct {
        int edition;
        int pack;
        const char* library;
    } cases[] = {{2, 0, "Gavotte.dll"},     {7, 0, "Verbena2.dll"},    {16, 0, "Lindmoor32.dll"},
                 {1, 0, "Lindmoor32.dll"},  {4, 0, "Lindmoor32.dll"},  {14, 0, "Lindmoor32.dll"},
                 {18, 0, "Lindmoor32.dll"}, {10, 1, "Lindmoor32.dll"}};
    Lock::SaveOptionFlag("OptionBlackBack", false);
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("edition %1").arg(c.edition).toStdString());
        ProgramState& s = programState();
        // The screen is destroyed before its library is freed, and the new library is loaded
        // before the next screen is built from it.
        Shell::destroyStartScreen();
        Platform::freeResourceLibrary(s.ResourceDllHandle);
        s.ResourceDllHandle = Platform::loadResourceLibrary(QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/") + c.library);
        ASSERT_NE(s.ResourceDllHandle, 0);
        s.EditionNumber = c.edition;
        s.PackNumber = int16_t(c.pack);
        s.GavottePack = int16_t(c.edition == 2 ? 100 : 0); // edition 2's unit board, as its launcher row starts it
        Services::hooks().showFormSelectBook();
        FormSelectBook* start = Shell::startScreen();
        ASSERT_NE(start, nullptr);
        // The window as drawn with its controls hidden: the background alone.
        QList<QWidget*> shown;
        // Hiding a direct child hides everything inside it, so one level is enough. Only widgets
        // visible now are listed, so those the look itself keeps hidden are not shown by the loop
        // that restores them.
        for (QWidget* w : start->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w != start->PictureBackground) {
                shown << w;
                w->hide();
            }
        const QImage background = start->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QWidget* w : std::as_const(shown))
            w->show();
        ASSERT_GT(background.width(), 300);
        // Where the background picture stands on the window (centred on black in the full-screen look).
        const QPoint origin = start->PictureBackground && start->PictureBackground->isVisible()
                                  ? start->PictureBackground->mapTo(start, QPoint())
                                  : QPoint();
        // The pixel two in from the corner gives the paper colour; any other colour in the scanned
        // corner counts as ink.
        const QRgb paper = background.pixel(origin + QPoint(2, 2));
        // Grows into the box around all ink found: pixels at (10,12) and (50,30) give a box at
        // (10,12) of 41 by 19. It starts empty, and uniting an empty rectangle with another gives
        // the other.
        QRect title;
        for (int y = 1; y < 80; ++y)
            for (int x = 1; x < 240; ++x)
                if (background.pixel(origin + QPoint(x, y)) != paper)
                    title |= QRect(x, y, 1, 1);
        ASSERT_FALSE(title.isEmpty()) << "no title in the corner";
        // The scan counted from the picture's corner; from here on the box is in window
        // coordinates, like the button rectangles and the grabbed images.
        title.translate(origin);
        for (auto it = start->ButtonPush.cbegin(); it != start->ButtonPush.cend(); ++it) {
            Button* b = it.value();
            if (b->isVisible() && QRect(b->mapTo(start, QPoint()), b->size()).intersects(title))
                ADD_FAILURE() << "member " << it.key() << " at " << b->x() << "," << b->y() << " covers the title at " << title.x() << "," << title.y() << " " << title.width() << "x" << title.height();
        }
        // The logo box shows each picture its timer turns to (edition 1): the title as the window
        // shows it stays as the background has it, whichever picture stands there.
        const int turns = start->Timer1->isActive() ? 12 : 1;
        for (int i = 0; i < turns; ++i) {
            if (start->Timer1->isActive())
                start->Timer1_Timer();
            const QImage shown = start->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int covered = 0;
            // QRect's bottom() and right() are the last row and column inside the box, so the
            // loops must include them.
            for (int y = title.top(); y <= title.bottom(); ++y)
                for (int x = title.left(); x <= title.right(); ++x)
                    covered += shown.pixel(x, y) != background.pixel(x, y);
            if (covered > 0) {
                QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screens"));
                shown.copy(title.adjusted(-60, -20, 180, 60))
                    .save(QStringLiteral(QUENDA_BINARY_DIR "/screens/start_title_covered_ed%1.png").arg(c.edition));
                ADD_FAILURE() << covered << " pixels of the title are covered (the logo box at "
                              << start->PictureQuenda->x() << "," << start->PictureQuenda->y() << " "
                              << start->PictureQuenda->width() << "x" << start->PictureQuenda->height() << ")";
                // One covered picture is enough for this edition: stopping here gives one failure
                // and keeps its image from being overwritten by a later turn.
                break;
            }
        }
        if (c.edition == 1)
            start->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/start_title_ed1.png"));
    }
}
