#pragma once
// The learner's score document: one XML file per learner and book (`XmlFileName` in the learner's
// folder, root element `XmlRootTag`). There is no long-lived document: every operation loads it,
// changes one value and saves it at once. A good load leaves a "_Back.xml" copy beside the file; a
// document that no longer parses is replaced by that copy at its next load.
//
// Paths address elements from the root down, each name in angle brackets: "<Book1><Unit05><L2><Exercise2>".
// Names match without regard to case; the first child of a name that has content is taken.
#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace ModuleXML {

/// Results of one exercise group of a page.
struct ExerciseScoreRecord {
    QString ExercisePath; ///< "<L2><Exercise2>", possibly with trailing blanks
    int16_t Correct = 0;
    int16_t Wrong = 0;
    int16_t Unanswered = 0;
};

/// One row of a progress chart. Listening rows keep listened seconds in `Correct` and sound seconds
/// in `Questions`.
struct ProgressChartRow {
    QString Label;
    int32_t Wrong = 0;
    int32_t Correct = 0;
    int32_t Questions = 0;
    int32_t Unanswered = 0;
    int16_t UnitNumber = 0;
};

/// Action codes of the path operations.
enum XmlAction : int16_t {
    ActionRead = 0,        ///< ReturnString := the found text
    ActionReadField2 = 1,  ///< Newvalue := field 2 (audio values only)
    ActionWriteField2 = 2, ///< field 2 := Newvalue
    ActionReadField3 = 4,
    ActionWriteField3 = 5,
    ActionReadField4 = 7,
    ActionWriteField4 = 8,
    ActionWrite = 10, ///< the found text := ReturnString trimmed
};

/// The path cut into its parts: each runs up to and including a ">"; text after the last ">" is dropped.
QStringList SplitXmlPath(const QString& path);
/// The text with every "<" and ">" removed.
QString StripAngleBrackets(const QString& text);
/// Field `index` (from 1) of a comma-separated text as a number; nullopt when the field is missing
/// or not a number.
std::optional<int16_t> GetCsvFieldValue(int index, const QString& text);

/// Where the learner's document and its backup lie (empty when the learner or name is not usable).
QString ScoreDocumentPath(const QString& fileName);
QString ScoreBackupPath(const QString& fileName);

/// What a load of the score document found.
enum class XmlLoadResult {
    Loaded,      ///< the learner's document, or a fresh copy of the template when there was none
    Restored,    ///< the document did not load and was kept aside; its backup took its place and was loaded
    StartedAnew, ///< neither the document nor its backup loaded: the document was kept aside under a
                 ///< name of its own and a fresh copy of the template was loaded
    Failed,      ///< nothing could be loaded; `doc` is empty
};

/// Loads the learner's document `fileName`, copying the book's template ("res/xml/" of the program
/// folder) first when the learner has none. A good load refreshes the backup copy; a failed one
/// (the file does not parse, or carries a document type declaration) restores the backup when that
/// loads. When neither loads, the unreadable document is renamed to "<name>_Unreadable.xml" (a
/// number added when that name is taken; nothing is overwritten), the learner is told, and the
/// template starts a new document.
XmlLoadResult LoadXMLFile(QDomDocument& doc, const QString& fileName);
/// Writes the document to the learner's path of `fileName` through a temporary file and a rename:
/// either the new document is there afterwards or the old one is untouched. A failure is told to
/// the learner once, until a save of that document succeeds again.
bool SaveXMLFile(const QDomDocument& doc, const QString& fileName);

/// Reads (action 0) or writes (action 10) the first text below the element named by the path.
/// An element without content is not found. True when the value was read or written.
bool MSXmlAction(const QDomNodeList& nodes, const QString& linestr, QString& ReturnString, int16_t Action);
/// As MSXmlAction; an existing empty element named exactly (case counts) as the path's last part is
/// also found: read gives "", write gives it its text.
bool MSXmlActionNew(const QDomNodeList& nodes, const QString& linestr, QString& ReturnString, int16_t Action);
/// Finds the first text in document order that contains ReturnString (the path does not narrow the
/// search) and reads or writes one of its comma fields through Newvalue.
bool MSXmlActionWave(const QDomNodeList& nodes, const QString& linestr, QString& ReturnString,
                     QString& Newvalue, int16_t Action);

/// Writes the results of a page's exercise groups into the current unit, saving after each one found.
/// In edition 24 a path that does not end in "<EXERCISE1>" gets it appended (in the caller's array).
void SaveExerciseScores(QList<ExerciseScoreRecord>& records);
/// Sets the named exercise groups of the current unit back to "0,0,0"; creates no document.
void ResetExerciseScores(const QStringList& paths);
/// Corvane packs: marks the first audio value naming the sound as played.
void SetSoundPlayedFlag(const QString& soundFileName, int32_t number = 0);
/// Corvane packs: adds the milliseconds to the listened time of the first audio value naming the sound.
void AddListenedTime(const QString& soundFileName, const int32_t& milliseconds);
/// Adds the results of every "Exercise1" element below the path's unit (at any depth under an element
/// named as the path's unit, under one named as its root) whose parent's name begins with `partLetter`
/// (case counts) to the row, and sets Questions to Correct + Wrong + Unanswered. A field that is
/// missing or not a number counts 0. The path is root, unit and part ("<Book1><Unit05><L>"); the part
/// itself is carried by `partLetter`. Always False.
bool SumExerciseScores(const QDomNode& document, const QString& path, const QString& partLetter,
                       ProgressChartRow& row);
/// Appends a page element (named by the path's first part, with "P", "Exercise1" = "0,0,count" and
/// "ExerciseTotal1" = count) to the unit element under the root, made when missing. False when the
/// document has no root or the path no part.
bool AppendExercisePage(QDomDocument& doc, const QString& unitElementName, const QString& exercisePath,
                        int16_t questionCount);
/// Packing tool: AppendExercisePage on the open book's document (its root named by `XmlRootTag`),
/// then saves it under `XmlFileName`. Always False.
bool AddExercisePage(QDomDocument& doc, const QString& unitElementName, const QString& exercisePath,
                     int16_t questionCount);

} // namespace ModuleXML
