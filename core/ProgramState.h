#pragma once
// The program-wide state: every shared global, in one object reached through programState().
// Fields start at 0, False or empty, as before start-up; Module1::Main fills them. Tests call
// resetProgramState() to begin from that state again.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

struct ButtonPosition {
    int32_t Left = 0;
    int32_t Top = 0;
    bool operator==(const ButtonPosition&) const = default;
};

/// One index record of a packed archive (20 bytes on disk).
struct JoinedIndexRecord {
    QString Name;          ///< up to 12 characters
    int32_t Start = 0;     ///< 1-based byte position of the member in the data file
    int32_t SplitCode = 0; ///< encoded length of the member's first stored block
};

/// What a learner folder is, that a folder made again under her name cannot share: its device, inode,
/// birth time and the inode's generation number (a folder made again may take the same inode, and
/// where the file system keeps no birth time only the generation tells them apart).
struct LearnerFolderId {
    quint64 device = 0, inode = 0;
    qint64 born = 0; ///< birth time in nanoseconds, 0 where the file system keeps none
    std::optional<quint64> generation; ///< none where the file system keeps none
    bool operator==(const LearnerFolderId&) const = default;
};
/// The identity of `folder` as the shared-folder layer holds it (her own link followed, another
/// user's never: then it is not there); false when no folder is there.
bool learnerFolderIdOf(const QString& folder, LearnerFolderId& id);

/// A learner's answer file whose last save failed: what it should hold, kept while the program runs.
/// They are hers and that page's only: written into her folder as it stood when they were kept,
/// never into one made again under her name.
struct UnsavedAnswerFile {
    QString path;    ///< the answer file
    QString pageKey; ///< the page whose answers they are
    QByteArray bytes; ///< the records the file should hold
    QString why;     ///< why the last save failed
    QString learner;   ///< whose answers they are, her name as stored
    QString pageWords; ///< the page as she knows it: book, unit, part and page
    /// Her folder when they were kept; all 0 while it was not made yet (until this copy of the
    /// program makes it for her: giveUnsavedAnswersTheirFolder).
    LearnerFolderId folder;
    /// Module1::CurrentLearnerTurn() when they were kept (or given her folder): told of only in
    /// that turn of hers.
    quint64 learnerTurn = 0;
    bool folderKnown() const { return folder.device != 0 || folder.inode != 0; }
};

/// Takes the kept answers of every answer file in `folder` out of the list and gives them back:
/// a restore into that folder took back her work as it was, and answers kept from before it are
/// hers to give again, not to be written over it; a deleted learner's go with her.
QList<UnsavedAnswerFile> takeUnsavedAnswersIn(const QString& folder);
/// This copy of the program has just made `folder` for `learner`, the learner at work in turn
/// `turn`: her answers kept while it could not be made become answers of that folder, of this
/// turn, and are written into it as it stands.
void giveUnsavedAnswersTheirFolder(const QString& folder, const QString& learner, quint64 turn);

struct LessonPartRecord {
    QString Name;
    QString Letter;
    QString Caption;
    int16_t Locked = 0;
    int16_t HtmlPages = 0;
};

/// Place and size of one control as fractions of its window's inner size (70 % scaling).
struct ControlRatio {
    float HeightRatio = 0, WidthRatio = 0, TopRatio = 0, LeftRatio = 0;
};

/// What an edition's setup gives: the values of its row in the setup tables and what its start
/// derives from them. A setup begins from a default-made one (every value 0, False or empty), so
/// that an edition or pack started from the developer launcher after another keeps nothing of that
/// one's: a value added here is reset with the others.
struct EditionState {
    // --- identity and files ---
    QString ResourceDllName;
    QString BookCode;
    QString XmlRootTag, XmlFileName;
    QString BookmarkFileName, VisitDatesFileName;
    int16_t ContentVersion = 0;
    int16_t ProductNumber = 0;
    QString UpdatePath;
    bool PortableMode = false;
    QString PortableIniPath;

    // --- modes ---
    bool TraceMode = false;
    bool SmallScreenMode = false;
    int16_t LayoutMode = 0;
    int16_t CorvaneSkin = 0;
    bool ErshadMode = false;
    bool SplashBeforeStartScreen = false;

    // --- features ---
    ButtonPosition CheckAnswerButtonPos;
    ButtonPosition UnitNavigatorButtonPos;
    ButtonPosition TranslateButtonPos;
    bool DictionarySound = false;
    bool UseFullDictionary = false;
    bool FrenchDictionary = false;
    bool PageArchiveInverted = false;
    bool AnswerCheckEnabled = false;
    int32_t AnswerTextColor = 0;
    bool SpeechSettingsTab = false;
    bool FlashPageButtons = false;
    bool Mp3PositionScaling = false;
    bool WrapLessonTabs = false;
    int16_t LessonTabsPerRow = 0;
    bool MovieRolePlayVisible = false;
    bool OnlinePageEnabled = false;
    bool BookmarkEditVisible = false;
    bool FlipPageButtonVisible = false; ///< the Corvane page window offers the page-flip album button
    bool AccountLoginMode = false;      ///< set from the edition's machine-wide key at the learner choice
    bool HelpAsMovie = false;

    bool operator==(const EditionState&) const = default;
};

