#pragma once
// The page window: the window in which the learner works through a book. A book opener fills the
// current-book state (program state) and calls FormMain::showFormMain(); nothing is passed.
//
// The window turns events into calls of the page logic (PageNavigation, PartPages, PageModel,
// PageBuffer, PageWindowLayout) and paints the result. Several files implement it; each section of
// this class names the file that owns it. Keep declarations in the section of the file you change.
#include "controls/InternetNavigator1.h"
#include "page/ExerciseEditBox.h"
#include "page/PageBuffer.h"
#include "page/PageModel.h"
#include "page/PageNavigation.h"
#include "page/PagePointer.h"

#include <functional>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

namespace Audio {
class MMControl;
}
class Button;
class PageAudio;
class FormMain;
class MouseWheel;
class NewHScrollBar;
class NewVScrollBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QTextBrowser;
class QTimer;
class QUrl;

/// The visible page area: paints the buffer's PictureMain and forwards its mouse events to the
/// page window (X, Y in its own pixels).
class PictureMainBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureMainBox(FormMain* form, QWidget* parent);
    /// The key of the picture shown (empty for none).
    QString Tag;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    FormMain* m_form;
};

class FormMain : public QWidget {
    Q_OBJECT
public:
    // ===================================================================================== formmain
    // Shell (FormMain.cpp): one window at a time.

    /// The loaded page window, nullptr while none is loaded.
    static FormMain* instance();
    /// Creates the window when needed and runs Form_Load (Services::hooks().showFormMain).
    static void showFormMain();
    /// Creates the window when needed and runs Form_Load's set-up without showing the window, so an
    /// opener can open a page of its own before the learner sees any (then showLoaded()).
    static void loadFormMain();
    /// Makes showFormMain the program's page window (installs the hook).
    static void install();
    /// Before the program ends (Services::hooks().keepUnsavedWork): the typing of the page window
    /// is stored and every answer whose save failed is tried again; those still unsaved are named
    /// in one message (a failed save of the typing says nothing of its own).
    /// With mayStay she is asked whether to leave anyway (Enter stays): false when she stays.
    static bool keepUnsavedWork(bool mayStay);

    explicit FormMain(QWidget* parent = nullptr);
    ~FormMain() override;

    // --- controls (names as the window design has them) ---
    PictureMainBox* PictureMain = nullptr; ///< the visible page area
    QLabel* PictureBackground = nullptr;   ///< the skin background in the full-screen look
    QLabel* Picture2 = nullptr;            ///< a hover help picture
    QLabel* PictureFarsi = nullptr;        ///< the page preview box
    QLabel* Image1 = nullptr;              ///< the preview picture inside PictureFarsi
    QLabel* imageShowHelpText = nullptr;
    QLabel* pictureVolumeEffect = nullptr;
    QLabel* PictureLogo = nullptr;
    QLabel* PictureProccess = nullptr;
    QLabel* Label1 = nullptr;        ///< the unit label
    QLabel* LabelMeaning = nullptr;  ///< the meaning label of hover (pointer)
    QLabel* LabelMeaning2 = nullptr;
    QLabel* LabelStartPos = nullptr;
    QLabel* ImageBookMark = nullptr;
    QLabel* ImageBookMarkEdit = nullptr;
    QMap<int, Button*> CmdTab;              ///< lesson-part tabs; member 0 always exists
    QMap<int, Button*> CmdPageNumber;       ///< page-number buttons of the current part
    QMap<int, Button*> ButtonControl;       ///< application buttons 0..5
    QMap<int, Button*> ButtonTools;         ///< the learner's tool row
    QMap<int, Button*> ButtonUnitnavigator; ///< previous unit, unit page, next unit
    QMap<int, Button*> ButtonNavigate;      ///< forward, unit page, back (Corvane look)
    QMap<int, Button*> ButtonShowHelp;      ///< help off / help on
    QMap<int, Button*> ButtonAudio;         ///< the audio bar's play, pause, stop (audiopage wires them)
    QMap<int, Button*> ButtonAudioF;        ///< fast rewind, fast forward (audiopage wires them)
    Button* ButtonTranslate = nullptr;
    Button* ButtonPrint = nullptr;
    Button* ButtonFlip = nullptr;
    Button* ButtonLinkSelvaran = nullptr;
    Button* CheckCorrectAnswer = nullptr;
    NewHScrollBar* HScroll1 = nullptr;     ///< page scroll bars: Value is the offset in pixels
    NewVScrollBar* VScroll1 = nullptr;
    NewHScrollBar* HScrollAudio = nullptr; ///< the audio position bar (audiopage wires it)
    NewVScrollBar* Volume = nullptr;
    NewHScrollBar* Volume2 = nullptr;
    MouseWheel* MouseWheel1 = nullptr;
    InternetNavigator1 InternetNavigator11;
    QLabel* Command3Report = nullptr; ///< what Command3_Click printed
    QTextBrowser* WebBrowser1 = nullptr; ///< HTML pages of a part
    QTextBrowser* WebBrowser2 = nullptr; ///< the online page (kept as the text it shows)
    QLineEdit* TextUnitNumber = nullptr;
    QLineEdit* TextPageNumber = nullptr;
    QComboBox* ComboPageNumber = nullptr;
    QComboBox* TextwordSearch = nullptr;
    QLineEdit* TextVscrollValue = nullptr;
    QLineEdit* Text1 = nullptr;
    QCheckBox* CheckInfo = nullptr;
    QCheckBox* CheckReadonly = nullptr;
    QPushButton* CmdPrev = nullptr;
    QPushButton* CmdNext = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdControlProps = nullptr;
    QPushButton* CmdDelCavFile = nullptr;
    QPushButton* CmdDelExtraControls = nullptr;
    QLabel* PictureGraph = nullptr; ///< waveform box of a script line (design aid)
    QTimer* TimerMove = nullptr;         ///< window drag, 5 ms
    QTimer* TimerEffectbutons = nullptr; ///< button effects, 500 ms
    QTimer* TimerWindowsMediaPlayer = nullptr;

