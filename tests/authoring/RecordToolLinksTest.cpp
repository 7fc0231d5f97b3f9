// The learner tool bar's Record tool makes her recording in her folder through the shared-folder
// layer: with her folder another machine user's link to a private folder, nothing is made or changed
// there and she is told in words, as the page's own save tells her; in her own folder the recording
// is made with her umask's mode.
#include "DesignPageFixture.h"
#include "MachineUser.h"
#include "PlantedAtName.h"

#include "content/PathManager.h"
#include "controls/Button.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class RecordToolTest : public DesignPageFixture {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (!demoEditionBuilt(QStringLiteral("Res/UNI/T2U01A01.Con")))
            GTEST_SKIP() << "the demo edition is not built";
        openDemoBook();
    }
    void TearDown() override
    {
        Platform::clearSharedFolders();
        closeDemoBook();
        QuendaTest::TearDown();
    }
    /// Presses the Record tool and then a free place of the page.
    void placeRecording(FormMain* f)
    {
        f->ButtonTools[6]->Click();
        const QPoint p = freePoint(f);
        ASSERT_GE(p.x(), 0);
        f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
        f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
    }
    static int recordings(FormMain* f)
    {
        return int(std::count_if(f->model.PageObjects.cbegin(), f->model.PageObjects.cend(),
                                 [](const PageObjectRecord& o) { return o.ObjectType == OTRecord; }));
    }
};

/// Each file of the folder with its bytes and mode.
QMap<QString, QPair<QByteArray, uint>> filesIn(const QString& folder)
{
    QMap<QString, QPair<QByteArray, uint>> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        QFile f(folder + u'/' + name);
        struct stat st {};
        ::stat(QFile::encodeName(f.fileName()).constData(), &st);
        out.insert(name, {f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), uint(st.st_mode & 07777)});
    }
    return out;
}

} // namespace

TEST_F(RecordToolTest, HerFolderAnotherUsersLinkMakesNothingThereAndSheIsTold)
{
    if (nobodyUid() < 0)
        GTEST_SKIP() << "a link of another machine user needs root and the user \"nobody\"";
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    const QString her = QFileInfo(Module1::PathManager("T2U01L01R002.wav", false, -1)).absolutePath();
    const QString res = QFileInfo(her).absolutePath();
    Platform::addSharedFolder(res);

    // A root-only folder holding files of the names her recordings would take.
    const QString secret = dir() + "private";
    ASSERT_TRUE(QDir().mkpath(secret));
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0700), 0);
    for (const char* name : {"T2U01L01R001.wav", "T2U01L01R002.wav"}) {
        QFile w(secret + u'/' + QLatin1String(name));
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write("root only");
        w.close();
        ASSERT_EQ(::chmod(QFile::encodeName(w.fileName()).constData(), 0600), 0);
    }
    const auto before = filesIn(secret);
    ASSERT_TRUE(QDir(her).removeRecursively());
    ASSERT_TRUE(QFile::link(secret, her));
    ASSERT_EQ(::lchown(QFile::encodeName(her).constData(), uid_t(nobodyUid()), gid_t(-1)), 0);

    const int objects = recordings(f);
    messages.clear();
    placeRecording(f);
    EXPECT_EQ(recordings(f), objects) << "no recording object without its file";
    EXPECT_EQ(filesIn(secret), before);
    EXPECT_EQ(QDir(secret).entryList(QDir::Files).size(), 2);
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].contains("left alone")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("a link another user of this computer made")) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains('/')) << "no path reaches her: " << messages[0].toStdString();
}

