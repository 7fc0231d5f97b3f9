// The demo edition's dialogue sounds: each dialogue page has one sound, in the form its unit takes
// (MPEG audio inside RIFF, plain MP3, PCM), and one script line per dialogue line whose span is that
// line in the sound: the spans follow each other from 0 to the sound's end, each starts with speech
// and ends in the quiet pause after it.
#include "TestEnv.h"

#include "audio/Decoder.h"
#include "audio/WavFile.h"
#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "core/ProgramState.h"
#include "page/PageModel.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

/// Root mean square of the samples in [fromMs, toMs).
double rms(const Audio::PcmBuffer& pcm, int fromMs, int toMs)
{
    // The end frame is exclusive, so neighbouring spans that share a boundary never count the same
    // frame twice.
    const int64_t a = pcm.frameAtMs(fromMs), b = pcm.frameAtMs(toMs);
    double sum = 0;
    for (int64_t f = a; f < b; ++f) {
        // Samples are interleaved, so stepping by the channel count reads the first channel only;
        // in a stereo sound the second channel has no part in the result.
        const double v = pcm.samples[f * pcm.channels];
        sum += v * v;
    }
    // An empty or reversed span gives 0.0 instead of dividing by zero. Such a span passes a
    // "quiet" check and fails a "speech" check, so callers need to know that their span has
    // length.
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

// Points the global program state at the built demo edition, so that a test needs only a book code
// and a page key to load a page.
class DemoSoundsTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        // The skip returns from SetUp at once, so the program state below is set only when the
        // edition folder exists, and the test body does not run without it.
        if (!QDir(edition).exists())
            GTEST_SKIP() << "the demo edition is not built";
        ProgramState& s = programState();
        s.ProgramFolder = edition;
        s.MediaFolder = edition;
        s.TempFolder = dir();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.PageArchiveInverted = true;
        s.CurrentUser = "default";
        // The tests pass these same two names to the extraction calls as literals; change them
        // together.
        s.IndexFileName = "Index.idx";
        s.JoinedFileName = "joined.dlx";
    }
};

