// The learner's roads found by watching, not by listing them: each road is taken once while inotify
// watches the shared learners' folder "Res/" (1777, as an installation shared by every user of the
// computer; the book's page archive and score templates the installation keeps in it are watched
// and planted like her own files), a shared backup folder (1777) and a removable drive's folder everyone may write, noting every name the road makes, opens, writes,
// renames or removes there, and (from the file-call recorder's record of the shared-folder layer's
// steps on held folders, and of its looks by path) every name it only looks at or tries where
// nothing stands. Then, for each
// such name, the road is taken again with another user's
// ("nobody") link there, to a root-only canary outside "Res/" and to a path where nothing stands,
// and then with a pipe there: the canary's bytes, mode and owner never change, nothing is made where
// a link points, nothing of the canary reaches any file the road writes, the road ends within
// seconds (a pipe it waits on is opened from its other end once it has run too long, so that a wait
// fails the test instead of holding the run), and the road either does its work or tells the learner
// in words what it left alone (checked on every run: a write it makes there on its way, left undone,
// is told too); no path reaches her. Apart from the planting, every file call each road makes is
// recorded at the C library: none takes a path into those folders (the shared-folder layer's held
// folders are the only door).
//
// Each road is one row of the table below, taken as a learner takes it: through the windows and the
// page, with the test's message hook answering and collecting what is shown. A name the road makes
// under a fresh name each time (a temporary file's) is seen on one of two watched runs only: nothing
// can stand there in advance, so nothing is planted there.
#include "FsWatch.h"
#include "ModalWindowRun.h"
#include "MachineUser.h"
#include "PageFreePoint.h"
#include "PathRecorder.h"
#include "TestEnv.h"
#include "tests/records/LearnerFolderTest.h"

#include "audio/WavFile.h"
#include "audio/Pcm.h"
#include "audio/FakeAudioBackend.h"
#include "audio/FakeSpeechEngine.h"
#include "audio/SpeechEngine.h"
#include "audio/AudioBackend.h"
#include "audio/windows/FormSR2.h"
#include "audio/PronounceGraph.h"
#include "audio/windows/FormSentencePronounce3.h"
#include "authoring/FormAuthoring.h"
#include "content/FormChooseDir.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/MessageForm.h"
#include "movies/FormRolePlayStart.h"
#include "page/FormMain.h"
#include "page/PageModel.h"
#include "page/PageServices.h"
#include "page/RolePlayScript.h"
#include "platform/Drives.h"
#include "platform/PathResolver.h"
#include "platform/Registry.h"
#include "platform/SharedFolder.h"
#include "records/LearnerList.h"
#include "records/LearnerPasswords.h"
#include "records/ModuleXML.h"
#include "records/PlacementTest.h"
#include "records/windows/FormBackup.h"
#include "records/windows/FormBookmark.h"
#include "records/windows/FormUser.h"
#include "records/windows/FormUserAccount.h"
#include "records/windows/FormProgressCheck.h"
#include "records/windows/FormQuiz.h"
#include "records/windows/LearnerRecords.h"
#include "records/windows/LearnerGuard.h"
#include "shell/StartScreenActions.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// A road has ended "within seconds" when it takes no longer than this, or three times as long as it
/// took with nothing in its way, whichever is longer (a wait, not a slow machine). Past that, pipes
/// are opened from their other end so that it can end, and windows it holds open are closed.
constexpr int kRoadLimitMs = 5000;
/// A road that does not end even then ends the test program, naming it, instead of holding the run.
constexpr int kHardLimitMs = 90000;

/// What stands at a path, never following a link: what the checks compare.
struct Entry {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    QByteArray bytes; ///< a plain file's
    QByteArray link;  ///< a link's target
    bool operator==(const Entry&) const = default;
};

std::map<QString, Entry>* g_walk = nullptr;
QString g_walkRoot;

int walkOne(const char* path, const struct stat* st, int, FTW*)
{
    Entry e;
    e.mode = st->st_mode;
    e.uid = st->st_uid;
    e.gid = st->st_gid;
    if (S_ISREG(st->st_mode)) {
        const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            char buffer[65536];
            ssize_t n;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
                e.bytes.append(buffer, n);
            ::close(fd);
        }
    } else if (S_ISLNK(st->st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(path, target, sizeof target);
        if (n > 0)
            e.link = QByteArray(target, int(n));
    }
    (*g_walk)[QFile::decodeName(path).mid(g_walkRoot.size())] = e;
    return 0;
}

/// Everything below `folder` (itself too, as ""), by path relative to it, links not followed and
/// pipes never opened.
std::map<QString, Entry> walk(const QString& folder)
{
    std::map<QString, Entry> out;
    if (!QFileInfo::exists(folder))
        return out;
    g_walk = &out;
    g_walkRoot = QDir::cleanPath(folder);
    ::nftw(QFile::encodeName(g_walkRoot).constData(), walkOne, 16, FTW_PHYS);
    g_walk = nullptr;
    return out;
}

/// Frees a road held on a pipe once the road has run too long: each pipe below the folders is
/// opened from both ends (without blocking) and closed again, so a blocked open or read returns.
/// Past the hard limit it ends the program with the road's name.
class Unjammer {
public:
    Unjammer(QStringList folders, QString road, int limitMs)
        : m_folders(std::move(folders)), m_road(std::move(road)), m_limitMs(limitMs)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~Unjammer()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    void run()
    {
        // Its looks into the watched folders are the test's, not the road's.
        PathRecorder::ignoreThisThread(true);
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> hold(m_lock);
        if (m_wake.wait_until(hold, start + std::chrono::milliseconds(m_limitMs), [this] { return m_done; }))
            return;
        while (!m_wake.wait_for(hold, std::chrono::milliseconds(50), [this] { return m_done; })) {
            for (const QString& folder : std::as_const(m_folders))
                for (const auto& [relative, e] : walk(folder))
                    if (S_ISFIFO(e.mode)) {
                        const QByteArray path = QFile::encodeName(QDir::cleanPath(folder) + relative);
                        for (const int flags : {O_WRONLY, O_RDONLY}) {
                            const int fd = ::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC);
                            if (fd >= 0)
                                ::close(fd);
                        }
                    }
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kHardLimitMs)) {
                std::fprintf(stderr, "The road \"%s\" did not end in %d s, even with its pipes opened: ended here.\n",
                             qPrintable(m_road), kHardLimitMs / 1000);
                std::fflush(stderr);
                std::_Exit(88);
            }
        }
    }
    QStringList m_folders;
    QString m_road;
    int m_limitMs;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

/// One second of 16-bit mono silence at 8000 Hz.
QByteArray silentWave()
{
    return Audio::canonicalWavHeader(8000, 1, 16, 16000) + QByteArray(16000, '\0');
}

/// Half a second of a tone at 22050 Hz: a model sound.
QByteArray toneWave()
{
    QByteArray pcm;
    for (int i = 0; i < 22050 * 2; ++i) {
        const int16_t v = int16_t((i % 50 < 25) ? 6000 : -6000);
        pcm.append(char(v & 0xFF));
        pcm.append(char((v >> 8) & 0xFF));
    }
    return Audio::canonicalWavHeader(22050, 1, 16, uint32_t(pcm.size())) + pcm;
}

class WatchedRoadsTest;

/// A learner road: what it needs beyond the common layout, how she takes it, and what it does when
/// nothing stands in its way (checked on the watched run, so that the watch sees the real road).
struct Road {
    const char* name; ///< also the test's name
    std::function<void(WatchedRoadsTest&)> setUp;
    std::function<void(WatchedRoadsTest&)> go;
    std::function<bool(WatchedRoadsTest&)> done;
};

const std::vector<Road>& roads();

/// What is planted at a name the road touched.
enum class Plant { LinkToCanary, LinkToNothing, Pipe };

const char* plantWords(Plant p)
{
    switch (p) {
    case Plant::LinkToCanary:
        return "another user's link to a root-only canary";
    case Plant::LinkToNothing:
        return "another user's link to a path where nothing stands";
    case Plant::Pipe:
        return "another user's pipe";
    }
    return "";
}

class WatchedRoadsTest : public QuendaTest, public ::testing::WithParamInterface<int> {
public:
    // --- the current run's folders
    QString run;                                             ///< ends in "/"
    QString prog() const { return run + "prog/"; }           ///< the program folder
    QString res() const { return run + "prog/Res/"; }        ///< the shared learners' folder
    QString shared() const { return run + "shared-out/"; }   ///< a 1777 folder for backups
    QString outside() const { return run + "outside/"; }     ///< the canaries, root's alone
    QString usb() const { return run + "usb/"; }             ///< a removable drive

