#pragma once
// An edition's resource library is a Windows DLL (PE32 or PE32+). We never load or run it: the file is
// read as data and only its resource section is looked at: named BITMAP resources (names compared
// without regard to case) and STRINGTABLE strings by number. Every offset and size is checked against
// the file; a malformed file simply has no resources.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPair>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>

namespace Platform {

class PeResources {
public:
    /// An empty library (no resources).
    PeResources() = default;

    /// Reads the resource section of a PE image held in memory. A malformed image gives an empty
    /// library (isValid() false), never a crash.
    static PeResources fromBytes(const QByteArray& image);
    /// Reads the file; a missing or malformed file gives an empty library.
    static PeResources fromFile(const QString& path);

    /// True when the image was a well-formed PE file with a readable resource section.
    bool isValid() const { return m_valid; }
    /// True when a valid image is whole: every section's data lies within the file and every
    /// bitmap and string block the resource directory lists could be read. A library cut short
    /// (a broken copy or download) is valid but not whole: part of its pictures are missing.
    bool isWhole() const { return m_valid && m_whole; }
    /// True when the library has a bitmap of that name (nothing read or decoded).
    bool hasBitmap(const QString& name) const { return m_bitmaps.contains(name.toUpper()); }

    /// The DIB (BITMAPINFOHEADER, colour table, bits) of the named bitmap; empty when there is none.
    QByteArray bitmapData(const QString& name) const;
    /// The named bitmap as an image; a null image when there is none or its DIB is malformed.
    QImage bitmap(const QString& name) const;
    /// The named bitmap's size read from its header alone (nothing decoded); an invalid size when
    /// there is no such bitmap or its header is malformed.
    QSize bitmapSize(const QString& name) const;
    /// The names of every named bitmap, upper-cased, in no particular order.
    QStringList bitmapNames() const;
    /// Starts decoding the named bitmaps, in that order, on a helper thread while the caller goes
    /// on: for the pictures a first window needs. bitmap() of one of them then hands over the
    /// decoded picture, once (waiting while the helper decodes it, decoding it itself when the
    /// helper has not come to it yet). Names the library lacks are passed over. `sizedFirst` names
    /// pictures whose size alone the window reads at once (decoded later): the helper reads their
    /// headers in from the file before it decodes anything. The library's end waits for the
    /// picture being decoded, if any; the rest are left.
    void prefetchBitmaps(const QStringList& names, const QStringList& sizedFirst = {}) const;

    /// The string with that number from the string table; empty when there is none.
    QString string(uint32_t id) const;
    /// True when the string table holds a (possibly empty) entry with that number.
    bool hasString(uint32_t id) const;

private:
    bool m_valid = false;
    bool m_whole = false;
    /// The open file whose mapping m_image shows (null when the image was given as bytes); shared
    /// by every copy, so the mapping lasts as long as any of them.
    std::shared_ptr<QFile> m_mapping;
    QByteArray m_image;                                // the whole file, shared, never copied
    QHash<QString, QPair<qsizetype, qsizetype>> m_bitmaps; // upper-cased name -> offset, length of its DIB
    QHash<uint32_t, QString> m_strings;     // string number -> text
    struct Prefetch;
    /// The pictures being decoded ahead, shared by every copy; last, so that the helper's batch has
    /// ended before the image it reads goes.
    std::shared_ptr<Prefetch> m_prefetch;
};

/// Turns a device-independent bitmap (info header, colour table, bits; no file header) into an
/// image. Handles 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with bit fields, bottom-up
/// and top-down. Anything malformed or out of bounds gives a null image.
QImage dibToImage(const QByteArray& dib);
/// The width and height a DIB's header gives (what dibToImage would make); invalid when the header
/// is malformed or out of the limits dibToImage keeps.
QSize dibSize(const QByteArray& dib);

// --- loaded libraries by handle ---------------------------------------------------------------
// The program keeps module handles (ResourceDllHandle and the help or character libraries) as
// numbers. These calls stand in for loading and freeing a library: the handle names a parsed
// PeResources, 0 is never a valid handle.

/// Reads the file as a resource library; returns its handle, or 0 when the file is missing or is
/// not a PE file.
intptr_t loadResourceLibrary(const QString& path);
/// Forgets the library; false when the handle names none.
bool freeResourceLibrary(intptr_t handle);
/// The library of a handle, or nullptr.
std::shared_ptr<const PeResources> resourceLibrary(intptr_t handle);

} // namespace Platform
