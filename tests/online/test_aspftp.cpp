// The FTP client against a real server on loopback: every operation, its results and error texts.
#include "FtpPeer.h"
#include "OpenLibraries.h"
#include "TestEnv.h"

#include "online/ASPFTP.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Each test gets its own server tree on disk, a running server over it and a client that has a
// server name but no connection yet. Tests look at both ends: what the client reports, and what
// landed on disk.
class AspFtpTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        root = dir() + "server/";
        QDir().mkpath(root + "empty");
        QDir().mkpath(root + "pub/docs");
        QDir().mkpath(root + "pub/locked");
        writeFile("server/pub/a.txt", "alpha");
        writeFile("server/pub/big.bin", QByteArray(2048, 'x'));
        writeFile("server/pub/crlf.txt", "one\r\ntwo\r\n");
        // Without its write permission the folder is listed as read-only, so it carries both 0x10
        // (folder) and 0x1 (read-only). The attribute tests need one entry with both bits; docs
        // has only the first.
        QFile::setPermissions(root + "pub/locked", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        peer = std::make_unique<FtpPeer>(root);
        // A fatal failure in SetUp keeps the test body from running, so no test talks to a server
        // that did not start.
        ASSERT_TRUE(peer->running());
        ftp.set_sServerName(peer->address());
    }
    void TearDown() override
    {
        QFile::setPermissions(root + "pub/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The client lets go while the server is still there to answer; the server goes after it.
        ftp.bDisconnect();
        peer.reset();
        QuendaTest::TearDown();
    }
    // Reads straight from disk, past the client under test. A file that cannot be opened gives
    // "<missing>", so it is not mistaken for an empty one.
    QByteArray serverFile(const QString& relative)
    {
        QFile f(root + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QString root;
    std::unique_ptr<FtpPeer> peer;
    ASPFTP ftp;
};

TEST_F(AspFtpTest, ConnectNeedsAServerAndConnectsOnce)
{
    ASPFTP none;
    EXPECT_FALSE(none.bConnect());
    EXPECT_EQ(none.sError(), "-1: Server name required.");
    EXPECT_EQ(none.sGetCurrentDir(), "-1: No available connection.");
    // The client's own complaints show as -1 in the text while lErrorNum stays 0. A refusal by the
    // server puts its reply code there instead, such as the 550 in later tests.
    EXPECT_EQ(none.lErrorNum(), 0);

    ASSERT_TRUE(ftp.bConnect()) << ftp.sError().toStdString();
    peer->kill(); // a second connect asks nothing of the server
    EXPECT_TRUE(ftp.bConnect());
    // With the server gone, the folder can only come from what the client remembers of its
    // connection.
    EXPECT_EQ(ftp.sGetCurrentDir(), "/");
}

TEST_F(AspFtpTest, TheTransferLibraryOpensWithTheFirstConnection)
{
    // Starting the program does not pay for libcurl and its TLS libraries; the first connection does.
    EXPECT_FALSE(sharedLibraryOpen(QStringLiteral("libcurl.so")));
    ASSERT_TRUE(ftp.bConnect()) << ftp.sError().toStdString();
    EXPECT_TRUE(sharedLibraryOpen(QStringLiteral("libcurl.so")));
    EXPECT_EQ(ftp.sGetCurrentDir(), "/");
}

TEST_F(AspFtpTest, ListingsFilterByAttributes)
{
    ASSERT_TRUE(ftp.bConnect());
    const struct {
        int32_t type;
        QStringList names;
    } cases[] = {
        {0, {"a.txt", "big.bin", "crlf.txt", "docs", "locked"}},
        {16, {"docs", "locked"}},
        {0x11, {"locked"}}, // read-only or folder: every entry that has either bit
        {0x80, {"a.txt", "big.bin", "crlf.txt"}},
    };
    for (const auto& c : cases) {
        QStringList got = ftp.sListDir("/pub", c.type).split(';', Qt::SkipEmptyParts);
        // The expected names are in alphabetical order, while the order of a listing is up to the
        // server.
        got.sort();
        if (c.type == 0x11) {
            // sListDir takes entries sharing any bit: every folder counts.
            EXPECT_EQ(got, QStringList({"docs", "locked"}));
            continue;
        }
        EXPECT_EQ(got, c.names) << c.type;
        EXPECT_EQ(ftp.lErrorNum(), 0);
    }
    // Listing a path also makes it the current folder: the connection began in "/".
    EXPECT_EQ(ftp.sGetCurrentDir(), "/pub");

    // bGetDir keeps the entries holding every bit, each with its own size.
    ASSERT_TRUE(ftp.bGetDir("/pub", 0x11));
    // docs drops out here: 0x10 & 0x11 gives 0x10, which is not the whole mask. locked gives 0x11
    // and stays. With the same mask sListDir returned both.
    ASSERT_EQ(ftp.lGetDirCount(), 1);
    EXPECT_EQ(ftp.sGetDirName(1), "locked");
    ASSERT_TRUE(ftp.bGetDir("", 0x80));
    ASSERT_EQ(ftp.lGetDirCount(), 3);
    // Entries are counted from 1. Comparing by name with the file on disk (5, 2048 and 10 bytes)
    // shows that name and size at one index belong to the same entry.
    for (int i = 1; i <= 3; ++i) {
        const QString name = ftp.sGetDirName(i);
        EXPECT_EQ(ftp.GetFileSize(i), serverFile("pub/" + name).size()) << name.toStdString();
    }
    // Finding nothing is still a success. The description tells a folder without entries from a
    // mask that none of the entries matched.
    EXPECT_TRUE(ftp.bGetDir("/pub/docs", 0));
    EXPECT_EQ(ftp.sErrorDesc(), "Empty Directory");
    EXPECT_TRUE(ftp.bGetDir("/pub", 0x2));
    EXPECT_EQ(ftp.lGetDirCount(), 0);
    EXPECT_EQ(ftp.sErrorDesc(), "No Matching Entries");
}

TEST_F(AspFtpTest, ListingEdgeCases)
{
    ASSERT_TRUE(ftp.bConnect());
    EXPECT_EQ(ftp.sListDir("/empty", 0), "");
    EXPECT_EQ(ftp.lErrorNum(), 0);
    EXPECT_EQ(ftp.sErrorDesc(), "Empty Directory");

    // Emptiness is reported ahead of the mask: docs has no entries to turn away, so the text is
    // the same as without a filter. The next listing has entries, and none carries 0x2.
    EXPECT_EQ(ftp.sListDir("/pub/docs", 0x2), "");
    EXPECT_EQ(ftp.sErrorDesc(), "Empty Directory");
    EXPECT_EQ(ftp.sListDir("/pub", 0x2), "");
    EXPECT_EQ(ftp.sErrorDesc(), "No Matching Entries");

    EXPECT_EQ(ftp.sListDir("/nowhere", 0), "");
    EXPECT_EQ(ftp.lErrorNum(), 550);
    EXPECT_FALSE(ftp.sErrorDesc().isEmpty());

    // A good listing has to follow the refused one, so that the count below belongs to real
    // entries. Valid positions run from 1 to lGetDirCount, and the loop tries the one just outside
    // each end.
    ASSERT_FALSE(ftp.sListDir("/pub", 0).isEmpty());
    for (int index : {0, ftp.lGetDirCount() + 1}) {
        EXPECT_EQ(ftp.sGetDirName(index), "");
        EXPECT_EQ(ftp.sError(), "-1: Index out of range.");
    }
}

TEST_F(AspFtpTest, FileAccessReadsBackOneOrTwo)
{
    // Whatever is set, 1 reads back as 1 and the other values tried read back as 2. The cast is
    // needed because 0x80000000 is an unsigned literal, and braces do not allow narrowing it to
    // int32_t.
    const struct {
        int32_t set, read;
    } cases[] = {{1, 1}, {int32_t(0x80000000), 2}, {2, 2}, {0, 2}};
    for (const auto& c : cases) {
        ftp.set_lFileAccess(c.set);
        EXPECT_EQ(ftp.lFileAccess(), c.read) << c.set;
    }
}

TEST_F(AspFtpTest, AFileOf2048BytesTakesThreeReads)
{
    ftp.set_lFileAccess(2);
    ftp.set_lTransferType(2);
    // There is no bConnect before this: bOpenFile makes the connection itself.
    ASSERT_TRUE(ftp.bOpenFile("/pub/big.bin")) << ftp.sError().toStdString();
    QList<int32_t> counts;
    QByteArray data;
    char block[1024];
    int32_t got = 0;
    // A block that comes back short marks the end of the file. Since 2048 is exactly two blocks,
    // the second read still looks like there may be more, and a third, successful read of 0 bytes
    // ends the loop. A file of 2500 bytes would give 1024, 1024 and 452.
    do {
        ASSERT_TRUE(ftp.InternetReadFile(ftp.mlngINetConnFTP, block, 1024, got));
        counts << got;
        data.append(block, got);
    } while (got == 1024);
    EXPECT_EQ(counts, QList<int32_t>({1024, 1024, 0}));
    EXPECT_EQ(data, serverFile("pub/big.bin"));
    EXPECT_TRUE(ftp.bCloseFile());
    EXPECT_EQ(ftp.mlngINetConnFTP, 0);
}

TEST_F(AspFtpTest, ReadingFilesAndTheirErrors)
{
    ftp.set_lFileAccess(2);
    EXPECT_EQ(ftp.sReadFile(), "");
    EXPECT_EQ(ftp.sError(), "-1: No File Opened.");
    EXPECT_FALSE(ftp.bWriteFile("x"));
    EXPECT_EQ(ftp.sError(), "-1: No File Opened.");

    ftp.set_lTransferType(2);
    ASSERT_TRUE(ftp.bOpenFile("/pub/a.txt"));
    // Opening another file closes the one still open.
    ASSERT_TRUE(ftp.bOpenFile("/pub/crlf.txt"));
    // The text is that of the second file alone, with its CR LF pairs unchanged under transfer
    // type 2.
    EXPECT_EQ(ftp.sReadFile(), "one\r\ntwo\r\n");
    ftp.bCloseFile();

    EXPECT_FALSE(ftp.bOpenFile("/pub/missing.txt"));
    EXPECT_EQ(ftp.lErrorNum(), 550);
    // A refused open must leave the handle at 0, the same value that bCloseFile leaves.
    EXPECT_EQ(ftp.mlngINetConnFTP, 0);
}

TEST_F(AspFtpTest, WritingFilesAndFolderCommands)
{
    ftp.set_lTransferType(2);
    ASSERT_TRUE(ftp.bConnect());
    EXPECT_TRUE(ftp.bMakeDir("/up"));
    EXPECT_TRUE(ftp.bSetCurrentDir("/up"));
    // Access 1 opens for writing, where the reading tests use 2. It has to be set before
    // bOpenFile.
    ftp.set_lFileAccess(1);
    ASSERT_TRUE(ftp.bOpenFile("w.txt"));
    EXPECT_TRUE(ftp.bWriteFile("written "));
    EXPECT_TRUE(ftp.bWriteFile("in two"));
    EXPECT_TRUE(ftp.bCloseFile());
    // The disk is looked at after bCloseFile, because closing is what ends the upload. Both writes
    // must have gone into the same file, one after the other.
    EXPECT_EQ(serverFile("up/w.txt"), "written in two");

    EXPECT_TRUE(ftp.bRename("w.txt", "v.txt"));
    EXPECT_EQ(serverFile("up/v.txt"), "written in two");

    const QString local = writeFile("local.bin", "local bytes");
    EXPECT_TRUE(ftp.bPutFile(local, "put.bin"));
    EXPECT_EQ(serverFile("up/put.bin"), "local bytes");

    const QString target = dir() + "got.bin";
    // The old text has 21 bytes and the new one 11, so a download that did not cut the file to its
    // new length would leave 10 old bytes at the end.
    writeFile("got.bin", "an older, longer file");
    ftp.set_bOverWrite(false);
    EXPECT_FALSE(ftp.bGetFile("put.bin", target));
    ftp.set_bOverWrite(true);
    EXPECT_TRUE(ftp.bGetFile("put.bin", target));
    QFile got(target);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), "local bytes");

    // The folder is emptied and then left before it is removed; a server may refuse to remove a
    // folder that still holds files.
    EXPECT_TRUE(ftp.bDeleteFile("put.bin"));
    EXPECT_TRUE(ftp.bDeleteFile("v.txt"));
    EXPECT_FALSE(ftp.bDeleteFile("v.txt"));
    EXPECT_EQ(ftp.lErrorNum(), 550);
    EXPECT_TRUE(ftp.bSetCurrentDir(".."));
    EXPECT_TRUE(ftp.bRemoveDir("up"));
    EXPECT_FALSE(QDir(root + "up").exists());
    // A name cannot smuggle a second command onto the control connection.
    EXPECT_FALSE(ftp.bMakeDir("x\r\nDELE pub/a.txt"));
    // FTP commands end at CR LF, so a name sent as it stands would have made DELE a command of its
    // own, and this file would be gone.
    EXPECT_EQ(serverFile("pub/a.txt"), "alpha");
}

