/*
 * Runs FTP through one libcurl handle as a client with a current folder, a directory list and one
 * open file. A plain operation asks RequireConnection, sets the handle up anew with Prepare, adds
 * its own options and runs it on a second thread while the window thread keeps handling events. An
 * open file is an FtpStream instead: its worker holds the handle until the file is closed, and
 * TransferBusy turns other transfers away meanwhile. Failures end in m_errorNum and m_errorDesc,
 * with the server's own reply preferred. The quick methods wrap one operation in a connection of
 * its own.
 */
#include "online/ASPFTP.h"

#include "online/CurlLibrary_p.h"
#include "online/FtpReply.h"
#include "platform/Leftovers.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "platform/UnsetAddress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <condition_variable>
#include <curl/curl.h>
#include <mutex>
#include <thread>

namespace {

constexpr long kConnectTimeout = 15; // seconds
constexpr long kStallTime = 30;      // seconds without a byte
// A soft limit: writeCallback compares before it appends, so the buffer can pass it by almost one
// chunk from curl.
constexpr int kStreamBuffer = 256 * 1024;

// A QPointer turns null by itself when the window is destroyed, so a closed status window is
// simply no longer updated.
QPointer<QWidget> g_statusWindow;

bool onWindowThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

/// Runs work to its end. On the window thread it runs on a worker while a local event loop keeps the
/// windows alive; elsewhere it runs in place.
void runBlocking(const std::function<void()>& work)
{
    if (!onWindowThread()) {
        work();
        return;
    }
    // The quit is queued to the loop, so it is not lost when the work ends before exec() has
    // started. The join comes before loop and work go out of scope, as the worker uses both by
    // reference. Other window events are handled in between, so the caller's own slots may run
    // before this returns.
    QEventLoop loop;
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}

/// libcurl once a connection has opened it (every call below runs on an open handle).
const Online::CurlLibrary& curl()
{
    return *Online::curlLibrary();
}

// FTP commands are single lines, so a name with CR or LF would break one command into two, and a
// NUL would cut the string short where it is passed on as a C string.
bool hasLineBreakOrNul(const QString& s)
{
    return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(0));
}

} // namespace

namespace modCallback {

void InternetStatusCallback(intptr_t, intptr_t, int32_t, intptr_t, int32_t)
{
    if (g_statusWindow)
        g_statusWindow->setWindowTitle(QStringLiteral("Downloading ASYNC NOW!"));
    // Lets the new title be painted before the blocking part starts. Pending events of every kind
    // are handled here, not only the repaint.
    if (onWindowThread())
        QCoreApplication::processEvents();
}

void setStatusWindow(QWidget* window) { g_statusWindow = window; }

} // namespace modCallback

namespace Online {

/// A remote file open for reading or writing: a transfer on a worker thread that hands its bytes
/// through a bounded buffer.
class FtpStream : public QObject {
public:
    // The stream only borrows the owner, whose curl handle, abort flag and credentials it runs on;
    // the owner must outlive it.
    FtpStream(ASPFTP* owner, bool upload) : m_owner(owner), m_upload(upload) {}
    ~FtpStream() override { stop(); }

    void start()
    {
        // Must follow the owner's Prepare, which resets the handle and would wipe these callbacks.
        // From here until the worker is joined the handle belongs to the worker, and nothing else
        // may use it.
        CURL* c = static_cast<CURL*>(m_owner->m_curl);
        if (m_upload) {
            curl().easy_setopt(c, CURLOPT_UPLOAD, 1L);
            curl().easy_setopt(c, CURLOPT_READFUNCTION, &FtpStream::readCallback);
            curl().easy_setopt(c, CURLOPT_READDATA, this);
        } else {
            curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, &FtpStream::writeCallback);
            curl().easy_setopt(c, CURLOPT_WRITEDATA, this);
        }
        m_worker = std::thread([this, c] {
            const CURLcode code = curl().easy_perform(c);
            {
                // Code and end flag are set together under the mutex, so whoever sees m_finished
                // also sees the right m_code. The end is then signalled both ways: to sleepers on
                // m_cv and to a window thread in its event loop.
                std::lock_guard lock(m_mutex);
                m_code = code;
                m_finished = true;
            }
            m_cv.notify_all();
            wake();
        });
    }

