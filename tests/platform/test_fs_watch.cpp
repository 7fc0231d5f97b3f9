// The watch that finds a road's names (tests/support/FsWatch.h): it sees what is made, written,
// renamed and removed below its folders, also in a folder made while it watches and in one moved in
// from outside, and it never watches through a link.
#include "FsWatch.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <unistd.h>

namespace {

class FsWatchTest : public QuendaTest {
protected:
    QMap<QString, unsigned> seenBelow(const FsWatch& watch, const QString& root) const
    {
        QMap<QString, unsigned> out;
        for (const FsWatch::Seen& s : watch.seen())
            out.insert(QDir(root).relativeFilePath(s.path), s.what);
        return out;
    }
};

} // namespace

TEST_F(FsWatchTest, SeesEveryNameARoadTouchesBelowItsFoldersAndNothingThroughALink)
{
    const QString root = dir() + "Res";
    QDir().mkpath(root + "/Sara");
    writeFile("Res/Sara/old.txt", "old");
    writeFile("Res/Sara/keep.txt", "kept");
    writeFile("elsewhere/Lina/x.txt", "outside");
    writeFile("outside/secret.txt", "outside");
    ASSERT_EQ(::symlink(QFile::encodeName(dir() + "outside").constData(), QFile::encodeName(root + "/link").constData()), 0);

    FsWatch watch({root});
    // A folder made while watching, a file in it at once, and one below a folder moved in.
    QDir().mkpath(root + "/Sara/Pronounce/deep");
    writeFile("Res/Sara/Pronounce/deep/a.wav", "a");
    ASSERT_TRUE(QDir().rename(dir() + "elsewhere/Lina", root + "/Lina"));
    writeFile("Res/Lina/y.txt", "y");
    ASSERT_TRUE(QFile::rename(root + "/Sara/old.txt", root + "/Sara/new.txt"));
    ASSERT_TRUE(QFile::remove(root + "/Sara/new.txt"));
    {
        QFile f(root + "/Sara/keep.txt");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    }
    // Through the link: not below the watch.
    writeFile("Res/link/made-through.txt", "x");
    watch.stop();
    EXPECT_FALSE(watch.incomplete());

    const QMap<QString, unsigned> seen = seenBelow(watch, root);
    using W = FsWatch::What;
    EXPECT_TRUE(seen.value("Sara/Pronounce") & W::Made);
    EXPECT_TRUE(seen.value("Sara/Pronounce/deep/a.wav") & W::Made) << "made in a folder made meanwhile";
    EXPECT_TRUE(seen.value("Lina") & W::Renamed);
    EXPECT_TRUE(seen.contains("Lina/y.txt")) << "in a folder moved in";
    EXPECT_TRUE(seen.value("Sara/old.txt") & W::Renamed);
    EXPECT_EQ(seen.value("Sara/new.txt") & (W::Renamed | W::Removed), unsigned(W::Renamed | W::Removed));
    EXPECT_EQ(seen.value("Sara/keep.txt"), unsigned(W::Opened)) << FsWatch::words(seen.value("Sara/keep.txt")).toStdString();
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_FALSE(it.key().startsWith("link/")) << it.key().toStdString();
    EXPECT_EQ(FsWatch::words(W::Made | W::Removed), "made, removed");
}
