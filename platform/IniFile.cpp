#include "platform/IniFile.h"
#include "platform/CodePage.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

static bool sameName(const QString& a, const QString& b)
{
    // Names of other lengths never match (case is folded letter by letter): not compared.
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

QString iniCookedValue(const QString& raw)
{
    QString v = raw.trimmed();
    if (v.size() >= 2) {
        const QChar f = v.front(), l = v.back();
        if ((f == u'"' && l == u'"') || (f == u'\'' && l == u'\''))
            v = v.mid(1, v.size() - 2);
    }
    return v;
}

namespace {

bool holdsControl(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t')
            return true;
    return false;
}

/// What makes one line (without its line end) something other than a line of an INI file; empty
/// when nothing does. Values are not judged (a value may hold anything); names and lines without
/// '=' are.
QString lineDamage(QStringView row)
{
    const QStringView t = row.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
        return QString();
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close < 0 || holdsControl(t.left(close)))
            return QStringLiteral("a section name is cut off or holds bytes that are not text");
        return QString();
    }
    const qsizetype eq = row.indexOf(u'=');
    if (eq < 0)
        return QStringLiteral("a line is neither a section, a setting nor a comment");
    if (holdsControl(row.left(eq)))
        return QStringLiteral("a setting's name holds bytes that are not text");
    return QString();
}

} // namespace

IniFile::LoadStatus IniFile::load(bool utf8Only)
{
    m_lines.clear();
    m_error.clear();
    m_damage.clear();
    m_notUtf8 = false;
    // Read through the shared-folder layer: the file may lie in a folder other users write (the
    // learners' "Res/"), where another user's link is never followed and a pipe never blocks.
    QByteArray bytes;
    bool missing = false;
    if (!readPlainFile(m_path, &bytes, &m_error, &missing)) {
        if (missing) {
            m_error.clear();
            return LoadStatus::Missing;
        }
        return LoadStatus::Unreadable;
    }
    // Files written here are UTF-8; files from Windows are ANSI in the Arabic code page.
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = toUtf16(bytes);
    if (toUtf16.hasError()) {
        m_notUtf8 = true;
        if (!utf8Only)
            text = decodeAnsi(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    parse(text);
    return LoadStatus::Ok;
}

void IniFile::parse(const QString& text)
{
    m_lines.clear();
    m_damage.clear();
    const QStringList rows = text.split(u'\n');
    for (int i = 0; i < rows.size(); ++i) {
        QString row = rows[i];
        if (row.endsWith(u'\r'))
            row.chop(1);
        if (i == rows.size() - 1 && row.isEmpty())
            break; // the newline that ends the last line
        Line line;
        const QString t = row.trimmed();
        if (t.startsWith(u'[')) {
            const int close = t.indexOf(u']');
            line.kind = Line::Section;
            line.text = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        } else if (!t.startsWith(u';') && t.contains(u'=')) {
            const int eq = row.indexOf(u'=');
            line.kind = Line::Entry;
            line.text = row.left(eq).trimmed();
            line.value = row.mid(eq + 1);
        } else {
            line.kind = Line::Other;
            line.text = row;
        }
        if (const QString damage = lineDamage(row); !damage.isEmpty()) {
            line.damaged = true;
            if (m_damage.isEmpty())
                m_damage = damage;
        }
        m_lines.append(line);
    }
}

void IniFile::removeDamagedLines()
{
    for (qsizetype i = 0; i < m_lines.size();) {
        if (!m_lines[i].damaged) {
            ++i;
            continue;
        }
        // A damaged section name takes its settings with it: they would land in the section above.
        const qsizetype end = m_lines[i].kind == Line::Section ? sectionEnd(int(i)) : i + 1;
        m_lines.remove(i, end - i);
    }
    m_damage.clear();
}

QString IniFile::toText() const
{
    QString out;
    for (const Line& l : m_lines) {
        switch (l.kind) {
        case Line::Section: out += u'[' + l.text + u']'; break;
        case Line::Entry: out += l.text + u'=' + l.value; break;
        case Line::Other: out += l.text; break;
        }
        out += QStringLiteral("\r\n");
    }
    return out;
}

bool IniFile::save()
{
    m_error.clear();
    QFileInfo fi(m_path);
    // A file without write permission is read-only, as the read-only attribute is on Windows, even
    // for a user (root) whom the system would let write it.
    if (fi.exists() && !(fi.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther))) {
        m_error = QStringLiteral("The file \"%1\" is read-only.").arg(m_path);
        return false;
    }
    return writeFileAtomically(m_path, toText().toUtf8(), &m_error);
}

int IniFile::findSection(const QString& section) const
{
    const QString name = section.trimmed();
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].text, name))
            return i;
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Section)
        ++i;
    return i;
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    const QString k = key.trimmed();
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Entry && sameName(m_lines[i].text, k))
            return i;
    return -1;
}

