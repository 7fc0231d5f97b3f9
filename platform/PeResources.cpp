#include "platform/PeResources.h"
#include "platform/RunAhead.h"
#include "platform/SharedFolder.h"

#include <limits>

#include <QFile>
#include <QMutex>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <sys/mman.h>
#include <vector>

namespace Platform {
namespace {

constexpr uint32_t RtBitmap = 2;
constexpr uint32_t RtString = 6;
constexpr uint16_t Pe32Magic = 0x10b;
constexpr uint16_t Pe32PlusMagic = 0x20b;
constexpr int ResourceDirectoryIndex = 2;
// A real resource library has a few thousand entries at most; the budget only stops crafted files
// from making the walk quadratic by pointing many entries at the same large directory.
constexpr int EntryBudget = 1 << 20;
constexpr qint64 MaxImagePixels = qint64(1) << 26;
constexpr int MaxImageSide = 1 << 15;

/// Bounds-checked little-endian reads over a byte buffer.
class Bytes {
public:
    explicit Bytes(const QByteArray& data)
        : m_p(reinterpret_cast<const uint8_t*>(data.constData())), m_size(uint64_t(data.size())) {}

    uint64_t size() const { return m_size; }
    bool has(uint64_t offset, uint64_t length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }
    std::optional<uint16_t> u16(uint64_t offset) const
    {
        if (!has(offset, 2))
            return std::nullopt;
        return uint16_t(m_p[offset] | (m_p[offset + 1] << 8));
    }
    std::optional<uint32_t> u32(uint64_t offset) const
    {
        if (!has(offset, 4))
            return std::nullopt;
        return uint32_t(m_p[offset]) | (uint32_t(m_p[offset + 1]) << 8) |
               (uint32_t(m_p[offset + 2]) << 16) | (uint32_t(m_p[offset + 3]) << 24);
    }
    const uint8_t* at(uint64_t offset) const { return m_p + offset; }

private:
    const uint8_t* m_p;
    uint64_t m_size;
};

struct Section {
    uint32_t virtualAddress = 0;
    uint32_t virtualSize = 0;
    uint32_t rawSize = 0;
    uint32_t rawPointer = 0;

    /// How far from its start the section's file data reaches.
    uint64_t extent() const { return virtualSize != 0 && virtualSize < rawSize ? virtualSize : rawSize; }
};

struct Span {
    uint64_t offset = 0;
    uint64_t length = 0;
};

/// The name upper-cased in place; names are nearly always ASCII, which needs no case tables.
QString upperCased(QString&& name)
{
    char16_t* c = reinterpret_cast<char16_t*>(name.data());
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i)
        if (c[i] >= 0x80)
            return std::move(name).toUpper();
    for (qsizetype i = 0; i < n; ++i)
        if (c[i] >= u'a' && c[i] <= u'z')
            c[i] = char16_t(c[i] - (u'a' - u'A'));
    return std::move(name);
}

class Parser {
public:
    explicit Parser(const QByteArray& image) : m_bytes(image) {}

    bool parseHeaders();
    /// False when some section's data reaches past the end of the file, or the walk met a bitmap
    /// or string block whose data it could not read.
    bool whole() const;
    /// Bitmaps by upper-cased name (offset and length of each one's data), strings by number.
    void walkResources(QHash<QString, QPair<qsizetype, qsizetype>>& bitmaps, QHash<uint32_t, QString>& strings);

private:
    /// File offset of [rva, rva + length) when the whole range lies in one section's file data.
    std::optional<uint64_t> fileOffset(uint64_t rva, uint64_t length) const;
    std::optional<uint64_t> offsetIn(const Section& s, uint64_t rva, uint64_t length) const;
    struct Entry {
        bool named = false;
        uint32_t id = 0;
        QString name;
        bool isDirectory = false;
        uint32_t target = 0; // offset from the resource root
    };
    std::optional<std::vector<Entry>> readDirectory(uint32_t relative);
    /// Calls `visit` with each entry of the directory that is read (names read only when `withNames`;
    /// an entry whose name cannot be read is passed over either way); false when the directory is
    /// unreadable or was read before.
    template <typename Visit>
    bool forEachEntry(uint32_t relative, bool withNames, Visit&& visit);
    std::optional<QString> readName(uint32_t relative) const;
    bool nameReadable(uint32_t relative) const;
    std::optional<Span> readDataEntry(uint32_t relative) const;
    /// The first language's data of a name-level entry.
    std::optional<Span> firstLanguageData(const Entry& nameEntry);
    void readStringBlock(uint32_t blockId, Span data, QHash<uint32_t, QString>& strings) const;