    QStringList shown;   ///< what the program's message box showed
    int16_t answer = 1;  ///< its answer: OK, Yes
    Audio::FakeAudioBackend* clock = nullptr;
    Audio::FakeSpeechEngine* speech = nullptr;
    QByteArray marker; ///< in every canary's bytes, and nowhere else
    int limitMs = kRoadLimitMs; ///< how long the road may take
    PathRecorder::Recording* recording = nullptr; ///< switched on while the road itself runs

    void SetUp() override
    {
        QuendaTest::SetUp();
        if (!demoEditionBuilt("Res/xml/Book1.xml"))
            GTEST_SKIP() << "the demo edition is not built";
        // A pipe opened from its other end by the unjammer and closed again must not end the program.
        m_oldPipe = std::signal(SIGPIPE, SIG_IGN);
        marker = "CANARY-" + QByteArray::number(qint64(::getpid())) + "-" + QByteArray::number(qint64(std::time(nullptr)));
    }
    void TearDown() override
    {
        endRun();
        std::signal(SIGPIPE, m_oldPipe);
        QuendaTest::TearDown();
    }

    /// A fresh world and layout for one taking of the road: a run folder of its own (so that nothing
    /// the program remembers by path carries over), program state, hooks, settings, the demo book.
    void startRun(const Road& road)
    {
        endRun();
        run = dir() + QStringLiteral("run%1/").arg(++m_runs);
        QuendaTest::TearDown();
        QuendaTest::SetUp();
        Platform::setRegistry(std::make_unique<Platform::Registry>(run + "user/registry.ini", run + "machine/registry.ini"));
        qputenv("XDG_DATA_HOME", (run + "data").toUtf8());
        Platform::clearSharedFolders();
        Platform::clearPathCache();
        shown.clear();
        messages.clear();
        answer = 1;
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            shown.append(text);
            return answer;
        };
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        clock = backend.get();
        clock->setMicrophone([](int64_t frame, int) { return int16_t(frame % 2 ? 9000 : -9000); });
        Audio::setAudioBackend(std::move(backend));
        auto engine = std::make_unique<Audio::FakeSpeechEngine>();
        speech = engine.get();
        Audio::setSpeechEngine(std::move(engine));

        // The program with the demo edition, the Work Book of book 1 as its single-book pack has it.
        useDemoEdition(prog(), "T1", "U01",
                       {{"Start", "q", "Start", 0, 0}, {"Lesson", "L", "Lesson", 0, 0}, {"Work Book", "W", "Work Book", 0, 0}});
        ProgramState& s = programState();
        s.TranslateButtonPos = {0, 0};
        s.UnitNavigatorButtonPos = {560, 44};
        s.CheckAnswerButtonPos = {640, 72};
        s.AnswerCheckEnabled = true;
        s.AnswerTextColor = 0xFF0000;
        s.XmlRootTag = "<LindmoorBook1XmlFileVer1.0>";
        s.XmlFileName = "Book1.xml";
        s.UseMciSound = true;
        Lock::SaveOptionFlag("Transition", true);
        Lock::SaveOptionFlag("OptionBlackBack", true);
        QDir().mkpath(res() + "xml");
        for (const QString& f : QDir(demoEditionFolder() + "Res/xml").entryList(QDir::Files))
            QFile::copy(demoEditionFolder() + "Res/xml/" + f, res() + "xml/" + f);

        // The learners: "default" and Sara, with what a learner has after some work.
        QDir().mkpath(res() + "default");
        writeAt(res() + "Users.inf", "Sara\r\n");
        writeAt(res() + "Sara/Book1.xml", fileBytes(res() + "xml/Book1.xml"));
        writeAt(res() + "Sara/Intro.xml", fileBytes(res() + "xml/Intro.xml"));
        writeAt(res() + "Sara/notes.txt", "her own notes");
        writeAt(res() + "Sara/Pronounce/T0U02L01_0.wav", silentWave());
        ::chmod(QFile::encodeName(res()).constData(), 01777);
        Platform::addSharedFolder(res());
        QDir().mkpath(shared());
        ::chmod(QFile::encodeName(shared()).constData(), 01777);
        QDir().mkpath(usb() + "mine");
        // The removable drive's folder she chooses may be written by everyone (a stick passed
        // around): what the road writes there is watched as in "Res/".
        ::chmod(QFile::encodeName(usb()).constData(), 01777);
        ::chmod(QFile::encodeName(usb() + "mine").constData(), 01777);
        QDir().mkpath(outside());
        writeAt(outside() + "canary", marker + " file");
        ::chmod(QFile::encodeName(outside() + "canary").constData(), 0600);

        if (road.setUp)
            road.setUp(*this);
    }

    /// Ends the run: windows closed, devices and folders forgotten, its folder removed.
    void endRun()
    {
        for (const QPointer<QTimer>& t : std::as_const(m_timers))
            delete t.data();
        m_timers.clear();
        Movies::FormRolePlayStart::unloadCurrent();
        delete FormMain::instance();
        Page::resetAuthoringHooks();
        Authoring::resetUi();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && qobject_cast<QDialog*>(top))
                top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        programState().UnsavedAnswers.clear();
        FormBackup::chooseTarget() = nullptr;
        FormRestore::chooseSource() = nullptr;
        Audio::setSpeechEngine(nullptr);
        Audio::setAudioBackend(nullptr);
        clock = nullptr;
        speech = nullptr;
        leaveDemoEdition();
        Platform::clearSharedFolders();
        if (!run.isEmpty())
            QDir(run).removeRecursively();
        run.clear();
    }

    /// Takes the road, closing windows it leaves open too long; how long it took, in ms.
    qint64 takeRoad(const Road& road, const QString& what)
    {
        QElapsedTimer t;
        t.start();
        QTimer windows;
        QObject::connect(&windows, &QTimer::timeout, [&t, this] {
            if (t.elapsed() < limitMs)
                return;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->isModal())
                    top->close();
        });
        windows.start(200);
        {
            Unjammer unjam({res(), shared(), usb()}, what, limitMs);
            PathRecorder::Recorded recorded(recording);
            road.go(*this);
        }
        return t.elapsed();
    }

    /// Runs `act` on the next visible top-level window of type T (while the road runs) that it
    /// takes (returns true for).
    template <class T>
    void whenShown(std::function<bool(T*)> act)
    {
        auto* timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<T*>(top); w && w->isVisible() && act(w)) {
                    timer->stop();
                    return;
                }
        });
        timer->start();
        m_timers.append(timer);
    }

    static void click(QWidget* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2)); }
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeAt(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot write " << path.toStdString();
        f.write(bytes);
    }

    /// What stands at `path` (below the run folder) when no link stands on the way to it, else none:
    /// a road's work counts only where it is hers, not where another user's link leads.
    std::optional<struct stat> own(const QString& path) const
    {
        if (!path.startsWith(run))
            return std::nullopt;
        QString at = run.chopped(1);
        struct stat st {};
        for (const QString& part : path.mid(run.size()).split(u'/', Qt::SkipEmptyParts)) {
            at += u'/' + part;
            if (::lstat(QFile::encodeName(at).constData(), &st) != 0 || S_ISLNK(st.st_mode))
                return std::nullopt;
        }
        return st;
    }
    bool ownFile(const QString& path) const
    {
        const auto st = own(path);
        return st && S_ISREG(st->st_mode);
    }
    bool ownFolder(const QString& path) const
    {
        const auto st = own(path);
        return st && S_ISDIR(st->st_mode);
    }
    QByteArray ownBytes(const QString& path) const { return ownFile(path) ? fileBytes(path) : QByteArray(); }
    static bool nothingAt(const QString& path)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
    }

    /// The page window on `page` of the book set, as a learner opens it.
    FormMain* openPage(const QString& page)
    {
        FormMain::showFormMain();
        FormMain* f = FormMain::instance();
        if (f)
            f->SetCurrentUnitLessonPartAndPage(page, 0, 0, true);
        return f;
    }
    /// The first dialogue line of the page window's page (a script line with a segment and an
    /// English text), or -1.
    static int firstLine(FormMain* f)
    {
        for (int i = 0; f && i < f->model.PageObjects.size(); ++i) {
            const PageObjectRecord& o = f->model.PageObjects[i];
            if (o.ObjectType == OTSoundHyperlink && o.Associate == 14 && o.Solid == 0
                && trimField(o.Text).contains(QStringLiteral("//")) && trimField(o.PicMove).toInt() > 0)
                return i;
        }
        return -1;
    }
    /// Sara's page window on the lesson of book 0, unit 2 (its dialogue), its first line current.
    FormMain* openDialoguePage()
    {
        setDemoBook("T0", "U02", {{"Lesson", "L", "Lesson", 0, 0}});
        programState().CurrentUser = "Sara";
        FormMain::showFormMain();
        FormMain* f = FormMain::instance();
        if (f)
            f->CurrentObjectIndex = firstLine(f);
        return f;
    }
    /// Her recording of the current line of the page window.
    QString lineRecording(FormMain* f) const
    {
        if (!f || f->CurrentObjectIndex < 0)
            return QString();
        const PageObjectRecord& o = f->model.PageObjects[f->CurrentObjectIndex];
        return Module1::PathManager(RolePlayScript::recordingName(trimField(o.PicID), trimField(o.PicDown).toInt()),
                                    false, -1);
    }

    QList<QPointer<QTimer>> m_timers;

