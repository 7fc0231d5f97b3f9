/*
 * Finds, parses and saves a movie's subtitles. ReadSubtitles takes one of two roads: in design
 * mode it reads a plain file, otherwise it extracts an archive member chosen by edition and reader
 * into the temporary folder and deletes that copy after parsing. Both roads meet in
 * parseSubtitleFile, which cuts the bytes into lines and the lines into "/" fields. For saving,
 * subtitleWriteTarget picks the path and writeSubtitleFile turns all lines into bytes before it
 * touches the disk, so a line that cannot be stored leaves the old file as it was.
 */
#include "movies/SubtitleFile.h"
#include "platform/SafeSave.h"

#include "content/JoinedArchive.h"
#include "content/MessageTexts.h"
#include "content/PathManager.h"
#include "core/ProgramState.h"
#include "core/SystemServices.h"
#include "core/VbRuntime.h"
#include "platform/CodePage.h"
#include "platform/SharedFolder.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Module1 {

// Drops the first two and the last four characters of the file name and puts BookCode in front:
// "xxscene.avi" with the code "B1" gives "B1scene.tit". A name of six characters or fewer gives
// the code and extension alone; a path without a separator gives an empty string.
QString GetSubtitleFileName(const QString& moviePath)
{
    const qsizetype cut = std::max(moviePath.lastIndexOf(u'\\'), moviePath.lastIndexOf(u'/'));
    if (cut < 0)
        return QString();
    const QString name = moviePath.mid(cut + 1);
    const QString core = name.size() > 6 ? name.mid(2, name.size() - 6) : QString();
    return programState().BookCode + core + QStringLiteral(".tit");
}

} // namespace Module1

namespace Movies {

namespace {

int32_t timeField(const QString& field)
{
    return Vb::CLng(Vb::Val(field));
}

// Accepts CR, LF and CR LF as line ends. Empty lines are kept, but a line end at the very end adds
// no further one: "a\r\n\r\nb\r\n" gives "a", "" and "b".
QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines << bytes.mid(start, i - start);
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << bytes.mid(start);
    return lines;
}

void readTitle(const QString& line, SubtitleReader reader, SubtitleContent& c)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return;
    // For the other readers everything after the colon is title, with its slashes removed; only
    // the newer one looks for a word list behind the slash.
    if (reader != SubtitleReader::Newer) {
        c.title = line.mid(colon + 1).remove(u'/');
        c.titleSet = true;
        return;
    }
    const qsizetype slash = line.indexOf(u'/', colon);
    c.titleSet = true;
    if (slash < 0) {
        c.title = line.mid(colon + 1).remove(u'/');
        return;
    }
    c.title = line.mid(colon + 1, slash - colon - 1).trimmed();
    QString list = line.mid(slash + 1);
    // The added comma closes the last pair, as the loop takes only pieces that end in one.
    // "MOVIETITLE:My Film/cat=X,dog=Y" gives the title "My Film" and the pairs cat/X and dog/Y.
    if (!list.endsWith(u','))
        list += u',';
    if (!list.contains(u'=') || list.trimmed().isEmpty())
        return;
    qsizetype from = 0;
    for (qsizetype comma = list.indexOf(u',', from); comma >= 0; comma = list.indexOf(u',', from)) {
        const QString piece = list.mid(from, comma - from);
        from = comma + 1;
        SubtitleLineRecord pair;
        const qsizetype eq = piece.indexOf(u'=');
        if (eq >= 0) {
            pair.English = piece.left(eq);
            pair.Farsi = piece.mid(eq + 1);
        }
        // A piece without "=" is still added, as a pair with neither text filled in.
        c.titleWords << pair;
    }
}

} // namespace

// "1500/3200/Tom: Hello/Salam" gives start 1500, end 3200, English "Tom: Hello" and Farsi "Salam",
// and the older and newer readers also set the speaker "Tom". The English text keeps its speaker
// prefix.
SubtitleContent parseSubtitleFile(const QByteArray& bytes, bool learner, int32_t edition, SubtitleReader reader)
{
    SubtitleContent c;
    for (QByteArray raw : splitLines(bytes)) {
        // The learner's lines are decoded as bytes, one by one, before the code page turns them
        // into text; the two steps cannot change places.
        if (learner)
            raw = Module1::DecodeTextLineBytes(raw);
        QString line = Platform::decodeAnsi(raw);
        // The extra slash supplies an empty Farsi field: "10/20/Hi" has three fields, "10/20/Hi/"
        // has four and so reaches the speaker rules below.
        if (reader == SubtitleReader::Newer && edition == 24 && !line.trimmed().endsWith(u'/'))
            line += u'/';
        // A title line is not consumed here; it goes on through the field rules like any other
        // line.
        if (line.toUpper().contains(QStringLiteral("MOVIETITLE")))
            readTitle(line, reader, c);
        SubtitleLineRecord r;
        if (!line.contains(u'/')) {
            r.English = line;
            c.lines << r;
            continue;
        }
        const QStringList f = line.split(u'/');
        r.StartMs = timeField(f[0]);
        // Untimed lines are dropped for the learner but kept in design mode. Lines without any
        // slash were already kept above, in both modes.
        if (learner && r.StartMs < 1)
            continue;
        if (f.size() == 2) {
            // A single "/": the text before it stands as English, the rest as Farsi, no end.
            r.English = f[0];
            r.Farsi = f[1];
            c.lines << r;
            continue;
        }
        r.EndMs = timeField(f[1]);
        r.English = f[2];
        if (f.size() > 3) {
            r.Farsi = f[3];
            const qsizetype colon = r.English.indexOf(u':');
            if (reader == SubtitleReader::Newer) {
                if (colon >= 0) {
                    r.Speaker = r.English.left(colon);
                    // The title's marker is no speaker; clearing it also keeps the lines that
                    // follow from inheriting it.
                    if (r.Speaker.trimmed().toUpper() == u"MOVIETITLE")
                        r.Speaker.clear();
                } else if (!r.English.trimmed().isEmpty()) {
                    // A line that names nobody continues the speech of the line before it. The
                    // older reader has no such rule and leaves the speaker unset.
                    r.Speaker = c.lines.last().Speaker;
                }
            } else if (reader == SubtitleReader::Older && colon >= 0) {
                r.Speaker = r.English.left(colon);
            }
        }
        c.lines << r;
    }
    return c;
}