    // --- the page ---
    Page::PageModel model;   ///< model.PageObjects: the objects of the page shown
    Page::PageBuffer buffer; ///< buffer.PictureTemp (the page buffer), buffer.PictureMain (visible)

    // --- window state ---
    bool MainFormReady = false;
    intptr_t HelpDllHandle = 0;
    int TabGap = 0;
    int PressedPartTab = 0;
    int PressedPageButton = 0;
    int PressedShowHelpButton = 0;
    int DragOffsetX = 0, DragOffsetY = 0;
    QString WindowCommandWords, PageCommandWords;

    // --- shell handlers ---
    /// The set-up (loadWindow) followed by showLoaded.
    void Form_Load();
    /// Form_Load's set-up alone: the window stays as it was (hidden when new).
    void loadWindow();
    /// The last step of Form_Load: the window shown, brought to the front, the start screen hidden.
    void showLoaded();
    /// The window's Unload handler; Cancel set true keeps it loaded.
    void Form_Unload(int& Cancel);
    void Form_Activate();
    void Form_DblClick();
    void Form_MouseDown(int Button, int Shift, int X, int Y);
    void Form_MouseUp(int Button, int Shift, int X, int Y);
    void TimerMove_Timer();
    /// Shortcuts; sets KeyCode to 0 to swallow the key.
    void Form_KeyDown(int& KeyCode, int Shift);
    void ButtonControl_Click(int Index);
    void ButtonTools_MouseMove(int Index);
    void ButtonTranslate_MouseMove();
    void ButtonUnitnavigator_MouseMove(int Index);
    void ButtonShowHelp_MouseMove(int Index);
    /// Pointer left a button of the hover help: hides the help picture.
    void HideHelpPicture();
    void ButtonShowHelp_Click(int Index);
    void HScroll1_Change();
    void VScroll1_Change();
    /// The wheel over the window; sub-notch deltas add up until they make a notch.
    void MouseWheel1_MouseWheel(int delta);
    void TextwordSearch_KeyPress(int KeyAscii);
    void TextwordSearch_Click();
    void ImageBookMarkEdit_Click();
    /// Names (or renames) the bookmark of the page shown, then shows whether the page has one.
    void ImageBookMark_Click();
    /// The bookmark icon of the page shown: "bookmark_favorites.gif" with a bookmark, else
    /// "Bookmark_add.gif".
    void CheckTag();
    void ButtonFlip_Click();
    /// The movie game of the unit shown (Corvane packs, not in unit "UAA").
    void CmdMovieGame_Click();
    void ButtonLinkSelvaran_Click();
    /// Prints the page after the print dialog: an HTML page from its own document, any other page
    /// from the page buffer in slices of the paper's width. Returns 0 when nothing was printed.
    int ButtonPrint_Click();
    /// A hidden authors' check (no control shows it): appends the author file of the page shown to
    /// PageObjects, prints its script lines' text, start and end on the window and, on the
    /// multimedia road, plays each line (each replacing the one before). Returns the printed lines.
    QStringList Command3_Click();
    /// Stores the typed answer of the edit box when one is pending.
    void StorePendingTextBoxEntry();
    /// Stores the typed answer of the edit box into the page it belongs to, before that page goes
    /// (a page change, the window closing).
    void StoreTypingBeforePageGoes();
    /// Redraws every object into the page buffer, and copies the buffer to the visible page.
    void PrintObjects2PictureBox();
    void BitbltPicture();
    void TransitionBlt();
    /// Shows a help picture of a library centred on the window; false when it has none.
    bool ShowHelpPicture(intptr_t library, const QString& name, bool allowSmall);
    /// The sum of wheel deltas still short of a notch.
    int wheelRemainder() const { return m_wheelRemainder; }
    /// Application button 3: removes the learner's own objects and empties the page's exercises.
    void ClearLearnerObjects();
    /// Clears her own objects of the page from their file while the answers are shown (they are
    /// off the page then); tells her when the file cannot be written.
    void clearHiddenLearnerObjects();
    /// Hover help is on (the show-help buttons say so).
    bool helpOn() const;
    /// The online page is shown (keys reach it).
    bool onlinePageShown() const;
    /// Unloads the window (the start screen is shown by the caller) and deletes it later. Answers
    /// whose save failed are tried again first; those that still cannot be saved are kept for the
    /// next open of their page, and the learner is told.
    void unloadWindow();
    /// Design mode, "Info" ticked: Ctrl + S / D moves the start of the last played script line by
    /// -50 / +50 ms, Ctrl + K / L its end; the label shows the new time.
    void TuneScriptLine(int KeyCode, int Shift);

