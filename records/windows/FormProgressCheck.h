#pragma once
// The progress report, opened by the page window's progress button: exercise charts per unit and
// per range of units, listening charts (Corvane packs), a progress bar per unit, a summary chart
// with figures, and the learner's card. FormProgressCheck serves the Corvane packs, FormProgressCheck2
// every other edition; they share this class and differ where `corvane` says.
#include "records/ChartDrawing.h"
#include "records/ProgressCharts.h"

#include <QDialog>
#include <QMap>

class Button;
class QLabel;
class QPushButton;
class QWidget;

namespace Records {

class ProgressCheckWindow : public QDialog {
    Q_OBJECT
public:
    ProgressCheckWindow(QWidget* parent, bool corvane);
    ~ProgressCheckWindow() override;

    ProgressCharts charts;
    QString SavedRootTag;
    int PartTabIndex = 0;
    QString FixedVoiceWords, PartVoiceWords;

    QMap<int, Button*> CmdTabMain;
    QMap<int, Button*> CmdTab;
    Button* MyButtons = nullptr;
    QWidget* PictureInfo = nullptr;
    QLabel *textUserName = nullptr, *textName = nullptr, *textFamily = nullptr, *textemail = nullptr,
           *texttelephone = nullptr, *textmobile = nullptr;
    QWidget* MSChart1 = nullptr; ///< chart views, or the message when the chart module is missing
    QWidget* MSChart2 = nullptr;
    QWidget* Picture4 = nullptr;
    QWidget *Picture1 = nullptr, *Picture2 = nullptr, *Picture3 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLabel *LabelTotalQuestion = nullptr, *LabelCorrectAnswer = nullptr, *LabelWrongAnswer = nullptr,
           *LabelUnsolvedQuestions = nullptr;
    QPushButton* CmdLoadXMLDateFile = nullptr;

    void Form_Load();
    void Form_Activate();
    void MyButtons_Click();
    void CmdTabMain_Click(int index);
    void CmdTab_Click(int index);
    /// A spoken caption: the main tab, then the part tab, whose caption it is.
    void pressTabByCaption(const QString& phrase);
    void CmdLoadXMLDateFile_Click();
    void SetPicturesToControls();
    void SetControls();
    void FillInfo();
    void LegendVisible(bool visible);
    void SetTabButton(const QStringList& letters);

    /// The ".apc" file chosen in the open dialog; tests answer in its place.
    static std::function<QString(QWidget* owner)>& chooseDataFile();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void refreshCharts();
    void buildMainTabs();
    Button* makeTab(QMap<int, Button*>& tabs, int index, const QString& set, bool main);
    void restoreRootTag();
    /// Says once per window that parts are missing from the tabs because the book's content file
    /// was left alone (`problem`: what stood in its place); nothing when `problem` is empty.
    void tellContentLeftAlone(const QString& problem);
    bool m_restored = false;
    bool m_toldContentLeftAlone = false;
    bool m_legendShown = true;
};

class FormProgressCheck : public ProgressCheckWindow {
    Q_OBJECT
public:
    explicit FormProgressCheck(QWidget* parent = nullptr) : ProgressCheckWindow(parent, true) {}
};

class FormProgressCheck2 : public ProgressCheckWindow {
    Q_OBJECT
public:
    explicit FormProgressCheck2(QWidget* parent = nullptr) : ProgressCheckWindow(parent, false) {}
};

/// The chart a chart model shows (bars, shaded bars or an area, with labels and scale).
ChartDescription ProgressChart(const ChartModel& model, bool summary);

} // namespace Records
