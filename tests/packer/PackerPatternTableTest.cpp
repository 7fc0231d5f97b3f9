// Every edition's pattern button, pressed in the packing tool's window over a folder that holds
// page files of every book the program knows: each button lists exactly the page files of its
// edition's books (or leaves the list alone where the edition has no pattern).
#include "content/BookCatalogue.h"
#include "packer/FormPacker.h"
#include "packer/PackerPatterns.h"
#include "core/EditionCatalogue.h"
#include "core/ProgramState.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

namespace {

constexpr int kEditions = 31;

QSet<QString> everyBookCode()
{
    QSet<QString> codes;
    int n = 0;
    const BookCatalogue::Book* books = BookCatalogue::books(n);
    for (int i = 0; i < n; ++i)
        codes << QString::fromLatin1(books[i].code);
    for (int e = 1; e <= kEditions; ++e)
        for (const QString& c : BookCatalogue::editionBookCodes(e))
            codes << c;
    return codes;
}

// The page files the fixture holds for a book: two units' answer key and page of lesson part L.
QStringList pagesOf(const QString& code, bool onlyUnitsOneToFour = false)
{
    QStringList out{code + QStringLiteral("U01L01.can"), code + QStringLiteral("U01L01.con")};
    if (!onlyUnitsOneToFour)
        out << code + QStringLiteral("U05L01.can") << code + QStringLiteral("U05L01.con");
    return out;
}

int buttonOf(int edition)
{
    for (int i = 0; i <= 28; ++i)
        if (Module1::GetEditionByIndex(i) == edition)
            return i;
    return -1;
}

class PackerPatternTableTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        for (const QString& code : everyBookCode())
            for (const QString& page : pagesOf(code))
                writeFile(QStringLiteral("uni/") + page, "x");
        writeFile(QStringLiteral("uni/zzz.jpg"), "x");
    }
    static QSet<QString> pageFiles(const QStringList& listed)
    {
        QSet<QString> out;
        for (const QString& f : listed)
            if (f.endsWith(QStringLiteral(".con")) || f.endsWith(QStringLiteral(".can")))
                out << f;
        return out;
    }
};

TEST_F(PackerPatternTableTest, EveryEditionButtonListsThePagesOfItsOwnBooks)
{
    // What each edition's button lists with Check2 clear and ticked: "same" the edition's books,
    // "two" its first two books (the French course's third book has no content of its own), "first"
    // its first book only, "units" units 01 to 04 of its books, "none" the list is left
    // as it was, or another edition whose books it takes.
    // "inverted" / "ticked inverted": whether the button marks the page archive byte-complemented.
    struct Row {
        int edition;
        const char* plain;
        const char* ticked;
        bool inverted, tickedInverted;
    };
    const Row rows[kEditions] = {
        {1, "same", "units", false, false}, {2, "two", "first", false, false},  {3, "same", "same", false, false},
        {4, "same", "same", true, true},    {5, "same", "same", false, false},  {6, "same", "same", false, false},
        {7, "same", "same", true, true},    {8, "none", "none", false, false},  {9, "same", "same", false, false},
        {10, "same", "same", true, true},   {11, "same", "same", false, false}, {12, "same", "same", false, false},
        {13, "same", "same", false, false}, {14, "same", "none", false, false}, {15, "same", "same", true, true},
        {16, "same", "none", true, false},  {17, "same", "same", true, true},   {18, "same", "same", false, false},
        {19, "same", "same", true, true},   {20, "same", "same", true, true},   {21, "same", "same", true, true},
        {22, "same", "none", true, false},  {23, "same", "20", true, true},     {24, "same", "same", true, true},
        {25, "none", "none", false, false}, {26, "same", "none", true, false},  {27, "same", "none", true, false},
        {28, "none", "none", false, false}, {29, "same", "none", true, false},  {30, "same", "none", true, false},
        {31, "none", "none", false, false},
    };
    programState().PackNumber = 2;
    FormPacker w;
    w.setFolder(dir() + QStringLiteral("uni"));
    const QString keep = QStringLiteral("keep*.*");
    for (const Row& row : rows) {
        const QStringList books = BookCatalogue::editionBookCodes(row.edition);
        ASSERT_FALSE(books.isEmpty()) << "edition " << row.edition << " has no book codes";
        const int button = buttonOf(row.edition);
        for (bool ticked : {false, true}) {
            const QString want = QString::fromLatin1(ticked ? row.ticked : row.plain);
            SCOPED_TRACE(testing::Message() << "edition " << row.edition << (ticked ? ", Check2 ticked" : ""));
            w.setPattern(keep);
            w.Check2->setChecked(ticked);
            if (button < 0) {
                EXPECT_EQ(want, QStringLiteral("none")) << "an edition without a button has no pattern";
                continue;
            }
            programState().PageArchiveInverted = false;
            w.CmdSelectProgram[button]->click();
            EXPECT_EQ(programState().PageArchiveInverted, ticked ? row.tickedInverted : row.inverted);
            QSet<QString> expected;
            if (want == u"none") {
                EXPECT_EQ(w.pattern(), keep);
                continue;
            }
            bool number = false;
            const int other = want.toInt(&number);
            const QStringList source = number ? BookCatalogue::editionBookCodes(other)
                                       : want == u"first" ? books.mid(0, 1)
                                       : want == u"two"   ? books.mid(0, 2)
                                                          : books;
            for (const QString& b : source)
                for (const QString& p : pagesOf(b, want == u"units"))
                    expected << p;
            EXPECT_EQ(pageFiles(w.listedFiles()), expected) << w.pattern().toStdString();
        }
    }
}

TEST_F(PackerPatternTableTest, BookChoicesOfVerbenaAndTheFarsiCourseTakeOneBookEach)
{
    FormPacker w;
    w.setFolder(dir() + QStringLiteral("uni"));
    struct Choice {
        int edition;
        QList<QRadioButton*> options;
    };
    for (const Choice& c : {Choice{7, w.OptionVerbena}, Choice{22, w.OptionFarsi}}) {
        const QStringList books = BookCatalogue::editionBookCodes(c.edition);
        ASSERT_EQ(books.size(), 4) << "one book for each option";
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << "edition " << c.edition << ", book " << k);
            c.options[k]->setChecked(true);
            w.CmdSelectProgram[buttonOf(c.edition)]->click();
            EXPECT_EQ(pageFiles(w.listedFiles()), pageFiles(pagesOf(books[k])));
        }
    }
}

TEST_F(PackerPatternTableTest, SecondBookButtonsAndTheOpeningFolderWhateverItsCase)
{
    // The second book of edition 2 has a button of its own.
    FormPacker w;
    w.setFolder(dir() + QStringLiteral("UNI"));
    EXPECT_EQ(w.folder(), dir() + QStringLiteral("uni/"));
    w.setPattern(PackerPatterns::gavotte2Pattern().pattern);
    const QStringList second = pagesOf(BookCatalogue::editionBookCodes(2).value(1));
    EXPECT_EQ(pageFiles(w.listedFiles()), pageFiles(second));

    // The window opens on the program's "Res\uni", however the installed folder is spelled.
    writeFile(QStringLiteral("prog/Res/UNI/T0U01L01.con"), "x");
    programState().ProgramFolder = dir() + QStringLiteral("prog/");
    FormPacker opened;
    opened.setPattern(QStringLiteral("*.con"));
    EXPECT_EQ(opened.listedFiles(), QStringList{QStringLiteral("T0U01L01.con")});
}

} // namespace
