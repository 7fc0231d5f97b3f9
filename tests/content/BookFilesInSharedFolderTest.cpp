// The book's own files the installation keeps in its learners' folder "Res/" (the page archive in
// Res/UNI, the icons in Res/gif, the resource libraries in Res/dll) lie where other machine users may
// write. Each reader takes them through the shared-folder layer: a pipe at a name is never waited on
// and another user's link is never followed, so both read as a missing file, at once; a page file
// taken out of the archive says what stood there (left alone), never that the archive is damaged.
#include "ArchiveTestSupport.h"
#include "MachineUser.h"
#include "PlantedAtName.h"
#include "TestEnv.h"

#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "core/ProgramState.h"
#include "platform/PeResources.h"
#include "platform/PlainFiles.h"
#include "platform/SharedFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <functional>

namespace {

QByteArray pngBytes(const QColor& colour)
{
    QImage image(12, 10, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QString kDemoDll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");

} // namespace

class BookFilesInSharedFolderTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.ProgramFolder = dir() + "prog/";
        s.MediaFolder = dir() + "prog/";
        s.TempFolder = dir() + "temp/";
        s.ResourceDllName.clear();
        s.PageArchiveInverted = false;
        QDir().mkpath(s.TempFolder);
        res = s.ProgramFolder + "Res/";
        const ArchiveFixture::Built archive =
            ArchiveFixture::build({{"T1U01L01.Con", ArchiveFixture::content("page objects", 300), 7}});
        files["index.COX"] = archive.index;
        files["Joined.COD"] = archive.data;
        files["Bookmark_add.gif"] = pngBytes(Qt::green);
        QFile dll(kDemoDll);
        if (dll.open(QIODevice::ReadOnly))
            files["Help.dll"] = dll.readAll();
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            ASSERT_FALSE(writeFile(path(it.key()).mid(dir().size()), it.value()).isEmpty());
        Platform::addSharedFolder(res);
    }
    void TearDown() override
    {
        Platform::clearSharedFolders();
        QuendaTest::TearDown();
    }

    /// Where the program looks for the file of that name (inside "Res/").
    static QString path(const QString& name) { return Module1::PathManager(name, false, 0); }

    QString res;
    QMap<QString, QByteArray> files;
};

