/*
 * Runs batch jobs over page files and over a book's pictures and sounds, each job taking a list of
 * names or a folder and handing back a Report. Jobs that rewrite existing pages load them through
 * readWholePageFile, which refuses a file it could not reproduce byte for byte, change the records
 * in memory and write them with rewrite. ScaleTo908, MoveC1ToL5 and the function made by
 * PrefixWaveNames are edits for EditPageFiles, which calls them record by record. The reporting
 * jobs read with fileBytes and decode without the round-trip check, as they write nothing back to
 * a page. A failure on one file becomes a line in errors and the loop goes on; only an unusable
 * template ends a job early.
 */
#include "packer/PageBatch.h"

#include "page/PageModel.h"
#include "platform/CodePage.h"
#include "platform/PathResolver.h"
#include "platform/PlainFiles.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <limits>

#include <sys/stat.h>

namespace PageBatch {
namespace {

/// A field that was never assigned holds only NULs.
bool isSet(const QString& field)
{
    // An empty string also ends up as not set, while a field of blanks counts as set.
    for (QChar c : field)
        if (c != QChar(0))
            return true;
    return false;
}

void setWritable(const QString& path, bool writable)
{
    // A path that cannot be examined keeps its mode, and the caller is not told.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    // Keeps the permission, set-id and sticky bits and drops the file type bits that st_mode also
    // carries.
    mode_t mode = st.st_mode & 07777;
    // The two directions are not mirror images: read-only takes the write bit from owner, group
    // and others, writable gives it back to the owner alone. Mode 0664 becomes 0444 and then 0644.
    if (writable)
        mode |= S_IWUSR;
    else
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    Platform::setFileMode(path, mode);
}

/// Writes the records over the file (read-only attribute cleared first); false with the reason.
bool rewrite(const QString& path, const QList<PageObjectRecord>& records, QString* problem)
{
    // The write bit stays set after this, so a caller that wants a read-only page has to set that
    // again once the write has succeeded.
    if (QFileInfo::exists(path))
        setWritable(path, true);
    return Page::writePageFile(path, records, problem);
}

bool scaled(int32_t& value, QString& problem)
{
    // The product is taken in double so that it can pass the 32-bit range and still be tested: 10
    // gives 13.35 and is stored as 13, while 2000000000 gives 2670000000 and is refused.
    const double v = std::nearbyint(double(value) * 1.335);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        problem = QStringLiteral("a rectangle value %1 would not fit once scaled").arg(value);
        return false;
    }
    value = int32_t(v);
    return true;
}

/// "1" before the name held in a fixed-length field; false (with the problem) when it would be cut.
bool prefixOne(QString& field, int length, QString& problem)
{
    // Only the trimmed name has to fit. With a length of 5, "abcd" still takes the prefix and
    // "abcde" does not.
    if (trimField(field).size() + 1 > length) {
        problem = QStringLiteral("\"%1\" would be cut with the prefix 1").arg(trimField(field));
        return false;
    }
    field.prepend(u'1');
    // A field padded to its full length is one character too long after the prepend: "abc" with
    // two blanks at length 5 becomes "1abc" with two blanks, and the last blank is dropped.
    if (field.size() > length)
        field.truncate(length); // only padding blanks go
    return true;
}

QByteArray fileBytes(const QString& path, QString* problem)
{
    // The result of the read is not passed on. Callers recognise a failure by a non-empty problem,
    // so they must hand in an empty string.
    QByteArray bytes;
    Platform::readPlainFile(path, &bytes, problem);
    return bytes;
}

/// Lines written as ANSI text with CR LF through a temporary file; false with the reason.
bool writeLines(const QString& path, const QStringList& lines, QString* problem)
{
    // The last line gets its CR LF too, and an empty list gives an empty file.
    QByteArray all;
    for (const QString& l : lines)
        all += Platform::toAnsi(l) + "\r\n";
    return Platform::writeFileAtomically(path, all, problem);
}

QString padded(int n)
{
    // Two is the least width, not a limit: 7 gives "07" and 80 stays "80".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

bool isAuthorPageFile(const QString& name)
{
    return name.endsWith(QStringLiteral(".Con"), Qt::CaseInsensitive)
           || name.endsWith(QStringLiteral(".Can"), Qt::CaseInsensitive);
}

bool readWholePageFile(const QString& path, QList<PageObjectRecord>& records, QString* problem)
{
    QByteArray bytes;
    // problem is written without a null test here and below, so callers must pass a real string.
    if (QString why; !Platform::readPlainFile(path, &bytes, &why)) {
        *problem = QStringLiteral("%1 cannot be read: %2").arg(path, why);
        return false;
    }
    // records is not cleared on this path, so the caller has to start with an empty list to see
    // "no records".
    if (bytes.isEmpty())
        return true;
    if (bytes.size() % PageFile::RecordSize != 0) {
        *problem = QStringLiteral("%1 is not a whole number of page records (%2 bytes); left untouched")
                       .arg(path)
                       .arg(bytes.size());
        return false;
    }
    QList<PageObjectRecord> read = PageFile::decodeRecords(bytes);
    for (qsizetype i = 0; i < read.size(); ++i) {
        const PageObjectRecord& r = read[i];
        // A file of some other kind can have a fitting size by chance, so each record must also
        // carry known type values. One bad record refuses the whole file; the message counts
        // records from 1.
        if (r.FileType < PageFileCon || r.FileType > PageFileCav || r.ObjectType > OTshapeTip) {
            *problem = QStringLiteral("%1: record %2 is not a page object (file type %3, object type %4); "
                                      "left untouched")
                           .arg(path)
                           .arg(i + 1)
                           .arg(r.FileType)
                           .arg(r.ObjectType);
            return false;
        }
    }
    // Text the code page cannot carry back would change bytes that no edit asked to change.
    if (PageFile::encodeRecords(read) != bytes) {
        *problem = QStringLiteral("%1 holds bytes that would not be written back as read; left untouched").arg(path);
        return false;
    }
    // The caller's list is replaced only after the last test, so a false result leaves it as it
    // was.
    records = std::move(read);
    return true;
}

Report EditPageFiles(const QString& folder, const QStringList& names, const RecordEdit& edit, bool readOnlyAfter,
                     const Progress& progress)
{
    Report report;
    const QString dir = Platform::folderWithSlash(folder);
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (isAuthorPageFile(name)) {
            const QString path = Platform::resolvePath(dir + name);
            QList<PageObjectRecord> records;
            QString problem;
            // A file without records takes neither branch: it is not counted, not written, and its
            // mode stays.
            if (!readWholePageFile(path, records, &problem)) {
                report.errors << problem;
            } else if (!records.isEmpty()) {
                bool changed = false;
                // All records are edited in memory before anything is written, so a problem at
                // record 5 also discards the changes made to records 1 to 4.
                for (qsizetype r = 0; r < records.size() && problem.isEmpty(); ++r) {
                    QString why;
                    // The return value and the reason are judged separately: an edit that returns
                    // true but also gives a reason still stops the file.
                    if (edit(records[r], why))
                        changed = true;
                    if (!why.isEmpty())
                        problem = QStringLiteral("%1, record %2: %3; left untouched").arg(path).arg(r + 1).arg(why);
                }
                if (!problem.isEmpty()) {
                    report.errors << problem;
                } else if (changed && !rewrite(path, records, &problem)) {
                    report.errors << QStringLiteral("%1 cannot be written: %2").arg(path, problem);
                } else {
                    if (changed)
                        report.written << path;
                    // Has to follow rewrite, which turns the write bit on. It also runs for a file
                    // in which no record changed.
                    setWritable(path, !readOnlyAfter);
                    ++report.processed;
                }
            }
        }
        // Names that were passed over or failed are reported as well, so the number reaches the
        // full count.
        if (progress)
            progress(i + 1, int(names.size()));
    }
    return report;
}

bool ScaleTo908(PageObjectRecord& r, QString& problem)
{
    // A failure at Right leaves Left and Top already scaled in r. EditPageFiles then drops the
    // whole list, so no half-scaled rectangle is written.
    for (int32_t* v : {&r.Left, &r.Top, &r.Right, &r.Bottom})
        if (!scaled(*v, problem))
            return false;
    // Zero and negative sizes are kept as they are. The largest size that still fits is 24544,
    // which becomes 32766; 24545 would round to 32768.
    if (r.PageObjectFont.FontSize > 0) {
        const double size = std::nearbyint(r.PageObjectFont.FontSize * 1.335);
        if (size > std::numeric_limits<int16_t>::max()) {
            problem = QStringLiteral("font size %1 would not fit once scaled").arg(r.PageObjectFont.FontSize);
            return false;
        }
        r.PageObjectFont.FontSize = int16_t(size);
    }
    // True even when the numbers came out the same, so a file with records is rewritten on each
    // run, and each run scales again: 10, then 13, then 17.
    return true;
}

bool MoveC1ToL5(PageObjectRecord& r, QString&)
{
    if (r.ObjectType != OTTextbox && r.ObjectType != OTCheckBox)
        return false;
    // The first test ignores case, but the replacement below does not. The second test makes sure
    // there is an exact "<C1" to replace, so true is returned only for a record that really
    // changes.
    if (!trimField(r.PicID).startsWith(QStringLiteral("<C1"), Qt::CaseInsensitive) || !r.PicID.contains(QStringLiteral("<C1")))
        return false;
    r.PicID.replace(QStringLiteral("<C1"), QStringLiteral("<L5"));
    return true;
}

RecordEdit PrefixWaveNames(const QString& bookCode)
{
    // The code is upper-cased once and copied into the returned function, which can therefore
    // outlive bookCode. An empty code has to be ruled out below, since the empty start of any name
    // would equal it.
    const QString code = bookCode.toUpper();
    return [code](PageObjectRecord& r, QString& problem) {
        QString* field = nullptr;
        int length = 0;
        // A Sound keeps its file name in Text, a script line (Associate 14) in PicID. The field
        // length is chosen along with the field because prefixOne tests against it.
        if (r.ObjectType == OTSound && isSet(r.Text)) {
            field = &r.Text;
            length = PageFile::TextLength;
        } else if (r.ObjectType == OTSoundHyperlink && r.Associate == 14 && isSet(r.PicID)) {
            field = &r.PicID;
            length = PageFile::PicLength;
        }
        // The whole code: edition 26's codes are three characters long, so its first two would
        // match no sound at all.
        if (!field || code.isEmpty() || field->left(code.size()).toUpper() != code)
            return false;
        // For code "AB", "ab12.wav" becomes "1ab12.wav". On a second run that name starts with
        // "1A", no longer matches, and gets no second prefix.
        return prefixOne(*field, length, problem);
    };
}

Report AddTeacherLinks(const QString& pictureFolder, const QStringList& pictures, const QString& pageFolder,
                       const Progress& progress)
{
    Report report;
    const QString pics = Platform::folderWithSlash(pictureFolder);
    const QString pages = Platform::folderWithSlash(pageFolder);
    for (int i = 0; i < pictures.size(); ++i) {
        const QString& n = pictures[i];
        const QString picture = Platform::resolvePath(pics + n);
        // Takes off a dot and a three-letter extension. The lower bound of 0 matters because
        // QString::left returns the whole string for a negative length.
        const QString base = n.left(std::max<qsizetype>(0, n.size() - 4));
        const QSize size = Platform::pictureSize(picture);
        // Six characters are the minimum because teacher[5] is overwritten below.
        if (!size.isValid() || base.size() < 6) {
            report.errors << QStringLiteral("%1: not a page picture that can be measured; no links added").arg(picture);
        } else {
            // "ABU01L05" gives the teacher page "ABU01T05"; the student page keeps the picture's
            // own base name.
            QString teacher = base;
            teacher[5] = u'T';
            PageObjectRecord link;
            link.FileType = PageFileCon;
            link.ObjectType = OTHyperlinkIcon;
            link.Left = 444;
            // Measured up from the picture's bottom edge: a height of 700 puts the icon at 656.
            link.Top = size.height() - 44;
            PageObjectRecord toTeacher = link, toStudent = link;
            toTeacher.PicID = QStringLiteral("gototeacher");
            toTeacher.PicMove = QStringLiteral("gototeachermove");
            toTeacher.PicDown = QStringLiteral("gototeacherdown");
            toTeacher.Text = n.toUpper().replace(u'L', u'T');
            toStudent.PicID = QStringLiteral("backtostudent");
            toStudent.PicMove = QStringLiteral("backtostudentmove");
            toStudent.PicDown = QStringLiteral("backtostudentdown");
            toStudent.Text = n.toUpper().replace(u'T', u'L');
            // Both files are read before either is written, so a bad one leaves the pair as it was.
            const QString paths[2] = {Platform::resolvePath(pages + base + QStringLiteral(".Con")),
                                      Platform::resolvePath(pages + teacher + QStringLiteral(".Con"))};
            QList<PageObjectRecord> records[2];
            QString problem;
            // A page file that does not exist is not an error; its list stays empty and the new
            // page will hold just the link.
            for (int k = 0; k < 2 && problem.isEmpty(); ++k)
                if (QFileInfo::exists(paths[k]) && !readWholePageFile(paths[k], records[k], &problem))
                    break;
            if (!problem.isEmpty()) {
                report.errors << problem;
            } else {
                records[0].append(toTeacher);
                records[1].append(toStudent);
                // The two writes are independent: when the first fails, the second is still tried.
                for (int k = 0; k < 2; ++k) {
                    if (!rewrite(paths[k], records[k], &problem)) {
                        report.errors << QStringLiteral("%1 cannot be written: %2").arg(paths[k], problem);
                        continue;
                    }
                    setWritable(paths[k], false);
                    report.written << paths[k];
                }
                // Counts pictures, not page files, so one step here can go with two entries in
                // written.
                ++report.processed;
            }
        }
        if (progress)
            progress(i + 1, int(pictures.size()));
    }
    return report;
}

Report SoundScriptReport(const QString& folder, const QStringList& names, const QString& reportPath, int& count,
                         const Progress& progress)
{
    Report report;
    count = 0;
    QStringList lines;
    const QString dir = Platform::folderWithSlash(folder);
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (isAuthorPageFile(name)) {
            const QString path = Platform::resolvePath(dir + name);
            QString problem;
            const QByteArray bytes = fileBytes(path, &problem);
            if (!problem.isEmpty()) {
                report.errors << QStringLiteral("%1 cannot be read: %2").arg(path, problem);
            } else {
                // Begun anew for each page file, so a sound used on two pages is listed under both
                // names.
                QSet<QString> seen;
                for (const PageObjectRecord& r : PageFile::decodeRecords(bytes)) {
                    if (r.ObjectType != OTSoundHyperlink || r.Associate == 0)
                        continue;
                    // Raised before the duplicate test, so count can exceed the number of lines:
                    // three links of which two are alike give 3 and two lines.
                    ++count;
                    const QString sound = trimField(r.PicID), start = trimField(r.PicDown), end = trimField(r.PicMove);
                    // The TABs keep the parts apart, so "a" with "bc" differs from "ab" with "c",
                    // and the key can serve unchanged as the middle of the output line.
                    const QString key = sound + u'\t' + start + u'\t' + end;
                    if (seen.contains(key))
                        continue;
                    seen.insert(key);
                    lines << name + u'\t' + key + u'\t' + trimField(r.Text);
                }
                ++report.processed;
            }
        }
        if (progress)
            progress(i + 1, int(names.size()));
    }
    QString problem;
    if (!writeLines(reportPath, lines, &problem))
        report.errors << QStringLiteral("%1 cannot be written: %2").arg(reportPath, problem);
    else
        report.written << reportPath;
    return report;
}

