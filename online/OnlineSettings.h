#pragma once
// Where the online services reach the maker: machine-wide settings (registry.ini beside the program,
// key "SoftWare\QuendaOnline"), each with the maker's own address as its default.
#include <QString>

namespace Online {

/// "UpdateServer": the update FTP server as ftp://host:port (anonymous login).
QString updateServer();
/// "WebBaseUrl", or "WebBaseUrlDesign" in DesignMode: the web application's base address, ending "/".
QString webBaseUrl(bool designMode);

} // namespace Online
