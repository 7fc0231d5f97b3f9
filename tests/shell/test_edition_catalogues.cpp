/*
 * Checks that start-screen buttons store the book settings and open the windows that a text file
 * states for each edition. catalogues() parses that file once into ExpectedCatalogue records, and
 * the main test walks them by pack and button index, sending book buttons to checkBook() and the
 * rest to observe(). The fixture replaces the window and disc hooks with counters, and discAnswer
 * decides whether a disc question is accepted or declined. State is filled with marker values by
 * spoil() before a press, so that both written and untouched fields can be told apart. The
 * remaining tests press single openers directly and pin down their special cases.
 */
#include "TestEnv.h"
#include "ShellTestSupport.h"
#include "shell/BookOpeners.h"
#include "shell/EditionCatalogues.h"
#include "shell/FormHelp.h"
#include "shell/FormSelectBook.h"
#include "skins/LayoutFamilies.h"
#include "shell/StartScreenActions.h"

#include "controls/Button.h"
#include "content/MediaDisc.h"
#include "content/MessageTexts.h"
#include "core/BookCatalogue.h"
#include "core/EditionTable.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/MessageForm.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QFile>
#include <map>
#include <tuple>

using namespace Shell;

namespace {

// The catalogues as the expectation file beside this test states them (its head says the format).
struct ExpectedRow { int row = 0; QString name, letter, caption; bool html = false; };
// One "book" line: the button that opens a book and the state expected afterwards. An index may
// appear on several lines with different packs, and bookAt() takes the first that fits.
struct ExpectedBook {
    int index = 0;
    QList<int> packs;        ///< empty: every pack
    QString code;            ///< as the file writes it ("3", "ed1:2", "lower:3", "french:1", "any")
    int first = 0, last = 0; ///< -1: left open
    // True when the unit number is stored before the disc question, so that it survives a declined
    // disc.
    bool firstBefore = false, lastBefore = false;
    QString unit = QStringLiteral("UAA");
    // The one row whose caption this book replaces with captionText; -1 leaves the catalogue's
    // captions alone.
    int captionRow = -1;
    QString captionText, xmlRoot, xmlFile;
};
// What a button that opens no book does, in the same words that observe() produces, so that the
// two strings can be compared directly.
struct ExpectedAction { int index = 0; QList<int> packs; QString what; };
// Everything the file states about one opener. Lines after "opener" fill in the record, and a
// field without a line keeps its default.
struct ExpectedCatalogue {
    int edition = 0;
    // The order word selects the checks. "newer" and "newer-plain" ask for a learner, only "newer"
    // also stores the archive names and the "UAA" start unit, and "none" has no disc question and
    // leaves the logo timer running. The disc word is "media", "book" or "none".
    QString opener, packGlobal, skin, order, disc = QStringLiteral("media"), everyPress, everyCode;
    QList<int> packs;
    int parts = 0;
    QList<int> layout;
    // rowsAs names another opener whose rows this one shares. It stays filled after the copy,
    // which is how the row count avoids counting shared rows twice.
    QString archiveIndex, archiveJoined, rowsAs;
    QList<ExpectedRow> rows;
    QList<ExpectedBook> books;
    QList<ExpectedAction> actions;
    QList<int> afterPagePacks;
    // The row whose letter changes to afterPageLetter once the page window has been shown; -1
    // means that no row changes.
    int afterPageRow = -1;
    QString afterPageLetter;
};

// An empty list stands for every pack, so a line without "packs" always applies.
bool forPack(const QList<int>& packs, int pack) { return packs.isEmpty() || packs.contains(pack); }

// Splits a line at blanks and keeps quoted text together. For example, caption 2 "a b" gives three
// tokens: caption, 2 and a b. A pair of empty quotes gives an empty token, so the fields after it
// keep their positions.
QStringList tokens(const QString& line)
{
    QStringList out;
    for (int i = 0; i < line.size();) {
        if (line[i] == u' ') { ++i; continue; }
        QString t;
        if (line[i] == u'"') {
            for (++i; i < line.size() && line[i] != u'"'; ++i) {
                // Inside quotes a backslash makes \r and \n into line characters, and any other
                // escaped character stands for itself, so \" puts a quote into the text.
                if (line[i] == u'\\' && i + 1 < line.size()) {
                    const QChar c = line[++i];
                    t += c == u'r' ? QChar(u'\r') : c == u'n' ? QChar(u'\n') : c;
                } else {
                    t += line[i];
                }
            }
            // Steps over the closing quote. If the quote was never closed, i ends up beyond the
            // size and the outer loop stops.
            ++i;
        } else {
            for (; i < line.size() && line[i] != u' '; ++i)
                t += line[i];
        }
        out << t;
    }
    return out;
}

// Reads numbers from position i and leaves i on the first token that is not one, so the caller
// carries on there. With the tokens book 0 packs 1 2 code 3 and i at 3, it returns {1, 2} and
// leaves i at 5, on "code".
QList<int> numbersFrom(const QStringList& t, int& i)
{
    QList<int> out;
    bool ok = true;
    while (i < t.size()) {
        const int n = t[i].toInt(&ok);
        if (!ok)
            break;
        out << n;
        ++i;
    }
    return out;
}

const QList<ExpectedCatalogue>& catalogues()
{
    // Parsed on the first call and kept for the whole run, so references into the list stay valid.
    // If the file cannot be opened the list is empty, and the catalogue count in the main test
    // fails.
    static const QList<ExpectedCatalogue> all = [] {
        QList<ExpectedCatalogue> out;
        QFile file(QStringLiteral(QUENDA_SOURCE_DIR "/tests/shell/edition-openers.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line.trimmed().isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList t = tokens(line);
            const QString& key = t[0];
            // Starts a new record. The lines that follow belong to it, so an "opener" line must
            // come before any other in the file.
            if (key == u"opener") {
                out.append(ExpectedCatalogue{});
                out.last().edition = t[1].toInt();
                out.last().opener = t[2];
                continue;
            }
            // Taken afresh for each line, because appending a record may move the earlier ones.
            ExpectedCatalogue& c = out.last();
            int i = 1;
            if (key == u"packs") {
                c.packGlobal = t[1];
                i = 2;
                c.packs = numbersFrom(t, i);
            } else if (key == u"skin") {
                c.skin = t[1];
            } else if (key == u"parts") {
                c.parts = t[1].toInt();
            } else if (key == u"layout") {
                c.layout = numbersFrom(t, i);
            } else if (key == u"order") {
                c.order = t[1];
            } else if (key == u"disc") {
                c.disc = t[1];
            } else if (key == u"archive") {
                c.archiveIndex = t[1];
                c.archiveJoined = t[2];
            } else if (key == u"every-press") {
                c.everyPress = t[1];
                c.everyCode = t[2];
            } else if (key == u"rows-as") {
                c.rowsAs = t[1];
            } else if (key == u"row") {
                // The sixth token is optional, and only the word html sets the flag.
                c.rows.append(ExpectedRow{t[1].toInt(), t[2], t[3], t[4], t.size() > 5 && t[5] == u"html"});
            } else if (key == u"book") {
                ExpectedBook b;
                b.index = t[1].toInt();
                // The fields of a book may come in any order. Each branch moves i past its own
                // arguments, so the next token read is again a field name.
                for (i = 2; i < t.size();) {
                    const QString& k = t[i++];
                    if (k == u"packs") {
                        b.packs = numbersFrom(t, i);
                    } else if (k == u"code") {
                        b.code = t[i++];
                    } else if (k == u"first" || k == u"last") {
                        // Both limits take two tokens: a number or "any", then a word that counts
                        // only if it is "before". So "last 24 before" gives 24 with lastBefore
                        // set.
                        const int n = t[i] == u"any" ? -1 : t[i].toInt();
                        const bool before = t[i + 1] == u"before";
                        i += 2;
                        (k == u"first" ? b.first : b.last) = n;
                        (k == u"first" ? b.firstBefore : b.lastBefore) = before;
                    } else if (k == u"unit") {
                        b.unit = t[i++];
                    } else if (k == u"caption") {
                        b.captionRow = t[i++].toInt();
                        b.captionText = t[i++];
                    } else if (k == u"xml") {
                        b.xmlRoot = t[i++];
                        b.xmlFile = t[i++];
                    } else {
                        ADD_FAILURE() << "unknown book field " << k.toStdString();
                    }
                }
                c.books.append(b);
            } else if (key == u"action") {
                ExpectedAction a;
                a.index = t[1].toInt();
                i = 2;
                if (t[i] == u"packs") {
                    ++i;
                    a.packs = numbersFrom(t, i);
                }
                // The remaining tokens are joined again with blanks, so an action of two words
                // such as help Products needs no quotes.
                a.what = t.mid(i).join(u' ');
                c.actions.append(a);
            } else if (key == u"after-page") {
                if (t[i] == u"packs") {
                    ++i;
                    c.afterPagePacks = numbersFrom(t, i);
                }
                // Two of the tokens here are filler words that are passed over: the row number
                // stands after the first and the letter after the second.
                c.afterPageRow = t[i + 1].toInt();
                c.afterPageLetter = t[i + 3];
            } else {
                ADD_FAILURE() << "unknown line " << line.toStdString();
            }
        }
        // Shared rows are filled in once the whole file is read, so the opener they come from may
        // stand before or after the one that refers to it.
        for (ExpectedCatalogue& c : out)
            if (!c.rowsAs.isEmpty())
                for (const ExpectedCatalogue& other : out)
                    if (other.opener == c.rowsAs)
                        c.rows = other.rows;
        return out;
    }();
    return all;
}

// Turns the name in the file into a pointer to the matching ProgramState member, so that the test
// can set whichever pack number the edition uses. An unknown name is recorded as a failure and
// falls back to PackNumber, which leaves the caller a usable pointer.
int16_t ProgramState::* packGlobal(const QString& name)
{
    if (name == u"PackNumber")
        return &ProgramState::PackNumber;
    if (name == u"GavottePack")
        return &ProgramState::GavottePack;
    if (name == u"RidgewayPack")
        return &ProgramState::RidgewayPack;
    ADD_FAILURE() << "no pack global " << name.toStdString();
    return &ProgramState::PackNumber;
}

/// The book code the file names; "" for one it leaves to the implementer.
QString codeOf(int edition, const QString& code)
{
    if (code == u"any")
        return QString();
    // "ed1:2" is the second book of edition 1, whatever edition is being tested. Below it,
    // "lower:3" is the edition's own third code in lower case, "french:1" asks gavotteBookCode(1),
    // and a bare number is a book of the edition itself.
    if (code.startsWith(u"ed")) {
        const QStringList parts = code.mid(2).split(u':');
        return editionBookCode(parts[0].toInt(), parts[1].toInt());
    }
    if (code.startsWith(u"lower:"))
        return editionBookCode(edition, code.mid(6).toInt()).toLower();
    if (code.startsWith(u"french:"))
        return gavotteBookCode(code.mid(7).toInt());
    return editionBookCode(edition, code.toInt());
}

// Returns the first book line that fits the index and the pack, or null if the button opens no
// book. The pointer leads into c.books and holds only while that list is unchanged.
const ExpectedBook* bookAt(const ExpectedCatalogue& c, int index, int pack)
{
    for (const ExpectedBook& b : c.books)
        if (b.index == index && forPack(b.packs, pack))
            return &b;
    return nullptr;
}

// An empty result means that the press should do nothing visible, which observe() reports as an
// empty string too.
QString actionAt(const ExpectedCatalogue& c, int index, int pack)
{
    for (const ExpectedAction& a : c.actions)
        if (a.index == index && forPack(a.packs, pack))
            return a.what;
    return QString();
}

class EditionOpenerTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        auto& h = Services::hooks();
        // Counts the opening instead of showing a window. It also copies the watched row's letter
        // at that moment, because the opener may change it as soon as the hook returns.
        h.showFormMain = [this] {
            ++pageWindows;
            if (afterPageRow >= 0 && afterPageRow < programState().LessonParts.size())
                letterAtPageWindow = programState().LessonParts[afterPageRow].Letter;
        };
        // Keeps the first row's name as it stands when the learner is asked for, which shows
        // whether the rows had been written by then.
        h.showFormUser = [this] {
            ++userWindows;
            const QList<LessonPartRecord>& parts = programState().LessonParts;
            rowsAtLearner = parts.isEmpty() ? QString() : parts[0].Name;
        };
        h.showFormUserAccount = [this] { ++accountWindows; };
        // Returns the test's own answer to the disc question: 0 lets the opener go on and 2
        // declines. The mode is kept so that a test can check what was asked.
        h.locateMediaDisc = [this](int16_t mode) -> int16_t { ++mediaDiscs; lastMode = mode; return discAnswer; };
        h.locateBookDisc = [this](int16_t mode) -> int16_t { ++bookDiscs; lastMode = mode; return discAnswer; };
        h.showFormHelpMovie = [this] { ++movies; };
        h.showFormQuiz = [this] { ++quizzes; };
        h.showFormUpdate = [this] { ++updates; };
        setStopLogoAnimation([this] { ++logoStops; });
    }
    void TearDown() override
    {
        // The callback captures this fixture, so it must be gone before the fixture is destroyed.
        setStopLogoAnimation({});
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        programState().ResourceDllHandle = 0;
        ShellTest::TearDown();
    }
    // Runs an opener by name without a start screen. A true result means only that the opener is
    // known; an index it has no button for still returns true. The index goes in by reference,
    // which is why it is compared afterwards.
    void press(const char* opener, int index)
    {
        int16_t i = int16_t(index);
        EXPECT_TRUE(ButtonClickOpener(QString::fromLatin1(opener), i, nullptr));
        EXPECT_EQ(i, index) << "an opener never changes the index";
    }

