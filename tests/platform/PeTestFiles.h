#pragma once
// Small helpers for resource-library tests: build DLLs with the MinGW binutils, find their parts,
// and patch or convert them.
#include "platform/PeResources.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <functional>

namespace PeTest {

inline QString demoDllPath()
{
    return QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
}

inline bool haveMingw()
{
    return !QStandardPaths::findExecutable(QStringLiteral("i686-w64-mingw32-windres")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("i686-w64-mingw32-ld")).isEmpty();
}

/// Compiles the resource script in `folder` (files it names are relative to it) into a DLL the way
/// the demo edition is built; returns the DLL's bytes, empty on failure.
inline QByteArray buildDll(const QString& folder, const QByteArray& script)
{
    QFile rc(folder + QStringLiteral("/test.rc"));
    if (!rc.open(QIODevice::WriteOnly))
        return {};
    rc.write(script);
    rc.close();
    QProcess windres;
    windres.setWorkingDirectory(folder);
    windres.start(QStringLiteral("i686-w64-mingw32-windres"),
                  {QStringLiteral("--preprocessor=cat"), QStringLiteral("-i"), QStringLiteral("test.rc"),
                   QStringLiteral("-o"), QStringLiteral("test.o")});
    if (!windres.waitForFinished(30000) || windres.exitCode() != 0)
        return {};
    QProcess ld;
    ld.setWorkingDirectory(folder);
    ld.start(QStringLiteral("i686-w64-mingw32-ld"),
             {QStringLiteral("--dll"), QStringLiteral("-e"), QStringLiteral("0"), QStringLiteral("-o"),
              QStringLiteral("test.dll"), QStringLiteral("test.o")});
    if (!ld.waitForFinished(30000) || ld.exitCode() != 0)
        return {};
    QFile dll(folder + QStringLiteral("/test.dll"));
    return dll.open(QIODevice::ReadOnly) ? dll.readAll() : QByteArray();
}

/// Runs `each` on every bitmap of every resource library the demo edition builds (the library and
/// the bitmap's name, traced); how many it ran on.
inline int forEachDemoBitmap(const std::function<void(const Platform::PeResources&, const QString&)>& each)
{
    const QDir folder(QStringLiteral(QUENDA_BINARY_DIR "/demo/resources"));
    const QStringList libraries = folder.entryList({QStringLiteral("*.dll")}, QDir::Files);
    EXPECT_FALSE(libraries.isEmpty()) << "build the demo_resources target first";
    int seen = 0;
    for (const QString& file : libraries) {
        const Platform::PeResources lib = Platform::PeResources::fromFile(folder.filePath(file));
        EXPECT_TRUE(lib.isValid()) << file.toStdString();
        for (const QString& name : lib.bitmapNames()) {
            SCOPED_TRACE((file + u' ' + name).toStdString());
            each(lib, name);
            ++seen;
        }
    }
    return seen;
}

inline uint32_t u32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
inline uint16_t u16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}
inline void put32(QByteArray& b, qsizetype at, uint32_t v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}
inline void put16(QByteArray& b, qsizetype at, uint16_t v)
{
    qToLittleEndian<quint16>(v, b.data() + at);
}

/// A DIB header of `size` bytes: the 12-byte core header (no compression, no colour count) or an
/// info header of 40 bytes or more, the rest zero.
inline QByteArray dibHeader(uint32_t size, int32_t width, int32_t height, uint16_t bpp, uint32_t compression = 0,
                            uint32_t colours = 0)
{
    QByteArray h(int(size), '\0');
    put32(h, 0, size);
    if (size == 12) {
        put16(h, 4, uint16_t(width));
        put16(h, 6, uint16_t(height));
        put16(h, 8, 1);
        put16(h, 10, bpp);
        return h;
    }
    put32(h, 4, uint32_t(width));
    put32(h, 8, uint32_t(height));
    put16(h, 12, 1);
    put16(h, 14, bpp);
    put32(h, 16, compression);
    put32(h, 32, colours);
    return h;
}

struct Layout {
    qsizetype coff = 0;         // COFF header
    qsizetype optional = 0;     // optional header
    qsizetype sections = 0;     // section table
    qsizetype resourceDir = 0;  // data directory entry of the resources (RVA, size)
    qsizetype resourceRoot = 0; // file offset of the resource root directory
    uint32_t resourceRva = 0;
};

/// Where the parts of a well-formed PE32 or PE32+ image lie.
inline Layout layoutOf(const QByteArray& pe)
{
    Layout l;
    l.coff = u32(pe, 0x3c) + 4;
    l.optional = l.coff + 20;
    const bool plus = u16(pe, l.optional) == 0x20b;
    l.resourceDir = l.optional + (plus ? 112 : 96) + 2 * 8;
    l.sections = l.optional + u16(pe, l.coff + 16);
    l.resourceRva = u32(pe, l.resourceDir);
    for (int i = 0; i < u16(pe, l.coff + 2); ++i) {
        const qsizetype s = l.sections + i * 40;
        const uint32_t va = u32(pe, s + 12);
        if (l.resourceRva >= va && l.resourceRva < va + u32(pe, s + 16))
            l.resourceRoot = u32(pe, s + 20) + (l.resourceRva - va);
    }
    return l;
}

/// The same image with a PE32+ optional header (as a 64-bit resource DLL has): the data
/// directories move 16 bytes further and the section table follows the longer header.
inline QByteArray toPe32Plus(const QByteArray& pe32)
{
    QByteArray out = pe32;
    const Layout l = layoutOf(pe32);
    const int sectionCount = u16(pe32, l.coff + 2);
    const qsizetype oldDirs = l.optional + 96;
    const QByteArray dirs = pe32.mid(oldDirs, 16 * 8);
    const QByteArray table = pe32.mid(l.sections, sectionCount * 40);
    put16(out, l.coff, 0x8664);
    put16(out, l.coff + 16, 240);
    QByteArray header(240, '\0');
    header.replace(0, 24, pe32.mid(l.optional, 24)); // magic, linker version, sizes, entry, base of code
    put16(header, 0, 0x20b);
    header.replace(32, 32, pe32.mid(l.optional + 32, 32)); // alignments, versions, sizes, checksum...
    put32(header, 108, 16);
    header.replace(112, 128, dirs);
    out.replace(l.optional, 240, header);
    out.replace(l.optional + 240, table.size(), table);
    return out;
}

} // namespace PeTest
