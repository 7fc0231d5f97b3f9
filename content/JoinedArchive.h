#pragma once
// Finders and extractors of the packed archives. A finder looks a member name up in an index file
// by bisection; an extractor copies one member into a file of its own (as a rule a fixed name in
// TempFolder) and returns that file's path, or the empty text when the member is missing.
//
// Names match without regard to case and to leading and trailing spaces; of several records with
// the same name the first is taken. An extractor that fails for any reason (missing or corrupt
// archive, an index record pointing outside its data file, a failing write) returns the empty text
// and leaves no target file behind; it never returns a partial file.
#include "content/ArchiveFormat.h"
#include "core/ProgramState.h"

#include <QList>

#include <QString>
#include <cstdint>

namespace Module1 {

/// Finders return the record number (1 or more), or -1 when the name is not in the index (0 when
/// the index could not be read). On success start and splitCode are the record's fields (the split
/// code still encoded) and length the member's length, or -1 for the last record, whose member
/// runs to the end of the data file.
int32_t FindJoinedIndexEntry(const QString& name, const QString& indexFileName, int32_t& start,
                             int32_t& splitCode, int32_t& length, bool fromMedia);
int32_t FindPageIndexEntry(const QString& name, const QString& indexFileName, int32_t& start,
                           int32_t& splitCode, int32_t& length);
int32_t FindDictionaryIndexEntry(const QString& name, const QString& indexFileName, int32_t& start,
                                 int32_t& splitCode, int32_t& length, bool flag = false);
int32_t FindSentenceIndexEntry(const QString& key, const QString& indexFileName, int32_t& start,
                               int32_t& splitCode, int32_t& length, bool flag = false);
int32_t FindIndexEntryByPath(const QString& name, const QString& indexPath, int32_t& start,
                             int32_t& splitCode, int32_t& length, bool flag = false);

/// Book archive (PathManager rules "IDX"/"DLX"); complemented in edition 7.
QString ExtractFileFromJoined(const QString& name, const QString& target, const QString& indexFileName,
                              const QString& dataFileName, bool fromMedia);
/// Page archive (rules "COX"/"COD", program folder); complemented while PageArchiveInverted is set.
QString ExtractPageFile(const QString& name, const QString& target, const QString& indexFileName,
                        const QString& dataFileName);
/// Dictionary word sounds in MediaFolder "123.tzh/d/"; never complemented; no 12-character retry.
QString ExtractDictionaryFile(const QString& name, const QString& target, const QString& indexFileName,
                              const QString& dataFileName, bool flag = false);
/// Sentence sounds (long records) in MediaFolder "123.tzh/A/"; complemented in editions 7 and 14.
QString ExtractSentenceSound(const QString& key, const QString& target, const QString& indexFileName,
                             const QString& dataFileName, bool flag = false);
/// Any archive by full paths; complemented in edition 7.
QString ExtractFileByPath(const QString& name, const QString& target, const QString& indexPath,
                          const QString& dataPath, bool flag = false);

/// The open book's archive index as the page window keeps it (GlobalIndex): the records of the
/// book archive's index (IndexFileName on the media) followed by those of its update index
/// (IndexFileName + "u" in the program folder, when present); each name trimmed, ".jpg" appended
/// and cut to 12 characters, each split code decoded. Empty when the book has no readable index,
/// so no record of another book is ever kept.
QList<JoinedIndexRecord> LoadBookIndex();

/// The words that tell the person that `what` (a page, a sound, ...) cannot be taken out of its
/// archive because the archive is damaged, naming the archive by its file name; empty when the last
/// extraction of this thread did not fail that way.
QString DamagedArchiveMessage(const QString& what);

/// The key of a sentence sound from its file name: the last four characters dropped, every "-"
/// and then every blank removed.
QString SentenceSoundKey(const QString& soundName);

} // namespace Module1

namespace Archive {

/// Every whole record of an index file, in file order; empty when it cannot be read.
QList<IndexRecord> readIndex(const QString& indexPath, RecordForm form);

/// The look-up of every finder over an index file given by its full path. With
/// lastRecordIsMember false the index's last record only closes the member before it and is never
/// returned (the dictionary's archives).
int32_t findEntry(const QString& name, const QString& indexPath, RecordForm form, int32_t& start,
                  int32_t& splitCode, int32_t& length, bool lastRecordIsMember = true);

enum class Quiet {
    NotFound,             ///< a missing index or data file is passed over without a word
    NotFoundOrPermission, ///< ... and so is a file that may not be read (the book archive)
};

struct ExtractRequest {
    QString name;
    QString target;
    QString indexPath;
    QString dataPath;
    RecordForm form = RecordForm::Short;
    bool complemented = false;
    bool retryFirst12 = true; ///< a name of 13 or more characters is looked up again cut to 12
    bool lastRecordIsMember = true; ///< false: the last index record only closes the member before it
    Quiet quiet = Quiet::NotFound;
    /// The unfinished copy is noted before it is made (Platform::noteUnfinishedFile): for a target
    /// outside the program's own folders, which the start does not look through.
    bool noted = false;
};

/// The extraction of every extractor; returns the target path or the empty text. Errors other than
/// the quiet ones are reported through Module1::ReportError (shown in DebugMode only).
QString extract(const ExtractRequest& request);

/// What the last extraction of this thread found.
enum class ExtractFailure {
    None,     ///< the member was taken out
    NotFound, ///< the archive or the name in it is missing
    Damaged,  ///< the archive is there but cut short or broken: its index cannot be read, is cut
              ///< inside a record, or names bytes its data file does not hold
    Failed,   ///< anything else (a file that may not be read, a failing write of the copy)
    LeftAlone, ///< another user's link or a pipe stands at an archive file's name (or on its way):
               ///< it was not opened; `problem` says what stands there
};
struct ExtractOutcome {
    ExtractFailure failure = ExtractFailure::None;
    /// The file name (no folder) of the archive file at fault, or of the data file the member came
    /// from; empty when no archive file was reached.
    QString archiveFile;
    /// With LeftAlone: what was left alone, in words ("index.COX is a link another user of this
    /// computer made").
    QString problem;
};
ExtractOutcome lastExtractOutcome();

} // namespace Archive
