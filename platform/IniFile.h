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

    /// Reads the file; a missing or unreadable file leaves an empty document and says which. Text
    /// that is not UTF-8 is read as ANSI text in the Arabic code page (a file from Windows), or with
    /// `utf8Only` (a file only this program writes) as UTF-8 with the broken bytes replaced.
    LoadStatus load(bool utf8Only = false);
    /// Parses text held in memory (both "\n" and "\r\n" line ends).
    void parse(const QString& text);

    /// Writes the document with CRLF line ends through a temporary file renamed over the old one.
    /// False with errorString() set when the folder or file cannot be written (a read-only file too).
    bool save();
    QString errorString() const { return m_error; }
    /// After load() or parse(): empty when every line is a section, a setting, a comment or blank;
    /// otherwise what is wrong with the first line that is not (a file cut inside a line, bytes that
    /// are not text). Values are not judged.
    QString damage() const { return m_damage; }
    /// Drops the lines damage() judged (a damaged section name with its settings), so that a file
    /// written anew is sound.
    void removeDamagedLines();
    /// After load(): the file held bytes that are not UTF-8.
    bool notUtf8() const { return m_notUtf8; }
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
        bool damaged = false;
    };
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    int sectionEnd(int sectionLine) const;
    /// The line of the key in the section; -1 when either is missing.
    int findEntry(const QString& section, const QString& key) const;

    QString m_path;
    QString m_error;
    QString m_damage;
    bool m_notUtf8 = false;
    QList<Line> m_lines;
};

/// Windows' reading rule: trimmed, one pair of matching surrounding quotes removed.
QString iniCookedValue(const QString& raw);

/// Keeps a damaged settings file as "<name>_Damaged.<ext>" beside it ("<name>_Damaged2.<ext>" and
/// so on when that is taken), before it is written anew: a second name for the same file where the
/// file system allows it (no space needed, the file stays in place until it is replaced), else a
/// copy. The name kept, or empty with the reason (a sentence for the person) in `why`.
QString keepDamagedFileAside(const QString& path, QString* why);
/// What the person is told once a damaged settings file was kept aside.
QString damagedFileKeptNotice(const QString& path, const QString& damage, const QString& kept);

} // namespace Platform