    // ============================================================ formmain: FormMainNavigation.cpp
    PageNavigation navigation; ///< navigation.PageHistory, navigation.PageHistoryPos
    NavigationBookData bookData;
    void SetCurrentUnitLessonPartAndPage(const QString& Tag, int HScrollValue, int VScrollValue, bool Add2Stack);
    void CmdPrev_Click();
    void CmdNext_Click();
    void ButtonNavigate_Click(int Index);
    void CheckNavigationButton();
    void ButtonUnitnavigator_Click(int Index);
    void TextUnitNumber_KeyPress(int KeyAscii);
    void TextUnitNumber_GotFocus();
    void TextUnitNumber_LostFocus();
    void SetCurrentUnitName();
    void TextPageNumber_KeyPress(int KeyAscii);
    int GetTotalofPageNumbersByLessonLetter(const QString& aLessonPart, const QString& CurrentUnit);
    /// The names that make pages: the page index (GlobalIndex), or in design mode the design folder.
    static QStringList pageNames();

    // ================================================================= formmain: FormMainParts.cpp
    int PreviewPageIndex = -1;
    void SetTabButton(int index);
    /// Edition 29's look of part tab counter for lesson-part row i: one of three tab pictures by the
    /// caption's width, each tab overlapping the one before by 3 pixels.
    void SetDrillmarkTabButton(int counter, int i);
    void OpenLock(const QString& aLessonPartname);
    QString GetCaption(const QString& aLessonPartname);
    void SetPagebutton(int aPageNumber, bool Add2Stack);
    void CmdTab_Click(int Index);
    void CmdPageNumber_Click(int Index);
    void ComboPageNumber_Click();
    void CmdPageNumber_MouseMove(int Index);
    /// A link inside an HTML page (WebBrowser1's BeforeNavigate2).
    void WebBrowser1_BeforeNavigate2(const QUrl& url);
    void SetOnlinePage();
    /// Shows or hides the check-answer button for the page shown.
    void UpdateCheckAnswerButton();
    /// Shows or hides the check-answer button (or its strip) for the page `pageKey`.
    void showCheckAnswerButtonFor(const QString& pageKey);
    /// The key of page button b of the current part.
    QString pageButtonKey(int b) const;
    /// Creates part tab or page button `index` as a copy of member 0 (hidden).
    Button* createTab(int index);
    /// Takes a tab or page button out of the window. It is deleted from the event loop, never at
    /// once: the press that rebuilds the buttons may be running inside that very button's handler.
    static void retireButton(Button* b);
    Button* createPageButton(int index);
    /// A white page for a page whose picture is missing, so objects and navigation still work.
    QImage blankPage() const;

    // ================================================================ formmain: FormMainLayout.cpp
    /// The standard look (PageWindowLayout::SetPicturesToControls over the real controls).
    void SetPicturesToControls();

