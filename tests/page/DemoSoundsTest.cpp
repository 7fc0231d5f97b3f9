// The demo edition's dialogue sounds: each dialogue page has one sound, in the form its unit takes
// (MPEG audio inside RIFF, plain MP3, PCM), and one script line per dialogue line whose span is that
// line in the sound: the spans follow each other from 0 to the sound's end, each starts with speech
// and ends in the quiet pause after it.
#include "TestEnv.h"

#include "audio/Decoder.h"
#include "content/JoinedArchive.h"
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
    const int64_t a = pcm.frameAtMs(fromMs), b = pcm.frameAtMs(toMs);
    double sum = 0;
    for (int64_t f = a; f < b; ++f) {
        const double v = pcm.samples[f * pcm.channels];
        sum += v * v;
    }
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

class DemoSoundsTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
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
        s.IndexFileName = "Index.idx";
        s.JoinedFileName = "joined.dlx";
    }
};

TEST_F(DemoSoundsTest, EveryDialoguePageHasOneSoundWhoseScriptLinesFitItExactly)
{
    QFile lessonsFile(QUENDA_SOURCE_DIR "/demo/content/lessons.json");
    ASSERT_TRUE(lessonsFile.open(QIODevice::ReadOnly));
    const QJsonArray units = QJsonDocument::fromJson(lessonsFile.readAll()).object().value("units").toArray();
    ASSERT_EQ(units.size(), 3);
    const Audio::SoundKind kinds[3] = {Audio::SoundKind::MpegInRiff, Audio::SoundKind::Mpeg, Audio::SoundKind::PcmWave};
    for (const char* book : {"T0", "T3"}) {
        programState().BookCode = book;
        for (int n = 0; n < units.size(); ++n) {
            const QJsonArray dialogue = units[n].toObject().value("dialogue").toArray();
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
                if (o.ObjectType == 0 && trimField(o.Text).startsWith(u'1' + key))
                    whole = trimField(o.Text);
            }
            ASSERT_EQ(lines.size(), dialogue.size()) << "one script line per dialogue line";
            const QString sound = trimField(lines[0].PicID);
            EXPECT_EQ(whole, sound) << "the page's sound object plays the whole dialogue";
            const QString file = Module1::ExtractFileFromJoined(sound.left(sound.size() - 4), dir() + "Temp134~2.wav",
                                                                "Index.idx", "joined.dlx", true);
            ASSERT_FALSE(file.isEmpty());
            const Audio::DecodeResult d = Audio::decodeFile(file);
            ASSERT_EQ(d.status, 0) << d.detail.toStdString();
            EXPECT_EQ(d.kind, kinds[n]);
            EXPECT_EQ(sound.endsWith(".mp3"), kinds[n] == Audio::SoundKind::Mpeg);
            int expectedStart = 0;
            for (int i = 0; i < lines.size(); ++i) {
                const PageObjectRecord& o = lines[i];
                EXPECT_EQ(trimField(o.PicID), sound);
                // The page file keeps Windows-1256, where the Persian yeh is stored as the Arabic one.
                const QString text = dialogue[i].toObject().value("fa").toString() + "//"
                                     + dialogue[i].toObject().value("en").toString();
                EXPECT_EQ(trimField(o.Text), QString(text).replace(QChar(0x06CC), QChar(0x064A)));
                const int from = trimField(o.PicDown).toInt(), to = trimField(o.PicMove).toInt();
                EXPECT_EQ(from, expectedStart) << "line " << i;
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

} // namespace
