#pragma once
// Windows-compatible INI files: sections and keys matched without regard to case, CRLF tolerated,
// the first '=' splits key from value, values trimmed of spaces and of one pair of surrounding quotes.
// Writing keeps every other line and the spelling of existing names, and replaces the file atomically.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Platform {

class IniFile {
public:
    enum class LoadStatus { Ok, Missing, Unreadable };

    IniFile() = default;
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    /// Reads the file; a missing or unreadable file leaves an empty document and says which.
    LoadStatus load();
    /// Parses text held in memory (both "\n" and "\r\n" line ends).
    void parse(const QString& text);

    /// Writes the document with CRLF line ends through a temporary file renamed over the old one.
    /// False with errorString() set when the folder or file cannot be written (a read-only file too).
    bool save();
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }
    void setPath(const QString& p) { m_path = p; }

    /// The value as Windows returns it, or nothing when the section or key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    /// The text after '=' trimmed of spaces only (for stores that quote values themselves).
    std::optional<QString> rawValue(const QString& section, const QString& key) const;
    void renameSection(const QString& from, const QString& to);
    /// Sets a value in memory, creating the section at the end and the key after the section's last key.
    void setValue(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);
    /// Adds an empty section when missing (a section can exist with no keys).
    void ensureSection(const QString& section);

    bool hasSection(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    QString toText() const;

private:
    struct Line {
        enum Kind { Other, Section, Entry } kind = Other;
        QString text;   // the raw line for Other; the name for Section; the key for Entry
        QString value;  // for Entry: the raw text after '='
    };
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    int sectionEnd(int sectionLine) const;
    /// The line of the key in the section; -1 when either is missing.
    int findEntry(const QString& section, const QString& key) const;

    QString m_path;
    QString m_error;
    QList<Line> m_lines;
};

/// Windows' reading rule: trimmed, one pair of matching surrounding quotes removed.
QString iniCookedValue(const QString& raw);

} // namespace Platform
