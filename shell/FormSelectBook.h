#pragma once
// The start screen: the first window of every run and the home the learner returns to from a book.
// Its look comes from the edition's layout (skins/), its buttons go by index to the edition's
// opener (shell/BookOpeners.h). It stays loaded for the whole run.
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdint>

class Button;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

class FormSelectBook : public QWidget {
    Q_OBJECT
public:
    /// Builds the window's design; Form_Load dresses it for the running edition.
    explicit FormSelectBook(QWidget* parent = nullptr);
    ~FormSelectBook() override;

    // --- controls ---
    QMap<int, Button*> ButtonPush;       ///< member 0 from the design, the others made by the layout
    QLabel* PictureBackground = nullptr; ///< the background in the full-screen look
    QLabel* PictureQuenda = nullptr;     ///< logo or picture box
    QLabel* ShockwaveFlashStartPage = nullptr;
    QLabel* PictureLogoFrame = nullptr;  ///< where the logo animation draws its frames
    Button* cmdEnglish = nullptr;
    Button* CmdSettings = nullptr;
    QPushButton* CmdEncode = nullptr;
    QPushButton* CmdChooseRunDir = nullptr;
    QPushButton* CmdVoiceCommand = nullptr;
    QPushButton* CmdQuiz = nullptr;
    QPushButton* CmdConvertType = nullptr;
    /// Only made once the typing test is shown (design mode): null before.
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QTimer* TimerMove = nullptr;
    QTimer* TimerQuenda = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* TimerInternet = nullptr;
    QLabel* PictureRes = nullptr;
    QLabel* PictureResResize = nullptr;

    // --- event handlers ---
    void Form_Load();
    /// Starts decoding the pictures the start screen shows first, on a thread, for the running
    /// edition's resource library (once per library).
    static void prefetchPictures();
    void Form_Activate();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_MouseDown(int Button, int Shift, float X, float Y);
    void Form_MouseUp(int Button, int Shift, float X, float Y);
    void ButtonPush_Click(int Index);
    void ButtonPush_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void PictureBackground_MouseDown(int Button, int Shift, float X, float Y);
    void TimerMove_Timer();
    void TimerQuenda_Timer();
    void Timer1_Timer();
    void TimerInternet_Timer();
    void cmdEnglish_Click();
    void CmdChooseRunDir_Click();
    void CmdSettings_Click();
    void CmdEncode_Click();
    void CmdVoiceCommand_Click();
    void CmdConvertType_Click() {}
    void CmdQuiz_Click() {}
    void Command1_Click();
    /// The typing test: a key of the test's table changes the logical text and is consumed
    /// (KeyAscii := 0); any other key says "error" and is left to the box.
    void Text1_KeyPress(int16_t& KeyAscii);
    /// Text1, made on first use.
    QLineEdit* typingField();
    void CheckInternetConnection();

    // --- openers of edition 10 (the others come with their catalogues) ---
    void ButtonClickLindmoor3(int16_t& Index);
    void ButtonClickLindmoor3Corvane(int16_t& Index);
    void ButtonClickLindmoor3Brightfen(int16_t& Index);
    void ButtonClickLindmoor3Omnibound(int16_t& Index);
    void ButtonClickLindmoor3Selvaran(int16_t& Index);
    void RunCorvaneCommandWord(const QString& word);
    /// A command word of an animated start page pressed as its button (editions 10, 5 and 19);
    /// `args` is not used.
    void RunStartPageCommand(const QString& command, const QString& args);

    // --- the combined pack (pack 11) and the series openers of editions 11, 19 and 20 ---
    /// Books 0 to 3 choose the book (SelectedBookPack) and pop up its parts; 12 to 15 pop up the
    /// series menus; the other indices are actions. ShowPopup 0 (the bookmarks) pops up nothing.
    void ButtonClickLindmoor3CorvaneAllPopup(int16_t& Index, int16_t& ShowPopup);
    void ButtonClickHarrowgate(int16_t& Index);
    void ButtonClickLarkspur(int16_t& Index);
    void ButtonClickWordhaven(int16_t& Index);
    void ButtonClickCadencia(int16_t Session);
    void ButtonClickLindmoor3CorvaneAll(int16_t& Index);
    /// Enables or disables every item of the Cadencia sessions menu.
    void ChangeCadenciaVideoTrainingEnable(int16_t& Enable);
    /// The menu that the last press popped up (nullptr before any).
    QMenu* lastPopup() const { return m_lastPopup; }
    /// What the window draws of the start screen, in its own coordinates: the background picture
    /// when one is shown, else the whole window. Menus and balloons stay on it.
    QRect drawnArea() const;

    // --- state, for the combined pack's menus and for tests ---
    /// The look the load chose, and the opener the buttons go to ("" when none).
    QString layoutName() const { return m_layout; }
    QString openerName() const;
    QPoint lastButtonPointer() const { return m_buttonPointer; }
    QPoint dragOrigin() const { return m_dragOrigin; }
    int logoFrame() const { return m_logoFrame; }
    bool tutorialAsked() const { return m_tutorialAsked; }
    /// The typing test's text in logical order (Text1's Tag).
    QString typingText() const { return m_typingText; }
    /// Creates member `index` of the button array (hidden, like member 0's design) when missing.
    Button* createButton(int index);
    /// Dresses the window with the named look (the load step runs the one its edition and pack
    /// choose; also the looks no pack chooses).
    void runLayout(const QString& look);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    /// The start screen whose logo the book openers stop (the newest one made).
    static FormSelectBook*& logoOwner();
    friend class StartScreenSkin;
    void dispatchLayout();
    void logoBox();
    void startPageBox();
    void hideEnglishUnlessDesign();
    bool hasBitmap(const QString& name);
    /// A look whose own table is not built yet: a captioned button per index the opener answers.
    void placeStandInButtons(const QString& opener);
    void popUp(QMenu* menu, QPoint at, bool centred);

    QString m_layout;
    QPoint m_dragOrigin{0, 0};
    QPoint m_buttonPointer{0, 0};
    int m_logoFrame = 0;
    bool m_tutorialAsked = false;
    QString m_typingText;
    bool m_loaded = false;
    QPixmap m_logoStrip; ///< the logo animation's frames, loaded once
    QMenu* m_lastPopup = nullptr;
};

namespace Shell {
/// Makes the start screen the program's: Module1::ShowFormSelectBook loads it once and shows it.
void installStartScreen();
/// The start screen of this run (nullptr before it was first shown).
FormSelectBook* startScreen();
/// Forgets the start screen (tests).
void destroyStartScreen();
/// The name of the opener that the buttons of the edition and pack reach ("" for none).
QString openerName(int32_t edition, int16_t pack, bool hasOakridgeBitmap);
/// What the demo says when a learner presses a start-screen button that the edition disables or
/// gives no road.
QString disabledButtonSentence(int32_t edition, int16_t pack, int index);
} // namespace Shell