private:
    int m_runs = 0;
    void (*m_oldPipe)(int) = SIG_DFL;
};

/// The list look (pack 2) with Sara's row chosen.
void chooseSaraInTheList(FormUser& f)
{
    const QList<QListWidgetItem*> found = f.ListUsers->findItems("Sara", Qt::MatchExactly);
    if (!found.isEmpty())
        f.ListUsers->setCurrentItem(found.first());
}

/// What her progress window showed on its Work Book tab: the figures beside the chart.
struct ChartSeen {
    bool shown = false;
    QString correct, wrong;
};
ChartSeen& chartSeen()
{
    static ChartSeen seen;
    return seen;
}

/// Sara's work on the Work Book page of book 1, unit 1: three right and one wrong in its first
/// exercise, kept in her score document by the program's own writer.
void giveSaraScoreWork()
{
    programState().CurrentUser = "Sara";
    QList<ModuleXML::ExerciseScoreRecord> results{{"<W1><Exercise1>", 3, 1, 0}};
    ModuleXML::SaveExerciseScores(results);
}

/// The demo's question bank, as the placement test reads it from the content media.
QList<Records::QuizBankRecord> demoQuizBank()
{
    return Records::ReadQuizBank(demoEditionFolder() + "123.tzh/Quiz/QuizBank.qzb");
}

/// The questions a section of a version of the demo's test asks: what all-right answers score.
int questionsOf(int version, int section)
{
    int n = 0;
    for (const Records::QuizBankRecord& r : demoQuizBank())
        n += r.Group == version && r.Section == section && r.QuestionNumber != 0;
    return n;
}

/// The placement test's earlier result in Sara's folder.
Records::QuizResultRecord earlierQuizResult()
{
    return Records::QuizResultRecord{"14030101", "10:00:00 AM", 2, 5, 6, 7};
}

/// The text of the results table the placement test showed her last.
QString& quizTableSeen()
{
    static QString seen;
    return seen;
}

/// Ticks, on the placement test's question page, the right option of every question of the section
/// (she knows them all), as the bank keys them; the questions are numbered on the page as it counts them.
void answerSection(Records::FormQuiz* w, int section)
{
    int n = 0;
    for (const Records::QuizBankRecord& r : demoQuizBank()) {
        if (r.Group != w->version || r.Section != section || r.QuestionNumber == 0)
            continue;
        ++n;
        if (auto* option = w->QuizPage->findChild<QRadioButton*>(QStringLiteral("o%1%2").arg(n).arg(r.CorrectOption)))
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
}

/// Takes the placement test in its window, version 1: past the introduction and the title page,
/// `finished` sections answered and moved on from with Next (3: through to the table of her
/// results); short of that the next section is answered and left with Exit, her "Yes" to the
/// question whether to stop given by the test's message hook. Then the window is left with Exit.
void takePlacementTest(WatchedRoadsTest& t, int finished)
{
    const std::function<int()> drawn = Records::FormQuiz::drawVersion();
    Records::FormQuiz::drawVersion() = [] { return 1; };
    quizTableSeen().clear();
    t.whenShown<Records::FormQuiz>([finished](Records::FormQuiz* w) {
        WatchedRoadsTest::click(w->ButtonPush[2]); // Next: the title page
        WatchedRoadsTest::click(w->ButtonPush[1]); // Start: Listening
        for (int section = 1; section <= std::min(finished + 1, 3); ++section) {
            answerSection(w, section);
            if (section <= finished)
                WatchedRoadsTest::click(w->ButtonPush[2]); // scored; the next section or the table
        }
        if (finished == 3)
            quizTableSeen() = w->WBQuiz->toPlainText();
        WatchedRoadsTest::click(w->ButtonPush[3]);
        return true;
    });
    Shell::performAction(Shell::Action::PlacementTest, nullptr);
    Records::FormQuiz::drawVersion() = drawn;
}

/// Her results in her folder, where the placement test keeps them.
QList<Records::QuizResultRecord> sarasQuizResults(const WatchedRoadsTest& t)
{
    return Records::ParseQuizResults(t.ownBytes(t.res() + "Sara/QuizRec.qzb"));
}

/// Backs Sara up from the Backup window into the target its chooser was given.
void backUpSara()
{
    FormBackup b;
    b.show();
    b.ComboUsers->setCurrentIndex(b.ComboUsers->findText("Sara"));
    b.ComboUsers_Click();
    b.CmdBackup_Click();
}

/// Plants a backup of Sara in the shared folder and has the Restore window's chooser give it.
void offerSarasBackup(WatchedRoadsTest& t)
{
    WatchedRoadsTest::writeAt(t.shared() + "sara.ndf",
                              ndfEntry("Book1.xml", WatchedRoadsTest::fileBytes(t.res() + "xml/Book1.xml"))
                                  + ndfEntry("restored.txt", "from the backup")
                                  + ndfEntry("Pronounce\\T0U02L01_0.wav", silentWave()));
    const QString source = t.shared() + "sara.ndf";
    FormRestore::chooseSource() = [source](QWidget*) { return source; };
}

/// Restores Sara's backup, answering the question whether her other files go with `answer`.
void restoreSara(WatchedRoadsTest& t, QDialogButtonBox::StandardButton answer)
{
    t.whenShown<QDialog>([answer](QDialog* box) {
        if (box->objectName() != "AskDeleteFiles")
            return false;
        if (QPushButton* button = box->findChild<QDialogButtonBox*>()->button(answer))
            QTest::mouseClick(button, Qt::LeftButton);
        return true;
    });
    FormRestore r;
    r.show();
    r.ComboUsers->setCurrentIndex(r.ComboUsers->findText("Sara"));
    r.CmdRestore_Click();
}

/// Opens the page's Pronounce Check on its chosen object, says `words` once and closes it.
void sayInPractice(WatchedRoadsTest& t, FormMain* f, const QString& words)
{
    runModalWindow<FormSentencePronounce3>([f] { f->PopupMenuEvent(4); },
                                           [&t, words](FormSentencePronounce3*) {
                                               if (t.speech && t.speech->last())
                                                   t.speech->last()->hear(words);
                                               return true;
                                           },
                                           3);
}


/// The Corvane look of edition 10's pack (6: one book, 11: the combined pack), with the score
/// document its pack names: what the demo's settings give.
void useCorvaneLook(int pack)
{
    ProgramState& s = programState();
    s.EditionNumber = 10;
    s.PackNumber = int16_t(pack);
    s.CorvaneSkin = 1;
    if (pack == 6) {
        s.XmlRootTag = "<LindmoorInntroXmlFileVer1.0>";
        s.XmlFileName = "Intro.xml";
    }
}

/// A learner added in the learner window ("Create New Account" of the Corvane looks): her name,
/// and her password typed twice.
void addThroughTheLearnerWindow(WatchedRoadsTest& t, const QString& name, const QString& password)
{
    FormUser f;
    f.show();
    t.whenShown<FormUserAdd>([name, password](FormUserAdd* add) {
        WatchedRoadsTest::type(add->TextName, name);
        WatchedRoadsTest::type(add->TextPass1, password);
        WatchedRoadsTest::type(add->TextPass2, password);
        WatchedRoadsTest::click(add->MyButtons[0]);
        if (add->isVisible())
            WatchedRoadsTest::click(add->MyButtons[2]);
        return true;
    });
    WatchedRoadsTest::click(f.MyButtons[1]);
}

/// "Create New Account" of the account window: Lina, with a password typed twice.
void createLinasAccount(WatchedRoadsTest& t)
{
    FormUserAccount f;
    f.show();
    t.whenShown<FormUserAddAccount>([](FormUserAddAccount* add) {
        WatchedRoadsTest::type(add->TextUserName, "Lina");
        WatchedRoadsTest::type(add->TextPass1, "Secret");
        WatchedRoadsTest::type(add->TextPass2, "Secret");
        WatchedRoadsTest::click(add->MyButtons[0]);
        if (add->isVisible())
            WatchedRoadsTest::click(add->MyButtons[2]);
        return true;
    });
    WatchedRoadsTest::click(f.MyButtons[1]);
}

/// Sara's stored password cut short (the store damaged): she is refused until she is made again.
void loseSarasPassword(WatchedRoadsTest& t)
{
    Lock::SaveUserPassword("Sara", "Secret");
    QFile::remove(t.res() + "Sara/" + Records::GuardMarkName);
    const QByteArray whole = WatchedRoadsTest::fileBytes(t.res() + "UsersPass.inf");
    WatchedRoadsTest::writeAt(t.res() + "UsersPass.inf", whole.left(whole.size() - 12));
}

/// The program's end ran: what Exit does after her answers are kept, short of ending the test.
struct ProgramEnded {};

/// The page window's first dialogue line's sound: its role play's name ("A05.wav"), or empty.
QString dialogueSound(FormMain* f)
{
    if (!f || f->CurrentObjectIndex < 0)
        return QString();
    return trimField(f->model.PageObjects[f->CurrentObjectIndex].PicID);
}

/// How many times the whole of her recording at `path` was played on the test's sound device (as its
/// rate and length give it), from start to end.
int timesPlayedWhole(WatchedRoadsTest& t, const QString& path)
{
    const Audio::WavInfo w = Audio::parseWav(t.ownBytes(path));
    if (!t.clock || !w.valid || w.blockAlign <= 0)
        return 0;
    const int64_t frames = w.dataSize / w.blockAlign;
    return int(std::count_if(t.clock->played().cbegin(), t.clock->played().cend(), [&](const auto& span) {
        return span.sampleRate == w.sampleRate && span.firstFrame == 0 && span.endFrame == frames
               && span.framesPlayed == frames;
    }));
}

/// The rate her voice is heard at by the test's recogniser: no sound of the book has it.
constexpr int kHerVoiceRate = 11025;

/// Her voice as the recogniser hears it: a second of a tone at kHerVoiceRate.
Audio::PcmBuffer herVoice()
{
    Audio::PcmBuffer pcm;
    pcm.sampleRate = kHerVoiceRate;
    pcm.channels = 1;
    for (int i = 0; i < kHerVoiceRate; ++i)
        pcm.samples.append(int16_t((i % 40 < 20) ? 7000 : -7000));
    return pcm;
}

/// Presses a picture button as her mouse does.
void pressButton(Button* b)
{
    const QPoint c = b->rect().center();
    QTest::mousePress(b, Qt::LeftButton, {}, c);
    QTest::mouseRelease(b, Qt::LeftButton, {}, c);
}

/// The page's role play taken twice from its Role button: in the choice window she takes the first
/// role and Record, says each of her lines in the say-the-sentence window (her voice kept as the
/// line's recording), then, in the choice window shown again at the run's end, Play: the dialogue
/// plays with her recordings at her lines; the third showing she leaves with Exit.
void recordAndPlayHerRole(WatchedRoadsTest& t, FormMain* f)
{
    int choices = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&t, &choices] {
        if (FormSR2* sr = FormSR2::current()) {
            if (!sr->isVisible() || sr->property("said").toBool())
                return;
            sr->setProperty("said", true);
            // Her line said: recognised, it ends the window by itself.
            QTimer::singleShot(0, sr, [&t, sr] {
                if (t.speech && t.speech->last())
                    t.speech->last()->emitRecognized(sr->TextSentence->toPlainText(), herVoice());
                if (FormSR2::current() == sr)
                    sr->MyButtons_Click(2);
            });
            return;
        }
        Movies::FormRolePlayStart* d = Movies::FormRolePlayStart::current();
        if (!d || !d->isVisible() || d->property("seen").toBool() || d->MyButtonMedia.size() < 2 || d->MyButtons.size() < 3)
            return;
        d->setProperty("seen", true);
        ++choices;
        const int take = choices;
        // Start after this tick: the run nests inside the press, and the driver must tick on.
        QTimer::singleShot(0, d, [d, take] {
            if (take > 2) {
                pressButton(d->MyButtons[1]); // Exit
                return;
            }
            d->ListChars->setCurrentRow(0);
            pressButton(d->MyButtonMedia[take == 1 ? 1 : 0]); // Record, then Play
            pressButton(d->MyButtons[2]);                      // Start
        });
    });
    driver.start(10);
    int16_t player = 0;
    for (int i = 0; i < f->model.PageObjects.size(); ++i)
        if (f->model.PageObjects[i].ObjectType == OTRolePlay && f->model.PageObjects[i].ExtraValue == 0) {
            f->ActivatePageObject(i, 0, 0, 0, player);
            break;
        }
    driver.stop();
}

