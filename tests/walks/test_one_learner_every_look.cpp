// One learner through the packs of the installed demo, started from the launcher on a fresh home
// as a person starts it from their own home folder (not from the program's): each pack starts
// without a word about its files.
#include "LauncherWalk.h"

#include "core/ProgramState.h"
#include "shell/FormSelectBook.h"

#include <QDir>
#include <QTest>

namespace {

std::string told(const QStringList& said)
{
    return said.isEmpty() ? std::string("(nothing)") : said.join(QStringLiteral(" | ")).toStdString();
}

/// The working folder of the walk is the person's home, as when the launcher is started from a
/// terminal or a desktop menu; put back at the end.
class FromHome {
public:
    explicit FromHome(const QString& home) : m_was(QDir::currentPath()) { QDir::setCurrent(home); }
    ~FromHome() { QDir::setCurrent(m_was); }

private:
    QString m_was;
};

} // namespace

// Packs 3, 4, 5 and 10 have no folder of their own for the installation's copy: their media fonts are
// the program folder's, wherever the launcher was started from. No "Can't Load Font Files".
TEST_F(LauncherWalk, PacksWithoutAFolderOfTheirOwnStartWithTheirFonts)
{
    const FromHome home(homeFolder());
    storeProperty(1010, QStringLiteral("Pack"), QStringLiteral("3"));
    startLauncher();
    for (int pack : {3, 4, 5, 10}) {
        SCOPED_TRACE(pack);
        closeEdition();
        storeProperty(1010, QStringLiteral("Pack"), QString::number(pack));
        chooseRunFromHardFirst(10);
        if (HasFatalFailure())
            return;
        FormSelectBook* start = pressEdition(10);
        ASSERT_NE(start, nullptr) << told(said());
        ASSERT_EQ(programState().PackNumber, pack);
        QTest::qWait(100); // the fonts are registered once the start screen is up
        EXPECT_TRUE(said().isEmpty()) << told(said());
    }
}
