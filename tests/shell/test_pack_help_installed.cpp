// The Help page of each look of edition 10 in the installed demo: each pack's Help is its own (it
// says what that pack opens, as its start screen does), not one page shared by packs that open
// different books.
#include "ShellTestSupport.h"
#include "shell/FormSelectBook.h"

#include "controls/Button.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "platform/PeResources.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace {

const QString kInstalled = QStringLiteral(QUENDA_BINARY_DIR "/dist/");

/// The book help picture ("Documnet") of an installed resource library.
QImage bookHelp(const QString& library)
{
    const intptr_t module = Platform::loadResourceLibrary(kInstalled + "Res/dll/" + library);
    if (!module)
        return {};
    const QImage image = Module1::LoadPictureFromResDll(nullptr, module, QStringLiteral("Documnet"), false).toImage();
    Platform::freeResourceLibrary(module);
    return image;
}

} // namespace

TEST(PackHelpInstalled, EachPackOfTheClassicLooksHasAHelpOfItsOwn)
{
    if (!InstalledDemo::installed(QStringLiteral("Res/dll/Lindmoor32.dll")))
        GTEST_SKIP() << "the demo edition is not installed (cmake --install)";
    // Packs 1 to 5 and 10 open different books (and pack 5 its own page window).
    const struct {
        int pack;
        const char* library;
    } packs[] = {{1, "Lindmoor3.dll"}, {2, "Lindmoor32.dll"}, {3, "Sunwick.dll"},
                 {4, "Lindmoor3sv.dll"}, {5, "Lindmoor3BF.dll"}, {10, "Omnibound.dll"}};
    QList<QImage> seen;
    for (const auto& p : packs) {
        SCOPED_TRACE("pack " + std::to_string(p.pack));
        const QImage help = bookHelp(QString::fromLatin1(p.library));
        ASSERT_FALSE(help.isNull()) << "the pack's Help page";
        for (const QImage& other : seen)
            EXPECT_NE(help, other) << "the same Help page as another pack";
        seen << help;
    }
}

namespace {

class PackHelpWordsTest : public ShellTest {};

/// The paragraph under "# This pack" of a Help text of the demo's sources.
QString packParagraph(const QString& textFile)
{
    QFile f(QStringLiteral(QUENDA_SOURCE_DIR "/demo/resources/") + textFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("# This pack"));
    if (from < 0)
        return {};
    const qsizetype to = text.indexOf(QStringLiteral("\n# "), from + 1);
    return text.mid(from, to < 0 ? -1 : to - from);
}

} // namespace

// What a pack's Help says it opens is what its start screen opens: the books whose buttons stand
// there and can be pressed, each named (or "all four" when every one opens), and nothing more.
TEST_F(PackHelpWordsTest, EachHelpSaysWhichBooksItsStartScreenOpens)
{
    const struct {
        int16_t pack;
        const char* library;
        const char* text; // the Help text the library's Help picture is drawn from
        const char* clause; // where that text speaks of this pack
    } cases[] = {
        {1, "Lindmoor3.dll", "help-text-pack1.txt", "pack 1\\)? opens"},
        {2, "Lindmoor32.dll", "help-text.txt", "pack 2\\)? opens"},
        {0, "Lindmoor3.dll", "help-text-pack1.txt", "^\\s*without a pack"}, // edition 10 from the launcher, no pack
    };
    if (!QFile::exists(QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll")))
        GTEST_SKIP() << "the demo edition is not built";
    const char* const books[] = {"Intro book", "Book 1", "Book 2", "Book 3"};
    for (const auto& c : cases) {
        SCOPED_TRACE("pack " + std::to_string(c.pack));
        ASSERT_TRUE(useInstalledDemo(dir(), c.pack, QString::fromLatin1(c.library), false));
        programState().BookCode = "T0";
        Lock::SaveOptionFlag("ShowHelpMovie", true); // the tutorial question was answered before
        Services::hooks().showMessageForm = [](const QString&, int16_t, bool, int16_t, const QString&) -> int16_t { return 1; };
        FormMain::install();
        Shell::installStartScreen();
        Services::hooks().showFormSelectBook();
        FormSelectBook* start = Shell::startScreen();
        ASSERT_NE(start, nullptr);
        // The books a press on the start screen opens in the page window.
        QStringList opened;
        for (int i = 0; i < 4; ++i) {
            Button* button = start->ButtonPush.value(i);
            if (!button || !button->isVisible() || !button->isEnabled())
                continue;
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(30, 12));
            QTest::qWait(10);
            if (FormMain* f = FormMain::instance(); f && f->isVisible()) {
                opened << QString::fromLatin1(books[i]);
                f->ButtonControl_Click(0); // home: back to the start screen
                QTest::qWait(10);
            }
            delete FormMain::instance();
        }
        ASSERT_FALSE(opened.isEmpty());

        const QString paragraph = packParagraph(QString::fromLatin1(c.text));
        ASSERT_FALSE(paragraph.isEmpty()) << c.text;
        QString clause;
        const QRegularExpression key(QString::fromLatin1(c.clause), QRegularExpression::CaseInsensitiveOption);
        for (const QString& part : paragraph.split(QRegularExpression(QStringLiteral("[.;]"))))
            if (clause.isEmpty() && part.contains(key))
                clause = part;
        ASSERT_FALSE(clause.isEmpty()) << "the Help says nothing of this pack: " << paragraph.toStdString();
        if (opened.size() == 4) {
            EXPECT_TRUE(clause.contains("all four")) << clause.toStdString();
        } else {
            EXPECT_FALSE(clause.contains("all four")) << opened.join(", ").toStdString() << " open; it says: " << clause.toStdString();
            for (const QString& book : std::as_const(opened))
                EXPECT_TRUE(clause.contains(book)) << book.toStdString() << " opens; it says: " << clause.toStdString();
        }
        Shell::destroyStartScreen();
        Platform::freeResourceLibrary(programState().ResourceDllHandle);
        programState().ResourceDllHandle = 0;
    }
}
