#pragma once
// The on-disk form of a packed archive, shared by every reader and by the packer: index records
// (20-byte short form, 72-byte long form), the look-up key, and the split-code transform. Nothing
// else in the program may know these details.
//
// Index file: records back to back, sorted by lookupKey(). Data file: members back to back with no
// header; member i runs from Start(i) to Start(i+1) - 1 (1-based), the last one to the end of the
// file. A member of length L with split length S is stored as its last S bytes followed by its
// first L - S bytes, every byte complemented (255 - b) in complemented archives.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace Archive {

enum class RecordForm {
    Short, ///< JoinedIndexRecord: 12-character name, Start, SplitCode (20 bytes)
    Long,  ///< JoinedIndexRecordLong: 64-character name, Start, SplitCode (72 bytes)
};

inline constexpr int kShortRecordSize = 20;
inline constexpr int kLongRecordSize = 72;
inline constexpr int kShortNameSize = 12;
inline constexpr int kLongNameSize = 64;

constexpr int recordSize(RecordForm f) { return f == RecordForm::Short ? kShortRecordSize : kLongRecordSize; }
constexpr int nameSize(RecordForm f) { return f == RecordForm::Short ? kShortNameSize : kLongNameSize; }

/// Start is an int32 counted from 1, so no data file may pass 2 GiB - 1 bytes.
inline constexpr int64_t kMaxDataFileSize = INT32_MAX;

struct IndexRecord {
    QByteArray name;       ///< the stored name bytes, padding included
    int32_t start = 0;     ///< 1-based position of the member's first stored byte
    int32_t splitCode = 0; ///< the split length, encoded
};

/// Decodes one record from exactly recordSize(form) bytes.
IndexRecord decodeRecord(const char* bytes, RecordForm form);
/// One record: the ANSI name cut to the name field and padded with spaces, then Start and
/// SplitCode little-endian.
QByteArray encodeRecord(const QByteArray& ansiName, int32_t start, int32_t splitCode, RecordForm form);

/// The key that orders an index and that a look-up compares: the name (ANSI bytes read in the
/// Windows-1256 code page) without leading and trailing spaces, upper-cased. Keys compare by
/// character code.
QString lookupKey(const QByteArray& ansiName);
QString lookupKey(const QString& name);

/// The split-code transform: a fixed bijection of 32-bit integers. The packer stores
/// encodeSplitLength(S); every reader takes decodeSplitCode() of the stored code.
int32_t encodeSplitLength(int32_t splitLength);
int32_t decodeSplitCode(int32_t splitCode);

/// Bytes -> 255 - bytes, in place.
void complement(char* bytes, qsizetype size);

} // namespace Archive
