/*
 * Exercises IniFile on text handed to parse() and on real files taken through load(), setValue()
 * and save(). load() tells only whether the bytes could be read, while damage() and notUtf8()
 * judge what was in them, so a broken file can still load as Ok. Changes stay in memory until
 * save(), which keeps the lines it was not asked to change. The tests that register a shared
 * folder clear it again on leaving, since the registration would otherwise reach later tests.
 */
#include "MachineUser.h"
#include "TestEnv.h"
#include "platform/IniFile.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <sys/stat.h>
#include <unistd.h>

using Platform::IniFile;

class IniFileTest : public QuendaTest {};

TEST_F(IniFileTest, ReadsTheWayWindowsDoes)
{
    IniFile ini;
    // Only the first '=' splits a line, and blanks round a name or value are dropped, which is why
    // quotes are needed to keep the blanks in "  x  ".
    ini.parse(QStringLiteral("; comment\r\n[Options]\r\nWMP = True  \r\nPath=a=b=c\r\nQuoted=\"  x  \"\r\n"
                             "[ Other ]\nkey=v\n"));
    struct Case { const char* section; const char* key; std::optional<QString> want; };
    const Case cases[] = {
        {"Options", "WMP", QStringLiteral("True")},
        {"OPTIONS", "wmp", QStringLiteral("True")},          // any case
        {"options", "Path", QStringLiteral("a=b=c")},        // value keeps its '='
        {"Options", "Quoted", QStringLiteral("  x  ")},      // surrounding quotes removed
        {"other", "KEY", QStringLiteral("v")},               // LF only, section name trimmed
        {"Options", "missing", std::nullopt},
        {"Missing", "WMP", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.value(c.section, c.key), c.want) << c.section << "/" << c.key;
}

TEST_F(IniFileTest, WritingKeepsOtherLinesAndSpelling)
{
    const QString path = writeFile("a.ini", "; keep me\r\n[Sec]\r\nOne=1\r\n\r\n[Next]\r\nx=y\r\n");
    IniFile ini(path);
    ASSERT_EQ(ini.load(), IniFile::LoadStatus::Ok);
    // An existing key is found in any case and replaced where it stands, with the file's own
    // spelling: "one" changes the line One=1 to One=uno.
    ini.setValue("SEC", "one", "uno");
    // A new key goes after the section's last entry, before the blank line that parts it from
    // [Next]; a new section goes to the end of the file.
    ini.setValue("sec", "Two", "2");
    ini.setValue("New", "k", "v");
    ASSERT_TRUE(ini.save()) << ini.errorString().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("; keep me\r\n[Sec]\r\nOne=uno\r\nTwo=2\r\n\r\n[Next]\r\nx=y\r\n[New]\r\nk=v\r\n"));
}

TEST_F(IniFileTest, MissingUnreadableAndReadOnlyFiles)
{
    IniFile missing(dir() + "none.ini");
    EXPECT_EQ(missing.load(), IniFile::LoadStatus::Missing);
    EXPECT_FALSE(missing.value("a", "b"));

    // A folder exists but holds no text, so it must not be reported as Missing.
    IniFile folder(dir());
    EXPECT_EQ(folder.load(), IniFile::LoadStatus::Unreadable);

    const QString path = writeFile("ro.ini", "[a]\r\nb=c\r\n");
    ::chmod(QFile::encodeName(path).constData(), 0444);
    IniFile ro(path);
    ASSERT_EQ(ro.load(), IniFile::LoadStatus::Ok);
    // A file's mode stops neither root nor a rename over the file, so a save() working either way
    // must look at the mode itself for this to hold.
    ro.setValue("a", "b", "d");
    EXPECT_FALSE(ro.save());
    EXPECT_FALSE(ro.errorString().isEmpty());
    // Read afresh from disk, because the first object still holds the changed value in memory.
    IniFile again(path);
    again.load();
    EXPECT_EQ(again.value("a", "b"), QStringLiteral("c"));
}

