// The dictionary in the installed demo edition, through the real windows: the program starts on a
// copy of the installed program folder with an empty home, the learner opens Book 2 and presses the
// page window's Dictionary button, looks words up, plays a word and follows a cross-reference.
#include "ShellTestSupport.h"
#include "shell/FormSelectBook.h"

#include "app/ProgramServices.h"
#include "controls/Button.h"
#include "controls/FarsiShaper.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Startup.h"
#include "dictionary/FormQuendaDic.h"
#include "dictionary/WordPlayer.h"
#include "page/FormMain.h"
#include "page/PagePointer.h"
#include "platform/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>

#include <functional>

namespace {

const QString kInstalled = QStringLiteral(QUENDA_BINARY_DIR "/dist/");

// Checks the condition up to 150 times with 20 ms of event handling after each miss, so it gives
// up after about 3 seconds. It returns as soon as the condition holds.
bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 150 && !condition(); ++i)
        QTest::qWait(20);
    // The condition runs once more here, so one that came true during the last wait still counts.
    // It is therefore called again after a success and must bear repeating.
    return condition();
}

/// The viewport point of the first place a text stands in the browser's page.
QPoint textPoint(QTextBrowser* browser, const QString& text)
{
    const QTextCursor found = browser->document()->find(text);
    if (found.isNull())
        return QPoint(-1, -1);
    // The match is used only for its position. The caret goes one character past the start, so
    // that the centre of its rectangle falls inside the text and a click there hits the link.
    // Scrolling comes before cursorRect() because that rectangle is in viewport coordinates, which
    // scrolling changes.
    QTextCursor c(browser->document());
    c.setPosition(found.selectionStart() + 1);
    browser->setTextCursor(c);
    browser->ensureCursorVisible();
    return browser->cursorRect(c).center();
}

class DictionaryOnScreenTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A skip here leaves out the test body, but TearDown still runs, so the clean-up must cope
        // with a page window that was never created.
        if (!QFile::exists(kInstalled + "Res/Far/DataIdx.Far"))
            GTEST_SKIP() << "the demo edition is not installed (cmake --install)";
        const QString program = dir() + "prog/";
        ASSERT_TRUE(runAsInstalledCopy(kInstalled, program, dir() + "home"));
        Module3::SetCharTables(Module3::FarsiGlyphTableRecord());
    }
    void TearDown() override
    {
        Dictionary::wordPlayer().close();
        // Deleting a null instance does nothing, which covers a skipped test or a start that
        // failed before the page window.
        delete FormMain::instance();
        Shell::destroyStartScreen();
        Module3::SetCharTables(Module3::FarsiGlyphTableRecord());
        ShellTest::TearDown();
    }
};

