#pragma once
// The credits window of the start screen's "credits" action: a skinned background with one picture
// button per credited member; hovering a member shows that member's information picture. A left
// click anywhere or Esc closes it. Which skin a run gets, and where its members sit, is data
// (aboutSkin), so that every edition's look can be checked without a window.
#include <QDialog>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QString>

class Button;
class QLabel;
class QTimer;

namespace Shell {

enum class AboutLook {
    Plain,    ///< SetPicturesToControls: the background alone
    Corvane,  ///< SetPicturesToControlsCorvane: eight members
    Fullmoor, ///< SetPicturesToControlsFullmoor: seven members in that skin's own order
    StartPage ///< pack 5: the 800 x 600 start-page box, no skin
};

struct AboutMember {
    QString name; ///< the bitmaps are name + "_Up", "_Down" (pressed and hover) and "_About"
    QPoint at;
};

struct AboutSkin {
    AboutLook look = AboutLook::Plain;
    QRect info;                 ///< PictureInfo's place and size (empty for the plain skin)
    QList<AboutMember> members; ///< member k on MyButtons(k - 1)
};

/// The look of the running edition and pack.
AboutLook aboutLook(int32_t edition, int16_t pack, bool corvanePack);
/// The skin of a look; edition 24 moves the Corvane skin's last member and the information box.
AboutSkin aboutSkin(AboutLook look, int32_t edition);
/// The member whose information picture button `index` shows on hover ("" when it shows none).
QString aboutHoverMember(int32_t edition, bool corvanePack, int index);

} // namespace Shell

class FormAbout : public QDialog {
    Q_OBJECT
public:
    explicit FormAbout(QWidget* parent = nullptr);
    ~FormAbout() override;

    // --- controls ---
    QMap<int, Button*> MyButtons; ///< member 0 from the design, the others made by the skin
    QLabel* PictureInfo = nullptr;
    QLabel* ShockwaveFlash1 = nullptr;
    QTimer* TimerMove = nullptr;

    // --- event handlers ---
    void Form_Load();
    void Form_Activate();
    void Form_Paint();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_MouseDown(int Button, int Shift, float X, float Y);
    void Form_MouseUp(int, int, float, float) {}
    void Form_Unload();
    void MyButtons_Click(int Index);
    void MyButtons_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void MyButtons_MouseMoveOut(int Index, int Button, int Shift, float X, float Y);
    void TimerMove_Timer();
    void RunStartPageCommand(const QString& Command, const QString& Arguments);

    // --- skins ---
    void SetPicturesToControls();
    void SetPicturesToControlsCorvane();
    void SetPicturesToControlsFullmoor();

    /// The skin the load applied (for tests).
    Shell::AboutLook look() const { return m_look; }
    bool unloaded() const { return m_unloaded; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void done(int r) override;

private:
    void applySkin(const Shell::AboutSkin& skin);
    Button* createButton(int index);
    void unload();

    Shell::AboutLook m_look = Shell::AboutLook::Plain;
    QPoint m_dragOrigin{0, 0};
    bool m_unloaded = false;
};

namespace Shell {
/// The start-screen action "credits": the About window, modal over the owner.
void ShowFormAbout(QWidget* owner);
} // namespace Shell
