#pragma once
// A real FTP server on loopback for the online tests: Debian's python3 with its pyftpdlib, serving a
// folder of the test with anonymous login.
#include <QProcess>
#include <QString>
#include <memory>

class FtpPeer {
public:
    /// Starts serving root; rate > 0 limits downloads to that many bytes per second.
    explicit FtpPeer(const QString& root, int rate = 0);
    ~FtpPeer();
    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    /// "ftp://127.0.0.1:<port>"
    QString address() const;
    /// Ends the server at once (open transfers break).
    void kill();

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};
