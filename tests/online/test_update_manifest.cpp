// Reading the signed update list and the FTP server's error replies.
#include "online/FtpReply.h"
#include "online/UpdateManifest.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

// Checks the update list parser, the signature check and the FTP reply parser against fixed
// inputs. The helper builds one file entry and takes the size as text, so that a malformed size
// can be passed through unchanged. The manifest test joins such entries to a two-line head and
// expects either a filled result or a refusal, while the reply test walks a table of replies with
// the number and text expected from them.
QByteArray line(const QByteArray& size, const QByteArray& name)
{
    // The hash is taken over the name merely to get 64 valid hex digits, so an entry built here is
    // refused for its name or size.
    return "File " + size + ' ' + QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex() + ' ' + name + '\n';
}

TEST(UpdateManifest, AcceptsPlainNamesInOrderOnly)
{
    const QByteArray head = "QuendaUpdate 1\nFolder /UpdateApps/CorvaneAll\n";
    const auto m = Online::parseUpdateManifest(head + line("3", "run") + line("10", "notes with blanks.txt"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->folder, "/UpdateApps/CorvaneAll");
    ASSERT_EQ(m->files.size(), 2);
    EXPECT_EQ(m->files[0].name, "run");
    EXPECT_EQ(m->files[1].name, "notes with blanks.txt");
    EXPECT_EQ(m->files[1].size, 10);

    // Names that differ by case alone count as duplicates: the "twice" row pairs a with A.
    const struct {
        const char* what;
        QByteArray text;
    } refused[] = {
        {"climbing", head + line("1", "../x")},
        {"folder part", head + line("1", "a/b")},
        {"backslash", head + line("1", "a\\b")},
        {"dot", head + line("1", ".")},
        {"control", head + line("1", "a\tb")},
        {"twice", head + line("1", "a") + line("1", "A")},
        {"negative size", head + line("-1", "a")},
        {"size text", head + line("1k", "a")},
        {"short hash", head + "File 1 abcd a\n"},
        {"no files", head},
        {"other format", "QuendaUpdate 2\nFolder /x\n" + line("1", "a")},
        {"relative folder", "QuendaUpdate 1\nFolder x\n" + line("1", "a")},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(Online::parseUpdateManifest(r.text)) << r.what;
}

TEST(UpdateManifest, SignatureMustMatchTheBytesAndTheKey)
{
    const QByteArray manifest = "QuendaUpdate 1\nFolder /x\n";
    EXPECT_FALSE(Online::verifyUpdateSignature(manifest, QByteArray(64, '\0'), Online::updatePublicKey()));
    EXPECT_FALSE(Online::verifyUpdateSignature(manifest, QByteArray(), Online::updatePublicKey()));
    EXPECT_EQ(Online::updatePublicKey().size(), 32);
}

TEST(FtpReply, NumberAndTextOfAnErrorReply)
{
    const struct {
        QByteArray reply;
        bool ok;
        int32_t number;
        const char* text;
    } cases[] = {
        {"550 Failed to open file.", true, 550, "Failed to open file."},
        {"550-Failed", true, 550, "Failed"},
        {"421 Timeout\0after", true, 421, "Timeout"},
        {"530", true, 530, ""},
        {"Login failed", false, 0, ""},
        {"1234567890 too long a number", false, 0, ""},
    };
    for (const auto& c : cases) {
        int32_t number = 0;
        QString text;
        QByteArray reply = c.reply;
        // A QByteArray made from a plain literal ends at the first NUL, so the table row holds
        // just "421 Timeout". The reply is rebuilt with its length, 4 + 7 + 1 + 5 = 17 bytes, to
        // bring the NUL and the text behind it to the parser.
        if (reply.startsWith("421"))
            reply = QByteArray("421 Timeout\0after", 17);
        EXPECT_EQ(Online::parseFtpReply(reply, number, text), c.ok) << c.reply.constData();
        if (c.ok) {
            EXPECT_EQ(number, c.number);
            EXPECT_EQ(text, c.text);
        }
    }
}

} // namespace