// An empty result means that this reader has no subtitles for the edition. The button flags are
// set in content along the way, even when the name itself turns out empty.
QString subtitleMemberName(SubtitleReader reader, int32_t edition, const QString& movieFile,
                           const QString& subtitleFile, SubtitleContent* content)
{
    SubtitleContent ignored;
    SubtitleContent& c = content ? *content : ignored;
    const QString own = Module1::GetSubtitleFileName(movieFile);
    // Four characters or fewer are no more than an extension such as ".tit", so they count as no
    // name.
    const QString given = subtitleFile.size() > 4 ? subtitleFile : QString();
    // Replaces the first character rather than adding one: "B1scene.tit" becomes "D1scene.tit".
    auto withD = [&own] { return own.isEmpty() ? own : QStringLiteral("D") + own.mid(1); };
    switch (edition) {
    case 10:
    case 1:
        return withD();
    case 2:
        return given;
    case 21:
        c.hideEnglishButton = reader != SubtitleReader::Game;
        return own;
    case 24:
        if (reader == SubtitleReader::Game)
            return QString();
        c.hideEnglishCorvaneButton = true;
        return given;
    case 26:
        if (reader == SubtitleReader::Game)
            return QString();
        if (reader == SubtitleReader::Newer)
            c.hideEnglishCorvaneButton = true;
        else
            c.showEnglishCorvaneButton = true;
        return given;
    case 29:
    case 30:
    case 31:
        if (reader != SubtitleReader::Older)
            return QString();
        c.showEnglishCorvaneButton = true;
        return given;
    default:
        return QString();
    }
}

SubtitleReadResult ReadSubtitles(SubtitleReader reader)
{
    ProgramState& s = programState();
    SubtitleReadResult r;
    if (s.DesignMode) {
        QString name = Module1::GetSubtitleFileName(s.MovieFile);
        if (s.EditionNumber == 1 && !name.isEmpty())
            name = QStringLiteral("D") + name.mid(1);
        QString path = name.isEmpty() ? QString() : Module1::PathManager(name, false, 0);
        // The file named after the movie comes first; the configured subtitle file is used only
        // when that one does not exist.
        if (path.isEmpty() || !basCommon::FileExists(path))
            path = s.MovieSubtitleFile.isEmpty() ? QString() : Module1::PathManager(s.MovieSubtitleFile, false, 0);
        QFile f;
        if (path.isEmpty() || !basCommon::FileExists(path) || !Platform::openPlainFile(f, path))
            return r;
        r.content = parseSubtitleFile(f.readAll(), false, s.EditionNumber, reader);
        r.found = true;
        r.plainFile = path;
        return r;
    }
    const QString member = subtitleMemberName(reader, s.EditionNumber, s.MovieFile, s.MovieSubtitleFile, &r.content);
    if (member.isEmpty())
        return r;
    const QString temp = s.TempFolder + QStringLiteral("Temp134~2.Txt");
    const QString got =
        Module1::ExtractPageFile(member, temp, QStringLiteral("index.COX"), QStringLiteral("Joined.COD"));
    // Taken straight after the extraction it describes, for the damage message further down.
    const QString archive = Archive::lastExtractOutcome().archiveFile;
    if (got.isEmpty()) {
        r.damage = Module1::DamagedArchiveMessage(QStringLiteral("the subtitles %1").arg(member));
        return r;
    }
    QFile f;
    if (!Platform::openPlainFile(f, got))
        return r;
    // subtitleMemberName has put the button flags into r.content, and the parse below replaces
    // that object whole. They are saved here and put back on both ways out.
    const SubtitleContent flags = r.content;
    const QByteArray bytes = f.readAll();
    r.content = parseSubtitleFile(bytes, true, s.EditionNumber, reader);
    bool timed = false;
    for (const SubtitleLineRecord& l : std::as_const(r.content.lines))
        timed = timed || l.StartMs > 0;
    // An empty member is accepted as having no subtitles, and a title alone is enough to accept
    // one without timed lines.
    if (!bytes.trimmed().isEmpty() && !timed && !r.content.titleSet) {
        // Bytes with not one timed line in them are no subtitles: a damaged member.
        f.close();
        Platform::removeFile(got);
        // Drops whatever was parsed from the damaged bytes, so that the caller gets the flags and
        // the message but no lines.
        r.content = flags;
        r.damage = QStringLiteral("The subtitles %1 in the content file %2 are damaged and cannot be shown.")
                       .arg(member, archive);
        return r;
    }
    r.content.hideEnglishButton = flags.hideEnglishButton;
    r.content.hideEnglishCorvaneButton = flags.hideEnglishCorvaneButton;
    r.content.showEnglishCorvaneButton = flags.showEnglishCorvaneButton;
    f.close();
    Platform::removeFile(got);
    r.found = true;
    return r;
}

