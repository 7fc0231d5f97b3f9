/*
 * Picks and names the pages of a lesson part, reads the links of HTML pages, gives those pages a
 * background, and works out scroll ranges and preview sizes. Nothing is stored here: the functions
 * take the open book's codes, digits and parts from programState() and split or check keys with
 * PageKeyLayout::current(), so results follow the book that is open at the call.
 */
#include "page/PartPages.h"

#include "core/ProgramState.h"
#include "page/PageNavigation.h"

#include <QRegularExpression>
#include <QUrl>

namespace PartPages {

QList<PageEntry> pagesOfPart(const QStringList& names, const QString& unitCode, const QString& letter,
                             bool designMode)
{
    const PageKeyLayout l = PageKeyLayout::current();
    QList<PageEntry> pages;
    for (const QString& raw : names) {
        const QString name = raw.trimmed();
        if (l.unitOf(name).compare(unitCode, Qt::CaseInsensitive) != 0
            || l.letterOf(name).compare(letter.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // The last three characters decide, with no look at the dot. In lower case they also
        // become the tag, so "X.JPG" is tagged "jpg".
        const QString ending = name.right(3).toLower();
        if (designMode ? (ending != u"htm" && ending != u"jpg") : name.startsWith(u'1'))
            continue;
        pages.append({name, ending == u"htm" || ending == u"jpg" ? ending : QString()});
    }
    return pages;
}

QString pageKey(const QString& tabTag, const QString& buttonCaption)
{
    // With PageDigits 3, a caption of " 7 " ends the key in "007".
    const ProgramState& s = programState();
    return s.BookCode + s.UnitCode + tabTag.trimmed()
           + PageNavigation::pad(PageNavigation::numericValue(buttonCaption.trimmed()), s.PageDigits);
}

bool isHtmlPart(const QString& tabTag)
{
    // A matching row with another HtmlPages value does not end the search, since a later row may
    // still answer true.
    for (const LessonPartRecord& row : programState().LessonParts)
        if (row.Letter == tabTag && row.HtmlPages == 1)
            return true;
    return false;
}

QString GetCaption(const QString& letter)
{
    for (const LessonPartRecord& row : programState().LessonParts)
        if (row.Letter.compare(letter, Qt::CaseInsensitive) == 0)
            return row.Caption;
    return {};
}

HtmlLink htmlLink(const QString& url)
{
    HtmlLink link;
    // Tested first and in exact case: "_back" falls through to the next test and ends as None.
    if (url.endsWith(QStringLiteral("_Back"))) {
        link.kind = HtmlLink::Back;
        return link;
    }
    if (!url.endsWith(QStringLiteral("_GO"), Qt::CaseInsensitive))
        return link;
    const QString body = url.left(url.size() - 3);
    // Without a slash or backslash this is -1, and the key below is then the whole body. From
    // "pages/ABC_GO" the body is "pages/ABC", the slash stands at 5 and the key is "ABC".
    const int slash = int(std::max(body.lastIndexOf(u'/'), body.lastIndexOf(u'\\')));
    const QString key = body.mid(slash + 1);
    if (!PageKeyLayout::current().isWellFormed(key))
        return link;
    link.kind = HtmlLink::Go;
    link.key = key;
    return link;
}

QByteArray addPageBackground(const QByteArray& html, const QString& backgroundPath)
{
    // The address is written percent-encoded, so it reads the same in every code page of a page.
    QByteArray address = QUrl::fromLocalFile(backgroundPath).toEncoded();
    // The attribute value stands in single quotes and QUrl leaves an apostrophe as it is, so one
    // in the path would end the value early.
    address.replace('\'', "%27");
    const QByteArray attribute = "<body  background = '" + address + "' ";
    static const QRegularExpression body(QStringLiteral("<body"), QRegularExpression::CaseInsensitiveOption);
    QByteArray out;
    QList<QByteArray> lines = html.split('\n');
    // A text ending in a line feed splits into one empty piece too many; kept, it would add a
    // blank line. Empty input gives empty output.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Only the ASCII bytes of "<body" matter, so the line is searched as Latin-1 text.
        QString text = QString::fromLatin1(line);
        if (text.contains(body)) {
            text.replace(body, QString::fromLatin1(attribute));
            line = text.toLatin1();
        }
        out += line;
        out += "\n\r";
    }
    return out;
}

int verticalScrollMax(int bufferHeight, int viewHeight)
{
    return std::max(0, bufferHeight - viewHeight);
}

int horizontalScrollMax(int bufferWidth, int viewWidth)
{
    return std::max(0, bufferWidth - viewWidth);
}

int previewPercent(const QString& optionValue)
{
    const int64_t p = PageNavigation::numericValue(optionValue);
    // An unsupported value such as 80 gives 0, which previewSize turns into an empty box.
    switch (p) {
    case 0:
    case 100: return 100;
    case 75:
    case 50:
    case 25: return int(p);
    default: return 0;
    }
}

QSize previewSize(const QSize& picture, int viewWidth, int percent)
{
    if (viewWidth <= 0)
        return {0, 0};
    // For a view 800 wide and 50 percent the width is 400 * 50 / 100 = 200, and a picture 1200
    // high gets 1200 * 200 / 800 = 300. The picture's own width plays no part, and the 64-bit
    // product keeps tall pictures from overflowing.
    const int width = viewWidth / 2 * percent / 100;
    return {width, int(int64_t(picture.height()) * width / viewWidth)};
}

} // namespace PartPages