Report LongestText(const QString& folder, const QStringList& names, int& longest, QStringList& longTexts)
{
    Report report;
    longest = 0;
    const QString dir = Platform::folderWithSlash(folder);
    for (const QString& name : names) {
        if (!isAuthorPageFile(name))
            continue;
        const QString path = Platform::resolvePath(dir + name);
        QString problem;
        const QByteArray bytes = fileBytes(path, &problem);
        if (!problem.isEmpty()) {
            report.errors << QStringLiteral("%1 cannot be read: %2").arg(path, problem);
            continue;
        }
        for (const PageObjectRecord& r : PageFile::decodeRecords(bytes)) {
            // NULs must become blanks first, because trimmed() strips white space but not NULs.
            // The record is const, so a copy is changed.
            QString text = r.Text;
            text.replace(QChar(0), u' ');
            const int length = int(text.trimmed().size());
            longest = std::max(longest, length);
            // A text of exactly 600 characters is not listed. The file list is not emptied at the
            // start, unlike longest, so names already in it stay and are not added twice.
            if (length > 600 && !longTexts.contains(name))
                longTexts << name;
        }
        ++report.processed;
    }
    return report;
}

Report ScriptLines(const QString& folder, const QStringList& names, QList<ScriptLine>& lines)
{
    Report report;
    const QString dir = Platform::folderWithSlash(folder);
    for (const QString& name : names) {
        if (!name.endsWith(QStringLiteral("CON"), Qt::CaseInsensitive))
            continue;
        const QString path = Platform::resolvePath(dir + name);
        QString problem;
        const QByteArray bytes = fileBytes(path, &problem);
        if (!problem.isEmpty()) {
            report.errors << QStringLiteral("%1 cannot be read: %2").arg(path, problem);
            continue;
        }
        // Lines are appended to what the caller passes in, and repeated ones are kept. The values
        // follow the member order of ScriptLine: file, sound, text, start, end.
        for (const PageObjectRecord& r : PageFile::decodeRecords(bytes))
            if (r.ObjectType == OTSoundHyperlink && r.Associate == 14)
                lines.append({name, trimField(r.PicID), trimField(r.Text), trimField(r.PicDown), trimField(r.PicMove)});
        ++report.processed;
    }
    return report;
}

