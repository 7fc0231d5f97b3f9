#pragma once
// A small writer of Motion-JPEG AVI files with 16-bit PCM sound: the demo edition's movies and the
// tests' movies are made with it, so no encoder program is needed at build time.
#include <QByteArray>
#include <QList>
#include <QSize>
#include <cstdint>

namespace Movies {

struct AviMovie {
    QSize size;                 ///< picture width and height
    int framesPerSecond = 5;
    QList<QByteArray> frames;   ///< JPEG pictures, one per frame
    int sampleRate = 22050;     ///< sound: mono 16-bit PCM
    QList<int16_t> samples;
};

/// The AVI file's bytes (RIFF "AVI ", one MJPG video stream, one PCM sound stream, an index).
QByteArray aviBytes(const AviMovie& movie);

} // namespace Movies