int IniFile::findEntry(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    return s < 0 ? -1 : findKey(s, key);
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const int k = findEntry(section, key);
    if (k < 0)
        return std::nullopt;
    return iniCookedValue(m_lines[k].value);
}

std::optional<QString> IniFile::rawValue(const QString& section, const QString& key) const
{
    const int k = findEntry(section, key);
    if (k < 0)
        return std::nullopt;
    return m_lines[k].value.trimmed();
}

void IniFile::renameSection(const QString& from, const QString& to)
{
    const int s = findSection(from);
    if (s >= 0)
        m_lines[s].text = to;
}

void IniFile::ensureSection(const QString& section)
{
    if (findSection(section) >= 0)
        return;
    Line l;
    l.kind = Line::Section;
    l.text = section.trimmed();
    m_lines.append(l);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    ensureSection(section);
    const int s = findSection(section);
    const int k = findKey(s, key);
    if (k >= 0) {
        m_lines[k].value = value;
        return;
    }
    // After the last entry of the section, before blank lines and comments that lead to the next one.
    int at = s + 1;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Entry)
            at = i + 1;
    Line l;
    l.kind = Line::Entry;
    l.text = key.trimmed();
    l.value = value;
    m_lines.insert(at, l);
}

void IniFile::removeKey(const QString& section, const QString& key)
{
    const int k = findEntry(section, key);
    if (k >= 0)
        m_lines.removeAt(k);
}

void IniFile::removeSection(const QString& section)
{
    const int s = findSection(section);
    if (s < 0)
        return;
    m_lines.remove(s, sectionEnd(s) - s);
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line& l : m_lines)
        if (l.kind == Line::Section)
            out.append(l.text);
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Entry)
            out.append(m_lines[i].text);
    return out;
}

static QString notKept(const QString& path, const QString& why)
{
    return QStringLiteral("The settings file \"%1\" is damaged and could not be kept aside before it is "
                          "written anew: %2").arg(QDir::toNativeSeparators(path), why);
}

QString keepDamagedFileAside(const QString& path, QString* why)
{
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral("_Damaged"));
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 1; n <= 9999; ++n) {
        const QString target = stem + (n > 1 ? QString::number(n) : QString()) + suffix;
        const QFileInfo t(target);
        if (t.exists() || t.isSymLink())
            continue;
        // A second name made in the held folder, for the plain file standing there (never what a
        // link names); else a copy, saved as any file of the program is.
        QString problem;
        QByteArray leaf;
        if (const int dir = openTrustedParent(path, &leaf, &problem); dir >= 0) {
            struct stat st {};
            const QByteArray second = QFile::encodeName(t.fileName());
            const bool linked = ::fstatat(dir, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
                                && ::linkat(dir, leaf.constData(), dir, second.constData(), 0) == 0;
            ::close(dir);
            if (linked)
                return target;
        }
        if (copyFile(path, target, &problem))
            return target;
        *why = notKept(path, problem);
        return QString();
    }
    *why = notKept(path, QStringLiteral("every name for it is taken"));
    return QString();
}

QString damagedFileKeptNotice(const QString& path, const QString& damage, const QString& kept)
{
    return QStringLiteral("The settings file \"%1\" was damaged (%2). It has been kept as \"%3\" beside it, "
                          "and the settings are saved in a new file; some of them may have to be chosen again.")
        .arg(QDir::toNativeSeparators(path), damage, QFileInfo(kept).fileName());
}

} // namespace Platform