    Bytes m_bytes;
    std::vector<Section> m_sections;
    bool m_sectionsDisjoint = false;
    mutable size_t m_lastSection = 0;
    uint32_t m_resourceRva = 0;
    QSet<uint32_t> m_seenDirectories;
    int m_budget = EntryBudget;
    bool m_lostData = false;
    uint64_t m_coff = 0;
};

bool Parser::whole() const
{
    if (m_lostData)
        return false;
    // A file cut short loses its end first: the COFF symbols and their names where the linker left
    // them (they follow the sections), else the last section's data.
    const uint32_t symbols = *m_bytes.u32(m_coff + 8);
    if (symbols != 0) {
        const uint64_t names = uint64_t(symbols) + uint64_t(*m_bytes.u32(m_coff + 12)) * 18;
        const auto namesSize = m_bytes.u32(names);
        if (!namesSize || !m_bytes.has(names, std::max<uint32_t>(*namesSize, 4)))
            return false;
    }
    return std::all_of(m_sections.begin(), m_sections.end(), [&](const Section& s) {
        return s.rawSize == 0 || m_bytes.has(s.rawPointer, s.rawSize);
    });
}

bool Parser::parseHeaders()
{
    const Bytes& b = m_bytes;
    if (!b.has(0, 64) || b.at(0)[0] != 'M' || b.at(0)[1] != 'Z')
        return false;
    const uint64_t pe = *b.u32(0x3c);
    if (!b.has(pe, 24) || std::memcmp(b.at(pe), "PE\0\0", 4) != 0)
        return false;
    const uint64_t coff = pe + 4;
    m_coff = coff;
    const uint16_t sectionCount = *b.u16(coff + 2);
    const uint16_t optionalSize = *b.u16(coff + 16);
    const uint64_t optional = coff + 20;
    if (!b.has(optional, optionalSize))
        return false;
    const auto magic = b.u16(optional);
    if (!magic)
        return false;
    uint64_t countOffset = 0;
    if (*magic == Pe32Magic)
        countOffset = 92;
    else if (*magic == Pe32PlusMagic)
        countOffset = 108;
    else
        return false;
    const uint64_t directories = countOffset + 4;
    if (optionalSize < directories + 8 * (ResourceDirectoryIndex + 1))
        return false;
    const uint32_t directoryCount = *b.u32(optional + countOffset);
    if (directoryCount <= uint32_t(ResourceDirectoryIndex))
        return false;
    m_resourceRva = *b.u32(optional + directories + 8 * ResourceDirectoryIndex);
    if (m_resourceRva == 0)
        return false;

    // The system's loader takes at most 96 sections; more is a damaged header, whatever the file size.
    if (sectionCount > 96)
        return false;
    const uint64_t table = optional + optionalSize;
    if (!b.has(table, uint64_t(sectionCount) * 40))
        return false;
    // The section table belongs to the headers; one said to lie further on reads section data as
    // sections.
    const auto headersSize = b.u32(optional + 60);
    if (!headersSize || table + uint64_t(sectionCount) * 40 > *headersSize)
        return false;
    for (uint16_t i = 0; i < sectionCount; ++i) {
        const uint64_t s = table + uint64_t(i) * 40;
        Section sec;
        sec.virtualSize = *b.u32(s + 8);
        sec.virtualAddress = *b.u32(s + 12);
        sec.rawSize = *b.u32(s + 16);
        sec.rawPointer = *b.u32(s + 20);
        m_sections.push_back(sec);
    }
    m_sectionsDisjoint = std::all_of(m_sections.begin(), m_sections.end(), [&](const Section& a) {
        return std::all_of(m_sections.begin(), m_sections.end(), [&](const Section& b) {
            return &a == &b || uint64_t(a.virtualAddress) + a.extent() <= b.virtualAddress
                   || uint64_t(b.virtualAddress) + b.extent() <= a.virtualAddress;
        });
    });
    return fileOffset(m_resourceRva, 16).has_value();
}

std::optional<uint64_t> Parser::fileOffset(uint64_t rva, uint64_t length) const
{
    // Nearly every read lies in the section of the read before (the resource section): tried first,
    // where no two sections overlap (else the first in the table that holds the range is the one).
    if (m_sectionsDisjoint && m_lastSection < m_sections.size())
        if (const auto offset = offsetIn(m_sections[m_lastSection], rva, length))
            return offset;
    for (size_t i = 0; i < m_sections.size(); ++i)
        if (const auto offset = offsetIn(m_sections[i], rva, length)) {
            m_lastSection = i;
            return offset;
        }
    return std::nullopt;
}

std::optional<uint64_t> Parser::offsetIn(const Section& s, uint64_t rva, uint64_t length) const
{
    if (rva < s.virtualAddress)
        return std::nullopt;
    const uint64_t within = rva - s.virtualAddress;
    // Only bytes the file holds count; the zero-filled rest of a section is never resource data.
    const uint64_t extent = s.extent();
    if (within > extent || length > extent - within)
        return std::nullopt;
    const uint64_t offset = uint64_t(s.rawPointer) + within;
    if (!m_bytes.has(offset, length))
        return std::nullopt;
    return offset;
}

template <typename Visit>
bool Parser::forEachEntry(uint32_t relative, bool withNames, Visit&& visit)
{
    if (m_seenDirectories.contains(relative))
        return false; // each directory is read once: shared or looping directories add nothing
    m_seenDirectories.insert(relative);
    const auto header = fileOffset(uint64_t(m_resourceRva) + relative, 16);
    if (!header)
        return false;
    const uint32_t count = uint32_t(*m_bytes.u16(*header + 12)) + *m_bytes.u16(*header + 14);
    const auto entries = fileOffset(uint64_t(m_resourceRva) + relative + 16, uint64_t(count) * 8);
    if (!entries)
        return false;
    for (uint32_t i = 0; i < count && m_budget > 0; ++i, --m_budget) {
        const uint32_t name = *m_bytes.u32(*entries + uint64_t(i) * 8);
        const uint32_t data = *m_bytes.u32(*entries + uint64_t(i) * 8 + 4);
        Entry e;
        e.named = (name & 0x80000000u) != 0;
        if (e.named) {
            if (withNames) {
                auto text = readName(name & 0x7fffffffu);
                if (!text)
                    continue;
                e.name = std::move(*text);
            } else if (!nameReadable(name & 0x7fffffffu)) {
                continue;
            }
        } else {
            e.id = name & 0xffffu;
            if (name > 0xffffu)
                continue;
        }
        e.isDirectory = (data & 0x80000000u) != 0;
        e.target = data & 0x7fffffffu;
        visit(std::move(e));
    }
    return true;
}

std::optional<std::vector<Parser::Entry>> Parser::readDirectory(uint32_t relative)
{
    std::vector<Entry> result;
    if (!forEachEntry(relative, true, [&](Entry&& e) { result.push_back(std::move(e)); }))
        return std::nullopt;
    return result;
}

bool Parser::nameReadable(uint32_t relative) const
{
    const auto at = fileOffset(uint64_t(m_resourceRva) + relative, 2);
    return at && fileOffset(uint64_t(m_resourceRva) + relative + 2, uint64_t(*m_bytes.u16(*at)) * 2);
}

std::optional<QString> Parser::readName(uint32_t relative) const
{
    const auto at = fileOffset(uint64_t(m_resourceRva) + relative, 2);
    if (!at)
        return std::nullopt;
    const uint16_t length = *m_bytes.u16(*at);
    const auto text = fileOffset(uint64_t(m_resourceRva) + relative + 2, uint64_t(length) * 2);
    if (!text)
        return std::nullopt;
    QString name(length, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(m_bytes.at(*text), length, name.data());
    return name;
}

std::optional<Span> Parser::readDataEntry(uint32_t relative) const
{
    const auto at = fileOffset(uint64_t(m_resourceRva) + relative, 16);
    if (!at)
        return std::nullopt;
    const uint32_t rva = *m_bytes.u32(*at);
    const uint32_t size = *m_bytes.u32(*at + 4);
    const auto data = fileOffset(rva, size);
    if (!data)
        return std::nullopt;
    return Span{*data, size};
}

std::optional<Span> Parser::firstLanguageData(const Entry& nameEntry)
{
    if (!nameEntry.isDirectory)
        return std::nullopt;
    // Every entry is still gone through: each counts against the walk's budget.
    std::optional<Span> first;
    forEachEntry(nameEntry.target, false, [&](Entry&& lang) {
        if (!first && !lang.isDirectory)
            first = readDataEntry(lang.target);
    });
    return first;
}

void Parser::readStringBlock(uint32_t blockId, Span data, QHash<uint32_t, QString>& strings) const
{
    // A block holds 16 counted UTF-16 strings; block n carries the numbers (n - 1) * 16 .. + 15.
    uint64_t pos = data.offset;
    const uint64_t end = data.offset + data.length;
    for (uint32_t i = 0; i < 16; ++i) {
        if (pos + 2 > end)
            return;
        const uint16_t length = *m_bytes.u16(pos);
        pos += 2;
        if (uint64_t(length) * 2 > end - pos)
            return;
        if (length > 0) {
            QString text(length, Qt::Uninitialized);
            for (uint16_t k = 0; k < length; ++k)
                text[k] = QChar(*m_bytes.u16(pos + uint64_t(k) * 2));
            strings.insert((blockId - 1) * 16 + i, text);
        }
        pos += uint64_t(length) * 2;
    }
}

void Parser::walkResources(QHash<QString, QPair<qsizetype, qsizetype>>& bitmaps, QHash<uint32_t, QString>& strings)
{
    const auto types = readDirectory(0);
    if (!types) {
        m_lostData = true;
        return;
    }
    for (const Entry& type : *types) {
        if (type.named || (type.id != RtBitmap && type.id != RtString))
            continue;
        auto names = type.isDirectory ? readDirectory(type.target) : std::nullopt;
        if (!names) {
            m_lostData = true;
            continue;
        }
        if (type.id == RtBitmap)
            bitmaps.reserve(bitmaps.size() + qsizetype(names->size()));
        m_seenDirectories.reserve(m_seenDirectories.size() + qsizetype(names->size()));
        for (Entry& name : *names) {
            if (type.id == RtBitmap) {
                const QString key = name.named ? upperCased(std::move(name.name)) : u'#' + QString::number(name.id);
                if (bitmaps.contains(key))
                    continue;
                if (const auto span = firstLanguageData(name))
                    bitmaps.insert(key, {qsizetype(span->offset), qsizetype(span->length)});
                else
                    m_lostData = true;
            } else if (!name.named && name.id >= 1 && name.id <= 4096) {
                if (const auto span = firstLanguageData(name))
                    readStringBlock(name.id, *span, strings);
                else
                    m_lostData = true;
            }
        }
    }
}

// --- DIB decoding ----------------------------------------------------------------------------

struct Mask {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    static Mask of(uint32_t m)
    {
        Mask r;
        r.mask = m;
        if (m == 0)
            return r;
        while (!((m >> r.shift) & 1u))
            ++r.shift;
        while (r.shift + r.bits < 32 && ((m >> (r.shift + r.bits)) & 1u))
            ++r.bits;
        return r;
    }
    int value(uint32_t pixel) const
    {
        if (bits == 0)
            return 0;
        const uint32_t v = (pixel & mask) >> shift;
        const uint32_t top = (bits >= 32) ? 0xffffffffu : ((1u << bits) - 1);
        return int((uint64_t(v & top) * 255 + top / 2) / top);
    }
};

/// A bit-field channel's 8-bit values by the field's own value, for fields of up to 12 bits;
/// wider fields are worked out pixel by pixel.
class ChannelTable {
public:
    explicit ChannelTable(const Mask& m) : m_mask(m)
    {
        if (m.bits == 0 || m.bits > 12)
            return;
        m_table.resize(size_t(1) << m.bits);
        for (uint32_t v = 0; v < m_table.size(); ++v)
            m_table[v] = uint8_t(m.value(v << m.shift));
    }
    int value(uint32_t pixel) const
    {
        if (m_table.empty())
            return m_mask.value(pixel);
        // Bits of a broken-up mask above its first run are dropped, as Mask::value drops them.
        return m_table[((pixel & m_mask.mask) >> m_mask.shift) & (m_table.size() - 1)];
    }

private:
    Mask m_mask;
    std::vector<uint8_t> m_table;
};

/// Little-endian 32-bit read of possibly unaligned bytes.
inline uint32_t load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    v = qFromLittleEndian(v);
#endif
    return v;
}

/// Blue, green, red bytes to 0xffRRGGBB. The bytes of a pixel read as one little-endian word are
/// already in that order below the top byte, so all but the last pixel take one load each (the
/// last one's word would reach past the row, and past the picture on its last row).
void bgrRowToRgb32(const uint8_t* row, QRgb* out, int64_t width)
{
    int64_t x = 0;
    for (; x + 1 < width; ++x)
        out[x] = (load32(row + x * 3) & 0x00ffffffu) | 0xff000000u;
    if (x < width)
        out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
}

/// Colour indices of one byte each to their colours: four indices read at a time (a third quicker
/// than a byte at a time).
void indexRowToRgb32(const uint8_t* row, QRgb* out, int64_t width, const QRgb* colours)
{
    int64_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const uint32_t four = load32(row + x);
        out[x] = colours[four & 0xff];
        out[x + 1] = colours[(four >> 8) & 0xff];
        out[x + 2] = colours[(four >> 16) & 0xff];
        out[x + 3] = colours[four >> 24];
    }
    for (; x < width; ++x)
        out[x] = colours[row[x]];
}

