/*
 * Leads from a typed word to a meaning page, and from a link back to a word. Typed text is reduced
 * to a search form; the number of its list entry picks a 17-byte reference, whose page key and
 * anchor say which section to cut from which page. Links in the assembled sections are marked with
 * @, so that an address can be rebuilt as such a reference and traced to its list entry. Separate
 * from this, the last functions work out row and scroll positions for list keys.
 */
#include "dictionary/DictionarySearch.h"

#include "core/ProgramState.h"
#include "dictionary/DictionaryFiles.h"
#include "platform/CodePage.h"
#include "platform/SharedFolder.h"

#include <QFile>
#include <algorithm>

namespace Dictionary {
namespace {

/// The code-page byte of a character: the headword lists are read in code page 1256, typed letters
/// missing there are taken by their windows-1252 code.
int ansiCode(QChar c)
{
    if (c.unicode() < 0x80)
        return c.unicode();
    // The order of the pages decides the code. The letter ñ has no place in 1256, so 1252 gives
    // 241 and foldAccent makes it n; a letter in neither page gives -1 and stays as it is.
    for (Platform::CodePage cp : {Platform::CodePage::Windows1256, Platform::CodePage::Windows1252}) {
        const Platform::AnsiText t = Platform::encodeAnsi(QStringView(&c, 1), cp);
        if (t.ok() && t.bytes.size() == 1)
            return uint8_t(t.bytes[0]);
    }
    return -1;
}

QChar foldAccent(QChar c)
{
    switch (ansiCode(c)) {
    case 224: case 225: case 226: case 227: case 228: case 229: return u'a';
    case 193: case 197: return u'A';
    case 201: return u'E';
    case 231: return u'c';
    case 232: case 233: case 234: case 235: return u'e';
    case 236: case 237: case 238: case 239: return u'i';
    case 206: return u'I';
    case 241: return u'n';
    case 242: case 243: case 244: case 245: case 246: case 248: return u'o';
    case 214: return u'O';
    case 249: case 250: case 251: case 252: return u'u';
    case 218: case 220: return u'U';
    default: return c;
    }
}

const QByteArray kEndMark = QByteArrayLiteral("<!--end-->");

} // namespace

// The order of steps matters: with trailingMarkRule "color(ed).!" loses "!", then ".", then ")",
// and ends as "color ed", because each removal brings the next mark to the end. Without the rule
// inner marks leave no space: "U.S." gives "US" instead of "U S".
QString RemoveSignMain(const QString& text, bool trailingMarkRule)
{
    QString t = text;
    t.remove(u'!');
    if (trailingMarkRule && t.endsWith(u'.')) {
        t.chop(1);
        t.replace(u'.', u' ');
    } else {
        t.remove(u'.');
    }
    t.remove(u',');
    t.replace(u'/', u' ');
    for (QChar& c : t)
        c = foldAccent(c);
    if (trailingMarkRule && t.endsWith(u')')) {
        t.chop(1);
        t.replace(u'(', u' ');
    } else {
        t.remove(u')');
        t.remove(u'(');
    }
    t.replace(QStringLiteral("\""), QStringLiteral("``"));
    return t;
}

bool IsInvalidDicEntry(const QString& word)
{
    if (!programState().ErshadMode)
        return false;
    const QString up = word.toUpper();
    if (up == u"ISRAEL" || up == u"ISRAELI" || up == u"ISR.")
        return true;
    static const QStringList blocked = {QStringLiteral("kibbutz"), QStringLiteral("israel"),
                                        QStringLiteral("holocaust"), QStringLiteral("diamond"),
                                        QStringLiteral("jack"), QStringLiteral("kibbuts"),
                                        QStringLiteral("arabian gulf"), QStringLiteral("persian gulf")};
    // The whole text must match, in either case: "Jack" is blocked and "jackpot" is not.
    return blocked.contains(word.toLower());
}

QString FindawordForm(const QString& word)
{
    QString w = word;
    w.remove(u'.');
    w.remove(u'!');
    for (QChar& c : w) {
        switch (ansiCode(c)) {
        case 224: c = u'a'; break;
        case 197: c = u'A'; break;
        case 243: c = u'o'; break;
        default: break;
        }
    }
    w.replace(u'/', u' ');
    return w.toUpper();
}

ReferenceRun CollectReferences(const QString& form, const QString& searchIndexPath, const QString& referencePath)
{
    ReferenceRun run;
    const QByteArray w = Platform::toAnsi(form);
    bool movedDown = false, found = false;
    // Probes are not upper-cased here, so the form must already have the case of the list. The run
    // begins at whatever entry the search returns, which for an absent form is its nearest
    // neighbour.
    int32_t n = Module1::FindWordInIndexBytes(w, searchIndexPath, false, movedDown, 0, found);
    if (n < 0)
        n = Module1::FindWordInIndexBytes(w, searchIndexPath, false, movedDown, 1, found);
    if (n < 1)
        return run;
    auto entry = [&](int32_t k) { return Platform::toAnsi(QuendaDic::ReadIndexedString(k, searchIndexPath)); };
    // Equal entries stand side by side and the search may land on any of them. If it lands on 7 in
    // a run from 5 to 8, first becomes 5 and four numbers are collected.
    int32_t first = n;
    while (first > 1 && entry(first - 1) == w)
        --first;
    QList<int32_t> numbers{first};
    for (int32_t k = first + 1; entry(k) == w; ++k)
        numbers.append(k);
    run.first = first;
    QFile refs;
    const bool open = !referencePath.isEmpty() && Platform::openPlainFile(refs, referencePath);
    // Reference k starts at byte (k - 1) * 17, so entry 3 is at 34. A failed read still adds an
    // empty text, which keeps references[i] tied to entry first + i.
    for (int32_t k : numbers) {
        QByteArray bytes;
        if (open && refs.seek(int64_t(k - 1) * 17))
            bytes = refs.read(17);
        run.references.append(Module1::BytesToString(bytes));
    }
    return run;
}

QString ReferencePageKey(const QString& reference)
{
    return reference.mid(4, 4);
}

// A 17-character reference holds 4 unused characters, 4 of page key, 8 of anchor and 1 unused,
// hence 17 - 9 = 8; padding spaces are dropped. One built by CrossReference may be longer and
// carry a longer anchor.
QString ReferenceAnchor(const QString& reference)
{
    if (reference.size() < 10)
        return QString();
    QString a = reference.mid(8, reference.size() - 9);
    while (a.endsWith(u' '))
        a.chop(1);
    return a;
}

QStringList SortedUniqueReferences(QStringList references)
{
    std::sort(references.begin(), references.end(), [](const QString& a, const QString& b) {
        return Module1::CompareWords(a, b, 1) < 0;
    });
    QStringList out;
    for (const QString& r : references)
        if (out.isEmpty() || out.last() != r)
            out.append(r);
    return out;
}

// Only neighbouring doubles are dropped, so equal references must stand together, as
// SortedUniqueReferences leaves them. The first reference's page supplies the head even when its
// own anchor is not found.
QByteArray ComposeMeaningPage(const QStringList& references,
                              const std::function<QByteArray(const QString& pageKey)>& pageBytes)
{
    QStringList unique;
    for (const QString& r : references)
        if (unique.isEmpty() || unique.last() != r)
            unique.append(r);
    QByteArray head, sections;
    bool first = true;
    for (const QString& r : unique) {
        const QByteArray page = pageBytes(ReferencePageKey(r));
        if (first) {
            first = false;
            const qsizetype mark = page.indexOf(kEndMark);
            // The extra byte is the "<" of the mark; the literal "!--end-->" in the return
            // completes it.
            if (mark >= 0)
                head = page.left(mark + 1);
        }
        const QByteArray anchor = Platform::toAnsi(ReferenceAnchor(r));
        if (page.isEmpty() || anchor.isEmpty())
            continue;
        // The whole anchor in quotes first; an anchor that only begins a name is taken as well.
        qsizetype at = page.indexOf(QByteArrayLiteral("NAME=\"") + anchor + '"');
        if (at < 0)
            at = page.indexOf(QByteArrayLiteral("NAME=\"") + anchor);
        if (at < 0)
            continue;
        qsizetype end = page.indexOf(kEndMark, at);
        if (end < 0)
            end = page.size();
        // The cut begins at NAME, inside a tag, so the opening tags are written anew; the end
        // mark, left out of the cut, is put back.
        sections += QByteArrayLiteral("<TABLE><TR><TD><A ") + page.mid(at, end - at) + kEndMark;
    }
    // The @ is what CrossReference looks for to recognise a link to another section.
    sections.replace("htm#", "htm@");
    return head + QByteArrayLiteral("!--end-->") + sections;
}

bool IsSoundLink(const QString& address)
{
    return address.right(3).compare(QStringLiteral("WAV"), Qt::CaseInsensitive) == 0;
}

QString SoundLinkName(const QString& address)
{
    // Without a slash of either kind both searches give -1, and the whole address is the name.
    const qsizetype cut = std::max(address.lastIndexOf(u'\\'), address.lastIndexOf(u'/'));
    return address.mid(cut + 1);
}

QString SoundLinkKey(const QString& name)
{
    return name.left(std::max<qsizetype>(0, name.size() - 4));
}

QString CrossReference(const QString& address)
{
    if (!address.contains(u'@'))
        return QString();
    // For "x/ab12.htm@name" the result is 4 spaces, "ab12name" and a space, 13 characters:
    // ReferencePageKey takes "ab12" and ReferenceAnchor 13 - 9 = 4 characters, "name". The split
    // relies on page names of four characters.
    QString tail = SoundLinkName(address);
    tail.replace(QStringLiteral(".htm@"), QString(), Qt::CaseSensitive);
    // Four unused characters, the page key and the anchor, and the unused last character.
    return QStringLiteral("    ") + tail + u' ';
}

QString SearchFormOfReference(const QString& reference, const QString& searchIndexPath, const QString& referencePath)
{
    const QString key = ReferencePageKey(reference);
    const QString anchor = ReferenceAnchor(reference);
    // The reference file is small beside the pages (17 bytes an entry): one pass finds the entry.
    QByteArray all;
    if (key.trimmed().isEmpty() || anchor.isEmpty() || referencePath.isEmpty() || !Platform::readPlainFile(referencePath, &all))
        return QString();
    // Stored anchors hold at most 8 characters, so a longer one can match only by its beginning:
    // "abandonment" accepts "abandonm". The first such entry is kept while the scan goes on, since
    // an exact match further down wins. Position 34 is entry 34 / 17 + 1 = 3.
    int32_t exact = 0, cut = 0;
    for (qsizetype at = 0; at + 17 <= all.size() && exact == 0; at += 17) {
        const QString r = Module1::BytesToString(all.mid(at, 17));
        if (ReferencePageKey(r).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        const QString a = ReferenceAnchor(r);
        if (a == anchor)
            exact = int32_t(at / 17) + 1;
        else if (cut == 0 && a.size() == 8 && anchor.startsWith(a))
            cut = int32_t(at / 17) + 1;
    }
    const int32_t entry = exact ? exact : cut;
    return entry ? QuendaDic::ReadIndexedString(entry, searchIndexPath) : QString();
}

QString HeadwordOfSearchForm(const QString& form, const QString& headwordListPath)
{
    if (form.isEmpty())
        return form;
    const QByteArray w = Module1::UpperAnsi(Platform::toAnsi(form));
    bool movedDown = false, found = false;
    int32_t n = Module1::FindWordInIndexBytes(w, headwordListPath, true, movedDown, 0, found);
    if (!found)
        n = Module1::FindWordInIndexBytes(w, headwordListPath, true, movedDown, 1, found);
    return found && n > 0 ? QuendaDic::ReadIndexedString(n, headwordListPath) : form;
}

QByteArray FrenchMeaningPage(const QByteArray& meaning)
{
    return QByteArrayLiteral(
               "<html dir='rtl'><head><meta http-equiv='Content-Type' content='text/html; charset=windows-1256'>"
               "<meta http-equiv='Content-Radariva' content='fa'><title>New Page 1</title></head>"
               "<body bgcolor='#ff8c94'><p><b><font face='Tahoma' size='2'>")
           + meaning + QByteArrayLiteral("</font></b></p></body></html>");
}

// Down and Up change the value only when the selection is already on row 11 or row 0; elsewhere
// the state comes back unchanged. PageDown in a full list first goes to row 11 and from there adds
// 11: with max 100, value 85 becomes 96, then 100.
ListKeyState ListEntryKeyDown(ListKey key, ListKeyState s, int rowCount, int min, int max)
{
    switch (key) {
    case ListKey::Down:
        if (s.selectedRow == 11 && s.value < max) {
            ++s.value;
            s.selectedRow = 11;
        }
        break;
    case ListKey::Up:
        if (s.selectedRow == 0 && s.value > min) {
            --s.value;
            s.selectedRow = 0;
        }
        break;
    case ListKey::PageDown:
        if (rowCount > 11 && s.selectedRow != 11) {
            s.selectedRow = 11;
        } else {
            s.value = (s.value < max && max - s.value > 11) ? s.value + 11 : max;
            s.selectedRow = 11;
        }
        break;
    case ListKey::PageUp:
        if (s.selectedRow != 0) {
            s.selectedRow = 0;
        } else {
            s.value = s.value < 12 ? min : s.value - 11;
            s.selectedRow = 11;
        }
        break;
    }
    return s;
}

// Keeps the result within the rows present. With nothing selected (-1) both Down and Up give row
// 0, and an empty list gives -1.
int ListOwnKey(ListKey key, int selectedRow, int rowCount)
{
    if (rowCount < 1)
        return -1;
    switch (key) {
    case ListKey::Down: return std::min(selectedRow + 1, rowCount - 1);
    case ListKey::Up: return std::max(selectedRow - 1, 0);
    case ListKey::PageDown: return rowCount - 1;
    case ListKey::PageUp: return 0;
    }
    return selectedRow;
}

} // namespace Dictionary
