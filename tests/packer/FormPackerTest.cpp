// The packing tool's window: pattern buttons, packing and export through the window, renames, the
// wave check and the word-list command.
#include "audio/AudioBackend.h"
#include "audio/FakeAudioBackend.h"
#include "audio/WavFile.h"
#include "content/JoinedArchive.h"
#include "packer/FormPacker.h"
#include "packer/PackerPatterns.h"
#include "page/PageObjectRecord.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "TestEnv.h"
#include "WindowLabels.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Drives the packing window as a user would, by filling its fields and clicking its buttons, then
// reads the outcome from the file list, the error list, the recorded messages, the shared program
// state and the files on disk. Tests put their input in place and point the window or
// ProgramFolder at it before the click. The edition buttons change programState, notably the
// inversion flag, which can carry over from one click to the next. The sound tests install a fake
// audio backend before playing and take it out again at the end.
class FormPackerTest : public QuendaTest {
protected:
    // A file that cannot be opened reads as an empty array, the same as a file with no content.
    QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Builds a 44-byte WAV head whose format tag is the argument: 20 bytes up to the end of the
    // fmt chunk's length, 2 bytes of tag, 22 bytes of filler. Tag 1 means PCM; the tests use 85 as
    // a tag that is not PCM.
    static QByteArray wave(int format)
    {
        // The length 20 must be given because the literal holds NUL bytes, at the first of which a
        // plain conversion would stop.
        QByteArray h("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20);
        // WAV numbers are little-endian, so the low byte of the tag goes first.
        h.append(char(format & 0xFF)).append(char(format >> 8));
        h.append(QByteArray(22, '\x01'));
        return h;
    }
};

TEST_F(FormPackerTest, EditionButtonsSetPatternInversionAndExportPath)
{
    // The export path is stored per edition, here for 7, and must exist before the click that
    // loads it.
    Lock::SaveProgramProperty(7, QStringLiteral("HardPath1"), QStringLiteral("/exports/verbena"));
    FormPacker w;
    // A pattern that no edition uses, so the checks can tell whether a click replaced it.
    w.setPattern(QStringLiteral("keep*.*"));

    w.CmdSelectProgram[6]->click(); // Verbena, edition 7: inverted
    EXPECT_EQ(programState().LauncherProgram, 7);
    EXPECT_TRUE(programState().PageArchiveInverted);
    EXPECT_EQ(w.TextExportPath->text(), QStringLiteral("/exports/verbena"));
    EXPECT_FALSE(w.pattern().contains(QStringLiteral("keep*.*"))) << "the button replaces the pattern";
    EXPECT_TRUE(w.pattern().contains(QStringLiteral("V1*.con"))) << w.pattern().toStdString();

    w.CmdSelectProgram[2]->click(); // Gavotte: not inverted, which does not clear the flag
    EXPECT_EQ(programState().LauncherProgram, 2);
    EXPECT_TRUE(programState().PageArchiveInverted);

    // Kelverin with Check2: the pattern stays, the edition and export path still change.
    programState().PageArchiveInverted = false;
    w.setPattern(QStringLiteral("keep*.*"));
    w.Check2->setChecked(true);
    // Button index and edition number drift apart along the row: index 6 is edition 7 and index 2
    // is edition 2, but index 12 is edition 14.
    w.CmdSelectProgram[12]->click();
    EXPECT_EQ(programState().LauncherProgram, 14);
    EXPECT_EQ(w.pattern(), QStringLiteral("keep*.*"));
    EXPECT_FALSE(programState().PageArchiveInverted);
    // No path was stored for edition 14, so the field is emptied and does not go on showing the
    // path of edition 7.
    EXPECT_EQ(w.TextExportPath->text(), QString());

    // A Verbena book narrows the pattern to that book; the grammar choice is the pages alone.
    w.Check2->setChecked(false);
    // The options count from 0, so option 1 stands for the second book, whose files begin with V2.
    w.OptionVerbena[1]->setChecked(true);
    w.CmdSelectProgram[6]->click();
    EXPECT_TRUE(w.pattern().contains(QStringLiteral("V2*.can")));
    EXPECT_FALSE(w.pattern().contains(QStringLiteral("V1*.can")));
    w.OptionVerbena[4]->setChecked(true);
    // The options exclude each other: ticking number 4 has cleared number 1 without a call for it.
    EXPECT_FALSE(w.OptionVerbena[1]->isChecked());
    w.CmdSelectProgram[6]->click();
    EXPECT_EQ(w.pattern(), QStringLiteral("*.htm"));
}

TEST_F(FormPackerTest, PatternsSelectTheRightFiles)
{
    // The names differ in book code, unit, part letter and extension, so that each pattern has
    // something to leave out. The first button must drop the P picture, the .can file and the G1
    // page; the second must drop the sound and the T0 pictures. Both keep zzz.jpg.
    for (const char* name : {"T0U01L01.jpg", "T0U01M01.jpg", "T0U01P01.jpg", "T0U01L01.con", "T0U01L01.can",
                             "T0UAAL01.jpg", "zzz.jpg", "a.wav", "G1U01L01.con"})
        writeFile(QStringLiteral("c/") + QLatin1String(name), "x");
    FormPacker w;
    w.setFolder(dir() + QStringLiteral("c"));
    w.CmdBookName6->click();
    // The order is part of the check: names are sorted without regard to case, which puts a.wav
    // before the T0 files.
    EXPECT_EQ(w.listedFiles(), (QStringList{"a.wav", "T0U01L01.con", "T0U01L01.jpg", "T0U01M01.jpg", "T0UAAL01.jpg", "zzz.jpg"}));
    EXPECT_FALSE(programState().PageArchiveInverted);
    w.Command2->click();
    EXPECT_EQ(w.listedFiles(), (QStringList{"T0U01L01.can", "T0U01L01.con", "zzz.jpg"}));
    EXPECT_TRUE(programState().PageArchiveInverted);
}

TEST_F(FormPackerTest, DemoBookExportedAndPackedAgainThroughTheWindowReadsBackWhole)
{
    const QString book = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/123.tzh/T0/");
    if (!QFile::exists(book + QStringLiteral("Index.IDX")))
        GTEST_SKIP() << "the demo edition is not built";
    // The two target folders are made here because packing reports a missing output folder and
    // does not create it.
    QDir().mkpath(dir() + QStringLiteral("export"));
    QDir().mkpath(dir() + QStringLiteral("out"));

    FormPacker w;
    w.setFolder(book);
    w.TextExportPath->setText(dir() + QStringLiteral("export"));
    w.CmdExport->click();
    EXPECT_EQ(w.ListError->count(), 0);
    EXPECT_TRUE(messages.isEmpty()) << "the export ends without a message";

    w.setFolder(dir() + QStringLiteral("export"));
    w.setPattern(QStringLiteral("*.*"));
    const QStringList members = w.listedFiles();
    // Requires a few members, since an empty list would let the loop below pass without comparing
    // anything.
    ASSERT_GE(members.size(), 3);
    w.TextExportPath->setText(dir() + QStringLiteral("out"));
    // With this option the packed pair, Index.IDX and Joined.DLX, goes to the folder named in
    // TextExportPath.
    w.OptionPathGlobal->setChecked(true);
    w.CmdJoin->click();
    // The last message is the one that tells success. With no message the index is -1, for which
    // value() gives an empty string, so the check fails cleanly instead of reading outside the
    // list.
    ASSERT_EQ(messages.value(messages.size() - 1), QStringLiteral("end")) << messages.join(u'|').toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("N2"));

