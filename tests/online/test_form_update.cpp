// The update window against a loopback FTP server: the signed update is listed, received, checked and
// put in place; every way it can go wrong leaves the program folder exactly as it was.
#include "UpdateFixture.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/MessageForm.h"
#include "online/FormUpdate.h"
#include "online/UpdateManifest.h"
#include "online/UpdateStaging.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QCryptographicHash>

namespace {

// Thrown where the program would end its process, so that control comes back to the test from deep
// inside the window's click handler.
struct Ended {};

const QList<UpdateEntry> kUpdate = {
    {"restart-quenda", "#!/bin/sh\nexec \"$(dirname \"$0\")/quenda\"\n"},
    {"notes.txt", "What is new.\n"},
    {"big.bin", QByteArray(2048, 'b')},
};

// The program folder starts with one file that the update replaces and one it does not mention, so
// tests can tell a correct swap from one that touches too much.
class FormUpdateTest : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        // Tests that expect the update to stop mostly leave this uncaught, so an update that ran
        // to its end would fail them.
        Services::hooks().endProcess = [](int) { throw Ended{}; };
        writeFile("program/notes.txt", "An older and longer text of notes.\n");
        writeFile("program/quenda", "the program");
    }
};

TEST_F(FormUpdateTest, ListsTheSignedUpdateAndPutsItInPlace)
{
    publish(kUpdate);
    // Neither this file nor the folder below is in the manifest. The window must take its list
    // from the signed manifest and not from what the server folder happens to hold.
    writeFile("server/UpdateApps/CorvaneAll/unlisted.txt", "not in the manifest");
    QDir().mkpath(serverFolder() + "a-folder");
    startServer();

    FormUpdate w;
    ASSERT_TRUE(w.Form_Load()) << boxes.join('|').toStdString();
    ASSERT_EQ(w.List1->count(), 3);
    EXPECT_EQ(w.List1->item(0)->text(), "restart-quenda");
    // The sizes are 40, 13 and 2048 bytes, 2101 in all. Divided by 1024 and cut to two places this
    // shows as "2.05 KB"; trailing zeros are dropped, so 2.50 would show as 2.5.
    const double total = 2048 + kUpdate[0].bytes.size() + kUpdate[1].bytes.size();
    EXPECT_EQ(w.lbCelkem->text(), QString::number(total / 1024, 'f', 2).remove(QRegularExpression("0+$")) + " KB");
    ASSERT_EQ(w.MyButton.size(), 2);
    // The window has not been shown, so isVisible would be false for its buttons. isVisibleTo asks
    // whether the button would show along with the window.
    EXPECT_TRUE(w.MyButton[1]->isVisibleTo(&w));

    bool ended = false;
    try {
        // The click runs the whole update before it returns. On success it does not return at all
        // but leaves through the endProcess hook.
        w.MyButton_Click(0);
    } catch (const Ended&) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(boxes, QStringList{"Data transfer complete."});
    EXPECT_EQ(w.Label2->text(), "file:3/ 3");
    EXPECT_EQ(w.ProgressBar2->value(), w.ProgressBar2->maximum());
    EXPECT_EQ(w.ProgressBar1->value(), w.ProgressBar1->maximum());
    EXPECT_EQ(started, QStringList{programFolder() + "restart-quenda"});
    // FTP carries the bytes of a file and not its permissions, so the right to execute has to be
    // set on this side before the file can be started.
    EXPECT_TRUE(QFileInfo(programFolder() + "restart-quenda").isExecutable());
    const auto files = programFiles();
    EXPECT_EQ(files.value("notes.txt"), kUpdate[1].bytes); // the longer old file ends at the new length
    EXPECT_EQ(files.value("big.bin"), kUpdate[2].bytes);
    EXPECT_EQ(files.value("quenda"), "the program");
    EXPECT_FALSE(files.contains("unlisted.txt"));
    // The staging folder sits inside the program folder while files are received, and a finished
    // update must take it away again.
    EXPECT_FALSE(QFileInfo::exists(programFolder() + Online::UpdateStaging::folderName()));
}