// A refused upload fails at the open with the server's reply and leaves nothing to write into; a
// write is True only once the server took its bytes.
TEST_F(AspFtpTest, ARefusedUploadFailsAtTheOpen)
{
    ASSERT_TRUE(ftp.bConnect());
    ftp.set_lFileAccess(1);
    const struct {
        const char* name;
        const char* why;
    } refused[] = {
        {"/pub/docs", "a folder stands under that name"},
        {"/nowhere/w.txt", "no such folder"},
    };
    for (const auto& k : refused) {
        EXPECT_FALSE(ftp.bOpenFile(k.name)) << k.why;
        EXPECT_EQ(ftp.lErrorNum(), 550) << k.why << ": " << ftp.sError().toStdString();
        EXPECT_EQ(ftp.mlngINetConnFTP, 0);
        EXPECT_FALSE(ftp.bWriteFile("lost bytes")) << k.why;
        EXPECT_EQ(ftp.sError(), "-1: No File Opened.");
        // Closing with nothing open counts as success, so callers may close after a failed open.
        EXPECT_TRUE(ftp.bCloseFile());
    }
    EXPECT_TRUE(QFileInfo(root + "pub/docs").isDir());

    // accepted: every write reports the bytes taken, and the file holds them all
    ASSERT_TRUE(ftp.bOpenFile("/pub/ok.txt")) << ftp.sError().toStdString();
    // The bytes are plain Latin-1, one per character, so the text handed to bWriteFile and the
    // file on the server must match byte for byte: 100000 and then 3 more.
    const QByteArray block(100000, 'z');
    EXPECT_TRUE(ftp.bWriteFile(QString::fromLatin1(block)));
    EXPECT_TRUE(ftp.bWriteFile("end"));
    EXPECT_TRUE(ftp.bCloseFile());
    EXPECT_EQ(serverFile("pub/ok.txt"), block + "end");
}

