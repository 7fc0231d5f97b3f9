#include "content/MediaDisc.h"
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

struct LabelRow {
    const char* code;
    const char* label;
    int16_t disc;
};

// Books whose disc does not depend on the edition or pack running.
constexpr LabelRow kPlainRows[] = {
    {"G1", "Gavotte", 1}, {"G2", "GAVOTTE2", 1},
    {"F1", "Ferncastle1", 1}, {"F2", "Ferncastle1", 1}, {"F3", "Ferncastle1", 1},
    {"F4", "Ferncastle2", 2}, {"F5", "Ferncastle2", 2}, {"F6", "Ferncastle2", 2}, {"F7", "Ferncastle2", 2},
    {"F8", "Ferncastle2", 2},
    {"TA1", "Tallowby1", 1}, {"TA2", "Tallowby1", 1}, {"TA3", "Tallowby1", 1}, {"TA4", "Tallowby1", 1},
    {"TA5", "Tallowby1", 1}, {"TA6", "Tallowby1", 1}, {"TA7", "Tallowby2", 2}, {"TA8", "Tallowby2", 2},
    {"TA9", "Tallowby2", 2},
    {"Q1", "Quillfen", 1}, {"Q2", "Quillfen", 1}, {"Q3", "Quillfen", 1}, {"Q4", "Quillfen", 1},
    {"Q5", "Quillfen2", 2},
    {"KH1", "KestraHighpoint", 1}, {"KH2", "KestraHighpoint", 1}, {"KH3", "KestraHighpoint", 1},
    {"KH4", "KestraHighpoint", 1}, {"KH5", "KestraHighpoint", 1}, {"KH6", "KestraHighpoint", 1},
    {"OA1", "QuendaOakridge", 1}, {"OA2", "QuendaOakridge", 1}, {"OA3", "QuendaOakridge", 1},
    {"OA4", "QuendaOakridge", 1}, {"OA5", "QuendaOakridge", 1}, {"OA6", "QuendaOakridge", 1},
    {"OA7", "QuendaOakridge", 1}, {"OA8", "QuendaOakridge", 1},
    {"D1", "QuendaDunmore", 1}, {"D2", "QuendaDunmore", 1},
    {"OB1", "QuendaOakridge2", 1}, {"OB2", "QuendaOakridge2", 1}, {"OB3", "QuendaOakridge2", 1},
    {"OB4", "QuendaOakridge2", 1}, {"OB5", "QuendaOakridge2", 1},
    {"K1", "QuendaKelverin", 1}, {"K2", "QuendaKelverin", 1}, {"K3", "QuendaKelverin", 1},
    {"X1", "QuendaTradewell", 1},
    {"V1", "QuendaVerbena1", 1}, {"V2", "QuendaVerbena2", 1}, {"V3", "QuendaVerbena3", 1},
    {"V4", "QuendaVerbena4", 1},
    {"C1", "QuendaColdharbour", 1}, {"C2", "QuendaColdharbour", 1}, {"C3", "QuendaColdharbour", 1},
    {"C4", "QuendaColdharbour", 1},
    {"L1", "QuendaLarkspur", 1}, {"L2", "QuendaLarkspur", 1}, {"L3", "QuendaLarkspur", 1},
    {"P1", "QuendaPellucid1", 1}, {"P2", "QuendaPellucid2", 1}, {"P3", "QuendaPellucid3", 1},
    {"OC1", "QuendaOakridge3", 1}, {"OC2", "QuendaOakridge3", 1},
    {"N1", "Fullmoor1", 1}, {"N2", "Fullmoor2", 1}, {"N3", "Fullmoor3", 1}, {"N4", "Fullmoor4", 1},
    {"N5", "Fullmoor5", 1}, {"N6", "Fullmoor6", 1},
    {"J1", "Skyhold1", 1}, {"J2", "Skyhold2", 1}, {"J3", "Skyhold3", 1}, {"J4", "Skyhold4", 1},
    {"E1", "Drillmark1", 1}, {"CG1", "Cargowen1", 1},
    {"I1", "Gainsford1", 1}, {"I2", "Gainsford2", 1}, {"I3", "Gainsford3", 1}, {"I4", "Gainsford4", 1},
    {"A1", "QuendaAuralis1", 1}, {"A2", "QuendaAuralis2", 2}, {"A3", "QuendaAuralis3", 1},
    {"A4", "QuendaAuralis4", 2}, {"A5", "QuendaAuralis5", 1}, {"A6", "QuendaAuralis6", 2},
    {"R1", "Ridgeway1", 1}, {"R2", "Ridgeway2", 2}, {"R3", "Ridgeway3", 1}, {"R4", "Ridgeway4", 2},
    {"R5", "Ridgeway5", 1}, {"R6", "Ridgeway6", 2},
};

