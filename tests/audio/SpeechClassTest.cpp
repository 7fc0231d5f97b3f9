// The speech class on the scripted engine: what counts as said, the rescue of near misses, the kept
// recording, the recogniser chosen, the log, and the helpers.
#include "audio/FakeSpeechEngine.h"
#include "audio/SR.h"
#include "audio/WavFile.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

using Audio::FakeSpeechEngine;
using Audio::FakeSpeechRecognizer;

namespace {

// Runs the speech class against a scripted engine, so that results arrive on demand without a
// model or a microphone. A test sets the sentence in the shared program state or a word list on
// the object, then calls Init, which reads them and makes a recogniser. It then plays results into
// session() and checks the signals, the kept files and the log. Settings must be in place before
// Init, and session() is asked for afresh because a later Init may have made another recogniser.
// The helper tests at the end need no engine.
class SpeechClass : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        auto engine = std::make_unique<FakeSpeechEngine>();
        // The pointer is taken before the move empties engine. It may be used only while this
        // engine stays installed.
        fake = engine.get();
        Audio::setSpeechEngine(std::move(engine));
        programState().TempFolder = dir();
        programState().EditionNumber = 10;
        // Messages are collected instead of shown, so a test can count them, and the immediate
        // answer of 1 keeps Init from waiting for a user.
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) {
            shown << text;
            return int16_t(1);
        };
    }
    void TearDown() override
    {
        Audio::setSpeechEngine(nullptr);
        QuendaTest::TearDown();
    }
    FakeSpeechRecognizer* session() const { return fake->last(); }

    FakeSpeechEngine* fake = nullptr;
    QStringList shown;
};

} // namespace

TEST_F(SpeechClass, ASentenceOrAStretchOfItCountsAndNothingElse)
{
    // Case and punctuation do not matter but word order does: "where are you" is a stretch of the
    // first sentence, while "you are where" has the same words and fails. "hello" matches although
    // the sentence writes it in brackets with a comma.
    struct Case {
        const char* sentence;
        const char* heard;
        bool right;
    } cases[] = {
        {"Where are you going?", "where are you", true},
        {"Where are you going?", "Where are you going?", true},
        {"Where are you going?", "you are where", false},
        {"Where are you going?", "", false}, // nothing heard is never right
        {"(Hello), my name is Sara.", "hello", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard);
        SR sr;
        // Init rewrites SentenceToSay, so each case has to set it again before its own Init.
        programState().SentenceToSay = QString::fromUtf8(c.sentence);
        ASSERT_TRUE(sr.Init(QString()));
        QSignalSpy right(&sr, &SR::PhraseRecognized), wrong(&sr, &SR::PhraseFalseRecognized);
        session()->emitRecognized(QString::fromUtf8(c.heard));
        EXPECT_EQ(right.size(), c.right ? 1 : 0);
        EXPECT_EQ(wrong.size(), c.right ? 0 : 1);
        // NewPhrase takes the text only when it counted and stays empty after a miss, whereas
        // Phrasereco holds what was heard either way.
        EXPECT_EQ(sr.NewPhrase, c.right ? QString::fromUtf8(c.heard) : QString());
        EXPECT_EQ(sr.Phrasereco, QString::fromUtf8(c.heard));
    }
}

TEST_F(SpeechClass, InitLoadsTheSentenceOrTheListAndLeavesTheSentenceEndingInASlash)
{
    SR sr;
    programState().SentenceToSay = QStringLiteral("  How are you?  ");
    EXPECT_TRUE(sr.Init(QString()));
    // The blanks at both ends are trimmed and the list separator is appended. The phrase given to
    // the recogniser has no slash, as the next check shows.
    EXPECT_EQ(programState().SentenceToSay, QStringLiteral("How are you?/"));
    EXPECT_EQ(session()->phrases(), QStringList{"How are you?"});
    EXPECT_TRUE(sr.grammarLoaded());
    EXPECT_TRUE(session()->listening());
    EXPECT_TRUE(QFile::exists(dir() + "temp1.xml"));

    // A word list takes precedence: SentenceToSay still holds "How are you?/", yet only the three
    // commands are loaded. Unlike the sentence, the list gets no slash at its end.
    sr.SRWordCommands = QStringLiteral("Ok/Cancel/Close window");
    EXPECT_TRUE(sr.Init(QString()));
    EXPECT_EQ(sr.SRWordCommands, QStringLiteral("Ok/Cancel/Close window"));
    EXPECT_EQ(session()->phrases(), QStringList({"Ok", "Cancel", "Close window"}));

    // Rebuilding replaces the phrases heard.
    sr.RebuildGrammar(QStringLiteral("Play/Stop"));
    EXPECT_EQ(session()->phrases(), QStringList({"Play", "Stop"}));
}

