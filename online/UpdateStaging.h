#pragma once
// Puts a downloaded update in place without ever leaving the program folder half changed. Files are
// received into a staging folder inside the program folder and checked (length, SHA-256) as each
// ends; only when every file is there are they renamed over the old ones, which are kept aside until
// every rename succeeded and put back otherwise. A journal written before the first rename lets the
// next start put the old files back after a crash in the middle.
#include "online/UpdateManifest.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

namespace Online {

class UpdateStaging {
public:
    /// programFolder ends in "/".
    explicit UpdateStaging(QString programFolder);
    ~UpdateStaging();

    /// A fresh, empty staging folder (what an earlier run left there is put right first).
    bool begin(QString* why);
    /// Starts receiving one file of the manifest.
    bool openFile(const UpdateFile& file, QString* why);
    bool write(const char* data, qint64 length, QString* why);
    /// Ends the file: true only when its length and SHA-256 are those of the manifest.
    bool finishFile(QString* why);
    /// Renames every received file over the program folder's; all or nothing.
    bool commit(QString* why);
    /// Removes the staging folder and what it holds; the program folder stays as it was.
    void discard();

    /// Puts the program folder right after a run that ended in the middle of an update.
    static void recover(const QString& programFolder);
    /// The staging folder's name inside the program folder.
    static QString folderName();

private:
    static void rollBack(const QString& programFolder, const QStringList& names);
    QString stagingPath() const;

    QString m_program;
    QStringList m_received;
    std::unique_ptr<QFile> m_file;
    struct Sha256; // OpenSSL's: the update's checks must not cost more than its transfer
    std::unique_ptr<Sha256> m_hash;
    UpdateFile m_current;
    qint64 m_written = 0;
};

} // namespace Online