struct ProgramState : EditionState {
    // --- identity, folders and files ---
    int32_t EditionNumber = 0;
    int16_t PackNumber = 0;
    int16_t GavottePack = 0, VerbenaPack = 0, AuralisPack = 0, PellucidPack = 0, RidgewayPack = 0,
            VelmoraPack = 0, FullmoorPack = 0, SkyholdPack = 0, GainsfordPack = 0;
    QString ProgramFolder;   ///< ends in "/"
    QString TempFolder;      ///< ends in "/"
    QString MediaFolder;     ///< ends in "/"
    intptr_t ResourceDllHandle = 0;
    QString IndexFileName, JoinedFileName;
    QList<JoinedIndexRecord> GlobalIndex;
    QString CurrentUser;
    bool UserChosen = false;
    int16_t SelectedBookPack = 0; ///< the combined pack's chosen book: 6 to 9 for books 0 to 3

    // --- modes ---
    bool DesignMode = false;
    bool DebugMode = false;
    bool CompileMode = false;
    bool LauncherStarted = false;
    int16_t LauncherProgram = 0;

    // --- features ---
    bool VoiceCommandToolClick = false; ///< a voice command presses a learner tool: it inserts at once
    bool HideTranslation = false;
    int16_t ButtonPaintOffsetY = 0;

    // --- speech, sound and authoring ---
    bool UseMciSound = false;
    bool SpeechAvailable = false;
    bool VoiceCommandAvailable = false;
    bool VoiceCommandOn = false;
    QWidget* VoiceCommandForm = nullptr;
    bool VoiceCommandRunning = false;
    uint8_t VoiceCommandFormId = 0;   ///< id of the window whose spoken words are active
    bool KeepLastScriptFile = false;
    int16_t ScreenWidth = 0, ScreenHeight = 0;
    /// Last-used line width and back colour of the box and shape-tip dialogs.
    int16_t LastLineWidth = 0;
    int32_t LastBackColor = 0;

    // --- fixed texts built at start-up ---
    QString DicNotFoundText;
    QString DicNotFoundDisplayText;

    // --- resource pictures, window layout and message box ---
    QList<ControlRatio> ControlRatios; ///< ratios of the window laid out last, by control order
    int16_t MessageButtons = 0;        ///< button set asked of the message box
    int16_t MessageResult = 0;         ///< result of the last message box (1, 2 or 7)
    int16_t RadarivaOffset = 0;        ///< added to resource-string numbers of window texts

    // --- message viewers ---
    bool MessagePictureOpen = false; ///< FormShowMsg is loaded
    bool MessageTextOpen = false;    ///< FormShowMsgText is loaded
    QString MessageViewerText;       ///< the text FormShowMsgText shows

    // --- current book (book openers) ---
    QString UnitCode, StartUnitCode;
    int16_t FirstUnitNumber = 0, LastUnitNumber = 0;
    QList<LessonPartRecord> LessonParts;
    int16_t LessonPartCount = 0;
    uint8_t BookCodeLength = 0, UnitPrefixLength = 0, UnitDigits = 0, LessonLetterLength = 0,
            PageDigits = 0, RecordLetterLength = 0, RecordNumberDigits = 0;
    QString HelpPictureName;      ///< bitmap the help-picture window shows
    bool InternetPageShown = false; ///< the start-up web page was looked for in this run

    // --- content store ---
    QString ChooseDirPath; ///< the folder chooser's folder: in, the one to preselect; out, the chosen one or ""

    // --- page window ---
    QString CurrentPageKey;
    int16_t CurrentPartIndex = 0, CurrentPageIndex = 0;
    QString SentenceToSay; ///< rule phrase of the key of the text box being typed into
    /// Answer files whose save failed, one per file: kept over page windows that close and open
    /// again, until a save of them works or the learner is told that they go.
    QList<UnsavedAnswerFile> UnsavedAnswers;

    // --- audio, recording and speech ---
    QString CurrentSoundName;  ///< sound now playing (as stored in the page object, no path)
    QString ModelSoundFile;    ///< full path of the model sound of the speaking windows
    QString ClickedSoundFile;  ///< sound of the object or script line last clicked
    int32_t CurrentAudioFrom = 0, CurrentAudioTo = 0; ///< model segment (ms); start 0 = whole file
    int32_t PlayStartPosition = 0, PlayLastPosition = 0; ///< page sound (ms)
    QList<int16_t> HighlightedLines{0}; ///< 1-based indexes of highlighted script lines
    int16_t AudioButtonMouse = 0; ///< mouse button of the last press on the audio bar
    bool RecordFormOpen = false;
    bool RolePlayRunning = false;
    int32_t ConverterLoadCount = 0;
    float RecordTimeFactor = 0;

    // --- movies and role play ---
    int16_t RolePlayContext = 0, RolePlayCharacter = 0, RolePlayMode = 0;
    bool StopRolePlayRequest = false;
    QString RolePlaySentences;   ///< every English line of the role play, each followed by "/"
    QString SentenceTranslation; ///< Farsi of the sentence the pronunciation window shows
    QString MovieFile, MovieSubtitleFile;

    // --- learner records ---

    // --- dictionary ---
    QString DicLookupWord;
    bool DicLookupPending = false;

    // --- online services ---
    QString WebBaseUrl;
};

ProgramState& programState();
/// Back to the state before start-up (all zero, False, empty).
void resetProgramState();