    /// Waits for `size` bytes or the end; false when the transfer failed.
    bool read(char* buffer, int size, int& got)
    {
        got = 0;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                // A count below size is handed out only at the end of the file, and 0 means that
                // nothing is left. size must stay within kStreamBuffer, because the worker stops
                // filling there and a larger request would not be met.
                if (available() >= size || m_finished) {
                    // After a failure whole blocks are still delivered, but a short rest is thrown
                    // away. With 3000 bytes buffered and blocks of 1024, two reads succeed and the
                    // third, finding 952, reports the failure; after a good transfer it would
                    // return those 952.
                    if (m_finished && m_code != CURLE_OK && available() < size) {
                        m_buffer.clear();
                        m_pos = 0;
                        return false;
                    }
                    got = int(std::min<qsizetype>(size, available()));
                    memcpy(buffer, m_buffer.constData() + m_pos, size_t(got));
                    consume(got);
                    lock.unlock();
                    // Room was made in the buffer, which a worker waiting in writeCallback needs
                    // to go on.
                    m_cv.notify_all();
                    return true;
                }
                if (!onWindowThread()) {
                    m_cv.wait(lock, [&] { return available() >= size || m_finished; });
                    continue;
                }
            }
            waitForWake([&] { return available() >= size || m_finished; });
        }
    }

    /// Waits for the first bytes or the end; false when the transfer ended in failure.
    bool waitForData()
    {
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                // An empty file that arrived without error counts as success, as does a failed
                // transfer that still left bytes to read; the failure then shows up in read().
                if (available() > 0 || m_finished)
                    return !(m_finished && m_code != CURLE_OK && available() == 0);
                if (!onWindowThread()) {
                    m_cv.wait(lock, [&] { return available() > 0 || m_finished; });
                    continue;
                }
            }
            waitForWake([&] { return available() > 0 || m_finished; });
        }
    }

    /// Upload: waits until the server has accepted the file (curl asks for its first bytes only then)
    /// or the transfer ended; false when it ended in failure.
    bool waitForUploadStart()
    {
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                // Unlike waitForData, a failure counts here even when nothing else is known, since
                // an upload has no received bytes to hand out first.
                if (m_asked || m_finished)
                    return !(m_finished && m_code != CURLE_OK);
                if (!onWindowThread()) {
                    m_cv.wait(lock, [&] { return m_asked || m_finished; });
                    continue;
                }
            }
            waitForWake([&] { return m_asked || m_finished; });
        }
    }

    /// Upload: hands the bytes to the transfer and waits until it has taken them all; false when the
    /// transfer ended before.
    bool write(const QByteArray& data)
    {
        {
            std::lock_guard lock(m_mutex);
            // Once the transfer is over nobody would take the bytes, so they are not even queued.
            if (m_finished)
                return false;
            m_buffer.append(data);
        }
        m_cv.notify_all();
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                // Tested before m_finished: if curl took everything and then ended, this write
                // still counts as done. Taken by curl does not mean stored by the server; that is
                // known only after stop().
                if (available() == 0)
                    return true;
                if (m_finished)
                    return false;
                if (!onWindowThread()) {
                    m_cv.wait(lock, [&] { return available() == 0 || m_finished; });
                    continue;
                }
            }
            waitForWake([&] { return available() == 0 || m_finished; });
        }
    }

    /// Ends the transfer: an upload is finished with what was written, a download is abandoned.
    /// Returns curl's result (OK when an upload completed).
    CURLcode stop()
    {
        // A second call, such as the destructor's after an explicit stop, finds no thread to join
        // and returns the stored result.
        if (!m_worker.joinable())
            return m_code;
        {
            std::lock_guard lock(m_mutex);
            // For an upload m_closing lets readCallback send what is still buffered and then
            // report the end of the file. For a download m_cancel frees a writeCallback that waits
            // for room, so the join below cannot hang on a full buffer.
            m_closing = true;
            if (!m_upload) {
                m_cancel = true;
                m_owner->m_abort = true; // also while curl waits for the server, not only on data
            }
        }
        m_cv.notify_all();
        // Joined through runBlocking, because an upload may still need time to send its rest and
        // the windows should stay alive until then.
        runBlocking([this] { m_worker.join(); });
        return m_code;
    }

    // Read without the mutex, so it is meaningful only after read, write or stop has shown that
    // the transfer ended.
    CURLcode code() const { return m_code; }

