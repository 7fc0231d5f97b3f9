// The demo's movies: each dialogue of units 2 and 3 as a small Motion-JPEG AVI whose pictures show
// the speaker and the line being spoken over the spoken dialogue, with its subtitle file (English and
// Farsi, timed to the speech): scrambled in the page archive for learners, plain for design mode.
#include "DemoContent.h"

#include "audio/Pcm.h"
#include "content/BookCatalogue.h"
#include "movies/AviWriter.h"
#include "movies/CursorFile.h"
#include "movies/MovieScriptTable.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace Demo {

namespace {

constexpr int kFps = 4;
const QSize kPicture(320, 240);

QImage moviePicture(const QString& title, const QString& speaker, const QString& line, double progress, int role)
{
    QImage img(kPicture, QImage::Format_RGB32);
    static const QColor backs[] = {QColor(0x26, 0x32, 0x38), QColor(0x88, 0x3A, 0x4F), QColor(0x2E, 0x5E, 0x8E),
                                   QColor(0x3E, 0x6E, 0x3A), QColor(0x7A, 0x55, 0x2A)};
    img.fill(backs[std::clamp(role, 0, 4)]);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"), 10);
    p.setFont(f);
    p.drawText(QRect(8, 6, 304, 20), Qt::AlignLeft, title);
    if (!speaker.isEmpty()) {
        p.setBrush(QColor(255, 255, 255, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(160, 92), 42, 42);
        p.setPen(Qt::white);
        f.setPointSize(18);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 140, 320, 32), Qt::AlignCenter, speaker);
        f.setPointSize(11);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRect(12, 174, 296, 40), Qt::AlignCenter | Qt::TextWordWrap, line);
    }
    p.fillRect(QRect(0, 232, int(320 * progress), 8), QColor(255, 255, 255, 160));
    return img;
}

} // namespace

void addDemoMovies(const Lessons& lessons, int unitIndex, const Audio::PcmBuffer& pcm,
                   const QList<QPair<int, int>>& spans, int pauseMs, Edition& edition)
{
    if (unitIndex < 1 || unitIndex > 2 || unitIndex >= lessons.units.size() || pcm.isEmpty())
        return;
    const Unit& u = lessons.units[unitIndex];
    const QString unit = u'U' + u.number;
    const int64_t totalMs = pcm.durationMs();

    // The subtitle lines: two title lines, then "Speaker: English/Farsi" per line. The newer player
    // takes the title and the word pairs of the first; the older one takes everything after the ":"
    // of the last title line as its title, so the second carries the title alone. Both start at 0,
    // so neither is shown as a subtitle.
    QStringList subtitle;
    subtitle << QStringLiteral("MovieTitle:Unit %1: %2/okay=OK,mum=mother,").arg(u.number, u.title)
             << QStringLiteral("MovieTitle:Unit %1: %2/").arg(u.number, u.title);
    for (int i = 0; i < u.dialogue.size() && i < spans.size(); ++i) {
        const DialogueLine& l = u.dialogue[i];
        const int start = std::max(1, spans[i].first);
        const int end = std::max(start + 1, spans[i].second - pauseMs / 2);
        subtitle << QStringLiteral("%1/%2/%3: %4/%5")
                        .arg(start)
                        .arg(end)
                        .arg(lessons.characters.value(l.role), l.english, l.farsi);
    }
    QByteArray plain;
    for (const QString& line : subtitle)
        plain += Platform::toAnsi(line) + "\r\n";

    // The pictures follow the speech. A picture stays on for a quarter of a second; one during
    // which a line begins shows that line, so that the picture at a line's start (where the
    // player's previous and next buttons go) is the line's own, not the one before it.
    Movies::AviMovie movie;
    movie.size = kPicture;
    movie.framesPerSecond = kFps;
    movie.sampleRate = pcm.sampleRate;
    movie.samples = QList<int16_t>(pcm.samples.begin(), pcm.samples.end());
    const QString title = QStringLiteral("Unit %1: %2").arg(u.number, u.title);
    const int frames = int((totalMs * kFps + 999) / 1000);
    for (int f = 0; f < frames; ++f) {
        const int t = f * 1000 / kFps;
        const int lastMs = (f + 1) * 1000 / kFps - 1;
        QString speaker, text;
        int role = 0;
        for (int i = 0; i < u.dialogue.size() && i < spans.size(); ++i) {
            if (lastMs >= spans[i].first && t < spans[i].second) {
                speaker = lessons.characters.value(u.dialogue[i].role);
                text = u.dialogue[i].english;
                role = u.dialogue[i].role;
            }
        }
        movie.frames << jpegBytes(moviePicture(title, speaker, text, double(t) / double(totalMs), role), 70);
    }
    const QByteArray avi = Movies::aviBytes(movie);

    const QString aviFolder = edition.root() + QStringLiteral("/123.tzh/AVI/");
    QDir().mkpath(aviFolder);
    for (int b = 0; b < 4; ++b) {
        const QString book = BookCatalogue::edition10BookCode(b);
        QFile movieFile(aviFolder + book + unit + QStringLiteral(".avi"));
        if (movieFile.open(QIODevice::WriteOnly))
            movieFile.write(avi);
        // The learner's copy, "D" for the book code's first letter, and the copy design mode edits
        // under the book's own code: page-archive members (whose packer scrambles the lines of
        // subtitle members), plain in "Res/UNI/" with the rest of the design folder.
        edition.addPageMember(QStringLiteral("D") + book.mid(1) + unit + QStringLiteral(".tit"), plain);
        edition.addPageMember(book + unit + QStringLiteral(".tit"), plain);
    }
    // Design mode's Movie Link dialog lists the book's own movie folder ("MPG/<book>/", movies by
    // the names "*.mpg" and "*.wmv"): the design book carries its unit-2 movie there too, an AVI by
    // its content, so an author has a movie to link and the link plays.
    if (unitIndex == 1) {
        const QString book = BookCatalogue::edition10BookCode(2);
        const QString folder = edition.root() + QStringLiteral("/123.tzh/MPG/") + book + u'/';
        QDir().mkpath(folder);
        QFile linked(folder + book + unit + QStringLiteral(".wmv"));
        if (linked.open(QIODevice::WriteOnly))
            linked.write(avi);
    }
}