// Walks each unit's dialogue page in two books, pairing script lines with the entries of
// lessons.json by position, then measures the decoded sound under each line's span.
TEST_F(DemoSoundsTest, EveryDialoguePageHasOneSoundWhoseScriptLinesFitItExactly)
{
    QFile lessonsFile(QUENDA_SOURCE_DIR "/demo/content/lessons.json");
    ASSERT_TRUE(lessonsFile.open(QIODevice::ReadOnly));
    const QJsonArray units = QJsonDocument::fromJson(lessonsFile.readAll()).object().value("units").toArray();
    // A file that fails to parse gives an empty array and stops here. The exact count also keeps
    // kinds[n] below within its three entries.
    ASSERT_EQ(units.size(), 3);
    // Ordered as the units stand in lessons.json: the index is the unit's position, not its
    // number.
    const Audio::SoundKind kinds[3] = {Audio::SoundKind::MpegInRiff, Audio::SoundKind::Mpeg, Audio::SoundKind::PcmWave};
    for (const char* book : {"T0", "T3"}) {
        programState().BookCode = book;
        for (int n = 0; n < units.size(); ++n) {
            const QJsonArray dialogue = units[n].toObject().value("dialogue").toArray();
            // Book "T0" and unit "02" give "T0U02L01"; the page's own sound names start with "1"
            // followed by this key.
            const QString key = QString(book) + "U" + units[n].toObject().value("unit").toString() + "L01";
            SCOPED_TRACE(key.toStdString());
            Page::PageModel model;
            model.PageKey = key;
            model.SetObjectProperties();
            QList<PageObjectRecord> lines;
            QString whole;
            for (const PageObjectRecord& o : model.PageObjects) {
                if (o.ObjectType == 12 && o.Associate == 14 && trimField(o.PicID).startsWith(u'1' + key))
                    lines.append(o);
                // With several matches the last one wins; with none, whole stays empty and the
                // comparison with the script lines' sound fails.
                if (o.ObjectType == 0 && trimField(o.Text).startsWith(u'1' + key))
                    whole = trimField(o.Text);
            }
            // Must stop the test on a mismatch, because the loop below indexes both lists with the
            // same i.
            ASSERT_EQ(lines.size(), dialogue.size()) << "one script line per dialogue line";
            const QString sound = trimField(lines[0].PicID);
            EXPECT_EQ(whole, sound) << "the page's sound object plays the whole dialogue";
            // The archive is asked for the name without its four-character extension, such as
            // ".mp3".
            const QString file = Module1::ExtractFileFromJoined(sound.left(sound.size() - 4), dir() + "Temp134~2.wav",
                                                                "Index.idx", "joined.dlx", true);
            ASSERT_FALSE(file.isEmpty());
            const Audio::DecodeResult d = Audio::decodeFile(file);
            ASSERT_EQ(d.status, 0) << d.detail.toStdString();
            EXPECT_EQ(d.kind, kinds[n]);
            // Only the plain MP3 sound may carry the .mp3 extension; MPEG audio inside RIFF must
            // not, although its content is MPEG too.
            EXPECT_EQ(sound.endsWith(".mp3"), kinds[n] == Audio::SoundKind::Mpeg);
            // Carries each line's end over to the next line's start. Spans 0-1800 and 1800-4100
            // move it from 0 to 1800 to 4100, and the sound must then last 4100 ms.
            int expectedStart = 0;
            for (int i = 0; i < lines.size(); ++i) {
                const PageObjectRecord& o = lines[i];
                EXPECT_EQ(trimField(o.PicID), sound);
                // The page file keeps Windows-1256, where the Persian yeh is stored as the Arabic one.
                const QString text = dialogue[i].toObject().value("fa").toString() + "//"
                                     + dialogue[i].toObject().value("en").toString();
                EXPECT_EQ(trimField(o.Text), QString(text).replace(QChar(0x06CC), QChar(0x064A)));
                // Text that is not a number converts to 0, so a missing end time fails the length
                // check below.
                const int from = trimField(o.PicDown).toInt(), to = trimField(o.PicMove).toInt();
                EXPECT_EQ(from, expectedStart) << "line " << i;
                // More than 400 ms also keeps the two loudness windows apart: the first half is
                // then over 200 ms long, and the last 150 ms lie wholly in the second half.
                EXPECT_GT(to, from + 400);
                expectedStart = to;
                // Sound in the first half of the span, quiet in its last 150 ms.
                EXPECT_GT(rms(d.pcm, from, from + (to - from) / 2), 300.0) << "line " << i;
                EXPECT_LT(rms(d.pcm, to - 150, to), 60.0) << "line " << i;
                EXPECT_LT(o.Top, o.Bottom);
                if (i > 0)
                    EXPECT_GE(o.Top, lines[i - 1].Bottom) << "lines do not overlap";
            }
            EXPECT_EQ(d.pcm.durationMs(), expectedStart) << "the last line ends where the sound does";
        }
    }
}

