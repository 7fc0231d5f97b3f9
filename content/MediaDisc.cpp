/*
 * Works out which disc holds the open book and points MediaFolder in the shared program state at
 * it. A book code becomes a label and disc number, from the catalogue or from a rule that weighs
 * the running edition, pack and first unit. That label then drives a search of the drives,
 * repeated with a prompt until the disc turns up or the search is given up. Where the edition runs
 * from hard disk, a copied disc folder is tried before any drive. The public functions are thin
 * entries to this path, and they read BookCode and the pack fields afresh, so those must be set
 * before a call.
 */
#include "content/MediaDisc.h"
#include "core/BookCatalogue.h"
#include "core/DiscCopy.h"
#include "core/EditionCatalogue.h"
#include "core/EditionTable.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "core/SystemServices.h"

#include <optional>

namespace Module1 {
namespace {

// An empty label with disc 0 stands for a book that is known but has no disc under the running
// edition or pack.
struct Label {
    QString label;
    int16_t disc = 0;
    QString display;  ///< empty: the label is shown
};

Label row(const char* label, int16_t disc, const char* display = nullptr)
{
    return {QString::fromLatin1(label), disc, display ? QString::fromLatin1(display) : QString()};
}

// The four books of edition 10 (intro, books 1 to 3) by pack.
std::optional<Label> lindmoor3Label(int book)
{
    // The book number indexes the four-element tables below unchecked, so it must be 0 to 3.
    const ProgramState& s = programState();
    const int16_t pack = s.PackNumber;
    const int k = book + 1;  // 1..4
    switch (pack) {
    case 10: return row("Omnibound", 1);
    case 11: return row(kCorvanePackAll, 1);
    // Only book 1 (k = 2) has a label of its own here; the others leave the switch and take the
    // general table at the end.
    case 3:
        if (k == 2)
            return row("Sunwick", 1);
        break;
    case 4: {
        static constexpr const char* kLabels[] = {"Selvaran1", "Selvaran2", "Selvaran3", "Selvaran4"};
        static constexpr int16_t kDiscs[] = {1, 1, 3, 4};
        return row(kLabels[book], kDiscs[book]);
    }
    case 5: {
        static constexpr const char* kLabels[] = {"Brightfen1", "Brightfen2", "Brightfen3", "Brightfen4"};
        static constexpr const char* kShown[] = {
            "Brightfen1 Lindmoor 3rd Edition Intro", "Brightfen2 Lindmoor 3rd Edition Book1",
            "Brightfen3 Lindmoor 3rd Edition Book2", "Brightfen4 Lindmoor 3rd Edition Book3"};
        static constexpr int16_t kDiscs[] = {1, 1, 3, 4};
        return row(kLabels[book], kDiscs[book], kShown[book]);
    }
    case 6: case 7: case 8: case 9:
        // Packs 6 to 9 belong to books 0 to 3 in turn, and the first unit picks the CD. With pack
        // 7, book 1 and first unit 9, k is 2 and cd is 2, giving "CorvanePack2CD3". A book that is
        // not the pack's own takes the general table instead.
        if (pack == 5 + k) {
            static constexpr int kFirstUnits[] = {1, 5, 9, 13};
            for (int cd = 0; cd < 4; ++cd)
                if (s.FirstUnitNumber == kFirstUnits[cd])
                    return Label{QStringLiteral("CorvanePack%1CD%2").arg(k).arg(cd + 1), 1, QString()};
            // The pack's own book with a first unit outside 1, 5, 9 and 13 gets no label, rather
            // than the general one.
            return Label{};
        }
        break;
    default:
        break;
    }
    static constexpr const char* kLabels[] = {"Lindmoor3d_Intro", "Lindmoor3d_Book1", "Lindmoor3d_Book2",
                                              "Lindmoor3d_Book3"};
    static constexpr int16_t kDiscs[] = {1, 2, 1, 2};
    return row(kLabels[book], kDiscs[book]);
}

// A book's disc: the catalogue's label, or, for the books whose disc depends on the edition or pack
// running, the rule of its series.
std::optional<Label> findLabel(const QString& code)
{
    const ProgramState& s = programState();
    const BookCatalogue::Book* book = BookCatalogue::findCode(code);
    if (!book)
        return std::nullopt;
    // A label in the catalogue wins outright; the rules below serve only books without one.
    if (book->label)
        return row(book->label, book->disc);
    const int n = book->number;
    switch (book->edition) {
    case 10:
        return lindmoor3Label(n);
    case 1: {
        // Two books to a disc.
        const bool second = n >= 2;
        if (s.ContentVersion == 2)
            return row(second ? "QuendaNewLindmoor2" : "QuendaNewLindmoor1", second ? 2 : 1);
        return row(second ? "Book2&Book3" : "Intro&Book1", second ? 2 : 1);
    }
    case 5:
        if (s.PackNumber == 5)
            return n == 1 ? row("Brightfen8", 1, "Brightfen8 Strandway Book1")
                          : row("Brightfen9", 2, "Brightfen9 Strandway Book2");
        return row(s.EditionNumber == 25 ? "Strandway2" : "Strandway", 1);
    case 11:
        if (s.EditionNumber == 11)
            return row("QuendaHarrowgate", 1);
        if (s.EditionNumber == 10 && s.PackNumber == 4)
            return row("Selvaran5", 5);
        if (s.EditionNumber == 10 && s.PackNumber == 10)
            return row("Omnibound", 1);
        if (s.EditionNumber == 10 && s.PackNumber == 5) {
            static constexpr const char* kLabels[] = {"Brightfen5", "Brightfen6", "Brightfen7"};
            static constexpr const char* kShown[] = {"Brightfen5 Harrowgate Basic",
                                                     "Brightfen6 Harrowgate Developing",
                                                     "Brightfen7 Harrowgate Expanding"};
            // Book numbers start at 1 here, and the disc number follows the label: book 2 gives
            // "Brightfen6" on disc 6.
            return row(kLabels[n - 1], int16_t(4 + n), kShown[n - 1]);
        }
        return Label{};
    case 21:
        // The two video books, by the edition's pack.
        switch (s.RidgewayPack) {
        case 100: return row("Ridgeway2", 1);
        case 200: return n == 7 ? row("Ridgeway3", 1) : row("Ridgeway4", 2);
        case 300: return row("Ridgeway5", 1);
        default: return Label{};
        }
    case 19:
        if (s.EditionNumber == 10 && s.PackNumber == 10)
            return row("Omnibound", 1);
        if (s.PackNumber == 5) {
            static constexpr const char* kShown[] = {
                "Brightfen10 Wordhaven Basic", "Brightfen11 Wordhaven Elementary",
                "Brightfen12 Wordhaven Pre-Intermediate", "Brightfen13 Wordhaven Intermediate",
                "Brightfen14 Wordhaven Upper-Intermediate"};
            // This guard keeps the index into the five shown names in range. Book 3 passes it and
            // gives "Brightfen12" on disc 3.
            if (n > 5)
                return Label{};
            return Label{QStringLiteral("Brightfen%1").arg(9 + n), int16_t(n),
                          QString::fromLatin1(kShown[n - 1])};
        }
        return row("Wordhaven", 1);
    case 24:
        if (s.VelmoraPack == 5000)
            return row("VelmoraAll", 1);
        // A pack of n thousand fits only book n: pack 3000 gives "Velmora3" for book 3 and no
        // label for the others.
        if (s.VelmoraPack == n * 1000)
            return Label{QStringLiteral("Velmora%1").arg(n), 1, QString()};
        return Label{};
    default:
        return std::nullopt;
    }
}

bool findDrive(const QString& label, bool whole)
{
    QString root;
    const bool found = whole ? basCommon::FindDriveByLabel(label, root)
                             : basCommon::FindDriveByLabelPrefix(label, root);
    // MediaFolder changes only on success, so a failed search leaves the previous folder in place.
    if (found)
        programState().MediaFolder = FolderWithSlash(root);
    return found;
}

// The disc search: asks until the disc is found or the learner gives up (by the mode). A copy
// folder, when given, is looked at first each time: the folder of a disc copy that is missing for
// a while (an unplugged drive) ends the search once it is back.
int16_t searchDisc(int16_t mode, bool bookDiscOnly, const QString& copyFolder = QString())
{
    ProgramState& s = programState();
    int16_t result = 0;
    for (;;) {
        if (!copyFolder.isEmpty() && FolderHoldsDiscCopy(copyFolder)) {
            s.MediaFolder = FolderWithSlash(copyFolder);
            return result;
        }
        int16_t disc = 0;
        const QString label = GetDiscLabel(s.BookCode, disc, false);
        QString lastLabel = label;
        bool triedPackAll = false;
        // An empty label would match every disc: a book that no row knows is not searched for.
        bool found = !label.isEmpty() && findDrive(label, bookDiscOnly);
        // Pack discs are accepted only when the caller doesn't insist on the book's own disc.
        const bool packDiscs = !bookDiscOnly
                               && (IsCorvanePack()
                                   || (s.EditionNumber == 11 && (s.PackNumber == 6 || s.PackNumber == 7))
                                   || (s.EditionNumber == 20 && (s.PackNumber == 8 || s.PackNumber == 9)));
        if (!found && packDiscs) {
            int16_t packDisc = 0;
            const QString packLabel = GetPackDiscLabel(s.BookCode, packDisc);
            if (!packLabel.isEmpty())
                lastLabel = packLabel;
            // The pack's own disc is tried before the one for all packs, both by whole label.
            found = (!packLabel.isEmpty() && findDrive(packLabel, true))
                    || findDrive(QString::fromLatin1(kCorvanePackAll), true);
            triedPackAll = true;
        }
        if (found)
            return result;

        int16_t shownDisc = 0;
        QString asked = GetDiscLabel(s.BookCode, shownDisc, true);
        // The prompt prefers the display name, then the last label searched for, then the
        // all-packs label if that was tried.
        if (asked.isEmpty())
            asked = lastLabel;
        if (asked.isEmpty() && triedPackAll)
            asked = QString::fromLatin1(kCorvanePackAll);
        if (asked.isEmpty()) {
            // No disc is known for this book: say so once instead of taking whatever disc is there.
            Services::hooks().showMessageForm(
                QStringLiteral("No content disc is known for the book \"%1\".").arg(s.BookCode), 1, false,
                0, QString());
            if (mode == -3355)
                return 2;
            if (mode == -3356)
                EndProgram();
            return result;
        }
        const int16_t answer = Services::hooks().showMessageForm(InsertDiscText() + u' ' + asked, mode,
                                                                 false, 0, QString());
        if (answer == 1) {
            result = 1;
            continue;
        }
        if (mode == -3355)
            return 2;
        if (mode == -3356)
            EndProgram();
    }
}

int16_t locate(int16_t mode, bool bookDiscOnly)
{
    ProgramState& s = programState();
    if (s.CompileMode && !s.DesignMode)
        return searchDisc(mode, bookDiscOnly);
    // Without the RunFromHard flag, or in design mode, MediaFolder is left as it stands.
    if (s.DesignMode || !Lock::GetProgramPropertyFlag(s.EditionNumber, QStringLiteral("RunFromHard")))
        return 0;
    int16_t disc = 0;
    // Called only for the disc number, which stays 0 when the book has no label.
    GetDiscLabel(s.BookCode, disc, false);
    // Copies are looked up as HardPath1 or HardPath2 only, so a book on disc 3, such as
    // "Selvaran3", returns 0 with no search.
    if (disc != 1 && disc != 2)
        return 0;
    const QString folder = DiscCopyFolder(s.EditionNumber, QStringLiteral("HardPath%1").arg(disc));
    if (FolderHoldsDiscCopy(folder)) {
        s.MediaFolder = FolderWithSlash(folder);
        return 0;
    }
    // The copy is gone (or was never made): ask for the disc instead of reading from nowhere.
    return searchDisc(mode, bookDiscOnly, folder);
}

} // namespace

QString GetDiscLabel(const QString& bookCode, int16_t& disc, bool display)
{
    const std::optional<Label> found = findLabel(bookCode.trimmed().toUpper());
    if (!found)
        return QString();
    // The caller's disc is left untouched when nothing is known, so callers set it to 0 first.
    if (!found->label.isEmpty() || found->disc != 0)
        disc = found->disc;
    if (display && !found->display.isEmpty())
        return found->display;
    return found->label;
}

QString GetPackDiscLabel(const QString& bookCode, int16_t& disc, bool)
{
    const ProgramState& s = programState();
    const QString code = bookCode.trimmed().toUpper();
    if (s.EditionNumber != 10)
        return QString();
    for (int book = 0; book < 4; ++book) {
        if (code.compare(QLatin1String(BookCatalogue::code(10, book)), Qt::CaseInsensitive) != 0)
            continue;
        const int16_t fun = s.FirstUnitNumber;
        // Pack 8 with book 2 and first unit 5 gives "CorvanePack3", without the CD suffix that the
        // book's own label carries.
        if (s.PackNumber == 6 + book && (fun == 1 || fun == 5 || fun == 9 || fun == 13)) {
            disc = 1;
            return QStringLiteral("CorvanePack%1").arg(book + 1);
        }
    }
    return QString();
}

// Matches the label as a prefix and also accepts pack discs.
int16_t LocateMediaDisc(int16_t mode)
{
    return locate(mode, false);
}

// Demands the whole label and never falls back to pack discs.
int16_t LocateBookDisc(int16_t mode)
{
    return locate(mode, true);
}

} // namespace Module1
