// Opening the help-picture window on a 760 x 8000 picture and turning the wheel 100 notches, against
// loading that picture alone (decoding its bitmap). The window should cost little beyond the picture.
#include "bench/RatioReporter.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "shell/FormHelp.h"
#include "shell/SkinPictures.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QByteArray tallBitmap()
{
    // Encoded once, on the first call, and shared from then on, so later rounds pay for decoding
    // and not for drawing or encoding the picture.
    static const QByteArray bytes = [] {
        QImage img(760, 8000, QImage::Format_RGB32);
        // Each row has one colour whose red part is the row number modulo 256, so row 300 gets 44.
        // Format_RGB32 keeps four bytes a pixel, which is what lets a row be filled as QRgb
        // values.
        for (int y = 0; y < img.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(img.scanLine(y)), img.width(), qRgb(y % 256, 200, 120));
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "BMP");
        return out;
    }();
    return bytes;
}

QPixmap decode()
{
    QPixmap p;
    p.loadFromData(tallBitmap(), "BMP");
    return p;
}

void BM_LoadPicture(benchmark::State& state)
{
    for (auto _ : state) {
        QPixmap p = decode();
        benchmark::DoNotOptimize(p.cacheKey());
    }
}
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond);

void BM_HelpOpenAndWheel100(benchmark::State& state)
{
    resetProgramState();
    QPixmap small(17, 17);
    small.fill(Qt::gray);
    // The source holds a reference to the local pixmap, so it must be cleared before this function
    // returns. Names other than Tall get the small grey square, which keeps the tall picture the
    // one large decode.
    Shell::setPictureSource([&](QWidget*, const QString& name) {
        if (name == u"Tall")
            return decode();
        return small;
    });
    for (auto _ : state) {
        // Set before Form_Load in every round, so that each new window starts from the same
        // request.
        programState().HelpPictureName = QStringLiteral("Tall");
        FormHelp help;
        help.Form_Load();
        const QPointF at(300, 300);
        for (int i = 0; i < 100; ++i) {
            // An angle of -120 is one wheel notch towards the user. sendEvent returns after the
            // event is handled, so all 100 notches are done before the scroll value is read.
            QWheelEvent e(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&help, &e);
        }
        benchmark::DoNotOptimize(help.VScroll1->Value());
    }
    Shell::setPictureSource({});
}
BENCHMARK(BM_HelpOpenAndWheel100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // This has to be set before QApplication is built, because the platform is chosen there. A
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_HelpOpenAndWheel100", "BM_LoadPicture", 24);
    benchmark::Shutdown();
    return 0;
}
