#pragma once
// Subtitle files (".tit"): one line per subtitle, "start/end/English/Farsi" in code page 1256, CR LF
// ended; a "MovieTitle:" line carries the title and word pairs; lines of the page archive's copy are
// scrambled. The reader has three flavours (newer player, older player, subtitle game) that differ in
// speakers, titles and member names; the writer is shared by both players' editors.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

namespace Movies {

/// One subtitle line, or one word pair of the title line (`English` the word, `Farsi` its replacement).
struct SubtitleLineRecord {
    int32_t StartMs = 0;
    int32_t EndMs = 0;
    QString English; ///< may begin with a speaker name and ":"
    QString Farsi;
    QString Speaker;
    bool operator==(const SubtitleLineRecord&) const = default;
};

enum class SubtitleReader { Newer, Older, Game };

/// What one read gives.
struct SubtitleContent {
    QList<SubtitleLineRecord> lines{SubtitleLineRecord{}}; ///< element 0 is the empty placeholder
    QList<SubtitleLineRecord> titleWords;                  ///< word pairs (newer reader only)
    QString title;
    bool titleSet = false;
    /// Edition rules of the read: the language button to hide (newer reader, learner mode).
    bool hideEnglishButton = false;        ///< `cmdEnglish` (edition 21)
    bool hideEnglishCorvaneButton = false; ///< `CmdEnglishCorvane` (editions 24, 26 newer; 24 older)
    bool showEnglishCorvaneButton = false; ///< older player, editions 26, 29, 30, 31
    int lineCount() const { return int(lines.size()) - 1; }
};

/// Parses the file's bytes. `learner` descrambles every line and drops lines starting below 1 ms.
SubtitleContent parseSubtitleFile(const QByteArray& bytes, bool learner, int32_t edition, SubtitleReader reader);

/// The archive member (learner mode) for the edition and reader; empty when the edition has none.
/// Also sets the button rules of `content`.
QString subtitleMemberName(SubtitleReader reader, int32_t edition, const QString& movieFile,
                           const QString& subtitleFile, SubtitleContent* content = nullptr);

/// Result of ReadSubtitles: the content, whether a file was found, and the plain file read in design
/// mode (the file the editors write back).
struct SubtitleReadResult {
    SubtitleContent content;
    bool found = false;
    QString plainFile;
    /// Set when the subtitles are there but damaged (their archive, or a file of which no timed
    /// line can be read): the words that tell the person, naming the file. `found` is then false.
    QString damage;
};

/// Finds and reads the subtitle file of the shared MovieFile / MovieSubtitleFile in the running mode
/// and edition (design mode: the plain file through the path manager; learner mode: the scrambled
/// member of the page archive, extracted to the temporary folder and removed after).
SubtitleReadResult ReadSubtitles(SubtitleReader reader);

/// The file's bytes for lines 1..n: "start/end/English/Farsi" CR LF each, not scrambled.
/// Fails (empty `refusal` set) when a text holds "/", a line break or a character code page 1256 lacks.
struct SubtitleBytes {
    QByteArray bytes;
    QString refusal; ///< the notice naming the line and the character
    bool ok() const { return refusal.isEmpty(); }
};
SubtitleBytes serializeSubtitleLines(const QList<SubtitleLineRecord>& lines);

/// Where the editors write: the plain file that was read when there is one, else BookCode + UnitCode
/// + ".TiT" through the path manager, else MovieSubtitleFile through it.
QString subtitleWriteTarget(const QString& plainFileRead);

enum class WriteStatus { Written, ReadOnly, Refused, Failed };
struct WriteOutcome {
    WriteStatus status = WriteStatus::Written;
    QString notice; ///< for Refused and Failed
};
/// Writes lines 1..n to `path` through a temporary file renamed over it. A file without the owner's
/// write bit is read-only (also for root); nothing is then written.
WriteOutcome writeSubtitleFile(const QString& path, const QList<SubtitleLineRecord>& lines);

/// Read-only switch of the subtitle editor: the owner's write bit.
bool isReadOnlyFile(const QString& path);
bool setReadOnlyFile(const QString& path, bool readOnly);

} // namespace Movies

namespace Module1 {
/// BookCode + (the movie's file name after the last "\" or "/", less its first two and last four
/// characters) + ".tit"; empty for a path without a separator.
QString GetSubtitleFileName(const QString& moviePath);
} // namespace Module1
