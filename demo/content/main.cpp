// quenda_demo_content <lessons.json> <edition folder> <resource library>: writes the demo edition's
// content; the page files' icons take their sizes from the resource library.
#include "DemoContent.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Must come before the QGuiApplication, whose constructor picks the platform plugin; a
    // non-empty value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // pictures are drawn without a display
    QGuiApplication app(argc, argv);
    // Counted after QGuiApplication has removed the options it knows, such as -platform, from argc
    // and argv: the program name and three paths make 4. Wrong usage exits with 2, a failed step
    // with 1.
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <lessons.json> <edition folder> <resource library>\n", argv[0]);
        return 2;
    }
    Demo::Lessons lessons;
    QString error;
    if (!lessons.load(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Demo::Edition edition(QString::fromLocal8Bit(argv[2]));
    Demo::addDemoContent(lessons, edition);
    Demo::addDesignPage(edition);
    // The || chain runs strictly left to right and stops at the first failure, whose reason is
    // left in error; nothing here undoes the steps before it. The page headings go to the root's
    // parent: /tmp/demo/edition gives /tmp/demo.
    if (!Demo::addDemoQuiz(lessons, edition, &error)
        || !Demo::fitPageFiles(edition, QString::fromLocal8Bit(argv[3]), &error) || !edition.write(&error) || !Demo::writeDictionaryWords(lessons, edition.root(), &error)
        || !Demo::writeAlbumSound(edition.root(), &error) || !Demo::writeScoreTemplates(edition, &error)
        || !Demo::writeFarsiDisplay(edition.root(), &error) || !Demo::writeDesignCopy(edition, &error)
        || !Demo::writeDictionaryFiles(lessons, edition.root(), &error)
        || !Demo::writeRecordingTemplates(edition.root(), &error)
        || !Demo::writeBookmarkIcons(edition.root(), &error)
        || !Demo::writePageHeadings(QDir::cleanPath(edition.root() + QStringLiteral("/..")), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
