#pragma once
// The dictionary's read-only data files and the look-ups on them: offset-indexed word lists (".ind"),
// the small dictionary's 36-byte records ("DataIdx.Far") and meanings ("DataDic.Far"), the sound-key
// records, and the packed archives of meaning pages and word sounds. No window; every call opens the
// files it needs and closes them before it returns. Damaged files read as empty or not found.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace QuendaDic {

/// Entry n (1-based) of a word list as text; empty when the entry is empty, out of range, points
/// outside the file, or the list cannot be read.
QString ReadIndexedString(int32_t entry, const QString& path);

/// The record of an archive index (full path) named by key: its number, or -1 when absent (a blank
/// key, a missing index). The index's last record only closes the member before it and is never
/// returned; a key longer than a record name never matches.
int32_t FindPackIndexRecord(const QString& key, const QString& indexPath, int32_t& start, int32_t& splitCode,
                            int32_t& length);
/// The same with every "_" of the key read as "-", on an index file name resolved on the media; 0
/// after a read error.
int32_t FindPackIndexRecordByKey(const QString& key, const QString& indexFileName, int32_t& start,
                                 int32_t& splitCode, int32_t& length);

/// Copies one member of an archive (full paths) into target; returns target, or the empty text when
/// the member is missing or anything fails. The old target is removed first in every case and no
/// partial file is left.
QString ExtractPackedEntry(const QString& key, const QString& target, const QString& indexPath,
                           const QString& dataPath, bool complement);
/// The same on file names resolved on the media (PathManager, the current BookCode), the key's "_"
/// read as "-".
QString ExtractPackedFile(const QString& key, const QString& target, const QString& indexFileName,
                          const QString& dataFileName, bool complement);

QString ReplaceUnderscoreWithDash(const QString& text);

} // namespace QuendaDic

namespace Module1 {

/// -1, 0 or 1: mode 0 compares the ANSI bytes, mode 1 the same upper-cased; a grave accent counts
/// as "-" in both.
int CompareWords(const QString& a, const QString& b, int mode);
int CompareWordBytes(const QByteArray& a, const QByteArray& b, int mode);

/// Bisection of a sorted word list for word (compared exactly as given; probes upper-cased when
/// upperCase). Returns the equal entry, else the greatest entry below the word, else 1; 0 for a
/// missing or empty list (-1 in DebugMode after a read error). movedDown and found are only set.
int32_t FindWordInIndex(const QString& word, const QString& path, bool upperCase, bool& movedDown, int mode,
                        bool& found);
int32_t FindWordInIndexBytes(const QByteArray& word, const QString& path, bool upperCase, bool& movedDown,
                             int mode, bool& found);

/// The word, trimmed and upper-cased, has a recorded pronunciation ("mwd4c.ind").
bool WordExists(const QString& word);
/// Extracts the word's sound into TempFolder "Temp1297.wav" and, when play, plays it (a new word
/// stops the last). Returns the file's path, or the empty text.
QString PlayWordPronunciation(const QString& word, bool play);

/// Record number of the word in "DataIdx.Far" (lowest of equal ones), or -1.
int32_t FindFarsiIndexEntry(const QString& word);
/// The small dictionary's meaning as glyph text of the display font; for an unknown word the
/// not-found text (shaped when glyph tables are loaded).
QString GetFarsiMeaning(const QString& word, int32_t& recordNo);
QString GetFarsiMeaning(const QString& word);
/// The not-found text as GetFarsiMeaning gives it.
QString DicNotFoundGlyphText();

QString BytesToString(const QByteArray& bytes);
/// Upper-cases ANSI bytes as the dictionary's searches do (code page 1256).
QByteArray UpperAnsi(const QByteArray& bytes);

/// Record r of a file of 8-byte sound keys ("mwd4cwav.ind", "WaveIdx.far"), trimmed; empty when
/// missing.
QString ReadSoundKey(const QString& path, int32_t record);

} // namespace Module1
