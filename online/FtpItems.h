#pragma once
// One entry of an FTP listing (clsItem) and the ordered listing itself (colItem), positions from 1.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class clsItem {
public:
    QString Name;
    int32_t Attributes = 0; ///< file-attribute bits: 0x10 folder, 0x80 plain file, 0x1 read-only
    bool IsReadOnly() const { return Attributes & 0x1; }
    bool IsHidden() const { return Attributes & 0x2; }
    bool IsSystem() const { return Attributes & 0x4; }
    bool IsDirectory() const { return Attributes & 0x10; }
    bool IsArchive() const { return Attributes & 0x20; }
    bool IsNormal() const { return Attributes & 0x80; }
    bool IsTemporary() const { return Attributes & 0x100; }
    bool IsCompressed() const { return Attributes & 0x800; }
    bool IsOffline() const { return Attributes & 0x1000; }
};

class colItem {
public:
    /// Appends an entry and returns it. Names that differ only in letter case are both kept; a look-up
    /// by name finds the first.
    clsItem* Add(const QString& name, int32_t attributes);
    void Clear();
    int32_t Count() const { return int32_t(m_items.size()); }
    /// 0 when removed; -1 (nothing removed) outside 1 to Count.
    int32_t Remove(int32_t position);
    /// nullptr outside 1 to Count, or when no entry has that name (any letter case).
    clsItem* Item(int32_t position) const;
    clsItem* Item(const QString& name) const;

private:
    std::vector<std::unique_ptr<clsItem>> m_items;
};
