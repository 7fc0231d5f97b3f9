// The dictionary's look-ups on small files made here: word-list search, the small dictionary's
// records, the archive finders, and the search and page logic of the full window.
#include "TestEnv.h"

#include "content/ArchiveFormat.h"
#include "content/IndexedStringFile.h"
#include "controls/FarsiShaper.h"
#include "core/ProgramState.h"
#include "dictionary/DictionaryFiles.h"
#include "dictionary/DictionarySearch.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

using namespace Dictionary;

class DictionaryFilesTest : public QuendaTest {
protected:
    QString list(const QString& name, const QList<QByteArray>& texts)
    {
        const QString path = dir() + name;
        EXPECT_TRUE(WordList::writeIndexedStringFile(path, texts));
        return path;
    }
    void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray le32(int32_t v)
    {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    }
};

TEST_F(DictionaryFilesTest, WordListSearchFindsTheEntryOrTheNearestBelow)
{
    const QString path = list("w.ind", {"BOY", "BREAD", "BREAKFAST", "CHEESE", "DOG", "EGG"});
    struct Case {
        const char* word;
        int32_t entry;
        bool found;
        bool movedDown;
    } cases[] = {
        {"BOY", 1, true, true},       {"BREAD", 2, true, false}, {"BRE", 1, false, true},
        {"AAA", 1, false, true},      {"ZZZ", 6, false, false},  {"EGG", 6, true, false},
        {"CHEESECAKE", 4, false, false},
    };
    for (const Case& c : cases) {
        bool movedDown = false, found = false;
        EXPECT_EQ(Module1::FindWordInIndex(c.word, path, false, movedDown, 0, found), c.entry) << c.word;
        EXPECT_EQ(found, c.found) << c.word;
        if (!c.found && c.entry == 1)
            EXPECT_TRUE(movedDown) << c.word;
        if (!c.found && c.entry == 6)
            EXPECT_FALSE(movedDown) << c.word;
    }
    // The last entry runs to the end of the file less its NUL; outside 1..N reads empty.
    EXPECT_EQ(QuendaDic::ReadIndexedString(6, path), "EGG");
    EXPECT_EQ(QuendaDic::ReadIndexedString(0, path), "");
    EXPECT_EQ(QuendaDic::ReadIndexedString(7, path), "");
}

TEST_F(DictionaryFilesTest, EmptyEntriesCaseBlindListsAndOneEntryLists)
{
    // An empty entry compares as the nearest text before it, and the step back stops at entry 1.
    const QString gaps = list("g.ind", {"", "", "BOY", "", "", "DOG", "EGG"});
    bool movedDown = false, found = false;
    const int32_t n = Module1::FindWordInIndex("COW", gaps, false, movedDown, 0, found);
    EXPECT_FALSE(found);
    EXPECT_GE(n, 3);
    EXPECT_LE(n, 5);
    found = false;
    // The empty entries sort below every word: the greatest of them is the answer.
    EXPECT_EQ(Module1::FindWordInIndex("A", gaps, false, movedDown, 0, found), 2);
    // Every probe after the first lands on an empty entry and reads "M" before it, so the search
    // narrows downwards and stops at entry 3; read as empty, the probes would run up to entry 6.
    const QString hole = list("h.ind", {"A", "M", "", "", "", "", "Z"});
    found = false;
    EXPECT_EQ(Module1::FindWordInIndex("C", hole, false, movedDown, 0, found), 3);
    EXPECT_FALSE(found);
    EXPECT_TRUE(movedDown);

    // A list sorted case-blind: the binary search can miss, the text-mode search finds it.
    const QString blind = list("b.ind", {"apple", "Banana", "cherry", "Date", "egg"});
    found = false;
    const int32_t text = Module1::FindWordInIndex("BANANA", blind, true, movedDown, 1, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(text, 2);

    // Grave accent and "-" sort alike.
    EXPECT_EQ(Module1::CompareWords("a`b", "a-b", 0), 0);
    EXPECT_EQ(Module1::CompareWords("abc", "ABD", 1), -1);

    // One entry: it is found, and record 0 is never the answer.
    const QString one = list("one.ind", {"ONLY"});
    found = false;
    EXPECT_EQ(Module1::FindWordInIndex("ONLY", one, false, movedDown, 0, found), 1);
    EXPECT_TRUE(found);
    found = false;
    EXPECT_EQ(Module1::FindWordInIndex("AAA", one, false, movedDown, 0, found), 1);
    EXPECT_FALSE(found);
}

TEST_F(DictionaryFilesTest, DamagedAndMissingListsReadAsEmpty)
{
    bool movedDown = false, found = false;
    EXPECT_EQ(Module1::FindWordInIndex("A", dir() + "missing.ind", false, movedDown, 0, found), 0);
    EXPECT_FALSE(found);
    EXPECT_TRUE(messages.isEmpty());
    // In debug mode a missing list is told and answered with -1 (not the "nearest entry" 0 or 1).
    programState().DebugMode = true;
    EXPECT_EQ(Module1::FindWordInIndex("A", dir() + "missing.ind", false, movedDown, 0, found), -1);
    EXPECT_FALSE(found);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("missing.ind"));
    programState().DebugMode = false;
    // A count beyond the file, offsets outside it, a truncated file.
    for (const QByteArray& bytes : {le32(1000) + le32(8), le32(2) + le32(12) + le32(99999) + QByteArray("A\0B\0", 4),
                                    le32(2) + le32(-4) + le32(14) + QByteArray("AB\0", 3), QByteArray("\1\0", 2)}) {
        const QString path = dir() + "bad.ind";
        write(path, bytes);
        found = false;
        const int32_t n = Module1::FindWordInIndex("B", path, false, movedDown, 0, found);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 2);
        for (int e = 0; e < 4; ++e)
            EXPECT_LE(QuendaDic::ReadIndexedString(e, path).size(), 4);
    }
}

