/*
 * Checks that grammarFileBytes turns a slash-separated phrase list into speech grammar bytes and
 * that readGrammarFile turns such bytes back into phrases. The writer takes the list by reference
 * and leaves it ending in a slash, so the tests pass named variables and some look at them
 * afterwards. A phrase becomes one ID entry and one RULE, and the reader rebuilds the phrase from
 * the words of its rule. Between the two editions tried here, the edition number decides whether a
 * rule also carries a PRON attribute.
 */
#include "audio/GrammarFile.h"

#include <gtest/gtest.h>

using namespace Audio;

namespace {

// An empty entry yields a bare CR LF, which is how the expected text gets its blank lines; the
// last line is ended as well.
QByteArray lines(std::initializer_list<const char*> ls)
{
    QByteArray out;
    for (const char* l : ls)
        out += QByteArray(l) + "\r\n";
    return out;
}

} // namespace

TEST(GrammarFile, ExampleInBothEditionsByteForByte)
{
    QString list = QStringLiteral("Hello/How are you");
    const QByteArray plain = grammarFileBytes(list, 10);
    EXPECT_EQ(list, QStringLiteral("Hello/How are you/"));
    EXPECT_EQ(plain, lines({"<GRAMMAR LANGID=\"409;9\"><DEFINE>", "", "<ID NAME=\"Thenumber1\" VAL=\"1\"/>", "",
                            "<ID NAME=\"Thenumber2\" VAL=\"2\"/>", "", "</DEFINE>", "",
                            "<RULE ID=\"Thenumber1\" TOPLEVEL=\"ACTIVE\"><P  MAX =\"1\">+Hello</P>  </RULE>", "",
                            "<RULE ID=\"Thenumber2\" TOPLEVEL=\"ACTIVE\"><P  MAX =\"3\">+How +are +you</P>  </RULE>",
                            "", "</GRAMMAR>"}));
    EXPECT_FALSE(plain.contains("PRON"));
    // A fresh list is needed because the first call has already appended a slash to its own.
    QString again = QStringLiteral("Hello/How are you");
    const QByteArray e22 = grammarFileBytes(again, 22);
    EXPECT_TRUE(e22.contains("<RULE ID=\"Thenumber2\" TOPLEVEL=\"ACTIVE\"><P  PRON =\"How are you\" MAX =\"3\">"
                             "+How +are +you</P>  </RULE>\r\n\r\n"));
}

TEST(GrammarFile, RuleLinesOfTheEdgeCases)
{
    // MAX is the word count of the phrase. In "a / b" the second phrase is " b", whose leading
    // space makes an empty first word, so the rule reads "+ +b" with MAX 2, while the doubled
    // spaces inside "one  two  three" add no word. An empty phrase between two slashes still
    // counts as an item, but a slash at the very end opens no further one.
    struct Case {
        const char* list;
        int items;
        const char* rule; // a rule line the file must hold
    } cases[] = {
        {"", 1, "<RULE ID=\"Thenumber1\" TOPLEVEL=\"ACTIVE\"><P  MAX =\"1\">+</P>  </RULE>"},
        {"a//b", 3, "<RULE ID=\"Thenumber2\" TOPLEVEL=\"ACTIVE\"><P  MAX =\"1\">+</P>  </RULE>"},
        {"a / b", 2, "<RULE ID=\"Thenumber2\" TOPLEVEL=\"ACTIVE\"><P  MAX =\"2\">+ +b</P>  </RULE>"},
        {"well-known", 1, "<P  MAX =\"2\">+well +known</P>"},
        {"one  two  three", 1, "<P  MAX =\"3\">+one +two +three</P>"},
        {"Tom & Jerry <3>/", 1, "<P  MAX =\"4\">+Tom +&amp; +Jerry +&lt;3&gt;</P>"},
        {"\"Hi\" (there)", 1, "<P  MAX =\"2\">+Hi +there</P>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        QString list = QString::fromUtf8(c.list);
        const QByteArray bytes = grammarFileBytes(list, 1);
        EXPECT_TRUE(list.endsWith(u'/'));
        // A slash is appended just when the list lacks one, so a source that already ends in one
        // must not end in two.
        EXPECT_FALSE(list.endsWith(QStringLiteral("//")) && !QByteArray(c.list).endsWith("//"));
        EXPECT_EQ(bytes.count("<ID NAME="), c.items);
        EXPECT_TRUE(bytes.contains(c.rule)) << bytes.constData();
        const auto rules = readGrammarFile(bytes);
        ASSERT_TRUE(rules.has_value());
        EXPECT_EQ(rules->size(), c.items);
    }
}

TEST(GrammarFile, ReadsBackTheWordsAndRefusesBrokenFiles)
{
    QString list = QStringLiteral("Close window/Tom & Jerry/Nice to meet you, too.");
    const QByteArray bytes = grammarFileBytes(list, 10);
    EXPECT_EQ(readGrammarFile(bytes), QStringList({"Close window", "Tom & Jerry", "Nice to meet you, too."}));

    EXPECT_FALSE(readGrammarFile(bytes.left(bytes.size() / 2)).has_value()); // cut short
    EXPECT_FALSE(readGrammarFile(QByteArray()).has_value());
    // A bare ampersand is not well-formed XML, so the whole file is refused.
    EXPECT_FALSE(readGrammarFile("<GRAMMAR><RULE><P>+a & b</P></RULE></GRAMMAR>").has_value());
    // A document type with entities is never expanded.
    EXPECT_FALSE(readGrammarFile("<!DOCTYPE GRAMMAR [<!ENTITY x \"boom\">]><GRAMMAR><RULE><P>+&x;</P></RULE></GRAMMAR>")
                     .has_value());
    EXPECT_FALSE(readGrammarFile("<OTHER/>").has_value());
}

TEST(GrammarFile, WritesTheSystemCodePage)
{
    QString list = QStringLiteral("caf\u00e9/\u0633\u0644\u0627\u0645");
    const QByteArray bytes = grammarFileBytes(list, 10);
    EXPECT_TRUE(bytes.contains("+caf\xe9"));            // Windows-1256 keeps é at 0xE9
    EXPECT_TRUE(bytes.contains("+\xd3\xe1\xc7\xe3"));  // and the Persian letters as one byte each
    EXPECT_EQ(readGrammarFile(bytes)->at(1), QStringLiteral("\u0633\u0644\u0627\u0645"));
}
