/*
 * Translates between the stored bytes of a packed archive and the values the program works with.
 * Records are read and written with the same field offsets, derived from the name size of the
 * chosen form. Both key functions end in one normalisation, so stored and requested names compare
 * alike. Split lengths pass through a reversible 32-bit calculation whose inverse factor is
 * computed at compile time.
 */
#include "content/ArchiveFormat.h"

#include "core/VbRuntime.h"

#include "platform/CodePage.h"

#include <QtEndian>

namespace Archive {
namespace {

// The split-code transform: code = ((S xor kMask) * kMultiplier + kOffset) mod 2^32. The multiplier
// is odd, so it has an inverse modulo 2^32 and the transform is a bijection.
constexpr uint32_t kMask = 0x5A3C96E1u;
constexpr uint32_t kMultiplier = 0x2C9277B5u;
constexpr uint32_t kOffset = 0x7F4A7C15u;

// Works for odd numbers only, as even ones have no inverse modulo 2^32. An odd number is its own
// inverse modulo 8, which gives the first three correct bits.
constexpr uint32_t inverseOf(uint32_t odd)
{
    uint32_t x = odd; // Newton's iteration doubles the correct low bits each step: 3, 6, 12, 24, 48
    for (int i = 0; i < 5; ++i)
        x *= 2u - odd * x;
    return x;
}
constexpr uint32_t kInverseMultiplier = inverseOf(kMultiplier);
static_assert(kMultiplier * kInverseMultiplier == 1u);

QString trimmedUpper(const QString& text)
{
    return Vb::Trim(text).toUpper();
}

} // namespace

IndexRecord decodeRecord(const char* bytes, RecordForm form)
{
    const int n = nameSize(form);
    IndexRecord r;
    r.name = QByteArray(bytes, n);
    r.start = qFromLittleEndian<int32_t>(bytes + n);
    r.splitCode = qFromLittleEndian<int32_t>(bytes + n + 4);
    return r;
}

QByteArray encodeRecord(const QByteArray& ansiName, int32_t start, int32_t splitCode, RecordForm form)
{
    const int n = nameSize(form);
    QByteArray out = ansiName.left(n);
    out.append(n - out.size(), ' ');
    char number[4];
    qToLittleEndian<int32_t>(start, number);
    out.append(number, 4);
    qToLittleEndian<int32_t>(splitCode, number);
    out.append(number, 4);
    return out;
}

QString lookupKey(const QByteArray& ansiName)
{
    return trimmedUpper(Platform::decodeAnsi(ansiName));
}

QString lookupKey(const QString& name)
{
    return trimmedUpper(name);
}

int32_t encodeSplitLength(int32_t splitLength)
{
    // Unsigned, because the product is meant to wrap.
    const uint32_t s = static_cast<uint32_t>(splitLength);
    return static_cast<int32_t>((s ^ kMask) * kMultiplier + kOffset);
}

int32_t decodeSplitCode(int32_t splitCode)
{
    const uint32_t c = static_cast<uint32_t>(splitCode);
    // Undoes the encoding steps in reverse order.
    return static_cast<int32_t>(((c - kOffset) * kInverseMultiplier) ^ kMask);
}

// Applying it twice restores the data: 65 becomes 190, then 65 again.
void complement(char* bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(255 - static_cast<unsigned char>(bytes[i]));
}

} // namespace Archive
