// The page-flip album's page-turn sound in the demo edition: "flip.wav" in the program folder.
#include "DemoContent.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Demo {
namespace {

void le16(QByteArray& b, int v)
{
    char x[2];
    qToLittleEndian<int16_t>(int16_t(v), x);
    b.append(x, 2);
}

void le32(QByteArray& b, int v)
{
    char x[4];
    qToLittleEndian<int32_t>(v, x);
    b.append(x, 4);
}

/// A paper rustle: noise through a band that rises as the page swings over, with a quick onset and
/// a soft end. Seeded, so every build writes the same bytes.
QByteArray pageTurnWave()
{
    constexpr int rate = 22050;
    constexpr int samples = rate * 380 / 1000;
    uint32_t seed = 0x2545F491u;
    double low = 0, lowSlow = 0;
    QByteArray pcm;
    pcm.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = (int32_t(seed >> 8) - (1 << 23)) / double(1 << 23);
        const double t = double(i) / samples;
        // Band from a rising low-pass minus a slower one (a simple band-pass).
        const double cutoff = 700 + 2600 * t;
        const double a = 1 - std::exp(-2 * M_PI * cutoff / rate);
        const double aSlow = 1 - std::exp(-2 * M_PI * 250.0 / rate);
        low += a * (noise - low);
        lowSlow += aSlow * (low - lowSlow);
        const double band = low - lowSlow;
        const double envelope = std::min(1.0, t / 0.06) * std::pow(1 - t, 1.6) * (0.75 + 0.25 * std::sin(t * 9 * M_PI));
        le16(pcm, int(std::clamp(band * envelope * 26000, -32767.0, 32767.0)));
    }
    QByteArray wav = "RIFF";
    le32(wav, 36 + int(pcm.size()));
    wav += "WAVEfmt ";
    le32(wav, 16);
    le16(wav, 1); // PCM
    le16(wav, 1);
    le32(wav, rate);
    le32(wav, rate * 2);
    le16(wav, 2);
    le16(wav, 16);
    wav += "data";
    le32(wav, int(pcm.size()));
    return wav + pcm;
}

} // namespace

bool writeAlbumSound(const QString& root, QString* error)
{
    const QString path = root + QStringLiteral("/flip.wav");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString why;
    if (Platform::writeFileAtomically(path, pageTurnWave(), &why))
        return true;
    *error = why + u' ' + path;
    return false;
}

} // namespace Demo
