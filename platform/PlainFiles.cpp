/*
 * Reads pictures and folder listings, with openTrustedFolder, readPlainFile and isPlainFile
 * deciding what may be opened. Both picture calls fetch the bytes first and let QImage recognise
 * the format from them. The listing takes names from one open folder descriptor, keeps regular
 * files and accepted links, and sorts them.
 */
#include "platform/PlainFiles.h"

#include "platform/SharedFolder.h"

#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

QImage readPicture(const QString& path, QString* problem)
{
    QByteArray bytes;
    if (path.isEmpty() || !readPlainFile(path, &bytes, problem))
        return QImage();
    // Its kind told by its bytes, as a picture's name may lie.
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull() && problem)
        *problem = QStringLiteral("%1 is no picture that can be shown").arg(QFile::decodeName(QFile::encodeName(path)).section(u'/', -1));
    return picture;
}

QSize pictureSize(const QString& path)
{
    QByteArray bytes;
    if (path.isEmpty() || !readPlainFile(path, &bytes))
        return QSize();
    // The whole picture is decoded to learn its size, so this costs as much as readPicture and
    // gives an invalid size where that gives a null image.
    const QImage picture = QImage::fromData(bytes);
    return picture.isNull() ? QSize() : picture.size();
}

QStringList plainFileNames(const QString& path, const QString& suffix)
{
    const int dir = openTrustedFolder(path);
    if (dir < 0)
        return {};
    bool ok = false;
    const QList<QByteArray> names = namesInFolder(dir, &ok);
    const QString folder = path.endsWith(u'/') ? path : path + u'/';
    QStringList out;
    for (const QByteArray& raw : names) {
        const QString name = QFile::decodeName(raw);
        if (!suffix.isEmpty() && !name.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        struct stat st {};
        // Looks at the entry itself, not at a link's target, so links can be told apart below; a
        // name gone since the listing is passed over.
        if (::fstatat(dir, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A link counts as what it names only when the layer would follow it there.
        if (S_ISLNK(st.st_mode) ? isPlainFile(folder + name) : S_ISREG(st.st_mode))
            out.append(name);
    }
    ::close(dir);
    // Names equal but for case are ordered by exact comparison: "A.bmp" comes before "a.bmp"
    // whatever order the folder gave.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

} // namespace Platform