private:
    void wake()
    {
        // At most one wake is queued at a time, so a download of many small chunks does not flood
        // the event queue. The flag is cleared on delivery, before the loop is told to quit, so
        // later progress posts a new wake.
        if (m_wakePending.exchange(true))
            return;
        QMetaObject::invokeMethod(this, [this] { m_wakePending = false; emit_woke(); }, Qt::QueuedConnection);
    }
    void emit_woke()
    {
        if (m_loop)
            m_loop->quit();
    }
    /// Sleeps in a local event loop until the worker reports progress (or has already done so).
    void waitForWake(const std::function<bool()>& ready)
    {
        // This handles pending events, and a wake delivered here finds no m_loop and has no
        // effect. The check under the mutex below makes up for that: the worker records its
        // progress before it wakes, so ready() already sees it.
        modCallback::InternetStatusCallback(0, 0, 0, 0, 0);
        QEventLoop loop;
        m_loop = &loop;
        {
            std::lock_guard lock(m_mutex);
            if (ready()) {
                m_loop = nullptr;
                return;
            }
        }
        // Any wake the worker posts from now on is delivered inside exec().
        loop.exec();
        m_loop = nullptr;
    }

    static size_t writeCallback(char* data, size_t size, size_t n, void* user)
    {
        auto* self = static_cast<FtpStream*>(user);
        const size_t bytes = size * n;
        std::unique_lock lock(self->m_mutex);
        // Holds the transfer back while the reader is slow: curl's thread sleeps here and takes no
        // more from the server until there is room. Returning 0 for a chunk that has bytes makes
        // curl end the transfer with an error.
        self->m_cv.wait(lock, [&] { return self->available() < kStreamBuffer || self->m_cancel; });
        if (self->m_cancel)
            return 0;
        self->m_buffer.append(data, qsizetype(bytes));
        lock.unlock();
        self->wake();
        return bytes;
    }

    static size_t readCallback(char* data, size_t size, size_t n, void* user)
    {
        auto* self = static_cast<FtpStream*>(user);
        std::unique_lock lock(self->m_mutex);
        if (!self->m_asked) {
            // Set on curl's first request for bytes, and announced with the mutex released, so
            // that waitForUploadStart can return before any data has been written.
            self->m_asked = true; // the server accepted the file
            lock.unlock();
            self->m_cv.notify_all();
            self->wake();
            lock.lock();
        }
        // Bytes come before closing: with both present, the bytes are sent first, and only a later
        // call with an empty buffer returns 0.
        self->m_cv.wait(lock, [&] { return self->available() > 0 || self->m_closing; });
        const size_t take = std::min(size * n, size_t(self->available()));
        memcpy(data, self->m_buffer.constData() + self->m_pos, take);
        self->consume(qsizetype(take));
        const bool drained = self->available() == 0;
        lock.unlock();
        // write() waits for an empty buffer, so it is told only when the last byte has gone, not
        // after every piece.
        if (drained) {
            self->m_cv.notify_all();
            self->wake();
        }
        return take; // 0 once closed and drained: the end of the file
    }

    ASPFTP* m_owner;
    bool m_upload;
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    /// Bytes not yet taken (under the mutex); taken bytes are dropped from the front now and then, not
    /// on every small read.
    qsizetype available() const { return m_buffer.size() - m_pos; }
    void consume(qsizetype n)
    {
        m_pos += n;
        // Both conditions keep the moving of bytes rare. With 65536 taken out of 100000 the front
        // is dropped; with 65536 out of 200000 it stays until at least half of the buffer has been
        // taken.
        if (m_pos >= 64 * 1024 && m_pos * 2 >= m_buffer.size()) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
    }
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_finished = false, m_closing = false, m_cancel = false;
    bool m_asked = false; ///< upload: curl asked for bytes, so the server took the file
    CURLcode m_code = CURLE_OK;
    std::atomic<bool> m_wakePending{false};
    QEventLoop* m_loop = nullptr;
};

} // namespace Online

size_t aspftpHeader(char* data, size_t size, size_t n, void* user)
{
    auto* self = static_cast<ASPFTP*>(user);
    QByteArray line(data, qsizetype(size * n));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // Keeps just the last non-empty line the server sent. It is written on the transfer's thread
    // and used by SetError after the transfer has ended.
    if (!line.isEmpty())
        self->m_lastReply = line;
    return size * n;
}

int aspftpProgress(void* user, long long, long long, long long, long long)
{
    // A result other than 0 makes curl abort the transfer. curl also calls this while it waits for
    // the server, so an abort works without data flowing.
    return static_cast<ASPFTP*>(user)->m_abort.load() ? 1 : 0;
}