TEST_F(SpeechClass, VoiceCommandsAcceptEveryRecognition)
{
    SR sr;
    sr.VoiceCommand = true;
    sr.SRWordCommands = QStringLiteral("Exit/Close");
    // The sentence shares no word with the commands, so "Close" can be accepted only because
    // VoiceCommand skips the comparison with it.
    programState().SentenceToSay = QStringLiteral("Something else");
    ASSERT_TRUE(sr.Init(QString()));
    QSignalSpy right(&sr, &SR::PhraseRecognized);
    session()->hear(QStringLiteral("Close"));
    ASSERT_EQ(right.size(), 1);
    EXPECT_EQ(right.at(0).at(0).toString(), QStringLiteral("Close"));
    // hear() goes through the loaded phrases, unlike emitRecognized(), which delivers its text
    // whatever the list holds.
    session()->hear(QStringLiteral("Open")); // not a phrase of the list
    EXPECT_EQ(right.size(), 1);
}

TEST_F(SpeechClass, TheEasyLevelRescuesASentenceAlreadyHeardWhole)
{
    SR sr;
    sr.JustRolePlay = true;
    sr.SaveAudioFile = true;
    sr.RecordedWaveFileName = dir() + "mine.wav";
    // The file has to be absent at the start, or the existence checks below would prove nothing
    // about this run.
    QFile::remove(sr.RecordedWaveFileName);
    programState().SentenceToSay = QStringLiteral("Nice to meet you.");
    ASSERT_TRUE(sr.Init(QString()));
    QSignalSpy right(&sr, &SR::PhraseRecognized), wrong(&sr, &SR::PhraseFalseRecognized);

    // A stretch of the sentence is enough for a true recognition, but not for the rescue, which
    // asks for a partial result with the whole sentence.
    session()->emitHypothesis(QStringLiteral("nice to meet"));
    session()->emitFalse(QStringLiteral("nice to meet"));
    EXPECT_EQ(wrong.size(), 1); // the last partial result was not the whole sentence
    EXPECT_FALSE(QFile::exists(sr.RecordedWaveFileName));

    // The brackets are ignored in this comparison too, so this partial result counts as the whole
    // sentence. The false result after it is then reported as right, and its recording is kept.
    session()->emitHypothesis(QStringLiteral("(Nice to meet you.)"));
    session()->emitFalse(QStringLiteral("nice to meet"));
    EXPECT_EQ(right.size(), 1);
    EXPECT_TRUE(QFile::exists(sr.RecordedWaveFileName));

    sr.JustRolePlay = false;
    session()->emitFalse(QStringLiteral("nice to meet"));
    EXPECT_EQ(wrong.size(), 2);
}

TEST_F(SpeechClass, EditionTwentyTwoTakesEveryFalseRecognition)
{
    // The fixture's edition is 10, so it is changed before the object is made. No partial result
    // comes first and "good" is half the sentence, so the edition alone turns the miss into a hit.
    programState().EditionNumber = 22;
    SR sr;
    programState().SentenceToSay = QStringLiteral("Good morning");
    ASSERT_TRUE(sr.Init(QString()));
    QSignalSpy right(&sr, &SR::PhraseRecognized);
    session()->emitFalse(QStringLiteral("good"));
    EXPECT_EQ(right.size(), 1);
}

