#pragma once
// The page window's edit box `TextBox`: one borderless, multi-line text box laid over the text-box
// object being typed into. It reports Tab and Enter to the window instead of taking them as text,
// and takes no typing in editions without answer checking (outside design mode).
#include <QTextEdit>

class ExerciseEditBox : public QTextEdit {
    Q_OBJECT
public:
    explicit ExerciseEditBox(QWidget* parent = nullptr);

    /// Alignment of the object: 0 left, 1 right, 2 centre.
    void setObjectAlignment(int alignment);
    /// The typed text as plain text.
    QString Text() const { return toPlainText(); }
    /// Replaces the text and selects all of it, so that typing replaces it.
    void setTextSelected(const QString& text);

signals:
    /// Tab: typing moves to the next text box.
    void TabPressed();
    /// Enter: the typed answer is to be stored.
    void EnterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int m_alignment = 0;
};
