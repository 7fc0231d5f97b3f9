#pragma once
// What the skinned learner windows share: a frameless modal window dragged by its surface, closed
// by F4, with picture buttons from the edition's resource library and messages through the
// program's message box.
#include <QDialog>
#include <QList>
#include <QPoint>
#include <QString>

class Button;
class QLineEdit;
class QTimer;

namespace Records {

/// Asks in the program's message box whether a damaged file may be set aside (its whole records go
/// on in a new file). Only its first button (OK, "Yes" by voice) answers yes: as in every question
/// whose OK changes a learner's file, Enter, Esc and the close button answer No.
bool AskSetAside(const QString& text);

class LearnerDialog : public QDialog {
    Q_OBJECT
public:
    explicit LearnerDialog(QWidget* parent, bool frameless);
    QList<Button*> MyButtons;
    QTimer* TimerMove = nullptr;

    /// Presses button `index` as a click would.
    virtual void MyButtons_Click(int index) = 0;

protected:
    /// Makes button `index` (appended) with its up, down and hover pictures (an empty name: none).
    Button* addButton(int index, const QString& up, const QString& down, const QString& move, QPoint at,
                      const QString& toolTip = QString());
    /// The window's background picture, which gives it its size.
    void setBackground(const QString& bitmap);
    /// A borderless text box in the learner windows' colour.
    QLineEdit* addTextBox(const QString& name, QPoint at, int width, int pointSize, bool password);
    /// The new-account skin both account layouts share: the background, a name box called
    /// `nameBox`, the password and confirmation boxes, and OK, Cancel and exit (buttons 0 to 2).
    void dressNewAccountWindow(const QString& nameBox, QLineEdit*& name, QLineEdit*& pass1, QLineEdit*& pass2);
    /// Registers the window's spoken words when voice commands are on, now and each time the window
    /// is activated again (a message box or another window may have registered its own meanwhile).
    void registerVoiceCommands(const QString& words, int windowId);
    /// The program's message box with the OK button alone.
    static void say(const QString& text);
    /// A numbered message of the user windows, or the program's own text when the edition has none.
    static QString numberedMessage(int n, const QString& ownText);
    void finish(int result);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint m_press;
    QString m_voiceWords;
    int m_voiceWindowId = -1;
};

} // namespace Records