// Checks the two fields that tie a script line to the role play: Picmask holds its number counted
// from 1, and Color the speaker's place in the name list, also counted from 1.
TEST_F(DemoSoundsTest, DialogueLinesCarryTheirNumbersAndTheSpeakersPlaceInTheRolePlaysNameList)
{
    QFile lessonsFile(QUENDA_SOURCE_DIR "/demo/content/lessons.json");
    ASSERT_TRUE(lessonsFile.open(QIODevice::ReadOnly));
    const QJsonObject lessons = QJsonDocument::fromJson(lessonsFile.readAll()).object();
    const QJsonObject characters = lessons.value("characters").toObject();
    const QJsonArray units = lessons.value("units").toArray();
    programState().BookCode = "T1";
    for (const QJsonValue& unit : units) {
        const QJsonArray dialogue = unit.toObject().value("dialogue").toArray();
        const QString key = "T1U" + unit.toObject().value("unit").toString() + "L01";
        SCOPED_TRACE(key.toStdString());
        Page::PageModel model;
        model.PageKey = key;
        model.SetObjectProperties();
        QList<PageObjectRecord> lines, rolePlays;
        for (const PageObjectRecord& o : model.PageObjects) {
            if (o.ObjectType == 12 && o.Associate == 14 && trimField(o.PicID).startsWith("1" + key))
                lines.append(o);
            if (o.ObjectType == 15)
                rolePlays.append(o);
        }
        ASSERT_EQ(lines.size(), dialogue.size());
        ASSERT_FALSE(rolePlays.isEmpty()) << "every dialogue page offers a role play";
        for (const PageObjectRecord& r : rolePlays) {
            const QString text = trimField(r.Text);
            EXPECT_EQ(text.section(':', 0, 0), trimField(lines[0].PicID)) << "the role play acts the page's dialogue";
            // The list ends in a comma, as in "sound:Mina,Ali,". Without skipping empty parts it
            // would count three names, and a Color of 3 would pass the range check.
            const QStringList names = text.section(':', 1).split(',', Qt::SkipEmptyParts);
            for (int i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(trimField(lines[i].Picmask), QString::number(i + 1)) << "line " << i;
                // The dialogue gives the role as a number, while the characters object is keyed by
                // text, so role 2 is looked up as "2".
                const QString speaker = characters.value(QString::number(dialogue[i].toObject().value("role").toInt())).toString();
                // Both bounds are assertions because Color - 1 indexes the name list next.
                ASSERT_GE(lines[i].Color, 1) << "line " << i;
                ASSERT_LE(lines[i].Color, names.size()) << "line " << i;
                EXPECT_EQ(names[lines[i].Color - 1], speaker) << "line " << i;
            }
        }
    }
}

// Follows each word link from its page object to a decoded sound, then reads the two WAV templates
// and checks their format.
TEST_F(DemoSoundsTest, WordLinksFindTheirSpokenWordInTheSentenceArchiveAndTheTemplatesAreThere)
{
    programState().BookCode = "T0";
    programState().EditionNumber = 14; // the edition that reads the sentence archive
    Page::PageModel model;
    model.PageKey = "T0U02L01";
    model.SetObjectProperties();
    int links = 0;
    for (const PageObjectRecord& o : model.PageObjects) {
        // Leaves only word links: dialogue script lines have Associate 14, and a text with a slash
        // is no single word.
        if (o.ObjectType != 12 || o.Associate == 14 || trimField(o.Text).contains('/'))
            continue;
        // Counted because the checks in this loop would all pass unseen if no object matched.
        ++links;
        const QString name = trimField(o.PicID);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(name, trimField(o.Text) + ".wav");
        const QString file = Module1::ExtractSentenceSound(Module1::SentenceSoundKey(name), dir() + "Temp134~2.wav",
                                                           "Index.idx", "joined.dlx", true);
        ASSERT_FALSE(file.isEmpty());
        const Audio::DecodeResult d = Audio::decodeFile(file);
        ASSERT_EQ(d.status, 0) << d.detail.toStdString();
        // Measured over the whole sound, pauses included, hence a lower threshold than for the
        // first half of a dialogue line.
        EXPECT_GT(rms(d.pcm, 0, d.pcm.durationMs()), 200.0) << "the word is spoken";
    }
    EXPECT_EQ(links, 2);

    struct Template {
        const char* name;
        int rate, bits;
    } templates[] = {{"Sample44k.wav", 44100, 16}, {"sample22K8.wav", 22050, 8}};
    for (const Template& t : templates) {
        QFile f(Module1::PathManager(t.name, true, -3));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << t.name;
        const Audio::WavInfo w = Audio::parseWav(f.readAll());
        EXPECT_TRUE(w.valid) << t.name;
        // Format tag 1 is uncompressed PCM.
        EXPECT_EQ(w.formatTag, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.sampleRate, t.rate);
        EXPECT_EQ(w.bitsPerSample, t.bits);
    }
}

} // namespace
