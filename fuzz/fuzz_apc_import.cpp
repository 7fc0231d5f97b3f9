// Progress files (".apc") loaded into the progress windows.
#include "records/LearnerProfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One temporary file serves every input of the process; QTemporaryFile removes it on
    // destruction.
    static QTemporaryFile file(QDir::tempPath() + QStringLiteral("/fuzz_apc_XXXXXX.apc"));
    if (!file.isOpen() && !file.open())
        return 0;
    // Without the truncation a shorter input would keep the tail of the longer one before it.
    file.resize(0);
    file.seek(0);
    file.write(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The loader gets the file by name, so buffered bytes must reach it first.
    file.flush();
    QDomDocument doc;
    QString why;
    if (ModuleXML::LoadImportedXml(doc, file.fileName(), &why)) {
        Records::PrepareProfile(doc, QStringLiteral("learner"));
        (void)Records::ProfileValue(doc, QStringLiteral("Name"));
    }
    return 0;
}
