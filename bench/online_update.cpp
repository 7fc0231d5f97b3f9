// The online update's road (listing, signed manifest, staging, hashing, progress after every block,
// the swap) for a 50 MB file from a loopback FTP server, against a plain libcurl download of the same
// file measured in the same run.
#include "bench/RatioReporter.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "online/FormUpdate.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sodium.h>

namespace {

// 50 × 1,048,576 = 52,428,800 bytes. Both benchmarks report this figure as the bytes handled per
// iteration, so their rates can be compared directly.
constexpr qint64 kBigSize = 50LL << 20;
// Thrown by the endProcess hook and caught in BM_UpdateWindow: it unwinds out of the update at the
// point where the program would end, so the benchmark process lives on.
struct Ended {};

// The order in the constructor matters: the served files and their signature are written first,
// then the server starts and names its port, and only then can the registry file carry the
// server's address.
struct Fixture {
    QTemporaryDir dir;
    QProcess server;
    QString address;

    Fixture()
    {
        const QString folder = dir.path() + "/server/UpdateApps/CorvaneAll/";
        QDir().mkpath(folder);
        QDir().mkpath(dir.path() + "/program");
        QByteArray big(kBigSize, Qt::Uninitialized);
        // The array starts uninitialized, so every byte is set here. The values run 7, 20, 33 and
        // so on, and repeat after 256 bytes.
        for (qint64 i = 0; i < kBigSize; ++i)
            big[qsizetype(i)] = char(i * 13 + 7);
        const QByteArray run = "#!/bin/sh\n";
        write(folder + "run", run);
        write(folder + "big.bin", big);
        QByteArray manifest = "QuendaUpdate 1\nFolder /UpdateApps/CorvaneAll\n";
        // One line per file: size, SHA-256 in hex, then the name. The 10-byte script gives "File
        // 10 <64 hex digits> run". The sums are taken from the same arrays that were written to
        // disk, so they match what the server sends.
        for (const auto& [name, bytes] : {std::pair<QByteArray, QByteArray>{"run", run}, {"big.bin", big}})
            manifest += "File " + QByteArray::number(bytes.size()) + ' '
                        + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + ' ' + name + '\n';
        write(folder + "update.manifest", manifest);
        QFile key(QStringLiteral(QUENDA_UPDATE_KEY));
        if (!key.open(QIODevice::ReadOnly))
            std::abort();
        // The file's raw bytes go to libsodium as the secret key, so it must hold the key in
        // binary form, not as hex text.
        const QByteArray sk = key.readAll();
        // A detached signature has the fixed length crypto_sign_BYTES, hence no length is asked
        // for. It covers the manifest byte for byte: a change to the manifest after this point,
        // even a line end, would make it invalid.
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(manifest.constData()), size_t(manifest.size()),
                             reinterpret_cast<const unsigned char*>(sk.constData()));
        write(folder + "update.manifest.sig", sig);

        server.start("/usr/bin/python3", {QStringLiteral(QUENDA_SOURCE_DIR "/tests/online/ftp_peer.py"), "--root",
                                          dir.path() + "/server"});
        if (!server.waitForStarted(10000))
            std::abort();
        // Waits for one complete line, since a single read may bring only part of it. The loop
        // also ends when 10 seconds pass with no new output or the process stops.
        while (!server.canReadLine() && server.waitForReadyRead(10000)) {
        }
        // The server's first output line is taken as its port number; trimming removes the line
        // end, which would otherwise become part of the address.
        address = QStringLiteral("ftp://127.0.0.1:%1").arg(QString::fromLatin1(server.readLine().trimmed()));

        write(dir.path() + "/machine.ini", "[SoftWare\\QuendaOnline]\r\nUpdateServer=" + address.toUtf8() + "\r\n");
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir.path() + "/user.ini", dir.path() + "/machine.ini"));
        programState().UpdatePath = "/UpdateApps/CorvaneAll";
        Services::Hooks& h = Services::hooks();
        // Captured by value below, because the hook is called long after this constructor has
        // returned.
        const QString program = dir.path() + "/program/";
        h.programFolder = [program] { return program; };
        // Answers 1 at once, so no message waits for a user during the timing.
        h.showMessageForm = [](const QString&, int16_t, bool, int16_t, const QString&) -> int16_t { return 1; };
        h.plainMessageBox = [](const QString&) {};
        h.endProcess = [](int) { throw Ended{}; };
        // Reports success without starting anything, so the time of a launched program is not
        // measured.
        FormUpdate::setProgramStarter([](const QString&, const QString&) { return true; });
    }
    ~Fixture()
    {
        // The server is stopped and waited for here, before the members are destroyed and the
        // temporary folder it serves from is removed.
        server.kill();
        server.waitForFinished();
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // A short write counts as a failure too, so no figures are taken from a truncated file.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::abort();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_UpdateWindow(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        // A new window for each iteration, so the listing in Form_Load is timed together with the
        // download and the swap.
        FormUpdate w;
        if (!w.Form_Load()) {
            state.SkipWithError("the update could not be listed");
            break;
        }
        bool ended = false;
        // Only the Ended exception counts as success. If the click returns normally, the update
        // stopped before the point where the program ends, and the benchmark reports an error
        // instead of a time.
        try {
            w.MyButton_Click(0);
        } catch (const Ended&) {
            ended = true;
        }
        if (!ended) {
            state.SkipWithError("the update did not complete");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kBigSize);
}

size_t toFile(char* data, size_t size, size_t n, void* file)
{
    // fwrite returns whole items, while libcurl expects bytes, hence the multiplication. A result
    // that differs from size × n makes libcurl abort the transfer.
    return std::fwrite(data, size, n, static_cast<FILE*>(file)) * size;
}

void BM_PlainCurl(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray url = (f.address + "/UpdateApps/CorvaneAll/big.bin").toUtf8();
    const QByteArray target = QFile::encodeName(f.dir.path() + "/plain.bin");
    for (auto _ : state) {
        CURL* c = curl_easy_init();
        // Opening with "wb" empties the file, so each iteration writes the full 50 MB again.
        FILE* out = std::fopen(target.constData(), "wb");
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &toFile);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, out);
        if (curl_easy_perform(c) != CURLE_OK)
            state.SkipWithError("download failed");
        // Closing inside the loop puts the flush of the last buffered bytes into the measured
        // time.
        std::fclose(out);
        curl_easy_cleanup(c);
    }
    state.SetBytesProcessed(state.iterations() * kBigSize);
}

// Wall-clock time is used because much of the work is waiting for the server, which is another
// process; this process's CPU time would leave that out.
BENCHMARK(BM_PlainCurl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpdateWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is created, which picks its platform plugin then. A value set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the files and starts the server before the run, so that no iteration pays for it.
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_UpdateWindow", "BM_PlainCurl");
    benchmark::Shutdown();
    return 0;
}
