// The full dictionary window on the demo edition's dictionary: typing, the list, meaning pages,
// sound links, cross-references and closing.
#include "TestEnv.h"

#include "content/IndexedStringFile.h"
#include "controls/FarsiShaper.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"
#include "dictionary/DictionaryFiles.h"
#include "dictionary/FormQuendaDic.h"
#include "dictionary/WordPlayer.h"
#include "controls/PictureScrollBar.h"
#include "platform/PeResources.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Points the shared program state at the demo edition, then drives a real dictionary window
// through key presses, direct calls to its link handler and voice acts. Results are read back from
// the widgets, from the page file in the temporary folder and from the word player's started
// signal. The window picks up its settings from that shared state, so a test sets its flags before
// it builds the form. Teardown clears the glyph tables, closes the player and frees the resource
// library, because these outlive a single window.
class DictionaryDemoTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        const QString dll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        // A skip here leaves the test body out, but TearDown still runs, which is why it tests the
        // library handle before freeing it.
        if (!QFile::exists(edition + "Res/Far/DataIdx.Far") || !QFile::exists(dll))
            GTEST_SKIP() << "the demo edition is not built";
        ProgramState& s = programState();
        s.ProgramFolder = edition;
        s.MediaFolder = edition;
        s.TempFolder = dir() + "tmp/";
        QDir().mkpath(s.TempFolder);
        s.ResourceDllName = "Lindmoor32.dll";
        s.ResourceDllHandle = Platform::loadResourceLibrary(dll);
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.UseFullDictionary = true;
        s.DicNotFoundText = QString::fromUtf8("یافت نشد");
        QFile tables(edition + "123.tzh/bin/CharMicrosoft.bin");
        Module3::FarsiGlyphTableRecord record;
        // Parsing is tried only once the file has opened. A failed assertion in SetUp also keeps
        // the test body from running.
        ASSERT_TRUE(tables.open(QIODevice::ReadOnly) && Module3::ParseCharTables(tables.readAll(), record));
        Module3::SetCharTables(record);
    }
    void TearDown() override
    {
        Module3::SetCharTables({});
        Dictionary::wordPlayer().close();
        // Frees whichever library the state holds at the end, so a test that swaps libraries must
        // free the old one itself and store the new handle here.
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        QuendaTest::TearDown();
    }
    // Reads the page from disk on each call, so call it again after a look-up or a followed link.
    // If the file cannot be opened the result is empty, and a contains check on it simply fails.
    QByteArray shownPage() const
    {
        QFile f(programState().TempFolder + "Temp.htm");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(DictionaryDemoTest, TypingSearchingPagesSoundsAndCrossReferences)
{
    FormQuendaDic f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.TextSearch->text(), "A");
    EXPECT_EQ(f.TextSearch->selectedText(), "A");
    EXPECT_TRUE(f.Picture2->isVisible()); // the standard skin of the running build
    EXPECT_EQ(f.ListEntry->count(), 12);
    EXPECT_TRUE(QFile::exists(programState().TempFolder + "a.htm"));
    EXPECT_TRUE(f.WebBrowser1->toPlainText().contains("Quenda Dictionary"));

    f.TextSearch->clear();
    QTest::keyClicks(f.TextSearch, "bre");
    // No headword need match: "boy" sorts before "bre", so an unfinished word leaves the list on
    // an earlier entry, while the full word "bread" brings its own entry to the top.
    EXPECT_EQ(f.ListEntry->item(0)->text(), "boy");
    f.TextSearch->clear();
    QTest::keyClicks(f.TextSearch, "bread");
    EXPECT_EQ(f.ListEntry->item(0)->text(), "bread");
    const QString meaning = Module1::GetFarsiMeaning("bread");
    EXPECT_NE(meaning, Module1::DicNotFoundGlyphText());
    EXPECT_FALSE(f.LabelMeaning->text().isEmpty());

    QTest::keyClick(f.TextSearch, Qt::Key_Return);
    QByteArray page = shownPage();
    EXPECT_TRUE(page.contains("<TABLE><TR><TD><A NAME=\"bread\""));
    EXPECT_TRUE(page.contains(".htm@")); // cross-references are caught by the window
    EXPECT_TRUE(f.WebBrowser1->toPlainText().contains("bread"));

    // The sound link plays the word.
    QSignalSpy started(&Dictionary::wordPlayer(), &Dictionary::WordPlayer::started);
    const int link = page.indexOf("snd\\");
    ASSERT_GT(link, 0);
    // Cuts from "snd\" up to the closing quote, whose position minus the start gives the length.
    // Whatever stands before "snd\" in the link is left out.
    const QString address = QString::fromLatin1(page.mid(link, page.indexOf('"', link) - link));
    EXPECT_TRUE(f.WebBrowser1_BeforeNavigate2(address));
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(QFile::exists(started.at(0).at(0).toString()));

    // A cross-reference shows that one entry.
    const int see = page.indexOf(".htm@");
    // Searches backwards from ".htm@" to the opening quote and steps one past it, so the next line
    // can take the whole attribute value, including the part before the marker.
    const int from = page.lastIndexOf('"', see) + 1;
    const QString cross = QString::fromLatin1(page.mid(from, page.indexOf('"', see) - from));
    EXPECT_TRUE(f.WebBrowser1_BeforeNavigate2(cross));
    page = shownPage();
    // Exactly one table means one entry on the page. The closing quote in the next check pins the
    // anchor to the eight letters "breakfas"; a longer name would not match.
    EXPECT_EQ(page.count("<TABLE>"), 1);
    EXPECT_TRUE(page.contains("NAME=\"breakfas\""));

    f.grab().save(dir() + "dictionary.png");
    if (qEnvironmentVariableIsSet("QUENDA_GRAB_DIR"))
        f.grab().save(qEnvironmentVariable("QUENDA_GRAB_DIR") + "/dictionary.png");
    QTest::keyClick(f.ListEntry, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(programState().DicLookupPending);
}

TEST_F(DictionaryDemoTest, SpokenFreeTextLooksTheWordUpAndAClosingWordCloses)
{
    programState().VoiceCommandAvailable = true;
    programState().VoiceCommandOn = true;
    // An empty hook is put in place before the window is built, so a request to switch voice
    // commands during the test does nothing.
    Services::hooks().setVoiceCommand = [](const QString&, int, bool) {};
    FormQuendaDic f;
    f.show();
    const VoiceCommands::Target* t = VoiceCommands::target(8);
    ASSERT_NE(t, nullptr);
    // Dictation alone both fills the box and writes the page; no Return key follows it.
    t->act({VoiceCommands::Act::Dictation, "TextSearch", 0, false, "bread"});
    EXPECT_EQ(f.TextSearch->text(), "bread");
    EXPECT_TRUE(shownPage().contains("<TABLE><TR><TD><A NAME=\"bread\""));
    t->act({VoiceCommands::Act::Unload, "", 0});
    EXPECT_FALSE(f.isVisible());
}

TEST_F(DictionaryDemoTest, HandedWordShowsItsPageAtOnceAndTheSmallDictionaryLooksUp)
{
    // The pending flag and the word must be set before the window is built. The window uses the
    // word in place of its usual "A" and clears the flag, so the hand-over happens once.
    programState().DicLookupPending = true;
    programState().DicLookupWord = "cheese";
    FormQuendaDic f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.TextSearch->text(), "cheese");
    EXPECT_TRUE(shownPage().contains("NAME=\"cheese\""));
    EXPECT_FALSE(programState().DicLookupPending);

    // Surrounding spaces and capitals do not matter to the look-up, but the whole word must match:
    // "cheesecake" is not found although "cheese" is.
    EXPECT_TRUE(Module1::WordExists("  Cheese "));
    EXPECT_FALSE(Module1::WordExists("cheesecake"));
    // A known book code is set first to show that playing a word leaves the caller's code as it
    // was.
    programState().BookCode = "T2";
    const QString sound = Module1::PlayWordPronunciation("cheese", false);
    EXPECT_FALSE(sound.isEmpty());
    EXPECT_EQ(programState().BookCode, "T2");
    // Starts at 0 so that the -1 expected below can only have been written by the call for an
    // empty word.
    int32_t r = 0;
    EXPECT_EQ(Module1::GetFarsiMeaning("", r), Module1::DicNotFoundGlyphText());
    EXPECT_EQ(r, -1);
}

} // namespace

