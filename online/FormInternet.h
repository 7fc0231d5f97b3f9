#pragma once
// The start-up web page: asks the maker's web application once per run whether to show a page, and
// shows it when the answer is yes; otherwise the window closes without ever having been visible.
#include <QDialog>
#include <QUrl>
#include <memory>

class QLabel;
class QListWidget;
class QTextBrowser;
namespace Online {
class HttpClient;
}

class FormInternet : public QDialog {
    Q_OBJECT
public:
    explicit FormInternet(QWidget* parent = nullptr);
    ~FormInternet() override;

    /// Loads the window hidden (it deletes itself when closed); returns it.
    static FormInternet* load();

    void Form_Load();
    void CheckShowInternetPage();
    void Inet1_StateChanged(int state);
    void ReactToResponse(int16_t iLastCommand);
    void ShowRemoteFileList();

    /// The web requests of the window (the module "net"); nullptr when that module is missing.
    std::unique_ptr<Online::HttpClient> Inet1;
    QListWidget* lstRemoteFiles = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;
    QLabel* LabelStatus = nullptr;
    int16_t iLastCommand = 0;

    /// The address of the request sent (tests look at it).
    QUrl requestUrl() const { return m_requestUrl; }
    /// The page shown, or empty.
    QUrl pageUrl() const { return m_pageUrl; }

signals:
    /// The page's text is in WebBrowser1, or it could not be fetched.
    void pageLoaded(bool ok);

private:
    void navigate(const QUrl& url);
    void linkClicked(const QUrl& link);

    /// The window's requests could not be sent: says so in the status line, as other errors.
    bool noClient();

    QString m_moduleError;
    QByteArray m_body;
    QUrl m_requestUrl, m_pageUrl;
};
