// The dictionary as a learner meets it in the demo: the installed folder, an empty home, the start
// quenda-demo makes; a word typed in the page window's word box and the dictionary button open the
// dictionary on it, its "See also" link leads on (the box, list and label follow), a word the
// dictionary lacks opens no other word on Enter, the "Listen" word plays the word's sound, and the
// word picked again from the box's list opens the dictionary on it once more. A word typed in the
// box and Enter (or the keypad's Enter), both sent through the X display, open it on that word once.
#include "DisplayInput.h"
#include "LauncherWalk.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "dictionary/FormQuendaDic.h"
#include "dictionary/WordPlayer.h"
#include "page/FormMain.h"
#include "shell/FormSelectBook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

/// Clicks the middle of the first `text` after `after` in the meaning page, scrolled into view.
bool clickText(QTextBrowser* browser, const QString& text, const QString& after = {})
{
    QTextDocument* d = browser->document();
    int from = 0;
    if (!after.isEmpty()) {
        const QTextCursor a = d->find(after);
        if (a.isNull())
            return false;
        from = a.selectionEnd();
    }
    const QTextCursor found = d->find(text, from, QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return false;
    QTextCursor c(d);
    c.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    browser->setTextCursor(c);
    browser->ensureCursorVisible();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(c).center());
    QTest::qWait(100);
    return true;
}

QByteArray shownPage()
{
    QFile f(programState().TempFolder + "Temp.htm");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DictionaryWalk : public LauncherWalk {
protected:
    /// The demo started on a new home and its "Part One" pressed: the page window, shown, or null
    /// (the failure is noted).
    FormMain* openPartOne()
    {
        FormSelectBook* start = startDemo();
        if (!start) {
            ADD_FAILURE() << "no start screen: " << said().join(" | ").toStdString();
            return nullptr;
        }
        Button* first = nullptr;
        for (Button* b : std::as_const(start->ButtonPush))
            if (b && b->isVisible() && b->toolTip() == u"Part One")
                first = b;
        if (!first) {
            ADD_FAILURE() << "the start screen has no \"Part One\"";
            return nullptr;
        }
        click(first);
        QTest::qWait(300);
        FormMain* page = FormMain::instance();
        if (!page || !QTest::qWaitForWindowExposed(page)) {
            ADD_FAILURE() << "no page window: " << said().join(" | ").toStdString();
            return nullptr;
        }
        return page;
    }
};

} // namespace