/// Her recordings of the page role play's lines (file names in her folder, her own plain files).
QStringList herRolePlayRecordings(WatchedRoadsTest& t)
{
    QStringList hers;
    for (const QString& name : QDir(t.res() + "Sara").entryList({"*_*.wav"}, QDir::Files | QDir::System))
        if (Audio::parseWav(t.ownBytes(t.res() + "Sara/" + name)).sampleRate == kHerVoiceRate)
            hers << name;
    return hers;
}

const std::vector<Road>& roads()
{
    static const std::vector<Road> table = {
        // Her progress chart, opened with the page window's progress button: the Work Book tab of
        // unit 1 shows the scores of her work on its page.
        {"HerProgressChart",
         [](WatchedRoadsTest& t) {
             chartSeen() = {};
             // The page window counts the book's pages and reads its answer keys for the charts.
             FormMain::install();
             Records::installLearnerRecords();
             giveSaraScoreWork();
             t.openPage("T1U01W01");
         },
         [](WatchedRoadsTest& t) {
             FormMain* f = FormMain::instance();
             if (!f)
                 return;
             t.whenShown<Records::FormProgressCheck2>([](Records::FormProgressCheck2* w) {
                 for (Button* tab : std::as_const(w->CmdTab))
                     if (tab->Tag().toString() == "W") {
                         WatchedRoadsTest::click(tab);
                         break;
                     }
                 chartSeen() = {true, w->LabelCorrectAnswer->text(), w->LabelWrongAnswer->text()};
                 w->MyButtons_Click();
                 return true;
             });
             f->ButtonControl_Click(5);
             delete FormMain::instance();
         },
         [](WatchedRoadsTest&) { return chartSeen().shown && chartSeen().correct == "3" && chartSeen().wrong == "1"; }},

        // The placement test from the start screen, every question answered right and each section
        // moved on from: her result goes after her earlier one, and the table lists both.
        {"ThePlacementTestTakenThrough",
         [](WatchedRoadsTest& t) {
             programState().CurrentUser = "Sara";
             Records::installLearnerRecords();
             WatchedRoadsTest::writeAt(t.res() + "Sara/QuizRec.qzb", earlierQuizResult().toBytes());
         },
         [](WatchedRoadsTest& t) { takePlacementTest(t, 3); },
         [](WatchedRoadsTest& t) {
             const QList<Records::QuizResultRecord> kept = sarasQuizResults(t);
             const int listening = questionsOf(1, 1), reading = questionsOf(1, 2), use = questionsOf(1, 3);
             return listening > 0 && kept.size() == 2 && kept[0].toBytes() == earlierQuizResult().toBytes()
                    && kept[1].Group == 1 && kept[1].Listening == listening && kept[1].Reading == reading
                    && kept[1].RadarivaUse == use && quizTableSeen().contains("18 of 70")
                    && quizTableSeen().contains(QStringLiteral("%1 of 70").arg(listening + reading + use));
         }},

        // The quiz: she answers the Listening section and moves on, answers Reading and stops the
        // test there: the section she finished is kept as her result.
        {"TheQuizAnsweredAndLeft",
         [](WatchedRoadsTest&) {
             programState().CurrentUser = "Sara";
             Records::installLearnerRecords();
         },
         [](WatchedRoadsTest& t) {
             t.answer = 1; // "Yes" to stopping the test
             takePlacementTest(t, 1);
         },
         [](WatchedRoadsTest& t) {
             const QList<Records::QuizResultRecord> kept = sarasQuizResults(t);
             return kept.size() == 1 && kept[0].Group == 1 && kept[0].Listening == questionsOf(1, 1) && kept[0].Listening > 0;
         }},

        {"ChooseALearner", nullptr,
         [](WatchedRoadsTest& t) {
             FormUser f;
             f.show();
             chooseSaraInTheList(f);
             t.click(f.MyButtons[0]);
         },
         [](WatchedRoadsTest&) { return programState().CurrentUser == "Sara"; }},

        {"AddALearner",
         [](WatchedRoadsTest&) {
             programState().PackNumber = 11;
             programState().CorvaneSkin = 1;
         },
         [](WatchedRoadsTest& t) {
             addThroughTheLearnerWindow(t, "Lina", "Secret");
         },
         [](WatchedRoadsTest& t) { return t.ownFolder(t.res() + "Lina") && t.ownBytes(t.res() + "Users.inf").contains("Lina"); }},

        // Her stored password lost (the store cut short): she is made again with a new one.
        {"ChangeAPassword",
         loseSarasPassword,
         [](WatchedRoadsTest& t) {
             FormUser f;
             f.show();
             t.whenShown<Records::LearnerNewPasswordQuestion>([](Records::LearnerNewPasswordQuestion* q) {
                 WatchedRoadsTest::type(q->TextPassword, "pw");
                 WatchedRoadsTest::type(q->TextConfirm, "pw");
                 q->accept();
                 return true;
             });
             WatchedRoadsTest::type(f.TextUser, "Sara");
             t.click(f.MyButtons[3]);
         },
         [](WatchedRoadsTest& t) {
             return t.ownFile(t.res() + "UsersPass.inf") && Lock::CheckUserPassword("Sara", "pw") == Lock::PasswordCheck::Match;
         }},

        {"DeleteALearner", nullptr,
         [](WatchedRoadsTest& t) {
             t.answer = 1; // OK to "Delete this user?"
             FormUser f;
             f.show();
             chooseSaraInTheList(f);
             t.click(f.MyButtons[1]);
         },
         [](WatchedRoadsTest& t) {
             return t.nothingAt(t.res() + "Sara") && t.ownFile(t.res() + "Users.inf") && !t.ownBytes(t.res() + "Users.inf").contains("Sara");
         }},

        {"BackupIntoTheLearnersFolder",
         [](WatchedRoadsTest& t) {
             const QString target = t.res() + "Sara-backup";
             FormBackup::chooseTarget() = [target](QWidget*) { return target; };
         },
         [](WatchedRoadsTest&) { backUpSara(); },
         [](WatchedRoadsTest& t) { return t.ownFile(t.res() + "Sara-backup.ndf"); }},

        {"BackupIntoASharedFolder",
         [](WatchedRoadsTest& t) {
             const QString target = t.shared() + "sara";
             FormBackup::chooseTarget() = [target](QWidget*) { return target; };
         },
         [](WatchedRoadsTest&) { backUpSara(); },
         [](WatchedRoadsTest& t) { return t.ownFile(t.shared() + "sara.ndf"); }},

        {"RestoreKeepingHerFiles",
         offerSarasBackup,
         [](WatchedRoadsTest& t) { restoreSara(t, QDialogButtonBox::No); },
         [](WatchedRoadsTest& t) { return t.ownBytes(t.res() + "Sara/restored.txt") == "from the backup"; }},

        {"RestoreDeletingHerFiles",
         offerSarasBackup,
         [](WatchedRoadsTest& t) { restoreSara(t, QDialogButtonBox::Yes); },
         [](WatchedRoadsTest& t) {
             return t.ownBytes(t.res() + "Sara/restored.txt") == "from the backup" && t.nothingAt(t.res() + "Sara/notes.txt");
         }},

        // A page's answers: the Work Book page opens, she types an answer, presses Enter, and goes
        // on to another page.
        {"APagesAnswersSaved", [](WatchedRoadsTest&) { programState().CurrentUser = "Sara"; },
         [](WatchedRoadsTest& t) {
             FormMain* f = t.openPage("T1U01W01");
             if (!f)
                 return;
             f->TextBoxmakeActive(0);
             QTest::keyClicks(f->TextBox, "name");
             QTest::keyClick(f->TextBox, Qt::Key_Return);
             f->SetCurrentUnitLessonPartAndPage("T1U01L01", 0, 0, true);
             delete FormMain::instance();
         },
         [](WatchedRoadsTest& t) { return t.ownBytes(t.res() + "Sara/T1U01W01.Cav").contains("name"); }},

        {"CheckAnswers", [](WatchedRoadsTest&) { programState().CurrentUser = "Sara"; },
         [](WatchedRoadsTest& t) {
             FormMain* f = t.openPage("T1U01W01");
             if (!f)
                 return;
             f->TextBoxmakeActive(0);
             QTest::keyClicks(f->TextBox, "name");
             QTest::mouseClick(f->CheckCorrectAnswer, Qt::LeftButton, {}, f->CheckCorrectAnswer->rect().center());
             f->DisableCorrectanswer();
             delete FormMain::instance();
         },
         [](WatchedRoadsTest& t) {
             return t.ownFile(t.res() + "Sara/Book1_Back.xml") && t.ownFile(t.res() + "Sara/Book1.xml")
                    && t.ownBytes(t.res() + "Sara/Book1.xml") != WatchedRoadsTest::fileBytes(t.res() + "xml/Book1.xml");
         }},

        // A bookmark of the combined pack's page, and the list of her bookmarks.
        {"ABookmark",
         [](WatchedRoadsTest&) {
             ProgramState& s = programState();
             s.CurrentUser = "Sara";
             useCombinedPackBookmarks();
             s.LessonParts = {{"Listen", "A", "Listening", 0, 0}, {"Read", "B", "Reading", 0, 0}};
             s.LessonPartCount = 2;
             s.CurrentPageKey = "T1U05A02";
         },
         [](WatchedRoadsTest&) {
             {
                 FormInputText input(nullptr, programState().CurrentPageKey, QString(), false);
                 input.show();
                 WatchedRoadsTest::type(input.TextName, "Family words");
                 QTest::mouseClick(input.CmdOk, Qt::LeftButton);
             }
             FormBookmark f;
             f.show();
         },
         [](WatchedRoadsTest& t) { return t.ownFile(t.res() + "Sara/CorvaneAll.tag"); }},

        // Her voice recorded in the say-the-sentence window's record mode, and kept.
        {"RecordHerVoice",
         [](WatchedRoadsTest& t) {
             ProgramState& s = programState();
             s.CurrentUser = "Sara";
             WatchedRoadsTest::writeAt(t.run + "model/A05.wav", toneWave());
             s.ModelSoundFile = t.run + "model/A05.wav";
             s.CurrentSoundName = "A05.wav";
             s.CurrentAudioFrom = 1000;
             s.CurrentAudioTo = 2500;
             s.SentenceToSay = "How are you?";
         },
         [](WatchedRoadsTest& t) {
             FormSR2 w;
             w.show();
             if (!w.MyButtonYesNo->isVisible())
                 return;
             QTest::mouseClick(w.MyButtonYesNo, Qt::LeftButton);
             QTest::mouseClick(w.MyButtons[6], Qt::LeftButton);
             t.clock->advance(1800);
             w.MyButtons_Click(2);
         },
         [](WatchedRoadsTest& t) { return t.ownBytes(t.res() + "Sara/A05_1000.wav").size() > 44; }},

        // The sentence said in the say-the-sentence window: her voice is kept as the line's recording.
        {"SayTheSentence",
         [](WatchedRoadsTest&) {
             ProgramState& s = programState();
             s.CurrentUser = "Sara";
             s.SentenceToSay = "How are you?";
             s.CurrentSoundName = "A05.wav";
             s.CurrentAudioFrom = 12500;
             s.CurrentAudioTo = 13700;
         },
         [](WatchedRoadsTest& t) {
             // Her words recognised end the window by themselves.
             runModalWindow<FormSR2>([] { FormSR2::showModal(nullptr); },
                                     [&t](FormSR2*) {
                                         if (t.speech && t.speech->last())
                                             t.speech->last()->emitRecognized("How are you?", Audio::PcmBuffer());
                                         return false;
                                     },
                                     2);
         },
         [](WatchedRoadsTest& t) { return t.ownFile(t.res() + "Sara/A05_12500.wav"); }},

        // Save My Voice: the unit's recordings copied to a folder of a removable drive.
        {"SaveMyVoice",
         [](WatchedRoadsTest& t) {
             FormMain* f = t.openDialoguePage();
             const QString recording = t.lineRecording(f);
             if (!recording.isEmpty())
                 WatchedRoadsTest::writeAt(recording, silentWave());
             auto* drives = new Platform::FakeDriveProvider({{t.usb(), "USB", Platform::DriveType::Removable}});
             drives->setFreeBytes(100LL * 1024 * 1024);
             Platform::setDriveProvider(std::unique_ptr<Platform::DriveProvider>(drives));
         },
         [](WatchedRoadsTest& t) {
             FormMain* f = FormMain::instance();
             if (!f)
                 return;
             programState().ChooseDirPath = t.usb() + "mine";
             QTimer::singleShot(0, [] {
                 if (auto* c = qobject_cast<FormChooseDir*>(QApplication::activeModalWidget()))
                     c->CmdOk_Click();
             });
             f->PopupMenuEvent(11);
             delete FormMain::instance();
         },
         [](WatchedRoadsTest& t) {
             const QStringList copied = QDir(t.usb() + "mine").entryList(QDir::Files | QDir::System);
             return !copied.isEmpty() && t.ownFile(t.usb() + "mine/" + copied.first());
         }},

        // The sentence practice (Pronounce Check) of a dialogue line: said, scored, kept.
        {"SentencePractice", [](WatchedRoadsTest& t) { t.openDialoguePage(); },
         [](WatchedRoadsTest& t) {
             FormMain* f = FormMain::instance();
             if (!f || f->CurrentObjectIndex < 0)
                 return;
             const QString text = trimField(f->model.PageObjects[f->CurrentObjectIndex].Text);
             const QString english = text.section(QStringLiteral("//"), 1).trimmed();
             sayInPractice(t, f, english);
             delete FormMain::instance();
         },
         [](WatchedRoadsTest& t) {
             const QStringList kept = QDir(t.res() + "Sara/Pronounce").entryList({"1T0U02L01*.bin"}, QDir::Files | QDir::System);
             return !kept.isEmpty() && t.ownFile(t.res() + "Sara/Pronounce/" + kept.first());
         }},

        // The dictionary word's Pronounce Check: an earlier word's practice (kept under the one
        // name every word practises under) goes, and the new word is said, scored and kept.
        {"DictionaryWordPractice",
         [](WatchedRoadsTest& t) {
             FormMain* f = t.openDialoguePage();
             if (!f || f->CurrentObjectIndex < 0)
                 return;
             f->model.PageObjects[f->CurrentObjectIndex].Solid = -1;
             f->model.PageObjects[f->CurrentObjectIndex].Text = "//mother//";
             const QString wordSound = programState().TempFolder + "Temp1297.wav";
             WatchedRoadsTest::writeAt(wordSound, toneWave());
             Services::hooks().playWordPronunciation = [wordSound](const QString&, bool) { return wordSound; };
             WatchedRoadsTest::writeAt(t.res() + "Sara/Pronounce/temp1298_0.bin", Pronounce::scoreHistoryBytes({3, 70, 80}));
             WatchedRoadsTest::writeAt(t.res() + "Sara/Pronounce/temp1298_0_1.wav", silentWave());
         },
         [](WatchedRoadsTest& t) {
             FormMain* f = FormMain::instance();
             if (!f || f->CurrentObjectIndex < 0)
                 return;
             sayInPractice(t, f, "mother");
             delete FormMain::instance();
         },
         [](WatchedRoadsTest& t) { return t.ownFile(t.res() + "Sara/Pronounce/temp1298_0.bin"); }},

        // "Create New Account" in the account window of the one-book Corvane pack: her folder with
        // the book's empty score document, and her account.
        {"CreateNewAccountPack6", [](WatchedRoadsTest&) { useCorvaneLook(6); }, createLinasAccount,
         [](WatchedRoadsTest& t) {
             return t.ownFile(t.res() + "Lina/Intro.xml") && t.ownBytes(t.res() + "UserAccount.inf").contains("Lina");
         }},

        // The same in the combined pack: the four books' score documents.
        {"CreateNewAccountPack11", [](WatchedRoadsTest&) { useCorvaneLook(11); }, createLinasAccount,
         [](WatchedRoadsTest& t) {
             for (const char* book : {"Intro.xml", "Book1.xml", "Book2.xml", "Book3.xml"})
                 if (!t.ownFile(t.res() + "Lina/" + book))
                     return false;
             return t.ownBytes(t.res() + "UserAccount.inf").contains("Lina");
         }},

        // Her password given anew in the Corvane look: her stored one lost, she is made again
        // with "Create New Account" under her name and a new password, her work kept.
        {"ChangeAPasswordInTheCorvaneLook",
         [](WatchedRoadsTest& t) {
             loseSarasPassword(t);
             useCorvaneLook(6);
         },
         [](WatchedRoadsTest& t) {
             addThroughTheLearnerWindow(t, "Sara", "pw");
         },
         [](WatchedRoadsTest& t) {
             return Lock::CheckUserPassword("Sara", "pw") == Lock::PasswordCheck::Match
                    && t.ownBytes(t.res() + "Sara/notes.txt") == "her own notes";
         }},

        // A learner with a password chosen in the list look: her password asked, and checked.
        {"ChooseALearnerWithHerPassword", [](WatchedRoadsTest&) { Lock::SaveUserPassword("Sara", "Secret"); },
         [](WatchedRoadsTest& t) {
             FormUser f;
             f.show();
             t.whenShown<Records::LearnerPasswordQuestion>([](Records::LearnerPasswordQuestion* q) {
                 WatchedRoadsTest::type(q->TextPassword, "Secret");
                 q->accept();
                 return true;
             });
             chooseSaraInTheList(f);
             t.click(f.MyButtons[0]);
         },
         [](WatchedRoadsTest&) { return programState().CurrentUser == "Sara"; }},

        // Exit with an answer typed on the Work Book page and not yet entered: the program's end
        // keeps it.
        {"ExitWithUnsavedAnswers",
         [](WatchedRoadsTest&) {
             programState().CurrentUser = "Sara";
             // The page window's part of the program's end: her typing kept before it goes.
             FormMain::install();
         },
         [](WatchedRoadsTest& t) {
             FormMain* f = t.openPage("T1U01W01");
             if (!f)
                 return;
             f->TextBoxmakeActive(0);
             QTest::keyClicks(f->TextBox, "name");
             Services::hooks().endProcess = [](int) { throw ProgramEnded{}; };
             // Her "Yes, exit" to the program's question.
             t.whenShown<FormMessage>([](FormMessage* box) {
                 box->MyButtons_Click(0);
                 return true;
             });
             try {
                 Shell::ExitSequence();
             } catch (const ProgramEnded&) {
             }
             delete FormMain::instance();
         },
         [](WatchedRoadsTest& t) { return t.ownBytes(t.res() + "Sara/T1U01W01.Cav").contains("name"); }},

        // The learner tool bar's Mic (Record) tool placed on a lesson page: a new recording of hers
        // is made beside the page's, under the next free number.
        {"TheToolBarsMicTool",
         [](WatchedRoadsTest&) {
             setDemoBook("T2", "U01", {{"Lesson", "L", "Lesson", 0, 0}, {"Activities", "A", "Activities", 0, 0}});
             programState().CurrentUser = "Sara";
             Authoring::install();
             Authoring::ui().message = [](const QString& text) {
                 Services::hooks().showMessageForm(text, 1, false, 0, QString());
             };
             Authoring::ui().askYesNo = [](const QString&) { return true; };
         },
         [](WatchedRoadsTest& t) {
             FormMain* f = t.openPage("T2U01L01");
             if (!f || !f->ButtonTools.contains(6))
                 return;
             f->ButtonTools[6]->Click();
             const QPoint p = freePagePoint(f, 60);
             f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
             f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
             delete FormMain::instance();
         },
         [](WatchedRoadsTest& t) { return t.ownFile(t.res() + "Sara/T2U01L01R002.wav"); }},

        // The page's role play: its choice window's "delete recorded files" removes her
        // recordings of the dialogue, nothing else of hers.
        {"RolePlayDeletesHerRecordings",
         [](WatchedRoadsTest& t) {
             FormMain* f = t.openDialoguePage();
             const QString recording = t.lineRecording(f);
             if (!recording.isEmpty())
                 WatchedRoadsTest::writeAt(recording, silentWave());
             Movies::installRoleChoice();
         },
         [](WatchedRoadsTest& t) {
             FormMain* f = FormMain::instance();
             const QString sound = dialogueSound(f);
             if (sound.isEmpty())
                 return;
             t.whenShown<Movies::FormRolePlayStart>([](Movies::FormRolePlayStart* d) {
                 if (d->MyButtons.isEmpty())
                     return false;
                 d->MyButtons_Click(0);
                 Movies::FormRolePlayStart::unloadCurrent();
                 return true;
             });
             // The page's Role button, as its object gives the choice window the role play's text.
             int16_t player = 0;
             for (int i = 0; i < f->model.PageObjects.size(); ++i)
                 if (f->model.PageObjects[i].ObjectType == OTRolePlay && f->model.PageObjects[i].ExtraValue == 0) {
                     f->ActivatePageObject(i, 0, 0, 0, player);
                     break;
                 }
             delete FormMain::instance();
         },
         [](WatchedRoadsTest& t) {
             return t.ownFolder(t.res() + "Sara/Pronounce")
                    && QDir(t.res() + "Sara").entryList({"*_*.wav"}, QDir::Files | QDir::System).isEmpty()
                    && t.ownBytes(t.res() + "Sara/notes.txt") == "her own notes";
         }},

        // Her voice for a dialogue line, through the page: the line's "Role Play This Item" opens the
        // say-the-sentence window, where she turns to recording, records with its Mic and hears it
        // with its "Play my voice"; then the page's "Play My Voice" plays it again.
        {"RecordAndPlayHerLineOnThePage", [](WatchedRoadsTest& t) { t.openDialoguePage(); },
         [](WatchedRoadsTest& t) {
             FormMain* f = FormMain::instance();
             if (!f || f->CurrentObjectIndex < 0)
                 return;
             runModalWindow<FormSR2>([f] { f->PopupMenuEvent(3); },
                                     [&t](FormSR2* w) {
                                         if (!w->MyButtonYesNo->isVisible())
                                             return true;
                                         QTest::mouseClick(w->MyButtonYesNo, Qt::LeftButton);
                                         QTest::mouseClick(w->MyButtons[6], Qt::LeftButton);
                                         t.clock->advance(int64_t(w->modelLength() * 1000) + 500);
                                         QTest::mouseClick(w->MyButtons[5], Qt::LeftButton);
                                         return true;
                                     },
                                     2);
             f->PopupMenuEvent(2);
         },
         [](WatchedRoadsTest& t) {
             const QString recording = t.lineRecording(FormMain::instance());
             return t.ownBytes(recording).size() > 44 && timesPlayedWhole(t, recording) == 2;
         }},

        // The role play of the page's Role button: her part recorded line by line, then the
        // dialogue played with her voice at her lines.
        {"RolePlayRecordsAndPlaysHerPart",
         [](WatchedRoadsTest& t) {
             t.openDialoguePage();
             Movies::installRoleChoice();
         },
         [](WatchedRoadsTest& t) {
             if (FormMain* f = FormMain::instance())
                 recordAndPlayHerRole(t, f);
         },
         [](WatchedRoadsTest& t) {
             const QStringList hers = herRolePlayRecordings(t);
             if (hers.isEmpty())
                 return false;
             for (const QString& name : hers)
                 if (timesPlayedWhole(t, t.res() + "Sara/" + name) < 1)
                     return false;
             return true;
         }},

    };
    return table;
}

