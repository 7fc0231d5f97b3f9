// The small dictionary window on the demo edition's small dictionary: the meaning follows the word
// box, the button plays the word, F4 closes and Esc does not.
#include "TestEnv.h"
#include "WindowLabels.h"

#include "controls/Button.h"
#include "controls/FarsiShaper.h"
#include "core/ProgramState.h"
#include "dictionary/DictionaryFiles.h"
#include "dictionary/FormDic.h"
#include "dictionary/QuendGlyphs.h"
#include "dictionary/WordPlayer.h"
#include "platform/PeResources.h"
#include "tests/walks/WindowBounds.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

class FormDicTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        if (!QFile::exists(edition + "Res/Far/WaveIdx.far"))
            GTEST_SKIP() << "the demo edition is not built";
        ProgramState& s = programState();
        s.ProgramFolder = edition;
        s.MediaFolder = edition;
        s.TempFolder = dir() + "tmp/";
        QDir().mkpath(s.TempFolder);
        s.IndexFileName = "Index.idx";
        s.JoinedFileName = "joined.dlx";
        s.DicNotFoundText = QString::fromUtf8("یافت نشد");
        QFile tables(edition + "123.tzh/bin/CharMicrosoft.bin");
        Module3::FarsiGlyphTableRecord record;
        ASSERT_TRUE(tables.open(QIODevice::ReadOnly) && Module3::ParseCharTables(tables.readAll(), record));
        Module3::SetCharTables(record);
    }
    void TearDown() override
    {
        Module3::SetCharTables({});
        Dictionary::wordPlayer().close();
        QuendaTest::TearDown();
    }
};

TEST_F(FormDicTest, MeaningFollowsTheWordAndTheButtonPlaysIt)
{
    programState().DictionarySound = true;
    FormDic f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_TRUE(f.TextWord->hasFocus());
    EXPECT_EQ(f.LabelMeaning->text(), "") << "nothing is looked up before the learner types";
    QTest::keyClicks(f.TextWord, "mother");
    const QString mother = f.LabelMeaning->text();
    EXPECT_FALSE(mother.isEmpty());
    QTest::keyClick(f.TextWord, Qt::Key_R);
    const QString notFound = f.LabelMeaning->text(); // "motherr" is no word
    EXPECT_FALSE(notFound.isEmpty());
    EXPECT_NE(notFound, mother);
    QTest::keyClick(f.TextWord, Qt::Key_Backspace);
    EXPECT_EQ(f.LabelMeaning->text(), mother);
    // Without the display font the glyphs are drawn as the presentation forms of the same letters.
    if (f.LabelMeaning->font().family() != "Quend") {
        QString letters;
        for (QChar c : f.LabelMeaning->text())
            if (c.decompositionTag() != QChar::NoDecomposition)
                letters += c.decomposition();
        EXPECT_EQ(letters, QString::fromUtf8("\u0631\u062F\u0627\u0645")) << "reh dal alef meem, left to right";
    }
    if (qEnvironmentVariableIsSet("QUENDA_GRAB_DIR"))
        f.grab().save(qEnvironmentVariable("QUENDA_GRAB_DIR") + "/formdic.png");
    ASSERT_TRUE(f.Button1->isVisible());
    QSignalSpy started(&Dictionary::wordPlayer(), &Dictionary::WordPlayer::started);
    f.Button1_Click();
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started[0][0].toString().endsWith("Temp135~2.wav"));
    QFile wav(started[0][0].toString());
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    EXPECT_TRUE(wav.read(4) == "RIFF");

    // The last word of the small dictionary is found and played like any other.
    QFile idx(programState().ProgramFolder + "Res/Far/DataIdx.Far");
    ASSERT_TRUE(idx.open(QIODevice::ReadOnly));
    idx.seek(idx.size() - 36);
    const QString last = QString::fromLatin1(idx.read(32)).trimmed();
    f.TextWord->setText(last);
    f.Button1_Click();
    EXPECT_EQ(started.size(), 2);

    // An unknown word shows the not-found text and plays nothing.
    f.TextWord->setText("zzzz");
    EXPECT_EQ(f.LabelMeaning->text(), notFound);
    f.Button1_Click();
    EXPECT_EQ(started.size(), 2);

    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(&f, Qt::Key_F4);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FormDicTest, ButtonOnlyWithWordSoundsAndErshadEmptiesBlockedWords)
{
    {
        programState().DictionarySound = false;
        FormDic f;
        f.show();
        EXPECT_FALSE(f.Button1->isVisible());
    }
    programState().DictionarySound = true;
    programState().ErshadMode = true;
    FormDic f;
    f.show();
    f.TextWord->setText("jack");
    EXPECT_EQ(f.TextWord->text(), "");
    f.TextWord->setText("Jack");
    EXPECT_EQ(f.TextWord->text(), "Jack");
}

} // namespace