// Her own folder: the recording is made as a new file of hers, with her umask's mode (not the
// template's), under the next free name.
TEST_F(RecordToolTest, InHerOwnFolderTheRecordingIsMadeWithHerUmasksMode)
{
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    const QString templatePath = Module1::PathManager("STU0L0R000.WAV", true, -3);
    ASSERT_TRUE(QFileInfo::exists(templatePath));
    ASSERT_EQ(::chmod(QFile::encodeName(templatePath).constData(), 0644), 0);
    for (const mode_t mask : {mode_t(027), mode_t(002)}) {
        SCOPED_TRACE(mask);
        const mode_t old = ::umask(mask);
        const int objects = recordings(f);
        messages.clear();
        placeRecording(f);
        ::umask(old);
        ASSERT_EQ(recordings(f), objects + 1) << messages.join('\n').toStdString();
        const QString path = Module1::PathManager(trimField(f->model.PageObjects.last().Text) + ".wav", false, -1);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
        EXPECT_EQ(QFileInfo(path).size(), QFileInfo(templatePath).size());
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
}

// Another user's link or a pipe at a recording's name in her folder is none of her recordings: the
// tool does not number after it, and where it stands at the name her next recording takes, no
// recording is made (the page gains no object to play it), nothing is written where a link points,
// and she is told once, in words, without a path. Below her last recording it is in nobody's way.
TEST_F(RecordToolTest, AnotherUsersLinkOrAPipeAtARecordingsNameIsNoneOfHers)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "a link of another machine user needs root and the user \"nobody\"";
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    const QString her = QFileInfo(Module1::PathManager("T2U01L01R002.wav", false, -1)).absolutePath() + u'/';
    Platform::addSharedFolder(QFileInfo(her.chopped(1)).absolutePath());
    const QString outside = dir() + "outside/";
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0700), 0);
    const Canary canary = Canary::make(outside + "secret.wav", "root only");
    const QString nowhere = outside + "nothing.wav";
    const QString linkWords = "left alone: it is a link another user of this computer made";

    struct Case {
        Planted what;
        const char* at;   ///< the planted name's number
        const char* own;  ///< her own recording's number
        const char* made; ///< the number of the recording made; null for none
        QString told;     ///< what she is told when none is made
    } cases[] = {
        {Planted::LinkToCanary, "002", "001", nullptr, linkWords},
        {Planted::LinkToNothing, "002", "001", nullptr, linkWords},
        {Planted::Pipe, "002", "001", nullptr, "left alone: it is not a plain file"},
        {Planted::Pipe, "001", "002", "003", {}},
        {Planted::LinkToNothing, "009", "001", "002", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(plantedWords(c.what)) + " at R" + c.at);
        for (const QString& old : QDir(her).entryList({"T2U01L01R*"}, QDir::AllEntries | QDir::System))
            QFile::remove(her + old);
        const QString own = her + "T2U01L01R" + c.own + ".wav";
        {
            QFile w(own);
            ASSERT_TRUE(w.open(QIODevice::WriteOnly));
            w.write("RIFF hers");
        }
        const QString at = her + "T2U01L01R" + c.at + ".wav";
        ASSERT_TRUE(plantAt(c.what, at, uid_t(nobody), c.what == Planted::LinkToCanary ? canary.path : nowhere));

        const int objects = recordings(f);
        messages.clear();
        placeRecording(f);

        if (c.made) {
            ASSERT_EQ(recordings(f), objects + 1) << messages.join('\n').toStdString();
            EXPECT_EQ(trimField(f->model.PageObjects.last().Text), QStringLiteral("T2U01L01R") + c.made);
            EXPECT_TRUE(Platform::isPlainFile(her + "T2U01L01R" + c.made + ".wav"));
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        } else {
            EXPECT_EQ(recordings(f), objects) << "no recording object without its file";
            ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
            EXPECT_TRUE(messages[0].startsWith("No recording was added")) << messages[0].toStdString();
            EXPECT_TRUE(messages[0].contains(c.told)) << messages[0].toStdString();
            EXPECT_FALSE(messages[0].contains('/')) << "no path reaches her: " << messages[0].toStdString();
        }
        EXPECT_EQ(canary.change(), QString());
        EXPECT_FALSE(QFileInfo::exists(nowhere)) << "nothing is made where the link points";
        EXPECT_EQ(QFile(own).size(), 9) << "her recording is kept as it was";
    }
}
