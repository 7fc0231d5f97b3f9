#pragma once
// The help-picture window: one tall bitmap of the resource library (named by HelpPictureName) in a
// fixed viewport that the learner scrolls with the picture scroll bar, the mouse wheel or by
// dragging the picture. Borderless; the exit button or F4 closes it.
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "shell/PictureBox.h"

class Button;
class MouseWheel;
class NewVScrollBar;
class QLabel;

namespace Shell {

/// The wheel: deltas add up (120 a notch, positive away from the user) and each whole notch
/// scrolls 50 pixels its way, up for a turn away from the user. `rest` keeps what is short of a
/// notch; a turn the other way drops it. Returns the change of the scroll value.
int wheelScroll(int& rest, int delta);
/// The scroll range's maximum: the part of the picture below the viewport, never below 0.
int helpScrollMax(int pictureHeight, int viewportHeight);

} // namespace Shell

class FormHelp : public QDialog {
    Q_OBJECT
public:
    explicit FormHelp(QWidget* parent = nullptr);
    ~FormHelp() override;

    // --- controls ---
    Shell::PictureBox* PictureMain = nullptr;
    QLabel* PictureTemp = nullptr; ///< hidden: the whole help picture
    NewVScrollBar* VScroll1 = nullptr;
    MouseWheel* MouseWheel1 = nullptr;
    Button* MyButton = nullptr;
    QLabel* PictureRes = nullptr;
    QLabel* PictureTempSmall = nullptr;

    // --- event handlers ---
    void Form_Load();
    void Form_Activate() {}
    void Form_Paint();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_Unload();
    void PictureMain_MouseDown(int Button, int Shift, float X, float Y);
    void PictureMain_MouseMove(int Button, int Shift, float X, float Y);
    void PictureMain_MouseUp(int Button, int Shift, float X, float Y);
    void PictureMain_Paint();
    void VScroll1_Change();
    void MouseWheel1_MouseWheel(int Distance);
    void MyButton_Click();

    // --- members ---
    void SetPicturesToControls();
    void BitbltPicture();
    /// Loads the named bitmap of the resource library into target (a null picture when missing).
    void Myloadpicture(QPixmap& Target, const QString& PictureName);
    /// One picture of a packed archive into OutputFile (through the content store's extractor, so
    /// no partial file is ever left); OutputFile, or "" when the picture is not in the archive.
    QString LoadData1(const QString& PictureName, const QString& OutputFile, const QString& IndexFileName,
                      const QString& DataFileName);
    /// The first lesson-part row whose letter is Letter (case ignored) is unlocked.
    void OpenLock(const QString& Letter);
    /// That row's caption, or "".
    QString GetCaption(const QString& Letter);

    /// The whole help picture (for tests).
    QPixmap helpPicture() const;
    bool dragging() const { return m_dragging; }
    bool unloaded() const { return m_unloaded; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int r) override;

private:
    void unload();

    bool m_dragging = false;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_wheelRest = 0;
    bool m_unloaded = false;
};

namespace Shell {
/// The start-screen action "help picture": the Help window on HelpPictureName, modal over owner.
void ShowFormHelp(QWidget* owner);
} // namespace Shell
