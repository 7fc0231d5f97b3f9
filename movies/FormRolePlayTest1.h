#pragma once
// The role-play test: a page dialogue walked turn by turn. At each of the learner's turns three
// sentences stand in three boxes (the right one at a random place, two others from the dialogue)
// and the learner says the right one; the other role's turns are shown and played from the book.
// Opened modally by the role choice in test context.
#include "page/PageObjectRecord.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

class Button;
class QLabel;
class QTextEdit;
class SR;

namespace Movies {

class FormRolePlayTest1 : public QDialog {
    Q_OBJECT
public:
    /// What the window asks of others; tests replace them.
    struct Hooks {
        /// FormMain.PlayaFile: plays a file's From..To segment (ms as text), waiting when asked.
        std::function<void(const QString& file, const QString& from, const QString& to, bool wait)> playaFile;
        /// Stops the page window's role-play timer.
        std::function<void()> stopPageRolePlayTimer;
        /// The role-play object's text (sound, ":", the role names each followed by ",").
        std::function<QString()> rolePlayText;
    };
    static Hooks& hooks();

    explicit FormRolePlayTest1(QWidget* parent = nullptr);
    ~FormRolePlayTest1() override;

    /// Closes an earlier test window and shows a new one modally over owner on the role-play lines.
    static void showModal(QWidget* owner);
    /// The test window open now (nullptr when none).
    static FormRolePlayTest1* current();

    void PlayNextRoleNew();
    void FillBoxesRolePlayFirstPersonaj(int constantTurn, int answerTurn);
    void FillBoxesRolePlaySecondPersonaj(int constantTurn, int answerTurn);
    void SetAnswerBoxes(int offset);
    void SetConstantboxes(int offset);
    void StopRolePlay();
    void EndMe();
    void SetPicturesToControls();
    void Command1_Click(int index);
    void MyButtons_Click(int index);
    void MyButtonMute_Click();
    void Mysr_PhraseRecognized(const QString& phrase);
    void Mysr_Hypothesis(const QString& phrase);
    void Mysr_PhraseFalseRecognized(const QString& phrase);

    // --- state ---
    QList<PageObjectRecord> RolePlayTurns;
    int BoxTurn[4] = {-1, -1, -1, -1};
    int CurrentTurn = 0;
    bool TestStarted = false;
    QPointer<SR> Mysr;
    /// The box holding the right sentence ("ok"); -1 when none.
    int okBox() const;
    /// The sound file a turn is played from.
    QString modelSound(int turn) const;
    bool ended() const { return m_ended; }

    // --- controls ---
    QList<QTextEdit*> TextSR;
    QLabel* LabelAnswer = nullptr;
    QLabel* LabelConstant2 = nullptr;
    QLabel* LabelConstant = nullptr;
    QList<Button*> Command1;
    QList<Button*> MyButtons;
    Button* MyButtonMute = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Form_Load();
    void Form_Unload();
    void releaseRecogniser();
    void playTurn(int turn, bool wait);
    void fillBoxes(int constantTurn, int answerTurn, bool learnerSpeaksFirst);
    void setBoxColour(int box, const QColor& colour);
    void clearSelection(int box);
    bool learnerFirst() const { return m_learnerFirst; }

    QStringList m_tags{QString(), QString(), QString()};
    bool m_learnerFirst = true;
    bool m_ended = false;
    bool m_noLines = false;
    QPoint m_dragFrom;
};

} // namespace Movies
