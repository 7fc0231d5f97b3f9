#pragma once
// Reading an FTP server's error reply ("550 Failed to open file.") into a number and a text.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace Online {

/// The reply is cut at its first NUL and at 254 characters. Its leading digits give the number; the
/// text starts two characters after the end of those digits' first occurrence (the code and the one
/// character after it). False when the reply has no leading digits or the number is out of range.
bool parseFtpReply(const QByteArray& reply, int32_t& number, QString& text);

} // namespace Online