/// Blue, green, red, unused bytes to 0xffRRGGBB.
void bgrxRowToRgb32(const uint8_t* row, QRgb* out, int64_t width)
{
    for (int64_t x = 0; x < width; ++x)
        out[x] = load32(row + x * 4) | 0xff000000u;
}

} // namespace

QSize dibSize(const QByteArray& dib)
{
    const Bytes b(dib);
    const auto headerSize = b.u32(0);
    if (!headerSize)
        return {};
    int64_t width = 0, height = 0;
    if (*headerSize == 12 && b.has(0, 12)) {
        width = *b.u16(4);
        height = *b.u16(6);
    } else if (*headerSize >= 40 && *headerSize <= 1024 && b.has(0, *headerSize)) {
        width = int32_t(*b.u32(4));
        height = int32_t(*b.u32(8));
    } else {
        return {};
    }
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0 || width > MaxImageSide || height > MaxImageSide ||
        width * height > MaxImagePixels)
        return {};
    return QSize(int(width), int(height));
}

namespace {

constexpr size_t HugePage = size_t(2) << 20;

/// The memory of large pictures: mapped in whole huge pages, and the last one that went kept for a
/// next picture of its size (the start screen's backgrounds, one after another), as malloc keeps a
/// freed block; others are given back. On some virtual machines a fresh page costs tens of
/// microseconds at its first touch (a full-screen picture in small pages takes longer to fault in
/// than to decode); a huge page takes one fault, and a kept mapping none.
class PixelMappings {
public:
    struct Mapping {
        void* start = nullptr; // the whole mapping, from which the pixels start on a huge page
        size_t length = 0;
        size_t present = 0; // whole huge pages at `pixels`, made present
        uchar* pixels = nullptr;
    };