TEST_F(DictionaryFilesTest, SmallDictionaryRecordsAndMeanings)
{
    ProgramState& s = programState();
    s.ProgramFolder = dir();
    s.DicNotFoundText = QString::fromUtf8("یافت نشد");
    QByteArray idx, dic;
    const QList<QPair<QByteArray, QByteArray>> records = {
        {"bread", "AB"}, {"cheese", "C"}, {"Cheese", "DE"}, {"egg", "FGH"}};
    for (const auto& r : records) {
        idx += r.first.leftJustified(32, ' ') + le32(int32_t(dic.size() + 1));
        dic += r.second;
    }
    write(dir() + "Res/Far/DataIdx.Far", idx);
    write(dir() + "Res/Far/DataDic.Far", dic);

    EXPECT_EQ(Module1::FindFarsiIndexEntry("  CHEESE "), 2); // the lowest of equal words
    EXPECT_EQ(Module1::FindFarsiIndexEntry("bread"), 1);
    EXPECT_EQ(Module1::FindFarsiIndexEntry("egg"), 4);
    EXPECT_EQ(Module1::FindFarsiIndexEntry("fig"), -1);
    EXPECT_EQ(Module1::FindFarsiIndexEntry("   "), -1);
    int32_t r = 0;
    // Glyph codes come back as the display font's private code points.
    EXPECT_EQ(Module1::GetFarsiMeaning("egg", r), Module3::GlyphText("FGH"));
    EXPECT_EQ(r, 4);
    EXPECT_EQ(Module1::GetFarsiMeaning("bread"), Module3::GlyphText("AB"));
    // Without glyph tables the not-found text stays as it is.
    EXPECT_EQ(Module1::GetFarsiMeaning("", r), s.DicNotFoundText);
    EXPECT_EQ(r, -1);

    // One record: found without probing record 0. A start outside the meanings reads as no text.
    write(dir() + "Res/Far/DataIdx.Far", QByteArray("only").leftJustified(32, ' ') + le32(500));
    EXPECT_EQ(Module1::FindFarsiIndexEntry("ONLY"), 1);
    EXPECT_EQ(Module1::GetFarsiMeaning("only"), "");
}