TEST_F(SpeechClass, TheKeptRecordingIsPaddedWithHalfASecondOfSilence)
{
    SR sr;
    sr.SaveAudioFile = true;
    sr.AddSilentToRecognizedSpeech = true;
    sr.RecordedWaveFileName = dir() + "said.wav";
    // An older recording under the same name must be replaced, neither kept nor appended to.
    writeFile("said.wav", "old recording");
    programState().SentenceToSay = QStringLiteral("Hello");
    ASSERT_TRUE(sr.Init(QString()));
    Audio::PcmBuffer pcm{44100, 1, QVector<int16_t>(1000, 7)};
    session()->emitRecognized(QStringLiteral("Hello"), pcm);
    QFile f(sr.RecordedWaveFileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // The header takes 44 bytes and 1000 samples of 16 bits take 2000. Half a second at 44100 Hz
    // is 22050 samples or 44100 bytes, and it is added at both ends, which gives 88200.
    ASSERT_EQ(b.size(), 44 + 2000 + 88200);
    // Both sizes in the header must include the padding: the one at offset 4 is the file size less
    // 8, the one at offset 40 the sound data alone.
    EXPECT_EQ(Audio::readLe32(b, 4), uint32_t(36 + 2000 + 88200));
    EXPECT_EQ(Audio::readLe32(b, 40), uint32_t(2000 + 88200));
    EXPECT_EQ(Audio::readLe32(b, 24), 44100u);
    // This is the last byte of the leading silence. The next one is the low byte of the first
    // sample, 7, since samples are stored low byte first.
    EXPECT_EQ(b.at(44 + 44099), 0);
    EXPECT_EQ(b.at(44 + 44100), 7);
    EXPECT_EQ(QDir(dir()).entryList({"said.wav*"}, QDir::Files), QStringList{"said.wav"}) << "no unfinished copy";
}

TEST_F(SpeechClass, AddSilentSoundFileSizes)
{
    // Ten bytes are five mono samples of 16 bits. The letters make it visible that the sound is
    // moved behind the silence unchanged.
    QByteArray wav = Audio::canonicalWavHeader(44100, 1, 16, 10) + QByteArray(10, 'x');
    const QString path = writeFile("pad.wav", wav);
    SR().AddSilentSoundFile(path, 500);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_EQ(b.size(), 44 + 10 + 88200);
    EXPECT_EQ(Audio::readLe32(b, 4), uint32_t(36 + 10 + 88200));
    EXPECT_EQ(b.mid(44 + 44100, 10), QByteArray(10, 'x'));
}

TEST_F(SpeechClass, TheRecogniserIsChosenByDescription)
{
    programState().SpeechAvailable = true;
    // The index in this list is what the engine records in created. The last entry has the highest
    // version but no description, so it must never be chosen.
    fake->m_recognizers = {{"Alpha", "1.0"}, {"Beta", "2.0"}, {"Beta", "3.0"}, {"", "4.0"}};
    SR sr;
    programState().SentenceToSay = QStringLiteral("Hi");
    EXPECT_TRUE(sr.Init(QStringLiteral("Beta")));
    EXPECT_EQ(fake->created.last(), 1); // the first of two equal descriptions
    EXPECT_TRUE(sr.Init(QString()));    // the built-in default is never installed
    EXPECT_EQ(fake->created.last(), 2); // so the last one with a description
    // The stored name is consulted when Init is given none, so the choice moves from index 2 to
    // index 0.
    Lock::SaveOptionValue(QStringLiteral("SRVErsion"), QStringLiteral("Alpha"));
    EXPECT_TRUE(sr.Init(QString()));
    EXPECT_EQ(fake->created.last(), 0);

    // The stored "Alpha" no longer decides. Version 3.0 at index 2 wins, as 4.0 is passed over for
    // its empty description.
    programState().SpeechAvailable = false; // the newest version
    EXPECT_TRUE(sr.Init(QString()));
    EXPECT_EQ(fake->created.last(), 2);
}

TEST_F(SpeechClass, WithoutAModelOrAMicrophoneInitFailsAndSaysSoOnce)
{
    fake->m_recognizers.clear();
    programState().SentenceToSay = QStringLiteral("Hi");
    SR a, b;
    EXPECT_FALSE(a.Init(QString()));
    EXPECT_FALSE(b.Init(QString()));
    // Two objects failed but one message came, so the memory of having shown it cannot belong to a
    // single object.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral("pocketsphinx-en-us")));
    QSignalSpy wrong(&a, &SR::PhraseFalseRecognized);
    a.StartSR(); // harmless without a recogniser
    a.setDisableMic(true);

    fake->m_recognizers = {{"Fake", "1.0"}};
    // A recogniser is offered again, so this failure can come only from the missing input device.
    fake->inputDeviceMissing = true;
    SR c;
    EXPECT_FALSE(c.Init(QString()));
}

TEST_F(SpeechClass, EmptyItemsAndABrokenGrammarGiveFalseRecognitions)
{
    SR sr;
    // The two slashes separate three empty items. All are dropped and Init still succeeds, with
    // nothing to match, so whatever is heard is reported as false.
    sr.SRWordCommands = QStringLiteral("//");
    ASSERT_TRUE(sr.Init(QString()));
    EXPECT_TRUE(session()->phrases().isEmpty());
    QSignalSpy wrong(&sr, &SR::PhraseFalseRecognized);
    session()->hear(QStringLiteral("anything"));
    EXPECT_EQ(wrong.size(), 1);
}

TEST_F(SpeechClass, MutingAndDictation)
{
    SR sr;
    sr.SRWordCommands = QStringLiteral("Ok");
    sr.VoiceCommand = true;
    ASSERT_TRUE(sr.Init(QString()));
    QSignalSpy right(&sr, &SR::PhraseRecognized);
    sr.setDisableMic(true);
    session()->hear(QStringLiteral("Ok"));
    EXPECT_EQ(right.size(), 0);
    sr.setDisableMic(false);
    session()->hear(QStringLiteral("Ok"));
    EXPECT_EQ(right.size(), 1);
    sr.setFreeDictation(true);
    EXPECT_TRUE(session()->dictation());
    // This text is not in the list, whose only item is "Ok", so it gets through by dictation
    // alone.
    session()->hear(QStringLiteral("look up this word"));
    EXPECT_EQ(right.size(), 2);
    sr.StopSR();
    session()->hear(QStringLiteral("Ok"));
    EXPECT_EQ(right.size(), 2);

    // A new start listens, whatever mute came before it.
    sr.setFreeDictation(false);
    sr.setDisableMic(true);
    ASSERT_TRUE(sr.Init(QString()));
    EXPECT_FALSE(sr.DisableMic());
    session()->hear(QStringLiteral("Ok"));
    EXPECT_EQ(right.size(), 3);
}

TEST_F(SpeechClass, TheEventLogIndentsInsideItsStreamAndKeepsTheNewestLines)
{
    SR sr;
    programState().SentenceToSay = QStringLiteral("How are you");
    ASSERT_TRUE(sr.Init(QString()));
    QSignalSpy hyp(&sr, &SR::Hypothesis);
    session()->hear(QStringLiteral("How are you"));
    // Each open level indents by four blanks, and SoundEnd returns to the level of its SoundStart.
    // Three words give two partial results, since the full text arrives as the recognition.
    EXPECT_EQ(sr.EventTextfiled, QStringLiteral("StartStream\r\n"
                                                "    SoundStart\r\n"
                                                "        PhraseStart\r\n"
                                                "        Hypothesis [Text=How]\r\n"
                                                "        Hypothesis [Text=How are]\r\n"
                                                "    SoundEnd\r\n"
                                                "    Recognition [Text=How are you, RecoType=0]\r\n"));
    ASSERT_EQ(hyp.size(), 2);
    EXPECT_EQ(hyp.at(1).at(1).toLongLong(), 600 * 10000); // 100-nanosecond units

    // These rounds log far more than 1000 lines, so the count below shows that the log is cut, and
    // the ending shows that the oldest lines are the ones to go.
    for (int i = 0; i < 600; ++i)
        session()->hear(QStringLiteral("How are you"));
    EXPECT_EQ(sr.EventTextfiled.count(QStringLiteral("\r\n")), 1000);
    EXPECT_TRUE(sr.EventTextfiled.endsWith(QStringLiteral("Recognition [Text=How are you, RecoType=0]\r\n")));
}

TEST(SpeechHelpers, WordCountAndComparison)
{
    // Blanks are counted, not words: three blanks plus one make 4. By the same rule an empty text
    // gives 1.
    EXPECT_EQ(SR::getWordCount(QStringLiteral("one two  three")), 4);
    EXPECT_EQ(SR::getWordCount(QString()), 1);
    // Letters are compared place by place without regard to case: h, e and l agree, 3 of the 5 in
    // "HELLO", hence 60 percent. An empty first text gives 0.
    EXPECT_EQ(SR::ComparetworecognizedString(QStringLiteral("HELLO"), QStringLiteral("help")), 60);
    EXPECT_EQ(SR::ComparetworecognizedString(QString(), QStringLiteral("x")), 0);
    EXPECT_EQ(SR::ComparetworecognizedString(QStringLiteral("ab"), QStringLiteral("a")), 50);
}

TEST(SpeechHelpers, WordsOutsideTheDictionaryGetPhonesFromTheirPronunciation)
{
    // The stress mark yields no phone, and a pair such as "oʊ" or "tʃ" becomes a single one.
    EXPECT_EQ(Audio::ipaToPhones(QStringLiteral("həlˈoʊ")), QStringLiteral("HH AH L OW"));
    EXPECT_EQ(Audio::ipaToPhones(QStringLiteral("tʃˈɜːtʃ")), QStringLiteral("CH ER CH"));
    // One unknown sound empties the result for the whole word, although the "a" after it could be
    // a phone.
    EXPECT_TRUE(Audio::ipaToPhones(QStringLiteral("ħa")).isEmpty()); // a sound with no phone
    const QString quenda = Audio::phonesForWord(QStringLiteral("Quenda"));
    EXPECT_EQ(quenda, QStringLiteral("K W EH N D AH"));
}

TEST_F(SpeechClass, TheRealEngineWithoutItsModelOffersNothingAndInitFails)
{
    // This replaces the fixture's engine, so neither fake nor session() may be used in this test.
    Audio::setSpeechEngine(Audio::makePocketSphinxEngine(dir() + "no-model"));
    EXPECT_TRUE(Audio::speechEngine().recognizers().isEmpty());
    EXPECT_EQ(Audio::speechEngine().create(0), nullptr);
    programState().SentenceToSay = QStringLiteral("Hello");
    SR sr;
    EXPECT_FALSE(sr.Init(QString()));
    EXPECT_EQ(sr.recognizer(), nullptr);
    sr.setDisableMic(true); // the owner's calls stay harmless
    sr.setFreeDictation(true);
    sr.RebuildGrammar(QStringLiteral("a/b"));
    QStringList list, versions;
    sr.FillSREngineListBox(list, versions);
    EXPECT_TRUE(list.isEmpty());
}
