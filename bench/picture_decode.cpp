// Decoding the largest picture of the demo's resource library (a full-screen start-screen
// background) into an image, against two baselines measured in the same run: copying the same
// bytes into an image of the same size (what no decoder can beat) and Qt's own bitmap reader.
#include "bench/RatioReporter.h"
#include "platform/PeResources.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

QByteArray g_dib;     // the picture as the library holds it
QByteArray g_bmpFile; // the same behind a bitmap file header, for Qt's reader

uint32_t le32(const QByteArray& b, int at)
{
    uint32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

bool setUp()
{
    const Platform::PeResources lib =
        Platform::PeResources::fromFile(QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll"));
    qint64 largest = 0;
    for (const QString& name : lib.bitmapNames()) {
        const QSize size = lib.bitmapSize(name);
        if (qint64(size.width()) * size.height() > largest) {
            largest = qint64(size.width()) * size.height();
            g_dib = lib.bitmapData(name);
        }
    }
    if (g_dib.isEmpty())
        return false;
    const uint16_t bpp = uint16_t(le32(g_dib, 14));
    const uint32_t used = le32(g_dib, 32);
    const uint32_t palette = bpp <= 8 ? 4 * (used ? used : 1u << bpp) : 0;
    g_bmpFile = QByteArray("BM") + QByteArray(12, '\0') + g_dib;
    const uint32_t fileSize = uint32_t(g_bmpFile.size()), offset = 14 + le32(g_dib, 0) + palette;
    std::memcpy(g_bmpFile.data() + 2, &fileSize, 4);
    std::memcpy(g_bmpFile.data() + 10, &offset, 4);
    std::printf("picture: %d x %d, %d bits\n", Platform::dibSize(g_dib).width(), Platform::dibSize(g_dib).height(),
                int(bpp));
    return true;
}

void BM_CopyBytes(benchmark::State& state)
{
    const QSize size = Platform::dibSize(g_dib);
    for (auto _ : state) {
        QImage image(size, QImage::Format_RGB32);
        std::memcpy(image.bits(), g_dib.constData(), size_t(std::min<qsizetype>(image.sizeInBytes(), g_dib.size())));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CopyBytes)->Unit(benchmark::kMillisecond);

void BM_QtBitmapReader(benchmark::State& state)
{
    for (auto _ : state) {
        QImage image = QImage::fromData(g_bmpFile, "BMP").convertToFormat(QImage::Format_RGB32);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QtBitmapReader)->Unit(benchmark::kMillisecond);

void BM_DibToImage(benchmark::State& state)
{
    for (auto _ : state) {
        QImage image = Platform::dibToImage(g_dib);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DibToImage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (!setUp()) {
        std::fprintf(stderr, "the demo's resource library is not built\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("BM_DibToImage", "BM_CopyBytes");
    reporter.printRatio("BM_DibToImage", "BM_QtBitmapReader");
    return 0;
}
