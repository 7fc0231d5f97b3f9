/*
 * Packs the files of a list into a pair of files, one holding the data and one an index of
 * fixed-size records, and can unpack such a pair again. A packing command first collects its
 * inputs as Members, with name, look-up key and transforms settled; Command::write then sorts them
 * by key, stores each as two swapped blocks and adds its index record. One Command carries the
 * options and the Result through both steps, and the first reason put into Result::error decides
 * whether finish keeps or deletes the outputs. Some transforms hang on the global program state,
 * so that must be set before a command is called.
 */
#include "content/ArchivePacker.h"

#include "content/ArchiveFormat.h"
#include "content/JoinedArchive.h"
#include "content/MessageTexts.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbRuntime.h"
#include "platform/CodePage.h"
#include "platform/PathResolver.h"
#include "platform/PlainFiles.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace Packer {
namespace {

using Archive::RecordForm;

// Whether nameOf drops the last four characters of the list name, as the media archives want, or
// keeps it whole, as the page archives do.
enum class IndexName { LessExtension, Whole };

// What the collect step settles about one input. The bytes are not kept here: write reads the file
// again, so its size may have changed since it was collected.
struct Member {
    QString path;           ///< the input file
    QString listName;       ///< its name in the file list
    // Position in the caller's list, kept for the captions because write sorts the members.
    qsizetype listIndex = 0;
    QByteArray ansiName;    ///< the name stored in the index (already cut to the field)
    // Derived from the cut ansiName, so two long names that differ only past the field's end get
    // the same key and count as duplicates.
    QString key;
    bool complemented = false;
    bool scrambleLines = false;
};

/// A ".tit" subtitle text with each line scrambled and ended by CR LF, as the page archive holds it.
QByteArray scrambledSubtitles(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Each turn takes one line. "ab\r\ncd" stops at 2, skips the pair to 4, then runs to the end
    // at 6: two lines out, both ended by CR LF although the last had no ending. A text that ends
    // with a line break gets no extra empty line, and an empty text stays empty.
    while (i < n) {
        qsizetype e = i;
        while (e < n && text[e] != '\r' && text[e] != '\n')
            ++e;
        out += Module1::EncodeTextLineBytes(text.mid(i, e - i));
        out += "\r\n";
        // CR LF must count as one ending, or an empty line would appear between the two
        // characters. A lone CR or LF moves on by one; at the end of the text e stays at n and the
        // loop stops.
        if (e < n && text[e] == '\r' && e + 1 < n && text[e + 1] == '\n')
            e += 2;
        else if (e < n)
            e += 1;
        i = e;
    }
    return out;
}

// Chooses how many bytes from the end of a file are stored first. The upper bound of bounded() is
// excluded, so a length of 10 draws 1 to 9, and the clamp holds a caller's splitLength to the same
// range. The length must be at least 2, because no split leaves a byte in both blocks of anything
// shorter.
int64_t drawSplit(const Options& options, int64_t length)
{
    int64_t s = options.splitLength ? options.splitLength(length)
                                    : QRandomGenerator::global()->bounded(qint64(1), qint64(length));
    return std::clamp<int64_t>(s, 1, length - 1);
}

// One run of a command: its steps report through it and leave their outcome in the Result. It only
// refers to the options and the result, so both must outlive it.
class Command {
public:
    Command(const Options& options, Result& result) : m_options(options), m_result(result) {}

    void notice(const QString& text) const
    {
        // Unlike a progress caption, a notice is not dropped when no callback is set.
        if (m_options.notice)
            m_options.notice(text);
        else
            Services::hooks().plainMessageBox(text);
    }

    void progress(const QString& caption) const
    {
        if (m_options.progress)
            m_options.progress(caption);
    }

    /// Index name of a list entry; false (with the reason set) when it cannot be stored.
    bool nameOf(Member& m, IndexName form, RecordForm record)
    {
        QString name = m.listName;
        // The cut goes by count and does not look for a dot: "a01.jpg" becomes "a01", and a name
        // of four characters or fewer becomes empty.
        if (form == IndexName::LessExtension)
            name.chop(std::min<qsizetype>(4, name.size()));
        // A character without an ANSI byte stops the command; a substitute would store a name that
        // no longer matches the file's.
        const Platform::AnsiText ansi = Platform::encodeAnsi(name);
        if (!ansi.ok()) {
            fail(QStringLiteral("The name of %1 holds characters that an archive index cannot store: %2")
                     .arg(m.path, ansi.unmappable));
            return false;
        }
        // The cut comes after the encoding because the field is measured in bytes. The key is then
        // taken from the cut name, the only form of it that reaches the index.
        m.ansiName = ansi.bytes.left(Archive::nameSize(record));
        m.key = Archive::lookupKey(m.ansiName);
        if (m.key.isEmpty()) {
            fail(QStringLiteral("%1 has no name to store in the archive index").arg(m.path));
            return false;
        }
        return true;
    }

