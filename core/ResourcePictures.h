#pragma once
// Pictures from an edition's resource library, and the layout of the skinned windows around them.
//
// Window conventions: a window's own picture (its background, which gives it its size) is set with
// SetFormPicture; a full-screen window has a child named "PictureBackground" (a QLabel showing the
// background bitmap); a child named "PictureRes" is never scaled. "Controls" of a window are its
// direct child widgets in creation order; timers are not widgets and are left alone.
#include <QPixmap>
#include <QString>
#include <cstdint>

class QWidget;

namespace Module1 {

/// The named bitmap of the resource library `module` (normally ResourceDllHandle), name matched
/// without regard to case. An empty (null) picture when the library or the bitmap is missing; in
/// DebugMode that case shows "Low memory". In SmallScreenMode the bitmap is drawn at 70 %; with
/// allowSmall the picture itself is 70 % of the size, else it keeps the full size (the window that
/// shows it is shrunk later).
QPixmap LoadPictureFromResDll(QWidget* window, intptr_t module, const QString& bitmapName, bool allowSmall);
/// The size LoadPictureFromResDll(window, module, bitmapName, false) gives, read from the bitmap's
/// header without decoding it; an invalid size when the library or the bitmap is missing.
QSize ResourcePictureSize(intptr_t module, const QString& bitmapName);

/// The string with that number from the running edition's resource library (ResourceDllHandle),
/// or from `module` when given; empty when there is none.
QString LoadResString(int number, intptr_t module = 0);

/// The window's own picture (its skin background), shown behind its controls; a null picture
/// clears it.
void SetFormPicture(QWidget* window, const QPixmap& picture);
QPixmap FormPicture(const QWidget* window);

/// Sizes the window to its picture and centres it; with shrink in SmallScreenMode also scales it
/// and its controls to 70 %. A window without a picture is only centred.
void FitFormToPicture(QWidget* window, bool shrink);
/// Centres the window on the screen, keeping its size.
void CenterForm(QWidget* window);
/// Full-screen layout: the window covers the screen on black, with "PictureBackground" and every
/// other control moved so that the background is centred.
void LayoutFullScreenForm(QWidget* window);
/// Fills ControlRatios (program state) from the window's controls.
void StoreControlRatios(QWidget* window);
/// In SmallScreenMode: shrinks the window and its controls to 70 % by ControlRatios and centres it.
void ScaleFormControls(QWidget* window);
/// In SmallScreenMode: font size, left, top, width and height of the box times 0.7.
void ShrinkSubtitlePicture(QWidget* pictureBox);
/// Hides the window and clears its picture and those of its controls (picture buttons, picture
/// scroll bars, picture boxes, and any other control offering an invokable ReleasePictures());
/// picture-button array elements
/// other than 0 are removed. Call it when a skinned window closes.
void ReleaseFormPictures(QWidget* window);
/// With show: shows the window at its own position, topmost, without activating it.
void ShowFormTopmost(QWidget* window, bool show);
/// Draws nothing: the skinned windows' titles are not painted.
void DrawFormTitle(QWidget* window, const QString& title);

} // namespace Module1
