// Score templates made from a book's answer keys and sound lengths: question counts per exercise
// group, the layout the learner's score document expects, sound lengths from our own readers, and
// the window commands that write the template and its error log.
#include "audio/WavFile.h"
#include "packer/FormPacker.h"
#include "packer/ScoreTemplate.h"
#include "core/ProgramState.h"
#include "page/PageObjectRecord.h"
#include "records/ModuleXML.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

namespace {

PageObjectRecord box(uint8_t type, const QString& path, const QString& text)
{
    PageObjectRecord r;
    r.FileType = 3;
    r.ObjectType = type;
    r.PicID = path;
    r.Text = text;
    return r;
}

QByteArray pcmWave(int milliseconds)
{
    const int bytes = 22050 * 2 * milliseconds / 1000;
    return Audio::canonicalWavHeader(22050, 1, 16, uint32_t(bytes)) + QByteArray(bytes, '\0');
}

/// MPEG-1 layer III frames of 128 kbit/s at 44.1 kHz (417 bytes, 1152 samples each).
QByteArray mpegFrames(int count)
{
    QByteArray frame("\xFF\xFB\x90\x00", 4);
    frame += QByteArray(417 - 4, '\0');
    return frame.repeated(count);
}

/// The same frames in a RIFF WAVE of format 0x55, as the books' sounds are stored.
QByteArray mpegWave(int count)
{
    const QByteArray data = mpegFrames(count);
    QByteArray h = Audio::canonicalWavHeader(44100, 2, 16, uint32_t(data.size()));
    h[20] = 0x55;
    h[21] = 0;
    Audio::writeLe32(h, 28, 16000); // bytes per second of 128 kbit/s
    h[32] = 1;
    h[34] = 0;
    return h + data;
}

class ScoreTemplateTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.ProgramFolder = dir() + "prog/";
        s.CurrentUser = "Ali";
        s.XmlRootTag = "<Book1>";
        s.XmlFileName = "Book1.xml";
        s.BookCode = "T1";
        QDir().mkpath(dir() + "prog/Res/Ali");
    }
    QString text(const QDomDocument& doc, const QString& path)
    {
        QString v;
        if (!ModuleXML::MSXmlAction(doc.childNodes(), path, v, ModuleXML::ActionRead))
            return QStringLiteral("(missing)");
        return v;
    }
    /// A small book: unit 1 part L over two files (two text boxes of P1, one check-box
    /// question of three boxes of P2), an empty key between them, and unit 2 part Z.
    void writeAnswerKeys()
    {
        writeFile("keys/T1U01L01.can", PageFile::encodeRecords({box(OTTextbox, "<L1><Exercise1>", "a/b"),
                                                                 box(OTCheckBox, "<L2><Exercise1>", "q1"),
                                                                 box(OTCheckBox, "<L2><Exercise1>", "q1")}));
        writeFile("keys/T1U01L02.can", QByteArray());
        writeFile("keys/T1U01L03.can", PageFile::encodeRecords({box(OTTextbox, "<L1><Exercise1>", "c"),
                                                                 box(OTCheckBox, "<L2><Exercise1>", "q1"),
                                                                 box(OTText, "<L9>", "not a box")}));
        writeFile("keys/T1U02Z01.can", PageFile::encodeRecords({box(OTTextbox, "<Z1><Exercise1>", "x"),
                                                                 box(OTTextbox, "<Z1><Exercise2>", "y"),
                                                                 box(OTTextbox, "", "no path"),
                                                                 box(OTCheckBox, "<Z1><Exercise3>", "")}));
    }
};

TEST_F(ScoreTemplateTest, AnswerKeysGiveOneEntryPerExerciseGroupWithItsQuestionCount)
{
    writeAnswerKeys();
    QDomDocument doc = ScoreTemplate::CreateXMLFile("<Book1>", QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
    QStringList groups;
    const QStringList names{"T1U01L01.can", "T1U01L02.can", "T1U01L03.can", "T1U02Z01.can"};
    const ScoreTemplate::Exercises e = ScoreTemplate::AddExercises(doc, "<Book1>", dir() + "keys", names,
                                                                   [&](const QString& n) { groups << n; });
    EXPECT_EQ(groups, (QStringList{"T1U01L01.can", "T1U02Z01.can"})) << "the empty key starts no group";
    // A box without its text is reported and still counted with its exercise; one without an
    // exercise path is reported and has no exercise to count in.
    EXPECT_EQ(e.total, 3 + 3);
    EXPECT_EQ(e.invalid, (QStringList{"invalid text box error: \r\n" + dir() + "keys/T1U02Z01.can",
                                      "invalid Check box error: \r\n" + dir() + "keys/T1U02Z01.can"}));

    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("Book1"));
    EXPECT_EQ(root.attribute("Version"), QStringLiteral("1.00"));
    EXPECT_EQ(root.attribute("Date"), QStringLiteral("12/14/2026"));
    EXPECT_EQ(root.attribute("Time"), QStringLiteral("9:05:07 AM"));
    EXPECT_EQ(text(doc, "<Book1><Unit01><L1><Exercise1>"), QStringLiteral("0,0,2"));
    EXPECT_EQ(text(doc, "<Book1><Unit01><L1><ExerciseTotal1>"), QStringLiteral("2"));
    EXPECT_EQ(text(doc, "<Book1><Unit01><L1><P>"), QStringLiteral("<L1>"));
    EXPECT_EQ(text(doc, "<Book1><Unit01><L2><Exercise1>"), QStringLiteral("0,0,1"));
    EXPECT_EQ(text(doc, "<Book1><Unit02><Z1><Exercise1>"), QStringLiteral("0,0,1"));
    // Paths with the same first part give one element of that name each under the unit, the
    // question of the check box without its text among them.
    EXPECT_EQ(root.firstChildElement("Unit02").elementsByTagName("Z1").size(), 3);
    QStringList z1;
    for (QDomElement z = root.firstChildElement("Unit02").firstChildElement("Z1"); !z.isNull();
         z = z.nextSiblingElement("Z1"))
        z1 << z.firstChildElement("ExerciseTotal1").text();
    EXPECT_EQ(z1, (QStringList{"1", "1", "1"})) << "one question each";
    EXPECT_EQ(root.elementsByTagName("Unit01").size(), 1);
    // Each page is written through the score document's own writer, which saves the open book.
    QFile saved(dir() + "prog/Res/Ali/Book1.xml");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("<ExerciseTotal1>1</ExerciseTotal1>"));
}

