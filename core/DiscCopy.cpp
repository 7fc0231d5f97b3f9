#include "core/DiscCopy.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "core/SystemServices.h"
#include "platform/PathResolver.h"

#include <QFileInfo>

namespace Module1 {

QString FolderWithSlash(const QString& folder)
{
    return Platform::folderWithSlash(folder.trimmed());
}

bool FolderHoldsDiscCopy(const QString& folder)
{
    const QString base = FolderWithSlash(folder);
    for (const char* marker : {"autorun.exe", "123.tzh/setup.exe", "123.tzh/wav/STU0L0R000.wav"}) {
        if (QFileInfo::exists(Platform::resolvePath(base + QLatin1String(marker))))
            return true;
    }
    return false;
}

QString InsertDiscText()
{
    // The edition's own wording from its string table; the table's usual text when the library
    // has none, so that the question never comes without words.
    const QString text = Services::hooks().loadResString(programState().RadarivaOffset + 149);
    return text.isEmpty() ? QStringLiteral("Please Insert CD Labeled:") : text;
}

void SearchDiscByPrefix(const QString& prefix, const QString& labels, int16_t fontSize,
                        const QString& secondPrefix)
{
    // Asking for the prefix itself when no labels are known keeps the search from running on
    // without end and without a word.
    const QString asked = labels.trimmed().isEmpty() ? prefix.trimmed() : labels.trimmed();
    for (;;) {
        QString root;
        if (basCommon::FindDriveByLabelPrefix(prefix, root)
            || (!secondPrefix.isEmpty() && basCommon::FindDriveByLabelPrefix(secondPrefix, root))) {
            programState().MediaFolder = FolderWithSlash(root);
            return;
        }
        const int16_t answer = Services::hooks().showMessageForm(InsertDiscText() + u' ' + asked, -3355,
                                                                 false, fontSize, QString());
        if (answer != 1)
            EndProgram();
    }
}

} // namespace Module1
