// The page window reads the book's own files in the shared "Res/" (the page archive in Res/UNI, the
// bookmark icons in Res/gif) through the shared-folder layer: a pipe at one of them never holds the
// window, and another user's link at one never shows what it names.
#include "FormMainFixture.h"
#include "MachineUser.h"
#include "PlantedAtName.h"

#include "content/PathManager.h"
#include "platform/SharedFolder.h"

#include <QBuffer>
#include <QLabel>

namespace {

QByteArray pngOf(const QColor& colour)
{
    QImage image(45, 33, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class BookFilesSharedTest : public FormMainTest {
protected:
    void SetUp() override
    {
        FormMainTest::SetUp();
        programState().BookmarkFileName = "CorvaneAll.tag";
        programState().VisitDatesFileName = "CorvaneAllDates.tag";
        res = dir() + "Res/";
        QDir().mkpath(res + "UNI");
        QDir().mkpath(res + "gif");
        QDir().mkpath(res + "default");
        Platform::addSharedFolder(res);
    }
    void TearDown() override
    {
        Platform::clearSharedFolders();
        FormMainTest::TearDown();
    }
    QString res;
};

// The page archive's index and the bookmark icon, each a pipe and then another user's link to a
// root-only file outside (a picture that would show): the page opens and changes as ever, nothing
// waits on a pipe, and the icon shows nothing of what the link names.
TEST_F(BookFilesSharedTest, APipeOrAnotherUsersLinkAtThePageArchiveOrTheIconNeverHoldsOrFeedsThePage)
{
    const QString index = Module1::PathManager("index.COX", false, 0);
    const QString icon = Module1::PathManager("Bookmark_add.gif", false, 0);
    ASSERT_EQ(index, res + "UNI/index.COX");
    ASSERT_EQ(icon, res + "gif/Bookmark_add.gif");
    const int nobody = nobodyUid();
    const QColor canaryColour(200, 30, 40);
    const Canary canary = Canary::make(dir() + "canary.gif", pngOf(canaryColour));
    for (const Planted what : {Planted::Pipe, Planted::LinkToCanary}) {
        SCOPED_TRACE(plantedWords(what));
        if (what != Planted::Pipe && nobody < 0)
            continue;
        ASSERT_TRUE(plantAt(what, index, uid_t(std::max(nobody, 0)), canary.path));
        ASSERT_TRUE(plantAt(what, icon, uid_t(std::max(nobody, 0)), canary.path));
        PipeWatch watch({index, icon}, 3000);
        FormMain* f = FormMain::instance() ? FormMain::instance() : open();
        ASSERT_NE(f, nullptr);
        f->SetCurrentUnitLessonPartAndPage("T2U01L01", 0, 0, true);
        EXPECT_EQ(key(), "T2U01L01");
        f->CmdPageNumber_Click(1);
        EXPECT_EQ(key(), "T2U01L02") << "the page changes as ever";
        ASSERT_TRUE(f->ImageBookMark->isVisible());
        const QPixmap shown = f->ImageBookMark->pixmap();
        EXPECT_TRUE(shown.isNull() || shown.toImage().pixelColor(2, 2) != canaryColour)
            << "the icon shows what another user's link names";
        EXPECT_FALSE(watch.blocked()) << "the page window waited on a pipe";
        EXPECT_EQ(canary.change(), QString());
    }
    if (nobody < 0)
        GTEST_SKIP() << "another machine user's links need root and the user \"nobody\"; the pipes were checked";
}
