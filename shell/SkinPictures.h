#pragma once
// Where the shell's own windows (About, Help, Products) take their skin bitmaps: the edition's
// resource library through Module1::LoadPictureFromResDll, unless a test has put a recording
// source in its place.
#include <QPixmap>
#include <QString>
#include <functional>

class QWidget;

namespace Shell {

using PictureSource = std::function<QPixmap(QWidget* holder, const QString& name)>;

/// The named bitmap for `holder`'s skin; a null picture when the library lacks it.
QPixmap skinPicture(QWidget* holder, const QString& name);
/// Replaces the source (tests); an empty function brings back the resource library.
void setPictureSource(PictureSource source);

} // namespace Shell
