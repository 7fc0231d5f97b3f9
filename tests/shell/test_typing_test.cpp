/*
 * Tests the typing of Farsi letters from Latin keys at two levels. The first three tests call the
 * mapping and editing functions directly and need no window. The last two load the start screen
 * and look at its typing box and button, with design mode on and then off. They share a fixture
 * that fills the program state and counts character table loads; a test must settle that state
 * before it calls Form_Load, because the outcome depends on it.
 */
#include "ShellTestSupport.h"
#include "shell/FarsiTypingTest.h"
#include "shell/FormSelectBook.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using Shell::ApplyTypingKey;
using Shell::TypingTestLetter;

TEST(FarsiTypingTest, EveryKeyOfTheTableTypesItsLetter)
{
    struct Case {
        char16_t key;
        char16_t letter;
    };
    // Expected letters are written as code points. The last two entries map to themselves: U+067E
    // and the space must come through unchanged.
    const Case cases[] = {
        {u'a', 0x0634}, {u'b', 0x0630}, {u'c', 0x0632}, {u'd', 0x064A}, {u'e', 0x062B}, {u'f', 0x0628},
        {u'g', 0x0644}, {u'h', 0x0627}, {u'i', 0x0647}, {u'j', 0x062A}, {u'k', 0x0646}, {u'l', 0x0645},
        {u'm', 0x0626}, {u'n', 0x062F}, {u'o', 0x062E}, {u'p', 0x062D}, {u'q', 0x0636}, {u'r', 0x0642},
        {u's', 0x0633}, {u't', 0x0641}, {u'u', 0x0639}, {u'v', 0x0631}, {u'w', 0x0635}, {u'x', 0x0637},
        {u'y', 0x063A}, {u'z', 0x0638}, {u'C', 0x0698}, {u'[', 0x062C}, {u']', 0x0686}, {u';', 0x06A9},
        {u'\'', 0x06AF}, {u',', 0x0648}, {0x067E, 0x067E}, {u' ', u' '},
    };
    for (const Case& c : cases) {
        const std::optional<QChar> letter = TypingTestLetter(QChar(c.key));
        // Stops the test at a key with no letter, since the next line dereferences the optional.
        ASSERT_TRUE(letter.has_value()) << "key " << int(c.key);
        EXPECT_EQ(letter->unicode(), c.letter) << "key " << int(c.key);
    }
}

TEST(FarsiTypingTest, KeysOutsideTheTableTypeNoLetter)
{
    // Keys are compared case-sensitively: only the capital C has a letter of its own.
    for (char16_t key : {u'A', u'B', u'D', u'Z', u'0', u'9', u'.', u'/', u'-', u'=', u'"', u'\r', char16_t(0x06CC)})
        EXPECT_FALSE(TypingTestLetter(QChar(key)).has_value()) << "key " << int(key);
    // A refused key gives no edit at all, which differs from Backspace at the start of the text:
    // that returns an edit with nothing changed.
    EXPECT_FALSE(ApplyTypingKey(QStringLiteral("abc"), 1, u'1').has_value());
}

TEST(FarsiTypingTest, LettersGoInAtTheInsertionPointAndBackspaceRemovesTheOneBefore)
{
    const QString sheen(QChar(0x0634)), thal(QChar(0x0630)), lam(QChar(0x0644));
    struct Case {
        QString text;
        int cursor;
        char16_t key;
        QString expected;
        int expectedCursor;
    };
    // Key 8 is the backspace character. With sheen and thal in the text and the cursor at 1, 'g'
    // puts lam between them and moves the cursor to 2, while 8 removes sheen and leaves the cursor
    // at 0.
    const Case cases[] = {
        {QString(), 0, u'a', sheen, 1},
        {sheen, 1, u'b', sheen + thal, 2},
        {sheen + thal, 1, u'g', sheen + lam + thal, 2},
        {sheen + thal, 2, 8, sheen, 1},
        {sheen + thal, 1, 8, thal, 0},
        {sheen, 0, 8, sheen, 0},            // nothing before the start
        {sheen, 9, u'b', sheen + thal, 2},  // a point past the text is its end
    };
    for (const Case& c : cases) {
        const auto edit = ApplyTypingKey(c.text, c.cursor, c.key);
        ASSERT_TRUE(edit.has_value());
        EXPECT_EQ(edit->text, c.expected) << int(c.key) << " at " << c.cursor;
        EXPECT_EQ(edit->cursor, c.expectedCursor) << int(c.key) << " at " << c.cursor;
    }
}

namespace {

class TypingTestWindow : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ProgramState& s = programState();
        s.EditionNumber = 22;
        s.DesignMode = true;
        s.ResourceDllName = "Lindmoor32.dll";
        s.ResourceDllHandle = Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        // Stands in for the real loading and only counts calls. The lambda holds this fixture, so
        // it must not run after the fixture is gone.
        Services::hooks().loadCharTables = [this] { ++charTables; };
    }
    void TearDown() override
    {
        // The forms are locals of the test bodies, so they are already destroyed when the library
        // is freed.
        Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }
    int charTables = 0;
};

} // namespace

TEST_F(TypingTestWindow, TypedKeysShowFarsiAndOtherKeysSayError)
{
    FormSelectBook f;
    f.Form_Load();
    f.show();
    ASSERT_TRUE(f.Text1->isVisible());
    ASSERT_TRUE(f.Command1->isVisible());
    EXPECT_EQ(charTables, 1);

    f.Text1->setFocus();
    QTest::keyClicks(f.Text1, QStringLiteral("ab"));
    const QString sheenThal = QString(QChar(0x0634)) + QChar(0x0630);
    EXPECT_EQ(f.typingText(), sheenThal);
    EXPECT_EQ(f.Text1->text(), sheenThal);
    EXPECT_TRUE(messages.isEmpty());

    QTest::keyClick(f.Text1, Qt::Key_Backspace);
    EXPECT_EQ(f.typingText(), QString(QChar(0x0634)));
    EXPECT_EQ(f.Text1->text(), QString(QChar(0x0634)));

    // A digit says "error" and is typed into the box as it is; the logical text stays.
    QTest::keyClick(f.Text1, Qt::Key_1);
    EXPECT_EQ(messages, QStringList({"error"}));
    EXPECT_EQ(f.typingText(), QString(QChar(0x0634)));
    EXPECT_EQ(f.Text1->text(), QString(QChar(0x0634)) + u'1');

    QTest::keyClicks(f.Text1, QStringLiteral("C"));
    // The digit never joined the logical text, so the new letter directly follows sheen.
    EXPECT_EQ(f.typingText(), QString(QChar(0x0634)) + QChar(0x0698));

    const QString folder = QStringLiteral(QUENDA_BINARY_DIR "/screenshots/");
    QDir().mkpath(folder);
    ASSERT_TRUE(f.grab().save(folder + "start-screen-typing-test.png"));
}

TEST_F(TypingTestWindow, HiddenOutsideDesignMode)
{
    programState().DesignMode = false;
    FormSelectBook f;
    f.Form_Load();
    // A child of a window that was never shown is not visible in any case, so isHidden() is what
    // proves it was hidden itself. A box that was never created passes too.
    EXPECT_TRUE(!f.Text1 || f.Text1->isHidden());
    EXPECT_TRUE(f.Command1->isHidden());
    EXPECT_EQ(charTables, 0);
}