    /// The "Check Pictures" test of one input.
    void checkPicture(const Member& m)
    {
        // Goes by the last three letters in either case; other inputs are not loaded at all.
        if (!m_options.checkPictures || !m.listName.endsWith(QStringLiteral("JPG"), Qt::CaseInsensitive))
            return;
        if (Platform::readPicture(m.path).isNull())
            m_result.listError.append(m.path);
    }

    /// Writes one archive pair from the members (in any order); false with the reason on failure,
    /// and then neither output is left on disk.
    bool write(QList<Member> members, const QString& dataPath, const QString& indexPath, RecordForm form,
               const std::function<QString(const Member&)>& caption)
    {
        // Old outputs go before any check, so a run that fails below cannot leave an earlier
        // archive that passes for the new one.
        Platform::removeFile(dataPath);
        Platform::removeFile(indexPath);
        // The index must come out in key order, and sorting also puts equal keys side by side, so
        // comparing neighbours finds every duplicate. The stable sort keeps such a pair in list
        // order for the message.
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& a, const Member& b) { return a.key < b.key; });
        for (qsizetype i = 1; i < members.size(); ++i) {
            if (members[i].key == members[i - 1].key) {
                fail(QStringLiteral("%1 and %2 would have the same name \"%3\" in the archive index; "
                                    "rename one of them")
                         .arg(members[i - 1].path, members[i].path, members[i].key));
                return false;
            }
        }

        // Both writers are open before the first member is written, so an index that cannot be
        // created is found before any data is copied.
        Platform::AtomicFileWriter data(dataPath), index(indexPath);
        if (!data.open()) {
            fail(data.errorString() + u' ' + dataPath);
            return false;
        }
        if (!index.open()) {
            fail(index.errorString() + u' ' + indexPath);
            return false;
        }
        // Gives up both outputs together and returns false, so that a failing step in the loop can
        // simply return its result.
        auto abandon = [&](const QString& why) {
            data.cancel();
            index.cancel();
            fail(why);
            return false;
        };

        // Byte position of the next member in the data file, counted from 1: after a first member
        // of 10 bytes it is 11. The bytes already written are therefore start - 1.
        int64_t start = 1;
        int written = 0;
        for (const Member& m : members) {
            QByteArray bytes;
            if (QString problem; !Platform::readPlainFile(m.path, &bytes, &problem))
                return abandon(problem + u' ' + m.path);
            // Scrambling comes before the length is taken, since length, split and start all
            // describe the stored bytes and not the input file.
            if (m.scrambleLines)
                bytes = scrambledSubtitles(bytes);
            const int64_t length = bytes.size();
            // A skipped member leaves start, the index and the count untouched, so the next one
            // takes its place.
            if (length < 2) {
                // Both stored blocks must hold a byte; such files were announced before packing.
                continue;
            }
            // Tests the size the data file would have with this member included, before anything
            // of it is written. The limit is also what lets start and split be cast to 32 bits
            // below.
            if (start - 1 + length > Archive::kMaxDataFileSize)
                return abandon(QStringLiteral("The archive %1 would pass 2 GiB at %2; split the files "
                                              "over several archives")
                                   .arg(dataPath, m.path));
            // With a length of 10 and a split of 3, bytes 7 to 9 are stored first and bytes 0 to 6
            // after them. The reader needs the split to put them back in order, so it goes into
            // the record.
            const int64_t split = drawSplit(m_options, length);
            if (m.complemented)
                Archive::complement(bytes.data(), bytes.size());
            // Stored: the last `split` bytes, then the first length - split bytes.
            if (!data.write(bytes.constData() + (length - split), split)
                || !data.write(bytes.constData(), length - split))
                return abandon(data.errorString() + u' ' + dataPath);
            // The record is given no member length. Members lie back to back in index order, so a
            // member ends where the next record's start begins, or at the end of the data file for
            // the last one. Changing the order of either file alone would break this.
            const QByteArray record = Archive::encodeRecord(
                m.ansiName, static_cast<int32_t>(start), Archive::encodeSplitLength(static_cast<int32_t>(split)), form);
            if (!index.write(record))
                return abandon(index.errorString() + u' ' + indexPath);
            start += length;
            ++written;
            progress(caption(m));
        }
        // The data file is committed first, so the index never appears without the data it points
        // into. If the index then fails, the data file is already in place and has to be deleted
        // rather than cancelled.
        if (!data.commit()) {
            index.cancel();
            fail(data.errorString() + u' ' + dataPath);
            return false;
        }
        if (!index.commit()) {
            Platform::removeFile(dataPath);
            fail(index.errorString() + u' ' + indexPath);
            return false;
        }
        // Listed only once both commits have succeeded, as finish deletes whatever stands in
        // outputs when the command fails.
        m_result.outputs << dataPath << indexPath;
        m_result.packed += written;
        return true;
    }

    // Keeps the first reason given, so a later failure that follows from it cannot hide the cause.
    void fail(const QString& why)
    {
        if (m_result.error.isEmpty())
            m_result.error = why;
    }

    /// Removes everything the command wrote once any part of it failed.
    Result& finish()
    {
        // The error text alone decides the outcome, so every step that returns false must have
        // called fail first. Since outputs gathers all pairs of a command, a failure in
        // JoinCorvane's third group also removes the first two pairs.
        if (!m_result.error.isEmpty()) {
            for (const QString& f : std::as_const(m_result.outputs))
                Platform::removeFile(f);
            m_result.outputs.clear();
            m_result.packed = 0;
            m_result.ok = false;
        } else {
            m_result.ok = true;
        }
        return m_result;
    }

