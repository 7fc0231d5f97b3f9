#pragma once
// The score-document templates of a book, made by the packing tool from the book's page files: one
// exercise entry per exercise group of the answer keys, with its number of questions, and the
// length of each page sound written into the audio entries the template already holds. The layout
// is the learner's score document (records/ModuleXML.h).
#include <QDateTime>
#include <QDomDocument>
#include <QString>
#include <QStringList>
#include <functional>

namespace ScoreTemplate {

/// The answer keys of a book's exercise parts: `bookCode` followed by "U??L*.can", and the same for
/// the lesson letters Z, F, C, S, P, W and G.
QString AnswerKeyPattern(const QString& bookCode);
/// The page files whose sounds are measured: `bookCode` followed by "U??L*.con", and the same for
/// Z, S, P and W.
QString SoundPagePattern(const QString& bookCode);

/// A new document with the root element named by `rootTag` less its "<" and ">", carrying the
/// attributes "Version" "1.00", "Date" and "Time" of `now`.
QDomDocument CreateXMLFile(const QString& rootTag, const QDateTime& now = QDateTime::currentDateTime());

struct Exercises {
    int total = 0;          ///< questions over the whole run
    QStringList invalid;    ///< "invalid text box error: ..." and "invalid Check box error: ..." messages
};

/// How each exercise page enters the document: SaveOpenBook through ModuleXML::AddExercisePage,
/// which also saves the open book's document (`XmlRootTag`, `XmlFileName`), as the packing tool
/// does; DocumentOnly through ModuleXML::AppendExercisePage, where no book is open.
enum class PageSaving { SaveOpenBook, DocumentOnly };

/// Walks the listed answer-key files of `folder` in list order, groups them by unit code and lesson
/// letter (characters 3 to 5 and 6 of the name) and writes each group's exercise paths with their
/// question counts. A text box counts once; the boxes of one check-box question count once. Boxes
/// without a path or a text are reported and left out. `groupStarted` gets the name of the file
/// that starts each group.
Exercises AddExercises(QDomDocument& doc, const QString& rootTag, const QString& folder, const QStringList& names,
                       const std::function<void(const QString&)>& groupStarted = {},
                       PageSaving saving = PageSaving::SaveOpenBook);

/// The length of a sound file in milliseconds from its WAV header (PCM or MPEG audio inside) or its
/// MPEG frames; -1 with the reason when it cannot be measured.
qint64 SoundLengthMs(const QString& path, QString* problem = nullptr);

/// Writes the length of every sound of the listed page files into its audio entry (field 4).
/// `soundPath` gives the file of a sound name. Returns the error lines: sounds with no entry
/// ("<page> File Not Found:<text as stored>") and sounds that cannot be measured.
QStringList FillSoundLengths(QDomDocument& doc, const QString& rootTag, const QString& folder,
                             const QStringList& names, const std::function<QString(const QString&)>& soundPath);

/// Writes the document through a temporary file renamed into place; false with the reason.
bool SaveDocument(const QDomDocument& doc, const QString& path, QString* error = nullptr);
/// Writes the error lines (ANSI, CR LF) anew; false with the reason.
bool WriteErrorLog(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace ScoreTemplate