TEST_F(FormUpdateTest, ExitBeforeStartClosesAtOnce)
{
    publish(kUpdate);
    startServer();
    FormUpdate w;
    ASSERT_TRUE(w.Form_Load());
    // Shown first, so that being invisible afterwards can only come from the click.
    w.show();
    w.MyButton_Click(1);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FormUpdateTest, NoServerOrNoFolderClosesBeforeShowing)
{
    startServer();
    const auto before = programFiles();
    // One path names a folder the server does not have, the other a file and without a leading
    // slash. Both end in the same message as a server that cannot be reached.
    for (const QString& path : {QStringLiteral("/UpdateApps/Missing"), QStringLiteral("Updates/Patch.zip")}) {
        boxes.clear();
        programState().UpdatePath = path;
        FormUpdate w;
        EXPECT_FALSE(w.Form_Load());
        EXPECT_EQ(boxes, QStringList{"Connection to server failed."});
    }
    peer->kill();
    boxes.clear();
    // The usual folder is set again, so that neither odd path can be the reason for the failure
    // that follows.
    programState().UpdatePath = "/UpdateApps/CorvaneAll";
    FormUpdate w;
    EXPECT_FALSE(w.Form_Load());
    EXPECT_EQ(boxes, QStringList{"Connection to server failed."});
    EXPECT_EQ(programFiles(), before);
}

// The demo edition's installation (its machine-wide settings say so) tells the learner that no update
// server runs instead of reporting a failed connection, in words the start screen shows at the
// pressed button (a box only when no start screen can show them); with its server running it
// updates as any installation does.
TEST_F(FormUpdateTest, TheDemoSaysItHasNoUpdateServerOnlyWhenNoneRuns)
{
    publish(kUpdate);
    startServer();
    // Appends, so that the settings already in the file stay, and then installs a new Registry
    // over the changed file. It has to run after startServer, which sets the server's address. A
    // failed ASSERT in here leaves only the lambda, not the test.
    const auto markAsDemo = [this] {
        QFile ini(dir() + "machine/registry.ini");
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("[SoftWare\\QuendaDemo]\r\nDemo=True\r\n");
        ini.close();
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini",
                                                                   dir() + "machine/registry.ini"));
    };
    markAsDemo();
    QStringList balloons;
    bool startScreenShown = true;
    // The return value tells the window whether the sentence could be shown at the button. On
    // false the window must fall back to a message box.
    Services::hooks().sayAtPressedButton = [&](const QString& sentence) {
        if (startScreenShown)
            balloons << sentence;
        return startScreenShown;
    };
    {
        FormUpdate w;
        EXPECT_TRUE(w.Form_Load()) << boxes.join('|').toStdString();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        EXPECT_TRUE(balloons.isEmpty()) << balloons.join('|').toStdString();
    }
    // Same installation and same settings as in the block above; only the server is gone now.
    peer->kill();
    {
        FormUpdate w;
        EXPECT_FALSE(w.Form_Load());
        EXPECT_TRUE(boxes.isEmpty()) << "no box: " << boxes.join('|').toStdString();
        ASSERT_EQ(balloons.size(), 1);
        EXPECT_TRUE(balloons[0].contains("demo")) << balloons[0].toStdString();
        EXPECT_TRUE(balloons[0].contains("update server")) << balloons[0].toStdString();
    }
    startScreenShown = false;
    FormUpdate w;
    EXPECT_FALSE(w.Form_Load());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_NE(boxes[0], "Connection to server failed.");
    EXPECT_TRUE(boxes[0].contains("demo")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("update server")) << boxes[0].toStdString();
}