    /// Values no opener writes, so that what a press stores and what it leaves show.
    static void spoil()
    {
        // The tests recognise these values later: 77 and 99 for the units, "old 0" to "old 39" for
        // the rows, 9 for each layout byte, 5 and 6 for the current part and page. UserChosen and
        // discAnswer are not touched, so a test sets them itself.
        ProgramState& s = programState();
        s.LessonParts.clear();
        for (int r = 0; r < 40; ++r)
            s.LessonParts.append(LessonPartRecord{QStringLiteral("old %1").arg(r), QStringLiteral("o"), QStringLiteral("old"), 0, 1});
        s.LessonPartCount = 40;
        s.BookCodeLength = s.UnitPrefixLength = s.UnitDigits = s.LessonLetterLength = s.PageDigits =
            s.RecordLetterLength = s.RecordNumberDigits = 9;
        s.BookCode = "??";
        s.UnitCode = "UZZ";
        s.StartUnitCode = "UYY";
        s.FirstUnitNumber = 77;
        s.LastUnitNumber = 99;
        s.IndexFileName = "old.idx";
        s.JoinedFileName = "old.dlx";
        s.XmlRootTag = "<Old>";
        s.XmlFileName = "Old.xml";
        s.CurrentPartIndex = 5;
        s.CurrentPageIndex = 6;
    }
    // The order must match the numbers on the file's "layout" lines. The first is the length of
    // the book code, which the distinct-codes test compares with the codes themselves.
    static QList<int> layoutBytes()
    {
        const ProgramState& s = programState();
        return {s.BookCodeLength, s.UnitPrefixLength, s.UnitDigits, s.LessonLetterLength, s.PageDigits,
                s.RecordLetterLength, s.RecordNumberDigits};
    }

