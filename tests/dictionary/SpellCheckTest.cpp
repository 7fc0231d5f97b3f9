// The spell check of page texts with Hunspell's English dictionary: Change, Ignore, pieces that are
// passed over, the custom dictionary, and a missing dictionary.
#include "TestEnv.h"

#include "core/Services.h"
#include "dictionary/SpellCheck.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

using namespace Dictionary;

class SpellCheckTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        m_config = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", (dir() + "config").toUtf8());
        Services::hooks().plainMessageBox = [this](const QString& text) { messages << text; };
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", m_config);
        QuendaTest::TearDown();
    }
    std::unique_ptr<SpellBackend> english()
    {
        QString why;
        auto b = openHunspell(false, &why);
        if (!b)
            ADD_FAILURE() << qPrintable(why);
        return b;
    }
    QStringList messages;
    QByteArray m_config;
};

TEST_F(SpellCheckTest, PiecesSetPunctuationAside)
{
    const QList<SpellPiece> p = spellPieces("Thiss is  a tset, x");
    ASSERT_EQ(p.size(), 5); // the empty piece between two blanks is skipped
    EXPECT_EQ(p[3].piece, "tset,");
    EXPECT_EQ(p[3].word, "tset");
    EXPECT_EQ(p[3].wordStart, 12);
    EXPECT_EQ(p[4].word, "x"); // the one-letter last piece is checked too
    EXPECT_EQ(spellPieces("\"Hello!\"")[0].word, "Hello");
}

TEST_F(SpellCheckTest, ChangeWritesTheTextBackAndTheScanRunsToFinished)
{
    QList<SpellEntry> entries = {{"2", "Thiss is a tset,"}, {"18", ""}, {"12", "Good ~-xyzq text a"}};
    frmSpellIt f(entries, english(), QString());
    f.show();
    QTest::mouseClick(f.cmdStart, Qt::LeftButton);
    EXPECT_EQ(f.lblFind->text(), "Thiss");
    EXPECT_EQ(f.rtfSpell->textCursor().selectedText(), "Thiss");
    EXPECT_EQ(f.lblInfo0->text(), "2");
    ASSERT_GT(f.lstCorrect->count(), 0);
    if (qEnvironmentVariableIsSet("QUENDA_GRAB_DIR"))
        f.grab().save(qEnvironmentVariable("QUENDA_GRAB_DIR") + "/spell.png");
    f.txtSpell->setText("This");
    QTest::mouseClick(f.cmdChange, Qt::LeftButton);
    EXPECT_EQ(entries[0].text, "This is a tset,");
    EXPECT_TRUE(entries[0].checked);
    EXPECT_EQ(f.lblFind->text(), "tset"); // the new scan from the start stops at the next word
    f.txtSpell->setText("test");
    QTest::mouseClick(f.cmdChange, Qt::LeftButton);
    EXPECT_EQ(entries[0].text, "This is a test,"); // the comma stays
    // The empty text and the piece holding "~-" pass; the last entry ends the check.
    EXPECT_EQ(messages, QStringList{"Finished"});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(entries[1].checked);
    EXPECT_FALSE(entries[2].checked);
}

/// Rejects the words it is given; suggests their upper-case form, or nothing for "zz".
class FakeSpeller : public SpellBackend {
public:
    explicit FakeSpeller(QStringList wrong) : m_wrong(std::move(wrong)) {}
    bool spell(const QString& word) override { return !m_wrong.contains(word); }
    QStringList suggest(const QString& word) override { return word == "zz" ? QStringList() : QStringList{word.toUpper()}; }
    void add(const QString& word) override { m_wrong.removeAll(word); }

private:
    QStringList m_wrong;
};

// A page text with CR LF line breaks is written back with CR LF after a change.
TEST_F(SpellCheckTest, ChangeKeepsTheTextsLineBreaks)
{
    QList<SpellEntry> entries = {{"2", "One line\r\nTwo lnie here\r\nThree"}};
    frmSpellIt f(entries, std::make_unique<FakeSpeller>(QStringList{"lnie"}), QString());
    f.show();
    QTest::mouseClick(f.cmdStart, Qt::LeftButton);
    ASSERT_EQ(f.lblFind->text(), "lnie");
    f.txtSpell->setText("line");
    QTest::mouseClick(f.cmdChange, Qt::LeftButton);
    EXPECT_EQ(entries[0].text, "One line\r\nTwo line here\r\nThree");
}

