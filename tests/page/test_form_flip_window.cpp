// The album window over a small book archive: where it opens, turns by drag, the ends, the page
// turn's sound, double clicks that open a page, and missing pictures and sounds.
#include "TestEnv.h"

#include "audio/AudioBackend.h"
#include "audio/FakeAudioBackend.h"
#include "content/ArchivePacker.h"
#include "content/JoinedArchive.h"
#include "controls/Button.h"
#include "core/ProgramState.h"
#include "page/FormFlip.h"
#include "platform/PathResolver.h"
#include "platform/PeResources.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <QtEndian>

#include <cmath>

namespace {

// Page i of the fixture's `keys` is painted in colour i. Any two of these colours differ by more
// than 100 in at least one channel, so a match in `near` points to a single page.
const QColor PageColours[] = {QColor(200, 40, 40), QColor(40, 160, 40), QColor(40, 60, 200),
                              QColor(220, 180, 30), QColor(150, 50, 170), QColor(30, 170, 170)};

// A solid page with a white label band over rows 200 to 399 of 600. Colour checks must sample
// outside that band, or they would read white or black text.
QByteArray pageJpeg(const QString& key, const QColor& colour)
{
    QImage page(450, 600, QImage::Format_RGB32);
    page.fill(colour);
    QPainter p(&page);
    p.fillRect(QRect(60, 200, 330, 200), Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(44);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(60, 200, 330, 200), Qt::AlignCenter, key);
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    page.save(&b, "JPG", 90);
    return bytes;
}

// Builds a mono 16-bit PCM wave in memory: a quiet sine behind a 44-byte header. The sample count
// rounds down, so 250 ms gives 22050 * 250 / 1000 = 5512 samples, or 11024 data bytes.
QByteArray waveBytes(int ms)
{
    constexpr int rate = 22050;
    QByteArray pcm;
    for (int i = 0; i < rate * ms / 1000; ++i) {
        char s[2];
        qToLittleEndian<int16_t>(int16_t(2000 * std::sin(i * 0.3)), s);
        pcm.append(s, 2);
    }
    auto le32 = [](int v) { char x[4]; qToLittleEndian<int32_t>(v, x); return QByteArray(x, 4); };
    auto le16 = [](int v) { char x[2]; qToLittleEndian<int16_t>(int16_t(v), x); return QByteArray(x, 2); };
    // The RIFF size counts what follows its own field: 36 header bytes plus the data, 11060 for
    // 250 ms. The byte rate is the sample rate times the two bytes of a mono frame. A change to
    // channels or sample width must alter the rate, the frame size and the bit count together.
    return "RIFF" + le32(36 + int(pcm.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(rate)
           + le32(rate * 2) + le16(2) + le16(16) + "data" + le32(int(pcm.size())) + pcm;
}

// JPEG compression and scaling shift colours a little, so a channel may be off by up to 39. Black
// is compared exactly elsewhere, since an empty half is never a decoded picture.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

// Each test gets a freshly packed six-page book, a program state that points to it and a fake
// sound device. Tests go through `open`, which collects the keys handed to the opener in `opened`
// and the positions of a turn in `frames`. Both lists keep growing until a test clears them, even
// across several albums.
class FormFlipTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        // The raw pointer must be taken before the move, which leaves `backend` empty. The fixture
        // watches the fake through it but does not own it.
        fake = backend.get();
        Audio::setAudioBackend(std::move(backend));
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        // These lengths describe keys such as E2U100L02: 2 + 1 + 3 + 1 + 2 = 9 characters, with
        // the part letter after the first six. They must agree with the keys below, or the album
        // finds no pages.
        s.BookCode = "E2";
        s.BookCodeLength = 2;
        s.UnitPrefixLength = 1;
        s.UnitDigits = 3;
        s.LessonLetterLength = 1;
        s.PageDigits = 2;
        s.MediaFolder = dir() + "media/";
        s.ProgramFolder = dir() + "program/";
        s.TempFolder = dir() + "tmp/";
        QDir().mkpath(s.TempFolder);
        QDir().mkpath(s.ProgramFolder);
        s.IndexFileName = "Index.IDX";
        s.JoinedFileName = "Joined.DLX";
        // Five pages of part L over three units of a book with three-digit units, and a grammar page.
        keys = {"E2U099L01", "E2U100L01", "E2U100L02", "E2U100L03", "E2U101L01"};
        QStringList files;
        for (int i = 0; i < keys.size(); ++i) {
            writeFile("media/123.tzh/E2/" + keys[i] + ".jpg", pageJpeg(keys[i], PageColours[i]));
            files << keys[i] + ".jpg";
        }
        // The grammar page sits in the same archive, so a page list of five shows that the part
        // letter filters the index.
        writeFile("media/123.tzh/E2/E2U100G01.jpg", pageJpeg("E2U100G01", Qt::gray));
        files << "E2U100G01.jpg";
        Packer::Options quiet;
        quiet.notice = [](const QString&) {};
        const QString book = s.MediaFolder + "123.tzh/E2/";
        const Packer::Result packed = Packer::JoinMedia(book, files, book, quiet);
        ASSERT_TRUE(packed.ok) << packed.error.toStdString();
        // The index can be loaded only once the archive is packed and the file names above are
        // set. Six records are the five L pages and the grammar page.
        s.GlobalIndex = Module1::LoadBookIndex();
        ASSERT_EQ(s.GlobalIndex.size(), 6);
    }
    void TearDown() override
    {
        Audio::setAudioBackend(nullptr);
        QuendaTest::TearDown();
    }

    // The key goes into the program state before the album is built, because the opening spread is
    // chosen from it. The callbacks hold `this`, so an album must not outlive its test.
    std::unique_ptr<FormFlip> open(const QString& currentKey)
    {
        programState().CurrentPageKey = currentKey;
        auto album = std::make_unique<FormFlip>(nullptr, "L", [this](const QString& key) { opened << key; });
        // Without a delay the twelve frames of a turn follow one another at once.
        album->FrameDelayMs = 0;
        QObject::connect(album.get(), &FormFlip::frameShown, [this](int position, bool) { frames << position; });
        album->show();
        return album;
    }
    /// The colour in the middle of the upper white-free band of the left or right page shown.
    QColor shownPage(const FormFlip& album, int side) const
    {
        // For the 924 by 668 area at (50, 50) the samples are x 281 on the left and 743 on the
        // right, at y 133. An eighth of the way down is above the label band, which starts at a
        // third of the page.
        const QRect a = album.Area;
        const int x = a.x() + (side == 0 ? a.width() / 4 : 3 * a.width() / 4);
        return album.screen().pixelColor(x, a.y() + a.height() / 8);
    }
    // Sends just a press and a release, with no moves between them. The tests check the result
    // straight afterwards, so they rely on the release handler running the whole turn before it
    // returns.
    void drag(FormFlip& album, int fromX, int toX, int y = 400)
    {
        QTest::mousePress(&album, Qt::LeftButton, {}, QPoint(fromX, y));
        QTest::mouseRelease(&album, Qt::LeftButton, {}, QPoint(toX, y));
    }

    Audio::FakeAudioBackend* fake = nullptr;
    QStringList keys;
    QStringList opened;
    QList<int> frames;
};

TEST_F(FormFlipTest, OpensOnTheSpreadOfTheCurrentPage)
{
    struct Case {
        QString key;
        int index;
    };
    // An odd position rounds down to the left page of its spread: E2U100L03 is page 3 and opens at
    // 2. The grammar page is not in part L, so its key falls back to the first spread.
    for (const Case& c : {Case{"E2U100L02", 2}, Case{"E2U100L03", 2}, Case{"E2U101L01", 4}, Case{"E2U100G01", 0}}) {
        SCOPED_TRACE(c.key.toStdString());
        auto album = open(c.key);
        EXPECT_EQ(album->pages().size(), 5);
        EXPECT_EQ(album->CurrentIndex, c.index);
        EXPECT_TRUE(near(shownPage(*album, 0), PageColours[c.index]));
        const QColor right = shownPage(*album, 1);
        if (c.index + 1 < keys.size())
            EXPECT_TRUE(near(right, PageColours[c.index + 1]));
        else
            EXPECT_EQ(right, QColor(Qt::black)) << "the last page of an odd part stands alone";
    }
    // The album of each pass has been destroyed by now, so a file left here would be one that an
    // album failed to remove.
    EXPECT_TRUE(QDir(programState().TempFolder).isEmpty()) << "extracted pictures are removed";
}

TEST_F(FormFlipTest, DragsTurnForwardAndBackAndStopAtTheEnds)
{
    writeFile("program/flip.wav", waveBytes(250));
    auto album = open("E2U099L01");
    const QRect a = album->Area;
    // The mouse positions in these tests depend on this rectangle: x 50 to 973, y 50 to 717, with
    // the spine at 50 + 462 = 512.
    ASSERT_EQ(a, QRect(50, 50, 924, 668));
    ASSERT_EQ(album->CurrentIndex, 0);

    drag(*album, 800, 200); // to the left: forwards
    EXPECT_EQ(album->CurrentIndex, 2);
    // A forward turn steps by 80 from 924 down to 44, which makes twelve positions.
    EXPECT_EQ(frames.size(), 12);
    EXPECT_EQ(album->windowTitle(), "2");
    ASSERT_EQ(fake->played().size(), 1);
    EXPECT_TRUE(fake->played()[0].finished) << "the sound is played to its end before the page moves";
    EXPECT_TRUE(near(shownPage(*album, 0), PageColours[2]));

    drag(*album, 800, 200);
    EXPECT_EQ(album->CurrentIndex, 4);
    EXPECT_EQ(shownPage(*album, 1), QColor(Qt::black));
    // Cleared so that a refused drag shows up as an empty list rather than as an unchanged count.
    frames.clear();
    drag(*album, 800, 200); // no page follows the last spread
    EXPECT_EQ(album->CurrentIndex, 4);
    EXPECT_TRUE(frames.isEmpty());
    EXPECT_EQ(fake->played().size(), 2);

    drag(*album, 200, 800); // to the right: back
    EXPECT_EQ(album->CurrentIndex, 2);
    EXPECT_EQ(frames.size(), 12);
    EXPECT_EQ(frames.first(), 0);
    drag(*album, 200, 800);
    EXPECT_EQ(album->CurrentIndex, 0);
    EXPECT_TRUE(near(shownPage(*album, 1), PageColours[1]));
    frames.clear();
    drag(*album, 200, 800); // the first spread
    EXPECT_EQ(album->CurrentIndex, 0);
    EXPECT_TRUE(frames.isEmpty());
    // Two turns forward and two back; the refused drags at either end added no sound.
    EXPECT_EQ(fake->played().size(), 4);
    EXPECT_EQ(album->windowTitle(), "0");
}

TEST_F(FormFlipTest, ClicksAndDragsThatLeaveTheSpreadTurnNothing)
{
    auto album = open("E2U099L01");
    drag(*album, 500, 500);            // a click
    drag(*album, 800, 20);             // ends outside the area
    // The area is 924 wide from x 50, so its last column is 973 and 974 is the first one outside.
    drag(*album, 800, 974);            // ends on the area's edge
    drag(*album, 10, 500);             // starts outside the area
    drag(*album, 800, 200, 30);        // above the area
    EXPECT_EQ(album->CurrentIndex, 0);
    EXPECT_TRUE(frames.isEmpty());
    // The same path as a drag that turns forward, so the button alone makes the difference.
    QTest::mousePress(album.get(), Qt::RightButton, {}, QPoint(800, 400));
    QTest::mouseRelease(album.get(), Qt::RightButton, {}, QPoint(200, 400));
    EXPECT_EQ(album->CurrentIndex, 0);
}

TEST_F(FormFlipTest, DoubleClickOpensThePageUnderThePointer)
{
    {
        auto album = open("E2U100L02");
        // x 300 is left of the spine at 512 and picks page 2; x 700 below is right of it and picks
        // page 3.
        QTest::mouseDClick(album.get(), Qt::LeftButton, {}, QPoint(300, 400));
        EXPECT_EQ(opened, QStringList({"E2U100L02"}));
        EXPECT_FALSE(album->isVisible()) << "the album closes";
        EXPECT_EQ(album->result(), QDialog::Accepted);
    }
    opened.clear();
    {
        auto album = open("E2U100L02");
        QTest::mouseDClick(album.get(), Qt::LeftButton, {}, QPoint(700, 400));
        // The index cuts names to twelve characters, so this page is listed as E2U100L03.jp and
        // the extension has to come off before the key is passed on.
        EXPECT_EQ(opened, QStringList({"E2U100L03"})) << "the page key, not the index name";
    }
    opened.clear();
    {
        auto album = open("E2U101L01");
        // The last spread starts at page 4 of five, so the right half would be page 5, which does
        // not exist.
        QTest::mouseDClick(album.get(), Qt::LeftButton, {}, QPoint(700, 400));
        EXPECT_TRUE(opened.isEmpty()) << "the empty right half of the last spread";
        EXPECT_TRUE(album->isVisible());
        QTest::mouseDClick(album.get(), Qt::LeftButton, {}, QPoint(100, 400));
        EXPECT_EQ(opened, QStringList({"E2U101L01"}));
    }
}

TEST_F(FormFlipTest, MissingSoundAndPicturesTurnQuietlyWithEmptyHalves)
{
    ProgramState& s = programState();
    // An index record with no member behind it, and a flip.wav that is no sound.
    JoinedIndexRecord ghost = s.GlobalIndex.last();
    // The name fits part L, so the ghost is listed as a sixth page and takes the right half of the
    // spread at 4.
    ghost.Name = "E2U102L01.jp";
    s.GlobalIndex.append(ghost);
    auto album = open("E2U101L01");
    ASSERT_EQ(album->pages().size(), 6);
    EXPECT_EQ(shownPage(*album, 1), QColor(Qt::black)) << "the missing picture's half stays empty";
    drag(*album, 200, 800);
    EXPECT_EQ(album->CurrentIndex, 2);
    EXPECT_EQ(frames.size(), 12);
    EXPECT_TRUE(fake->played().isEmpty()) << "no flip.wav: no sound, and no default sound";

    writeFile("program/FLIP.WAV", "not a wave");
    // The turn before this looked for the sound when there was none. Cached paths are dropped so
    // that the new file is looked up afresh.
    Platform::clearPathCache();
    drag(*album, 800, 200);
    EXPECT_EQ(album->CurrentIndex, 4);
    EXPECT_TRUE(fake->played().isEmpty());

    // Nothing at all: an empty book shows an empty album that still closes.
    s.GlobalIndex.clear();
    auto empty = open("E2U099L01");
    EXPECT_TRUE(empty->pages().isEmpty());
    drag(*empty, 800, 200);
    drag(*empty, 200, 800);
    QTest::mouseDClick(empty.get(), Qt::LeftButton, {}, QPoint(300, 400));
    EXPECT_TRUE(opened.isEmpty());
    // The button closes the album without choosing a page, hence Rejected, where a double click on
    // a page gives Accepted.
    emit empty->MyButton->Click();
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(empty->result(), QDialog::Rejected);
}

TEST_F(FormFlipTest, DesignModeReadsTheBookFolder)
{
    ProgramState& s = programState();
    s.DesignMode = true;
    s.ProgramFolder = s.MediaFolder;
    auto album = open("E2U100L03");
    // These names come from the folder, so they keep the full extension that the index would cut
    // to .jp.
    EXPECT_EQ(album->pages(), QStringList({"E2U099L01.jpg", "E2U100L01.jpg", "E2U100L02.jpg", "E2U100L03.jpg",
                                           "E2U101L01.jpg"}));
    EXPECT_EQ(album->CurrentIndex, 0) << "design mode opens the first spread";
    EXPECT_TRUE(near(shownPage(*album, 1), PageColours[1]));
    drag(*album, 800, 200);
    // The drag moved the album from 0 to 2, so the right half now holds page 3, E2U100L03.
    QTest::mouseDClick(album.get(), Qt::LeftButton, {}, QPoint(700, 400));
    EXPECT_EQ(opened, QStringList({"E2U100L03"}));
}

TEST_F(FormFlipTest, ScreenshotsAtRestAndMidTurn)
{
    ProgramState& s = programState();
    const QString dll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
    if (QFile::exists(dll))
        s.ResourceDllHandle = Platform::loadResourceLibrary(dll);
    const QString out = QStringLiteral(QUENDA_BINARY_DIR "/screens/");
    QDir().mkpath(out);
    auto album = open("E2U099L01");
    if (s.ResourceDllHandle != 0) {
        EXPECT_GT(album->MyButton->width(), 0);
        // QRect::right() is the last column inside the button, 1011 here, which leaves columns
        // 1012 to 1023 free.
        EXPECT_EQ(album->MyButton->geometry().right(), 1024 - 12 - 1) << "12 pixels from the right edge";
    }
    EXPECT_TRUE(album->grab().save(out + "flip_album.png"));
    QImage midTurn, lateTurn;
    // The frames are grabbed while the drag below is still running. 604 and 284 are the fifth and
    // ninth positions of the turn (924 - 4 * 80 and 924 - 8 * 80); with another step size neither
    // would match and the images would stay null.
    QObject::connect(album.get(), &FormFlip::frameShown, [&](int position, bool) {
        if (position == 604)
            midTurn = album->grab().toImage();
        if (position == 284)
            lateTurn = album->grab().toImage();
    });
    drag(*album, 800, 200);
    ASSERT_FALSE(midTurn.isNull());
    ASSERT_FALSE(lateTurn.isNull());
    EXPECT_TRUE(midTurn.save(out + "flip_album_turn.png"));
    EXPECT_TRUE(lateTurn.save(out + "flip_album_turn_late.png"));
    // Mid-turn, the current right page is squeezed towards the spine and lifted at its free edge:
    // above the area at the edge, and the next spread's right page shows beyond it.
    EXPECT_TRUE(near(midTurn.pixelColor(50 + 600, 45), PageColours[1]));
    // The free edge stands at 50 + 604 = 654, so x 850 lies beyond it and shows page 3, while x
    // 150 still shows the old left page.
    EXPECT_TRUE(near(midTurn.pixelColor(50 + 800, 120), PageColours[3]));
    EXPECT_TRUE(near(midTurn.pixelColor(50 + 100, 120), PageColours[0]));
    // Late in the turn the next left page comes down over the current left page.
    EXPECT_TRUE(near(lateTurn.pixelColor(50 + 400, 120), PageColours[2]));
    // At position 284 the turning page covers x 334 to the spine at 512. x 450 falls on it, and x
    // 150 is still uncovered.
    EXPECT_TRUE(near(lateTurn.pixelColor(50 + 100, 120), PageColours[0]));
    EXPECT_TRUE(album->grab().save(out + "flip_album_after.png"));
    if (s.ResourceDllHandle != 0)
        Platform::freeResourceLibrary(s.ResourceDllHandle);
}

} // namespace