TEST_F(DictionaryOnScreenTest, DictionaryButtonLooksWordsUpPlaysThemAndFollowsReferences)
{
    Module1::Main();
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->ButtonPush.contains(2));
    QTest::mouseClick(start->ButtonPush[2], Qt::LeftButton);
    // The window may not exist yet, so the pointer is tested before isVisible() is asked.
    ASSERT_TRUE(waitFor([] { return FormMain::instance() && FormMain::instance()->isVisible(); }));
    FormMain* f = FormMain::instance();
    ASSERT_TRUE(programState().UseFullDictionary) << "pack 2 uses the full dictionary";
    EXPECT_NE(programState().DicNotFoundDisplayText, programState().DicNotFoundText)
        << "the not-found text takes the shaped form of the look-ups";
    int32_t record = 0;
    EXPECT_EQ(Services::hooks().getFarsiMeaning("zzzz", record), programState().DicNotFoundDisplayText);
    EXPECT_LT(record, 1);

    // Set only at the end of the modal callback. An early return leaves it false, and the
    // expectation after the click reports it.
    bool checked = false;
    QSignalSpy started(&Dictionary::wordPlayer(), &Dictionary::WordPlayer::started);
    // Queued before the button is pressed, because that click does not return until the modal
    // dictionary closes. The timer fires inside the dictionary's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dic = qobject_cast<FormQuendaDic*>(QApplication::activeModalWidget());
        if (!dic) {
            ADD_FAILURE() << "the dictionary window is not the modal window";
            return;
        }
        // Sends Esc on each way out from here on. Without it an early return would leave the
        // dictionary open and the click below would never come back.
        const auto done = qScopeGuard([&] { QTest::keyClick(dic, Qt::Key_Escape); });
        if (!QTest::qWaitForWindowExposed(dic))
            return;
        EXPECT_EQ(dic->TextSearch->text(), "A");
        EXPECT_TRUE(dic->WebBrowser1->toPlainText().contains("Quenda Dictionary")) << "the start page";
        // Selects the old text so that the typed letters replace it instead of following it.
        QTest::keyClick(dic->TextSearch, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dic->TextSearch, "bre");
        EXPECT_EQ(dic->ListEntry->item(0)->text(), "boy");
        QTest::keyClick(dic->TextSearch, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dic->TextSearch, "bread");
        EXPECT_EQ(dic->ListEntry->item(0)->text(), "bread");
        EXPECT_FALSE(dic->LabelMeaning->text().isEmpty());
        QTest::keyClick(dic->TextSearch, Qt::Key_Return);
        EXPECT_TRUE(dic->WebBrowser1->toPlainText().contains("Listen"));
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
        dic->grab().save(QUENDA_BINARY_DIR "/screens/dictionary_bread.png");

        // The sound link plays the word; the cross-reference shows the next entry.
        const QPoint listen = textPoint(dic->WebBrowser1, "Listen");
        QTest::mouseClick(dic->WebBrowser1->viewport(), Qt::LeftButton, {}, listen);
        EXPECT_EQ(started.size(), 1);
        const QPoint see = textPoint(dic->WebBrowser1, "breakfast");
        QTest::mouseClick(dic->WebBrowser1->viewport(), Qt::LeftButton, {}, see);
        EXPECT_TRUE(dic->WebBrowser1->toPlainText().contains(QString::fromUtf8("صبحانه")));
        // Fails only when both strings are present, which would mean that the entry for bread is
        // still shown.
        EXPECT_FALSE(dic->WebBrowser1->toPlainText().contains("Do you")
                     && dic->WebBrowser1->toPlainText().contains(QString::fromUtf8("نان")));
        checked = true;
    });
    QTest::mouseClick(f->ButtonControl[2], Qt::LeftButton);
    EXPECT_TRUE(checked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Esc closed the dictionary";
    EXPECT_TRUE(f->isEnabled());
    EXPECT_FALSE(programState().DicLookupPending);

    // A dictionary line of a dialogue page plays each of its words from the small dictionary's sounds.
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(f->ButtonUnitnavigator[2], Qt::LeftButton);
    ASSERT_EQ(programState().CurrentPageKey, "T2U02L01");
    const QList<PageObjectRecord> page = f->model.PageObjects;
    int line = -1;
    for (int i = 0; i < page.size() && line < 0; ++i)
        if (Page::isScriptLine(page[i]) && page[i].Solid != 0)
            line = i;
    ASSERT_GE(line, 0) << "the page has a dictionary line";
    const PageObjectRecord& o = page[line];
    // A line that ends below the visible picture is scrolled to about 60 units from the top, or as
    // far as the bar allows.
    if (o.Bottom - f->VScroll1->Value() > f->PictureMain->height())
        f->VScroll1->setValue(std::min(f->VScroll1->Max(), o.Top - 60));
    const QString sound = programState().TempFolder + "Temp134~2.wav";
    // Removes a leftover, so that the file's presence proves that this click wrote it.
    QFile::remove(sound);
    QTest::mouseClick(f->PictureMain, Qt::LeftButton, {},
                      QPoint(o.Left + 8 - f->HScroll1->Value(), (o.Top + o.Bottom) / 2 - f->VScroll1->Value()));
    EXPECT_TRUE(waitFor([&] { return QFile::exists(sound); })) << "a word of the line was extracted to play";
}

} // namespace
