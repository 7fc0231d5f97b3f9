/*
 * Drives the registry store through two ini files under dir(), u.ini for the current user and
 * m.ini for the machine, and checks both what its objects answer and what reaches the disk. Most
 * tests change values through one Registry and then open another on the same paths, so the answer
 * comes from the file and not from the first object's memory. Two objects alive together play two
 * programs that share the user file, with u.ini.lock beside it guarding the writes. Further on,
 * writes fail, are held back until writeHeldChanges, or meet a damaged user file, and there the
 * order of the calls is itself what is tested.
 */
#include "FullDisk.h"
#include "TestEnv.h"
#include "platform/Registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <chrono>
#include <thread>
#include <vector>

using Platform::RegRoot;
using Platform::Registry;

class RegistryTest : public QuendaTest {};

TEST_F(RegistryTest, KeysAndValuesIgnoreCaseAndSurviveReload)
{
    {
        // The inner block ends this object's life before the file is opened again, so the values
        // compared below have made the trip through the disk.
        Registry r(dir() + "u.ini", dir() + "m.ini");
        ASSERT_TRUE(r.createKey(RegRoot::CurrentUser, "SoftWare\\Lindmoor32"));
        // Another spelling and a trailing backslash still name the same key. The next check shows
        // that making a key also makes its parent.
        EXPECT_TRUE(r.keyExists(RegRoot::CurrentUser, "software\\LINDMOOR32\\"));
        EXPECT_TRUE(r.keyExists(RegRoot::CurrentUser, "software"));
        // Each of these could be changed by a plain name=value line: nothing at all, spaces at the
        // ends, a line break, quotes, backslashes, and an equals sign inside the value.
        const QString tricky[] = {"", "  leading and trailing  ", "two\r\nlines", "\"quoted\"", "C:\\x\\y", "a=b"};
        int i = 0;
        for (const QString& v : tricky)
            ASSERT_TRUE(r.setValue(RegRoot::CurrentUser, "SOFTWARE\\lindmoor32", QString("v%1").arg(i++), v));
    }
    Registry r(dir() + "u.ini", dir() + "m.ini");
    const QString tricky[] = {"", "  leading and trailing  ", "two\r\nlines", "\"quoted\"", "C:\\x\\y", "a=b"};
    // Written as v0 to v5 and read as V0 to V5, so value names ignore case as well. The 6 has to
    // follow the length of tricky, which is indexed here without a check.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.value(RegRoot::CurrentUser, "Software\\Lindmoor32", QString("V%1").arg(i)), tricky[i]) << i;
    // A name that is not there gives no value, which differs from v0 above, whose stored text is
    // empty but present.
    EXPECT_FALSE(r.value(RegRoot::CurrentUser, "Software\\Lindmoor32", "absent"));
}

TEST_F(RegistryTest, MachinePartIsReadOnlyAndSubKeysAreListed)
{
    // The first header ends in a backslash, and MediaPlayer\10.0 has no header of its own: it
    // exists only as the parent of Setup. The reader has to cope with both.
    writeFile("m.ini", "[SoftWare\\QuendaRadarivaProps\\102\\]\r\nRunFromHard=True\r\n"
                       "[SOFTWARE\\MICROSOFT\\MediaPlayer\\9.0]\r\n[SOFTWARE\\MICROSOFT\\MediaPlayer\\10.0\\Setup]\r\n");
    Registry r(dir() + "u.ini", dir() + "m.ini");
    EXPECT_EQ(r.value(RegRoot::Machine, "softWARE\\QuendaRadarivaProps\\102", "runfromhard"), QStringLiteral("True"));
    // The key exists, so the refusal comes from the machine root and not from a missing key.
    EXPECT_FALSE(r.setValue(RegRoot::Machine, "SoftWare\\QuendaRadarivaProps\\102", "x", "y"));
    EXPECT_FALSE(r.createKey(RegRoot::Machine, "SoftWare\\New"));
    // Only direct children are listed: 9.0 from its own header, 10.0 taken from the path
    // 10.0\Setup. The order is compared too, and sorting the names as text would put 10.0 first.
    EXPECT_EQ(r.subKeys(RegRoot::Machine, "Software\\Microsoft\\MediaPlayer"), QStringList({"9.0", "10.0"}));
    EXPECT_TRUE(r.keyExists(RegRoot::Machine, "Software\\Microsoft\\MediaPlayer\\10.0"));
    // The user root can be written, but setValue does not make a missing key. Callers use
    // createKey first, or setValues, which makes it.
    EXPECT_FALSE(r.setValue(RegRoot::CurrentUser, "No\\Such\\Key", "x", "y"));
}