// On a refusal the bytes may already hold the lines before the refused one, so a caller must test
// ok() before using them, as writeSubtitleFile does.
SubtitleBytes serializeSubtitleLines(const QList<SubtitleLineRecord>& lines)
{
    SubtitleBytes out;
    // Element 0 is not written; the lines count from 1, and so do the numbers in the messages.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const SubtitleLineRecord& l = lines[i];
        for (const QString* text : {&l.English, &l.Farsi}) {
            for (const QChar ch : *text) {
                // A slash inside a text would shift the fields on the next reading: the English
                // "and/or" would come back as English "and" and Farsi "or".
                if (ch == u'/' || ch == u'\r' || ch == u'\n') {
                    out.refusal = QStringLiteral("Line %1 cannot be saved: its text holds \"%2\", which the "
                                                 "subtitle file uses to separate its fields.")
                                      .arg(i)
                                      .arg(ch == u'/' ? QStringLiteral("/") : QStringLiteral("a line break"));
                    return out;
                }
            }
        }
        // The speaker has no field of its own, as parsing takes it from the prefix of the English
        // text.
        const QString text = QString::number(l.StartMs) + u'/' + QString::number(l.EndMs) + u'/' + l.English + u'/'
                             + l.Farsi;
        const Platform::AnsiText a = Platform::encodeAnsi(text);
        if (!a.ok()) {
            out.refusal = QStringLiteral("Line %1 cannot be saved: the character \"%2\" cannot be stored in a "
                                         "subtitle file.")
                              .arg(i)
                              .arg(a.unmappable.left(1));
            return out;
        }
        out.bytes += a.bytes;
        out.bytes += "\r\n";
    }
    return out;
}

// The plain file that was read wins, so that edits return to their source. Otherwise an existing
// file named after book and unit is taken, then the configured one. With none configured, the
// book-and-unit path is returned although nothing exists there yet.
QString subtitleWriteTarget(const QString& plainFileRead)
{
    if (!plainFileRead.isEmpty())
        return plainFileRead;
    const ProgramState& s = programState();
    const QString own = Module1::PathManager(s.BookCode + s.UnitCode + QStringLiteral(".TiT"), false, 0);
    if (!own.isEmpty() && basCommon::FileExists(own))
        return own;
    if (s.MovieSubtitleFile.isEmpty())
        return own;
    return Module1::PathManager(s.MovieSubtitleFile, false, 0);
}

bool isReadOnlyFile(const QString& path)
{
    const QFileInfo info(path);
    // A missing file does not count as read-only, so a new one can be created. Only the owner's
    // write bit is looked at.
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

bool setReadOnlyFile(const QString& path, bool readOnly)
{
    // The file held open as the layer opens it: another user's link or a pipe is never changed.
    const int fd = Platform::openPlainFile(path, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        // Setting read-only clears all three write bits, but lifting it restores the owner's
        // alone: 0664 becomes 0444 and then 0644. The mask below cuts off the file type bits that
        // st_mode also carries.
        const mode_t mode = readOnly ? st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : st.st_mode | S_IWUSR;
        ok = ::fchmod(fd, mode & 07777) == 0;
    }
    ::close(fd);
    return ok;
}

WriteOutcome writeSubtitleFile(const QString& path, const QList<SubtitleLineRecord>& lines)
{
    WriteOutcome out;
    // Tested first, so a read-only file is reported as such even when a line could not be stored
    // either.
    if (isReadOnlyFile(path)) {
        out.status = WriteStatus::ReadOnly;
        return out;
    }
    const SubtitleBytes b = serializeSubtitleLines(lines);
    if (!b.ok()) {
        out.status = WriteStatus::Refused;
        out.notice = b.refusal;
        return out;
    }
    if (path.isEmpty() || !Platform::writeFileAtomically(path, b.bytes)) {
        out.status = WriteStatus::Failed;
        out.notice = QStringLiteral("The subtitle file \"%1\" could not be written.").arg(QFileInfo(path).fileName());
        return out;
    }
    return out;
}

} // namespace Movies
