// A press of edition 26's first book button up to its first page painted, against the page
// window's own load of that page with the same book state set directly. What the press adds (the
// catalogue look-up, the rows, the disc step, the learner step) should cost little beside the load.
// The book is a unit page packed here by the program's own packer.
#include "bench/RatioReporter.h"
#include "content/ArchivePacker.h"
#include "core/BookCatalogue.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "platform/Registry.h"
#include "shell/BookOpeners.h"
#include "shell/EditionCatalogues.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QString g_folder;
int g_pages = 0;
QString g_lastPage; ///< the page key the last round showed

QString bookCode()
{
    return QString::fromLatin1(BookCatalogue::code(26, 1));
}

bool packBook()
{
    const QString key = bookCode() + QStringLiteral("UAAq01");
    QImage image(1000, 700, QImage::Format_RGB32);
    image.fill(QColor(250, 246, 232));
    QPainter(&image).drawText(40, 60, key);
    const QString stage = g_folder + QStringLiteral("stage/");
    QDir().mkpath(stage);
    if (!image.save(stage + key + QStringLiteral(".jpg"), "JPG", 85))
        return false;
    Packer::Options options;
    options.notice = [](const QString&) {};
    const QString book = g_folder + QStringLiteral("123.tzh/") + bookCode() + u'/';
    QDir().mkpath(book);
    return Packer::JoinMedia(stage, {key + QStringLiteral(".jpg")}, book, options).ok;
}

void prepare()
{
    resetProgramState();
    ProgramState& s = programState();
    s.EditionNumber = 26;
    s.FullmoorPack = 1000;
    s.ProgramFolder = g_folder;
    s.MediaFolder = g_folder;
    s.TempFolder = g_folder + QStringLiteral("tmp/");
    s.PageArchiveInverted = true;
    s.CurrentUser = QStringLiteral("default");
    s.UserChosen = true;  // the learner was chosen at the run's first book
    s.CheckAnswerButtonPos = {767, 59};
    s.UnitNavigatorButtonPos = {904, 71};
    auto& h = Services::hooks();
    h.showMessageForm = [](const QString&, int16_t, bool, int16_t, const QString&) -> int16_t { return 1; };
    h.showFormSelectBook = [] {};
    FormMain::install();
    const auto shown = h.showFormMain;
    h.showFormMain = [shown] {
        shown();
        ++g_pages;
    };
}

// The page window shown and painted once, then closed for the next round.
void paintAndClose()
{
    FormMain* f = FormMain::instance();
    if (!f)
        return;
    f->repaint();
    g_lastPage = programState().CurrentPageKey;
    benchmark::DoNotOptimize(f->isVisible());
    delete f;
}

void BM_FormMainLoad(benchmark::State& state)
{
    prepare();
    ProgramState& s = programState();
    // The rows the press writes, taken from one press before the rounds.
    int16_t first = 0;
    Shell::ButtonClickOpener(QStringLiteral("ButtonClickFullmoor"), first, nullptr);
    paintAndClose();
    const QList<LessonPartRecord> rows = s.LessonParts;
    for (auto _ : state) {
        // What the first book's press leaves, set directly.
        s.LessonParts = rows;
        s.LessonPartCount = int16_t(rows.size());
        Shell::SetPageKeyLayout(3, 1, 2, 1, 2, 1, 3);
        s.FirstUnitNumber = 1;
        s.LastUnitNumber = 11;
        s.BookCode = bookCode();
        s.UnitCode = QStringLiteral("UAA");
        s.StartUnitCode = QStringLiteral("UAA");
        s.IndexFileName = QStringLiteral("Index.idx");
        s.JoinedFileName = QStringLiteral("joined.dlx");
        s.CurrentPartIndex = 1;
        s.CurrentPageIndex = 1;
        Services::hooks().showFormMain();
        paintAndClose();
    }
    if (g_lastPage != bookCode() + QStringLiteral("UAAq01"))
        state.SkipWithError("the load did not show the book's first page");
}
BENCHMARK(BM_FormMainLoad)->Unit(benchmark::kMillisecond);

void BM_BookPress(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        int16_t index = 0;
        Shell::ButtonClickOpener(QStringLiteral("ButtonClickFullmoor"), index, nullptr);
        paintAndClose();
    }
    if (g_lastPage != bookCode() + QStringLiteral("UAAq01"))
        state.SkipWithError("the press did not show the book's first page");
}
BENCHMARK(BM_BookPress)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_folder = dir.path() + u'/';
    qputenv("XDG_CONFIG_HOME", (g_folder + QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (g_folder + QStringLiteral("data")).toLocal8Bit());
    QApplication app(argc, argv);
    Platform::setRegistry(std::make_unique<Platform::Registry>(g_folder + QStringLiteral("user.ini"),
                                                               g_folder + QStringLiteral("machine.ini")));
    Lock::SaveOptionFlag(QStringLiteral("Transition"), true);     // no page transition to wait for
    Lock::SaveOptionFlag(QStringLiteral("OptionBlackBack"), true); // the window keeps its own size
    QDir().mkpath(g_folder + QStringLiteral("tmp"));
    if (!packBook()) {
        std::fprintf(stderr, "the book could not be packed\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_BookPress", "BM_FormMainLoad");
    if (g_pages == 0)
        std::fprintf(stderr, "the page window never showed\n");
    benchmark::Shutdown();
    delete FormMain::instance();
    return 0;
}