namespace {

size_t discard(char*, size_t size, size_t n, void*) { return size * n; }

size_t toWriter(char* data, size_t size, size_t n, void* user)
{
    // Returning less than was offered tells curl that writing failed and ends the download.
    return static_cast<Platform::AtomicFileWriter*>(user)->write(data, qint64(size * n)) ? size * n : 0;
}

size_t fromFile(char* data, size_t size, size_t n, void* user)
{
    const qint64 got = static_cast<QFile*>(user)->read(data, qint64(size * n));
    // 0 is the end of the file for curl, so a read error needs its own abort code; otherwise a
    // cut-off file would be stored as complete.
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

struct ListingEntry {
    QString name;
    int32_t attributes;
    uint32_t size;
};

long chunkBegin(const void* info, void* user, int)
{
    const auto* fi = static_cast<const curl_fileinfo*>(info);
    auto* out = static_cast<std::vector<ListingEntry>*>(user);
    const QString name = QString::fromUtf8(fi->filename);
    if (name != u"." && name != u"..") {
        // 0x10 marks a folder and 0x1 an entry known to lack the owner's write bit; 0x80 is given
        // only when neither holds. A folder without that bit gets 0x11, a writable plain file
        // 0x80.
        int32_t attributes = fi->filetype == CURLFILETYPE_DIRECTORY ? 0x10 : 0;
        if ((fi->flags & CURLFINFOFLAG_KNOWN_PERM) && !(fi->perm & 0200))
            attributes |= 0x1;
        if (attributes == 0)
            attributes = 0x80;
        out->push_back({name, attributes, uint32_t(uint64_t(fi->size) & 0xFFFFFFFFu)});
    }
    // Skipping each entry makes the wildcard transfer a mere listing; without it curl would
    // download the matching files.
    return CURL_CHUNK_BGN_FUNC_SKIP;
}

} // namespace

ASPFTP::ASPFTP() = default;

ASPFTP::~ASPFTP()
{
    bDisconnect();
    mcolItemList.Clear();
}

void ASPFTP::ClearError()
{
    m_errorNum = 0;
    m_errorDesc.clear();
}

void ASPFTP::SetErrorText(int32_t number, const QString& text)
{
    m_errorNum = number;
    m_errorDesc = text;
}

void ASPFTP::SetError(int code, const QString& description)
{
    int32_t number = 0;
    QString text;
    // The server answered with an error: its own reply is the better report.
    if (!m_lastReply.isEmpty() && (m_lastReply[0] == '4' || m_lastReply[0] == '5')
        && Online::parseFtpReply(m_lastReply, number, text)) {
        SetErrorText(number, text);
        return;
    }
    SetErrorText(code, description);
}

// Only sets a flag, which the running transfer sees through aspftpProgress. Prepare clears it, so
// an abort made between two operations does not stop the next one.
void ASPFTP::Abort() { m_abort = true; }

void ASPFTP::Prepare(const QString& url)
{
    CURL* c = static_cast<CURL*>(m_curl);
    // Drops the options of the previous operation, such as an upload or a quote list with pointers
    // to objects that are gone. The open connection survives the reset. Callers therefore add
    // their own options after Prepare, not before.
    curl().easy_reset(c);
    m_urlBytes = url.toUtf8();
    m_userBytes = m_user.toUtf8();
    m_passwordBytes = m_password.toUtf8();
    curl().easy_setopt(c, CURLOPT_URL, m_urlBytes.constData());
    curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl().easy_setopt(c, CURLOPT_USERNAME, m_userBytes.constData());
    curl().easy_setopt(c, CURLOPT_PASSWORD, m_passwordBytes.constData());
    if (m_accessType == 1) {
        // An empty string means no proxy at all, not even one named in the environment.
        curl().easy_setopt(c, CURLOPT_PROXY, "");
    } else {
        m_proxyBytes = m_proxy.toUtf8();
        m_bypassBytes = m_proxyBypass.toUtf8();
        curl().easy_setopt(c, CURLOPT_PROXY, m_proxyBytes.constData());
        curl().easy_setopt(c, CURLOPT_NOPROXY, m_bypassBytes.constData());
    }
    // "-" asks for active mode with the machine's default address; a null pointer keeps passive
    // mode.
    curl().easy_setopt(c, CURLOPT_FTPPORT, m_passive ? nullptr : "-");
    // One change of folder with the whole path, instead of one for each level.
    curl().easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // Only the two low bits count: 1 and 5 select a text transfer, 0 and 2 a binary one.
    curl().easy_setopt(c, CURLOPT_TRANSFERTEXT, (m_transferType & 3) == 1 ? 1L : 0L);
    curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeout);
    curl().easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kStallTime);
    // Together the two options end a transfer that stays below 1 byte a second for kStallTime
    // seconds.
    curl().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallTime);
    curl().easy_setopt(c, CURLOPT_HEADERFUNCTION, &aspftpHeader);
    curl().easy_setopt(c, CURLOPT_HEADERDATA, this);
    curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &aspftpProgress);
    curl().easy_setopt(c, CURLOPT_XFERINFODATA, this);
    // curl's default would print received data on standard output; operations that want the data
    // replace this.
    curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, &discard);
    curl().easy_setopt(c, CURLOPT_ERRORBUFFER, m_curlError);
    // Keeps curl from using signals for timeouts, which does not go together with transfers on
    // worker threads.
    curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Emptied so that a failure without a message falls back to curl's general text instead of
    // showing an older one.
    m_curlError[0] = 0;
    m_lastReply.clear();
    m_abort = false;
}

bool ASPFTP::Perform()
{
    CURL* c = static_cast<CURL*>(m_curl);
    CURLcode code = CURLE_OK;
    modCallback::InternetStatusCallback(0, 0, 0, 0, 0);
    runBlocking([&] { code = curl().easy_perform(c); });
    if (code == CURLE_OK)
        return true;
    // The detailed message of this transfer is used when curl wrote one, else the general text for
    // the code; SetError may still prefer the server's reply.
    SetError(int(code), m_curlError[0] ? QString::fromUtf8(m_curlError) : QString::fromUtf8(curl().easy_strerror(code)));
    return false;
}

QString ASPFTP::UrlFor(const QString& absolutePath, bool folder) const
{
    const QUrl server(m_server.contains(QStringLiteral("://")) ? m_server : QStringLiteral("ftp://") + m_server);
    QString url = server.scheme() + QStringLiteral("://") + server.host(QUrl::FullyEncoded);
    if (server.port() > 0)
        url += u':' + QString::number(server.port());
    // "%2F" makes the path absolute, whatever folder the login starts in.
    const QStringList parts = absolutePath.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return url + QStringLiteral("/%2F/");
    QStringList encoded;
    for (const QString& p : parts)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(p));
    return url + QStringLiteral("/%2F") + encoded.join(u'/') + (folder ? QStringLiteral("/") : QString());
}