Report CopyNumberedFolders(const QString& folder)
{
    Report report;
    // cleanPath removes a trailing slash, without which fileName() would be empty and the two
    // characters taken next would be missing.
    const QString d = QDir::cleanPath(Platform::resolvePath(folder));
    const QString x = QFileInfo(d).fileName().right(2);
    for (int k = 1; k <= 80; ++k) {
        const QString sub = d + u'/' + QString::number(k);
        if (!QFileInfo(sub).isDir())
            continue;
        for (const QString& name : Platform::plainFileNames(sub)) {
            const QFileInfo f(sub + u'/' + name);
            const QString ext = f.suffix();
            const bool wave = ext.compare(QStringLiteral("wav"), Qt::CaseInsensitive) == 0;
            if (!wave && ext.compare(QStringLiteral("jpg"), Qt::CaseInsensitive) != 0)
                continue;
            // The first character of the picture or sound name is dropped and the rest filled to
            // two places. In a folder ending in "AB", sub-folder 3, "p5.wav" becomes
            // "1ABU03L05.wav" and "p12.jpg" becomes "ABU03L12.jpg".
            const QString h = f.completeBaseName().mid(1);
            const QString hh = h.size() < 2 ? QString(2 - h.size(), u'0') + h : h;
            const QString target = d + u'/' + (wave ? QStringLiteral("1") : QString()) + x + u'U' + padded(k) + u'L'
                                   + hh + u'.' + ext;
            // As a copy command does: an older copy of the same name is replaced (whole or not at all).
            if (!Platform::copyFile(f.filePath(), target)) {
                report.errors << QStringLiteral("%1 cannot be copied to %2").arg(f.filePath(), target);
                continue;
            }
            report.written << target;
            ++report.processed;
        }
    }
    // The copies add names to the folder, so cached lookups are dropped once, after the last of
    // them.
    Platform::clearPathCache();
    return report;
}

