#pragma once
// The lesson parts of the open book and their pages, without any window: which index names make
// the page buttons of a part, the key of a page button, whether a part holds HTML pages, the links
// inside HTML pages, the background that HTML pages are given, the page's scroll ranges and the
// size of a page preview.
#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace PartPages {

/// One page of a part: its index name and its kind by the name's ending ("jpg", "htm" or none).
struct PageEntry {
    QString name;
    QString tag;
};

/// The pages of part `letter` in unit `unitCode`, in name order. Learner mode walks the page
/// index (names beginning with "1" are no pages); design mode walks the design folder's file
/// list, where only ".jpg" and ".htm" files are pages.
QList<PageEntry> pagesOfPart(const QStringList& names, const QString& unitCode, const QString& letter,
                             bool designMode);

/// The key of a page button: BookCode, UnitCode, the part's tag and the button's caption
/// zero-padded to PageDigits (tag and caption trimmed).
QString pageKey(const QString& tabTag, const QString& buttonCaption);

/// True when some part whose letter equals `tabTag` exactly holds HTML pages.
bool isHtmlPart(const QString& tabTag);

/// The caption of the first part whose letter equals `letter`; empty when none.
QString GetCaption(const QString& letter);

/// What a link inside an HTML page asks for.
struct HtmlLink {
    enum Kind { None, Back, Go } kind = None;
    QString key; ///< the page to open, for Go
};
/// Links ending in "_Back" (exact case) go back one page; links ending in "_GO" (any case) open
/// the page key written before it, after the last "/" or "\". A key that does not fit the open
/// book's key layout is no link.
HtmlLink htmlLink(const QString& url);

/// Gives an HTML page the common background picture: in every line that holds "<body" (any case)
/// each "<body" gains the background attribute. Lines are joined by line feed and carriage return.
QByteArray addPageBackground(const QByteArray& html, const QString& backgroundPath);

/// Scroll ranges of a page buffer shown in a smaller view; never below 0.
int verticalScrollMax(int bufferHeight, int viewHeight);
int horizontalScrollMax(int bufferWidth, int viewWidth);

/// The preview size in percent from the option "PagePrevPrecent": 100 (also for 0 or no value),
/// 75, 50 or 25; anything else 0.
int previewPercent(const QString& optionValue);
/// The preview box of a page picture: half the view's width scaled by `percent`, the picture's
/// height scaled alike.
QSize previewSize(const QSize& picture, int viewWidth, int percent);

} // namespace PartPages