private:
    const Options& m_options;
    Result& m_result;
};

/// Members of a file list with the notices and checks of the media packers.
struct MediaRun {
    // Governs the PCM and zero-size notices only; the one-byte notice is shown either way.
    bool pcmAndEmptyNotices = false;
    bool complemented = false;
};

// Turns list names into members, in list order, and stops at the first file that is missing or
// cannot be named. The caller must not write the members after a false return, as the list may be
// half filled.
bool collectMedia(Command& c, const QString& folder, const QStringList& names, const MediaRun& run,
                  RecordForm form, QList<Member>& members)
{
    const QString dir = Platform::folderWithSlash(folder);
    for (qsizetype i = 0; i < names.size(); ++i) {
        Member m;
        m.listName = names[i];
        m.listIndex = i;
        m.path = Platform::resolvePath(dir + names[i]);
        m.complemented = run.complemented;
        const QFileInfo info(m.path);
        if (!info.isFile()) {
            c.fail(QStringLiteral("The file %1 cannot be found").arg(m.path));
            return false;
        }
        // Only a notice: the PCM file goes on through the checks and is packed like the others.
        if (run.pcmAndEmptyNotices && IsWaveFileFormatPCM(m.path))
            c.notice(m.path + QStringLiteral("\r\nthis file is PCM format please convert it to mpg format"));
        // Files of 0 or 1 byte are dropped before the name check, so their names cannot make the
        // command fail. Two bytes is the shortest length that can be split.
        if (info.size() == 0) {
            if (run.pcmAndEmptyNotices)
                c.notice(m.path + QStringLiteral("\r\nthis file size is zero "));
            continue;
        }
        if (info.size() == 1) {
            c.notice(m.path + QStringLiteral("\r\nthis file is too short to pack (one byte); it is left out"));
            continue;
        }
        c.checkPicture(m);
        if (!c.nameOf(m, IndexName::LessExtension, form))
            return false;
        members.append(m);
    }
    return true;
}

// The position counts from 0, so the last of 5 files reads 4 from 5. Captions come in key order,
// not list order, so the numbers may jump.
QString fromCaption(const Member& m, qsizetype count)
{
    return Vb::Str(m.listIndex) + QStringLiteral(" from ") + Vb::Str(count);
}