TEST_F(ScoreTemplateTest, SoundLengthsComeFromTheWaveHeaderOrTheMpegFrames)
{
    writeFile("s/pcm.wav", pcmWave(500));
    writeFile("s/mp3.wav", mpegWave(10));
    writeFile("s/bare.mp3", mpegFrames(20));
    writeFile("s/junk.wav", "RIFF....WAVEjunk");
    writeFile("s/text.wav", "hello");
    struct Case {
        const char* file;
        qint64 ms;
    };
    for (const Case& c : {Case{"pcm.wav", 500}, Case{"mp3.wav", 261}, Case{"bare.mp3", 522}, Case{"junk.wav", -1},
                          Case{"text.wav", -1}, Case{"missing.wav", -1}}) {
        QString why;
        EXPECT_EQ(ScoreTemplate::SoundLengthMs(dir() + "s/" + c.file, &why), c.ms) << c.file;
        EXPECT_EQ(why.isEmpty(), c.ms >= 0) << c.file;
    }
}

TEST_F(ScoreTemplateTest, WindowWritesTheTemplateThenFillsSoundLengthsAndLogsMissingEntries)
{
    writeAnswerKeys();
    PageObjectRecord sound;
    sound.FileType = 1;
    sound.ObjectType = OTSound;
    sound.Text = "1T1U01S01.wav";
    PageObjectRecord other = sound;
    other.Text = "1T1U01S02.wav"; // no audio entry in the template
    PageObjectRecord movie = sound;
    movie.ObjectType = OTMovie;
    writeFile("keys/T1U01L01.con", PageFile::encodeRecords({sound, other, movie}));
    writeFile("keys/1T1U01S01.wav", pcmWave(1200));

    FormPacker w;
    w.setFolder(dir() + "keys");
    w.CmdCreateXMLFile->click();
    ASSERT_GE(messages.size(), 4) << messages.join(u'|').toStdString();
    // Six questions: the check box without its text among them (reported, and counted).
    EXPECT_EQ(messages.value(messages.size() - 2), QStringLiteral(" 6"));
    EXPECT_EQ(messages.last(), QStringLiteral("End"));
    EXPECT_EQ(w.ListError->count(), 2);

    // The sounds' audio entries are book data added by hand; then the lengths are filled in.
    const QString docPath = dir() + "prog/Res/Ali/Book1.xml";
    QFile f(docPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(f.readAll()));
    f.close();
    QDomElement l1 = doc.documentElement().firstChildElement("Unit01").firstChildElement("L1");
    l1.appendChild(doc.createElement("Audio1")).appendChild(doc.createTextNode("1T1U01S01.wav,,0,0"));
    ASSERT_TRUE(ScoreTemplate::SaveDocument(doc, docPath));

    messages.clear();
    w.CheckConFilesAndCalculateTotaWavetime->click();
    EXPECT_EQ(messages, (QStringList{"End"}));
    QDomDocument filled;
    ASSERT_EQ(ModuleXML::LoadXMLFile(filled, "Book1.xml"), ModuleXML::XmlLoadResult::Loaded);
    EXPECT_EQ(text(filled, "<Book1><Unit01><L1><Audio1>"), QStringLiteral("1T1U01S01.wav,,0,1200"));
    // The log lies in the chosen output folder, never at a drive root.
    QFile log(dir() + "keys/Errors.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_TRUE(lines.startsWith("T1U01L01.con File Not Found:1T1U01S02.wav")) << lines.left(80).toStdString();
    EXPECT_EQ(lines.count("\r\n"), 1);
}

TEST_F(ScoreTemplateTest, BookWithoutScoreDocumentIsRefusedWithAReason)
{
    programState().XmlRootTag.clear();
    FormPacker w;
    w.setFolder(dir());
    w.CmdCreateXMLFile->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("no score document")));
    EXPECT_FALSE(QFile::exists(dir() + "prog/Res/Ali/Book1.xml"));
}

} // namespace