Report PagesFromTemplate(const QString& templatePath, const QStringList& pictures, const QString& pageFolder,
                         const Progress& progress)
{
    Report report;
    const QString path = Platform::resolvePath(templatePath);
    const QString templateName = QFileInfo(path).completeBaseName();
    QList<PageObjectRecord> records;
    QString problem;
    // A missing file leaves problem empty, which is how the next line chooses between its own
    // message and the reader's reason.
    if (!QFileInfo(path).isFile() || !readWholePageFile(path, records, &problem)) {
        report.errors << (problem.isEmpty() ? QStringLiteral("The template page %1 cannot be found").arg(path) : problem);
        return report;
    }
    const QString pages = Platform::folderWithSlash(pageFolder);
    for (int i = 0; i < pictures.size(); ++i) {
        const QString name = QFileInfo(pictures[i]).completeBaseName();
        // Compared without case, so a picture that differs from the template's name only in case
        // does not overwrite it. Pictures passed over here get no error line.
        if (name.compare(templateName, Qt::CaseInsensitive) != 0 && Platform::isSinglePathComponent(name)) {
            // Each page starts from a fresh copy; replacing in records itself would leave no
            // template name for the second picture to find.
            QList<PageObjectRecord> page = records;
            for (PageObjectRecord& r : page)
                for (QString* field : {&r.Text, &r.PicID, &r.PicMove, &r.PicDown, &r.Picmask, &r.PageObjectFont.FontName})
                    field->replace(templateName, name);
            const QString target = pages + name + QStringLiteral(".Con");
            if (!rewrite(target, page, &problem))
                report.errors << QStringLiteral("%1 cannot be written: %2").arg(target, problem);
            else {
                report.written << target;
                ++report.processed;
            }
        }
        if (progress)
            progress(i + 1, int(pictures.size()));
    }
    return report;
}

} // namespace PageBatch
