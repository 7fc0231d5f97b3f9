/*
 * Turns a message number into its text and scrambles subtitle lines. A look-up first asks for the
 * disc, then scans the content file line by line and falls back on the string table. The four
 * scramble functions all end in one byte routine; the QString pair wraps the byte pair in an ANSI
 * conversion.
 */
#include "content/MessageTexts.h"

#include "content/PathManager.h"
#include "core/ErrorReport.h"
#include "core/Services.h"
#include "core/VbRuntime.h"
#include "platform/CodePage.h"
#include "platform/SharedFolder.h"

#include <QBuffer>

#include <QFile>

namespace Module1 {
namespace {

// Subtitle lines: printable bytes 0x20..0xFF rotate by kScrambleShift within that range.
constexpr int kScrambleFirst = 0x20;
constexpr int kScrambleRange = 0x100 - kScrambleFirst;
constexpr int kScrambleShift = 7;

// Reading the input from its end while writing from the start does the reversal, so a second pass
// restores the order. Adding the range keeps the dividend positive for a negative shift: 0x41 has
// offset 33 and becomes 40, which is 0x48; shifted by -7 it is 33 again.
QByteArray scramble(const QByteArray& line, int shift)
{
    QByteArray out(line.size(), Qt::Uninitialized);
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int b = static_cast<unsigned char>(line[n - 1 - i]);
        int r = b;
        if (b >= kScrambleFirst)
            r = kScrambleFirst + ((b - kScrambleFirst + shift + kScrambleRange) % kScrambleRange);
        out[i] = static_cast<char>(r);
    }
    return out;
}

} // namespace

QString GetMessageText(int16_t code)
{
    if (Services::hooks().locateMediaDisc(-3355) == 2)
        return QString();
    const QString number = QString::number(code);
    const QString path = PathManager(QStringLiteral("msg.bin"), true, 0);
    // Through the shared-folder layer: a pipe or another user's link at the name is not waited on.
    QByteArray bytes;
    QString problem;
    if (Platform::readPlainFile(path, &bytes, &problem)) {
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        while (!file.atEnd()) {
            QByteArray raw = file.readLine();
            while (raw.endsWith('\n') || raw.endsWith('\r'))
                raw.chop(1);
            const QString line = Platform::decodeAnsi(raw);
            if (line.left(3) == number)
                return Vb::Trim(line.mid(3));
        }
    } else {
        ReportError(problem + u' ' + path);
    }
    // Reached when no line carries the number and also, after the report, when the file could not
    // be read.
    return Services::hooks().loadResString(code);
}

QByteArray EncodeTextLineBytes(const QByteArray& line)
{
    return scramble(line, kScrambleShift);
}

QByteArray DecodeTextLineBytes(const QByteArray& line)
{
    return scramble(line, -kScrambleShift);
}

QString EncodeTextLine(const QString& line)
{
    return Platform::decodeAnsi(EncodeTextLineBytes(Platform::toAnsi(line)));
}

QString DecodeTextLine(const QString& line)
{
    return Platform::decodeAnsi(DecodeTextLineBytes(Platform::toAnsi(line)));
}

} // namespace Module1
