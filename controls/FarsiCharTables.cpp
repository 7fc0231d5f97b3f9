// Loading of the glyph tables, apart from the shaper so that the shaper needs nothing of the core.
#include "controls/FarsiShaper.h"

#include "core/ProgramState.h"
#include "core/Services.h"

#include <QFile>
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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (programState().DesignMode)
            Services::hooks().plainMessageBox(QStringLiteral("The glyph tables \"%1\" cannot be read").arg(path));
        return;
    }
    FarsiGlyphTableRecord t;
    if (!ParseCharTables(f.read(kGlyphRecordLength), t)) {
        if (programState().DesignMode)
            Services::hooks().plainMessageBox(QStringLiteral("The glyph tables \"%1\" are too short").arg(path));
        return;
    }
    SetCharTables(t);
}

} // namespace Module3