    /// Memory for `bytes` of pixels in whole huge pages, present; the kept mapping where it has
    /// that size. Nothing when the system gives no mapping.
    std::optional<Mapping> take(size_t bytes)
    {
        const size_t present = (bytes + HugePage - 1) & ~(HugePage - 1);
        {
            std::lock_guard lock(m_mutex);
            if (m_kept && m_kept->present == present) {
                const Mapping m = *m_kept;
                m_kept.reset();
                return m;
            }
        }
        Mapping m;
        m.length = present + HugePage; // room to start the pixels on a huge page
        m.start = mmap(nullptr, m.length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m.start == MAP_FAILED)
            return std::nullopt;
        m.present = present;
        m.pixels = reinterpret_cast<uchar*>((reinterpret_cast<uintptr_t>(m.start) + HugePage - 1) & ~(HugePage - 1));
#ifdef MADV_HUGEPAGE
        madvise(m.pixels, present, MADV_HUGEPAGE);
#endif
        // Made present by touching each page here, not by asking for the range: that call would
        // hold the address space's lock throughout, and the window's thread waits for it to map
        // anything.
        for (size_t at = 0; at < present; at += 4096)
            m.pixels[at] = 0;
        return m;
    }

    /// Keeps the mapping of a picture that went, in place of the one kept before, which is given
    /// back; a mapping larger than a full-screen picture needs is given back at once.
    void give(const Mapping& m)
    {
        std::optional<Mapping> back = m;
        if (m.present <= MaxKeptBytes) {
            std::lock_guard lock(m_mutex);
            std::swap(back, m_kept);
        }
        if (back)
            munmap(back->start, back->length);
    }

private:
    /// Two huge pages: a picture of up to 1024 x 1024.
    static constexpr size_t MaxKeptBytes = 2 * HugePage;
    std::mutex m_mutex;
    std::optional<Mapping> m_kept;
};

/// Never destroyed: a picture may go after the program's static objects have.
PixelMappings& pixelMappings()
{
    static auto* mappings = new PixelMappings;
    return *mappings;
}

/// An RGB32 picture with nothing drawn: pictures of a megabyte or more in whole huge pages (an 800
/// x 600 picture fills most of one), smaller ones on the heap.
QImage newRgb32Image(int width, int height)
{
    const size_t bytesPerLine = size_t(width) * 4;
    const size_t bytes = bytesPerLine * size_t(height);
    if (bytes < HugePage / 2)
        return QImage(width, height, QImage::Format_RGB32);
    const std::optional<PixelMappings::Mapping> m = pixelMappings().take(bytes);
    if (!m)
        return QImage(width, height, QImage::Format_RGB32);
    return QImage(
        m->pixels, width, height, qsizetype(bytesPerLine), QImage::Format_RGB32,
        [](void* info) {
            auto* mapping = static_cast<PixelMappings::Mapping*>(info);
            pixelMappings().give(*mapping);
            delete mapping;
        },
        new PixelMappings::Mapping(*m));
}

} // namespace

