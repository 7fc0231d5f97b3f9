// Cursor files come from the content media: any bytes give a cursor image or none, never a crash.
#include "movies/CursorFile.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Qt's image readers are plugins: they are found through an application object.
    static int argc = 1;
    static char name[] = "fuzz_cursor";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto c = Movies::parseCursorFile(bytes)) {
        (void)c->image.width();
        (void)c->hotspot;
    }
    return 0;
}
