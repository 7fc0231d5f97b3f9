#pragma once
// An update folder on a loopback FTP server, signed with this build's key, and a program folder to
// update.
#include "FtpPeer.h"
#include "TestEnv.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

struct UpdateEntry {
    QString name;
    QByteArray bytes;
};

class UpdateTest : public QuendaTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Puts the files into the server folder with a signed manifest (text as given when not empty).
    void publish(const QList<UpdateEntry>& files, const QString& folder = QStringLiteral("/UpdateApps/CorvaneAll"));
    /// The manifest text for files in folder.
    static QByteArray manifestFor(const QList<UpdateEntry>& files, const QString& folder);
    /// Writes manifest and its signature into the server folder.
    void writeManifest(const QByteArray& manifest, bool sign = true);
    /// Starts the server (rate > 0: bytes per second) and points the setting at it.
    void startServer(int rate = 0);
    /// Every file below the program folder with its bytes.
    QMap<QString, QByteArray> programFiles() const;

    QString serverFolder() const { return dir() + "server/UpdateApps/CorvaneAll/"; }
    QString programFolder() const { return dir() + "program/"; }

    std::unique_ptr<FtpPeer> peer;
    QStringList boxes;          ///< texts of the program's message boxes
    QStringList exclamations;   ///< title and text of the boxes with the exclamation icon
    int16_t cancelAnswer = 1;   ///< what the cancel question answers
    QStringList started;        ///< programs started
};
