// Opening the general progress window on a book of 16 units of 10 lesson parts: the score document
// loaded, the part scan reading every answer key out of the page archive, the first chart drawn;
// against loading the score document alone, in the same run.
#include "bench/RatioReporter.h"
#include "content/ArchivePacker.h"
#include "core/ProgramState.h"
#include "page/PageModel.h"
#include "page/PageObjectRecord.h"
#include "platform/Registry.h"
#include "records/ModuleXML.h"
#include "records/ProgressCharts.h"
#include "records/windows/FormProgressCheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The window check in BM_OpenGeneralProgressWindow compares its tabs with kUnits and kParts, while
// the fixture loops over kUnits and over a string of part letters. Changing kParts therefore means
// changing the length of that string too.
constexpr int kUnits = 16;
constexpr int kParts = 10;
constexpr int kPages = 3; ///< pages of each part; the exercise sits on the last one

// The constructor writes a complete book below dir and points the program state at it, so both
// benchmarks work on the same files. The directory is removed when the fixture is destroyed.
struct Fixture {
    QTemporaryDir dir;

    Fixture()
    {
        const QString d = dir.path() + u'/';
        ProgramState& s = programState();
        s.ProgramFolder = d + "prog/";
        s.MediaFolder = d + "prog/";
        s.TempFolder = d + "tmp/";
        QDir().mkpath(s.TempFolder);
        s.EditionNumber = 26;
        s.CurrentUser = QStringLiteral("default");
        s.BookCode = QStringLiteral("T1");
        s.XmlRootTag = QStringLiteral("<Book1>");
        s.XmlFileName = QStringLiteral("Book1.xml");
        s.UnitCode = QStringLiteral("U01");
        // Both settings files lie in the temporary directory, so the run works with settings of
        // its own.
        Platform::setRegistry(std::make_unique<Platform::Registry>(d + "user.ini", d + "machine.ini"));
        const QString letters = QStringLiteral("LSFWCGABDE");
        s.LessonParts.clear();
        for (QChar l : letters)
            s.LessonParts.append({QString(l), QString(l), QStringLiteral("Part ") + l, 0, 0});
        s.LessonPartCount = int16_t(s.LessonParts.size());

        // The answer keys: a page without exercises, then one with a check box.
        const QString keys = d + "keys/";
        QDir().mkpath(keys);
        QStringList names;
        // Only the type matters to the scan: isExercisePage below looks for 19, so a page holding
        // just the type 2 record counts as having no exercise.
        PageObjectRecord plain, check;
        plain.ObjectType = 2;
        check.ObjectType = 19;
        QString xml = QStringLiteral("<Book1>");
        for (int u = 1; u <= kUnits; ++u) {
            xml += QStringLiteral("<Unit%1>").arg(u, 2, 10, QChar(u'0'));
            for (QChar l : letters)
                for (int p = 1; p <= kPages; ++p) {
                    // Unit 1, part L, page 3 gives T1U01L03.can: unit and page are padded to two
                    // digits, the part is one letter.
                    const QString name = QStringLiteral("T1U%1%2%3.can").arg(u, 2, 10, QChar(u'0')).arg(l).arg(p, 2, 10, QChar(u'0'));
                    Page::writePageFile(keys + name, {p == kPages ? check : plain});
                    names << name;
                    // Page 3 of part L becomes an element L3 whose P text is the literal <L3>. The
                    // brackets are escaped so that the parser reads them as text and not as a
                    // nested element; the exercise entry reads 3,1,0.
                    xml += QStringLiteral("<%1%2><P>&lt;%1%2&gt;</P><Exercise1>%3,1,0</Exercise1>"
                                          "<ExerciseTotal1>5</ExerciseTotal1></%1%2>")
                               .arg(l).arg(p).arg(p);
                }
            xml += QStringLiteral("</Unit%1>").arg(u, 2, 10, QChar(u'0'));
        }
        xml += QStringLiteral("</Book1>");
        QDir().mkpath(d + "prog/Res/UNI");
        QDir().mkpath(d + "prog/Res/default");
        if (!Packer::JoinPageFiles(keys, names, d + "prog/Res/UNI").ok)
            std::abort();
        // doc is flushed and closed when it goes out of scope at the end of the constructor, so no
        // benchmark can meet a half-written file.
        QFile doc(d + "prog/Res/default/Book1.xml");
        if (!doc.open(QIODevice::WriteOnly) || doc.write(xml.toUtf8()) < 0)
            std::abort();
        Records::progressSources().pageCount = [](const QString&, const QString&) { return kPages; };
        // A page that cannot be read counts as one without an exercise. The scan stops at the
        // first matching record.
        Records::progressSources().isExercisePage = [](const QString& path) {
            QList<PageObjectRecord> records;
            if (!Page::readPageFile(path, records))
                return false;
            for (const PageObjectRecord& r : records)
                if (r.ObjectType == 19)
                    return true;
            return false;
        };
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_LoadScoreDocument(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        // A new document for each iteration, so that the load starts from nothing every time.
        QDomDocument doc;
        ModuleXML::LoadXMLFile(doc, programState().XmlFileName);
        benchmark::DoNotOptimize(doc.documentElement().childNodes().size());
    }
}

void BM_OpenGeneralProgressWindow(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        // Construction and destruction both fall inside the timed loop. The check expects 18 main
        // tabs for 16 units, and 10 part tabs; without it an incomplete scan would pass as a fast
        // one.
        Records::FormProgressCheck2 w;
        if (w.CmdTabMain.size() != kUnits + 2 || w.CmdTab.size() != kParts)
            state.SkipWithError("the window did not find every unit and part");
        benchmark::DoNotOptimize(w.charts.MSChart1.rowCount());
    }
}

BENCHMARK(BM_LoadScoreDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGeneralProgressWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable while QApplication is constructed, so it must be set before that. A
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Built here so that writing and packing the book stays out of the measurements.
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_OpenGeneralProgressWindow", "BM_LoadScoreDocument");
    benchmark::Shutdown();
    return 0;
}
