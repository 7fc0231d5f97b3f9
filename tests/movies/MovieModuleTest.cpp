// The movie player lives in a program module opened with the first movie. When it is missing (a
// damaged installation) a movie fails to open at once, and the player window tells the learner the
// installation message instead of playing. The real module's road is MediaEngineTest.
#include "MovieFixture.h"

#include "platform/ProgramModule.h"

#include <QElapsedTimer>

namespace {

constexpr char kAbsent[] = "qtmedia-absent";

QString absentModuleMessage()
{
    QString why;
    EXPECT_EQ(Platform::programModuleEntry(kAbsent, "quendaMoviePlayers", &why), nullptr);
    EXPECT_TRUE(why.contains("libquenda-qtmedia-absent.so")) << why.toStdString();
    return Platform::missingModuleMessage(why);
}

class MovieModuleTest : public MovieFixture {};

TEST_F(MovieModuleTest, WithoutTheModuleAMovieFailsAtOnceAndSaysWhy)
{
    auto engine = Movies::makeQtMediaEngine(nullptr, kAbsent);
    engine->setUrl(programState().MovieFile);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(Movies::waitForMediaOpen(*engine, 5000));
    EXPECT_LT(t.elapsed(), 1000) << "no wait for a player that is not there";
    EXPECT_TRUE(engine->failed());
    EXPECT_EQ(engine->error(), absentModuleMessage());
    engine->play();
    EXPECT_EQ(engine->playState(), Movies::MediaEngine::Stopped);
    EXPECT_EQ(engine->duration(), 0.0);
    EXPECT_TRUE(engine->frame().isNull());
    engine->setUrl(QString());
    EXPECT_FALSE(engine->failed()) << "releasing the media is no failure";
}

TEST_F(MovieModuleTest, ThePlayerWindowShowsTheInstallationMessageAndNoWindow)
{
    Movies::setMediaEngineFactory([](QObject* parent) { return Movies::makeQtMediaEngine(parent, kAbsent); });
    Movies::MoviePlayerWindow& w = Movies::FormPlayMovieWMP2();
    EXPECT_FALSE(w.Form_Load());
    EXPECT_EQ(messages, QStringList{absentModuleMessage()});
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MovieModuleTest, TheRealPlayerDecodesWhatTheBooksMoviesAreMadeOf)
{
    Movies::setMediaEngineFactory({});
    // The project's packages bring every plug-in: nothing is offered to this installation's learners.
    EXPECT_EQ(Movies::moviePlayerMissingDecoders(), QStringList());
}

} // namespace