TEST_F(FormUpdateTest, AnUpdateThatIsNotSignedCorrectlyIsRefusedAtLoad)
{
    // Each case builds a server folder that is right except for one thing. All of them must be
    // caught in Form_Load, before a file of the update is received.
    const struct {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"bad signature", [this] {
             for (const auto& f : kUpdate)
                 writeFile("server/UpdateApps/CorvaneAll/" + f.name, f.bytes);
             // The files and the manifest are right; false leaves out the proper signing, so the
             // signature alone is at fault.
             writeManifest(manifestFor(kUpdate, "/UpdateApps/CorvaneAll"), false);
         }},
        {"no signature", [this] {
             publish(kUpdate);
             QFile::remove(serverFolder() + "update.manifest.sig");
         }},
        {"foreign manifest", [this] { publish(kUpdate, "/UpdateApps/OtherEdition"); }},
        {"listed size differs", [this] {
             // The file now has 7 bytes where the manifest signs 13. The listing shows the size,
             // so this is noticed without a download.
             publish(kUpdate);
             writeFile("server/UpdateApps/CorvaneAll/notes.txt", "shorter");
         }},
        {"climbing name", [this] {
             // The manifest is written again with a good signature, so only the name itself can be
             // the reason for refusing it. The same goes for the two cases that follow.
             publish(kUpdate);
             writeManifest(manifestFor({{"../x", "escape"}}, "/UpdateApps/CorvaneAll"));
         }},
        {"name with a folder", [this] {
             publish(kUpdate);
             writeManifest(manifestFor({{"a/b", "escape"}}, "/UpdateApps/CorvaneAll"));
         }},
        {"listed file is a folder", [this] {
             publish(kUpdate);
             QDir().mkpath(serverFolder() + "sub");
             writeManifest(manifestFor({{"sub", ""}}, "/UpdateApps/CorvaneAll"));
         }},
    };
    startServer();
    const auto before = programFiles();
    for (const auto& c : cases) {
        // The folder is built anew for each case, so that nothing of the last one carries over.
        // The server keeps running and serves what it finds there.
        QDir(serverFolder()).removeRecursively();
        QDir().mkpath(serverFolder());
        c.prepare();
        boxes.clear();
        FormUpdate w;
        EXPECT_FALSE(w.Form_Load()) << c.what;
        EXPECT_EQ(boxes, QStringList{"The update is not signed correctly."}) << c.what;
        EXPECT_EQ(programFiles(), before) << c.what;
    }
}

TEST_F(FormUpdateTest, ATamperedFileStopsTheUpdateAndChangesNothing)
{
    publish(kUpdate);
    QByteArray tampered = kUpdate[2].bytes;
    // One byte changes and the length stays at 2048, so the size check at load passes. Only the
    // hash, taken after the file has been received, can show the difference. The edit goes to a
    // copy; kUpdate keeps its bytes.
    tampered[1000] = 'X';
    writeFile("server/UpdateApps/CorvaneAll/big.bin", tampered);
    startServer();
    const auto before = programFiles();
    FormUpdate w;
    ASSERT_TRUE(w.Form_Load());
    w.MyButton_Click(0);
    EXPECT_EQ(boxes, QStringList{"The update file big.bin was not received correctly."});
    EXPECT_TRUE(started.isEmpty());
    // The first two files were received correctly before big.bin failed. They must have stayed in
    // staging, and staging must be gone, since programFiles takes in everything below the program
    // folder.
    EXPECT_EQ(programFiles(), before);
    // The start button stays off after a failure, so the same window cannot run the update a
    // second time.
    EXPECT_FALSE(w.MyButton[0]->Enabled());
}

TEST_F(FormUpdateTest, AFileThatCannotBeOpenedStopsTheUpdate)
{
    publish(kUpdate);
    startServer();
    const auto before = programFiles();
    FormUpdate w;
    ASSERT_TRUE(w.Form_Load());
    // Removed after Form_Load has compared the listing with the manifest, so the failure comes at
    // opening the file and not at load. It is told in an exclamation box, unlike a file that
    // arrives damaged.
    QFile::remove(serverFolder() + "notes.txt");
    w.MyButton_Click(0);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(exclamations, QStringList{"Invaild URL: Could not open file directory!"});
    EXPECT_EQ(programFiles(), before);
}

