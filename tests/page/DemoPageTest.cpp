// The demo edition's page files load from its page archive and draw over its page picture with the
// icons of its resource library.
#include "TestEnv.h"

#include "content/JoinedArchive.h"
#include "core/ProgramState.h"
#include "page/PageBuffer.h"
#include "page/PageModel.h"
#include "page/PageRenderer.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QImage>

namespace {

/// The program state of the demo edition's pack 2, run from its folder, with temporary files in tmp.
void openDemoEdition(ProgramState& s, const QString& edition, const QString& tmp)
{
    s.ProgramFolder = edition;
    s.MediaFolder = edition;
    s.TempFolder = tmp;
    s.EditionNumber = 10;
    s.PackNumber = 2;
    s.ResourceDllName = "Lindmoor32.dll";
    s.PageArchiveInverted = true;
    s.CurrentUser = "default";
}

} // namespace

TEST_F(QuendaTest, DemoPageHoldsEveryObjectTypeAndDraws)
{
    const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
    const QString dll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
    if (!QDir(edition).exists() || !QFile::exists(dll))
        GTEST_SKIP() << "the demo edition is not built";
    ProgramState& s = programState();
    openDemoEdition(s, edition, dir());
    s.BookCode = "T0";
    s.ResourceDllHandle = Platform::loadResourceLibrary(dll);
    ASSERT_NE(s.ResourceDllHandle, 0);

    Page::PageModel model;
    model.PageKey = QStringLiteral("T0U01L01");
    model.SetObjectProperties();
    // Every type but the Select box, which is the author's, and the movie, which unit 1 has none of;
    // then the dialogue's sound and script lines.
    ASSERT_GE(model.PageObjects.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(model.PageObjects[i].ObjectType, 16);
    for (int i = 20; i < model.PageObjects.size(); ++i)
        EXPECT_TRUE(model.PageObjects[i].ObjectType == 0 || model.PageObjects[i].Associate == 14) << i;

    const QString picture = Module1::ExtractFileFromJoined("T0U01L01", dir() + "Temp134~2.jpg", "Index.idx",
                                                           "joined.dlx", true);
    ASSERT_FALSE(picture.isEmpty());
    Page::PageBuffer buffer;
    buffer.setPagePicture(QImage(picture));
    buffer.PrintObjects2PictureBox(model.PageObjects);
    EXPECT_EQ(model.PageObjects[0].Right - model.PageObjects[0].Left, 32) << "the sound icon's size";
    EXPECT_EQ(buffer.PictureTemp.pixelColor(20, 342).green(), 0x7D) << "the sound icon";
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    buffer.PictureTemp.save(QUENDA_BINARY_DIR "/screens/demo_page_T0U01L01.png");
    Platform::freeResourceLibrary(s.ResourceDllHandle);
}

// What the learner meets on the pages of units 1 to 3 of every book (the lesson pages, and the
// activities page of Book 2's unit 1): a lesson page's movie icon plays its own unit's movie (Help:
// units 2 and 3 have movies, unit 1 none), and a check mark draws a check sign, never the letter its
// code is in the page's text font.
TEST_F(QuendaTest, DemoPagesShowTheirOwnMoviesAndRealCheckMarks)
{
    const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
    if (!QDir(edition).exists())
        GTEST_SKIP() << "the demo edition is not built";
    ProgramState& s = programState();
    openDemoEdition(s, edition, dir());
    int marks = 0, movies = 0;
    for (const char* book : {"T0", "T1", "T2", "T3"}) {
        for (const QString& unit : {u"U01L01"_qs, u"U02L01"_qs, u"U03L01"_qs, u"U01A01"_qs}) {
            const QString key = QLatin1String(book) + unit;
            SCOPED_TRACE(key.toStdString());
            s.BookCode = book;
            Page::PageModel model;
            model.PageKey = key;
            model.SetObjectProperties();
            for (const PageObjectRecord& o : std::as_const(model.PageObjects)) {
                if (o.ObjectType == OTMovie && unit.endsWith(u"L01")) {
                    ++movies;
                    EXPECT_TRUE(trimField(o.Text).startsWith(key.left(5), Qt::CaseInsensitive))
                        << "the movie icon plays " << trimField(o.Text).toStdString();
                    EXPECT_NE(key.mid(2, 3), "U01") << "unit 1 has no movie";
                }
                if (o.ObjectType == OTCheckMark) {
                    ++marks;
                    QString family = Page::pageFont(o.PageObjectFont).family();
                    const QString drawn = Page::symbolFontText(trimField(o.Text), family);
                    EXPECT_EQ(drawn, QString(QChar(0x2714))) << "drawn: " << drawn.toStdString() << " in " << family.toStdString();
                }
            }
        }
    }
    EXPECT_GT(marks, 4) << "every book's first lesson page and Book 2's activities page have a check mark";
    EXPECT_GE(movies, 8) << "units 2 and 3 of every book have their movie icon";
}