void addDemoHelpMovie(const QString& root)
{
    // The tutorial of the start screen: a few pictures that say how to reach the movies, over a
    // soft tone, as "123.tzh/AVI/Help102.avi" (edition 10, pack 2).
    const QStringList pages = {QStringLiteral("Welcome to Quenda"), QStringLiteral("Open a book and a unit"),
                               QStringLiteral("Click the movie icon to watch the dialogue"),
                               QStringLiteral("Shift-click it for the other player"),
                               QStringLiteral("Show the subtitle, then switch English / Farsi")};
    Movies::AviMovie movie;
    movie.size = kPicture;
    movie.framesPerSecond = kFps;
    movie.sampleRate = 22050;
    const int seconds = 2 * int(pages.size());
    for (int f = 0; f < seconds * kFps; ++f) {
        const int page = f / (2 * kFps);
        movie.frames << jpegBytes(moviePicture(QStringLiteral("Quenda tutorial"), QStringLiteral("Step %1").arg(page + 1),
                                               pages[page], double(f) / (seconds * kFps), page % 5),
                                  70);
    }
    for (int i = 0; i < seconds * movie.sampleRate; ++i)
        movie.samples << int16_t(1200 * std::sin(2 * M_PI * 330 * i / movie.sampleRate) * ((i / 11025) % 2));
    // The same movie under the other names the tutorial player looks for: the Corvane packs' shared
    // "Help10.wmv" in the media's movie folder (an AVI by its content, which the player goes by) and
    // edition 16's "Help/HelpMovie/Help16<pack>.avi" in the program folder (its pack 10).
    const QByteArray bytes = Movies::aviBytes(movie);
    for (const QString& name : {QStringLiteral("/123.tzh/AVI/Help102.avi"), QStringLiteral("/123.tzh/MPG/Help10.wmv"),
                                QStringLiteral("/Help/HelpMovie/Help1610.avi")}) {
        QDir().mkpath(QFileInfo(root + name).path());
        QFile f(root + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
}

bool addDemoMovieExtras(const Lessons& lessons, const QString& root, QString* error)
{
    // A pointing hand, its fingertip the hotspot.
    QImage hand(32, 32, QImage::Format_ARGB32);
    hand.fill(Qt::transparent);
    {
        QPainter p(&hand);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(QColor(255, 236, 200));
        p.drawRoundedRect(QRectF(10, 1, 6, 16), 3, 3);
        p.drawRoundedRect(QRectF(7, 13, 18, 16), 4, 4);
    }
    const QByteArray cursor = Movies::makeCursorFile(hand, QPoint(13, 1));
    const QString cursorFolder = root + QStringLiteral("/123.tzh/CUR");
    QDir().mkpath(cursorFolder);
    QFile cur(cursorFolder + QStringLiteral("/hand1.Cur"));
    if (cursor.isEmpty() || !cur.open(QIODevice::WriteOnly) || cur.write(cursor) != cursor.size()) {
        *error = QStringLiteral("cannot write ") + cur.fileName();
        return false;
    }
    cur.close();

    static const QMap<QString, QString> spelled = {{QStringLiteral("Sara"), QStringLiteral("Sarah")},
                                                   {QStringLiteral("Ali"), QStringLiteral("Ally")},
                                                   {QStringLiteral("Reza"), QStringLiteral("Raza")},
                                                   {QStringLiteral("Mina"), QStringLiteral("Meena")}};
    const QString path = root + QStringLiteral("/Res/mdb/MovieScriptDic.mdb");
    QFile::remove(path);
    Movies::MovieScriptTable table;
    if (!table.open(path)) {
        *error = table.problem();
        return false;
    }
    for (const QString& name : lessons.characters)
        if (!table.append(name, spelled.value(name, name))) {
            *error = QStringLiteral("cannot add %1 to %2").arg(name, path);
            return false;
        }
    return true;
}

} // namespace Demo
