#pragma once
// What start-up and the core call in other subsystems. Each hook starts as a stand-in that does
// nothing visible; the subsystem that provides the service installs the real one when the program
// is put together (app/main.cpp), and tests may install fakes. resetHooks() brings back the stand-ins.
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QPainter;
class QWidget;

namespace Services {

/// One page object as the audio layer reads it; the page window fills it from PageObjects.
struct PageSoundObject {
    int ObjectType = 0;
    int Associate = 0;
    int16_t Solid = 0; ///< a script line's "use dictionary" mark
    QString Text, PicID, PicDown, PicMove, FontName;
    int32_t BackColor = 0, ExtraValue = 0, StartPos2 = 0, EndPos2 = 0, PointX = 0;
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Invisible = false, InvisibleErshad = false;
};

/// What page audio asks of the page window, the record window and the score document.
struct PageAudioHooks {
    /// The objects of the page shown (PageObjects, in page order).
    std::function<QList<PageSoundObject>()> pageObjects = [] { return QList<PageSoundObject>(); };
    /// Paints on the visible page (PictureMain) and shows the result; the page buffer is untouched.
    std::function<void(const std::function<void(QPainter&)>& paint)> paintVisiblePage =
        [](const std::function<void(QPainter&)>&) {};
    /// FormMain.BitbltPicture: the visible page again from the buffer (removes highlights).
    std::function<void()> bitbltPicture = [] {};
    /// FormMain.BitbltPictureSomeParts: those objects' rectangles from the buffer (1-based list).
    std::function<void(const QList<int16_t>& objects)> bitbltPictureSomeParts = [](const QList<int16_t>&) {};
    /// The page's scroll offsets (HScroll1.Value, VScroll1.Value) and a new vertical one.
    std::function<QPoint()> pageScroll = [] { return QPoint(); };
    std::function<void(int value)> setPageVScroll = [](int) {};
    /// PictureMain's height and HScroll1's height in pixels.
    std::function<int()> pageAreaHeight = [] { return 0; };
    std::function<int()> hScrollBarHeight = [] { return 0; };
    /// FormMain.PrintObjects2PictureBox: redraws the page buffer from the page picture and objects.
    std::function<void()> printObjects2PictureBox = [] {};
    /// Copies a picture into the page buffer (PictureTemp) at a page position.
    std::function<void(const QImage& picture, QPoint at)> drawOnPageBuffer = [](const QImage&, QPoint) {};
    /// PictureMain's width in pixels.
    std::function<int()> pageAreaWidth = [] { return 0; };
    /// Clears the page window's held-click flag.
    std::function<void()> clearHeldClick = [] {};
    /// FormMain.DisableRolePlay: stops the role-play timer and clears the role-play line state.
    std::function<void()> disableRolePlay = [] {};
    /// The record window (FormRec) while it is open: its position bar (seconds, enabled or not), the
    /// bar's maximum while recording, its time label, and its stop button.
    std::function<void(int seconds, bool enabled)> recordFormPosition = [](int, bool) {};
    std::function<void(int seconds)> recordFormMax = [](int) {};
    std::function<void(const QString& text)> recordFormLabel = [](const QString&) {};
    std::function<void()> recordFormPressStop = [] {};
    /// ModuleXML.SetSoundPlayedFlag and ModuleXML.AddListenedTime.
    std::function<void(const QString& name, int16_t flag)> setSoundPlayedFlag = [](const QString&, int16_t) {};
    std::function<void(const QString& name, int32_t ms)> addListenedTime = [](const QString&, int32_t) {};
};

/// A sound-file player for windows below the audio layer (the placement test plays its passages
/// on one of its own): the audio layer's MMControl commands ("open", "play", "Close"), on the file
/// named in FileName when "open" runs, and its mode (524 not open, 526 playing). The stand-in plays
/// nothing and is never open.
class SoundFilePlayer {
public:
    virtual ~SoundFilePlayer() = default;
    QString FileName;
    virtual void setCommand(const QString& command) = 0;
    virtual int32_t Mode() const = 0;
};

struct Hooks {
    /// Shows the start screen of the running edition without waiting for it.
    std::function<void()> showFormSelectBook;
    /// Starts decoding the start screen's pictures on a thread, once the resource library is loaded.
    std::function<void()> readStartScreenAhead;
    /// Loads the voice-command window without showing it; returns it (or nullptr).
    std::function<QWidget*()> loadVoiceCommandForm;
    /// Loads the glyph tables of the Farsi shaper.
    std::function<void()> loadCharTables;
    /// A plain message box with an OK button; returns when it is closed.
    std::function<void(const QString& text)> plainMessageBox;