    for (const QString& name : members) {
        // Members are looked up by name without the last extension, so this loop relies on no two
        // exported files sharing a stem.
        const QString key = name.contains(u'.') ? name.left(name.lastIndexOf(u'.')) : name;
        const QString t = Module1::ExtractFileByPath(key, dir() + QStringLiteral("t.tmp"), dir() + QStringLiteral("out/Index.IDX"),
                                                     dir() + QStringLiteral("out/Joined.DLX"));
        ASSERT_FALSE(t.isEmpty()) << name.toStdString();
        // Compares with the exported copy, which was the input of the packing, so the bytes have
        // gone through a full pack and extract.
        EXPECT_EQ(read(t), read(dir() + QStringLiteral("export/") + name)) << name.toStdString();
    }

    QPixmap shot = w.grab();
    shot.save(QStringLiteral(QUENDA_BINARY_DIR "/form_packer.png"));
}

TEST_F(FormPackerTest, PackingReportsAMissingOutputFolderAndWritesNothing)
{
    writeFile(QStringLiteral("in/a.jpg"), "abc");
    FormPacker w;
    w.setFolder(dir() + QStringLiteral("in"));
    w.setPattern(QStringLiteral("*.jpg"));
    w.OptionPathGlobal->setChecked(true);
    w.TextExportPath->setText(dir() + QStringLiteral("nowhere"));
    w.CmdJoin->click();
    ASSERT_EQ(w.ListError->count(), 1);
    EXPECT_TRUE(w.ListError->item(0)->text().contains(QStringLiteral("nowhere")));
    EXPECT_FALSE(QFile::exists(dir() + QStringLiteral("nowhere/Joined.DLX")));
    // Holds too when no message was shown at all, because value(0) of an empty list is an empty
    // string.
    EXPECT_NE(messages.value(0), QStringLiteral("end"));
}