QImage dibToImage(const QByteArray& dib)
{
    const Bytes b(dib);
    const auto headerSize = b.u32(0);
    if (!headerSize)
        return {};
    int64_t width = 0, height = 0;
    uint16_t bpp = 0;
    uint32_t compression = 0, colorsUsed = 0;
    uint64_t paletteEntrySize = 4;
    uint64_t pos = 0;
    if (*headerSize == 12) {
        if (!b.has(0, 12))
            return {};
        width = *b.u16(4);
        height = *b.u16(6);
        bpp = *b.u16(10);
        paletteEntrySize = 3;
        pos = 12;
    } else if (*headerSize >= 40 && *headerSize <= 1024) {
        if (!b.has(0, *headerSize))
            return {};
        width = int32_t(*b.u32(4));
        height = int32_t(*b.u32(8));
        bpp = *b.u16(14);
        compression = *b.u32(16);
        colorsUsed = *b.u32(32);
        pos = *headerSize;
    } else {
        return {};
    }
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (width <= 0 || height <= 0 || width > MaxImageSide || height > MaxImageSide ||
        width * height > MaxImagePixels)
        return {};

    Mask red, green, blue;
    if (compression == 3 && (bpp == 16 || bpp == 32)) {
        // Masks follow a plain info header; the larger headers carry them inside.
        const uint64_t at = (*headerSize == 40) ? pos : 40;
        if (!b.has(at, 12))
            return {};
        red = Mask::of(*b.u32(at));
        green = Mask::of(*b.u32(at + 4));
        blue = Mask::of(*b.u32(at + 8));
        if (*headerSize == 40)
            pos += 12;
    } else if (compression == 0) {
        if (bpp == 16) {
            red = Mask::of(0x7c00);
            green = Mask::of(0x03e0);
            blue = Mask::of(0x001f);
        }
    } else {
        return {}; // run-length and embedded JPEG/PNG bitmaps are not used by resource libraries
    }

    QList<QRgb> palette;
    if (bpp == 1 || bpp == 4 || bpp == 8) {
        const uint32_t maxColors = 1u << bpp;
        uint32_t count = colorsUsed == 0 ? maxColors : colorsUsed;
        if (count > maxColors)
            return {};
        if (!b.has(pos, uint64_t(count) * paletteEntrySize))
            return {};
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* c = b.at(pos + uint64_t(i) * paletteEntrySize);
            palette.append(qRgb(c[2], c[1], c[0]));
        }
        while (palette.size() < int(maxColors))
            palette.append(qRgb(0, 0, 0));
        pos += uint64_t(count) * paletteEntrySize;
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return {};
    }

    const uint64_t stride = ((uint64_t(width) * bpp + 31) / 32) * 4;
    if (!b.has(pos, stride * uint64_t(height)))
        return {};

    QImage image = newRgb32Image(int(width), int(height));
    if (image.isNull())
        return {};
    // Read through a plain pointer: indexing the list itself checks for sharing at every pixel.
    const QRgb* const colours = palette.constData();
    // Bit fields of up to 12 bits are looked up in tables made once for the whole picture: a
    // division per channel and pixel is most of the time of a large picture otherwise.
    const ChannelTable redTable(red), greenTable(green), blueTable(blue);
    const int64_t w = width;
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = b.at(pos + stride * uint64_t(topDown ? y : height - 1 - y));
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        // One loop per depth: the depth is the same for every pixel.
        switch (bpp) {
        case 1:
            for (int64_t x = 0; x < w; ++x)
                out[x] = colours[(row[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int64_t x = 0; x < w; ++x)
                out[x] = colours[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xf];
            break;
        case 8:
            indexRowToRgb32(row, out, w, colours);
            break;
        case 16:
            for (int64_t x = 0; x < w; ++x) {
                const uint32_t p = uint32_t(row[x * 2]) | (uint32_t(row[x * 2 + 1]) << 8);
                out[x] = qRgb(redTable.value(p), greenTable.value(p), blueTable.value(p));
            }
            break;
        case 24:
            bgrRowToRgb32(row, out, w);
            break;
        case 32:
            if (compression == 3) {
                for (int64_t x = 0; x < w; ++x) {
                    const uint8_t* p = row + x * 4;
                    const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                       (uint32_t(p[3]) << 24);
                    out[x] = qRgb(redTable.value(v), greenTable.value(v), blueTable.value(v));
                }
            } else {
                bgrxRowToRgb32(row, out, w);
            }
            break;
        }
    }
    return image;
}

