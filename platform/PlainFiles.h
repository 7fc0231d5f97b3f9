#pragma once
// The book's and the installation's files read as pictures and folder lists, through the shared-folder
// layer (SharedFolder.h): a pipe or another user's link at a name is refused at once and reads as a
// missing file, so a picture or a folder of "Res/" never holds the window that wants it.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace Platform {

/// The picture in the plain file at `path` (its kind told by its bytes, not its name), read as
/// openPlainFile opens it. A null image when it is missing, refused or no picture; `problem` then
/// says why in words where given.
QImage readPicture(const QString& path, QString* problem = nullptr);

/// The size of that picture; invalid when it cannot be read.
QSize pictureSize(const QString& path);

/// The names of the plain files (or trusted links to them) in the folder `path`, reached by trusted
/// links only, sorted by name without regard to case; only names ending in `suffix` (without regard
/// to case) when it is given. Empty when the folder cannot be listed.
QStringList plainFileNames(const QString& path, const QString& suffix = QString());

} // namespace Platform