namespace {

TEST_F(DictionaryDemoTest, FrenchModeShowsTheFirstHeadwordsPageInTheDictionaryLook)
{
    // A French headword list and its meanings beside the demo's own lists.
    const QString media = dir() + "media/";
    const QString lists = media + "123.tzh/Data/Index/v/";
    QDir().mkpath(lists);
    QList<QByteArray> heads, meanings;
    // Fourteen entries are two more than the twelve rows shown, so the list can scroll. Headwords
    // and meanings pair by position: entry 0 is "mot10" with number 0, entry 13 is "mot23" with
    // number 13.
    for (int i = 0; i < 14; ++i) {
        heads << "mot" + QByteArray::number(10 + i);
        meanings << "\xe3\xc7\xd1" + QByteArray::number(i);
    }
    ASSERT_TRUE(WordList::writeIndexedStringFile(lists + "Frdic.ind", heads));
    ASSERT_TRUE(WordList::writeIndexedStringFile(lists + "FrDicM.ind", meanings));
    programState().MediaFolder = media;
    programState().FrenchDictionary = true;
    // the French edition's own library: the full dictionary's skin, not the small one's pictures
    Platform::freeResourceLibrary(programState().ResourceDllHandle);
    programState().ResourceDllName = "Verbena2.dll";
    programState().ResourceDllHandle = Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/Verbena2.dll");
    ASSERT_NE(programState().ResourceDllHandle, 0);

    FormQuendaDic f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_TRUE(f.dictionarySkin());
    EXPECT_FALSE(f.Picture2->isVisible());
    // The skin's 17-pixel field at (13, 31), grown about its middle to the line of its size-14 font.
    EXPECT_EQ(f.TextSearch->x(), 13);
    EXPECT_EQ(f.TextSearch->width(), 193);
    EXPECT_LE(f.TextSearch->y(), 31);
    // Integer division gives 31 + 8 = 39 as the middle of the skin's field, so a centre from 38 to
    // 40 passes however tall the font makes the box.
    EXPECT_NEAR(f.TextSearch->geometry().center().y(), 31 + 17 / 2, 1);
    EXPECT_EQ(f.ListEntry->pos(), QPoint(13, 70));
    EXPECT_EQ(f.VScroll1->pos(), QPoint(215, 70)) << "the scroll bar stands beside the list's top";
    // QRect's right() is the last pixel inside the rectangle, so one is added to get the width the
    // background must cover.
    EXPECT_GE(Module1::FormPicture(&f).width(), f.WebBrowser1->geometry().right() + 1) << "the skin's background";
    EXPECT_EQ(f.TextSearch->text(), "mot10"); // the first row's look-up writes the box
    QFile page(programState().TempFolder + "Temp.htm");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    EXPECT_TRUE(bytes.startsWith("<html dir='rtl'>"));
    // The literal is split before "0" because a hex escape takes in all the hex digits that
    // follow; joined, \xd1 and 0 would be read as one number.
    EXPECT_TRUE(bytes.contains("<font face='Tahoma' size='2'>\xe3\xc7\xd1" "0</font>"));
    EXPECT_TRUE(f.WebBrowser1->toPlainText().contains(QString::fromUtf8("مار0")));

    // The last page of the list: the rows show the last twelve entries; the last meaning is whole.
    f.VScroll1->setValue(f.VScroll1->Max());
    // 14 entries less 12 rows gives 2. At that position row 11 is entry 2 + 11 = 13, hence "mot23"
    // here and the meaning ending in 13 below.
    EXPECT_EQ(f.VScroll1->Max(), 2);
    EXPECT_EQ(f.ListEntry->item(11)->text(), "mot23");
    f.ListEntry->setCurrentRow(11);
    EXPECT_EQ(f.GetFrenchMeaningbyIndex(), QString::fromUtf8("مار13"));
    if (qEnvironmentVariableIsSet("QUENDA_GRAB_DIR"))
        f.grab().save(qEnvironmentVariable("QUENDA_GRAB_DIR") + "/dictionary_french.png");
}

} // namespace