// Collects one folder of page files. firstIndex shifts the positions so that several folders can
// share one numbering, and members is added to, never cleared.
bool collectPageFiles(Command& c, const QString& folder, const QStringList& names, bool inverted,
                      bool exceptF, qsizetype firstIndex, QList<Member>& members)
{
    const QString dir = Platform::folderWithSlash(folder);
    for (qsizetype i = 0; i < names.size(); ++i) {
        Member m;
        m.listName = names[i];
        m.listIndex = firstIndex + i;
        m.path = Platform::resolvePath(dir + names[i]);
        m.scrambleLines = names[i].endsWith(QStringLiteral(".TIT"), Qt::CaseInsensitive);
        // With inverted and exceptF both set, "f01.con" stays plain while "c01.con" is
        // complemented; without exceptF the first letter does not matter.
        m.complemented = inverted && !(exceptF && names[i].startsWith(u'F', Qt::CaseInsensitive));
        const QFileInfo info(m.path);
        if (!info.isFile()) {
            c.fail(QStringLiteral("The file %1 cannot be found").arg(m.path));
            return false;
        }
        const qint64 size = info.size();
        if (size == 0)
            continue;
        // A one-byte subtitle file may stay, because scrambling ends its line with CR LF and so
        // makes it at least two bytes long.
        if (size == 1 && !m.scrambleLines) {
            c.notice(m.path + QStringLiteral("\r\nthis file is too short to pack (one byte); it is left out"));
            continue;
        }
        if (!c.nameOf(m, IndexName::Whole, RecordForm::Short))
            return false;
        members.append(m);
    }
    return true;
}

/// The shape of every command that writes one archive pair: collect the members, write them, and
/// leave either both outputs or neither.
template <class Collect>
Result packOne(const QString& outputFolder, const Options& options, const QString& dataName, const QString& indexName,
               RecordForm form, Collect collect, const std::function<QString(const Member&)>& caption)
{
    Result result;
    Command c(options, result);
    QList<Member> members;
    const QString out = Platform::folderWithSlash(Platform::resolvePath(outputFolder));
    // A failed collect skips the write but not finish, which turns the recorded reason into the
    // final state of the Result.
    if (collect(c, members))
        c.write(members, out + dataName, out + indexName, form, caption);
    return c.finish();
}

} // namespace