    /// Presses the button and names what came of it as the file's action words.
    QString observe(FormSelectBook& f, int index)
    {
        // The counters run on through the whole test, so a press is judged by the difference from
        // these copies.
        const int users = userWindows, accounts = accountWindows, movie = movies, quiz = quizzes, update = updates;
        const int pages = pageWindows;
        UrlCatcher urls;
        QStringList seen;
        whileModal([&] { f.ButtonPush_Click(index); }, [&](QWidget* w) {
            const QString name = QString::fromLatin1(w->metaObject()->className());
            if (name == u"FormAbout")
                seen << "credits";
            else if (name == u"FormProducts")
                seen << "products";
            else if (name == u"FormSettings")
                seen << "settings";
            else if (auto* help = qobject_cast<FormHelp*>(w)) {
                const int height = help->helpPicture().height();
                // The help window is told apart by the height of its picture: 1200 is the product
                // list and anything else above 600 is the book help. This needs the resource
                // library that the main test loads first.
                seen << (height == 1200 ? "help Products" : height > 600 ? "help Documnet" : "help ?");
            } else if (auto* box = qobject_cast<FormMessage*>(w)) {
                // A message box is taken as the exit question. It must be answered here, since the
                // press does not return while the box is open.
                seen << "exit";
                box->MyButtons_Click(1); // "no": the start screen stays
            } else {
                seen << name;
            }
        });
        for (const QUrl& url : urls.urls)
            seen << (url == QUrl(Skins::makerWebAddress()) ? "website"
                     : url == QUrl(brandWebAddress())      ? "brandsite"
                                                           : url.toString());
        // The same form takes the next index too, so it is restored; otherwise each later press
        // would be reported as minimizing.
        if (f.windowState() & Qt::WindowMinimized) {
            seen << "minimize";
            f.setWindowState(Qt::WindowNoState);
        }
        // Either learner window counts as the same action; which of the two is right is tested
        // separately.
        if (userWindows != users || accountWindows != accounts)
            seen << "learner";
        if (movies != movie)
            seen << "movie";
        if (quizzes != quiz)
            seen << "placement";
        if (updates != update)
            seen << "update";
        if (pageWindows != pages)
            seen << "page window";
        // The order is fixed: modal windows first, then web addresses, then minimizing and the
        // counted hooks. A press with one effect gives a single word and one without effect gives
        // an empty string.
        return seen.join(u',');
    }

    void checkBook(const ExpectedCatalogue& c, const ExpectedBook& b, int pack);

    int pageWindows = 0, userWindows = 0, accountWindows = 0, mediaDiscs = 0, bookDiscs = 0, logoStops = 0;
    int movies = 0, quizzes = 0, updates = 0;
    // lastMode holds the mode given to the latest disc question. discAnswer is what both disc
    // hooks return, so it has to be set before the press.
    int16_t lastMode = 0, discAnswer = 0;
    int afterPageRow = -1;
    QString letterAtPageWindow, rowsAtLearner;
    FormSelectBook* f_ = nullptr; ///< the start screen the catalogue test presses
};

