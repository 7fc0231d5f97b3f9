#pragma once
// The "Media Path" window: switches run-from-hard mode on or off and chooses the folders that hold
// the copies of the content discs. What it saves (the per-program properties "RunFromHard",
// "HardPath1", "HardPath2") counts at the next disc search of this run and at the next start.
#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class FormCDPath : public QDialog {
    Q_OBJECT
public:
    explicit FormCDPath(QWidget* parent = nullptr);

    /// Shows the window modally over the owner.
    static void showModal(QWidget* owner);

    QCheckBox* CheckRunFromHard = nullptr;
    QGroupBox* FrameChooseFolder = nullptr;
    QLineEdit* TextPath1 = nullptr;
    QLineEdit* TextPath2 = nullptr;
    QPushButton* CmdCD1 = nullptr;
    QPushButton* CmdCD2 = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* CmdCancel = nullptr;
    QPushButton* CmdHelp = nullptr;

    /// Shows the folder chooser modally (ChooseDirPath in and out); tests answer in its place.
    std::function<void(QWidget* owner)> chooseFolder;
    /// Shows the help picture modally; tests replace it.
    std::function<void(QWidget* owner)> showHelp;

public slots:
    void CheckRunFromHard_Click();
    void CmdCD1_Click();
    void CmdCD2_Click();
    void CmdOk_Click();
    void CmdCancel_Click();
    void CmdHelp_Click();

private:
    void Form_Load();
    void chooseInto(QLineEdit* box, const QString& invalidNotice);
    void fillBoxes();
    bool m_runFromHard = false; ///< the mode as the window read it
    QString m_shown1;           ///< the folders the boxes were filled with
    QString m_shown2;
};