    // Strip areas of the BF packs: plain picture areas standing where the BF look leaves controls
    // bare. Each reports the learner's action as a command and an argument word to its handler.
    QLabel* ShockwaveFlashTools = nullptr;
    QLabel* ShockwaveFlashUnits = nullptr;
    QLabel* ShockwaveFlashShowAnswer = nullptr;
    QLabel* ShockwaveFlashTranslate = nullptr;
    QMap<int, QLabel*> CmdTabFlash;
    QMap<int, QLabel*> CmdPageNumberFlash;
    /// Shows and places the strip areas before the BF look runs.
    void placeStripAreas();
    /// The strips of the tab row's height (units, translate, answers) at their places, each
    /// starting below the part tabs where the unit's row of tabs reaches under it.
    void keepStripsClearOfTabs();
    /// Gives the strip areas their fields: each press reports its command and argument words to
    /// the strip's handler below, as the strips of the BF packs report them.
    void fillStripAreas();
    void ClickPageNumberFlashButton(int Index, const QString& command, const QString& argument);
    void ClickTabFlashButton(int Index, const QString& command, const QString& argument);
    void ReloadPageOnFlashDown(const QString& command, const QString& argument);
    void HandleTranslateFlashCommand(const QString& command, const QString& argument);
    void HandleUnitsFlashCommand(const QString& command, const QString& argument);
    void HandleToolsFlashCommand(const QString& command, const QString& argument);

    // Edition 1's header animation: eleven ticks of 100 ms per page, into a hidden picture box.
    QLabel* PictureAnimation = nullptr;
    QTimer* TimerAnimation = nullptr;
    int AnimationTicks = 0;
    void TimerAnimation_Timer();
    void restartHeaderAnimation();
    /// The looks of the strip-area packs and of the Corvane packs and 1024-pixel editions.
    void setPicturesToControlsBF();
    void SetPicturesToControlsCorvane();
    /// Connects a control-array member that the skin created to its handlers.
    void wireMember(const QString& control, int index, Button* button);

    // ======================================================= pointer: FormMainPointer.cpp
    // Pointer interaction on the page (PictureMain forwards its events here).
    bool PressOnObject = false;
    int CurrentObjectIndex = -1;    ///< object pressed, dragged, resized or edited
    int DragObjectIndex = -1;       ///< the object a press captured (-1 none): drags resize only it
    int LastPlayedObject = -1;      ///< sound object last started by a press (-1 at every press)
    int DragAnchorX = 0, DragAnchorY = 0; ///< last drag point, or the fixed corner of a resize
    bool PageDragActive = false;    ///< a press on empty page: moving scrolls the page
    bool ResizeActive = false;
    bool DrawingNewBox = false, DrawingNewLine = false; ///< set by page authoring's insert
    int HoverObjectIndex = -1;
    bool InsertMode = false;        ///< an insert tool is armed (page authoring)
    int InsertObjectType = 0;
    int InsertedObjectIndex = -1;
    int ArmedToolButton = 0;
    int ResizeDirection = 0;        ///< what a press at the pointer does; matches the pointer shape
    QTimer* TimerMoveAnimate = nullptr; ///< hover animation of icons, 50 ms
    PageObjectRecord HoverAnimatedObject; ///< the object the hover animation draws (a copy)
    QString HoverPageKey;           ///< the page HoverObjectIndex belongs to
    void PictureMain_MouseDown(int Button, int Shift, int X, int Y);
    void PictureMain_MouseMove(int Button, int Shift, int X, int Y);
    void PictureMain_MouseUp(int Button, int Shift, int X, int Y);
    void PictureMain_DblClick();
    /// The press handler for page authoring's record grid.
    void PictureMainMouseDown(int Button, int Shift, int X, int Y);
    /// Hover effects when the object under the pointer changes; Old becomes New.
    void MouseOver(int MouseMoveOnObject, int& OldMouseMoveOnObject, int Shift);
    /// True when the page point lies in any object (hidden ones too).
    bool CheckPointInObjects(int X, int Y);
    /// True when the page has a script line with a translation (and the edition a translate button).
    bool IsThereisAnyTranslation();
    /// Hides the page preview.
    void SetPictureFarsi();
    /// Page authoring's resize of an edge, corner or line end of object anObjectID to (X, Y).
    void ObjectReSize(int Direction, int X, int Y, int anObjectID);
    /// The scroll offsets and scale the page is shown with now.
    Page::PageView pageView() const;
    /// Called once from the constructor: creates and wires the pointer's own controls.
    void createPointerControls();
    /// LabelMeaning shows caption over object o (the label rule places it).
    /// `besideIt`: a hint, placed clear of the page around the object (Page::hintLabelPosition).
    void showLabel(const PageObjectRecord& o, const QString& caption, bool besideIt = false);
    /// The meaning label of a script line: a dictionary meaning or the line's translation.
    void showScriptMeaning(const PageObjectRecord& o);
    /// Farsi text for LabelMeaning: the shaper's glyph string for the display font, or Unicode that
    /// Qt shapes; sets the label's font and direction.
    QString farsiCaption(const QString& text, int width, bool windowsEncoding);

