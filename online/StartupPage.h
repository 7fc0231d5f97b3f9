#pragma once
// The start-up web page's request and the first line of its reply, apart from the window.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

namespace Online {

/// What the first reply line asks: show a page (its name, outer width and height) or not.
struct StartupReply {
    bool show = false;
    int width = 0;
    int height = 0;
    QString page;
};

/// Reads the first line (lines end in CR LF). "True" in characters 1-4 shows a page; width and height
/// are the leading digits of characters 6-8 and 10-12; the page is the fourth comma-separated field
/// without surrounding blanks, "WebFormPageforApp.aspx" when that is empty or missing.
StartupReply parseStartupReply(const QByteArray& body);

/// The request: base + "WebFormShowInetrnetPage.aspx" with ProgramName, FileVersion and the two file
/// dates (ISO 8601) as query values; a date that is not valid leaves its key out.
QUrl startupRequestUrl(const QString& base, const QString& programName, const QString& version,
                       const QDateTime& uniFileDate, const QDateTime& dllFileDate);

/// The page to show, base + page + "?PID= " + product number, or an empty URL when the page name holds
/// a control character or "://" or the address leaves the base's host.
QUrl startupPageUrl(const QString& base, const QString& page, int productNumber);

/// The outer size asked for, kept between 200 pixels and the screen's size.
int clampPageSize(int asked, int screen);

} // namespace Online