TEST_F(DictionaryFilesTest, ArchiveFindersNeverReturnTheClosingRecord)
{
    QByteArray index, data;
    for (const char* name : {"a-b", "long", "zz"}) {
        index += Archive::encodeRecord(name, int32_t(data.size() + 1), Archive::encodeSplitLength(0), Archive::RecordForm::Short);
        data += QByteArray(name) + "!";
    }
    write(dir() + "all/index.idx", index);
    write(dir() + "all/joined.dlx", data);
    int32_t start = 0, split = 0, length = 0;
    EXPECT_EQ(QuendaDic::FindPackIndexRecord("LONG", dir() + "all/index.idx", start, split, length), 2);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(QuendaDic::FindPackIndexRecord("zz", dir() + "all/index.idx", start, split, length), -1);
    EXPECT_EQ(QuendaDic::FindPackIndexRecord("   ", dir() + "all/index.idx", start, split, length), -1);
    EXPECT_EQ(QuendaDic::FindPackIndexRecord("longlonglonglong", dir() + "all/index.idx", start, split, length), -1);

    // Extraction: a member comes back whole; a missing one leaves no old target behind.
    const QString target = dir() + "m.htm";
    EXPECT_EQ(QuendaDic::ExtractPackedEntry("long", target, dir() + "all/index.idx", dir() + "all/joined.dlx", false), target);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "long!");
    f.close();
    EXPECT_EQ(QuendaDic::ExtractPackedEntry("nothing", target, dir() + "all/index.idx", dir() + "all/joined.dlx", false), "");
    EXPECT_FALSE(QFile::exists(target));

    // The key rule turns "_" into "-" on the media's word-sound archive.
    ProgramState& s = programState();
    s.MediaFolder = dir();
    s.BookCode = "D";
    write(dir() + "123.tzh/D/index.idx", index);
    write(dir() + "123.tzh/D/joined.dlx", data);
    EXPECT_EQ(QuendaDic::FindPackIndexRecordByKey("a_b", "index.idx", start, split, length), 1);
    EXPECT_EQ(QuendaDic::ReplaceUnderscoreWithDash("a_b_c"), "a-b-c");
}

// Every accented letter of the folding table (windows-1252 codes, which are also their Unicode
// code points) becomes its plain letter; accented letters the table leaves out stay as typed.
TEST_F(DictionaryFilesTest, EveryFoldedLetterBecomesItsPlainLetter)
{
    struct Fold {
        QList<int> codes;
        char plain;
    } folds[] = {
        {{224, 225, 226, 227, 228, 229}, 'a'}, {{193, 197}, 'A'}, {{201}, 'E'}, {{231}, 'c'},
        {{232, 233, 234, 235}, 'e'}, {{236, 237, 238, 239}, 'i'}, {{206}, 'I'}, {{241}, 'n'},
        {{242, 243, 244, 245, 246, 248}, 'o'}, {{214}, 'O'}, {{249, 250, 251, 252}, 'u'}, {{218, 220}, 'U'},
    };
    for (const Fold& f : folds)
        for (int code : f.codes) {
            const QString word = QStringLiteral("x") + QChar(code) + QStringLiteral("y");
            EXPECT_EQ(RemoveSignMain(word, false), QStringLiteral("x") + QChar(f.plain) + QStringLiteral("y"))
                << "code " << code;
        }
    for (int kept : {192, 194, 200, 209, 216, 217, 219, 223, 253, 255}) {
        const QString word = QStringLiteral("x") + QChar(kept) + QStringLiteral("y");
        EXPECT_EQ(RemoveSignMain(word, false), word) << "code " << kept;
    }
}