TEST_F(FormPackerTest, WaveRenamesAndPcmCheck)
{
    // The four files cover both checks: two carry the PCM tag, two have a numbered suffix to
    // strip, and ab_12.wav would become the name that ab.wav already holds.
    writeFile(QStringLiteral("w/ab_12.wav"), wave(1));
    writeFile(QStringLiteral("w/ab.wav"), wave(85));
    writeFile(QStringLiteral("w/cd_1.wav"), wave(85));
    writeFile(QStringLiteral("w/ef.WAV"), wave(1));
    FormPacker w;
    w.setFolder(dir() + QStringLiteral("w"));
    w.CheckWaveFilePCM->click();
    QStringList pcm;
    for (int i = 0; i < w.ListError->count(); ++i)
        pcm << w.ListError->item(i)->text();
    // The PCM files are the ones reported, in list order, and the upper-case extension of ef.WAV
    // does not hide it.
    EXPECT_EQ(pcm, (QStringList{"PCM: ab_12.wav", "PCM: ef.WAV"}));

    w.CmdChangeFileName->click();
    // ab.wav already exists: that rename fails and is reported; the others are done.
    EXPECT_EQ(w.listedFiles(), (QStringList{"ab.wav", "ab_12.wav", "cd.wav", "ef.WAV"}));
    // One entry is left, so the two PCM lines of the earlier command were cleared before the
    // renaming reported its own failure.
    ASSERT_EQ(w.ListError->count(), 1);
    EXPECT_TRUE(w.ListError->item(0)->text().contains(QStringLiteral("ab_12.wav")));
    // The file in the way keeps its own content, recognisable by tag 85 where ab_12.wav has tag 1.
    EXPECT_EQ(read(dir() + QStringLiteral("w/ab.wav")), wave(85));
    // Unlike packing into a missing folder, a rename that fails does not hold back the closing
    // message.
    EXPECT_EQ(messages.value(messages.size() - 1), QStringLiteral("end"));
}

TEST_F(FormPackerTest, WordListCommandSaysEndOrWhyNot)
{
    programState().ProgramFolder = dir();
    FormPacker w;
    // Pressed before the word list exists: the message has to name what is missing, and the same
    // window must then succeed once the file is there.
    w.CmdCreateIndexLikeMerrowdale->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("FrenchPersian"))) << messages[0].toStdString();

    writeFile(QStringLiteral("FrenchPersianDic/FrenchPersian.csv"), "fre,far\nb,x\na,y\n");
    w.CmdCreateIndexLikeMerrowdale->click();
    EXPECT_EQ(messages.value(1), QStringLiteral("End"));
    // Past the first 12 bytes come the words, each ended by a NUL. The rows b and a come out
    // sorted as a, b, and the heading word fre is not among them. The length 4 keeps the NULs in
    // the expected value.
    EXPECT_EQ(read(dir() + QStringLiteral("123.tzh/Data/Index/v/Frenchdic.ind")).mid(12), QByteArray("a\0b\0", 4));
}

