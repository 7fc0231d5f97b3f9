// Design checks on a crowded page of 2,000 objects, each against one redraw of that page into its
// buffer: filling the record grid, the linked-script check and moving what a Select box covers
// must each cost no more than a few redraws, so the author never waits on them.
#include "authoring/PageAuthoring.h"
#include "bench/RatioReporter.h"
#include "core/ProgramState.h"
#include "page/PageBuffer.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QImage bitmap(const QString&)
{
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(Qt::blue);
    return img;
}

/// 2,000 objects: texts, boxes, check boxes and script lines of four sounds, with one Select box
/// over a quarter of the page.
QList<PageObjectRecord> crowdedPage()
{
    QList<PageObjectRecord> list;
    const uint8_t kinds[] = {2, 7, 19, 12, 12};
    for (int i = 0; i < 2000; ++i) {
        PageObjectRecord o;
        o.FileType = 1;
        o.ObjectType = kinds[i % 5];
        o.Left = 10 + (i % 40) * 25;
        o.Top = 10 + (i / 40) * 28;
        o.Right = o.Left + 22;
        o.Bottom = o.Top + 20;
        o.Text = QStringLiteral("Line %1").arg(i);
        o.PageObjectFont.FontName = QStringLiteral("Arial");
        o.PageObjectFont.FontSize = 8;
        if (o.ObjectType == 12) {
            o.Associate = 14;
            o.PicID = QStringLiteral("sound%1.wav").arg(i % 4);
            o.PicDown = QString::number((i / 5) * 1000);
            o.PicMove = QString::number((i / 5) * 1000 + 1200); // every line overlaps the next
        }
        list.append(o);
    }
    PageObjectRecord box;
    box.FileType = 1;
    box.ObjectType = 16;
    box.Left = 0;
    box.Top = 0;
    box.Right = 500;
    box.Bottom = 700;
    box.PageObjectFont.FontSize = 8;
    list.prepend(box);
    return list;
}

void BM_Redraw(benchmark::State& state)
{
    resetProgramState();
    Page::PageBuffer buffer;
    buffer.surface.loadBitmap = &bitmap;
    QImage picture(1024, 1500, QImage::Format_RGB32);
    picture.fill(Qt::white);
    buffer.setPagePicture(picture);
    buffer.setViewSize(QSize(1000, 700));
    QList<PageObjectRecord> objects = crowdedPage();
    for (auto _ : state) {
        buffer.PrintObjects2PictureBox(objects);
        benchmark::DoNotOptimize(buffer.PictureTemp.constBits());
    }
}
BENCHMARK(BM_Redraw)->Unit(benchmark::kMillisecond);

void BM_GridFill(benchmark::State& state)
{
    const QList<PageObjectRecord> objects = crowdedPage();
    for (auto _ : state) {
        QList<QStringList> rows;
        rows.reserve(objects.size());
        for (int i = 0; i < objects.size(); ++i)
            rows.append(Authoring::gridRow(objects[i], i));
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_GridFill)->Unit(benchmark::kMillisecond);

void BM_LinkedScripts(benchmark::State& state)
{
    const QList<PageObjectRecord> page = crowdedPage();
    for (auto _ : state) {
        QList<PageObjectRecord> objects = page;
        const QList<Authoring::ScriptLabel> labels = Authoring::checkLinkedScripts(objects, false);
        benchmark::DoNotOptimize(labels.data());
    }
}
BENCHMARK(BM_LinkedScripts)->Unit(benchmark::kMillisecond);

void BM_SelectBoxMove(benchmark::State& state)
{
    QList<PageObjectRecord> objects = crowdedPage();
    const PageObjectRecord exchange;
    int step = 1;
    for (auto _ : state) {
        Authoring::ChangeProperties(objects, 0, 11, step, QString::number(step), exchange, 10);
        step = -step;
        benchmark::DoNotOptimize(objects.data());
    }
}
BENCHMARK(BM_SelectBoxMove)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* what : {"BM_GridFill", "BM_LinkedScripts", "BM_SelectBoxMove"})
        reporter.printRatio(what, "BM_Redraw");
    benchmark::Shutdown();
    return 0;
}
