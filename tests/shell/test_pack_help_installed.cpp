// The Help page of each look of edition 10 in the installed demo: each pack's Help is its own (it
// says what that pack opens), not one page shared by packs that open different books.
#include "ShellTestSupport.h"

#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "platform/PeResources.h"

#include <QImage>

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