    // ======================================================= pointer: FormMainActions.cpp
    /// What a left press on object anObjectID does: 0 offer the press to the next object under the
    /// pointer, 1 finish the press, 2 fully handled.
    int ActivatePageObject(int anObjectID, int X, int Y, int Shift, int16_t& FlagMediaPlayer);
    /// Draws object MouseDownOnObject in its pressed look on the visible page.
    void MouseDown(int oldMouseDownOnObject, int MouseDownOnObject);
    /// The message-picture viewer for a Message object (translucent when asked).
    void ShowMessagePicture(const PageObjectRecord& o, bool translucent);
    /// The action of a dictionary script line in this edition (meaning, word sounds, look-up).
    void DictionaryWordAction(int anObjectID);
    /// Plays a word's sound on the window's own word player, to its end when asked (window events
    /// go on; a new press, an error or a time-out ends the wait).
    void PlayWordSound(const QString& path, bool toTheEnd);
    /// Plays the learner's recording on the page player and sets the audio bar.
    void PlayLearnerRecording(const QString& path);
    /// The word-by-word sounds of a dictionary line; a new press or the window's end stops them.
    bool WordPlaybackStop = false;
    Audio::MMControl* WordPlayer = nullptr;

    // ======================================================= exercise: FormMainExercise.cpp
    // Exercise input (text boxes and check boxes) and the answer check.
    bool TextBoxActive = false;       ///< the edit box lies over text box TypingObjectIndex
    int TypingObjectIndex = -1;       ///< the text-box object being typed into
    int CheckBoxObjectIndex = -1;     ///< the check box last pressed; SetCheckBoxToObject answers it
    ExerciseEditBox* TextBox = nullptr; ///< the edit box of text-box exercises (child of PictureMain)
    /// Starts typing into text-box object anObjectID: scrolls it into view, stores a pending entry,
    /// lays the edit box over it. SentenceToSay takes the rule phrase of its key.
    void TextBoxmakeActive(int anObjectID);
    /// Lays the edit box over the text box held in model.ExchangeObject and gives it the keys.
    void ActiveTextBox();
    /// Stores the edit box's text (trimmed) into its object, hides the box, repaints and saves.
    void SetTextBoxToObject();
    /// Tab: typing moves to the next text box in reading order.
    void ActiveNextControl();
    /// Answers check box CheckBoxObjectIndex (ticks it alone, or chooses it in its group) and saves.
    void SetCheckBoxToObject();
    /// Key events of the edit box: Tab (9) moves on; Enter (13) stores the entry.
    void TextBox_KeyDown(int KeyCode, int Shift);
    void TextBox_KeyPress(int KeyAscii);
    /// The check-answer toggle: the key's boxes beside the learner's, checked and marked.
    void CheckCorrectAnswer_Click();
    /// Leaves answer-check mode.
    void DisableCorrectanswer();
    /// In design mode deletes the page's answer file, so that a fresh one is made from the key.
    void CheckTextBoxAnswerCavFile();
    /// -1: checks and marks the page and saves the scores; an object index: the key of that box.
    QString ShowPageAnswers(int HoverIndex);
    /// The key text of the text box at BoxIndex of model.PageObjects, untrimmed ("" without one).
    QString GetTextBoxpossibleAnswers(int BoxIndex);
    /// True while the check-answer button is down (the key's boxes are on the page).
    bool answersShown() const;
    /// Called once from the constructor: creates and wires the exercise controls.
    void createExerciseControls();