// Each reader of the book's files, with what stands at its file's name: the file as installed is
// read; a pipe reads as missing without a wait; another user's link to a root-only copy of the very
// same file reads as missing too, so not a byte of what it names was taken.
TEST_F(BookFilesInSharedFolderTest, APipeOrAnotherUsersLinkAtABookFileReadsAsMissingAtOnce)
{
    ASSERT_TRUE(files.contains("Help.dll")) << "the demo edition's library is built with the program: " << kDemoDll.toStdString();
    const struct Reader {
        const char* what;
        const char* file;
        std::function<bool()> reads; ///< true when the reader got the file's content
    } readers[] = {
        {"the page archive's look-up", "index.COX",
         [] {
             int32_t start = 0, split = 0, length = 0;
             return Module1::FindPageIndexEntry("T1U01L01.Con", "index.COX", start, split, length) > 0;
         }},
        {"the page archive's whole index", "index.COX",
         [] { return !Archive::readIndex(path("index.COX"), Archive::RecordForm::Short).isEmpty(); }},
        {"a page file taken out of the archive (its index)", "index.COX",
         [] {
             return !Module1::ExtractPageFile("T1U01L01.Con", programState().TempFolder + "page.Con", "index.COX", "Joined.COD")
                         .isEmpty();
         }},
        {"a page file taken out of the archive (its data)", "Joined.COD",
         [] {
             return !Module1::ExtractPageFile("T1U01L01.Con", programState().TempFolder + "page.Con", "index.COX", "Joined.COD")
                         .isEmpty();
         }},
        {"the bookmark icon", "Bookmark_add.gif", [] { return !Platform::readPicture(path("Bookmark_add.gif")).isNull(); }},
        {"a resource library", "Help.dll", [] { return Platform::PeResources::fromFile(path("Help.dll")).isValid(); }},
        {"a resource library by handle", "Help.dll",
         [] {
             const intptr_t handle = Platform::loadResourceLibrary(path("Help.dll"));
             Platform::freeResourceLibrary(handle);
             return handle != 0;
         }},
    };
    const int nobody = nobodyUid();
    const QString outside = dir() + "private/";
    ASSERT_TRUE(QDir().mkpath(outside));
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.what);
        const QString at = path(r.file);
        ASSERT_TRUE(at.startsWith(res + QFileInfo(at).dir().dirName() + "/")) << at.toStdString();
        const QByteArray bytes = files.value(r.file);
        ASSERT_TRUE(ArchiveFixture::write(at, bytes));
        EXPECT_TRUE(r.reads()) << "the file as installed is read";
        const bool extracts = QByteArray(r.what).startsWith("a page file");
        // What the page tells her comes from the extraction's outcome: the thing left alone, by name.
        const auto toldLeftAlone = [&] {
            const Archive::ExtractOutcome o = Archive::lastExtractOutcome();
            EXPECT_EQ(int(o.failure), int(Archive::ExtractFailure::LeftAlone));
            EXPECT_TRUE(o.problem.contains(QLatin1String(r.file))) << o.problem.toStdString();
        };

        ASSERT_TRUE(plantAt(Planted::Pipe, at, 0, QString()));
        {
            PipeWatch watch({at}, 3000);
            EXPECT_FALSE(r.reads()) << "a pipe has no content";
            EXPECT_FALSE(watch.blocked()) << "the reader waited on the pipe";
            if (extracts)
                toldLeftAlone();
        }

        if (nobody >= 0) {
            const Canary canary = Canary::make(outside + r.file, bytes);
            ASSERT_TRUE(plantAt(Planted::LinkToCanary, at, uid_t(nobody), canary.path));
            EXPECT_FALSE(r.reads()) << "another user's link was followed to a root-only file";
            if (extracts)
                toldLeftAlone();
            EXPECT_EQ(canary.change(), QString());
        }
        ASSERT_TRUE(Platform::removeFile(at));
        ASSERT_TRUE(ArchiveFixture::write(at, bytes));
    }
    if (nobody < 0)
        GTEST_SKIP() << "another machine user's links need root and the user \"nobody\"; the pipes were checked";
}

// A folder of the book's pictures is listed through the layer: plain files only, sorted without
// regard to case; a pipe and another user's link are no page of it.
TEST_F(BookFilesInSharedFolderTest, ABookFolderListsOnlyItsPlainFilesAndNoOtherUsersLinks)
{
    const QString folder = res + "pictures/";
    for (const char* name : {"b.JPG", "A.jpg", "c.jpg", "notes.txt"})
        writeFile(folder.mid(dir().size()) + name, pngBytes(Qt::red));
    QDir().mkpath(folder + "sub.jpg");
    ASSERT_TRUE(plantAt(Planted::Pipe, folder + "pipe.jpg", 0, QString()));
    EXPECT_EQ(Platform::plainFileNames(folder, ".jpg"), (QStringList{"A.jpg", "b.JPG", "c.jpg"}));
    EXPECT_EQ(Platform::plainFileNames(folder), (QStringList{"A.jpg", "b.JPG", "c.jpg", "notes.txt"}));
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "another machine user's links need root and the user \"nobody\"";
    const Canary canary = Canary::make(dir() + "canary.jpg", pngBytes(Qt::blue));
    ASSERT_TRUE(plantAt(Planted::LinkToCanary, folder + "d.jpg", uid_t(nobody), canary.path));
    EXPECT_EQ(Platform::plainFileNames(folder, ".jpg"), (QStringList{"A.jpg", "b.JPG", "c.jpg"}));
    EXPECT_TRUE(Platform::readPicture(folder + "d.jpg").isNull());
    EXPECT_EQ(canary.change(), QString());
}