TEST_F(RegistryTest, DeletingKeysTakesSubKeys)
{
    Registry r(dir() + "u.ini", dir() + "m.ini");
    ASSERT_TRUE(r.createKey(RegRoot::CurrentUser, "A\\B\\C"));
    // A\BB begins with the same letters as A\B but is its sibling. Deleting has to match whole
    // path parts, since a bare prefix match would take this key as well.
    ASSERT_TRUE(r.createKey(RegRoot::CurrentUser, "A\\BB"));
    EXPECT_TRUE(r.deleteKey(RegRoot::CurrentUser, "a\\b"));
    EXPECT_FALSE(r.keyExists(RegRoot::CurrentUser, "A\\B\\C"));
    EXPECT_TRUE(r.keyExists(RegRoot::CurrentUser, "A\\BB"));
}

TEST_F(RegistryTest, ProgramsSharingTheFileKeepEachOthersValues)
{
    // The launcher and the program each hold the store from their start, then change one value each.
    Registry launcher(dir() + "u.ini", dir() + "m.ini");
    ASSERT_TRUE(launcher.createKey(RegRoot::CurrentUser, "SoftWare\\Props"));
    ASSERT_TRUE(launcher.setValue(RegRoot::CurrentUser, "SoftWare\\Props", "Old", "1"));
    // At this point the file holds Old=1 and no Design, so everything launcher writes from here on
    // is news to program.
    Registry program(dir() + "u.ini", dir() + "m.ini");
    ASSERT_TRUE(launcher.setValue(RegRoot::CurrentUser, "SoftWare\\Props", "Design", "True"));
    ASSERT_TRUE(launcher.createKey(RegRoot::CurrentUser, "SoftWare\\Launcher"));
    // Saving only what program knew at its start would wipe out Design and the Launcher key. The
    // file has to be taken in first and this one change put on top of it.
    ASSERT_TRUE(program.setValue(RegRoot::CurrentUser, "SoftWare\\Props", "Transition", "False"));
    ASSERT_TRUE(program.deleteValue(RegRoot::CurrentUser, "SoftWare\\Props", "Old"));
    // launcher set Old itself and was never told of the deletion. Its write must not bring Old
    // back from its own memory.
    ASSERT_TRUE(launcher.setValue(RegRoot::CurrentUser, "SoftWare\\Props", "Pack", "6"));

    Registry later(dir() + "u.ini", dir() + "m.ini");
    EXPECT_EQ(later.value(RegRoot::CurrentUser, "SoftWare\\Props", "Design"), QStringLiteral("True"));
    EXPECT_EQ(later.value(RegRoot::CurrentUser, "SoftWare\\Props", "Transition"), QStringLiteral("False"));
    EXPECT_EQ(later.value(RegRoot::CurrentUser, "SoftWare\\Props", "Pack"), QStringLiteral("6"));
    EXPECT_FALSE(later.value(RegRoot::CurrentUser, "SoftWare\\Props", "Old")) << "a deleted value stays deleted";
    EXPECT_TRUE(later.keyExists(RegRoot::CurrentUser, "SoftWare\\Launcher"));
    // A writer also takes in what the others wrote before its change.
    EXPECT_EQ(program.value(RegRoot::CurrentUser, "SoftWare\\Props", "Design"), QStringLiteral("True"));
}

