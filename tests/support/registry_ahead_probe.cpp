// Starts as the program does: the settings read ahead on a helper thread before Qt is set up,
// then Qt's application object, made while that thread still reads (the test gives it a large
// settings file). Exits with 1 when Qt took another thread than this one for its main thread (it
// says so as the application object is made), 0 otherwise.
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<bool> g_wrongThread{false};

void watch(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QStringLiteral("not created in the main() thread")))
        g_wrongThread = true;
}
} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(watch);
    Platform::readRegistryAhead();
    // The reading thread has opened the file by then, and reads on.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QCoreApplication app(argc, argv);
    return g_wrongThread ? 1 : 0;
}
