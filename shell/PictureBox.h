#pragma once
// A picture box of the shell's windows: shows the image its window last drew into it, repainted on
// request (the help window's viewport, the products window's large picture).
#include <QImage>
#include <QWidget>

namespace Shell {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    QImage image; ///< what the box shows, from its top-left corner; white around it

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace Shell
