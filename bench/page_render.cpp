// Rebuilding a page of 200 objects and showing it, against a plain copy of an image of the page's
// size. The goal: a rebuild and copy well within one frame (16 ms).
#include "bench/RatioReporter.h"
#include "core/ProgramState.h"
#include "page/PageBuffer.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

QImage solid(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Supplies the page's pictures from memory, so no file reading is timed. Names are matched without
// regard to case, and an unknown name gives a null image.
QImage bitmap(const QString& name)
{
    const QString n = name.toLower();
    if (n == "icon")
        return solid(32, 32, Qt::blue);
    if (n == "iconmask")
        return solid(32, 32, Qt::black);
    if (n == "mask") {
        QImage img = solid(32, 32, Qt::white);
        // The painter is a temporary that ends with this statement, so the image is no longer
        // being painted on when it is returned. The result is a black 24 × 24 square inside a
        // white border of 4 pixels.
        QPainter(&img).fillRect(4, 4, 24, 24, Qt::black);
        return img;
    }
    return QImage();
}

QImage pagePicture()
{
    QImage img(1024, 1400, QImage::Format_RGB32);
    img.fill(QColor(250, 248, 235));
    return img;
}

/// 200 objects of the kinds a lesson page carries: icons, texts, answer boxes, check boxes,
/// shapes, lines, boxes and script lines.
QList<PageObjectRecord> lessonPage()
{
    QList<PageObjectRecord> list;
    // The ten kinds take turns, which gives 20 objects of each and puts one kind in each column.
    const uint8_t kinds[] = {0, 2, 18, 19, 5, 6, 7, 12, 8, 4};
    for (int i = 0; i < 200; ++i) {
        PageObjectRecord o;
        o.FileType = 1;
        o.ObjectType = kinds[i % 10];
        // A grid of 10 columns and 20 rows. Object 37 is in column 7, row 3: Left 706, Top 224.
        // The last column ends at 982 and the last row at 1352, so everything fits on the 1024 ×
        // 1400 page.
        o.Left = 20 + (i % 10) * 98;
        o.Top = 20 + (i / 10) * 68;
        o.Right = o.Left + 80;
        o.Bottom = o.Top + 40;
        o.PicID = QStringLiteral("icon");
        o.Picmask = QStringLiteral("mask");
        o.Text = QStringLiteral("Object %1").arg(i);
        o.PageObjectFont.FontName = QStringLiteral("Arial");
        o.PageObjectFont.FontSize = 12;
        o.Color = 0x000080;
        o.BackColor = 0xFFFFFF;
        if (o.ObjectType == 18)
            o.FileType = 4;
        if (o.ObjectType == 19) {
            o.Right = o.Left + 20;
            o.Bottom = o.Top + 20;
            // This kind falls on i = 3, 13, 23 and so on, so the test alternates: object 3 gets
            // -1, object 13 gets 0.
            o.Solid = i % 20 < 10 ? -1 : 0;
        }
        if (o.ObjectType == 5)
            o.PointX = i % 20 < 10 ? 15 : 0;
        if (o.ObjectType == 12)
            o.Associate = 14;
        list.append(o);
    }
    return list;
}

void BM_PlainCopy(benchmark::State& state)
{
    const QImage page = pagePicture();
    QImage buffer(page.size(), QImage::Format_RGB32);
    QImage view(1000, 700, QImage::Format_RGB32);
    for (auto _ : state) {
        // One block copy is enough because both images have the same size and format, and
        // therefore the same line length; 1024 × 1400 × 4 = 5,734,400 bytes.
        std::memcpy(buffer.bits(), page.constBits(), size_t(page.sizeInBytes()));
        QPainter p(&view);
        // Source mode overwrites the view's pixels without blending. The page is larger than the
        // view, so the painter clips it to 1000 × 700.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), buffer, QRect(0, 0, buffer.width(), buffer.height()));
        benchmark::DoNotOptimize(view.constBits());
    }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond);

void BM_RebuildAndCopy200(benchmark::State& state)
{
    // Starts from a fresh program state, then sets the edition and pack numbers again, since the
    // reset comes first.
    resetProgramState();
    programState().EditionNumber = 10;
    programState().PackNumber = 2;
    Page::PageBuffer buffer;
    buffer.surface.loadBitmap = &bitmap;
    buffer.setPagePicture(pagePicture());
    buffer.setViewSize(QSize(1000, 700));
    // Built once outside the loop, so only the drawing of the objects and the copy to the view are
    // timed.
    QList<PageObjectRecord> objects = lessonPage();
    for (auto _ : state) {
        buffer.PrintObjects2PictureBox(objects);
        buffer.BitbltPicture();
        benchmark::DoNotOptimize(buffer.PictureMain.constBits());
    }
}
BENCHMARK(BM_RebuildAndCopy200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to precede QGuiApplication, which chooses the platform plugin when it is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The times are in microseconds, the unit both benchmarks are registered with, so dividing by
    // 1000 gives milliseconds: 2500 prints as 2.50 ms. A missing baseline prints as 0.00 x.
    for (const auto& [name, t] : reporter.times())
        std::printf("%-24s %8.2f x plain copy  (%.2f ms; one frame is 16 ms)\n", name.c_str(),
                    reporter.ratio(name, "BM_PlainCopy").value_or(0.0), t / 1000.0);
    benchmark::Shutdown();
    return 0;
}