TEST_F(DictionaryFilesTest, RemoveSignMainAndFindaword)
{
    struct Case {
        const char* in;
        bool rule;
        const char* out;
    } cases[] = {
        {"Hello!", false, "Hello"},
        {"etc.", false, "etc"},
        {"U.S.A.", true, "U S A"},
        {"a, b/c", false, "a b c"},
        {"word (noun)", false, "word noun"},
        {"word (noun)", true, "word  noun"},
        {"say \"hi\"", false, "say ``hi``"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveSignMain(QString::fromUtf8(c.in), c.rule), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(RemoveSignMain(QString::fromUtf8("café naïve Ölçü"), false), "cafe naive Olcu");
    EXPECT_EQ(FindawordForm(QString::fromUtf8("à/bó.!")), "A BO");

    programState().ErshadMode = true;
    EXPECT_TRUE(IsInvalidDicEntry("Israel"));
    EXPECT_TRUE(IsInvalidDicEntry("Persian Gulf"));
    EXPECT_FALSE(IsInvalidDicEntry(" jack")); // no trimming
    programState().ErshadMode = false;
    EXPECT_FALSE(IsInvalidDicEntry("Israel"));
}

TEST_F(DictionaryFilesTest, CollectReferencesGathersTheRunOfEqualEntries)
{
    const QString index = list("mwd4.ind", {"BOY", "BREAD", "BREAD", "BREAD", "CHEESE"});
    QByteArray refs;
    for (const char* r : {"0001p001boy     x", "0001p001bread   x", "0001p002bread   x", "0001p001bread   x",
                          "0001p003cheese  x"})
        refs += r;
    write(dir() + "mwd4ref.ind", refs);
    const ReferenceRun run = CollectReferences("BREAD", index, dir() + "mwd4ref.ind");
    EXPECT_EQ(run.first, 2);
    ASSERT_EQ(run.references.size(), 3);
    EXPECT_EQ(ReferencePageKey(run.references[1]), "p002");
    EXPECT_EQ(ReferenceAnchor(run.references[1]), "bread");
    EXPECT_EQ(SortedUniqueReferences(run.references).size(), 2);
    EXPECT_EQ(CollectReferences("BOY", index, dir() + "mwd4ref.ind").references.size(), 1);
}

TEST_F(DictionaryFilesTest, ComposedPageByteForByte)
{
    const QMap<QString, QByteArray> pages = {
        {"p001", "<html><head></head><body><!--end--><A NAME=\"boy\">boy <a href=\"p002.htm#girl\">girl</a><!--end-->"
                 "<A NAME=\"bread\">bread<!--end--></body>"},
        {"p002", "<head2><!--end--><A NAME=\"girl\">girl<!--end-->"},
    };
    auto page = [&](const QString& key) { return pages.value(key); };
    // Two pages, a duplicate and a missing anchor: the head of the first page, one section each.
    const QByteArray out = ComposeMeaningPage({"0001p001boy     x", "0001p001boy     x", "0001p001nothing x",
                                               "0001p002girl    x"},
                                              page);
    EXPECT_EQ(out, QByteArray("<html><head></head><body><!--end-->"
                              "<TABLE><TR><TD><A NAME=\"boy\">boy <a href=\"p002.htm@girl\">girl</a><!--end-->"
                              "<TABLE><TR><TD><A NAME=\"girl\">girl<!--end-->"));
    // A missing first page leaves no head.
    EXPECT_EQ(ComposeMeaningPage({"0001p009boy     x"}, page), QByteArray("!--end-->"));

    // One anchor begins another: each reference opens its own entry, whichever stands first, and a
    // cross-reference keeps its anchor's last letter.
    const QByteArray carPage = "<h><!--end--><A NAME=\"cart\">cart<!--end--><A NAME=\"car\">car<!--end-->"
                               "<A NAME=\"carpenter\">carpenter<!--end-->";
    auto cars = [&](const QString&) { return carPage; };
    const struct {
        QString reference;
        QByteArray section;
    } prefixes[] = {
        {"0001p001car     x", "<A NAME=\"car\">car"},
        {"0001p001cart    x", "<A NAME=\"cart\">cart"},
        {"0001p001carpentex", "<A NAME=\"carpenter\">carpenter"}, // cut at eight characters
        {CrossReference("file:///tmp/p001.htm@car"), "<A NAME=\"car\">car"},
        {CrossReference("file:///tmp/p001.htm@cart"), "<A NAME=\"cart\">cart"},
    };
    for (const auto& k : prefixes)
        EXPECT_EQ(ComposeMeaningPage({k.reference}, cars), "<h><!--end--><TABLE><TR><TD>" + k.section + "<!--end-->")
            << k.reference.toStdString();

    // Links: sound names and keys, cross-references.
    EXPECT_TRUE(IsSoundLink("snd\\w001.WAV"));
    EXPECT_FALSE(IsSoundLink("p002.htm@girl"));
    EXPECT_EQ(SoundLinkName("a/b\\w001.wav"), "w001.wav");
    EXPECT_EQ(SoundLinkName("w001.wav"), "w001.wav");
    EXPECT_EQ(SoundLinkKey("w001.wav"), "w001");
    const QString cross = CrossReference("file:///tmp/p002.htm@girl");
    EXPECT_EQ(ReferencePageKey(cross), "p002");
    EXPECT_EQ(ReferenceAnchor(cross), "girl");
    EXPECT_EQ(CrossReference("p002.htm"), "");

    // The French page: the meaning's bytes unchanged inside the fixed head and foot.
    const QByteArray french = FrenchMeaningPage("\xe3\xc7\xd1");
    EXPECT_EQ(french, QByteArray("<html dir='rtl'><head><meta http-equiv='Content-Type' content='text/html; charset=windows-1256'>"
                                 "<meta http-equiv='Content-Radariva' content='fa'><title>New Page 1</title></head>"
                                 "<body bgcolor='#ff8c94'><p><b><font face='Tahoma' size='2'>"
                                 "\xe3\xc7\xd1</font></b></p></body></html>"));
}

TEST_F(DictionaryFilesTest, ListEntryKeyDownTable)
{
    struct Case {
        ListKey key;
        int row, value;
        int wantRow, wantValue;
    } cases[] = {
        {ListKey::Down, 11, 5, 11, 6},  {ListKey::Down, 11, 20, 11, 20}, {ListKey::Down, 4, 5, 4, 5},
        {ListKey::Up, 0, 5, 0, 4},      {ListKey::Up, 0, 0, 0, 0},       {ListKey::PageDown, 3, 5, 11, 5},
        {ListKey::PageDown, 11, 5, 11, 16}, {ListKey::PageDown, 11, 15, 11, 20}, {ListKey::PageUp, 5, 9, 0, 9},
        {ListKey::PageUp, 0, 9, 11, 0}, {ListKey::PageUp, 0, 15, 11, 4},
    };
    for (const Case& c : cases) {
        const ListKeyState s = ListEntryKeyDown(c.key, {c.row, c.value}, 12, 0, 20);
        EXPECT_EQ(s.selectedRow, c.wantRow) << int(c.key) << " " << c.row << " " << c.value;
        EXPECT_EQ(s.value, c.wantValue) << int(c.key) << " " << c.row << " " << c.value;
    }
    EXPECT_EQ(ListMax(5), 0); // a short list never scrolls below its start
    EXPECT_EQ(ListMax(30), 18);
}

} // namespace

#include "dictionary/FormQuendaDic.h"
#include <QLineEdit>
#include <QTextBrowser>

namespace {

TEST_F(DictionaryFilesTest, HeadwordFoundByTheSecondAttemptShowsItsPage)
{
    // A small full dictionary: headwords, search index, references and one complemented page.
    ProgramState& s = programState();
    s.MediaFolder = dir() + "media/";
    s.TempFolder = dir() + "tmp/";
    QDir().mkpath(s.TempFolder);
    const QString lists = s.MediaFolder + "123.tzh/Data/Index/v/";
    QDir().mkpath(lists);
    QList<QByteArray> heads;
    for (const char* w : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "U.S.A.", "word (noun)"})
        heads << w;
    std::sort(heads.begin(), heads.end(), [](const QByteArray& a, const QByteArray& b) { return WordList::compareEntries(a, b) < 0; });
    ASSERT_TRUE(WordList::writeIndexedStringFile(lists + "MWD4b.ind", heads));
    ASSERT_TRUE(WordList::writeIndexedStringFile(lists + "mwd4.ind", {"U S A", "WORD  NOUN"}));
    write(lists + "mwd4ref.ind", QByteArray("0001p001usa     x0001p001word    x"));
    QByteArray page = "<html><head></head><body><!--end--><A NAME=\"usa\">United States<!--end-->"
                      "<A NAME=\"word\">a word<!--end--></body></html>";
    QByteArray stored = page;
    Archive::complement(stored.data(), stored.size());
    write(s.MediaFolder + "123.tzh/htm/all/joined.dlx", stored);
    write(s.MediaFolder + "123.tzh/htm/all/index.idx",
          Archive::encodeRecord("p001", 1, Archive::encodeSplitLength(0), Archive::RecordForm::Short)
              + Archive::encodeRecord("~end", int32_t(page.size() + 1), Archive::encodeSplitLength(0),
                                      Archive::RecordForm::Short));
    FormQuendaDic f;
    f.SearchaWord("U.S.A.");
    EXPECT_TRUE(f.WebBrowser1->toPlainText().contains("United States"));
    EXPECT_TRUE(f.List2.isEmpty());
    f.SearchaWord("word (noun)");
    EXPECT_TRUE(f.WebBrowser1->toPlainText().contains("a word"));
    f.SearchaWord("missing");
    EXPECT_TRUE(f.WebBrowser1->toPlainText().contains("a word")) << "the page shown stays";
    EXPECT_EQ(f.List2, QStringList{"missing"});
}

} // namespace
