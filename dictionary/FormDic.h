#pragma once
// The small dictionary window: a word box, the small dictionary's Farsi meaning of the typed text
// and a pronunciation button. Shown modally by the page window in the editions without the full
// dictionary.
#include <QDialog>
#include <QList>
#include <QPoint>

class Button;
class QLabel;
class QLineEdit;
class QTimer;

class FormDic : public QDialog {
    Q_OBJECT
public:
    explicit FormDic(QWidget* parent = nullptr);

    QLineEdit* TextWord = nullptr;
    QLabel* LabelMeaning = nullptr;
    Button* Button1 = nullptr;
    QList<Button*> MyButtons;
    QTimer* TimerMove = nullptr;

    void SetPicturesToControls();

public slots:
    void TextWord_Change();
    void Button1_Click();
    void MyButtons_Click(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

public:
    /// Every way out (F4, the exit buttons, closing) ends here: Form_Unload.
    void done(int result) override;

private:
    void showMeaning(const QString& glyphText);
    QPoint m_grab;
};
