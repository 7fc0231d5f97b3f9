// Message texts over the string table, book titles and the subtitle-line scramble.
#include "TestEnv.h"

#include "content/MessageTexts.h"
#include "core/ProgramState.h"
#include "core/Services.h"

#include <set>

namespace {

class MessageTextsTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        programState().MediaFolder = dir() + "media/";
        programState().ProgramFolder = dir() + "prog/";
        // The stub puts the code into its answer, so "table 151" shows both that the string table
        // was asked and with which code.
        Services::hooks().loadResString = [](int n) { return QString("table %1").arg(n); };
    }
    void writeMessages(const QByteArray& text) { writeFile("media/123.tzh/bin/msg.bin", text); }
};

TEST_F(MessageTextsTest, FileLinesOverrideTheStringTable)
{
    // 148 has no blank after its code; 150 has blanks around its text, which must be trimmed, and
    // a second line that must lose to the first. The "12 " line has only two digits, so code 12 is
    // expected from the table.
    writeMessages("148Not here, please\r\n"
                  "150   You cannot remove the default learner.   \r\n"
                  "150second line with the same code\r\n"
                  "xx1 no code\r\n"
                  "12 two digits\r\n"
                  "152\xc2\xd1\xc7\r\n");
    // Code 150 is asked before 148, against the order in the file, so a look-up can't depend on
    // where the previous one stopped.
    const std::pair<int, QString> cases[] = {
        {150, "You cannot remove the default learner."},
        {148, "Not here, please"},
        {151, "table 151"},
        {12, "table 12"},
        {152, QString::fromUtf8("\xd8\xa2\xd8\xb1\xd8\xa7")}, // read in the Arabic code page
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(Module1::GetMessageText(int16_t(code)), text) << code;
}

TEST_F(MessageTextsTest, MissingFileFallsBackToTheStringTable)
{
    EXPECT_EQ(Module1::GetMessageText(149), "table 149");
    // In debug mode the missing file is named first, and the table still answers.
    programState().DebugMode = true;
    EXPECT_EQ(Module1::GetMessageText(149), "table 149");
    // The list isn't cleared between the two calls, so one message is the total for both.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(MessageTextsTest, CancellingTheDiscRequestGivesNoText)
{
    // The file holds a text for 150 and the table would answer "table 150", so an empty result has
    // to come from the cancelled disc request.
    writeMessages("150text\r\n");
    int16_t asked = 0;
    // The answer 2 stands for Cancel. The mode is kept to show that -3355 is passed, the one where
    // Cancel returns to the caller instead of ending the program.
    Services::hooks().locateMediaDisc = [&](int16_t mode) -> int16_t { asked = mode; return 2; };
    EXPECT_EQ(Module1::GetMessageText(150), QString());
    EXPECT_EQ(asked, -3355);
}

TEST(BookTitles, CodesInAnyCaseAndUnknownCodes)
{
    EXPECT_EQ(Module1::GetBookTitle("t1"), "Lindmoor 3'rd Edition Book1");
    EXPECT_EQ(Module1::GetBookTitle("T0"), "Lindmoor 3'rd Edition Intro");
    EXPECT_EQ(Module1::GetBookTitle("w7"), "Wordhaven Advanced");
    EXPECT_EQ(Module1::GetBookTitle("cA1"), "Cadencia Training");
    // QString() compares equal to an empty string, so unknown and empty codes are checked for no
    // text, not for a null string.
    EXPECT_EQ(Module1::GetBookTitle("Q9"), QString());
    EXPECT_EQ(Module1::GetBookTitle(""), QString());
    // Renamed codes keep their books' titles.
    EXPECT_EQ(Module1::GetBookTitle("F0"), "Ferncastle Starter");
    EXPECT_EQ(Module1::GetBookTitle("F4"), "Ferncastle Upper-Intermediate");
    EXPECT_EQ(Module1::GetBookTitle("GA"), "Gavotte 1");
    EXPECT_EQ(Module1::GetBookTitle("J5"), "QuendaOakridge2");
    EXPECT_EQ(Module1::GetBookTitle("C3"), "QuendaColdharbour");
    EXPECT_EQ(Module1::GetBookTitle("nm6"), "Fullmoor6");
    EXPECT_EQ(Module1::GetBookTitle("GF4"), "Gainsford Upper-Intermediate");
    EXPECT_EQ(Module1::GetBookTitle("OA1"), QString()) << "a code of an earlier build";
    int count = 0, titled = 0;
    const BookCatalogue::Book* books = BookCatalogue::books(count);
    std::set<std::string> codes;
    for (int i = 0; i < count; ++i) {
        // Upper case before the insert, because look-ups ignore case: "Ga" and "GA" would be the
        // same book.
        const QString code = QString::fromLatin1(books[i].code).toUpper();
        EXPECT_TRUE(codes.insert(code.toStdString()).second) << "duplicate code " << books[i].code;
        // Reads the title's first character, so a book with an empty title adds 0. The pointer
        // itself must not be null.
        titled += *books[i].title ? 1 : 0;
    }
    EXPECT_EQ(titled, 87) << "every title of the catalogue kept";
    EXPECT_EQ(Module1::GetBookTitle("Z1"), QString()) << "the Persian course has no title in the table";
    EXPECT_EQ(BookCatalogue::edition10BookCode(3), "T3");
    EXPECT_EQ(BookCatalogue::edition10BookCode(4), QString());
}

TEST(LineScramble, EveryByteComesBackAndNoLineBreakAppears)
{
    QByteArray all;
    // Counting in int lets the loop reach 255 and stop. The 255 values less the two line breaks
    // give 253 bytes; zero is left out.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all += char(b);
    const QByteArray scrambled = Module1::EncodeTextLineBytes(all);
    EXPECT_EQ(scrambled.size(), all.size());
    EXPECT_FALSE(scrambled.contains('\r'));
    EXPECT_FALSE(scrambled.contains('\n'));
    EXPECT_FALSE(scrambled.contains('\0'));
    EXPECT_NE(scrambled, all);
    // Encoding reverses the line, so decoding has to restore the order as well as the byte values.
    EXPECT_EQ(Module1::DecodeTextLineBytes(scrambled), all);
    EXPECT_EQ(Module1::EncodeTextLineBytes(""), "");

    const QString farsi = QString::fromUtf8("سلام، اسم من سارا است. Hello");
    // The string form must give one character for one character, Persian letters included.
    const QString s = Module1::EncodeTextLine(farsi);
    EXPECT_EQ(s.size(), farsi.size());
    EXPECT_EQ(Module1::DecodeTextLine(s), farsi);
    // Reversed order: the last character comes first.
    EXPECT_EQ(Module1::EncodeTextLineBytes("ab").at(1), Module1::EncodeTextLineBytes("a").at(0));
}

} // namespace
