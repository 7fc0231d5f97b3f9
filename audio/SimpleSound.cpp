#include "audio/SimpleSound.h"

#include "audio/AudioDevice.h"

#include <QFile>

namespace Audio {

namespace {
MMControl*& player()
{
    static MMControl* p = nullptr; // never destroyed: it may outlive the application object
    return p;
}
} // namespace

MMControl& simpleSoundPlayer()
{
    if (!player())
        player() = new MMControl;
    return *player();
}

bool sndPlaySoundA(const QString& path, int flags)
{
    // A new device for every sound: the last one stops, and the output is always of the back end
    // in use now.
    if (MMControl* last = player()) {
        last->Wait = false;
        last->setCommand(QStringLiteral("Close"));
        last->deleteLater(); // a synchronous call may still be waiting on it
        player() = nullptr;
    }
    if (path.isEmpty() || !QFile::exists(path))
        return false;
    MMControl& p = simpleSoundPlayer();
    p.FileName = path;
    p.Notify = false;
    p.setCommand(QStringLiteral("Open"));
    if (p.Error() != 0)
        return false;
    p.Wait = (flags & SND_ASYNC) == 0;
    p.setCommand(QStringLiteral("Play"));
    p.Wait = false;
    return p.Error() == 0;
}

} // namespace Audio
