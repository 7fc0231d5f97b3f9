#pragma once
// The role-choice dialogs. FormRolePlayStart lists the role names of a role-play text, offers Play
// (hear my recordings at my role's lines) or Record (speak them), deletes the learner's recordings of
// the sound, and on Start hands over by RolePlayContext: 0 the page window's role-play playback, 1 the
// role-play test, 2 the chosen name back to the newer movie player. FormRolePlayStartMovie is its twin
// for movie role play: the roles as rows with character thumbnails, and the chosen character's
// picture put into the movie player.
//
// Each showing is a fresh dialog. The page playback closes the dialog while its Start handler still
// runs and opens a new one from inside that call when the run ends; the closed dialog stays a valid
// object until its own modal loop has returned.
#include <QDialog>
#include <QList>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <functional>

class Button;
class QCheckBox;
class QLabel;
class QTreeWidget;

namespace Movies {

/// The role list: its items over the dialog's background and, outside design mode, over a pattern
/// drawn at a constant opacity of 100 of 255.
class RoleListBox : public QListWidget {
    Q_OBJECT
public:
    explicit RoleListBox(QWidget* parent = nullptr);
    void setPattern(const QPixmap& pattern) { m_pattern = pattern; viewport()->update(); }
    QPixmap pattern() const { return m_pattern; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap m_pattern;
};

class FormRolePlayStart : public QDialog {
    Q_OBJECT
public:
    /// movieTwin: FormRolePlayStartMovie.
    explicit FormRolePlayStart(bool movieTwin = false, QWidget* parent = nullptr);
    ~FormRolePlayStart() override;

    /// Shows a fresh dialog modally on the role-play text (ExchangeObject.Text) for RolePlayContext,
    /// after closing one that is open; returns the text as the dialog left it (in movie context the
    /// chosen name).
    static QString showModal(const QString& rolePlayText, bool movieTwin = false, QWidget* owner = nullptr);
    /// The dialog open now (nullptr when none).
    static FormRolePlayStart* current();
    /// Closes the open dialog (the playback's and the speech window's unload).
    static void unloadCurrent();
    /// Shows the page dialog again on the text of the last showing (the end of a page run).
    static void showAgain();

    /// Builds the dialog from the text and the globals (the load).
    void Form_Load();
    void Form_Activate();
    void MyButtons_Click(int index);
    void MyButtonMedia_Click(int index);
    void LoadPersonajBitmap();
    void LoadCharsToListView();
    void SetPicturesToControls();
    bool HasRecordedVoices() const;
    static QString GetMediaFileName(const QString& path);
    static QString MyReplace(const QString& name);
    /// The picture hovered: the enlarged picture of character picture i.
    void ImagePersonaj_MouseMove(int i);

    bool movieTwin() const { return m_movieTwin; }
    /// ExchangeObject.Text as the dialog sees it: in, the role-play text; out in movie context, the
    /// chosen name.
    QString exchangeText;
    /// True once the dialog was closed (by itself or by the playback).
    bool unloaded() const { return m_unloaded; }
    int pressedMedia() const { return m_pressedMedia; }

    RoleListBox* ListChars = nullptr;
    QList<Button*> MyButtons;
    QList<Button*> MyButtonMedia;
    QList<QLabel*> ImagePersonaj;
    QLabel* ImageZoom = nullptr;
    QPixmap Picture1;
    QTimer TimerMove;
    QCheckBox* ActivateMic = nullptr;
    // the movie twin's list
    QTreeWidget* ListView1 = nullptr;
    QList<QPixmap> ImageList1;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void unload();
    void exitChoice();
    void startChoice();
    void setModeFromButtons();
    QString movieBase() const;
    /// The movie twin's character library (the combined pack's own in pack 11).
    QString characterLibraryName() const;
    /// The page dialog's: the book's.
    QString pageCharacterLibrary() const;
    intptr_t loadCharacterLibrary(const QString& name) const;
    QString learnerFolder() const;

    bool m_movieTwin;
    bool m_unloaded = false;
    int m_pressedMedia = -1;
    QString m_lastZoomName;
    QPoint m_drag;
};

/// FormRolePlayStartMovie: the twin with the list view.
class FormRolePlayStartMovie : public FormRolePlayStart {
    Q_OBJECT
public:
    explicit FormRolePlayStartMovie(QWidget* parent = nullptr) : FormRolePlayStart(true, parent) {}
};

/// Puts the role choice in place: the page window's and the older player's role-play entry, the
/// page playback's unload and re-show, and the speech window's unload.
void installRoleChoice();

} // namespace Movies