TEST_F(AspFtpTest, CommandsThatNeedAConnectionSaySo)
{
    // This object has no connection, and the four commands below do not make one on their own,
    // unlike bOpenFile and bRename further down.
    ASPFTP fresh;
    const struct {
        std::function<bool()> call;
    } cases[] = {
        {[&] { return fresh.bMakeDir("d"); }},
        {[&] { return fresh.bRemoveDir("d"); }},
        {[&] { return fresh.bDeleteFile("f"); }},
        {[&] { return fresh.bSetCurrentDir("d"); }},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.call());
        EXPECT_EQ(fresh.sError(), "-1: No available connection.");
    }
    // Those that connect themselves report that they could not.
    fresh.set_sServerName("ftp://127.0.0.1:1");
    EXPECT_FALSE(fresh.bOpenFile("f"));
    EXPECT_EQ(fresh.sError(), "-1: Could not connect to server.");
    EXPECT_FALSE(fresh.bRename("a", "b"));
    EXPECT_EQ(fresh.sError(), "-1: Could not connect to server.");
}

TEST_F(AspFtpTest, QuickOperationsLeaveTheObjectDisconnected)
{
    // Starting out connected shows that a quick operation also ends a connection that was open
    // before it.
    ASSERT_TRUE(ftp.bConnect());
    const QString server = peer->address();
    EXPECT_TRUE(ftp.bQMakeDir(server, "anonymous", "", "/quick"));
    EXPECT_EQ(ftp.sGetCurrentDir(), "-1: No available connection.");
    const QString local = writeFile("q.txt", "quick");
    EXPECT_TRUE(ftp.bQPutFile(server, "anonymous", "", local, "/quick/q.txt", 2));
    EXPECT_TRUE(ftp.bQRename(server, "anonymous", "", "/quick/q.txt", "/quick/r.txt"));
    EXPECT_TRUE(ftp.bQGetFile(server, "anonymous", "", "/quick/r.txt", dir() + "r.txt", 2, true));
    EXPECT_TRUE(ftp.bQDeleteFile(server, "anonymous", "", "/quick/r.txt"));
    EXPECT_TRUE(ftp.bQRemoveDir(server, "anonymous", "", "/quick"));
    // The connection works here and the server refuses, hence 550. The call after the next fails
    // earlier, at connecting, and gives the client's own text.
    EXPECT_FALSE(ftp.bQRemoveDir(server, "anonymous", "", "/quick"));
    EXPECT_EQ(ftp.lErrorNum(), 550);
    EXPECT_FALSE(ftp.bQMakeDir("ftp://127.0.0.1:1", "anonymous", "", "/x"));
    EXPECT_EQ(ftp.sError(), "-1: Could not connect to server.");
    EXPECT_EQ(ftp.sGetCurrentDir(), "-1: No available connection.");
}

TEST(AspFtpText, ConvertCrLfKeepsTheCarriageReturn)
{
    // Of each CR LF pair the line feed becomes <br> and the carriage return stays. The line feed
    // between b and c has no carriage return before it and is left alone.
    EXPECT_EQ(ASPFTP::sConvertCrLf("a\r\nb\nc\r\n"), "a\r<br>b\nc\r<br>");
}

TEST(AspFtpText, ItemsKeepTheirOrderAndAttributeBits)
{
    colItem items;
    items.Add("one", 0x10 | 0x1);
    items.Add("Two", 0x80);
    // Positions run from 1, so with two items both 0 and 3 are refused with -1. Looking up by name
    // ignores case, and after the first item is removed the second moves up to position 1.
    EXPECT_EQ(items.Remove(0), -1);
    EXPECT_EQ(items.Remove(3), -1);
    EXPECT_EQ(items.Item("two")->Name, "Two");
    EXPECT_TRUE(items.Item(1)->IsDirectory());
    EXPECT_TRUE(items.Item(1)->IsReadOnly());
    EXPECT_TRUE(items.Item(2)->IsNormal());
    EXPECT_EQ(items.Remove(1), 0);
    EXPECT_EQ(items.Item(1)->Name, "Two");
}

} // namespace