TEST_F(RegistryTest, WritersInParallelLoseNothing)
{
    {
        Registry setup(dir() + "u.ini", dir() + "m.ini");
        // Made before the threads start, because setValue fails on a missing key and the writers
        // below do not look at its result.
        ASSERT_TRUE(setup.createKey(RegRoot::CurrentUser, "K"));
    }
    constexpr int kWriters = 3, kValues = 20;
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        // Each thread opens its own Registry, so the writers meet only at the file and its lock,
        // as separate programs would. w is captured by value because the loop goes on changing it
        // while the thread runs.
        threads.emplace_back([this, w] {
            Registry r(dir() + "u.ini", dir() + "m.ini");
            for (int i = 0; i < kValues; ++i)
                r.setValue(RegRoot::CurrentUser, "K", QString("w%1v%2").arg(w).arg(i), "x");
        });
    }
    for (std::thread& t : threads)
        t.join();
    Registry r(dir() + "u.ini", dir() + "m.ini");
    // The names run from w0v0 to w2v19 and none occurs twice, so 3 * 20 = 60 are expected. Two
    // writers that both read the file before either wrote would leave fewer.
    EXPECT_EQ(r.valueNames(RegRoot::CurrentUser, "K").size(), kWriters * kValues);
    EXPECT_FALSE(QFile::exists(dir() + "u.ini.lock")) << "the lock goes with its writer";
}

TEST_F(RegistryTest, AWriteOnAFullDiskKeepsTheFileAndTheValueForThisRun)
{
    Registry r(dir() + "u.ini", dir() + "m.ini");
    ASSERT_TRUE(r.createKey(RegRoot::CurrentUser, "K"));
    ASSERT_TRUE(r.setValue(RegRoot::CurrentUser, "K", "a", "1"));
    QFile file(dir() + "u.ini");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole content is kept for a byte by byte comparison, which also catches a file that was
    // cut short or partly rewritten.
    const QByteArray before = file.readAll();
    file.close();
    {
        // Eight bytes cannot hold the key's header and its values. The block ends the shortage
        // before the file is opened and compared.
        FullDisk full(8);
        // False means that the value did not reach the disk, not that it was dropped: b stays in
        // memory, and lastError() tells the reason.
        EXPECT_FALSE(r.setValue(RegRoot::CurrentUser, "K", "b", "2"));
    }
    EXPECT_FALSE(r.lastError().isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before) << "the old file, whole";
    EXPECT_EQ(r.value(RegRoot::CurrentUser, "K", "b"), QStringLiteral("2")) << "the program goes on with it";
}

TEST_F(RegistryTest, AValueSetAsItAlreadyIsWritesNothing)
{
    // Start-up sets the same values every run: only a real change may cost a write.
    {
        Registry first(dir() + "u.ini", dir() + "m.ini");
        ASSERT_TRUE(first.createKey(RegRoot::CurrentUser, "SoftWare\\Props"));
        ASSERT_TRUE(first.setValue(RegRoot::CurrentUser, "SoftWare\\Props", "Limited", "False"));
        ASSERT_TRUE(first.setValue(RegRoot::CurrentUser, "SoftWare\\Props", "Line", "two\r\nlines"));
    }
    Registry program(dir() + "u.ini", dir() + "m.ini");
    // The rows build on each other, so their order matters. The fourth turns Limited to True and
    // is written; the fifth asks for the same again and is not. LIMITED finds the stored Limited,
    // and New counts as a change although its value is empty, because the name was not there
    // before.
    const struct {
        const char* name;
        QString value;
        bool written;
    } cases[] = {{"Limited", "False", false}, {"LIMITED", "False", false}, {"Line", "two\r\nlines", false},
                 {"Limited", "True", true},   {"Limited", "True", false},  {"New", "", true}};
    for (const auto& c : cases) {
        const QDateTime before = QFileInfo(dir() + "u.ini").lastModified();
        std::this_thread::sleep_for(std::chrono::milliseconds(15)); // a write now shows in the file's time
        // The call succeeds whether or not it writes, so only the file's time can tell the two
        // apart.
        EXPECT_TRUE(program.setValue(RegRoot::CurrentUser, "SoftWare\\Props", c.name, c.value)) << c.name;
        EXPECT_EQ(QFileInfo(dir() + "u.ini").lastModified() != before, c.written) << c.name << " " << c.value.toStdString();
        EXPECT_EQ(program.value(RegRoot::CurrentUser, "SoftWare\\Props", c.name), c.value) << c.name;
    }
    Registry later(dir() + "u.ini", dir() + "m.ini");
    EXPECT_EQ(later.value(RegRoot::CurrentUser, "SoftWare\\Props", "Limited"), QStringLiteral("True"));
    // An empty value must come back as present and empty. Had New never been stored, there would
    // be no value to compare and this would fail.
    EXPECT_EQ(later.value(RegRoot::CurrentUser, "SoftWare\\Props", "New"), QString());
}