struct PeResources::Prefetch {
    enum class State { Queued, Decoding, Decoded };
    struct Entry {
        State state = State::Queued;
        QImage image;
    };
    std::mutex mutex;
    std::condition_variable decoded;
    QHash<QString, Entry> entries; // upper-cased name; gone once handed over or taken back
    /// The batch given to a helper: whether it has begun, whether it has ended, whether the library
    /// went first. Shared with the batch, which may begin after the library is gone.
    struct Batch {
        std::mutex mutex;
        std::condition_variable ended;
        bool begun = false;
        bool done = false;
        bool dropped = false;
    };
    std::shared_ptr<Batch> batch; // none until the first window's batch is given

    /// A batch that has begun is waited for (it ends after the picture it decodes); one that has not
    /// will not begin.
    ~Prefetch()
    {
        if (!batch)
            return;
        std::unique_lock lock(batch->mutex);
        batch->dropped = true;
        batch->ended.wait(lock, [&] { return !batch->begun || batch->done; });
    }

    /// The picture decoded ahead, or nothing when the caller is to decode it.
    std::optional<QImage> take(const QString& key)
    {
        std::unique_lock lock(mutex);
        auto it = entries.find(key);
        if (it == entries.end())
            return std::nullopt;
        if (it->state == State::Queued) { // not begun: quicker decoded here than waited for
            entries.erase(it);
            return std::nullopt;
        }
        decoded.wait(lock, [&] {
            const auto e = entries.constFind(key);
            return e == entries.cend() || e->state == State::Decoded;
        });
        it = entries.find(key);
        if (it == entries.end())
            return std::nullopt;
        QImage image = std::move(it->image);
        entries.erase(it);
        return image;
    }
};