QString ASPFTP::Resolve(const QString& name) const
{
    // A name that starts with "/" ignores the current folder. From "/a/b" the name "../c" gives
    // "/a/c"; a ".." above the root is dropped, so the result is absolute in every case.
    QString path = name.startsWith(u'/') ? name : m_currentDir + u'/' + name;
    QStringList out;
    for (const QString& p : path.split(u'/', Qt::SkipEmptyParts)) {
        if (p == u".")
            continue;
        if (p == u"..") {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out << p;
    }
    return u'/' + out.join(u'/');
}

bool ASPFTP::TransferBusy()
{
    // The open file's worker is using m_curl, so a second transfer, or even a Prepare, must not
    // touch the handle until bCloseFile.
    if (!m_stream)
        return false;
    SetErrorText(12110, QStringLiteral("A file transfer is in progress."));
    return true;
}

bool ASPFTP::bConnect()
{
    ClearError();
    // A server under ".invalid" is a server that is not set: it is never looked up, and no library
    // is opened for it.
    if (!m_connected && Platform::isUnsetAddress(m_server)) {
        SetErrorText(-1, QStringLiteral("Server name required."));
        bDisconnect();
        return false;
    }
    if (!m_curl) {
        // The library is opened by the first connection, not when the program starts.
        const Online::CurlLibrary* library = Online::curlLibrary();
        m_curl = library ? library->easy_init() : nullptr;
        if (!m_curl) {
            SetErrorText(int(CURLE_FAILED_INIT), QStringLiteral("The network library could not start."));
            return false;
        }
    }
    if (m_connected)
        return true;
    // Connecting means logging in and reaching the root folder with no listing fetched. A failure
    // keeps the handle, so the next attempt reuses it.
    Prepare(UrlFor(QStringLiteral("/"), true));
    curl().easy_setopt(static_cast<CURL*>(m_curl), CURLOPT_NOBODY, 1L);
    if (!Perform())
        return false;
    m_connected = true;
    m_currentDir = QStringLiteral("/");
    return true;
}

bool ASPFTP::bDisconnect()
{
    // The stream goes first: its destructor joins the worker that runs on m_curl, and only then
    // may the handle be freed. Repeated calls are harmless, and the last error is left as it is.
    if (m_stream) {
        m_stream.reset();
        mlngINetConnFTP = 0;
    }
    m_connected = false;
    if (m_curl) {
        curl().easy_cleanup(static_cast<CURL*>(m_curl));
        m_curl = nullptr;
    }
    m_currentDir = QStringLiteral("/");
    mcolItemList.Clear();
    return true;
}

bool ASPFTP::RequireConnection(bool connectWhenNeeded)
{
    // When a file is open, TransferBusy has already set the error text that the caller sees.
    if (m_connected)
        return !TransferBusy();
    if (connectWhenNeeded) {
        bConnect();
        // bConnect's own error is replaced by the general text below, so callers of this road do
        // not learn the precise cause.
        ClearError();
        if (!m_connected) {
            SetErrorText(-1, QStringLiteral("Could not connect to server."));
            return false;
        }
        return true;
    }
    SetErrorText(-1, QStringLiteral("No available connection."));
    return false;
}

bool ASPFTP::bSetCurrentDir(const QString& strDirName)
{
    ClearError();
    if (!RequireConnection(false))
        return false;
    // The server is asked whether the folder can be entered, and m_currentDir changes only if it
    // can. Later operations build absolute paths from m_currentDir and do not rely on the folder
    // the session is in.
    const QString target = Resolve(strDirName);
    Prepare(UrlFor(target, true));
    curl().easy_setopt(static_cast<CURL*>(m_curl), CURLOPT_NOBODY, 1L);
    if (!Perform())
        return false;
    m_currentDir = target;
    return true;
}

QString ASPFTP::sGetCurrentDir()
{
    ClearError();
    // The message comes back as the value itself and the error number stays 0, so a caller has to
    // look at the text.
    if (!m_connected)
        return QStringLiteral("-1: No available connection.");
    return m_currentDir;
}

bool ASPFTP::FillDirectoryList(const QString& dir, bool hasDir)
{
    mcolItemList.Clear();
    // Element 0 is a filler, so that m_sizes has the same indexes as the list, which starts at 1.
    m_sizes.assign(1, 0);
    if (!m_connected && !RequireConnection(false))
        return false;
    // Listing a named folder also makes it the current one, and it stays so afterwards.
    if (hasDir && !bSetCurrentDir(dir))
        return false;
    if (TransferBusy())
        return false;
    std::vector<ListingEntry> entries;
    Prepare(UrlFor(m_currentDir, true) + u'*');
    CURL* c = static_cast<CURL*>(m_curl);
    curl().easy_setopt(c, CURLOPT_WILDCARDMATCH, 1L);
    curl().easy_setopt(c, CURLOPT_CHUNK_BGN_FUNCTION, &chunkBegin);
    curl().easy_setopt(c, CURLOPT_CHUNK_DATA, &entries);
    CURLcode code = CURLE_OK;
    // Run here and not through Perform, which would report the empty folder accepted below as an
    // error.
    runBlocking([&] { code = curl().easy_perform(c); });
    // A folder with no entries ends the wildcard match without a file: an empty, successful listing.
    if (code != CURLE_OK && !(code == CURLE_REMOTE_FILE_NOT_FOUND && entries.empty()
                              && !m_lastReply.isEmpty() && m_lastReply[0] == '2')) {
        SetError(int(code), m_curlError[0] ? QString::fromUtf8(m_curlError)
                                           : QString::fromUtf8(curl().easy_strerror(code)));
        return false;
    }
    for (const ListingEntry& e : entries) {
        mcolItemList.Add(e.name, e.attributes);
        m_sizes.push_back(e.size);
    }
    return true;
}

QString ASPFTP::sListDir(const QString& strDir, int32_t intType)
{
    ClearError();
    if (!FillDirectoryList(strDir, !strDir.isEmpty()))
        return QString();
    if (mcolItemList.Count() == 0) {
        // An empty folder and a filter without matches both give an empty string, error number 0
        // and a text that tells which it was.
        SetErrorText(0, QStringLiteral("Empty Directory"));
        return QString();
    }
    QStringList names;
    for (int32_t i = 1; i <= mcolItemList.Count(); ++i) {
        const clsItem* item = mcolItemList.Item(i);
        // One shared bit is enough here, while bGetDir wants all of them: with 0x11 this lists
        // folders and also files without the write bit, bGetDir only folders without it. Below 1
        // there is no filter.
        if (intType < 1 || (item->Attributes & intType))
            names << item->Name;
    }
    if (names.isEmpty())
        SetErrorText(0, QStringLiteral("No Matching Entries"));
    return names.join(u';');
}

bool ASPFTP::bGetDir(const QString& strDir, int32_t intType)
{
    ClearError();
    if (!FillDirectoryList(strDir, !strDir.isEmpty()))
        return false;
    if (mcolItemList.Count() == 0) {
        SetErrorText(0, QStringLiteral("Empty Directory"));
        return true;
    }
    if (intType > 0) {
        // Downwards, since removing entry i moves those after it and would make an upward loop
        // skip one.
        for (int32_t i = mcolItemList.Count(); i >= 1; --i) {
            if ((mcolItemList.Item(i)->Attributes & intType) != intType) {
                mcolItemList.Remove(i);
                m_sizes.erase(m_sizes.begin() + i); // each size stays with its entry
            }
        }
        if (mcolItemList.Count() == 0)
            SetErrorText(0, QStringLiteral("No Matching Entries"));
    }
    return true;
}

QString ASPFTP::sGetDirName(int32_t intItem)
{
    ClearError();
    if (intItem < 1 || intItem > mcolItemList.Count()) {
        SetErrorText(-1, QStringLiteral("Index out of range."));
        return QString();
    }
    return mcolItemList.Item(intItem)->Name;
}

int32_t ASPFTP::GetFileSize(int32_t index) const
{
    // Indexes start at 1; one out of range gives 0 and sets no error. The stored 32 bits are
    // returned as signed, so an entry of 3000000000 bytes reads as -1294967296.
    if (index < 1 || size_t(index) >= m_sizes.size())
        return 0;
    return int32_t(m_sizes[size_t(index)]);
}

bool ASPFTP::bOpenFile(const QString& strFilename)
{
    ClearError();
    if (m_stream)
        bCloseFile(); // a file still open is closed, never left behind
    // Closing an upload that failed leaves an error behind, which must not look like the outcome
    // of this open.
    ClearError();
    if (hasLineBreakOrNul(strFilename)) {
        SetErrorText(87, QStringLiteral("The parameter is incorrect."));
        return false;
    }
    if (!RequireConnection(true))
        return false;
    Prepare(UrlFor(Resolve(strFilename), false));
    // The direction is fixed here, but reading, writing and closing consult m_writeAccess again,
    // so it must keep its value while the file is open.
    m_stream = std::make_unique<Online::FtpStream>(this, m_writeAccess);
    m_stream->start();
    // The stream's address serves as the handle that InternetReadFile compares; 0 stands for no
    // open file.
    mlngINetConnFTP = reinterpret_cast<intptr_t>(m_stream.get());
    // Wait until the server accepted the upload, or for the first byte or the end of a download, so
    // that a refused or missing file fails here as it does on open.
    if (!(m_writeAccess ? m_stream->waitForUploadStart() : m_stream->waitForData())) {
        // Stopped before the error is built, so that the worker is joined and no longer writes the
        // reply and message that SetError reads.
        const CURLcode code = m_stream->stop();
        SetError(int(code), m_curlError[0] ? QString::fromUtf8(m_curlError)
                                           : QString::fromUtf8(curl().easy_strerror(code)));
        m_stream.reset();
        mlngINetConnFTP = 0;
        return false;
    }
    return true;
}

bool ASPFTP::InternetReadFile(intptr_t handle, char* buffer, int32_t size, int32_t& read)
{
    read = 0;
    // A handle from a file closed earlier, or a file open for writing, is refused. Success with
    // read at 0 means the end of the file.
    if (!m_stream || handle != mlngINetConnFTP || m_writeAccess) {
        SetErrorText(6, QStringLiteral("The handle is invalid."));
        return false;
    }
    int got = 0;
    if (!m_stream->read(buffer, size, got)) {
        const CURLcode code = m_stream->code();
        SetError(int(code), m_curlError[0] ? QString::fromUtf8(m_curlError)
                                           : QString::fromUtf8(curl().easy_strerror(code)));
        return false;
    }
    read = got;
    return true;
}

QString ASPFTP::sReadFile()
{
    ClearError();
    if (!m_stream) {
        SetErrorText(-1, QStringLiteral("No File Opened."));
        return QString();
    }
    QByteArray data;
    char buffer[1024];
    for (;;) {
        int32_t got = 0;
        // A failure in the middle gives up what was already read, and the error says why.
        if (!InternetReadFile(mlngINetConnFTP, buffer, 1024, got))
            return QString();
        if (got == 0)
            break;
        data.append(buffer, got);
    }
    // One character for each byte, whatever encoding the file has.
    return QString::fromLatin1(data);
}

bool ASPFTP::bWriteFile(const QString& strData)
{
    ClearError();
    if (!m_stream) {
        SetErrorText(-1, QStringLiteral("No File Opened."));
        return false;
    }
    if (!m_writeAccess) {
        SetErrorText(6, QStringLiteral("The handle is invalid."));
        return false;
    }
    // One byte for each character; those outside Latin-1 do not survive. The call waits until curl
    // has taken the bytes, yet the upload is complete only after bCloseFile.
    if (!m_stream->write(strData.toLatin1())) {
        const CURLcode code = m_stream->code();
        SetError(int(code), m_curlError[0] ? QString::fromUtf8(m_curlError)
                                           : QString::fromUtf8(curl().easy_strerror(code)));
        return false;
    }
    return true;
}

bool ASPFTP::bCloseFile()
{
    ClearError();
    if (m_stream) {
        const bool upload = m_writeAccess;
        const CURLcode code = m_stream->stop();
        m_stream.reset();
        mlngINetConnFTP = 0;
        // The result is true even when the upload failed, so the caller must look at the error. A
        // download is ignored here: stopping it early ends with an error code by design.
        if (upload && code != CURLE_OK)
            SetError(int(code), QString::fromUtf8(curl().easy_strerror(code)));
    }
    return true;
}

bool ASPFTP::bGetFile(const QString& strSourceFile, const QString& strTargetFile)
{
    ClearError();
    if (!RequireConnection(true))
        return false;
    // Checked before the server is asked for the file, so an existing target costs no transfer.
    if (m_failIfExists && QFileInfo::exists(strTargetFile)) {
        SetErrorText(80, QStringLiteral("The file exists."));
        return false;
    }
    // Received into a file beside the target (its folder held, no other user's link followed),
    // which replaces the target only when complete.
    Platform::AtomicFileWriter part(strTargetFile);
    if (!part.open()) {
        SetErrorText(5, part.errorString());
        return false;
    }
    Prepare(UrlFor(Resolve(strSourceFile), false));
    curl().easy_setopt(static_cast<CURL*>(m_curl), CURLOPT_WRITEFUNCTION, &toWriter);
    curl().easy_setopt(static_cast<CURL*>(m_curl), CURLOPT_WRITEDATA, &part);
    if (!Perform()) {
        // Perform has already set the error; cancelling gives up the partial file and leaves the
        // target as it was.
        part.cancel();
        return false;
    }
    if (!part.commit()) {
        SetErrorText(5, part.errorString());
        return false;
    }
    return true;
}

bool ASPFTP::bPutFile(const QString& strSourceFile, const QString& strTargetFile)
{
    ClearError();
    if (!RequireConnection(true))
        return false;
    QFile source;
    if (!Platform::openPlainFile(source, strSourceFile)) {
        SetErrorText(2, QStringLiteral("The system cannot find the file specified."));
        return false;
    }
    Prepare(UrlFor(Resolve(strTargetFile), false));
    CURL* c = static_cast<CURL*>(m_curl);
    curl().easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl().easy_setopt(c, CURLOPT_READFUNCTION, &fromFile);
    curl().easy_setopt(c, CURLOPT_READDATA, &source);
    // Tells curl beforehand how many bytes to expect. The file object is local, which is enough
    // because Perform returns only when the transfer is over.
    curl().easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(source.size()));
    return Perform();
}