QStringList FileList(const QString& folder, const QString& pattern)
{
    // "*.jpg; *.wav" gives two filters, the trim taking care of the blank after the semicolon. An
    // empty pattern gives none, and then no file is listed. The expressions are anchored, so
    // "*.htm" does not match "a.html".
    QList<QRegularExpression> filters;
    for (const QString& p : pattern.split(u';', Qt::SkipEmptyParts))
        filters << QRegularExpression(QRegularExpression::wildcardToRegularExpression(p.trimmed()),
                                      QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    // Filtering keeps the order in which the names arrive, and a name that fits two patterns is
    // listed once.
    for (const QString& name : Platform::plainFileNames(Platform::resolvePath(folder)))
        if (!name.startsWith(u'.') // hidden, as a folder listing shows none
            && std::any_of(filters.cbegin(), filters.cend(), [&](const QRegularExpression& f) { return f.match(name).hasMatch(); }))
            out << name;
    return out;
}

Result JoinMedia(const QString& folder, const QStringList& names, const QString& outputFolder,
                 const Options& options)
{
    // The notices flag comes first, the complement flag second. The state is read here once and
    // holds for every member.
    const MediaRun run{true, programState().LauncherProgram == 7};
    return packOne(
        outputFolder, options, QStringLiteral("Joined.DLX"), QStringLiteral("Index.IDX"), RecordForm::Short,
        [&](Command& c, QList<Member>& members) { return collectMedia(c, folder, names, run, RecordForm::Short, members); },
        [&](const Member& m) { return fromCaption(m, names.size()); });
}

Result JoinMediaLarge(const QString& folder, const QStringList& names, const QString& outputFolder,
                      const Options& options)
{
    // With the notices off, empty files are left out silently. The output names are those of
    // JoinMedia, so packing both kinds into one folder replaces the earlier pair.
    const MediaRun run{false, programState().LauncherProgram == 14};
    return packOne(
        outputFolder, options, QStringLiteral("Joined.DLX"), QStringLiteral("Index.IDX"), RecordForm::Long,
        [&](Command& c, QList<Member>& members) { return collectMedia(c, folder, names, run, RecordForm::Long, members); },
        [&](const Member& m) { return fromCaption(m, names.size()); });
}

// Looks at the two characters after the first "U": "U07.JPG" gives "07", so 7 and group 2, while
// "U12.JPG" gives group 3. A name without a "U" is in no group.
bool InCorvaneGroup(const QString& name, int group)
{
    const qsizetype u = name.indexOf(u'U');
    if (u < 0)
        return false;
    const QString pair = name.mid(u + 1, 2);
    int number = 0;
    for (QChar ch : pair) {
        // isDigit also accepts digits of other scripts; the test against '9' keeps to ASCII, for
        // which subtracting '0' gives the value.
        if (!ch.isDigit() || ch.unicode() > '9')
            break;
        number = number * 10 + (ch.unicode() - '0');
    }
    switch (group) {
    case 1: return pair == u"AA" || number <= 4;
    case 2: return pair == u"BB" || (number >= 5 && number <= 8);
    case 3: return pair == u"CC" || (number >= 9 && number <= 12);
    case 4: return pair == u"DD" || number > 12;
    default: return false;
    }
}

Result JoinCorvane(const QString& folder, const QStringList& names, const QString& outputFolder,
                   const Options& options)
{
    Result result;
    Command c(options, result);
    const QString out = Platform::folderWithSlash(Platform::resolvePath(outputFolder));
    // All four pairs are deleted before the first is packed. Otherwise a failure in an early group
    // would leave old archives of the later ones standing.
    for (int n = 1; n <= 4; ++n) {
        Platform::removeFile(out + QStringLiteral("Joined%1.DLX").arg(n));
        Platform::removeFile(out + QStringLiteral("Index%1.IDX").arg(n));
    }
    // Groups are packed one after another until an error is recorded. A group without files still
    // gets its pair, with no records in it.
    for (int n = 1; n <= 4 && result.error.isEmpty(); ++n) {
        QStringList group;
        // Upper case is for the test only, which looks for a capital "U"; the group keeps the name
        // as listed, since the path is built from it.
        for (const QString& name : names)
            if (InCorvaneGroup(name.toUpper(), n))
                group << name;
        QList<Member> members;
        if (!collectMedia(c, folder, group, MediaRun{}, RecordForm::Short, members))
            break;
        // The returned value can be ignored: write records its reason in result.error, which ends
        // the loop and which finish reads.
        c.write(members, out + QStringLiteral("Joined%1.DLX").arg(n), out + QStringLiteral("Index%1.IDX").arg(n),
                RecordForm::Short, [&](const Member& m) { return fromCaption(m, group.size()); });
    }
    return c.finish();
}

Result JoinPageFiles(const QString& folder, const QStringList& names, const QString& outputFolder,
                     const Options& options)
{
    // Captions count from 0 up to this position, where the media captions name the number of
    // files.
    const qsizetype last = names.size() - 1;
    const bool inverted = programState().PageArchiveInverted;
    const Result r = packOne(
        outputFolder, options, QStringLiteral("Joined.COD"), QStringLiteral("index.COX"), RecordForm::Short,
        [&](Command& c, QList<Member>& members) {
            return collectPageFiles(c, folder, names, inverted, true, 0, members);
        },
        [&](const Member& m) { return Vb::Str(m.listIndex) + QStringLiteral("form ") + Vb::Str(last); });
    // Cleared after a failed run too, so a second try must set the flag again.
    programState().PageArchiveInverted = false;
    return r;
}

QString GrammarGlobalFolder(const QString& exportPath)
{
    return Platform::folderWithSlash(exportPath) + QStringLiteral("Setup Files/AppPath/Res/UNI/");
}

Result PackGrammar(const QString& folder, const QString& outputFolder, const Options& options)
{
    const bool inverted = programState().PageArchiveInverted;
    // The folders are listed before packing starts, because the captions need the total from the
    // first member on.
    QList<std::pair<QString, QStringList>> lists;
    for (int b = 0; b < 4; ++b) {
        const QString sub = Platform::resolvePath(Platform::folderWithSlash(folder) + BookCatalogue::edition10BookCode(b));
        lists.append({sub, FileList(sub, QStringLiteral("*.htm"))});
    }
    qsizetype total = 0;
    for (const auto& l : lists)
        total += l.second.size();
    const Result r = packOne(
        outputFolder, options, QStringLiteral("Grammar.cod"), QStringLiteral("Grammar.cox"), RecordForm::Short,
        [&](Command& c, QList<Member>& members) {
            // Folders with 3, 2 and 4 files start at 0, 3 and 5, so the positions run on without a
            // gap. All folders share one index, so the same file name in two of them is a
            // duplicate key and stops the command.
            qsizetype first = 0;
            for (const auto& l : lists) {
                if (!collectPageFiles(c, l.first, l.second, inverted, false, first, members))
                    return false;
                first += l.second.size();
            }
            return true;
        },
        [&](const Member& m) { return Vb::Str(m.listIndex) + QStringLiteral("form ") + Vb::Str(total - 1); });
    programState().PageArchiveInverted = false;
    return r;
}

Result ExportArchive(const QString& folder, const QString& exportFolder, const Options& options)
{
    Result result;
    Command c(options, result);
    const QString f = Platform::folderWithSlash(folder);
    const QString indexPath = Platform::resolvePath(f + QStringLiteral("Index.IDX"));
    const QString dataPath = Platform::resolvePath(f + QStringLiteral("Joined.DLX"));
    const QString out = Platform::folderWithSlash(Platform::resolvePath(exportFolder));
    Platform::makeFolders(out);
    QByteArray all;
    if (QString problem; !Platform::readPlainFile(indexPath, &all, &problem)) {
        c.fail(problem + u' ' + indexPath);
        return c.finish();
    }
    // The division drops an incomplete record at the end of the index.
    const qsizetype count = all.size() / Archive::kShortRecordSize;
    for (qsizetype i = 0; i < count; ++i) {
        const Archive::IndexRecord r =
            Archive::decodeRecord(all.constData() + i * Archive::kShortRecordSize, RecordForm::Short);
        const QString name = Archive::lookupKey(r.name).isEmpty() ? QString() : Vb::Trim(Platform::decodeAnsi(r.name));
        c.progress(Vb::Str(i) + QStringLiteral(" from ") + Vb::Str(count));
        // The name comes out of the index and becomes part of a path. One such as "../x" would be
        // written outside the export folder, so it is listed and passed over.
        if (!Platform::isSinglePathComponent(name)) {
            result.listError.append(QStringLiteral("Not exported, the member name is not a file name: \"%1\"").arg(name));
            continue;
        }
        // The export folder is the developer's: a member cut short by a kill is noted, so that the
        // next start removes it.
        Archive::ExtractRequest request;
        request.name = name;
        request.target = out + name;
        request.indexPath = indexPath;
        request.dataPath = dataPath;
        // Taken from the program state, so the edition must be set to suit the archive before
        // exporting.
        request.complemented = programState().EditionNumber == 7;
        request.noted = true;
        const QString target = Archive::extract(request);
        // One unreadable member is listed and the export goes on, whereas a failed rename below
        // ends it.
        if (target.isEmpty()) {
            result.listError.append(QStringLiteral("Not exported, the member cannot be read: %1").arg(name));
            continue;
        }
        QFile member;
        // Stays empty when the file cannot be opened again, and the member then keeps its bare
        // name. In a JFIF picture the mark stands at offset 6 and in a wave file "RIFF" stands at
        // 0, so 17 bytes cover both.
        QByteArray head;
        if (Platform::openPlainFile(member, target))
            head = member.read(17).toUpper();
        member.close();
        QString suffix;
        if (head.contains("JFIF"))
            suffix = QStringLiteral(".jpg");
        else if (head.contains("RIFF"))
            suffix = QStringLiteral(".wav");
        if (!suffix.isEmpty()) {
            if (!Platform::renameFile(target, target + suffix)) {
                c.fail(QStringLiteral("Cannot rename %1").arg(target));
                break;
            }
            result.outputs.append(target + suffix);
        } else {
            result.outputs.append(target);
        }
        ++result.packed;
    }
    // finish is not used here because it would delete the members already exported.
    if (!result.error.isEmpty()) {
        result.ok = false; // exported members stay: they are complete files
        return result;
    }
    result.ok = true;
    return result;
}

// Goes by the two bytes at offset 20 alone and does not check that the file is a wave file. A file
// that cannot be opened or has fewer than 22 bytes counts as not PCM.
bool IsWaveFileFormatPCM(const QString& path)
{
    QFile f;
    if (!Platform::openPlainFile(f, Platform::resolvePath(path)) || !f.seek(20))
        return false;
    const QByteArray b = f.read(2);
    if (b.size() != 2)
        return false;
    // The low byte comes first: 01 00 gives 1 and so true, 55 00 gives 85 and so false. Without
    // the unsigned casts a byte above 7F could turn negative and spoil the sum.
    return (static_cast<unsigned char>(b[0]) | (static_cast<unsigned char>(b[1]) << 8)) == 1;
}

} // namespace Packer
