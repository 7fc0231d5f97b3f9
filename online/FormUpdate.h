#pragma once
// The online update window: lists the edition's signed update on the update server, downloads it
// with per-file and overall progress, puts it in place and starts its first file.
#include "online/ASPFTP.h"
#include "online/UpdateManifest.h"
#include "online/UpdateStaging.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class Button;
class QLabel;
class QListWidget;
class QProgressBar;

namespace Online {
/// VB-style number texts of the window: "#########.##" (".5", "12.", "3.25") and "### ###" (" 15").
QString formatDecimal(double value);
QString formatSeconds(double value);
} // namespace Online

class FormUpdate : public QDialog {
    Q_OBJECT
public:
    explicit FormUpdate(QWidget* parent = nullptr);
    ~FormUpdate() override;

    /// Loads the window and, when the update could be listed, shows it modally.
    static void showModal(QWidget* parent = nullptr);
    /// Starts a program file detached; tests record the call instead.
    using ProgramStarter = std::function<bool(const QString& path, const QString& folder)>;
    static void setProgramStarter(ProgramStarter starter);
    /// A system box with the exclamation icon, its own title and OK; tests record the call instead.
    using ExclamationBox = std::function<void(const QString& title, const QString& text)>;
    static void setExclamationBox(ExclamationBox box);

    /// Form_Load: false when the window closed before being shown.
    bool Form_Load();
    void SetPicturesToControls();
    void ResetAll();
    void trfr(int what);
    void DownloadUpdateFiles();
    void MyButton_Click(int index);

    QListWidget* List1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label9 = nullptr;
    QLabel *lbCelkem = nullptr, *lbFar = nullptr, *lbTime = nullptr, *lbTimeLeft = nullptr, *lbSpeed = nullptr,
           *lbLeft = nullptr;
    QProgressBar *ProgressBar1 = nullptr, *ProgressBar2 = nullptr;
    QList<Button*> MyButton;

    /// The FTP client the window owns (tests look at it).
    ASPFTP& ftp();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// Asks the learner when a cancel was requested; true when the update is to stop now.
    bool cancelConfirmed();
    /// Drops what was received (the program folder stays as it was) and closes the window.
    void abandonDownload(Online::UpdateStaging& staging);
    bool loadManifest();
    void stopWithMessage(const QString& text);
    void setBarMaximum(QProgressBar* bar, qint64 bytes);
    void setBarValue(QProgressBar* bar, qint64 bytes);

    std::unique_ptr<ASPFTP> m_ftp;
    QString m_remoteFolder;
    QList<int32_t> m_sizes{0};
    double m_total = 0;
    Online::UpdateManifest m_manifest;
    bool m_cancelRequest = false;
    bool m_transfer = false;
    bool m_downloading = false;
    int m_barShift = 0; ///< progress bars count bytes >> this, so that large totals fit an int
};