bool ASPFTP::Quote(const QStringList& commands)
{
    // All commands are checked before the first is sent, so a bad second name cannot leave half of
    // a pair carried out.
    for (const QString& command : commands) {
        if (hasLineBreakOrNul(command)) {
            SetErrorText(87, QStringLiteral("The parameter is incorrect."));
            return false;
        }
    }
    Prepare(UrlFor(m_currentDir, true));
    CURL* c = static_cast<CURL*>(m_curl);
    curl().easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_slist* list = nullptr;
    QList<QByteArray> bytes;
    for (const QString& command : commands) {
        bytes << command.toUtf8();
        list = curl().slist_append(list, bytes.last().constData());
    }
    // curl sends the commands in order and stops at one the server refuses. The list is not
    // copied, so it is freed only after Perform, once the handle no longer points to it.
    curl().easy_setopt(c, CURLOPT_QUOTE, list);
    const bool ok = Perform();
    curl().easy_setopt(c, CURLOPT_QUOTE, nullptr);
    curl().slist_free_all(list);
    return ok;
}

bool ASPFTP::bRename(const QString& strCurrentName, const QString& strNewName)
{
    ClearError();
    if (!RequireConnection(true))
        return false;
    // RNTO is valid only directly after RNFR, so both go in one list. Unlike the folder and delete
    // commands below, a rename connects by itself when needed.
    return Quote({QStringLiteral("RNFR ") + Resolve(strCurrentName), QStringLiteral("RNTO ") + Resolve(strNewName)});
}