PeResources PeResources::fromBytes(const QByteArray& image)
{
    PeResources r;
    Parser parser(image);
    if (!parser.parseHeaders())
        return r;
    parser.walkResources(r.m_bitmaps, r.m_strings);
    r.m_image = image;
    r.m_valid = true;
    r.m_whole = parser.whole();
    r.m_prefetch = std::make_shared<Prefetch>();
    return r;
}

PeResources PeResources::fromFile(const QString& path)
{
    // Through the shared-folder layer: the libraries lie in "Res/dll", where a pipe or another
    // user's link at the name is refused at once and the library is then missing.
    auto file = std::make_shared<QFile>();
    if (!openPlainFile(*file, path))
        return {};
    // Mapped rather than read: a library holds every picture of an edition (tens of megabytes),
    // and only the pages of its directory and of the pictures asked for are then read from disk.
    const qint64 size = file->size();
    if (size > 0 && size <= std::numeric_limits<qsizetype>::max()) {
        if (const uchar* data = file->map(0, size)) {
            PeResources r = fromBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
            if (r.m_valid)
                r.m_mapping = std::move(file);
            return r;
        }
    }
    return fromBytes(file->readAll());
}

QByteArray PeResources::bitmapData(const QString& name) const
{
    const auto it = m_bitmaps.constFind(name.toUpper());
    if (it == m_bitmaps.cend())
        return {};
    return m_image.mid(it->first, it->second);
}