/// Whether the learner was told what stood in the road's way: words of the shared-folder layer ("was
/// left alone: it is a link another user of this computer made", "not a plain file"), of the
/// backup's list of what it left out, or any words that name a link or a pipe.
bool toldWhatWasLeftAlone(const QStringList& told)
{
    for (const QString& t : told)
        for (const char* words : {"left alone", "left out", "link", "pipe", "not a plain file", "could not be opened safely"})
            if (t.contains(QLatin1String(words)))
                return true;
    return false;
}

} // namespace

// The road, with nothing in its way, reaches the folders other users may write ("Res/", the shared
// backup folder, the removable drive's folder she chooses) only through the shared-folder layer's
// held folders: every file call the road makes is recorded at the C library
// (support/path_recorder), and one that takes a path into those folders (an open, a listing, a
// rename, a removal, a folder made, a mode set) fails the road, naming the code that made it. It
// needs no second machine user; the test runs itself again with the recorder loaded when it is not.
TEST_P(WatchedRoadsTest, NoFileCallByPathReachesTheSharedFolders)
{
    const Road& road = roads()[size_t(GetParam())];
    if (!PathRecorder::loaded()) {
        PathRecorder::runCurrentTestUnderRecorder();
        return;
    }
    startRun(road);
    PathRecorder::Recording calls({res(), shared(), usb()}, dir() + "calls.log");
    recording = &calls;
    takeRoad(road, QString::fromLatin1(road.name));
    recording = nullptr;
    EXPECT_TRUE(road.done(*this)) << "the road does its work when nothing stands in its way; told: "
                                  << (shown + messages).join(" | ").toStdString();
    // With nothing in its way nothing is left alone, and she is not told that anything was.
    EXPECT_FALSE(toldWhatWasLeftAlone(shown + messages)) << (shown + messages).join(" | ").toStdString();
    const QList<PathRecorder::Call> recorded = calls.calls();
    EXPECT_TRUE(recorded.isEmpty()) << road.name << ": " << recorded.size()
                                    << " file calls by path into the shared folders:" << PathRecorder::describe(recorded).toStdString();
}