TEST_F(RegistryTest, AWriteTakesInEveryChangeAnotherProgramMadeSinceTheLast)
{
    // The store reads the file again only when it changed; a change of the same size made at once
    // after the last one is a change too.
    Registry program(dir() + "u.ini", dir() + "m.ini");
    ASSERT_TRUE(program.createKey(RegRoot::CurrentUser, "Props"));
    Registry launcher(dir() + "u.ini", dir() + "m.ini");
    // From the second round on, each value only swaps one digit for another and the size stays the
    // same. A store that compared sizes alone would miss launcher's write.
    for (const char* pack : {"6", "7", "8"}) {
        ASSERT_TRUE(launcher.setValue(RegRoot::CurrentUser, "Props", "Pack", pack));
        ASSERT_TRUE(program.setValue(RegRoot::CurrentUser, "Props", "Seen", pack));
        // program never sets Pack. It can know the value only because its own write of Seen took
        // in the file first.
        EXPECT_EQ(program.value(RegRoot::CurrentUser, "Props", "Pack"), QString::fromLatin1(pack));
        // A fresh object shows the other half: program's write did not put the Pack of the round
        // before back into the file.
        Registry later(dir() + "u.ini", dir() + "m.ini");
        EXPECT_EQ(later.value(RegRoot::CurrentUser, "Props", "Pack"), QString::fromLatin1(pack));
        EXPECT_EQ(later.value(RegRoot::CurrentUser, "Props", "Seen"), QString::fromLatin1(pack));
    }
    // Set back by hand to what the store last wrote: still read again before the next change.
    QFile f(dir() + "u.ini");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    f.close();
    // This goes around the store and its lock, as an editor would, and rewrites the file in place.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // replace() changes the array it is called on, so it works on a copy of the const text. Pack=8
    // becomes Pack=9 and the length stays the same.
    f.write(QByteArray(text).replace("Pack=8", "Pack=9"));
    f.close();
    // Seen goes from 8 to 9, a real change, so a write is due. Without reading the file again
    // first, program would write its remembered Pack=8 over the 9.
    ASSERT_TRUE(program.setValue(RegRoot::CurrentUser, "Props", "Seen", "9"));
    Registry later(dir() + "u.ini", dir() + "m.ini");
    EXPECT_EQ(later.value(RegRoot::CurrentUser, "Props", "Pack"), QStringLiteral("9"));
}

