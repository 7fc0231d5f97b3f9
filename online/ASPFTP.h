#pragma once
// The program's FTP client. One libcurl handle keeps the login; the current folder is kept here and
// every command names its path from the login folder. Each operation clears the error first (except
// bDisconnect, GetFileSize and sConvertCrLf) and reports a failure as a False or empty result plus
// lErrorNum / sErrorDesc: the server's own reply when it answered with an error, else curl's code and
// text. Calls block their caller; on the window thread they run on a worker thread while a local
// event loop keeps the windows alive (connect 15 s, stall 30 s). Abort() ends the call that runs.
#include "online/FtpItems.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
namespace Online {
class FtpStream;
}

/// The status callback registered after each connection; it is told of activity while a call runs.
namespace modCallback {
void InternetStatusCallback(intptr_t handle, intptr_t context, int32_t status, intptr_t info, int32_t infoLength);
/// The window whose caption the callback sets (the update window while it is open), or nullptr.
void setStatusWindow(QWidget* window);
}

class ASPFTP {
public:
    ASPFTP();
    ~ASPFTP();
    ASPFTP(const ASPFTP&) = delete;
    ASPFTP& operator=(const ASPFTP&) = delete;

    colItem mcolItemList;
    /// The remote file opened by bOpenFile (0 when none).
    intptr_t mlngINetConnFTP = 0;

    QString sServerName() const { return m_server; }
    void set_sServerName(const QString& v) { m_server = v.trimmed(); }
    QString sUserID() const { return m_user; }
    void set_sUserID(const QString& v) { m_user = v.trimmed(); }
    QString sPassword() const { return m_password; }
    void set_sPassword(const QString& v) { m_password = v.trimmed(); }
    QString sProxyName() const { return m_proxy; }
    void set_sProxyName(const QString& v) { m_proxy = v.trimmed(); }
    QString sProxyBypass() const { return m_proxyBypass; }
    void set_sProxyBypass(const QString& v) { m_proxyBypass = v.trimmed(); }
    int32_t lAccessType() const { return m_accessType; }
    void set_lAccessType(int32_t v) { m_accessType = v; }
    bool bPassiveMode() const { return m_passive; }
    void set_bPassiveMode(bool v) { m_passive = v; }
    int32_t lTransferType() const { return m_transferType; }
    void set_lTransferType(int32_t v) { m_transferType = v; }
    bool bOverWrite() const { return !m_failIfExists; }
    void set_bOverWrite(bool v) { m_failIfExists = !v; }
    /// 1 write access; anything else read access. Reads back 1 (write) or 2 (read).
    int32_t lFileAccess() const { return m_writeAccess ? 1 : 2; }
    void set_lFileAccess(int32_t v) { m_writeAccess = (v == 1); }
    int32_t lErrorNum() const { return m_errorNum; }
    QString sErrorDesc() const { return m_errorDesc; }
    QString sError() const { return QString::number(m_errorNum) + QStringLiteral(": ") + m_errorDesc; }

    bool bConnect();
    bool bDisconnect();
    QString sListDir(const QString& strDir, int32_t intType);
    bool bGetDir(const QString& strDir, int32_t intType);
    int32_t lGetDirCount() const { return mcolItemList.Count(); }
    QString sGetDirName(int32_t intItem);
    int32_t GetFileSize(int32_t index) const;
    bool bOpenFile(const QString& strFilename);
    /// The open file to its end, bytes as Latin-1 characters (empty on failure).
    QString sReadFile();
    bool bWriteFile(const QString& strData);
    bool bCloseFile();
    bool bGetFile(const QString& strSourceFile, const QString& strTargetFile);
    bool bPutFile(const QString& strSourceFile, const QString& strTargetFile);
    bool bRename(const QString& strCurrentName, const QString& strNewName);
    bool bMakeDir(const QString& strDir);
    bool bRemoveDir(const QString& strDir);
    bool bDeleteFile(const QString& strFile);
    bool bSetCurrentDir(const QString& strDirName);
    QString sGetCurrentDir();
    bool bQGetFile(const QString& strServerName, const QString& strUserID, const QString& strPassword,
                   const QString& strSourceFile, const QString& strTargetFile, int32_t lngTransferType,
                   bool blnOverWrite);
    bool bQPutFile(const QString& strServerName, const QString& strUserID, const QString& strPassword,
                   const QString& strSourceFile, const QString& strTargetFile, int32_t lngTransferType);
    bool bQRename(const QString& strServerName, const QString& strUserID, const QString& strPassword,
                  const QString& strCurrentName, const QString& strNewName);
    bool bQDeleteFile(const QString& strServerName, const QString& strUserID, const QString& strPassword,
                      const QString& strFile);
    bool bQMakeDir(const QString& strServerName, const QString& strUserID, const QString& strPassword,
                   const QString& strDir);
    bool bQRemoveDir(const QString& strServerName, const QString& strUserID, const QString& strPassword,
                     const QString& strDir);
    static QString sConvertCrLf(const QString& strData);

    /// Reads up to `size` bytes of the open remote file `handle` into buffer; `read` is 0 at its end.
    /// False (error recorded) when the transfer broke or the handle is not the open file.
    bool InternetReadFile(intptr_t handle, char* buffer, int32_t size, int32_t& read);
    /// Ends the call that runs now (from a window event during it): it fails as aborted.
    void Abort();

private:
    friend class Online::FtpStream;
    void ClearError();
    void SetErrorText(int32_t number, const QString& text);
    /// Records the failure of a curl call: the server's error reply when there is one, else curl's.
    void SetError(int code, const QString& description);
    void Prepare(const QString& url);
    /// Runs curl_easy_perform on the handle as set up; true on success (else the error is recorded).
    bool Perform();
    bool FillDirectoryList(const QString& dir, bool hasDir);
    /// The absolute remote path of a name given relative to the current folder.
    QString Resolve(const QString& name) const;
    QString UrlFor(const QString& absolutePath, bool folder) const;
    bool Quote(const QStringList& commands);
    bool RequireConnection(bool connectWhenNeeded);
    bool TransferBusy();

    void* m_curl = nullptr; ///< the "Internet handle"
    bool m_connected = false;
    QString m_server, m_user = QStringLiteral("anonymous"), m_password, m_proxy, m_proxyBypass;
    int32_t m_accessType = 1;
    bool m_passive = true;
    int32_t m_transferType = 1;
    bool m_failIfExists = false;
    bool m_writeAccess = true;
    int32_t m_errorNum = 0;
    QString m_errorDesc;
    QString m_currentDir = QStringLiteral("/");
    std::vector<uint32_t> m_sizes{0};
    QByteArray m_lastReply;
    char m_curlError[256] = {};
    std::atomic<bool> m_abort{false};
    std::unique_ptr<Online::FtpStream> m_stream;
    // Strings curl reads while a call runs.
    QByteArray m_urlBytes, m_userBytes, m_passwordBytes, m_proxyBytes, m_bypassBytes;
    friend size_t aspftpHeader(char*, size_t, size_t, void*);
    friend int aspftpProgress(void*, long long, long long, long long, long long);
};