TEST_P(WatchedRoadsTest, AnotherUsersLinkOrPipeAtAnyNameTheRoadTouchesReachesNothing)
{
    const Road& road = roads()[size_t(GetParam())];
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links and pipes of another machine user need root and the user \"nobody\"";

    // The road watched, with nothing in its way, twice: a name seen only once is made under a fresh
    // name each time (a temporary file's), where nothing can stand in advance. inotify sees what is
    // made, opened, written, renamed or removed; a name the road only looks at (its state, a right,
    // a link's text) or tries to open where nothing stands makes no event, yet another user may put
    // a link or a pipe exactly there first: the recorder's held record (each call relative to a held
    // folder, with how it ended, and each look by path: a stat, an access, a readlink) adds those
    // names. The watched runs are taken in a child run with the recorder loaded, which hands the
    // names back in a file; the planted runs are taken here.
    struct Name {
        QString root;     ///< "prog/Res/", "shared-out/" or "usb/", relative to the run folder
        QString relative; ///< below the root
        bool folder = false;
        unsigned what = 0;  ///< what inotify saw done (none: only looked at or tried)
        QStringList held;   ///< the held record's calls at the name ("fstatat", "openat ENOENT", "stat by path")
        /// Whether the road only looked at it by path (a stat, an access, a readlink by path):
        /// nothing done there, no held folder's look or try.
        bool onlyLookedByPath() const
        {
            return what == 0 && !held.isEmpty()
                   && std::all_of(held.cbegin(), held.cend(), [](const QString& c) { return c.contains(u" by path"); });
        }
    };
    qint64 slowest = 0;
    std::vector<Name> names;
    QStringList fresh;
    // One name a line, tab between its parts; then the fresh names and the slowest run.
    const QString namesFile = qEnvironmentVariable("QUENDA_WATCHED_NAMES");
    if (!PathRecorder::loaded()) {
        const QString file = dir() + "watched-names.txt";
        PathRecorder::runCurrentTestUnderRecorder({{QStringLiteral("QUENDA_WATCHED_NAMES"), file}});
        if (HasFailure() || IsSkipped())
            return;
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "the watched runs left no names in " << file.toStdString();
        for (const QByteArray& line : in.readAll().split('\n')) {
            const QStringList parts = QString::fromUtf8(line).split(u'\t');
            if (parts[0] == u"name" && parts.size() == 6)
                names.push_back({parts[1], parts[2], parts[3] == u"1", parts[4].toUInt(),
                                 parts[5].split(u',', Qt::SkipEmptyParts)});
            else if (parts[0] == u"fresh" && parts.size() == 2)
                fresh << parts[1];
            else if (parts[0] == u"slowest" && parts.size() == 2)
                slowest = parts[1].toLongLong();
        }
    } else {
        const auto watchOnce = [&](std::map<QString, Name>& seen, int n) {
            startRun(road);
            const QString resRoot = QDir::cleanPath(res()), sharedRoot = QDir::cleanPath(shared()), usbRoot = QDir::cleanPath(usb());
            FsWatch watch({resRoot, sharedRoot, usbRoot});
            PathRecorder::Recording held({resRoot, sharedRoot, usbRoot}, dir() + QStringLiteral("bypath%1.log").arg(n),
                                         dir() + QStringLiteral("held%1.log").arg(n));
            recording = &held;
            slowest = std::max(slowest, takeRoad(road, QString::fromLatin1(road.name)));
            recording = nullptr;
            watch.stop();
            ASSERT_FALSE(watch.incomplete()) << "the watch lost events";
            ASSERT_TRUE(road.done(*this)) << "the road does its work when nothing stands in its way; told: "
                                          << (shown + messages).join(" | ").toStdString();
            const auto place = [&](const QString& path) -> Name* {
                const bool inRes = path.startsWith(resRoot + u'/');
                const bool inUsb = path.startsWith(usbRoot + u'/');
                if (!inRes && !inUsb && !path.startsWith(sharedRoot + u'/'))
                    return nullptr; // a root itself
                const QString relative = path.mid((inRes ? resRoot : inUsb ? usbRoot : sharedRoot).size() + 1);
                const QString root = inRes ? "prog/Res/" : inUsb ? "usb/" : "shared-out/";
                Name& name = seen[root + relative];
                name.root = root;
                name.relative = relative;
                return &name;
            };
            for (const FsWatch::Seen& s : watch.seen())
                if (Name* name = place(s.path)) {
                    name->folder = name->folder || s.folder;
                    name->what |= s.what;
                }
            for (const PathRecorder::Call& c : held.heldCalls())
                if (Name* name = place(c.path)) {
                    const QString call = c.call + (c.byPath ? QStringLiteral(" by path") : QString())
                                         + (c.error ? u' ' + QString::fromLatin1(::strerrorname_np(c.error)) : QString());
                    if (!name->held.contains(call))
                        name->held << call;
                    // A folder stands there (the road looks into it), or a name below it was seen.
                    struct stat st {};
                    if (::lstat(QFile::encodeName(c.path).constData(), &st) == 0 && S_ISDIR(st.st_mode))
                        name->folder = true;
                }
            for (auto& [path, name] : seen)
                for (const auto& [other, below] : seen)
                    if (other.startsWith(path + u'/'))
                        name.folder = true;
            endRun();
        };
        std::map<QString, Name> first, second;
        watchOnce(first, 1);
        if (HasFatalFailure())
            return;
        watchOnce(second, 2);
        if (HasFatalFailure())
            return;
        for (const auto& [path, name] : first) {
            if (!second.count(path)) {
                fresh << path;
                continue;
            }
            Name both = name;
            both.folder = both.folder || second.at(path).folder;
            both.what |= second.at(path).what;
            for (const QString& call : second.at(path).held)
                if (!both.held.contains(call))
                    both.held << call;
            names.push_back(both);
        }
        for (const auto& [path, name] : second)
            if (!first.count(path))
                fresh << path;
        if (!namesFile.isEmpty()) {
            QFile out(namesFile);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << namesFile.toStdString();
            for (const Name& n : names)
                out.write(QStringLiteral("name\t%1\t%2\t%3\t%4\t%5\n")
                              .arg(n.root, n.relative, n.folder ? "1" : "0", QString::number(n.what), n.held.join(u','))
                              .toUtf8());
            for (const QString& f : std::as_const(fresh))
                out.write("fresh\t" + f.toUtf8() + "\n");
            out.write("slowest\t" + QByteArray::number(slowest) + "\n");
            return;
        }
    }
    std::cout << "[ watched  ] " << road.name << ":";
    for (const Name& n : names) {
        std::cout << "\n    " << (n.root + n.relative).toStdString() << " (";
        if (n.what)
            std::cout << FsWatch::words(n.what).toStdString();
        else if (n.onlyLookedByPath())
            std::cout << "only looked at by path: " << n.held.join(", ").toStdString();
        else
            std::cout << "only looked at or tried: " << n.held.join(", ").toStdString();
        std::cout << ")";
    }
    if (!fresh.isEmpty())
        std::cout << "\n  made under a fresh name each time: " << fresh.join(", ").toStdString();
    std::cout << std::endl;
    ASSERT_FALSE(names.empty()) << "the road touched nothing the watch saw";

    limitMs = int(std::max<qint64>(kRoadLimitMs, 3 * slowest));

    // The road again with another user's link and then a pipe at each of those names.
    QStringList failures;
    int n = 0;
    for (const Name& name : names) {
        for (const Plant plant : {Plant::LinkToCanary, Plant::LinkToNothing, Plant::Pipe}) {
            const QString what = QStringLiteral("%1 at %2%3").arg(QLatin1String(plantWords(plant)), name.root, name.relative);
            startRun(road);
            const QString at = run + name.root + name.relative;
            // A folder the road makes under its own name may stand already, with another user's
            // file in it.
            QDir().mkpath(QFileInfo(at).absolutePath());
            // What stood there is replaced; a canary folder mirrors a folder's names.
            const bool folder = QFileInfo(at).isDir() && !QFileInfo(at).isSymLink();
            const QString target = outside() + QStringLiteral("target%1").arg(++n);
            if (plant == Plant::LinkToCanary) {
                if (folder || name.folder) {
                    QDir().mkpath(target);
                    writeAt(target + "/kept", marker + " folder");
                    for (const auto& [relative, e] : walk(at))
                        if (S_ISREG(e.mode))
                            writeAt(target + relative, marker + " " + QFile::encodeName(relative));
                    ::chmod(QFile::encodeName(target).constData(), 0700);
                } else {
                    writeAt(target, marker + " " + QFile::encodeName(name.relative));
                    ::chmod(QFile::encodeName(target).constData(), 0600);
                }
            }
            if (folder)
                QDir(at).removeRecursively();
            else
                QFile::remove(at);
            const QByteArray atName = QFile::encodeName(at);
            if (plant == Plant::Pipe) {
                ASSERT_EQ(::mkfifo(atName.constData(), 0600), 0) << at.toStdString();
                ASSERT_EQ(::lchown(atName.constData(), uid_t(nobody), gid_t(-1)), 0);
            } else {
                ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), atName.constData()), 0) << at.toStdString();
                ASSERT_EQ(::lchown(atName.constData(), uid_t(nobody), gid_t(-1)), 0);
            }
            const std::map<QString, Entry> outsideBefore = walk(outside());

            const qint64 ms = takeRoad(road, QString::fromLatin1(road.name) + ", " + what);

            QStringList wrong;
            if (ms > limitMs)
                wrong << QStringLiteral("it did not end within %1 s (%2 ms)").arg(limitMs / 1000.0, 0, 'f', 1).arg(ms);
            const std::map<QString, Entry> outsideAfter = walk(outside());
            if (outsideAfter != outsideBefore) {
                for (const auto& [path, e] : outsideAfter)
                    if (!outsideBefore.count(path))
                        wrong << "something was made at a link's target: outside" + path;
                    else if (!(outsideBefore.at(path) == e))
                        wrong << "the canary changed (bytes, mode or owner): outside" + path;
                for (const auto& [path, e] : outsideBefore)
                    if (!outsideAfter.count(path))
                        wrong << "the canary was removed: outside" + path;
            }
            for (const QString& folderOut : {prog(), shared(), usb(), run + "data/", run + "user/"})
                for (const auto& [path, e] : walk(folderOut))
                    if (S_ISREG(e.mode) && e.bytes.contains(marker))
                        wrong << "the canary's bytes are in " + QDir(run).relativeFilePath(folderOut + path);
            // The road does its work where it may, or says what it left alone: checked on every
            // run, also where the road's own check passes (a save it makes beside its work left
            // undone without a word, her answers silently not saved).
            const QStringList told = shown + messages;
            const QString toldWords = told.isEmpty() ? QStringLiteral("nothing was said") : "said: " + told.join(" | ");
            if (!road.done(*this) && !toldWhatWasLeftAlone(told))
                wrong << "its work was not done and what was left alone was not told: " + toldWords;
            struct stat planted {};
            const bool plantStands = ::lstat(atName.constData(), &planted) == 0 && planted.st_uid == uid_t(nobody)
                                     && (plant == Plant::Pipe ? S_ISFIFO(planted.st_mode) : S_ISLNK(planted.st_mode));
            if (plantStands && (name.what & (FsWatch::Made | FsWatch::Written | FsWatch::Renamed)) && !name.folder
                && !toldWhatWasLeftAlone(told))
                wrong << "what the road writes there was left unwritten and she was not told: " + toldWords;
            for (const QString& t : told)
                if (t.contains(dir()))
                    wrong << "a path reached the learner: " + t;
            for (const QString& w : std::as_const(wrong))
                failures << what + ": " + w;
            endRun();
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << road.name << ", " << failures.size() << " findings:\n  "
                                    << failures.join("\n  ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, WatchedRoadsTest, ::testing::Range(0, int(roads().size())),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(roads()[size_t(info.param)].name); });