namespace {

TEST_F(FormDicTest, GlyphTextReadsBackAsTheSameLettersWithoutTheDisplayFont)
{
    // Shaped with the demo's tables, then drawn as presentation forms: the same letters, right to left.
    for (const char* text : {"یافت نشد", "نان", "صبحانه", "برادر", "پنیر", "لاله", "کتاب"}) {
        const QString logical = QString::fromUtf8(text);
        const QString shown = Dictionary::QuendGlyphs(Module3::ShapeFarsiText(logical, "Tarkib", true));
        QString letters;
        for (QChar c : shown) {
            // A ligature's letters stand in reading order inside it: reversed, as the rest.
            QString d = c.decompositionTag() != QChar::NoDecomposition ? c.decomposition() : QString(c);
            std::reverse(d.begin(), d.end());
            letters += d;
        }
        letters.remove(QChar(0x202D)).remove(QChar(0x202C));
        QString expected = logical;
        std::reverse(expected.begin(), expected.end());
        expected.replace(QChar(0x06CC), QChar(0x064A)); // Persian yeh is stored as the Arabic one
        letters.replace(QChar(0x06CC), QChar(0x064A));
        expected.replace(QChar(0x06A9), QChar(0x0643)); // so is keheh
        letters.replace(QChar(0x06A9), QChar(0x0643));
        EXPECT_EQ(letters, expected) << text;
    }
}

// With the demo's library the window wears its own skin: its own background, not the full
// dictionary's, both exit buttons pictured, every control inside, the top-right exit at the corner.
TEST_F(FormDicTest, TheDemoLibraryDressesTheWindow)
{
    ProgramState& s = programState();
    s.ResourceDllName = "Lindmoor32.dll";
    s.ResourceDllHandle = Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
    ASSERT_NE(s.ResourceDllHandle, 0);
    FormDic f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_NE(f.size(), QSize(640, 440)) << "the full dictionary's background";
    ASSERT_EQ(f.MyButtons.size(), 2);
    for (Button* b : f.MyButtons) {
        EXPECT_FALSE(b->Picture().isNull()) << b->Index();
        EXPECT_FALSE(b->PictureDown().isNull()) << b->Index();
        EXPECT_TRUE(b->isVisible());
    }
    EXPECT_FALSE(f.MyButtons[0]->PictureMove().isNull());
    EXPECT_EQ(f.MyButtons[0]->pos(), QPoint(143, 278));
    EXPECT_EQ(f.MyButtons[1]->pos(), QPoint(383, 0));
    EXPECT_EQ(f.MyButtons[1]->geometry().right() + 1, f.width()) << "the top-right exit";
    EXPECT_EQ(controlsOutside(&f), QStringList());
    // the window's own background, drawn at its top left
    const QImage shot = f.grab().toImage();
    EXPECT_NE(shot.pixelColor(f.width() / 2, f.height() - 2), QColor(0xF6, 0xD2, 0xD4));
    f.grab().save(QUENDA_BINARY_DIR "/screens/small_dictionary.png");
    // The demo's picture says what the word box takes.
    const QStringList unlabelled = WindowLabels::unlabelledBoxes(&f);
    EXPECT_TRUE(unlabelled.isEmpty()) << unlabelled.join("; ").toStdString();
    Platform::freeResourceLibrary(s.ResourceDllHandle);
    s.ResourceDllHandle = 0;
}

// Each meaning stands whole in its label: its first (rightmost) letter is not cut at the label's
// edge, in the display font and in the presentation forms drawn without it; nor is the not-found
// text.
TEST_F(FormDicTest, EveryMeaningStandsWholeInsideItsLabel)
{
    for (bool displayFont : {true, false}) {
        const int id = displayFont ? QFontDatabase::addApplicationFont(
                                         QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/123.tzh/Fon/Quend.fon"))
                                   : -1;
        ASSERT_TRUE(!displayFont || id >= 0);
        FormDic f;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        for (const char* word : {"mother", "father", "teacher", "zzzz"}) {
            SCOPED_TRACE(std::string(word) + (displayFont ? " in the display font" : " without the display font"));
            f.TextWord->setText(word);
            EXPECT_EQ(WindowLabels::cutAtTheRight(&f, f.LabelMeaning).toStdString(), "");
            if (displayFont && qEnvironmentVariableIsSet("QUENDA_GRAB_DIR"))
                f.grab().save(qEnvironmentVariable("QUENDA_GRAB_DIR") + "/formdic_" + word + ".png");
        }
        if (displayFont)
            QFontDatabase::removeApplicationFont(id);
    }
}

} // namespace
