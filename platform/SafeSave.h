#pragma once
// Saving a file so that a failure never leaves a mix: the new content goes to a temporary file
// beside the target and is renamed over it only when every byte is on the disk. A full disk is
// caught too (a buffered save file alone would rename a cut-off file into place).
#include <QByteArray>
#include <QList>
#include <QString>

namespace Platform {

/// Replaces the file at `path` with `bytes`: afterwards either the whole new file is there, or the
/// old one (or none, when there was none) is untouched. False with `error` set otherwise.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

struct FileContent {
    QString path;
    QByteArray bytes;
};

/// Replaces several files that belong together (a list and its parallel list): all are written to
/// temporary names first, then renamed into place; a failure on the way puts every old file back,
/// so readers find either the whole old set or the whole new one. False with `error` set otherwise.
bool replaceFilesTogether(const QList<FileContent>& files, QString* error = nullptr);

} // namespace Platform