TEST_F(FormUpdateTest, ServerStoppedMidFileChangesNothing)
{
    const QList<UpdateEntry> slow = {{"restart-quenda", "#!/bin/sh\n"}, {"large.bin", QByteArray(400 * 1024, 'L')}};
    publish(slow);
    // At 40 KB a second the 400 KB file takes about ten seconds, which leaves time to stop the
    // server while it is on its way.
    startServer(40 * 1024);
    const auto before = programFiles();
    FormUpdate w;
    ASSERT_TRUE(w.Form_Load());
    // Once the large file is under way, the server goes.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The label names the second file and its bar has moved, so part of large.bin has already
        // been received. The timer can fire because the window lets events run during the
        // download.
        if (w.ProgressBar1->value() > 0 && w.Label2->text().startsWith("file:2"))
            peer->kill();
    });
    poll.start(20);
    w.MyButton_Click(0);
    EXPECT_EQ(boxes, QStringList{"The update file large.bin was not received correctly."});
    EXPECT_EQ(programFiles(), before);
}

TEST_F(FormUpdateTest, CancelAsksAndThenChangesNothing)
{
    const QList<UpdateEntry> slow = {{"restart-quenda", "#!/bin/sh\n"}, {"large.bin", QByteArray(2 * 1024 * 1024, 'L')}};
    publish(slow);
    startServer();
    const auto before = programFiles();
    FormUpdate w;
    ASSERT_TRUE(w.Form_Load());
    w.show();
    // The first Exit is answered Cancel (the download goes on), the second OK.
    int exits = 0;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        // One press per question: the next only once the last has been asked.
        if (w.ProgressBar1->value() > 0 && w.Label2->text().startsWith("file:2") && exits < 2 && boxes.size() == exits) {
            // 2 answers Cancel and 1 answers OK. It is set before the click, since the question is
            // asked and answered inside it.
            cancelAnswer = exits == 0 ? 2 : 1;
            ++exits;
            w.MyButton_Click(1);
        }
    });
    press.start(0); // runs between blocks, as the window lets events run after each
    // The presses above run nested inside this call. It must return normally: an update that went
    // on to its end would throw Ended here.
    w.MyButton_Click(0);
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(boxes.join("|").toStdString(), QStringList({"Are you sure you want to cancel downloading....",
                                  "Are you sure you want to cancel downloading...."}).join("|").toStdString());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(programFiles(), before);
    EXPECT_TRUE(started.isEmpty());
}