    // --- settings window ---
    /// Shows the learner's backup window modally over the owner.
    std::function<void(QWidget* owner)> showFormBackup;
    /// Shows the learner's restore window modally over the owner.
    std::function<void(QWidget* owner)> showFormRestore;
    /// The descriptions of the installed speech recogniser models, one per model.
    std::function<QStringList()> speechEngineList;
    /// Opens the recogniser's "UserTraining" or "MicTraining" wizard over the owner.
    std::function<void(QWidget* owner, const QString& engine, const QString& wizard)> speechTrainingWizard;
    /// Registers a window's "/"-separated spoken command words under its window number.
    std::function<void(const QString& words, int windowNumber, bool enabled)> setVoiceCommand;
    /// Unloads the voice-command window when it is loaded.
    std::function<void()> unloadVoiceCommandForm;
    /// Shows the text-to-speech settings window modally over the owner.
    std::function<void(QWidget* owner)> showTextToSpeechSettings;

    // --- content store ---
    /// String-table entry of the edition's resource library by number; empty when there is none.
    std::function<QString(int number)> loadResString;
    /// Makes MediaFolder point at the content (0 found, 1 found after asking, 2 cancelled).
    std::function<int16_t(int16_t mode)> locateMediaDisc;
    /// As locateMediaDisc, but the disc's label must equal the book's label exactly.
    std::function<int16_t(int16_t mode)> locateBookDisc;

    // --- picture button and voice-command window ---
    /// Voice-command window: the phrase its label shows, and setting it.
    std::function<QString()> voiceCommandPhrase;
    std::function<void(const QString& phrase)> setVoiceCommandPhrase;
    /// Voice-command window: its character stops talking / speaks a text.
    std::function<void()> voiceCharacterStop;
    std::function<void(const QString& text)> voiceCharacterSpeak;

    // --- windows the start screen and the book openers open ---
    /// The page window, modeless: it reads the current-book state and opens the book's first page.
    std::function<void()> showFormMain;
    /// The learner windows, modal: the user list, and the account login of AccountLoginMode.
    std::function<void()> showFormUser;
    std::function<void()> showFormUserAccount;
    /// Modal windows of the start-screen actions: tutorial movie (MovieFile), placement test,
    /// update, packing tool.
    std::function<void()> showFormHelpMovie;
    std::function<void()> showFormQuiz;
    std::function<void()> showFormUpdate;
    std::function<void()> showFormPacker;
    /// The voice-command window, modeless.
    std::function<void()> showFormVoiceCommand;
    /// Words the start screen shows beside the button just pressed, in a balloon that does not wait
    /// for an answer; false when no start screen can show them (the caller then uses a message box).
    std::function<bool(const QString& sentence)> sayAtPressedButton;
    /// Loaded without being shown: the start-up web page (it decides itself whether to show a page).
    std::function<void()> loadFormInternet;

    /// What page audio calls in the page window, the record window and the score document.
    PageAudioHooks pageAudio;

    // --- page drawing ---
    /// Module1::WordExists: the word is a headword of the dictionary's sound index.
    std::function<bool(const QString& word)> wordExists;