TEST_F(FormPackerTest, BatchCommandsTakeTheirBooksPageFilesAndReportACorruptOneByName)
{
    PageObjectRecord sound;
    sound.FileType = 1;
    sound.ObjectType = OTSound;
    sound.Text = QStringLiteral("NM1U01S01.wav");
    const QByteArray page = PageFile::encodeRecords({sound});
    writeFile(QStringLiteral("uni/NM1U01L01.Con"), page);
    // The six extra bytes make the size no whole number of records, which is what marks this page
    // as corrupt.
    writeFile(QStringLiteral("uni/NM1U01L02.Con"), page + "broken");
    writeFile(QStringLiteral("uni/NM1U01L03.Can"), page);
    writeFile(QStringLiteral("uni/NM1U01S01.wav"), wave(85));
    writeFile(QStringLiteral("uni/S1U01L01.Con"), page);
    FormPacker w;
    w.setFolder(dir() + QStringLiteral("uni"));
    w.CmdChangeWaveFileName->click();
    // The command sets its own pattern, since none was set here, and the S1 page falls outside it.
    EXPECT_EQ(w.listedFiles(), (QStringList{"NM1U01L01.Con", "NM1U01L02.Con", "NM1U01L03.Can", "NM1U01S01.wav"}));
    // Text fields come back from a page file with padding, so they are trimmed before the
    // comparison. The added "1" is the whole edit.
    EXPECT_EQ(trimField(PageFile::decodeRecords(read(dir() + QStringLiteral("uni/NM1U01L01.Con"))).value(0).Text),
              QStringLiteral("1NM1U01S01.wav"));
    EXPECT_EQ(trimField(PageFile::decodeRecords(read(dir() + QStringLiteral("uni/NM1U01L03.Can"))).value(0).Text),
              QStringLiteral("1NM1U01S01.wav"))
        << "the last listed page file is taken too";
    EXPECT_EQ(read(dir() + QStringLiteral("uni/NM1U01L02.Con")), page + "broken");
    // The command changes the name stored in the pages; the sound file itself is neither renamed
    // nor rewritten.
    EXPECT_EQ(read(dir() + QStringLiteral("uni/NM1U01S01.wav")), wave(85));
    EXPECT_EQ(read(dir() + QStringLiteral("uni/S1U01L01.Con")), page);
    ASSERT_EQ(w.ListError->count(), 1);
    EXPECT_TRUE(w.ListError->item(0)->text().contains(QStringLiteral("NM1U01L02.Con")));
    EXPECT_EQ(messages.value(messages.size() - 1), QStringLiteral("end"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("N2"));

    // The sound-script report goes beside the program.
    programState().ProgramFolder = dir();
    PageObjectRecord line;
    line.FileType = 1;
    line.ObjectType = OTSoundHyperlink;
    // In a sound link, Associate 14 marks a script line. PicID then names the sound, while PicDown
    // and PicMove hold its start and end in milliseconds.
    line.Associate = 14;
    line.PicID = QStringLiteral("a.wav");
    line.PicDown = QStringLiteral("0");
    line.PicMove = QStringLiteral("10");
    line.Text = QStringLiteral("Hi");
    // The same record twice: the message counts both, " 2", while the report below has a single
    // row for them. The page is written after the window listed the folder, so the command has to
    // list it afresh.
    writeFile(QStringLiteral("uni/T0U01l01.con"), PageFile::encodeRecords({line, line}));
    // Drops the messages of the first command, so that the next comparison sees those of the
    // report alone.
    messages.clear();
    w.CmdCalcSoundScripts->click();
    EXPECT_EQ(messages, (QStringList{" 2", "end"}));
    EXPECT_EQ(read(dir() + QStringLiteral("ScriptReport.txt")), QByteArray("T0U01l01.con\ta.wav\t0\t10\tHi\r\n"));
}

TEST_F(FormPackerTest, SoundScriptLinesArePlayedFromStartToEndAndTheSoundKept)
{
    auto backend = std::make_unique<Audio::FakeAudioBackend>();
    // Ownership moves into setAudioBackend on the next line. This borrowed pointer is kept to read
    // what was played, and is last used before the backend is taken out at the end of the test.
    Audio::FakeAudioBackend* clock = backend.get();
    Audio::setAudioBackend(std::move(backend));
    programState().ProgramFolder = dir();
    // The book's sound, 3 s of 22.05 kHz mono, in the media folder of the book its name carries.
    QByteArray samples(3 * 22050 * 2, '\x10');
    writeFile(QStringLiteral("123.tzh/T2/1T2U01s01.wav"),
              Audio::canonicalWavHeader(22050, 1, 16, uint32_t(samples.size())) + samples);
    const auto scriptLine = [](const QString& sound, const QString& text, const QString& from, const QString& to) {
        PageObjectRecord r;
        r.FileType = 1;
        r.ObjectType = OTSoundHyperlink;
        r.Associate = 14;
        r.PicID = sound;
        r.Text = text;
        r.PicDown = from;
        r.PicMove = to;
        return r;
    };
    PageObjectRecord link = scriptLine(QStringLiteral("1T2U01s01.wav"), QStringLiteral("A link"), "0", "100");
    link.Associate = 0; // a sound link, no script line
    // Of these four records, the first and third should be heard. The second is a plain link, and
    // the last names a path that climbs out of the media folder.
    writeFile(QStringLiteral("uni/T2U01L01.Con"),
              PageFile::encodeRecords({scriptLine(QStringLiteral("1T2U01s01.wav"), QStringLiteral("Hello."), "500", "1500"),
                                       link,
                                       scriptLine(QStringLiteral("1T2U01s01.wav"), QStringLiteral("Bye."), "1000", "2000"),
                                       scriptLine(QStringLiteral("T/../../x.wav"), QStringLiteral("Out"), "0", "10")}));
    FormPacker w;
    w.setPattern(QStringLiteral("*.con"));
    w.setFolder(dir() + QStringLiteral("uni"));
    // The pattern *.con finds T2U01L01.Con, so patterns ignore case.
    ASSERT_EQ(w.listedFiles(), QStringList{"T2U01L01.Con"});
    w.CmdReadFileProperties->click();

    // Each script line is heard whole, one after the other.
    ASSERT_EQ(clock->played().size(), 2);
    // Frames are milliseconds times 22050 / 1000: 500 gives 11025, 1500 gives 33075, 1000 gives
    // 22050 and 2000 gives 44100. The spans overlap in the sound, so the second line has to go
    // back to its own start.
    const struct {
        int64_t first, end;
    } spans[] = {{11025, 33075}, {22050, 44100}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(clock->played()[i].firstFrame, spans[i].first) << i;
        EXPECT_EQ(clock->played()[i].endFrame, spans[i].end) << i;
        EXPECT_TRUE(clock->played()[i].finished) << i;
    }
    EXPECT_LE(clock->played()[0].endedAtMs, clock->played()[1].startedAtMs);
    // The lines are listed, and the one naming a sound outside the media folder is refused by name.
    QStringList shown;
    for (int i = 0; i < w.ListError->count(); ++i)
        shown << w.ListError->item(i)->text();
    // Four entries for each played line: sound, text, start and end. The plain link that lies
    // between them in the page adds nothing here.
    EXPECT_EQ(shown.mid(0, 8), (QStringList{"1T2U01s01.wav", "Hello.", "500", "1500", "1T2U01s01.wav", "Bye.", "1000", "2000"}));
    ASSERT_EQ(shown.size(), 13);
    EXPECT_TRUE(shown.last().contains(QStringLiteral("T/../../x.wav"))) << shown.last().toStdString();
    // The sound is kept as "Test.wav" beside the files the tool writes.
    const Audio::WavInfo kept = Audio::parseWav(read(dir() + QStringLiteral("uni/Test.wav")));
    ASSERT_TRUE(kept.valid);
    EXPECT_EQ(kept.sampleRate, 22050);
    Audio::setAudioBackend(nullptr);
}

// The sound scripts play one run at a time: a second press while they play starts nothing, and
// closing the window stops the lines still to come.
TEST_F(FormPackerTest, SoundScriptsRunOnceAtATimeAndStopWhenTheWindowCloses)
{
    auto backend = std::make_unique<Audio::FakeAudioBackend>();
    Audio::FakeAudioBackend* clock = backend.get();
    Audio::setAudioBackend(std::move(backend));
    programState().ProgramFolder = dir();
    QList<PageObjectRecord> records;
    // Three lines with three different sounds, so that a third is still waiting when the window
    // closes at the second.
    for (int n = 1; n <= 3; ++n) {
        const QString sound = QStringLiteral("1T2U01s0%1.wav").arg(n);
        QByteArray samples(22050 * 2, '\x10');
        writeFile(QStringLiteral("123.tzh/T2/") + sound,
                  Audio::canonicalWavHeader(22050, 1, 16, uint32_t(samples.size())) + samples);
        PageObjectRecord r;
        r.FileType = 1;
        r.ObjectType = OTSoundHyperlink;
        r.Associate = 14;
        r.PicID = sound;
        r.Text = QStringLiteral("Line %1.").arg(n);
        r.PicDown = "0";
        r.PicMove = "500";
        records << r;
    }
    writeFile(QStringLiteral("uni/T2U01L01.Con"), PageFile::encodeRecords(records));

    FormPacker w;
    w.setPattern(QStringLiteral("*.con"));
    w.setFolder(dir() + QStringLiteral("uni"));
    // The window must really be shown, or the check below that it is no longer visible would prove
    // nothing.
    w.show();
    // The window's caption names each line as it comes: the author presses again at the first
    // line and closes the window at the second.
    int lineShown = 0;
    // The handler runs inside the first click, while the lines are playing, so both the second
    // press and the close reach the window in the middle of its run.
    QObject::connect(&w, &QWidget::windowTitleChanged, &w, [&](const QString& title) {
        // Captions that do not end in a sound name, such as a closing "N2", are not counted as
        // lines.
        if (!title.endsWith(QStringLiteral(".wav")))
            return;
        ++lineShown;
        if (lineShown == 1)
            w.CmdReadFileProperties->click();
        else if (lineShown == 2)
            w.close();
    });
    w.CmdReadFileProperties->click();

    EXPECT_FALSE(w.isVisible());
    // A second run started by the press at line one would have shown that line again and raised
    // the count.
    EXPECT_EQ(lineShown, 2) << "no line after the close is shown, none twice";
    // The caption changes before its sound starts, so closing at the second caption keeps the
    // second sound from being heard.
    ASSERT_EQ(clock->played().size(), 1) << "the first line alone is heard";
    EXPECT_EQ(clock->played()[0].firstFrame, 0);
    // 500 ms at 22050 frames a second is 11025, so the line under way was played to its end.
    EXPECT_EQ(clock->played()[0].endFrame, 11025);
    Audio::setAudioBackend(nullptr);
}

TEST_F(FormPackerTest, TheStartScreensHookOpensTheToolModally)
{
    installFormPacker();
    QString shown;
    // Queued before the window opens, because the call below blocks until the dialog ends. The
    // timer fires in the dialog's own event loop and has to reject it there, or the call would not
    // return.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<FormPacker*>(top); w && w->isVisible() && w->isModal()) {
                shown = w->objectName();
                w->reject();
            }
    });
    Services::hooks().showFormPacker();
    EXPECT_EQ(shown, QStringLiteral("w"));
}

} // namespace

namespace {

// Every caption of the packing window shows whole, the Farsi edition button's among them, also
// where the screen is narrower than the window's first size; and every box says what it holds.
TEST_F(FormPackerTest, EveryCaptionShowsWhole)
{
    FormPacker w;
    w.show();
    w.resize(900, 600);
    // Lets the pending resize and layout events run, so that the captions are measured at the
    // narrow size.
    QApplication::processEvents();
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    w.grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/labels_packer.png"));
    const QStringList cut = WindowLabels::cutWords(&w);
    EXPECT_TRUE(cut.isEmpty()) << cut.join("; ").toStdString();
    const QStringList unlabelled = WindowLabels::unlabelledBoxes(&w);
    EXPECT_TRUE(unlabelled.isEmpty()) << unlabelled.join("; ").toStdString();
}

} // namespace