    // ======================================================= audiopage: FormMainAudio.cpp
    // The page's audio lives in pageAudio: the page players (pageAudio->mmControls().MMControl1,
    // pageAudio->mediaPlayerHost().WindowsMediaPlayer1), the audio bar's state, playback progress,
    // the 100 ms media-player timer (on the audio clock) and the highlighting of script lines.
    PageAudio* pageAudio = nullptr;
    QLabel* LabelPos = nullptr; ///< the position caption (hidden outside design work)
    int16_t RolePlayLineNumber = 0, RolePlayLineCount = 0;
    void ButtonAudio_Click(int16_t Index);
    /// Stores the mouse button of a press on the audio bar (only a left press, 1, lets it act).
    void ButtonAudio_MouseDown(int16_t Index, int16_t Button);
    /// Plays object i (LastPlayedObject and CurrentObjectIndex are kept in step with page audio)
    /// and sets the position bar's range from the sound opened, showing the bar.
    void PlaySoundWhenClickOnScriptObject(int16_t i, int16_t& FlagMediaPlayer, int16_t Shift);
    void FillAudioRect(int16_t i, int32_t BackColor);
    void DisableRolePlay();

    // ======================================================= page role play: FormMainRolePlay.cpp
    int16_t GetMaxRolePlay(const QString& WaveFileName) const;
    int32_t GetNextRoleStartTime(int16_t RoleNumber, const QString& WaveFileName) const;
    QString GetCnCRolePlay(const QString& WaveFileName) const;
    /// The run of one character's role play (RoleNumber: the line it starts from).
    void PlayNextRoleNew(int16_t RoleNumber, const QString& WaveFileName);
    /// The run in which every line is the learner's.
    void PlayNextMonoRoleNew(int16_t RoleNumber, const QString& WaveFileName);
    void StopRolePlay();
    /// Plays a file or its segment on the learner-file player (page audio's PlayaFile).
    void PlayaFile(const QString& file, const QString& from, const QString& to, bool wait);
    /// What the role choice does on its start: the sound named before ":" of the role-play text,
    /// the line count and phrase list, then the run (character -1: all characters).
    void startPageRolePlay(const QString& rolePlayText, int16_t character, int16_t mode);
    /// The role-choice window's unload and its modal show at the end of a run.
    struct RolePlayStartCalls {
        std::function<void()> unload, showAgain;
    };
    static RolePlayStartCalls& RolePlayStartHooks();
    /// The learner's sound-script menu: items shown for a dictionary-word line (DictMode) or not.
    void SetPopupMenuItems(int16_t DictMode);
    void PopupMenuEvent(int16_t Index);
    /// Prepares the menu for script line index and pops it up at the window point.
    void showSoundScriptMenu(int index, QPoint at);
    void showPronounceWindow();
    /// Removes the practice files of the shared dictionary-word name (the last word's attempts).
    void forgetDictionaryWordPractice();
    void saveMyVoice(int16_t Index);
    bool m_rolePlayInProgress = false; ///< a run holds the window thread
    void runRolePlay(int16_t RoleNumber, const QString& WaveFileName, bool allCharacters);
    void scrollRoleLineIntoView(int32_t top, int32_t height);
    void MakeGraphOnSoundScript(int16_t i);
    void TimerWindowsMediaPlayer_Timer();
    /// Space, Left and Right for the page player (key codes 32, 37, 39); true when the key was used.
    bool PageAudioKeyDown(int KeyCode);
    /// Form_Load's audio part: the page players ready, the audio bar hidden, highlights reset, the
    /// media-player timer started when UseMciSound is False, the page-audio hooks filled from the
    /// window's page objects and buffer.
    void loadPageAudio();
    /// Form_Unload's audio part: the page player closed, the page-audio hooks back to stand-ins.
    void unloadPageAudio();
    /// Shows page audio's bar state on the audio bar's controls.
    void refreshAudioBar();
    /// Called once from the constructor: wires the audio bar and the page-audio hooks.
    void createAudioControls();
    /// Wires a member of ButtonAudio or ButtonAudioF that the skin created.
    void wireAudioMember(const QString& control, int index, Button* button);

    // ======================================================= album: FormFlip.cpp
    // (ButtonFlip_Click in FormMain.cpp calls the album.)

protected:
    // ===================================================================================== formmain
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ===================================================================================== formmain
    void buildDesign();
    void loadIndex();
    void placeWindow();
    void chooseSkin(bool firstLoad);
    void chooseTabGap(bool firstLoad);
    void showHtmlFile(const QString& path);
    void placeBrowser(QWidget* browser, bool online);
    void showPictureSurface();
    int m_wheelRemainder = 0;
    bool m_unloading = false;
    // ===================================================================================== audiopage
    bool m_audioBarRefreshing = false;
    QString m_volumePicture; ///< the level picture shown in pictureVolumeEffect
};