bool ASPFTP::bMakeDir(const QString& strDir)
{
    ClearError();
    return RequireConnection(false) && Quote({QStringLiteral("MKD ") + Resolve(strDir)});
}

bool ASPFTP::bRemoveDir(const QString& strDir)
{
    ClearError();
    return RequireConnection(false) && Quote({QStringLiteral("RMD ") + Resolve(strDir)});
}

bool ASPFTP::bDeleteFile(const QString& strFile)
{
    ClearError();
    return RequireConnection(false) && Quote({QStringLiteral("DELE ") + Resolve(strFile)});
}

// The quick operations' frame: every handle closed before and after, the one call in between.
#define QUICK_BODY(setup, call)                                                                          \
    ClearError();                                                                                        \
    bDisconnect();                                                                                       \
    set_sServerName(strServerName);                                                                      \
    set_sUserID(strUserID);                                                                              \
    set_sPassword(strPassword);                                                                          \
    setup;                                                                                               \
    bool result = false;                                                                                 \
    if (bConnect())                                                                                      \
        result = (call);                                                                                 \
    else                                                                                                 \
        SetErrorText(-1, QStringLiteral("Could not connect to server."));                                \
    const int32_t num = m_errorNum;                                                                      \
    const QString desc = m_errorDesc;                                                                    \
    bDisconnect();                                                                                       \
    SetErrorText(num, desc);                                                                             \
    return result;