// An INI file may lie in the learners' shared "Res/" (the portable settings and passwords in
// "Res/INI/"): a pipe at its name is told unreadable at once, never waited on; a link of the running
// user is still read through.
TEST_F(IniFileTest, APipeAtTheFileIsUnreadableAtOnceAndHerOwnLinkIsRead)
{
    const QString shared = dir() + "Res/";
    ASSERT_TRUE(QDir().mkpath(shared + "INI"));
    Platform::addSharedFolder(shared);
    // Runs on every way out, also when a failed ASSERT returns early.
    const auto forget = qScopeGuard([] { Platform::clearSharedFolders(); });
    // The pipe is refused in the shared folder and in an ordinary one alike.
    for (const QString& folder : {shared + "INI/", dir()}) {
        SCOPED_TRACE(folder.toStdString());
        const QString pipe = folder + "Pipe.ini";
        // Opening a pipe for reading normally blocks until a writer comes, so a plain open in
        // load() would hang this test instead of failing it.
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
        IniFile ini(pipe);
        EXPECT_EQ(ini.load(), IniFile::LoadStatus::Unreadable);
        EXPECT_FALSE(ini.errorString().isEmpty());
        EXPECT_TRUE(ini.sections().isEmpty());
    }
    const QString own = writeFile("mine.ini", "[a]\r\nb=c\r\n");
    ASSERT_TRUE(QFile::link(own, shared + "INI/Mine.ini"));
    IniFile linked(shared + "INI/Mine.ini");
    ASSERT_EQ(linked.load(), IniFile::LoadStatus::Ok);
    EXPECT_EQ(linked.value("a", "b"), QStringLiteral("c"));
}

// Another machine user's link at the INI file in the shared folder, to a root-only file: the file
// is unreadable and nothing of the target is read; a write never goes through the link either.
TEST_F(IniFileTest, AnotherUsersLinkAtTheFileIsNeverReadOrWrittenThrough)
{
    if (nobodyUid() < 0)
        GTEST_SKIP() << "another machine user's link needs root and the user \"nobody\"";
    const QString shared = dir() + "Res/";
    ASSERT_TRUE(QDir().mkpath(shared + "INI"));
    Platform::addSharedFolder(shared);
    const auto forget = qScopeGuard([] { Platform::clearSharedFolders(); });
    const QByteArray secret = "[HKEY_CURRENT_USER\\SoftWare\\Learner]\r\nPass=root only\r\n";
    const QString target = writeFile("private/Corvane.ini", secret);
    ::chmod(QFile::encodeName(target).constData(), 0600);
    const QString path = shared + "INI/Corvane.ini";
    ASSERT_TRUE(QFile::link(target, path));
    // lchown changes the owner of the link itself; chown would follow it and hand over the target.
    // The test runs as root here, whom the target's 0600 mode would not keep from reading, so the
    // refusal has to come from the link.
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid_t(nobodyUid()), gid_t(-1)), 0);

    IniFile ini(path);
    EXPECT_EQ(ini.load(), IniFile::LoadStatus::Unreadable);
    EXPECT_TRUE(ini.sections().isEmpty()) << "nothing of the link's target";
    EXPECT_FALSE(ini.value("HKEY_CURRENT_USER\\SoftWare\\Learner", "Pass"));
    ini.setValue("a", "b", "c");
    // The result is left unchecked: whether the save fails or puts a file in the link's place,
    // what counts is that the target's bytes stay the same.
    ini.save();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), secret) << "the link's target is never written";
}

TEST_F(IniFileTest, MalformedTextNeverFails)
{
    IniFile ini;
    // A header without its closing bracket still opens its section, so k=v belongs to "unclosed".
    // The useless lines after it do not end the parse, and the section can still be written to.
    ini.parse(QStringLiteral("=novalue\r\n[unclosed\r\nk=v\r\n]\r\nno equals here\r\n[]\r\n=\r\n"));
    EXPECT_EQ(ini.value("unclosed", "k"), QStringLiteral("v"));
    ini.setValue("unclosed", "k2", "v2");
    EXPECT_EQ(ini.value("UNCLOSED", "K2"), QStringLiteral("v2"));
}

TEST_F(IniFileTest, AnsiFilesFromWindowsAreRead)
{
    // These bytes cannot be UTF-8: \xD3 opens a two-byte letter, but \xE1 is no continuation byte.
    // The text is therefore read as Windows-1256, giving four letters for four bytes.
    const QString path = writeFile("w.ini", "[s]\r\nname=\xD3\xE1\xC7\xE3\r\n"); // Windows-1256 text
    IniFile ini(path);
    ASSERT_EQ(ini.load(), IniFile::LoadStatus::Ok);
    EXPECT_EQ(ini.value("s", "name"), QStringLiteral(u"\u0633\u0644\u0627\u0645"));
}

