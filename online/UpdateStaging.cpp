/*
 * Receives the files of an update into a staging folder, hashes them while they are written, and
 * swaps them into the program folder by renaming. The calls go begin, then openFile, write and
 * finishFile for each file, then commit or discard. The names in m_received and the journal on
 * disk tell what commit was moving, and rollBack works out from the "old" and "new" folders how
 * far each file came. recover does the same for a run that never ended.
 */
#include "online/UpdateStaging.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "platform/StartCode.h"
#include "platform/SystemLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

namespace Online {

namespace {

QString journalPath(const QString& staging) { return staging + QStringLiteral("journal"); }

// libcrypto, opened by the first update rather than at every start; only its header is used.
#define QUENDA_CRYPTO_FUNCTIONS(F) \
    F(EVP_MD_CTX_new) F(EVP_MD_CTX_free) F(EVP_sha256) F(EVP_DigestInit_ex) F(EVP_DigestUpdate) F(EVP_DigestFinal_ex)
struct CryptoLibrary {
    QUENDA_LIBRARY_FUNCTIONS(QUENDA_CRYPTO_FUNCTIONS)
};

/// nullptr when libcrypto cannot be opened, with the reason in `error` when given.
const CryptoLibrary* cryptoLibrary(QString* error = nullptr)
{
    // Never closed.
    return Platform::loadOnce<CryptoLibrary>(error, [](auto& table) {
        QUENDA_RESOLVE_FUNCTIONS(table.open(QStringLiteral("crypto"), 3), table.api, QUENDA_CRYPTO_FUNCTIONS);
    });
}

} // namespace

QString UpdateStaging::folderName() { return QStringLiteral(".quenda-update"); }

// Without libcrypto (or a context) the result is empty, which no file's hash equals: every file is
// refused, and begin() has already said why.
struct UpdateStaging::Sha256 {
    // lib is declared before ctx and so is already set when ctx is made from it.
    Sha256() : lib(cryptoLibrary()), ctx(lib ? lib->EVP_MD_CTX_new() : nullptr) { reset(); }
    ~Sha256()
    {
        if (ctx)
            lib->EVP_MD_CTX_free(ctx);
    }
    // Also called between files: the same context starts a new digest and forgets the previous
    // file's bytes.
    void reset() { ready = ctx && lib->EVP_DigestInit_ex(ctx, lib->EVP_sha256(), nullptr) == 1; }
    void addData(const char* data, qint64 length)
    {
        if (ready)
            ready = lib->EVP_DigestUpdate(ctx, data, size_t(length)) == 1;
    }
    // Ends the digest, so it is asked once for each reset(). A failure in any earlier step shows
    // here as an empty result.
    QByteArray result()
    {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        if (!ready || lib->EVP_DigestFinal_ex(ctx, out, &size) != 1)
            return QByteArray();
        return QByteArray(reinterpret_cast<const char*>(out), int(size));
    }
    const CryptoLibrary* lib;
    EVP_MD_CTX* ctx;
    bool ready = false;
};

UpdateStaging::UpdateStaging(QString programFolder)
    : m_program(std::move(programFolder)), m_hash(std::make_unique<Sha256>())
{
    if (!m_program.endsWith(u'/'))
        m_program += u'/';
}

// Closes a file still being received but leaves the staging folder on disk; the next begin() or
// recover() deals with it.
UpdateStaging::~UpdateStaging() { m_file.reset(); }

QString UpdateStaging::stagingPath() const { return m_program + folderName() + u'/'; }

bool UpdateStaging::begin(QString* why)
{
    // The files' checks need libcrypto: without it nothing is fetched that could not be checked.
    if (!cryptoLibrary(why))
        return false;
    // Must come before the folders are made: a journal left by an earlier run is needed to put its
    // files back, and recover() then removes the old staging folder.
    recover(m_program);
    m_received.clear();
    const QString staging = stagingPath();
    if (!Platform::makeFolders(staging + QStringLiteral("new")) || !Platform::makeFolders(staging + QStringLiteral("old"))) {
        if (why)
            *why = QStringLiteral("The folder %1 cannot be written.").arg(QDir::toNativeSeparators(m_program));
        return false;
    }
    return true;
}

bool UpdateStaging::openFile(const UpdateFile& file, QString* why)
{
    // The name becomes part of a path below, so it is checked here too, whatever built the
    // UpdateFile.
    if (!isPlainFileName(file.name)) {
        if (why)
            *why = file.name;
        return false;
    }
    m_current = file;
    m_written = 0;
    m_hash->reset();
    m_file = std::make_unique<QFile>();
    QString problem;
    const int fd = Platform::openPlainFile(stagingPath() + QStringLiteral("new/") + file.name,
                                           O_WRONLY | O_CREAT | O_TRUNC, &problem);
    // With AutoCloseHandle the QFile owns the descriptor once open succeeds. If open fails the
    // descriptor is still ours and is closed by hand, after the error text was taken.
    if (fd < 0 || !m_file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) {
            problem = m_file->errorString();
            ::close(fd);
        }
        if (why)
            *why = problem;
        m_file.reset();
        return false;
    }
    return true;
}