TEST_F(RegistryTest, ManyValuesOfAKeyGoInOneWriteThatMakesTheKey)
{
    // No createKey comes before the first setValues here: the batch has to make the key and its
    // parents itself.
    Registry program(dir() + "u.ini", dir() + "m.ini");
    const QList<std::pair<QString, QString>> values = {
        {"RunFromHard", "True"}, {"HardPath1", "/media/one/"}, {"HardPath2", "  two  "}};
    // The trailing backslash is dropped, so this is the same key that is named without one below.
    ASSERT_TRUE(program.setValues(RegRoot::CurrentUser, "SoftWare\\Props\\10\\", values));
    Registry later(dir() + "u.ini", dir() + "m.ini");
    EXPECT_TRUE(later.keyExists(RegRoot::CurrentUser, "SoftWare\\Props\\10"));
    for (const auto& [name, value] : values)
        EXPECT_EQ(later.value(RegRoot::CurrentUser, "software\\props\\10", name), value) << name.toStdString();

    // The same values again change nothing, so the file is not written; one new value is.
    const QDateTime before = QFileInfo(dir() + "u.ini").lastModified();
    // Without the pause, a wrongly made write could fall within the same tick of the file's time
    // and go unseen.
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    ASSERT_TRUE(program.setValues(RegRoot::CurrentUser, "SoftWare\\Props\\10", values));
    EXPECT_EQ(QFileInfo(dir() + "u.ini").lastModified(), before);
    // HardPath1 is as before and only Pack is new. One differing value is enough for the whole
    // batch to be written.
    ASSERT_TRUE(program.setValues(RegRoot::CurrentUser, "SoftWare\\Props\\10", {{"HardPath1", "/media/one/"}, {"Pack", "6"}}));
    EXPECT_NE(QFileInfo(dir() + "u.ini").lastModified(), before);
    EXPECT_EQ(Registry(dir() + "u.ini", dir() + "m.ini").value(RegRoot::CurrentUser, "SoftWare\\Props\\10", "Pack"),
              QStringLiteral("6"));
    EXPECT_FALSE(program.setValues(RegRoot::Machine, "SoftWare\\Props\\10", values)) << "the machine part is read-only";
}

TEST_F(RegistryTest, AChangeThatChangesNothingNeedsNoLock)
{
    // Start-up makes keys that are there and sets values as they are: while another program holds
    // the file's lock, these neither wait for it nor fail.
    Registry program(dir() + "u.ini", dir() + "m.ini");
    ASSERT_TRUE(program.createKey(RegRoot::CurrentUser, "SoftWare\\Props"));
    ASSERT_TRUE(program.setValue(RegRoot::CurrentUser, "SoftWare\\Props", "Pack", "6"));
    // The test takes the very lock file that the store uses, so a call that needed the lock would
    // have to wait for it or fail.
    QLockFile other(dir() + "u.ini.lock");
    // With a timeout of 0 this does not wait, so getting the lock also shows that the two writes
    // above have let it go.
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_TRUE(program.createKey(RegRoot::CurrentUser, "software\\props"));
    // PACK differs from the stored Pack only in case, so it is the same value already set and not
    // a second name.
    EXPECT_TRUE(program.setValue(RegRoot::CurrentUser, "SoftWare\\Props", "PACK", "6"));
    EXPECT_TRUE(program.setValues(RegRoot::CurrentUser, "SoftWare\\Props", {{"Pack", "6"}}));
    EXPECT_TRUE(program.lastError().isEmpty()) << program.lastError().toStdString();
    other.unlock();

    // Once another program has written the file, "already so" is judged on the file as it is now.
    Registry launcher(dir() + "u.ini", dir() + "m.ini");
    ASSERT_TRUE(launcher.setValue(RegRoot::CurrentUser, "SoftWare\\Props", "Pack", "7"));
    // program last saw Pack=6 and is asked to set 6. Judged on its memory that is no change, and
    // launcher's 7 would stay; judged on the file it is one, and 6 gets written.
    ASSERT_TRUE(program.setValue(RegRoot::CurrentUser, "SoftWare\\Props", "Pack", "6"));
    EXPECT_EQ(Registry(dir() + "u.ini", dir() + "m.ini").value(RegRoot::CurrentUser, "SoftWare\\Props", "Pack"),
              QStringLiteral("6"));
}