namespace {

TEST_F(DictionaryDemoTest, ListKeysMouseDragAndTheEndOfTheList)
{
    FormQuendaDic f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.VScroll1->Value(), 0);
    const int max = f.VScroll1->Max();
    // The scrolling checks need more entries than rows; with a maximum of 0 they would prove
    // nothing.
    ASSERT_GT(max, 0);

    // Down on the last row moves the list one entry; Page Down then jumps a page or to the end.
    f.ListEntry->setFocus();
    f.ListEntry->setCurrentRow(11);
    QTest::keyClick(f.ListEntry, Qt::Key_Down);
    EXPECT_EQ(f.VScroll1->Value(), 1);
    EXPECT_EQ(f.ListEntry->currentRow(), 11);
    QTest::keyClick(f.ListEntry, Qt::Key_PageDown);
    EXPECT_EQ(f.VScroll1->Value(), max);
    QTest::keyClick(f.ListEntry, Qt::Key_PageUp);
    EXPECT_EQ(f.ListEntry->currentRow(), 0);
    QTest::keyClick(f.ListEntry, Qt::Key_PageUp);
    EXPECT_EQ(f.VScroll1->Value(), 0);

    // Typing the last headword: the list shows the last twelve entries, the word further down.
    const QString last = f.ListEntry->item(0)->text();
    f.VScroll1->setValue(max);
    const QString lastWord = f.ListEntry->item(11)->text();
    f.TextSearch->setText(lastWord);
    EXPECT_EQ(f.VScroll1->Value(), max);
    EXPECT_EQ(f.ListEntry->item(11)->text(), lastWord);
    // Emptying the box goes back to the start and shows the not-found text.
    f.TextSearch->clear();
    EXPECT_EQ(f.VScroll1->Value(), 0);
    EXPECT_EQ(f.ListEntry->item(0)->text(), last);
    EXPECT_FALSE(f.LabelMeaning->text().isEmpty());