// Presses one book button twice, first with the disc declined and then with it accepted, and
// compares the state after each. The caller must have set f_ as well as the edition and pack
// numbers. Openers without a disc question go through the second half only.
void EditionOpenerTest::checkBook(const ExpectedCatalogue& c, const ExpectedBook& b, int pack)
{
    ProgramState& s = programState();
    const QString code = codeOf(c.edition, b.code);
    const bool newer = c.order == u"newer", plain = c.order == u"newer-plain";

    // The learner declines the disc: what the catalogue stores before the question stays stored,
    // the rows and what comes after it keep the values of before.
    if (c.disc != u"none" && c.order != u"none") {
        spoil();
        discAnswer = 2;
        const int pages = pageWindows, users = userWindows, media = mediaDiscs, books = bookDiscs;
        f_->ButtonPush_Click(b.index);
        SCOPED_TRACE("disc declined");
        EXPECT_EQ(pageWindows, pages);
        EXPECT_EQ(userWindows, users) << "the learner is asked for after the disc";
        // Only the kind of disc named in the catalogue is counted, and it must have been asked for
        // exactly once.
        EXPECT_EQ(c.disc == u"book" ? bookDiscs - books : mediaDiscs - media, 1);
        EXPECT_EQ(lastMode, -3355);
        EXPECT_EQ(s.LessonPartCount, c.parts);
        ASSERT_EQ(s.LessonParts.size(), c.parts);
        // The list already has its new size, but the rows that remain still carry their marker
        // names.
        for (int r = 0; r < std::min(c.parts, 40); ++r)
            EXPECT_EQ(s.LessonParts[r].Name, QStringLiteral("old %1").arg(r)) << "row " << r;
        EXPECT_EQ(layoutBytes(), c.layout);
        if (!code.isEmpty())
            EXPECT_EQ(s.BookCode, code);
        // The newer order stores the start unit before asking, while the others clear it. UnitCode
        // shows the same split: it is "UAA" for the newer order and still the marker "UZZ" for the
        // others.
        EXPECT_EQ(s.StartUnitCode, newer ? "UAA" : "");
        EXPECT_EQ(s.UnitCode, newer ? "UAA" : "UZZ");
        EXPECT_EQ(s.IndexFileName, newer ? c.archiveIndex : "old.idx");
        EXPECT_EQ(s.JoinedFileName, newer ? c.archiveJoined : "old.dlx");
        // A first unit stored before the question shows its own value here, and one stored later
        // still shows the marker 77. The last unit works alike with 99: "last 24 before" gives 24
        // and a later 24 gives 99.
        EXPECT_EQ(s.FirstUnitNumber, b.firstBefore ? b.first : 77);
        if (b.last >= 0)
            EXPECT_EQ(s.LastUnitNumber, b.lastBefore ? b.last : 99);
        // The XML names are expected even after a declined disc. A book that names none must leave
        // the markers in place.
        EXPECT_EQ(s.XmlRootTag, b.xmlRoot.isEmpty() ? "<Old>" : b.xmlRoot);
        EXPECT_EQ(s.XmlFileName, b.xmlFile.isEmpty() ? "Old.xml" : b.xmlFile);
        EXPECT_EQ(s.CurrentPartIndex, 5);
    }

    // Puts the markers back, so that nothing written during the declined press can pass for the
    // work of the accepted one.
    spoil();
    discAnswer = 0;
    // The newer orders ask for a learner only while this is false, so each book has to be tested
    // as if it were the first of the run.
    s.UserChosen = false;
    rowsAtLearner.clear();
    // Tells the page window hook which row to watch. With -1 it records nothing, and the row loop
    // below makes no special case.
    afterPageRow = forPack(c.afterPagePacks, pack) ? c.afterPageRow : -1;
    const int pages = pageWindows, users = userWindows;
    // Started by hand so that the press has something to stop.
    f_->TimerQuenda->start();
    f_->ButtonPush_Click(b.index);
    EXPECT_EQ(pageWindows, pages + 1);
    EXPECT_EQ(f_->TimerQuenda->isActive(), c.order == u"none") << "the logo animation stops";
    // Openers with the order "none" leave the timer running, so it is stopped here before the next
    // book.
    f_->TimerQuenda->stop();
    if (newer || plain) {
        EXPECT_EQ(userWindows, users + 1) << "the run's first book asks for a learner";
        EXPECT_EQ(rowsAtLearner, "old 0") << "before the rows";
        EXPECT_TRUE(s.UserChosen);
    } else {
        EXPECT_EQ(userWindows, users);
        EXPECT_FALSE(s.UserChosen);
    }
    EXPECT_EQ(s.LessonPartCount, c.parts);
    ASSERT_EQ(s.LessonParts.size(), c.parts);
    for (int r = 0; r < c.parts; ++r) {
        // A row that the file does not list is expected to be blank, not to keep the old text.
        // Listed rows replace this default.
        ExpectedRow want{r, {}, {}, {}, false};
        for (const ExpectedRow& row : c.rows)
            if (row.row == r)
                want = row;
        // Applied after the catalogue's row, so the book's own caption wins while the name, letter
        // and html flag stay as listed.
        if (b.captionRow == r)
            want.caption = b.captionText;
        const LessonPartRecord& got = s.LessonParts[r];
        EXPECT_EQ(got.Name, want.name) << "row " << r;
        EXPECT_EQ(got.Caption, want.caption) << "row " << r;
        EXPECT_EQ(got.HtmlPages, want.html ? 1 : 0) << "row " << r;
        // The watched row has two right letters: the listed one while the page window opens and
        // the replacement afterwards.
        if (afterPageRow == r) {
            EXPECT_EQ(letterAtPageWindow, want.letter) << "row " << r << " while the page window opens";
            EXPECT_EQ(got.Letter, c.afterPageLetter) << "row " << r << " once it is shown";
        } else {
            EXPECT_EQ(got.Letter, want.letter) << "row " << r;
        }
    }
    EXPECT_EQ(layoutBytes(), c.layout);
    if (!code.isEmpty())
        EXPECT_EQ(s.BookCode, code);
    EXPECT_EQ(s.UnitCode, b.unit);
    EXPECT_EQ(s.StartUnitCode, newer ? "UAA" : "");
    EXPECT_EQ(s.IndexFileName, newer ? c.archiveIndex : "old.idx");
    EXPECT_EQ(s.JoinedFileName, newer ? c.archiveJoined : "old.dlx");
    EXPECT_EQ(s.FirstUnitNumber, b.first);
    // A book with its last unit left open (-1) makes no claim about this value.
    if (b.last >= 0)
        EXPECT_EQ(s.LastUnitNumber, b.last);
    EXPECT_EQ(s.XmlRootTag, b.xmlRoot.isEmpty() ? "<Old>" : b.xmlRoot);
    EXPECT_EQ(s.XmlFileName, b.xmlFile.isEmpty() ? "Old.xml" : b.xmlFile);
    EXPECT_EQ(s.CurrentPartIndex, 1);
    EXPECT_EQ(s.CurrentPageIndex, 1);
}

} // namespace

