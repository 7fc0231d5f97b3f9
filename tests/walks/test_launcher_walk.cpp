// The installed launcher on a fresh home: each classic edition's button, and edition 10 with the
// packs the demo carries, opens its start screen with its content found by the edition's own roads.
#include "LauncherWalk.h"

#include "core/FormSelectProgram.h"
#include "core/ProgramState.h"
#include "shell/FormSelectBook.h"

namespace {

bool saysMissingFile(const QStringList& said)
{
    for (const QString& s : said)
        if (s.startsWith(QStringLiteral("File Not Found")))
            return true;
    return false;
}

} // namespace

TEST_F(LauncherWalk, EditionOneOnAFreshHome)
{
    startLauncher();
    shot(launcher(), QStringLiteral("launcher_window"));
    FormSelectBook* start = pressEdition(1);
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    EXPECT_FALSE(saysMissingFile(said())) << said().join(u'\n').toStdString();
    shot(start, QStringLiteral("launcher_ed1_first"));
}