    // Holding the button on the list and leaving it below scrolls an entry a tick.
    QWidget* view = f.ListEntry->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 20));
    // Built by hand so the event carries the left button as held while its position lies 30 pixels
    // below the list. A move has no button of its own, hence NoButton beside it.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, f.ListEntry->height() + 30), view->mapToGlobal(QPointF(20, f.ListEntry->height() + 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    // Waiting for 2 rather than 1 shows that scrolling repeats while the pointer stays still.
    QTRY_VERIFY_WITH_TIMEOUT(f.VScroll1->Value() >= 2, 3000);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(20, f.ListEntry->height() + 30));
    const int stopped = f.VScroll1->Value();
    // Gives a timer that was still running time to move the list before the position is compared.
    QTest::qWait(60);
    EXPECT_EQ(f.VScroll1->Value(), stopped) << "the timer stops with the button";
    EXPECT_FALSE(f.TimerListBox->isActive());
}

TEST_F(DictionaryDemoTest, ErshadBlockedWordsHiddenMeaningAndDesignModeSoundNames)
{
    ProgramState& s = programState();
    s.ErshadMode = true;
    s.HideTranslation = true;
    s.DesignMode = true;
    FormQuendaDic f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_FALSE(f.LabelMeaning->isVisible());
    // Selects the text already in the box, so the first typed letter replaces it.
    QTest::keyClick(f.TextSearch, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.TextSearch, "cheese");
    QTest::keyClick(f.TextSearch, Qt::Key_Return);
    EXPECT_TRUE(f.WebBrowser1->toPlainText().contains("cheese"));
    const int top = f.VScroll1->Value();
    f.TextSearch->setText("jack"); // blocked: the page goes blank, the list stays
    EXPECT_TRUE(f.WebBrowser1->toPlainText().trimmed().isEmpty());
    EXPECT_EQ(f.VScroll1->Value(), top);

    // A sound link in design mode leaves the sound's name on the clipboard; a second stops the first.
    QSignalSpy started(&Dictionary::wordPlayer(), &Dictionary::WordPlayer::started);
    // The two links differ in slash, prefix and the case of the extension, yet both are taken as
    // sounds. The clipboard gets just the part after the separator.
    EXPECT_TRUE(f.WebBrowser1_BeforeNavigate2("file:///x/snd\\w001.wav"));
    EXPECT_EQ(QApplication::clipboard()->text(), "w001.wav");
    EXPECT_TRUE(f.WebBrowser1_BeforeNavigate2("snd/w002.WAV"));
    EXPECT_EQ(started.size(), 2);
    EXPECT_EQ(Dictionary::wordPlayer().playing(), started.last().at(0).toString());
    // A sound the archive lacks plays nothing, and the link is still taken.
    EXPECT_TRUE(f.WebBrowser1_BeforeNavigate2("snd/nothing.wav"));
    EXPECT_EQ(started.size(), 2);
    // The earlier sound is stopped even when the new one cannot be found.
    EXPECT_TRUE(Dictionary::wordPlayer().playing().isEmpty());
}

TEST_F(DictionaryDemoTest, PagePicturesAreCopiedOnceAndAPressOnTheEdgeDoesNotDrag)
{
    {
        // The form is built but not shown, so the copying belongs to construction. The inner scope
        // destroys it before the files are changed.
        FormQuendaDic f;
        EXPECT_TRUE(QFile::exists(programState().TempFolder + "Gif/aacuma.gif"));
        EXPECT_TRUE(QFile::exists(programState().TempFolder + "jpg/pron.jpg"));
    }
    // One picture is removed and the other overwritten, so the second window must decide file by
    // file: restore the missing one and leave the present one alone.
    QFile::remove(programState().TempFolder + "Gif/aacuma.gif");
    QFile marker(programState().TempFolder + "jpg/pron.jpg");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly | QIODevice::Truncate));
    marker.write("mine");
    marker.close();
    FormQuendaDic f;
    EXPECT_TRUE(QFile::exists(programState().TempFolder + "Gif/aacuma.gif"));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), "mine") << "an existing picture is not copied again";

    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QPoint before = f.pos();
    // Presses at x = 0, the left edge, and waits briefly so that a drag would have time to move
    // the window.
    QTest::mousePress(&f, Qt::LeftButton, {}, QPoint(0, 200));
    QTest::qWait(30);
    QTest::mouseRelease(&f, Qt::LeftButton, {}, QPoint(0, 200));
    EXPECT_EQ(f.pos(), before);
}

} // namespace