struct Label {
    QString label;
    int16_t disc = 0;
    QString display;  ///< empty: the label is shown
};

Label row(const char* label, int16_t disc, const char* display = nullptr)
{
    return {QString::fromLatin1(label), disc, display ? QString::fromLatin1(display) : QString()};
}

int bookIndex(const QString& code, const char* prefix, int first, int last)
{
    if (!code.startsWith(QLatin1String(prefix)))
        return 0;
    bool ok = false;
    const int n = code.mid(int(qstrlen(prefix))).toInt(&ok);
    return ok && n >= first && n <= last && code.size() == int(qstrlen(prefix)) + 1 ? n : 0;
}

// The four books of edition 10 (intro, books 1 to 3) by pack.
std::optional<Label> lindmoor3Label(int book)
{
    const ProgramState& s = programState();
    const int16_t pack = s.PackNumber;
    const int k = book + 1;  // 1..4
    switch (pack) {
    case 10: return row("Omnibound", 1);
    case 11: return row(kCorvanePackAll, 1);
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
        if (pack == 5 + k) {
            static constexpr int kFirstUnits[] = {1, 5, 9, 13};
            for (int cd = 0; cd < 4; ++cd)
                if (s.FirstUnitNumber == kFirstUnits[cd])
                    return Label{QStringLiteral("CorvanePack%1CD%2").arg(k).arg(cd + 1), 1, QString()};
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

std::optional<Label> findLabel(const QString& code)
{
    const ProgramState& s = programState();
    for (int book = 0; book < 4; ++book)
        if (code == QLatin1String(kLindmoor3Books[book]))
            return lindmoor3Label(book);
    for (const LabelRow& r : kPlainRows)
        if (code == QLatin1String(r.code))
            return row(r.label, r.disc);
    if (const int n = bookIndex(code, "M", 1, 4)) {
        const bool second = n > 2;
        if (s.ContentVersion == 2)
            return row(second ? "QuendaNewLindmoor2" : "QuendaNewLindmoor1", second ? 2 : 1);
        return row(second ? "Book2&Book3" : "Intro&Book1", second ? 2 : 1);
    }
    if (const int n = bookIndex(code, "S", 1, 2)) {
        if (s.PackNumber == 5)
            return n == 1 ? row("Brightfen8", 1, "Brightfen8 Strandway Book1")
                          : row("Brightfen9", 2, "Brightfen9 Strandway Book2");
        return row(s.EditionNumber == 25 ? "Strandway2" : "Strandway", 1);
    }
    if (const int n = bookIndex(code, "H", 1, 3)) {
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
            return row(kLabels[n - 1], int16_t(4 + n), kShown[n - 1]);
        }
        return Label{};
    }
    if (const int n = bookIndex(code, "R", 7, 8)) {
        switch (s.RidgewayPack) {
        case 100: return row("Ridgeway2", 1);
        case 200: return n == 7 ? row("Ridgeway3", 1) : row("Ridgeway4", 2);
        case 300: return row("Ridgeway5", 1);
        default: return Label{};
        }
    }
    if (const int n = bookIndex(code, "W", 1, 7)) {
        if (s.EditionNumber == 10 && s.PackNumber == 10)
            return row("Omnibound", 1);
        if (s.PackNumber == 5) {
            static constexpr const char* kShown[] = {
                "Brightfen10 Wordhaven Basic", "Brightfen11 Wordhaven Elementary",
                "Brightfen12 Wordhaven Pre-Intermediate", "Brightfen13 Wordhaven Intermediate",
                "Brightfen14 Wordhaven Upper-Intermediate"};
            if (n > 5)
                return Label{};
            return Label{QStringLiteral("Brightfen%1").arg(9 + n), int16_t(n),
                          QString::fromLatin1(kShown[n - 1])};
        }
        return row("Wordhaven", 1);
    }
    if (const int n = bookIndex(code, "Y", 1, 4)) {
        if (s.VelmoraPack == 5000)
            return row("VelmoraAll", 1);
        if (s.VelmoraPack == n * 1000)
            return Label{QStringLiteral("Velmora%1").arg(n), 1, QString()};
        return Label{};
    }
    return std::nullopt;
}

bool findDrive(const QString& label, bool whole)
{
    QString root;
    const bool found = whole ? basCommon::FindDriveByLabel(label, root)
                             : basCommon::FindDriveByLabelPrefix(label, root);
    if (found)
        programState().MediaFolder = FolderWithSlash(root);
    return found;
}

// The disc search: asks until the disc is found or the learner gives up (by the mode).
int16_t searchDisc(int16_t mode, bool bookDiscOnly)
{
    ProgramState& s = programState();
    int16_t result = 0;
    for (;;) {
        int16_t disc = 0;
        const QString label = GetDiscLabel(s.BookCode, disc, false);
        QString lastLabel = label;
        bool triedPackAll = false;
        // An empty label would match every disc: a book that no row knows is not searched for.
        bool found = !label.isEmpty() && findDrive(label, bookDiscOnly);
        const bool packDiscs = !bookDiscOnly
                               && (IsCorvanePack()
                                   || (s.EditionNumber == 11 && (s.PackNumber == 6 || s.PackNumber == 7))
                                   || (s.EditionNumber == 20 && (s.PackNumber == 8 || s.PackNumber == 9)));
        if (!found && packDiscs) {
            int16_t packDisc = 0;
            const QString packLabel = GetPackDiscLabel(s.BookCode, packDisc);
            if (!packLabel.isEmpty())
                lastLabel = packLabel;
            found = (!packLabel.isEmpty() && findDrive(packLabel, true))
                    || findDrive(QString::fromLatin1(kCorvanePackAll), true);
            triedPackAll = true;
        }
        if (found)
            return result;

        int16_t shownDisc = 0;
        QString asked = GetDiscLabel(s.BookCode, shownDisc, true);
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
    if (s.DesignMode || !Lock::GetProgramPropertyFlag(s.EditionNumber, QStringLiteral("RunFromHard")))
        return 0;
    int16_t disc = 0;
    GetDiscLabel(s.BookCode, disc, false);
    if (disc != 1 && disc != 2)
        return 0;
    const QString folder = GetProgramProperty(s.EditionNumber, QStringLiteral("HardPath%1").arg(disc));
    if (FolderHoldsDiscCopy(folder)) {
        s.MediaFolder = FolderWithSlash(folder);
        return 0;
    }
    // The copy is gone (or was never made): ask for the disc instead of reading from nowhere.
    return searchDisc(mode, bookDiscOnly);
}

} // namespace

QString GetDiscLabel(const QString& bookCode, int16_t& disc, bool display)
{
    const std::optional<Label> found = findLabel(bookCode.trimmed().toUpper());
    if (!found)
        return QString();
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
        if (code != QLatin1String(kLindmoor3Books[book]))
            continue;
        const int16_t fun = s.FirstUnitNumber;
        if (s.PackNumber == 6 + book && (fun == 1 || fun == 5 || fun == 9 || fun == 13)) {
            disc = 1;
            return QStringLiteral("CorvanePack%1").arg(book + 1);
        }
    }
    return QString();
}

int16_t LocateMediaDisc(int16_t mode)
{
    return locate(mode, false);
}

int16_t LocateBookDisc(int16_t mode)
{
    return locate(mode, true);
}

} // namespace Module1
