#pragma once
// The help picture of the "Media Path" window: what run-from-hard mode is and how to choose the
// folders of the copied discs. Closes on a click or on Esc.
#include <QDialog>
#include <QPixmap>

class QLabel;

class FormHelpMediaPath : public QDialog {
    Q_OBJECT
public:
    explicit FormHelpMediaPath(QWidget* parent = nullptr);

    /// The picture the window shows.
    static QPixmap helpPicture();

    QLabel* Picture1 = nullptr;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};