void PeResources::prefetchBitmaps(const QStringList& names, const QStringList& sizedFirst) const
{
    if (!m_prefetch)
        return;
    struct Job {
        QString key;
        qsizetype offset, length;
    };
    std::vector<Job> jobs;
    std::vector<qsizetype> headers;
    Prefetch& p = *m_prefetch;
    {
        std::lock_guard lock(p.mutex);
        if (p.batch)
            return; // one batch per library: the first window's
        for (const QString& name : names) {
            const QString key = name.toUpper();
            const auto it = m_bitmaps.constFind(key);
            if (it == m_bitmaps.cend() || p.entries.contains(key))
                continue;
            p.entries.insert(key, {});
            jobs.push_back({key, it->first, it->second});
        }
        for (const QString& name : sizedFirst) {
            const auto it = m_bitmaps.constFind(name.toUpper());
            if (it != m_bitmaps.cend() && it->second > 0)
                headers.push_back(it->first);
        }
        if (jobs.empty() && headers.empty())
            return;
        p.batch = std::make_shared<Prefetch::Batch>();
    }
    // Given once the state is unlocked: where no helper can be made, the batch runs right here.
    // The state outlives a batch that has begun (its destructor waits for its end); the bytes are
    // held by the copies, let go before the batch ends.
    runAhead([&p, batch = p.batch, jobs = std::move(jobs), headers = std::move(headers), image = m_image,
              mapping = m_mapping]() mutable {
        {
            std::lock_guard lock(batch->mutex);
            if (batch->dropped)
                return;
            batch->begun = true;
        }
        // A mapped file's page is read in at its first touch: here rather than on the window's
        // thread.
        for (const qsizetype offset : headers)
            static_cast<void>(*static_cast<const volatile char*>(image.constData() + offset));
        for (const Job& job : jobs) {
            {
                std::lock_guard lock(batch->mutex);
                if (batch->dropped)
                    break;
            }
            {
                std::lock_guard lock(p.mutex);
                auto it = p.entries.find(job.key);
                if (it == p.entries.end() || it->state != Prefetch::State::Queued)
                    continue; // taken back by a caller
                it->state = Prefetch::State::Decoding;
            }
            QImage decoded = dibToImage(QByteArray::fromRawData(image.constData() + job.offset, job.length));
            {
                std::lock_guard lock(p.mutex);
                Prefetch::Entry& e = p.entries[job.key];
                e.image = std::move(decoded);
                e.state = Prefetch::State::Decoded;
            }
            p.decoded.notify_all();
        }
        image = QByteArray();
        mapping.reset();
        {
            std::lock_guard lock(batch->mutex);
            batch->done = true;
        }
        batch->ended.notify_all();
    });
}

QImage PeResources::bitmap(const QString& name) const
{
    const auto it = m_bitmaps.constFind(name.toUpper());
    if (it == m_bitmaps.cend())
        return {};
    if (m_prefetch)
        if (std::optional<QImage> ahead = m_prefetch->take(it.key()))
            return std::move(*ahead);
    // Read in place: the image lives as long as this library, and the decoded picture is a copy.
    return dibToImage(QByteArray::fromRawData(m_image.constData() + it->first, it->second));
}

QSize PeResources::bitmapSize(const QString& name) const
{
    const auto it = m_bitmaps.constFind(name.toUpper());
    if (it == m_bitmaps.cend())
        return {};
    return dibSize(QByteArray::fromRawData(m_image.constData() + it->first, it->second));
}

QStringList PeResources::bitmapNames() const
{
    return m_bitmaps.keys();
}

QString PeResources::string(uint32_t id) const
{
    return m_strings.value(id);
}

bool PeResources::hasString(uint32_t id) const
{
    return m_strings.contains(id);
}

// --- handles ----------------------------------------------------------------------------------

namespace {
QMutex g_librariesMutex;
QHash<intptr_t, std::shared_ptr<const PeResources>> g_libraries;
intptr_t g_nextHandle = 0x10000;
} // namespace

intptr_t loadResourceLibrary(const QString& path)
{
    auto library = std::make_shared<const PeResources>(PeResources::fromFile(path));
    if (!library->isValid())
        return 0;
    QMutexLocker lock(&g_librariesMutex);
    const intptr_t handle = g_nextHandle;
    g_nextHandle += 0x10;
    g_libraries.insert(handle, std::move(library));
    return handle;
}

bool freeResourceLibrary(intptr_t handle)
{
    QMutexLocker lock(&g_librariesMutex);
    return g_libraries.remove(handle) > 0;
}

std::shared_ptr<const PeResources> resourceLibrary(intptr_t handle)
{
    QMutexLocker lock(&g_librariesMutex);
    return g_libraries.value(handle);
}

} // namespace Platform