TEST_F(EditionOpenerTest, EveryButtonOfEveryPackAgainstItsCatalogue)
{
    const QList<ExpectedCatalogue>& all = catalogues();
    ASSERT_EQ(all.size(), 28);
    int rows = 0;
    // Copied rows are left out, so the total counts each row line of the file once.
    for (const ExpectedCatalogue& c : all)
        rows += c.rowsAs.isEmpty() ? c.rows.size() : 0;
    EXPECT_EQ(rows, 330) << "the file lost or gained rows";

    ProgramState& s = programState();
    s.ResourceDllHandle = Platform::loadResourceLibrary(QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Larkspur.dll"));
    ASSERT_NE(s.ResourceDllHandle, 0) << "the help pictures tell the book help from the product list";
    for (const ExpectedCatalogue& c : all) {
        // A catalogue without packs runs once with the number 0, which is then used only to pick
        // its lines.
        const QList<int> packs = c.packs.isEmpty() ? QList<int>{0} : c.packs;
        for (int pack : packs) {
            SCOPED_TRACE(testing::Message() << c.opener.toStdString() << " pack " << pack);
            s.EditionNumber = c.edition;
            // Reset for each run, so that a pack number from the catalogue before does not carry
            // over into one that uses another member or none.
            s.PackNumber = 1;
            if (!c.packGlobal.isEmpty())
                s.*packGlobal(c.packGlobal) = int16_t(pack);
            // Built after the edition and pack numbers are set, and new for each pack, so that no
            // window state passes from one pack to the next.
            FormSelectBook f;
            if (!c.skin.isEmpty())
                f.runLayout(c.skin);
            f_ = &f;
            EXPECT_EQ(f.openerName(), c.opener) << "the start screen routes the edition's buttons to it";
            // Goes past both ends of the buttons, so indices that the file does not mention are
            // checked to do nothing.
            for (int index = -1; index <= 40; ++index) {
                SCOPED_TRACE(testing::Message() << "index " << index);
                if (const ExpectedBook* b = bookAt(c, index, pack)) {
                    checkBook(c, *b, pack);
                    continue;
                }
                spoil();
                const int media = mediaDiscs, books = bookDiscs;
                const QString action = actionAt(c, index, pack);
                EXPECT_EQ(observe(f, index), action);
                if (action != u"exit") // the French course reads its exit question from the media
                    EXPECT_EQ(mediaDiscs + bookDiscs, media + books);
                // Only an "every-press state" catalogue resets the part index on a press that
                // opens no book. Elsewhere the marker 5 has to survive.
                EXPECT_EQ(s.CurrentPartIndex, c.everyPress == u"state" ? 1 : 5);
                if (c.everyPress.isEmpty())
                    EXPECT_EQ(s.BookCode, "??");
                else
                    EXPECT_EQ(s.BookCode, codeOf(c.edition, c.everyCode)) << "every press sets the book";
                // With "state" each press also writes the part count and layout. With another word
                // only the book code is set, so the 40 marker rows and the unit limit 99 remain.
                if (c.everyPress == u"state") {
                    EXPECT_EQ(s.LessonPartCount, c.parts);
                    EXPECT_EQ(layoutBytes(), c.layout);
                } else {
                    EXPECT_EQ(s.LessonPartCount, 40);
                    EXPECT_EQ(s.LastUnitNumber, 99);
                }
            }
            // The form is destroyed at the end of this pass, so the pointer must not outlive it.
            f_ = nullptr;
        }
    }
}

TEST_F(EditionOpenerTest, BookCodesAreDistinctPerEdition)
{
    // Titles, disc labels and content folders go by code: an edition's books differ, each code is
    // as long as the first byte of its layout, and no edition's own book takes another's code.
    std::map<QString, int> owner;
    // Edition 10's codes are entered first, so that a clash with one of them is found as well.
    for (int book = 0; book <= 3; ++book)
        owner[edition10BookCode(book)] = 10;
    for (const ExpectedCatalogue& c : catalogues()) {
        std::map<QString, QString> codeOfBook;
        for (const ExpectedBook& b : c.books) {
            const QString code = codeOf(c.edition, b.code);
            if (code.isEmpty())
                continue;
            EXPECT_EQ(code.size(), c.layout.value(0)) << code.toStdString();
            // emplace() keeps the entry that is already there. A repeated code is accepted only if
            // the file wrote it the same way, as when two buttons open one book. Two different
            // entries that lead to the same code fail.
            const auto [it, fresh] = codeOfBook.emplace(code, b.code);
            EXPECT_TRUE(fresh || it->second == b.code) << c.opener.toStdString() << " " << code.toStdString();
            if (b.code.startsWith(u"ed"))
                continue; // a book shared with another edition on purpose
            // The first edition to use a code owns it. Another catalogue of that same edition may
            // use it again, but one of a different edition may not.
            const auto [mine, first] = owner.emplace(code, c.edition);
            EXPECT_TRUE(first || mine->second == c.edition)
                << code.toStdString() << " of edition " << c.edition << " and " << mine->second;
        }
    }
}

TEST_F(EditionOpenerTest, DecliningTheDiscKeepsWhatWasWrittenBeforeIt)
{
    // Edition 1 stores its last unit after the disc, edition 3 before it.
    press("ButtonClickLindmoor", 0);
    ProgramState& s = programState();
    // The first press was accepted and wrote the rows, so a changed name shows whether either
    // declined press below writes them again.
    s.LessonParts[5].Name = "marker";
    s.LastUnitNumber = 99;
    discAnswer = 2;
    press("ButtonClickLindmoor", 2);
    EXPECT_EQ(s.BookCode, editionBookCode(1, 2));
    EXPECT_EQ(s.LastUnitNumber, 99);
    EXPECT_EQ(s.LessonParts[5].Name, "marker");
    press("ButtonClickFerncastle", 1);
    EXPECT_EQ(s.BookCode, editionBookCode(3, 1));
    EXPECT_EQ(s.LastUnitNumber, 24);
    EXPECT_EQ(s.LessonPartCount, 11);
    EXPECT_EQ(s.LessonParts[5].Name, "marker") << "rows are written only after the disc";
    EXPECT_EQ(lastMode, -3355);
    // Only the first of the three presses got past the disc, so there is one page window and one
    // stop of the logo.
    EXPECT_EQ(pageWindows, 1);
    EXPECT_EQ(logoStops, 1);
}

TEST_F(EditionOpenerTest, DunmoreAndColdharbourDepartures)
{
    ProgramState& s = programState();
    press("ButtonClickDunmore", 0);
    EXPECT_EQ(s.LessonParts[2].Caption, "Give it  a try 1") << "two blanks after it";
    EXPECT_EQ(s.LessonParts[8].Name, "");
    press("ButtonClickDunmore", 3);
    EXPECT_EQ(s.BookCode, editionBookCode(1, 3)) << "shares edition 1's third book";
    // Declined from here on, so the next press changes the book code, the last unit and the number
    // of rows but leaves the captions of the book before in the rows that remain.
    discAnswer = 2;
    press("ButtonClickColdharbour", 2);
    EXPECT_EQ(s.BookCode, editionBookCode(18, 3).toLower());
    EXPECT_EQ(s.LastUnitNumber, 80);
    EXPECT_EQ(s.LessonPartCount, 6);
    EXPECT_EQ(s.LessonParts[2].Caption, "Give it  a try 1") << "rows are written after the disc";
    discAnswer = 0;
    s.BookCode = "??";
    press("ButtonClickColdharbour", 11);
    EXPECT_EQ(s.BookCode, editionBookCode(18, 5)) << "the fifth button opens a book of its own";
    // Two Dunmore presses and the last Coldharbour press opened the page window; the declined one
    // did not.
    EXPECT_EQ(pageWindows, 3);
}

TEST_F(EditionOpenerTest, EditionSevenKeepsItsFirstUnitAndSharesTheThirdBook)
{
    press("ButtonClickVerbena", 0);
    ProgramState& s = programState();
    EXPECT_EQ(s.FirstUnitNumber, 0);
    EXPECT_EQ(s.LessonParts[16].HtmlPages, 1);
    EXPECT_EQ(s.LessonParts[12].Caption, "Cahier d'exercice");
    press("ButtonClickVerbena", 2);
    // Buttons 2 and 3 must lead to the same code, so the first result is kept for comparison.
    const QString code = s.BookCode;
    press("ButtonClickVerbena", 3);
    EXPECT_EQ(s.BookCode, code);
    EXPECT_EQ(s.FirstUnitNumber, 1);
}

TEST_F(EditionOpenerTest, LearnerActionHonoursAccountLogins)
{
    // A plain user list must not bypass account logins where an installation uses them.
    for (const ExpectedCatalogue& c : catalogues()) {
        if (c.opener == u"ButtonClickGavotte")
            continue; // its packs are tested on their own
        for (const ExpectedAction& a : c.actions) {
            if (a.what != u"learner")
                continue;
            // Each learner button is tried with both login modes, and exactly one of the two
            // windows may open: the plain list without account logins and the account window with
            // them.
            for (bool accounts : {false, true}) {
                programState().AccountLoginMode = accounts;
                const int users = userWindows, logins = accountWindows;
                press(c.opener.toLatin1().constData(), a.index);
                EXPECT_EQ(userWindows - users, accounts ? 0 : 1) << "edition " << c.edition;
                EXPECT_EQ(accountWindows - logins, accounts ? 1 : 0) << "edition " << c.edition;
            }
        }
    }
}

TEST_F(EditionOpenerTest, StrandwayPublisherSiteOnlyInPackFive)
{
    // The same button, index 4, is asked about under pack 5 and then under pack 1. openerAction()
    // only names the action, so nothing is opened.
    EXPECT_EQ(openerAction("ButtonClickStrandway", 5, 4), Action::BrandWebSite);
    EXPECT_EQ(openerAction("ButtonClickStrandway", 1, 4), Action::ProductsPicture);
}

TEST_F(EditionOpenerTest, UnknownEditionsAndIndicesDoNothing)
{
    for (int edition : {0, 28, 32, -1}) {
        // These numbers have no opener, so the call must return false. That differs from the known
        // opener below, which accepts a press on an index without a button and does nothing.
        int16_t i = 0;
        EXPECT_FALSE(ButtonClickOpener(Shell::openerName(edition, 2, false), i, nullptr)) << edition;
    }
    programState().BookCode = "X";
    // 32767 is the largest value that fits the 16-bit index, so press() passes it on unchanged.
    for (int index : {11, 12, -1, 99, 32767})
        press("ButtonClickLindmoor", index);
    EXPECT_EQ(programState().BookCode, "X");
    EXPECT_EQ(pageWindows + mediaDiscs + userWindows, 0);
}

TEST_F(EditionOpenerTest, GavotteUnitsPerPress)
{
    ProgramState& s = programState();
    // With pack 100 the button index is the unit number: 5 gives "U05" and 26 gives "U26".
    s.GavottePack = 100;
    press("ButtonClickGavotte", 5);
    EXPECT_EQ(s.BookCode, "GA");
    EXPECT_EQ(s.UnitCode, "U05");
    EXPECT_EQ(s.LessonPartCount, 14);
    EXPECT_EQ(s.LastUnitNumber, 26);
    EXPECT_EQ(s.FirstUnitNumber, 0);
    // The sizes describe the codes seen above: 2 characters for "GA", then 1 letter and 2 digits
    // for "U05".
    EXPECT_EQ(QList<int>({s.BookCodeLength, s.UnitPrefixLength, s.UnitDigits, s.LessonLetterLength, s.PageDigits,
                          s.RecordLetterLength, s.RecordNumberDigits}),
              QList<int>({2, 1, 2, 2, 1, 1, 2}));
    EXPECT_EQ(s.LessonParts[2].Caption, QString::fromUtf8("\u0629PELER"));
    EXPECT_EQ(s.LessonParts[11].Letter, "CA");
    EXPECT_EQ(s.LessonParts[12].Name, "");
    press("ButtonClickGavotte", 26);
    EXPECT_EQ(s.UnitCode, "U26");
    EXPECT_EQ(mediaDiscs, 0) << "no disc check on this course's books";
    EXPECT_EQ(pageWindows, 2);
    s.BookCode = "??";
    // Index 27 is one past the last unit. It asks for a learner and opens no page, yet it still
    // writes the book code.
    press("ButtonClickGavotte", 27);
    EXPECT_EQ(userWindows, 1);
    EXPECT_EQ(s.BookCode, "GA") << "every press sets the first book";
    press("ButtonClickGavotte", 40);
    EXPECT_EQ(pageWindows, 2);
}

TEST_F(EditionOpenerTest, GavotteSecondBookFillsStateOnEveryPress)
{
    ProgramState& s = programState();
    s.GavottePack = 200;
    // A learner button, not a book: the book code, rows and unit limit are filled in all the same.
    press("ButtonClickGavotte", 10);
    EXPECT_EQ(userWindows, 1);
    EXPECT_EQ(s.BookCode, "G2");
    EXPECT_EQ(s.LessonPartCount, 16);
    EXPECT_EQ(s.LastUnitNumber, 13);
    EXPECT_EQ(s.LessonParts[14].HtmlPages, 1);
    EXPECT_EQ(pageWindows, 0) << "only index 1 opens the page window";
    press("ButtonClickGavotte", 1);
    EXPECT_EQ(pageWindows, 1);
    EXPECT_EQ(openerAction("ButtonClickGavotte", 0, 4), Action::Credits);
    s.GavottePack = 300;
    // Pack 300 sets its own code, but index 1 opens nothing there, so the count stays at 1.
    press("ButtonClickGavotte", 1);
    EXPECT_EQ(s.BookCode, "G3");
    EXPECT_EQ(pageWindows, 1);
    // An unknown pack number must leave even the book code alone.
    s.GavottePack = 7;
    s.BookCode = "x";
    press("ButtonClickGavotte", 1);
    EXPECT_EQ(s.BookCode, "x");
}

TEST_F(EditionOpenerTest, StartPageCommandWords)
{
    struct Case { int edition; const char* word; int index; };
    // Words match whatever their case but only as a whole: " Exit" with a leading blank gives -1.
    // The index depends on the edition, so Exit is 7 in edition 10, 5 in edition 5 and unknown in
    // edition 7.
    const Case cases[] = {
        {10, "EXIT", 7}, {10, "exit", 7}, {10, "Exit", 7}, {10, " Exit", -1}, {10, "Expanding", 13},
        {10, "aboutus", 4}, {5, "Book2", -1}, {5, "BOOK1", 1}, {5, "Contact", 4}, {5, "Exit", 5},
        {19, "Intro", 1}, {19, "Book3", 12}, {19, "Basic", 11}, {19, "Developing", -1},
        {7, "Exit", -1}, {1, "Intro", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartPageCommandIndex(c.edition, QString::fromLatin1(c.word)), c.index)
            << c.edition << " " << c.word;
}

TEST_F(EditionOpenerTest, StartPageWordOpensStrandwayBook)
{
    programState().EditionNumber = 5;
    FormSelectBook form;
    form.RunStartPageCommand("intro", QString());
    EXPECT_EQ(programState().BookCode, editionBookCode(5, 1));
    EXPECT_EQ(pageWindows, 1);
    // Edition 5 has no command for this word, so the page window count stays at 1.
    form.RunStartPageCommand("Book2", QString());
    EXPECT_EQ(pageWindows, 1);
}

TEST_F(EditionOpenerTest, NewerOrderAsksForALearnerOnceAndHonoursAccountLogins)
{
    ProgramState& s = programState();
    s.AccountLoginMode = true;
    s.UserChosen = false;
    // Starts at -1, a value the counter cannot have, so a hook that never ran cannot pass for a
    // learner asked before the page window.
    int pagesAtLearner = -1;
    // Replaces the fixture's hook to note how many page windows had opened when the learner was
    // asked for. It captures a local by reference, so it must not be called after the test body
    // ends.
    Services::hooks().showFormUserAccount = [&] {
        ++accountWindows;
        pagesAtLearner = pageWindows;
    };
    press("ButtonClickFullmoor", 12);
    EXPECT_EQ(accountWindows, 1);
    EXPECT_EQ(userWindows, 0) << "a plain list must not bypass account logins";
    EXPECT_EQ(pagesAtLearner, 0) << "the learner is chosen before the book opens";
    EXPECT_EQ(s.BookCode, editionBookCode(26, 5));
    EXPECT_EQ(s.BookCodeLength, 3);
    EXPECT_EQ(s.LastUnitNumber, 13);
    EXPECT_EQ(s.IndexFileName, "Index.idx");
    EXPECT_TRUE(s.UserChosen);
    // UserChosen is still true from the first book, and that is what suppresses a second question.
    press("ButtonClickFullmoor", 0);
    EXPECT_EQ(accountWindows, 1) << "the second book of the run shows no learner window";
    EXPECT_EQ(pageWindows, 2);

    // A declined disc ends before the learner step; steps before it stay written.
    s.UserChosen = false;
    // The Rizod press stops at the disc. Its archive names and last unit are stored by then, while
    // the rows and UserChosen are not.
    discAnswer = 2;
    press("ButtonClickRizodEvazidar", 2);
    EXPECT_EQ(accountWindows, 1);
    EXPECT_FALSE(s.UserChosen);
    EXPECT_EQ(s.IndexFileName, "Index1.idx");
    EXPECT_EQ(s.JoinedFileName, "joined1.dlx");
    EXPECT_EQ(s.LastUnitNumber, 17);
    EXPECT_EQ(s.LessonParts[1].Name, "Lesson") << "rows of the book before";
}

TEST_F(EditionOpenerTest, RidgewayCancelsTheTeacherAfterThePageWindow)
{
    ProgramState& s = programState();
    QString letterAtPageWindow;
    // Takes the place of the counting hook, so pageWindows does not move in this test. The local
    // variable hides the fixture's member of the same name.
    Services::hooks().showFormMain = [&] { letterAtPageWindow = s.LessonParts[9].Letter; };
    for (int pack : {100, 200, 300}) {
        s.RidgewayPack = int16_t(pack);
        press("ButtonClickRidgeway", 1);
        EXPECT_EQ(letterAtPageWindow, "K") << pack;
        // Packs 200 and 300 change the letter from "K" to "K cancel" only after the window has
        // opened; pack 100 leaves it at "K".
        EXPECT_EQ(s.LessonParts[9].Letter, pack == 100 ? "K" : "K cancel") << pack;
    }
    press("ButtonClickRidgeway", 2);
    EXPECT_EQ(s.FirstUnitNumber, 0);
}

TEST_F(EditionOpenerTest, VelmoraScoreDocumentsAndMovies)
{
    ProgramState& s = programState();
    s.MediaFolder = dir();
    // A tag that differs from the expected one, so that the press must replace it to pass.
    s.XmlRootTag = "<Setup>";
    discAnswer = 2;
    press("ButtonClickVelmora", 2);
    EXPECT_EQ(s.XmlRootTag, "<VelmoraBook2>") << "set even when the disc is declined";
    EXPECT_EQ(s.XmlFileName, "VelmoraBook2.XML");
    // Index 4 opens a modal window, which the empty callback leaves to whileModal(). The XML tag
    // set by the book before must still be there afterwards.
    EXPECT_TRUE(whileModal([&] { press("ButtonClickVelmora", 4); }, [](QWidget*) {}));
    EXPECT_EQ(s.XmlRootTag, "<VelmoraBook2>");
    int movies = 0;
    // Counts into a local that hides the fixture's counter, so the two movie checks below read
    // this one.
    Services::hooks().showFormHelpMovie = [&] { ++movies; };
    press("ButtonClickVelmora", 14);
    EXPECT_EQ(movies, 1);
    EXPECT_EQ(s.MovieFile, "miravel.wmv");
    // Without its tutorial on the media the help picture comes instead.
    s.MovieFile.clear();
    QString shown;
    EXPECT_TRUE(whileModal([&] { press("ButtonClickVelmora", 5); }, [&](QWidget* w) { shown = w->objectName(); }));
    EXPECT_EQ(shown, "FormHelp") << "the book help instead of the missing movie";
    EXPECT_EQ(movies, 1);
    // Falling back to the help picture must not leave the name of a movie behind.
    EXPECT_EQ(s.MovieFile, "");
}

TEST_F(EditionOpenerTest, StrandwayLevelsFollowThePack)
{
    ProgramState& s = programState();
    // Each entry holds pack, button index, expected book and last unit. Packs 6 and 7 lead to
    // books 1 and 2 here, and pack 1 with index 3 also gives book 2. Buttons 0 and 1 end at unit
    // 12, buttons 2 and 3 at unit 16.
    for (const auto& [pack, index, book, last] :
         {std::tuple{6, 2, 1, 16}, {6, 3, 1, 16}, {7, 2, 2, 16}, {6, 0, 1, 12}, {7, 1, 2, 12}, {1, 3, 2, 16}}) {
        s.PackNumber = int16_t(pack);
        press("ButtonClickStrandway1024", index);
        EXPECT_EQ(s.BookCode, editionBookCode(5, book)) << pack << " " << index;
        EXPECT_EQ(s.LastUnitNumber, last) << pack << " " << index;
        EXPECT_EQ(s.StartUnitCode, "");
        EXPECT_EQ(s.LessonParts[6].Name, "");
    }
    press("ButtonClickOakridge3", 1);
    EXPECT_EQ(s.LessonParts[1].Caption, "Lesson");
    // Another button of the same edition gives row 1 its own caption instead of "Lesson".
    press("ButtonClickOakridge3", 3);
    EXPECT_EQ(s.BookCode, editionBookCode(23, 1));
    EXPECT_EQ(s.LessonParts[1].Caption, "Context listening");
}

TEST_F(EditionOpenerTest, ExitAsksAndNoKeepsTheStartScreen)
{
    // Gavotte's unit pack asks from its message file; a "no" leaves everything as it was.
    ProgramState& s = programState();
    for (const auto& [opener, gavotte, index] :
         {std::tuple{"ButtonClickGavotte", 100, 32}, {"ButtonClickDunmore", 0, 9}, {"ButtonClickDrillmark", 0, 7}}) {
        s.GavottePack = int16_t(gavotte);
        // The answer is arranged before the press, because the question is modal and the press
        // does not return until it is answered.
        answerNextMessageBox(2);
        press(opener, index);
        EXPECT_TRUE(messageBoxAnswered()) << opener;
        EXPECT_FALSE(messageBoxText().isEmpty()) << opener;
    }
    EXPECT_EQ(pageWindows, 0);
}

TEST_F(EditionOpenerTest, SetupsTitlesAndDiscsKnowTheBooksThePressesOpen)
{
    // Every book a press opens is the catalogue's, and the setup's first book is one of them.
    for (const ExpectedCatalogue& c : catalogues()) {
        const Module1::EditionValues* row = Module1::EditionRow(c.edition);
        ASSERT_NE(row, nullptr) << c.edition;
        // The setup's first code must have the length that the catalogue's layout states, or the
        // two would cut page keys differently.
        const QString first = QString::fromLatin1(row->bookCode);
        EXPECT_EQ(first.size(), c.layout.value(0)) << c.edition;
        EXPECT_NE(BookCatalogue::findCode(first), nullptr) << first.toStdString();
        for (const ExpectedBook& b : c.books)
            if (const QString code = codeOf(c.edition, b.code); !code.isEmpty())
                EXPECT_NE(BookCatalogue::findCode(code), nullptr) << c.opener.toStdString() << " " << b.index;
    }
    // The disc a press asks for and the title it shows are its book's.
    struct Case { const char* opener; int edition; int index; const char* label; int disc; const char* title; };
    // Each case gives an opener, its edition, a button, and the disc label, disc number and title
    // expected for the book it opens. An empty title is an expected result too.
    const Case cases[] = {
        {"ButtonClickFerncastle", 3, 0, "Ferncastle1", 1, "Ferncastle Starter"},
        {"ButtonClickFerncastle", 3, 3, "Ferncastle2", 2, "Ferncastle Intermediate"},
        {"ButtonClickTallowby", 4, 17, "Tallowby2", 2, ""},
        {"ButtonClickHighpoint", 8, 0, "KestraHighpoint", 1, ""},
        {"ButtonClickOakridge1to8", 9, 7, "QuendaOakridge", 1, ""},
        {"ButtonClickBrambleton", 12, 0, "QuendaOakridge2", 1, "QuendaOakridge2"},
        {"ButtonClickColdharbour", 18, 3, "QuendaColdharbour", 1, "QuendaColdharbour"},
        {"ButtonClickOakridge3", 23, 1, "QuendaOakridge3", 1, "QuendaOakridge3"},
        {"ButtonClickFullmoor", 26, 12, "Fullmoor5", 1, "Fullmoor5"},
        {"ButtonClickSkyhold", 27, 3, "Skyhold4", 1, "Skyhold4"},
        {"ButtonClickGainsford", 31, 3, "Gainsford4", 1, "Gainsford Upper-Intermediate"},
    };
    ProgramState& s = programState();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opener << " index " << c.index);
        // The edition is set along with the press, so that the label and title are looked up with
        // the matching edition in place.
        s.EditionNumber = c.edition;
        press(c.opener, c.index);
        // Starts at 0, which none of the cases expects, so the number has to come from
        // GetDiscLabel().
        int16_t disc = 0;
        EXPECT_EQ(Module1::GetDiscLabel(s.BookCode, disc, false), c.label);
        EXPECT_EQ(disc, c.disc);
        EXPECT_EQ(Module1::GetBookTitle(s.BookCode), c.title);
    }
}
