// Loading of the glyph tables, apart from the shaper so that the shaper needs nothing of the core.
#include "controls/FarsiShaper.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/SharedFolder.h"

#include <QFileInfo>

namespace Module3 {

void LoadCharTables()
{
    if (!FarsiGlyphTables().isEmpty())
        return;
    const QString name = QStringLiteral("CharMicrosoft.bin");
    // Outside design mode the program folder's copy wins when there is one; else the media's.
    const ProgramState& s = programState();
    QString path = Services::hooks().pathManager(name, true, 0);
    if (!s.DesignMode) {
        const QString own = Services::hooks().pathManager(name, false, 0);
        if (!own.isEmpty() && QFileInfo::exists(own))
            path = own;
    }
    // Through the shared-folder layer: a pipe or another user's link at the name is not waited on.
    QByteArray bytes;
    if (!Platform::readPlainFile(path, &bytes)) {
        if (programState().DesignMode)
            Services::hooks().plainMessageBox(QStringLiteral("The glyph tables \"%1\" cannot be read").arg(path));
        return;
    }
    FarsiGlyphTableRecord t;
    if (!ParseCharTables(bytes.left(kGlyphRecordLength), t)) {
        if (programState().DesignMode)
            Services::hooks().plainMessageBox(QStringLiteral("The glyph tables \"%1\" are too short").arg(path));
        return;
    }
    SetCharTables(t);
}

} // namespace Module3