// The cancel question in the program's own box takes Enter and Esc as Cancel: the download goes on
// (the next Exit, answered OK, then stops it and changes nothing).
TEST_F(FormUpdateTest, EnterAndEscOnTheCancelQuestionLetTheDownloadGoOn)
{
    const QList<UpdateEntry> slow = {{"restart-quenda", "#!/bin/sh\n"}, {"large.bin", QByteArray(2 * 1024 * 1024, 'L')}};
    publish(slow);
    startServer();
    const auto before = programFiles();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Esc");
        boxes.clear();
        bool keyAnswered = false;
        // The first question goes to the real box and is answered with the key; the second is OK.
        Services::hooks().showMessageForm = [&, key](const QString& text, int16_t set, bool farsi, int16_t size,
                                                     const QString& option) -> int16_t {
            boxes << text;
            // From the second question on no box is shown, and 1 stands for OK, which ends the
            // download.
            if (boxes.size() > 1)
                return 1;
            // Queued before the box opens, because ShowMessageForm blocks until it is answered.
            // The timer then fires inside the box's own event loop.
            QTimer::singleShot(0, [key, &keyAnswered] {
                auto* box = qobject_cast<FormMessage*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                QTest::keyClick(box, key);
                // A hidden box means that the key answered it. If the key did nothing, a button is
                // pressed instead, so that the test fails on keyAnswered rather than waiting for
                // good.
                keyAnswered = !box->isVisible();
                if (!keyAnswered)
                    box->MyButtons_Click(0);
            });
            return Module1::ShowMessageForm(text, set, farsi, size, option);
        };
        FormUpdate w;
        ASSERT_TRUE(w.Form_Load());
        w.show();
        int exits = 0;
        // The second Exit waits until the bar has passed the value it had at the first, which
        // proves that more bytes came in after the key. If the first came at 12, the second waits
        // for at least 13.
        int valueAtFirst = -1;
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (w.ProgressBar1->value() > 0 && w.Label2->text().startsWith("file:2") && exits < 2
                && boxes.size() == exits && (exits == 0 || w.ProgressBar1->value() > valueAtFirst)) {
                if (exits == 0)
                    valueAtFirst = w.ProgressBar1->value();
                ++exits;
                w.MyButton_Click(1);
            }
        });
        press.start(0);
        w.MyButton_Click(0);
        EXPECT_TRUE(keyAnswered) << "the key answered";
        EXPECT_EQ(exits, 2) << "the download went on after the key";
        EXPECT_EQ(boxes.size(), 2);
        EXPECT_EQ(programFiles(), before);
        EXPECT_TRUE(started.isEmpty());
    }
}