TEST_F(DictionaryWalk, WordBoxSeeAlsoUnknownWordAndListen)
{
    FormMain* page = openPartOne();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(programState().UseFullDictionary);

    keepModal << QStringLiteral("FormQuendaDic");
    bool walked = false;
    QSignalSpy started(&Dictionary::wordPlayer(), &Dictionary::WordPlayer::started);
    const auto watch = whenModal<FormQuendaDic>(page, [&](FormQuendaDic* dic) {
        const auto done = qScopeGuard([&] { QTest::keyClick(dic, Qt::Key_Escape); });
        EXPECT_EQ(dic->TextSearch->text(), "hello");
        EXPECT_TRUE(shownPage().contains("NAME=\"hello\""));
        shot(dic, QStringLiteral("dictionary_walk_hello"));

        // See also: meet.
        EXPECT_TRUE(clickText(dic->WebBrowser1, "meet", "See also:"));
        EXPECT_TRUE(shownPage().contains("NAME=\"meet\""));
        EXPECT_EQ(dic->TextSearch->text(), "meet");
        EXPECT_TRUE(dic->ListEntry->currentItem() && dic->ListEntry->currentItem()->text() == u"meet");
        shot(dic, QStringLiteral("dictionary_walk_see_also"));

        // The word's own "Listen" plays it.
        EXPECT_TRUE(clickText(dic->WebBrowser1, "Listen"));
        EXPECT_EQ(started.size(), 1);

        // A word the dictionary lacks: "not found", and Enter keeps the page shown.
        const QByteArray meet = shownPage();
        dic->TextSearch->setFocus();
        QTest::keyClick(dic->TextSearch, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dic->TextSearch, "tea");
        QTest::keyClick(dic->TextSearch, Qt::Key_Return);
        EXPECT_EQ(shownPage(), meet);
        EXPECT_EQ(dic->TextSearch->text(), "tea");
        shot(dic, QStringLiteral("dictionary_walk_tea"));

        // A word near the end of the list opens itself, not the first row.
        QTest::keyClick(dic->TextSearch, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dic->TextSearch, "teacher");
        QTest::keyClick(dic->TextSearch, Qt::Key_Return);
        EXPECT_TRUE(shownPage().contains("NAME=\"teacher\""));
        shot(dic, QStringLiteral("dictionary_walk_teacher"));
        walked = true;
    });
    // The word typed in the page window's word box, then the dictionary button: the Corvane pages
    // hand the box's word to the dictionary.
    QLineEdit* box = page->TextwordSearch->lineEdit();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("hello"));
    ASSERT_TRUE(page->ButtonControl.contains(2) && page->ButtonControl[2]->isVisible());
    click(page->ButtonControl[2]);
    EXPECT_TRUE(walked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Esc closed the dictionary";

    // The word is in the box's list now: picked from the list, it opens the dictionary again.
    bool picked = false;
    const auto again = whenModal<FormQuendaDic>(page, [&](FormQuendaDic* dic) {
        const auto done = qScopeGuard([&] { QTest::keyClick(dic, Qt::Key_Escape); });
        EXPECT_EQ(dic->TextSearch->text(), "hello");
        EXPECT_TRUE(shownPage().contains("NAME=\"hello\""));
        picked = true;
    });
    box->clear();
    page->TextwordSearch->showPopup();
    QAbstractItemView* list = page->TextwordSearch->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const int hello = page->TextwordSearch->findText(QStringLiteral("hello"));
    ASSERT_GE(hello, 0) << "the dictionary button keeps the word in the list";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(hello, 0)).center());
    EXPECT_TRUE(picked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The word box as a learner uses it on the display: she clicks into it, types a word and presses
// Enter (or the keypad's Enter); the display sends the keys to the window that has the focus, and
// the dictionary opens on the word, once.
TEST_F(DictionaryWalk, EnterInTheWordBoxOpensTheDictionaryOnTheTypedWordOnce)
{
    DisplayInput input;
    if (!input.ready())
        GTEST_SKIP() << input.why().toStdString();
    FormMain* page = openPartOne();
    ASSERT_NE(page, nullptr);

    // Every opening of the dictionary is counted, and the real one still opens.
    int opened = 0;
    const auto open = Services::hooks().showFullDictionary;
    Services::hooks().showFullDictionary = [&opened, open] {
        ++opened;
        open();
    };
    const auto restore = qScopeGuard([open] { Services::hooks().showFullDictionary = open; });

    keepModal << QStringLiteral("FormQuendaDic");
    struct Case {
        const char* word;
        uint32_t key;
    };
    const Case cases[] = {{"bread", DisplayInput::Return}, {"mother", DisplayInput::KeypadEnter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        opened = 0;
        QString shownWord;
        bool pageShown = false;
        const auto watch = whenModal<FormQuendaDic>(page, [&](FormQuendaDic* dic) {
            shownWord = dic->TextSearch->text();
            pageShown = shownPage().contains("NAME=\"" + QByteArray(c.word) + "\"");
            shot(dic, QStringLiteral("dictionary_walk_enter_%1").arg(c.word));
            QTest::keyClick(dic, Qt::Key_Escape);
        });
        ASSERT_TRUE(input.click(page->TextwordSearch));
        page->TextwordSearch->clearEditText(); // she empties the box first
        ASSERT_TRUE(input.type(QString::fromLatin1(c.word)));
        EXPECT_EQ(page->TextwordSearch->currentText(), c.word) << "the typed word is in the box";
        ASSERT_TRUE(input.press(c.key));
        QTest::qWait(200);
        EXPECT_EQ(opened, 1) << "Enter in the word box opens the dictionary once";
        EXPECT_EQ(shownWord, QString::fromLatin1(c.word));
        EXPECT_TRUE(pageShown) << "on the word's meaning page";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Esc closed the dictionary";
    }
}
