// The demo edition's content lies where the path manager looks, and reads back through the
// program's own readers with the edition's settings.
#include "TestEnv.h"

#include "content/JoinedArchive.h"
#include "content/MessageTexts.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

class DemoEditionTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        if (!QDir(edition).exists())
            GTEST_SKIP() << "the demo edition is not built";
        ProgramState& s = programState();
        s.ProgramFolder = edition;
        s.MediaFolder = edition; // run-from-hard: the copy is the program folder
        s.TempFolder = dir();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.ResourceDllName = "Lindmoor32.dll";
        s.PageArchiveInverted = true;
        s.IndexFileName = "Index.idx";
        s.JoinedFileName = "joined.dlx";
    }
};

TEST_F(DemoEditionTest, BookArchivesHoldPagePicturesAndSounds)
{
    for (const char* book : {"T0", "T1", "T2", "T3"}) {
        programState().BookCode = book;
        const QString key = QString(book) + "U01L01";
        const QString picture = Module1::ExtractFileFromJoined(key, dir() + "Temp134~2.jpg", "Index.idx", "joined.dlx", true);
        ASSERT_FALSE(picture.isEmpty()) << book;
        // As large as the 1024-pixel window's page area (908 x 562), which it fills there.
        EXPECT_EQ(QImage(picture).size(), QSize(908, 562));
        const QString sound = Module1::ExtractFileFromJoined("1" + key.left(5) + "S01", dir() + "Temp134~3.wav",
                                                             "Index.idx", "joined.dlx", true);
        ASSERT_FALSE(sound.isEmpty()) << book;
        QFile f(sound);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(4) == "RIFF");
    }
}

TEST_F(DemoEditionTest, PageArchiveAndMessagesAreFound)
{
    const QString page = Module1::ExtractPageFile("T1U01G01.htm", dir() + "Temp134~10.tmp", "index.COX", "Joined.COD");
    ASSERT_FALSE(page.isEmpty());
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("<html>"));
    EXPECT_EQ(Module1::GetMessageText(150), "The default learner cannot be deleted.");
}

} // namespace
