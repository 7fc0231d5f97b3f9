// The text-to-speech layer and its settings window.
#include "audio/FakeAudioBackend.h"
#include "audio/TextToSpeech.h"
#include "audio/windows/FormTextToSpeechSetting.h"
#include "core/Options.h"
#include "OpenLibraries.h"
#include "TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

using Audio::FakeTextToSpeech;

// Checks the speech format table and the rate scale, then the settings window on fake voices, and
// last the eSpeak NG voice on a fake audio backend. In the window tests the fixture's maker builds
// a voice from its voices list whenever one is asked for, so the list and the stored options must
// be set before Form_Load. After that, last shows what the window passed to the voice, and the
// stored options show what OK or Cancel left behind.
TEST(TextToSpeech, TheThirtySixFormatsAndTheRateScale)
{
    const auto& formats = Audio::speechFormats();
    ASSERT_EQ(formats.size(), 36);
    EXPECT_EQ(formats.first().name, QStringLiteral("SAFT8kHz8BitMono"));
    EXPECT_EQ(formats.first().code, 4);
    EXPECT_EQ(formats.last().name, QStringLiteral("SAFT48kHz16BitStereo"));
    EXPECT_EQ(formats.last().code, 39);
    const struct {
        int code;
        const char* name;
        int rate, bits, channels;
    } cases[] = {{22, "SAFT22kHz16BitMono", 22050, 16, 1}, {34, "SAFT44kHz16BitMono", 44100, 16, 1},
                 {9, "SAFT11kHz8BitStereo", 11025, 8, 2}, {18, "SAFT16kHz16BitMono", 16000, 16, 1}};
    for (const auto& c : cases) {
        const Audio::SpeechFormat* f = Audio::speechFormat(c.code);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->name, QLatin1String(c.name));
        EXPECT_EQ(f->sampleRate, c.rate);
        EXPECT_EQ(f->bits, c.bits);
        EXPECT_EQ(f->channels, c.channels);
    }
    // The codes run from 4 to 39, which makes the 36 entries, so 3 and 40 are the nearest ones
    // outside. Callers get a null pointer for them.
    EXPECT_EQ(Audio::speechFormat(3), nullptr);
    EXPECT_EQ(Audio::speechFormat(40), nullptr);

    // A rate r gives 175 × 3^(r/10) words a minute, rounded and then held between 80 and 450. For
    // -5 that is 175 / 1.732 = 101.04, so 101.
    EXPECT_EQ(Audio::wordsPerMinute(0), 175);
    EXPECT_EQ(Audio::wordsPerMinute(5), 303);  // 175 × √3
    EXPECT_EQ(Audio::wordsPerMinute(-5), 101);
    EXPECT_EQ(Audio::wordsPerMinute(10), 450); // 525 is beyond the engine
    EXPECT_EQ(Audio::wordsPerMinute(-10), 80); // and 58 below it
}

namespace {

class TtsWindow : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        // The maker runs later, when a voice is needed, and reads voices at that moment. A test
        // can therefore still change the list in its body.
        Audio::setTextToSpeechMaker([this] {
            auto voice = std::make_unique<FakeTextToSpeech>();
            voice->voiceList = voices;
            // The caller owns the voice, so last may be used only as long as that owner keeps it.
            last = voice.get();
            return voice;
        });
    }
    void TearDown() override
    {
        // The maker holds a pointer to this fixture and must not outlive it.
        Audio::setTextToSpeechMaker({});
        QuendaTest::TearDown();
    }
    QStringList voices{QStringLiteral("English (America)"), QStringLiteral("Farsi"), QStringLiteral("French")};
    FakeTextToSpeech* last = nullptr;
};

} // namespace

TEST_F(TtsWindow, FirstUseShowsTheDefaultsAndOkStoresThem)
{
    FormTextToSpeechSetting w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.VoiceCB->count(), 3);
    EXPECT_EQ(w.VoiceCB->currentIndex(), 0);
    EXPECT_EQ(w.FormatCB->count(), 36);
    EXPECT_EQ(w.FormatCB->currentText(), QStringLiteral("SAFT22kHz16BitMono"));
    EXPECT_EQ(w.RateSldr->value(), 0);
    EXPECT_EQ(w.VolumeSldr->value(), 100);
    // Loading also passes the selected format to the voice. It does not wait for OK or Speak.
    EXPECT_EQ(last->format(), 22);
    ASSERT_FALSE(w.grab().isNull());
    w.CmdOk->click();
    // The voice, rate and volume are stored with a blank where a minus sign would stand, the
    // format code without one. The tests that store options beforehand use the same forms.
    EXPECT_EQ(Lock::GetOptionValue("VoiceCB"), QStringLiteral(" 0"));
    EXPECT_EQ(Lock::GetOptionValue("FmtCB"), QStringLiteral("22"));
    EXPECT_EQ(Lock::GetOptionValue("VoiceRate"), QStringLiteral(" 0"));
    EXPECT_EQ(Lock::GetOptionValue("VoiceVolume"), QStringLiteral(" 100"));
}

