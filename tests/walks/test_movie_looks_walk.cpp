// Every movie-player look of the installed demo, as a learner opens it from a start screen: the
// classic look (pack 2), the pack-5 look and the Corvane look of the single-book and the combined
// packs, each in the older and the newer player, with the subtitle hidden and shown. Nothing a
// learner presses lies over another control or over the movie's caption, and every control stands
// on the window. The windows are kept as build/screens/walk_movie_*.png.
#include "LauncherWalk.h"
#include "WindowBounds.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "movies/MoviePlayerWindow.h"
#include "shell/FormSelectBook.h"

#include <QLabel>
#include <QTest>

namespace {

struct Look {
    int pack;
    const char* name;
};

class MovieLooksWalk : public LauncherWalk, public ::testing::WithParamInterface<Look> {};

} // namespace

TEST_P(MovieLooksWalk, NoControlLiesOverAnotherOrTheCaption)
{
    const Look look = GetParam();
    storeProperty(1010, QStringLiteral("Pack"), QString::number(look.pack));
    startLauncher();
    ASSERT_FALSE(HasFatalFailure());
    chooseRunFromHardFirst(10);
    ASSERT_FALSE(HasFatalFailure());
    FormSelectBook* start = pressEdition(10);
    ASSERT_NE(start, nullptr) << said().join(u'|').toStdString();
    keepModal << QStringLiteral("Movies::MoviePlayerWindow");

    // The unit-2 dialogue's movie, as the page's movie icon names it (the demo's own content, which
    // pack 5, whose start screen opens no book, does not point at).
    ProgramState& s = programState();
    s.BookCode = QStringLiteral("T2");
    s.UnitCode = QStringLiteral("U02");
    s.MovieFile = programFolder() + QStringLiteral("123.tzh/AVI/T2U02.avi");
    s.MovieSubtitleFile = QStringLiteral("T2U02.tit");
    for (bool newer : {false, true}) {
        const QString player = newer ? QStringLiteral("newer") : QStringLiteral("older");
        SCOPED_TRACE(player.toStdString());
        bool seen = false;
        auto watch = whenModal<Movies::MoviePlayerWindow>(start, [&](Movies::MoviePlayerWindow* w) {
            seen = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
            QTest::qWait(400);
            for (int shown = 0; shown < 2; ++shown) {
                const QString where = QStringLiteral("%1, %2 player, subtitle %3")
                                          .arg(QLatin1String(look.name), player, shown ? "shown" : "hidden");
                SCOPED_TRACE(where.toStdString());
                shot(w, QStringLiteral("walk_movie_%1_%2_%3").arg(QLatin1String(look.name), player,
                                                                   shown ? "shown" : "hidden"));
                const QStringList overlaps = pressableOverlaps(w, {QStringLiteral("LabeMovieTitle")});
                EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join(u'\n').toStdString();
                const QStringList outside = controlsOutside(w);
                EXPECT_TRUE(outside.isEmpty()) << outside.join(u'\n').toStdString();
                if (!shown) {
                    // "Show Subtitle" as the learner presses it.
                    w->Cmdhide_Click();
                    QTest::qWait(300);
                }
            }
            w->MyButtons_Click(3);
        });
        Services::hooks().showMoviePlayer(newer);
        EXPECT_TRUE(seen) << "no player window: " << said().join(u'|').toStdString();
    }
    closeEdition();
}

INSTANTIATE_TEST_SUITE_P(Looks, MovieLooksWalk,
                         ::testing::Values(Look{2, "classic"}, Look{5, "pack5"}, Look{6, "corvane1"},
                                           Look{11, "corvaneAll"}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                             return std::string(info.param.name);
                         });