TEST_F(SpellCheckTest, OneLetterLastWordAndAWordWithoutSuggestions)
{
    QList<SpellEntry> entries = {{"2", "Go q"}, {"2", "zz top"}};
    frmSpellIt f(entries, std::make_unique<FakeSpeller>(QStringList{"q", "zz"}), QString());
    f.show();
    f.cmdStart_Click();
    EXPECT_EQ(f.lblFind->text(), "q");
    EXPECT_EQ(f.txtSpell->text(), "Q"); // the first suggestion is selected and copied
    EXPECT_TRUE(f.cmdChange->isEnabled());
    f.cmdIgnore_Click();
    EXPECT_EQ(f.lblFind->text(), "zz");
    ASSERT_EQ(f.lstCorrect->count(), 1);
    EXPECT_EQ(f.lstCorrect->item(0)->text(), "(No Suggestion)");
    EXPECT_FALSE(f.lstCorrect->isEnabled());
    EXPECT_EQ(f.txtSpell->text(), "zz");
    EXPECT_EQ(f.txtSpell->selectedText(), "zz");
    f.txtSpell->setText("ZZ");
    f.cmdChange_Click();
    EXPECT_EQ(entries[1].text, "ZZ top");
    EXPECT_TRUE(entries[1].checked);
    EXPECT_FALSE(entries[0].checked);
    EXPECT_EQ(messages, QStringList{"Finished"});
}

// The bar counts the texts: "k of n" for the k-th of n texts, at every word it reports and when the
// check says "Finished", never beyond the count.
TEST_F(SpellCheckTest, TheBarCountsTheTextsOfThePage)
{
    struct Case {
        const char* name;
        QList<SpellEntry> entries;
        QStringList wrong;
        QStringList barAtReports; ///< the bar's text at each reported word, Ignore pressed at each
        QString barAtFinished;
    };
    const QList<Case> cases = {
        {"no texts", {}, {}, {}, ""},
        {"one text of one word", {{"2", "wrnog"}}, {"wrnog"}, {"1 of 1"}, "1 of 1"},
        {"one correct text", {{"2", "Fine"}}, {}, {}, "1 of 1"},
        {"several texts, several words",
         {{"2", "Thiss is a tset"}, {"18", ""}, {"2", "Good words"}, {"12", "a bda one"},
          {"2", "x"}, {"18", "Fine"}, {"2", "More"}, {"2", "last wrnog word"}},
         {"Thiss", "tset", "bda", "wrnog"},
         {"1 of 8", "4 of 8", "8 of 8"},
         "8 of 8"},
        {"several correct texts", {{"2", "one"}, {"2", "two words"}, {"18", "three"}}, {}, {}, "3 of 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<SpellEntry> entries = c.entries;
        frmSpellIt f(entries, std::make_unique<FakeSpeller>(c.wrong), QString());
        QString barAtFinished = "(not finished)";
        Services::hooks().plainMessageBox = [&](const QString& text) {
            if (text == "Finished")
                barAtFinished = f.prgCount->text();
        };
        f.show();
        QStringList barAtReports;
        f.cmdStart_Click();
        for (int guard = 0; guard < 20 && barAtFinished == "(not finished)"; ++guard) {
            barAtReports << f.prgCount->text();
            f.cmdIgnore_Click();
        }
        EXPECT_EQ(barAtReports.join('|').toStdString(), c.barAtReports.join('|').toStdString());
        EXPECT_EQ(barAtFinished.toStdString(), c.barAtFinished.toStdString());
    }
}

TEST_F(SpellCheckTest, IgnoreSkipsTheRestOfTheText)
{
    QList<SpellEntry> entries = {{"2", "Thiss is a tset"}, {"2", "Fine words"}};
    frmSpellIt f(entries, english(), QString());
    f.show();
    f.cmdStart_Click();
    EXPECT_EQ(f.lblFind->text(), "Thiss");
    f.cmdIgnore_Click();
    EXPECT_EQ(messages, QStringList{"Finished"});
    EXPECT_EQ(entries[0].text, "Thiss is a tset");
    EXPECT_FALSE(entries[0].checked);
}

TEST_F(SpellCheckTest, AddedNameIsPassedAfterwardsAndKeptInTheCustomDictionary)
{
    QList<SpellEntry> entries = {{"2", "Zorbexa came home"}, {"2", "Zorbexa again"}};
    frmSpellIt f(entries, english(), QString());
    f.show();
    f.cmdStart_Click();
    ASSERT_EQ(f.lblFind->text(), "Zorbexa");
    f.CmdAddToDic_Click();
    EXPECT_EQ(f.lblFind->text(), "Zorbexa"); // still reported until Change or Ignore
    EXPECT_EQ(f.ListDictionaries->count(), 1);
    EXPECT_EQ(readCustomDictionary(), QStringList{"Zorbexa"});
    f.cmdIgnore_Click();
    EXPECT_EQ(messages, QStringList{"Finished"});

    // A later check knows the word from the custom dictionary.
    QList<SpellEntry> again = {{"2", "Zorbexa"}};
    frmSpellIt g(again, english(), QString());
    g.show();
    g.cmdStart_Click();
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(SpellCheckTest, MissingDictionaryNamesThePackageAndChangesNothing)
{
    QList<SpellEntry> entries = {{"2", "Thiss"}};
    QString why;
    openHunspell(false, &why); // fills why only when missing; make the text ourselves
    frmSpellIt f(entries, nullptr, QStringLiteral("The spell checker needs the Hunspell dictionary \"en_US\". Install the package hunspell-en-us."));
    f.show();
    QTRY_VERIFY_WITH_TIMEOUT(!f.isVisible(), 5000);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("hunspell-en-us"));
    EXPECT_EQ(entries[0].text, "Thiss");
}

} // namespace