namespace {

TEST_F(FormFlipTest, DemoEditionTurnsWithItsPageTurnSound)
{
    const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
    if (!QFile::exists(edition + "flip.wav"))
        GTEST_SKIP() << "the demo edition is not built";
    Audio::MMControl sound;
    sound.FileName = edition + "flip.wav";
    sound.setCommand("Open");
    ASSERT_EQ(sound.Error(), 0) << sound.ErrorMessage().toStdString();
    EXPECT_GT(sound.Length(), 200);
    EXPECT_LT(sound.Length(), 800) << "short enough not to hold up the turn";
    sound.setCommand("Close");

    // The demo's first book, read from its own archive, as the page window leaves the state.
    ProgramState& s = programState();
    s.ProgramFolder = edition;
    s.MediaFolder = edition;
    s.BookCode = "T0";
    // The demo's keys have two unit digits, T0U01L01 being eight characters, so the fixture's
    // three must be replaced before the album reads the layout.
    s.UnitDigits = 2;
    s.GlobalIndex = Module1::LoadBookIndex();
    const QString dll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
    if (QFile::exists(dll))
        s.ResourceDllHandle = Platform::loadResourceLibrary(dll);
    auto album = open("T0U01L01");
    // With three pages or more, a second spread follows the first and the drag below has somewhere
    // to go.
    ASSERT_GE(album->pages().size(), 3);
    EXPECT_EQ(album->pages().value(album->CurrentIndex).left(8), "T0U01L01");
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    album->grab().save(QUENDA_BINARY_DIR "/screens/flip_album_demo.png");
    const int start = album->CurrentIndex;
    drag(*album, 800, 200);
    EXPECT_EQ(album->CurrentIndex, start + 2);
    // One sound, from the turn itself: opening and closing the file above played nothing.
    ASSERT_EQ(fake->played().size(), 1);
    EXPECT_TRUE(fake->played()[0].finished);
    if (s.ResourceDllHandle != 0)
        Platform::freeResourceLibrary(s.ResourceDllHandle);
}

} // namespace
