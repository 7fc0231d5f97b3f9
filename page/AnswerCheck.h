#pragma once
// Answer files and answer checking, apart from any window: the learner's answer boxes are built from
// the author's key, kept in step with it, and checked against it. The page window reads the files,
// draws what a check returns into its page buffer and hands the counts to the score document.
//
// Works on any page-object record with the fields ObjectType, FileType, Left, Top, Text, PicID, Solid
// and Color (the page model's records, or the small AnswerBox below).
#include "page/PageObjectRecord.h"
#include "records/ModuleXML.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <optional>

namespace AnswerCheck {

inline constexpr uint8_t kTextBoxType = 18;  ///< object type of a text box
inline constexpr uint8_t kCheckBoxType = 19; ///< object type of a check box
inline constexpr uint8_t kAnswerFileType = 4; ///< file type of the learner's answer boxes
inline constexpr int32_t kRightColor = 65280; ///< green
inline constexpr int32_t kWrongColor = 255;   ///< red
inline constexpr int kDefaultMarkOffset = 20; ///< mark offset when the mark bitmap cannot be loaded
inline constexpr int kPageRecordSize = 1244;  ///< bytes of one page-object record on disk

/// The fields of a page object that answers are about.
struct AnswerBox {
    uint8_t ObjectType = 0;
    uint8_t FileType = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    QString Text;
    QString PicID;
    int16_t Solid = 0;
    int32_t Color = 0;
};

template <class Record>
bool isAnswerBox(const Record& r)
{
    return r.ObjectType == kTextBoxType || r.ObjectType == kCheckBoxType;
}

template <class Record>
AnswerBox toAnswerBox(const Record& r)
{
    return AnswerBox{r.ObjectType, r.FileType, r.Left, r.Top, r.Text, r.PicID, r.Solid, r.Color};
}

/// The text and check boxes of a list of records, in order.
template <class Record>
QList<AnswerBox> answerBoxes(const QList<Record>& records)
{
    QList<AnswerBox> boxes;
    for (const Record& r : records)
        if (isAnswerBox(r))
            boxes << toAnswerBox(r);
    return boxes;
}

/// The learner's empty answer boxes made from the key's records (other records are skipped): text
/// boxes get an empty (blank-padded) text and the answer colour, check boxes are unticked.
template <class Record>
QList<Record> CreateCavRecords(const QList<Record>& key, int32_t answerTextColor)
{
    QList<Record> out;
    for (const Record& r : key) {
        if (!isAnswerBox(r))
            continue;
        Record copy = r;
        copy.FileType = kAnswerFileType;
        if (r.ObjectType == kTextBoxType) {
            copy.Text = PageFile::blankText(); // an unanswered box holds blanks, as any assigned text
            copy.Color = answerTextColor;
        } else {
            copy.Solid = 0;
        }
        out << copy;
    }
    return out;
}

/// Whole records in a page file of this many bytes (a partial record at the end does not count).
inline qint64 PageRecordCount(qint64 fileLength)
{
    return fileLength < 0 ? 0 : fileLength / kPageRecordSize;
}

/// True when key and answer boxes agree in number and, box by box, in their Left.
bool CompareCavandCanFile(const QList<AnswerBox>& key, const QList<AnswerBox>& answers);

/// The normalised answer, the only form in which answers are compared (options
/// "CheckCaseSensitive" and "CheckAnswerWritingRule" decide case and punctuation).
QString SetAnswer(const QString& answer);
/// The beginning of the answer typed right against the key (or its best "/" alternative).
QString getcorrectAnswerPart(const QString& answer, const QString& key);
/// Everything after the first "//" of a key text; empty without one.
QString GetRulePhrases(const QString& keyText);
/// The answer part of a key text: trimmed, before its first "//".
QString KeyAnswerPart(const QString& keyText);
/// Whether a text-box answer is right against a key text.
bool IsTextAnswerRight(const QString& answer, const QString& keyText);

/// One mark of a check: a right or wrong bitmap at a point of the page.
struct AnswerMark {
    bool Right = false;
    QPoint Position;
};

/// How an answer text box is redrawn after a check.
struct BoxResult {
    int AnswerIndex = 0;  ///< index in the answer boxes
    int32_t Color = 0;    ///< kRightColor or kWrongColor
    QString RightPart;    ///< beginning typed right, painted green over a wrong answer
};

struct PageCheck {
    QList<AnswerMark> Marks;
    QList<BoxResult> Boxes;
    QList<ModuleXML::ExerciseScoreRecord> Scores; ///< one per group, in order of first occurrence
};

/// Checks the answer boxes against the key boxes paired by position. `markOffset` is the mark's width:
/// marks stand that far left of their box.
PageCheck CheckAnswers(const QList<AnswerBox>& key, const QList<AnswerBox>& answers,
                       int markOffset = kDefaultMarkOffset);

/// Hands the check's counts to the score document when the book has one and a group was met.
/// True when they were handed over.
bool SaveCheckScores(QList<ModuleXML::ExerciseScoreRecord>& scores);

/// The 1-based number among the page's boxes of the object at `hoverIndex` of the page objects, given
/// their object types: `hoverIndex` less the objects before it that are no boxes, plus 1.
int HoveredBoxNumber(const QList<uint8_t>& objectTypes, int hoverIndex);
/// The key text shown while hovering the k-th box (1-based): trimmed, every "//" removed; nullopt
/// when the key has fewer boxes.
std::optional<QString> HoverKeyText(const QList<AnswerBox>& key, int k);
/// The key text of the text box at `boxIndex` of the page objects (by its number among the text
/// boxes), untrimmed; empty when the key has no such box.
QString GetTextBoxpossibleAnswers(const QList<uint8_t>& objectTypes, int boxIndex, const QList<AnswerBox>& key);

} // namespace AnswerCheck
