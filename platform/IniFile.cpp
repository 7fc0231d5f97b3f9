#include "platform/IniFile.h"
#include "platform/CodePage.h"
#include "platform/SafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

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

IniFile::LoadStatus IniFile::load()
{
    m_lines.clear();
    m_error.clear();
    QFile f(m_path);
    if (!f.exists())
        return LoadStatus::Missing;
    if (QFileInfo(m_path).isDir() || !f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return LoadStatus::Unreadable;
    }
    const QByteArray bytes = f.readAll();
    // Files written here are UTF-8; files from Windows are ANSI in the Arabic code page.
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = toUtf16(bytes);
    if (toUtf16.hasError())
        text = decodeAnsi(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    parse(text);
    return LoadStatus::Ok;
}

void IniFile::parse(const QString& text)
{
    m_lines.clear();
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
        m_lines.append(line);
    }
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

} // namespace Platform