TEST_F(IniFileTest, DamageIsToldOnlyOfFilesThatAreNoSettingsText)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        bool damaged;
    };
    // Control bytes are damage in a name but allowed in a value. A last line without its line end
    // is sound if it has an '=', as "Tab=" does, and damaged if it breaks off before one, as
    // "OptionBla" does.
    const Case cases[] = {
        {"as written here", "[SoftWare\\Lindmoor32]\r\nWMP=True\r\nName=\"  two\\r\\nlines  \"\r\n", false},
        {"by hand, LF, comments, blanks, no last line end",
         "; mine\n# also mine\n\n  [ Options ]  \nWMP = True\n=default value\nTab=\ta\tb", false},
        {"a value holding any byte", QByteArray("[s]\r\nk=a\x01" "b\x7f\r\n"), false},
        {"Farsi in UTF-8", "[SoftWare\\QuendaRadarivaProps\\102\\\xD8\xB9\xD9\x84\xDB\x8C]\r\nPass=x\r\n", false},
        {"a Windows file in the Arabic code page", "[s]\r\nname=\xD3\xE1\xC7\xE3\r\n", false},
        {"empty", "", false},
        {"cut inside a name", "[SoftWare\\Lindmoor32]\r\nWMP=True\r\nOptionBla", true},
        {"cut inside a section name", "[SoftWare\\Lindmoor32]\r\nWMP=True\r\n[SoftWare\\Quenda", true},
        {"zeros where the text was", QByteArray(64, '\0'), true},
        {"zeros after the text", QByteArray("[s]\r\nk=v\r\n") + QByteArray(40, '\0'), true},
        {"a name holding a control byte", QByteArray("[s]\r\nk\x02y=v\r\n"), true},
        {"random bytes", QByteArray::fromHex("8f3a00e1d27b44c9a0ff13573e9d2c81b6f0"), true},
    };
    for (const Case& c : cases) {
        const QString path = writeFile("judged.ini", c.bytes);
        IniFile ini(path);
        // Damaged content still loads as Ok, so a caller who cares must ask damage() as well.
        ASSERT_EQ(ini.load(), IniFile::LoadStatus::Ok) << c.what;
        EXPECT_EQ(!ini.damage().isEmpty(), c.damaged) << c.what << ": " << ini.damage().toStdString();
    }
    IniFile ansi(writeFile("ansi.ini", "[s]\r\nname=\xD3\xE1\xC7\xE3\r\n"));
    ansi.load();
    EXPECT_TRUE(ansi.notUtf8());
    // \xD8\xB3 is one complete two-byte letter, so this file counts as UTF-8 although it is not
    // plain ASCII.
    IniFile utf8(writeFile("utf8.ini", "[s]\r\nname=\xD8\xB3\r\n"));
    utf8.load();
    EXPECT_FALSE(utf8.notUtf8());
}

TEST_F(IniFileTest, AFileOnlyThisProgramWritesLosesOnlyItsBrokenBytes)
{
    // Cut inside the last Farsi letter: the names before it stay as they were.
    const QString path = writeFile("u.ini", "[SoftWare\\P\\\xD8\xB9\xD9\x84\xDB\x8C]\r\nPass=x\r\nName=\xD8\xB9\xD9");
    IniFile ini(path);
    // The value ends in \xD8\xB9, a whole letter, and \xD9, the first half of another. Passing
    // true keeps the rest as UTF-8 instead of reading the whole file as Windows-1256, which would
    // garble the section name and make the lookup below fail. notUtf8() still reports the broken
    // byte.
    ASSERT_EQ(ini.load(true), IniFile::LoadStatus::Ok);
    EXPECT_TRUE(ini.notUtf8());
    EXPECT_EQ(ini.value(QStringLiteral(u"SoftWare\\P\\\u0639\u0644\u06CC"), "Pass"), QStringLiteral("x"));
}

TEST_F(IniFileTest, RemovingDamagedLinesLeavesASoundFile)
{
    IniFile ini;
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
    // and 'c' is one.
    ini.parse(QStringLiteral("; note\r\n[a]\r\nk=v\r\nstray\r\n[b\x01" "c]\r\nlost=1\r\n[d]\r\nx=\x02\r\n[cut"));
    EXPECT_FALSE(ini.damage().isEmpty());
    ini.removeDamagedLines();
    // The section with the control byte goes together with its key; were only the header removed,
    // lost=1 would slip into [a]. The stray line and the cut header go too, while the note and
    // x=\x02 stay, a value being free to hold that byte.
    EXPECT_EQ(ini.toText(), QStringLiteral("; note\r\n[a]\r\nk=v\r\n[d]\r\nx=\x02\r\n"));
    IniFile again;
    // The cleaned text must itself pass as sound, or each later load would find damage again.
    again.parse(ini.toText());
    EXPECT_TRUE(again.damage().isEmpty()) << again.damage().toStdString();
}