TEST_F(TtsWindow, StoredChoicesAreShownAndSpeakUsesThem)
{
    Lock::SaveOptionValue("VoiceCB", " 2");
    Lock::SaveOptionValue("FmtCB", "34");
    Lock::SaveOptionValue("VoiceRate", "-3");
    Lock::SaveOptionValue("VoiceVolume", " 40");
    FormTextToSpeechSetting w;
    ASSERT_TRUE(w.Form_Load());
    // The stored number is an index into the voice list counted from 0, so 2 is the third voice.
    EXPECT_EQ(w.VoiceCB->currentText(), QStringLiteral("French"));
    EXPECT_EQ(w.FormatCB->currentText(), QStringLiteral("SAFT44kHz16BitMono"));
    EXPECT_EQ(w.RateSldr->value(), -3);
    EXPECT_EQ(w.VolumeSldr->value(), 40);
    w.SpeakBtn->click();
    // The slider is moved between the two clicks, so the second speech must take the rate from the
    // window as it stands then, while the first keeps -3.
    w.RateSldr->setValue(4);
    w.SpeakBtn->click();
    ASSERT_EQ(last->spoken.size(), 2);
    EXPECT_EQ(last->spoken[0].text, QStringLiteral("This is a sample text."));
    EXPECT_EQ(last->spoken[0].flags, 11);
    EXPECT_EQ(last->spoken[0].voice, 2);
    EXPECT_EQ(last->spoken[0].format, 34);
    EXPECT_EQ(last->spoken[0].rate, -3);
    EXPECT_EQ(last->spoken[0].volume, 40);
    EXPECT_EQ(last->spoken[1].rate, 4);
    // The slider stands at 4 by now, so finding -3 in the store shows that Cancel wrote nothing.
    w.CmdCancel->click(); // nothing stored
    EXPECT_EQ(Lock::GetOptionValue("VoiceRate"), QStringLiteral("-3"));
}

TEST_F(TtsWindow, AStaleVoiceGivesTheFirstAndAnUnknownFormatSelectsNone)
{
    // There are three voices, so index 7 points past the end and the first is taken. Format 99 is
    // in no table entry and leaves the box without a selection instead.
    Lock::SaveOptionValue("VoiceCB", " 7");
    Lock::SaveOptionValue("FmtCB", "99");
    FormTextToSpeechSetting w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.VoiceCB->currentIndex(), 0);
    EXPECT_EQ(w.FormatCB->currentIndex(), -1);
    EXPECT_EQ(last->format(), 22); // unchanged
}

TEST_F(TtsWindow, WithoutAVoiceOnlyTheWindowCloses)
{
    // The list is emptied before the window is made, because the maker copies it into each voice.
    voices.clear();
    QString text;
    // Form_Load stops in a modal message box. The timer is queued first and fires inside the box's
    // own event loop, where it reads the text and closes the box; without it the test would hang.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->windowTitle() + u'|' + box->text();
            box->accept();
        }
    });
    FormTextToSpeechSetting w;
    EXPECT_FALSE(w.Form_Load());
    // Only the fixed beginning and end are compared, which leaves the error text between them free
    // to vary.
    EXPECT_TRUE(text.startsWith(QStringLiteral("TTSApp|Error in initialization: \r\n\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n\r\nShutting down.")));
}

TEST(TextToSpeechEspeak, SpeaksInTheChosenFormatThroughTheAudioLayer)
{
    auto backend = std::make_unique<Audio::FakeAudioBackend>();
    Audio::FakeAudioBackend* fake = backend.get();
    // The backend has to be in place before the voice speaks, so that the sound goes to the fake
    // and its clock can be moved by hand.
    Audio::setAudioBackend(std::move(backend));
    // eSpeak NG is opened by its first user, not when the program starts.
    EXPECT_FALSE(sharedLibraryOpen(QStringLiteral("libespeak-ng.so")));
    auto voice = Audio::createTextToSpeech();
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(sharedLibraryOpen(QStringLiteral("libespeak-ng.so")));
    EXPECT_GT(voice->voices().size(), 10);
    int started = 0, ended = 0, visemes = 0;
    QObject::connect(voice.get(), &Audio::TextToSpeech::startStream, [&] { ++started; });
    QObject::connect(voice.get(), &Audio::TextToSpeech::endStream, [&] { ++ended; });
    QObject::connect(voice.get(), &Audio::TextToSpeech::viseme, [&](int) { ++visemes; });
    ASSERT_TRUE(voice->setFormat(34));
    voice->speak(QStringLiteral("Hello"), 11);
    ASSERT_EQ(fake->played().size(), 1);
    EXPECT_EQ(fake->played().at(0).sampleRate, 44100);
    // 44100 / 5 is 8820 frames, a fifth of a second at this rate, so an empty or cut-off sound
    // would fail here.
    EXPECT_GT(fake->played().at(0).endFrame, 44100 / 5);
    EXPECT_EQ(started, 1);
    // The stream has started before the clock moves, but its end is reported only once the fake
    // has played for these three seconds.
    fake->advance(3000);
    EXPECT_EQ(ended, 1);
    EXPECT_GT(visemes, 2);
    // The voice is destroyed while the backend it plays through is still installed, and before the
    // counters its handlers refer to go out of scope.
    voice.reset();
    Audio::setAudioBackend(nullptr);
}