bool ASPFTP::bQGetFile(const QString& strServerName, const QString& strUserID, const QString& strPassword,
                       const QString& strSourceFile, const QString& strTargetFile, int32_t lngTransferType,
                       bool blnOverWrite)
{
    // The outer parentheses make the two setters one macro argument; a bare comma would split
    // them. A file or connection already open on this object is closed first, and the server, user
    // and password set here stay set afterwards.
    QUICK_BODY((set_lTransferType(lngTransferType), set_bOverWrite(blnOverWrite)),
               bGetFile(strSourceFile, strTargetFile))
}

bool ASPFTP::bQPutFile(const QString& strServerName, const QString& strUserID, const QString& strPassword,
                       const QString& strSourceFile, const QString& strTargetFile, int32_t lngTransferType)
{
    QUICK_BODY(set_lTransferType(lngTransferType), bPutFile(strSourceFile, strTargetFile))
}

bool ASPFTP::bQRename(const QString& strServerName, const QString& strUserID, const QString& strPassword,
                      const QString& strCurrentName, const QString& strNewName)
{
    // (void)0 fills the setup slot, as this operation has no settings of its own.
    QUICK_BODY((void)0, bRename(strCurrentName, strNewName))
}

bool ASPFTP::bQDeleteFile(const QString& strServerName, const QString& strUserID, const QString& strPassword,
                          const QString& strFile)
{
    // bDeleteFile does not connect by itself, so it depends on the connection the macro opens
    // first; the same goes for the two folder operations below.
    QUICK_BODY((void)0, bDeleteFile(strFile))
}

bool ASPFTP::bQMakeDir(const QString& strServerName, const QString& strUserID, const QString& strPassword,
                       const QString& strDir)
{
    QUICK_BODY((void)0, bMakeDir(strDir))
}

bool ASPFTP::bQRemoveDir(const QString& strServerName, const QString& strUserID, const QString& strPassword,
                         const QString& strDir)
{
    QUICK_BODY((void)0, bRemoveDir(strDir))
}

#undef QUICK_BODY

QString ASPFTP::sConvertCrLf(const QString& strData)
{
    QString out = strData;
    // The CR stays and only the LF is replaced: "a", CR, LF, "b" becomes "a", CR, "<br>b". A lone
    // LF is left alone.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\r<br>"));
    return out;
}
