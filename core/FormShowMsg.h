#pragma once
// The two message viewers beside the page: FormShowMsg shows a picture, FormShowMsgText a read-only
// text. The page window opens, fills and closes them; they close themselves on a click or Escape
// (the text viewer also on a double click on its text) and keep the open flags of the program state.
// Each exists at most once: Load() makes it or returns the open one.
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QTextEdit;
class QTimer;

class FormShowMsg : public QWidget {
    Q_OBJECT
public:
    /// The open viewer, made (and `MessagePictureOpen` set) when there is none.
    static FormShowMsg* Load();
    /// The open viewer or nullptr.
    static FormShowMsg* Instance();
    /// Closes the open viewer, if any.
    static void Unload();

    /// The picture is the window's whole content; the window takes its size.
    void setMessagePicture(const QPixmap& picture);
    /// The named bitmap of the edition's resource library as the picture; false when it is missing.
    bool LoadMessagePicture(const QString& bitmapName);

protected:
    explicit FormShowMsg(QWidget* parent = nullptr);
    ~FormShowMsg() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    static QPointer<FormShowMsg> s_instance;
};

class FormShowMsgText : public QWidget {
    Q_OBJECT
public:
    /// The open viewer showing `text` (surrounding blanks removed, kept in `MessageViewerText`);
    /// made when there is none, which sets `MessageTextOpen`.
    static FormShowMsgText* Load(const QString& text);
    static FormShowMsgText* Instance();
    static void Unload();

    QTextEdit* TextBox = nullptr;
    QTimer* Timer1 = nullptr;

public slots:
    /// Any change of the text is undone at once.
    void TextBox_Change();
    /// Every half second: any selection is removed.
    void Timer1_Timer();

protected:
    explicit FormShowMsgText(QWidget* parent = nullptr);
    ~FormShowMsgText() override;
    void showText(const QString& text);
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QPointer<FormShowMsgText> s_instance;
};