    // --- edition setup, start-up and shutdown ---
    /// The folder of the program (ending in "/"); tests point it at a folder of their own.
    std::function<QString()> programFolder;
    /// Module1::PathManager of the content store (app/main.cpp installs it; the core cannot link it).
    std::function<QString(const QString& fileName, bool fromMedia, int16_t kind)> pathManager;
    /// One member of the page archive copied to target; empty when it is missing.
    std::function<QString(const QString& name, const QString& target)> extractPageFile;
    /// Module1::ShowMessageForm: text, button set, right-to-left, font size, option of "Don't show
    /// next time"; 1 for OK, 2 for Cancel or close. Tests answer in its place.
    std::function<int16_t(const QString& text, int16_t buttons, bool farsi, int16_t fontSize,
                          const QString& option)> showMessageForm;
    /// A system box with OK and Cancel and the exclamation icon; true for OK.
    std::function<bool(const QString& title, const QString& text)> okCancelBox;
    /// Module1::ShowFormSplash: modal (waits) or not (it opens the start screen when it closes);
    /// tests replace it so that they need not wait for the window.
    std::function<void(bool modal)> showFormSplash;
    /// Before the program ends: the learner's answers not saved yet are saved once more, and those
    /// that still cannot be are named to her. With mayStay she is asked whether to leave anyway;
    /// false when she stays (then nothing is dropped).
    std::function<bool(bool mayStay)> keepUnsavedWork;
    /// Stops whatever page audio plays (before the program ends).
    std::function<void()> stopAudio;
    /// A new player of its own for the caller (installAudioServices() puts in the audio layer's).
    std::function<std::unique_ptr<SoundFilePlayer>()> makeSoundFilePlayer;
    /// Platform::loadResourceLibrary / freeResourceLibrary (tests count what is loaded and freed).
    std::function<intptr_t(const QString& path)> loadResourceLibrary;
    std::function<void(intptr_t handle)> freeResourceLibrary;
    /// Ends the process at once; never returns (tests install one that throws).
    std::function<void(int code)> endProcess;

    // --- page window: movies, role play and the dictionary (stand-ins say what is missing) ---
    /// The movie player, modal: the newer one or the older one; reads MovieFile and
    /// MovieSubtitleFile.
    std::function<void(bool newer)> showMoviePlayer;
    /// What the books' movies are made of and the movie player cannot decode, named for a person;
    /// empty when it decodes them all.
    std::function<QStringList()> moviePlayerLacks;
    /// The Flash viewer, modal, on the file's full path.
    std::function<void(const QString& path)> showFlashPlayer;
    /// The role-choice dialog, modal: reads RolePlayContext, RolePlayCharacter, the role-play text
    /// and, for the test, the role-play lines.
    std::function<void(const QString& rolePlayText)> showRolePlayStart;
    /// The role-play test (the role choice's Start in test context), modal: closes an earlier one;
    /// reads RolePlayCharacter, the role-play text and lines.
    std::function<void(QWidget* owner)> showRolePlayTest;
    /// The subtitle game on MovieFile, modal.
    std::function<void(QWidget* owner)> showMovieGame;
    /// The full dictionary window, modal; it looks up DicLookupWord when DicLookupPending is set.
    std::function<void()> showFullDictionary;
    /// Module1::GetFarsiMeaning: the word's Farsi meaning ready for display, and its record number
    /// (below 1 when the word is missing, with the not-found text as the meaning).
    std::function<QString(const QString& word, int32_t& recordNo)> getFarsiMeaning;
    /// Module1::PlayWordPronunciation: the word's sound from the dictionary, played when asked;
    /// returns the sound's temporary path.
    std::function<QString(const QString& word, bool play)> playWordPronunciation;

    // --- page window: its application and frame buttons (stand-ins say what is missing) ---
    /// The small dictionary window (FormDic), modal over the owner.
    std::function<void(QWidget* owner)> showSmallDictionary;
    /// The learner's profile window (FormSendInfo), modal over the owner.
    std::function<void(QWidget* owner)> showFormSendInfo;
    /// The progress charts, modal over the owner: the Corvane packs' (FormProgressCheck) or the
    /// other editions' (FormProgressCheck2).
    std::function<void(QWidget* owner, bool corvane)> showProgressCheck;
    /// The bookmark list (FormBookmark), modal over the owner.
    std::function<void(QWidget* owner)> showFormBookmark;
};

Hooks& hooks();
void resetHooks();
/// What a stand-in says when a person reaches a window that is not built yet: "<what> is not
/// available in this version yet." through the plain message box.
void NotAvailableYet(const QString& what);

} // namespace Services
