/*
 * Runs the Python FTP server as a child process and takes its port from the first line it prints.
 * A failed start is recorded as a test failure and leaves no positive port, so callers have to
 * check running() before using the address.
 */
#include "FtpPeer.h"

#include <QFileInfo>
#include <gtest/gtest.h>

FtpPeer::FtpPeer(const QString& root, int rate) : m_process(std::make_unique<QProcess>())
{
    // Debian's own interpreter: the package installs the module for it, not for another python3.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    QStringList args{QStringLiteral(QUENDA_SOURCE_DIR "/tests/online/ftp_peer.py"), QStringLiteral("--root"), root};
    if (rate > 0)
        args << QStringLiteral("--rate") << QString::number(rate);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(python, args);
    if (!m_process->waitForStarted(10000)) {
        ADD_FAILURE() << "the FTP peer did not start";
        return;
    }
    // One wake-up may bring part of a line, so this waits for a whole one. If the process ends
    // first, the text read gives no valid port and the check below reports it.
    while (!m_process->canReadLine() && m_process->state() == QProcess::Running)
        m_process->waitForReadyRead(10000);
    m_port = m_process->readLine().trimmed().toInt();
    if (m_port <= 0)
        ADD_FAILURE() << "the FTP peer gave no port: " << m_process->readAllStandardError().toStdString();
}

FtpPeer::~FtpPeer() { kill(); }

QString FtpPeer::address() const { return QStringLiteral("ftp://127.0.0.1:%1").arg(m_port); }

void FtpPeer::kill()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}