bool UpdateStaging::write(const char* data, qint64 length, QString* why)
{
    if (!m_file || m_file->write(data, length) != length) {
        if (why)
            *why = m_file ? m_file->errorString() : QStringLiteral("no file is open");
        return false;
    }
    // Hashing the bytes as they pass saves reading the file again in finishFile(). A short write
    // returns before this, so hash and count cover only complete writes.
    m_hash->addData(data, length);
    m_written += length;
    return true;
}

bool UpdateStaging::finishFile(QString* why)
{
    if (!m_file)
        return false;
    // QFile buffers, so a full disk may show only now; the result is taken before close.
    const bool flushed = m_file->flush();
    m_file->close();
    m_file.reset();
    if (!flushed || m_written != m_current.size || m_hash->result() != m_current.sha256) {
        if (why)
            *why = m_current.name;
        Platform::removeFile(stagingPath() + QStringLiteral("new/") + m_current.name);
        return false;
    }
    // Only files that passed the check enter the list, and commit() moves nothing else.
    m_received << m_current.name;
    return true;
}

bool UpdateStaging::commit(QString* why)
{
    const QString staging = stagingPath();
    {
        // Must be on disk before the first rename. Line breaks can separate the names because
        // isPlainFileName() refuses control characters.
        if (!Platform::writeFileAtomically(journalPath(staging), m_received.join(u'\n').toUtf8())) {
            if (why)
                *why = QStringLiteral("The folder %1 cannot be written.").arg(QDir::toNativeSeparators(m_program));
            return false;
        }
    }
    for (const QString& name : m_received) {
        const QString target = m_program + name;
        // exists() follows links, so a link whose target is gone would seem absent; isSymLink()
        // finds it.
        const bool existed = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
        bool ok = !existed || Platform::renameFile(target, staging + QStringLiteral("old/") + name, nullptr, false);
        ok = ok && Platform::renameFile(staging + QStringLiteral("new/") + name, target, nullptr, false);
        if (!ok) {
            if (why)
                *why = QStringLiteral("%1 cannot be replaced.").arg(name);
            // The whole list is passed, including files not yet moved; rollBack() tells them apart
            // by what lies in "old" and "new".
            rollBack(m_program, m_received);
            Platform::removeFolderTree(staging);
            return false;
        }
    }
    // The journal goes first, which marks the update as complete. If the program stops during the
    // next line, recover() finds no journal and only clears the folder, instead of bringing the
    // old files back.
    Platform::removeFile(journalPath(staging));
    Platform::removeFolderTree(staging);
    m_received.clear();
    return true;
}

// A file in "old" is the previous version and returns to its place, even if the run stopped
// between the two renames. If "old" has none but "new" still holds the file, it was never moved
// and the target is left alone.
void UpdateStaging::rollBack(const QString& program, const QStringList& names)
{
    const QString staging = program + folderName() + u'/';
    for (const QString& name : names) {
        // After a crash the names come from the journal on disk, so they are checked again before
        // files are removed by them.
        if (!isPlainFileName(name))
            continue;
        const QString target = program + name;
        const QString old = staging + QStringLiteral("old/") + name;
        const QString fresh = staging + QStringLiteral("new/") + name;
        if (QFileInfo::exists(old)) {
            Platform::removeFile(target);
            Platform::renameFile(old, target, nullptr, false);
        } else if (!QFileInfo::exists(fresh)) {
            // Moved in, with nothing of that name before: it goes again.
            Platform::removeFile(target);
        }
    }
}

QUENDA_START_CODE void UpdateStaging::recover(const QString& programFolder)
{
    QString program = programFolder;
    if (!program.endsWith(u'/'))
        program += u'/';
    const QString staging = program + folderName() + u'/';
    if (!QFileInfo(staging).isDir())
        return;
    // Without a journal no rename was under way, so the staging folder can simply be removed.
    if (QByteArray journal; Platform::readPlainFile(journalPath(staging), &journal))
        rollBack(program, QString::fromUtf8(journal).split(u'\n', Qt::SkipEmptyParts));
    Platform::removeFolderTree(staging);
}

void UpdateStaging::discard()
{
    m_file.reset();
    m_received.clear();
    Platform::removeFolderTree(stagingPath());
}

} // namespace Online
