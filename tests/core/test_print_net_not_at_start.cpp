// Printing and web requests are program modules, opened when a page is printed or fetched: the
// programs themselves must not name the print or network libraries, or every start loads them.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <cstring>
#include <elf.h>

namespace {

/// The libraries an ELF file names as needed (DT_NEEDED), read from its dynamic section.
QStringList neededLibraries(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("(cannot read %1)").arg(path)};
    const QByteArray elf = f.readAll();
    // Tells whether a range lies wholly inside the file. The reads below ask it first, so a
    // cut-off file gives a shorter list rather than a read past the buffer.
    auto at = [&elf](qint64 offset, qint64 size) { return offset >= 0 && size >= 0 && offset + size <= elf.size(); };
    Elf64_Ehdr header;
    if (!at(0, sizeof header) || std::memcmp(elf.constData(), ELFMAG, SELFMAG) != 0 || elf[EI_CLASS] != ELFCLASS64)
        return {QStringLiteral("(not a 64-bit ELF file)")};
    std::memcpy(&header, elf.constData(), sizeof header);
    auto section = [&](unsigned i) {
        // An index or offset outside the file returns this zeroed header. Its type is not
        // SHT_DYNAMIC, so the loop below passes over it.
        Elf64_Shdr s{};
        const qint64 offset = qint64(header.e_shoff) + qint64(i) * header.e_shentsize;
        if (i < header.e_shnum && at(offset, sizeof s))
            std::memcpy(&s, elf.constData() + offset, sizeof s);
        return s;
    };
    QStringList needed;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC)
            continue;
        // The sh_link of a dynamic section is the index of its string table, and a DT_NEEDED value
        // is an offset into that table: table at 0x400, value 0x1b, name at 0x41b.
        const Elf64_Shdr strings = section(dynamic.sh_link);
        for (qint64 o = qint64(dynamic.sh_offset); at(o, sizeof(Elf64_Dyn)) && o < qint64(dynamic.sh_offset + dynamic.sh_size);
             o += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, elf.constData() + o, sizeof entry);
            if (entry.d_tag == DT_NULL)
                break;
            const qint64 name = qint64(strings.sh_offset + entry.d_un.d_val);
            // QByteArray keeps a zero byte after its data, so a name that runs to the end of the
            // file still stops there.
            if (entry.d_tag == DT_NEEDED && at(name, 1))
                needed << QString::fromLatin1(elf.constData() + name);
        }
    }
    return needed;
}

TEST(ProgramLibraries, TheProgramsDoNotNeedThePrintOrNetworkLibraries)
{
    for (const char* program : {"quenda", "quenda-demo", "quenda-launcher"}) {
        const QStringList needed = neededLibraries(QStringLiteral(QUENDA_BINARY_DIR "/app/") + program);
        // Besides checking the link itself, this catches the error texts of neededLibraries: they
        // name no print or network library and would pass the checks below.
        ASSERT_TRUE(needed.filter(QStringLiteral("libQt6Widgets")).size() == 1) << program << ": " << needed.join(' ').toStdString();
        for (const char* library : {"libQt6PrintSupport", "libQt6Network"})
            EXPECT_TRUE(needed.filter(QLatin1String(library)).isEmpty()) << program << " needs " << library;
    }
}

} // namespace