TEST_F(RegistryTest, AFreshHomesFirstWritesWaitForTheFirstWindow)
{
    const QString file = dir() + "u.ini";
    Registry program(file, dir() + "m.ini");
    // The hold has to begin before the first change. From here on the calls below return true
    // while their changes wait in memory.
    program.holdFirstWrite();
    ASSERT_TRUE(program.setValues(RegRoot::CurrentUser, "SoftWare\\Props\\102",
                                  {{"RunFromHard", "True"}, {"HardPath1", "  /opt/quenda/ "}}));
    ASSERT_TRUE(program.setValue(RegRoot::CurrentUser, "SoftWare\\Props\\102", "Limited", "False"));
    ASSERT_TRUE(program.createKey(RegRoot::CurrentUser, "SoftWare\\Empty"));
    EXPECT_EQ(program.value(RegRoot::CurrentUser, "Software\\props\\102", "HardPath1"), QStringLiteral("  /opt/quenda/ "))
        << "read back from memory";
    EXPECT_FALSE(QFileInfo::exists(file)) << "nothing written before the window is up";

    // Meanwhile another program makes the file; neither loses anything.
    {
        // launcher has no hold, so its writes go out at once and create the file. Its second one
        // touches SoftWare\Props\102, a key that program is holding changes for.
        Registry launcher(file, dir() + "m.ini");
        ASSERT_TRUE(launcher.setValues(RegRoot::CurrentUser, "SoftWare\\Launcher", {{"Pack", "6"}}));
        ASSERT_TRUE(launcher.setValues(RegRoot::CurrentUser, "SoftWare\\Props\\102", {{"Design", "True"}}));
    }
    ASSERT_TRUE(program.setValue(RegRoot::CurrentUser, "SoftWare\\Props\\102", "Compile", "False"))
        << "still held: the file was not there when the hold began";

    // The held changes are laid over what the file holds by now, value by value. Props\102 ends
    // with program's four values and launcher's Design; writing the held key as a whole would lose
    // Design.
    ASSERT_TRUE(program.writeHeldChanges());
    Registry later(file, dir() + "m.ini");
    const QList<std::pair<const char*, const char*>> expected = {
        {"RunFromHard", "True"}, {"HardPath1", "  /opt/quenda/ "}, {"Limited", "False"}, {"Compile", "False"}, {"Design", "True"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(later.value(RegRoot::CurrentUser, "SoftWare\\Props\\102", name), QString::fromLatin1(value)) << name;
    EXPECT_EQ(later.value(RegRoot::CurrentUser, "SoftWare\\Launcher", "Pack"), QStringLiteral("6"));
    // This key has no values, so it has to be held and written as a key of its own, not just as
    // the place of some value.
    EXPECT_TRUE(later.keyExists(RegRoot::CurrentUser, "SoftWare\\Empty"));

    // The hold is over: writes go through at once again.
    ASSERT_TRUE(program.setValue(RegRoot::CurrentUser, "SoftWare\\Props\\102", "Limited", "True"));
    // program is still alive and has not been asked to write anything more, so a new object sees
    // True only if the change went straight to the file.
    EXPECT_EQ(Registry(file, dir() + "m.ini").value(RegRoot::CurrentUser, "SoftWare\\Props\\102", "Limited"),
              QStringLiteral("True"));
    EXPECT_TRUE(program.writeHeldChanges()) << "nothing left to write";
}

TEST_F(RegistryTest, AHomeWithSettingsIsWrittenThroughDuringTheHold)
{
    const QString file = dir() + "u.ini";
    // The file exists before the hold is asked for. That is the difference from the test above,
    // and it makes holdFirstWrite leave the writes as they are.
    writeFile("u.ini", "[SoftWare\\Props]\r\nOld=1\r\n");
    Registry program(file, dir() + "m.ini");
    program.holdFirstWrite();
    ASSERT_TRUE(program.setValue(RegRoot::CurrentUser, "SoftWare\\Props", "New", "2"));
    // Opened before writeHeldChanges is called, so New can have come only from a write made at
    // once. Old shows that the file's earlier content was kept.
    Registry other(file, dir() + "m.ini");
    EXPECT_EQ(other.value(RegRoot::CurrentUser, "SoftWare\\Props", "New"), QStringLiteral("2"));
    EXPECT_EQ(other.value(RegRoot::CurrentUser, "SoftWare\\Props", "Old"), QStringLiteral("1"));
    EXPECT_TRUE(program.writeHeldChanges());
}

TEST_F(RegistryTest, HeldSettingsThatCannotBeWrittenStayForThisRun)
{
    const QString file = dir() + "u.ini";
    Registry program(file, dir() + "m.ini");
    program.holdFirstWrite();
    // True although nothing is on disk yet. While changes are held, a failure can show only when
    // writeHeldChanges is called, so its result matters.
    ASSERT_TRUE(program.setValues(RegRoot::CurrentUser, "K", {{"a", "1"}}));
    {
        FullDisk full(8);
        EXPECT_FALSE(program.writeHeldChanges());
    }
    EXPECT_FALSE(program.lastError().isEmpty());
    EXPECT_EQ(program.value(RegRoot::CurrentUser, "K", "a"), QStringLiteral("1"));
    // A new object finds no value, while program still answers from memory. The failed write must
    // not leave a part of the settings behind for the next start to read.
    EXPECT_FALSE(Registry(file, dir() + "m.ini").value(RegRoot::CurrentUser, "K", "a")) << "no cut-off file";
}

TEST_F(RegistryTest, ADamagedUserFileIsKeptAsideBeforeItIsWrittenAnew)
{
    // The marker text keeps a file that cannot be opened apart from one that is there and empty.
    auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The first row ends in "Pa", a line without an equals sign. The zeros are built with an
    // explicit length, since a plain string literal would end at the first of them.
    const Case damaged[] = {
        {"cut inside a line", "[SoftWare\\Lindmoor32]\r\nWMP=True\r\n[SoftWare\\QuendaRadarivaProps\\102\\Ali]\r\nPa"},
        // Written here as UTF-8 only: cut inside a Farsi letter, the rest would be read as ANSI.
        {"cut inside a character", "[SoftWare\\Lindmoor32]\r\nName=\xD8\xB9\xD9\x84\xDB"},
        {"random bytes", QByteArray::fromHex("8f3a00e1d27b44c9a0ff13573e9d2c81b6f0")},
        {"zeros", QByteArray(512, '\0')},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.what);
        // "cut inside a line" becomes the folder cut_inside_a_line. With a folder for each case,
        // every copy gets the first free name, and the block after the loop can come back to that
        // one folder.
        const QString folder = dir() + QString::fromLatin1(c.what).replace(' ', '_') + "/";
        // writeFile takes a path relative to dir() and gives back the full one, so the leading
        // dir() is cut off the folder first.
        const QString user = writeFile(folder.mid(dir().size()) + "registry.ini", c.bytes);
        Registry r(user, dir() + "m.ini");
        EXPECT_TRUE(r.takeNotice().isEmpty()) << "reading says nothing";
        EXPECT_EQ(bytesOf(user), c.bytes) << "reading writes nothing";
        // The old bytes have to be set aside before the first write replaces them. In a row whose
        // text already has this key, createKey may find nothing to do and leave that to setValue,
        // so the copy is checked after both.
        ASSERT_TRUE(r.createKey(RegRoot::CurrentUser, "SoftWare\\Lindmoor32"));
        ASSERT_TRUE(r.setValue(RegRoot::CurrentUser, "SoftWare\\Lindmoor32", "Transition", "True"));
        EXPECT_EQ(bytesOf(folder + "registry_Damaged.ini"), c.bytes) << "the file as it was, beside it";
        // takeNotice hands the message over and clears it, so the text is kept in a variable for
        // the two searches.
        const QString notice = r.takeNotice();
        EXPECT_TRUE(notice.contains("damaged") && notice.contains("registry_Damaged.ini")) << notice.toStdString();
        EXPECT_TRUE(r.takeNotice().isEmpty()) << "told once";
        // The new file is sound: later writes keep nothing more aside.
        ASSERT_TRUE(r.setValue(RegRoot::CurrentUser, "SoftWare\\Lindmoor32", "WMP", "True"));
        EXPECT_TRUE(r.takeNotice().isEmpty());
        // The list has to match exactly, so a lock or temporary file left in the folder would fail
        // here too. The names come sorted, with the dot before the underscore.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"registry.ini", "registry_Damaged.ini"}));
        Registry again(user, dir() + "m.ini");
        EXPECT_EQ(again.value(RegRoot::CurrentUser, "SoftWare\\Lindmoor32", "Transition"), QStringLiteral("True"));
    }

    // A second damage later is kept under the next name; the first copy stays.
    const QString user = dir() + "cut_inside_a_line/registry.ini";
    // This replaces the file repaired in the loop with a newly cut one, while the first copy still
    // lies beside it.
    writeFile("cut_inside_a_line/registry.ini", "[SoftWare\\Lindmoor32]\r\nWM");
    Registry r(user, dir() + "m.ini");
    ASSERT_TRUE(r.setValue(RegRoot::CurrentUser, "SoftWare\\Lindmoor32", "WMP", "False"));
    // The first copy carries no number and the next one gets 2. The check after it makes sure that
    // the older copy was not written over.
    EXPECT_EQ(bytesOf(dir() + "cut_inside_a_line/registry_Damaged2.ini"), QByteArray("[SoftWare\\Lindmoor32]\r\nWM"));
    EXPECT_EQ(bytesOf(dir() + "cut_inside_a_line/registry_Damaged.ini"), damaged[0].bytes);
}

TEST_F(RegistryTest, ASoundUserFileIsNeverSetAside)
{
    // Signs that alone do not mean damage: bare line feeds, a comment line, spaces around the
    // equals sign, no line break at the end, and an empty file.
    const QByteArray sound[] = {
        "[SoftWare\\Lindmoor32]\r\nWMP=True\r\nName=\"  x  \"\r\n",
        "; kept by hand\n\n[SoftWare\\Lindmoor32]\nWMP = True",
        "",
    };
    for (const QByteArray& bytes : sound) {
        // All rounds share one path, and the folder is not emptied between them. A copy wrongly
        // made in one round would still be listed in the next.
        const QString user = writeFile("sound/registry.ini", bytes);
        Registry r(user, dir() + "m.ini");
        ASSERT_TRUE(r.createKey(RegRoot::CurrentUser, "SoftWare\\Lindmoor32"));
        // A real change, so that each round comes to a write, the moment at which a damaged file
        // would be set aside.
        ASSERT_TRUE(r.setValue(RegRoot::CurrentUser, "SoftWare\\Lindmoor32", "Transition", "True"));
        EXPECT_TRUE(r.takeNotice().isEmpty()) << bytes.toStdString();
        EXPECT_EQ(QDir(dir() + "sound").entryList(QDir::Files), QStringList{"registry.ini"}) << bytes.toStdString();
    }
}

TEST_F(RegistryTest, ADamagedFileThatCannotBeKeptAsideIsNotWrittenOver)
{
    const QByteArray cut = "[SoftWare\\Lindmoor32]\r\nWMP=True\r\nOptionBla";
    // "OptionBla" has no equals sign, so the file counts as cut off.
    const QString user = writeFile("settings/registry.ini", cut);
    Registry r(user, dir() + "m.ini");
    // Every name for the copy taken.
    for (int n = 1; n <= 9999; ++n)
        writeFile(QStringLiteral("settings/registry_Damaged%1.ini").arg(n > 1 ? QString::number(n) : QString()), "x");
    // With no name left for a copy, writing would destroy the only trace of the old settings, so
    // the change is refused on disk and kept in memory. The file goes on saying WMP=True while
    // this object answers False.
    EXPECT_FALSE(r.setValue(RegRoot::CurrentUser, "SoftWare\\Lindmoor32", "WMP", "False"));
    EXPECT_TRUE(r.lastError().contains("damaged")) << r.lastError().toStdString();
    QFile f(user);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), cut);
    EXPECT_EQ(r.value(RegRoot::CurrentUser, "SoftWare\\Lindmoor32", "WMP"), QStringLiteral("False")) << "for this run";
}
