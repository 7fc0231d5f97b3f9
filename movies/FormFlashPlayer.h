#pragma once
// The Flash viewer. No Flash player exists on this system, so the window keeps its size, resize and
// close rules (Esc, a click on the window, the movie's "quit" command) around a stand-in viewer that
// says the movie cannot be played here, naming the file, or that the file is missing.
#include <QDialog>

class QLabel;

namespace Movies {

class FormFlashPlayer : public QDialog {
    Q_OBJECT
public:
    explicit FormFlashPlayer(QWidget* parent = nullptr);

    /// The movie's full path; the stand-in viewer tells what it would play.
    void setMovie(const QString& path);
    QString movie() const { return m_movie; }
    /// The movie's command to its host: exactly "quit" closes the window; arguments are not looked at.
    void FSCommand(const QString& command, const QString& args);

    QLabel* ShockwaveFlash1 = nullptr;

    /// Opens the viewer modally on the file (the page window's Flash link in design mode).
    static void showModal(const QString& path, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString m_movie;
};

} // namespace Movies
