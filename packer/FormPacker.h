#pragma once
// The developer packing tool (caption "N2"): a content folder and its file list, the edition and
// book pattern buttons, the packing and export commands, the renames, the wave check and the word
// list builder. Every command reports through the window caption (progress), the error list and
// the plain message box, and leaves no half-written output behind.
#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
namespace Audio {
class MMControl;
}
namespace PageBatch {
struct Report;
}

class FormPacker : public QDialog {
    Q_OBJECT
public:
    explicit FormPacker(QWidget* parent = nullptr);
    /// Leaves the boxes' focus-out alone: the window's hiding on destruction would otherwise refresh
    /// the file list of a half-destroyed window.
    ~FormPacker() override;

    /// Shows the files of `folder` that match the current pattern.
    void setFolder(const QString& folder);
    void setPattern(const QString& pattern);
    QString folder() const;
    QString pattern() const;
    /// The file list as the commands take it (names in list order).
    QStringList listedFiles() const;
    void refreshFileList();

    // Controls the commands share (public for the tests, like the other windows).
    QLineEdit* Dir1 = nullptr;          ///< the content folder
    QPushButton* Dir1Browse = nullptr;
    QLineEdit* Pattern = nullptr;       ///< the file list's pattern
    QListWidget* File1 = nullptr;
    QList<QPushButton*> CmdSelectProgram;
    QCheckBox* Check2 = nullptr;
    QList<QRadioButton*> OptionVerbena;
    QList<QRadioButton*> OptionFarsi;
    QPushButton* CmdBookName6 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* CommandGavotte2 = nullptr;
    QPushButton* CmdLindmoor3dSelvaran = nullptr;
    QPushButton* LindmoorOmnibound = nullptr;
    QRadioButton* OptionPathLocal = nullptr;
    QRadioButton* OptionPathGlobal = nullptr;
    QLineEdit* TextExportPath = nullptr;
    QCheckBox* Check1 = nullptr;
    QListWidget* ListError = nullptr;
    QPushButton* CmdJoin = nullptr;
    QPushButton* JoineLargeSize = nullptr;
    QPushButton* CmdJoinCorvane = nullptr;
    QPushButton* CmdJoin2 = nullptr;
    QPushButton* CpackGrammar = nullptr;
    QPushButton* CmdExport = nullptr;
    QPushButton* CmdIndex = nullptr;
    QPushButton* CmdChangeFileName = nullptr;
    QPushButton* CheckWaveFilePCM = nullptr;
    QPushButton* CmdCreateIndexLikeMerrowdale = nullptr;
    QPushButton* CmdChangeProperties680To908 = nullptr;
    QPushButton* CmdChangeProperties = nullptr;
    QPushButton* CmdChangeWaveFileName = nullptr;
    QPushButton* CmdAddTeacherToVelmora = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* CmdCalcSoundScripts = nullptr;
    QPushButton* CmdReadFileProperties = nullptr;
    QPushButton* CmdRenameColdharbour = nullptr;  ///< hidden
    QPushButton* CColdharbourLinkSound = nullptr; ///< hidden
    QPushButton* CmdCreateXMLFile = nullptr;
    QPushButton* CheckConFilesAndCalculateTotaWavetime = nullptr;
    QListWidget* IndexTable = nullptr;  ///< records read by "Read Index"

    // The commands (the buttons' click handlers).
    void selectProgram(int index);
    void selectBook(int index);
    void join();
    void joinLarge();
    void joinCorvane();
    void joinPages();
    void packGrammar();
    void exportArchive();
    void readIndex();
    void changeFileNames();
    void checkWavesPcm();
    void createFrenchIndex();
    void changeProperties680To908();
    void changeProperties();
    void changeWaveFileName();
    void addTeacherToVelmora();
    void longestText();
    void calcSoundScripts();
    void readFileProperties();
    void renameColdharbour();
    void coldharbourLinkSound();
    void createXmlFile();
    void calculateTotalWaveTime();

    /// Closing the window (its close box, Esc) stops the sound scripts it plays.
    void done(int result) override;

private:
    QString outputFolder() const;
    void applyChoice(const QString& pattern, bool inverted);
    template <class Fn> void runPack(Fn pack);
    void progress(const QString& caption);
    void finish(const QString& endText);
    /// Runs a page-file batch edit over the list with the given pattern and reports its outcome.
    template <class Fn> void runBatch(const QString& pattern, bool countInCaption, Fn edit);
    /// Lists the report's errors; true when it has none.
    bool showReport(const PageBatch::Report& report);
    bool m_running = false;
    Audio::MMControl* m_scriptPlayer = nullptr; ///< the sound scripts' player while they play
    bool m_scriptsStopped = false;              ///< the window closed while they played
};

/// Opens the tool modally.
void ShowFormPacker(QWidget* parent = nullptr);
/// Makes the start screen's packing-tool button open the tool.
void installFormPacker();