// Esc, the close box and Exit while a file is being opened all ask before the update stops; an
// answer of OK stops it there, and the program folder stays as it was.
TEST_F(FormUpdateTest, EscCloseAndExitWhileAFileOpensAskAndStopTheUpdate)
{
    const QList<UpdateEntry> slow = {{"restart-quenda", "#!/bin/sh\n"}, {"large.bin", QByteArray(2 * 1024 * 1024, 'L')}};
    publish(slow);
    startServer();
    const auto before = programFiles();
    const struct {
        const char* what;
        // Both moments are read from the window: the label already names the second file, and its
        // bar stands at 0 while the file opens and above 0 once bytes arrive.
        bool whileOpening; // else while the second file is under way
        std::function<void(FormUpdate&)> ask;
    } cases[] = {
        {"Esc", false, [](FormUpdate& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"the close box", false, [](FormUpdate& w) { w.close(); }},
        {"Exit while a file opens", true, [](FormUpdate& w) { w.MyButton_Click(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        started.clear();
        cancelAnswer = 1;
        FormUpdate w;
        ASSERT_TRUE(w.Form_Load());
        w.show();
        bool asked = false;
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            const bool opening = w.Label2->text().startsWith("file:2") && w.ProgressBar1->value() == 0;
            const bool running = w.Label2->text().startsWith("file:2") && w.ProgressBar1->value() > 0;
            if (!asked && (c.whileOpening ? opening : running)) {
                // Set before asking, so that a timer tick during the question cannot ask again.
                asked = true;
                c.ask(w);
            }
        });
        press.start(0);
        bool ended = false;
        try {
            w.MyButton_Click(0);
        } catch (const Ended&) {
            // Caught here, unlike in the tests above, so that an update that ran on is reported
            // for its own case and the remaining cases still run.
            ended = true;
        }
        EXPECT_TRUE(asked);
        EXPECT_FALSE(ended) << "the update ran on and ended the program";
        // One question and no more: the window closing after the OK must not ask again, even when
        // it was the close box that asked.
        EXPECT_EQ(boxes, QStringList{"Are you sure you want to cancel downloading...."});
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(programFiles(), before);
        EXPECT_TRUE(started.isEmpty());
    }
}

// A file that runs on past its signed size is cut off there and refused; the rest is never read.
TEST_F(FormUpdateTest, AFileLongerThanSignedIsCutOffAndRefused)
{
    publish(kUpdate);
    startServer();
    const auto before = programFiles();
    FormUpdate w;
    ASSERT_TRUE(w.Form_Load());
    // Once listed and signed, the server's file grows far past its size.
    writeFile("server/UpdateApps/CorvaneAll/big.bin", kUpdate[2].bytes + QByteArray(8 * 1024 * 1024, 'x'));
    w.MyButton_Click(0);
    EXPECT_EQ(boxes, QStringList{"The update file big.bin was not received correctly."});
    const double total = 2048 + kUpdate[0].bytes.size() + kUpdate[1].bytes.size();
    // lbFar begins with the KB received so far. The signed sizes allow 2101 bytes, about 2.05 KB,
    // while reading the grown file to its end would give more than 8192.
    EXPECT_LE(w.lbFar->text().section(' ', 0, 0).toDouble(), total / 1024) << "read no further than the signed size";
    EXPECT_LE(w.ProgressBar2->value(), w.ProgressBar2->maximum());
    EXPECT_EQ(programFiles(), before);
    EXPECT_TRUE(started.isEmpty());
}

// A rename that fails in the middle of the swap puts back every file already swapped.
TEST_F(FormUpdateTest, AFailedRenameInsideTheSwapPutsEverythingBack)
{
    const auto before = programFiles();
    // Works on the staging class directly, without window or server. The order is begin, then
    // openFile, write and finishFile for each file, then commit. Size and hash are taken from the
    // same bytes, so the files pass their check and only the swap can fail.
    Online::UpdateStaging staging(programFolder());
    QString why;
    ASSERT_TRUE(staging.begin(&why));
    for (const UpdateEntry& e : kUpdate) {
        const Online::UpdateFile file{e.name, e.bytes.size(), QCryptographicHash::hash(e.bytes, QCryptographicHash::Sha256)};
        ASSERT_TRUE(staging.openFile(file, &why));
        ASSERT_TRUE(staging.write(e.bytes.constData(), e.bytes.size(), &why));
        ASSERT_TRUE(staging.finishFile(&why)) << why.toStdString();
    }
    // The last file's new copy is gone when its turn comes: its rename fails after two swaps.
    QFile::remove(programFolder() + Online::UpdateStaging::folderName() + "/new/big.bin");
    EXPECT_FALSE(staging.commit(&why));
    EXPECT_TRUE(why.contains("big.bin")) << why.toStdString();
    // By then restart-quenda, which was not there before, and notes.txt, which was, have been
    // swapped in. Going back means deleting the first and restoring the old copy of the second.
    EXPECT_EQ(programFiles(), before);
    EXPECT_FALSE(QFileInfo::exists(programFolder() + Online::UpdateStaging::folderName()));
}

TEST_F(FormUpdateTest, ASwapCutShortIsPutBackAtTheNextStart)
{
    // What a crash between two renames leaves: one file swapped in, its old one kept aside.
    const QString staging = programFolder() + Online::UpdateStaging::folderName() + "/";
    // Taken before the crash is staged, so it is the state that recover has to bring back, with no
    // staging file left over.
    const auto before = programFiles();
    QDir().mkpath(staging + "new");
    QDir().mkpath(staging + "old");
    QFile::rename(programFolder() + "notes.txt", staging + "old/notes.txt");
    writeFile("program/notes.txt", "new notes");
    // This one has no copy under old, which marks it as new with the update: recover has to delete
    // it, where it puts notes.txt back from old.
    writeFile("program/added.txt", "a file that was not there");
    writeFile("program/" + Online::UpdateStaging::folderName() + "/new/big.bin", "not yet moved");
    // The journal names the files of the swap, one to a line. big.bin is listed but still lies
    // under new, so the swap never reached it and it must not turn up in the program folder.
    writeFile("program/" + Online::UpdateStaging::folderName() + "/journal", "notes.txt\nadded.txt\nbig.bin");
    Online::UpdateStaging::recover(programFolder());
    EXPECT_EQ(programFiles(), before);
}

} // namespace
