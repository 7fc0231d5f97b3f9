// The baseline of the first-window benchmark: the smallest Qt Widgets program that shows a window,
// built with the same Qt and flags as the program it is measured against.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(800, 600);
    window.show();
    return app.exec();
}
