// Loading of the glyph tables, apart from the shaper so that the shaper needs nothing of the core.
#include "controls/FarsiShaper.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/PathResolver.h"

#include <QFile>
#include <QFileInfo>

namespace Module3 {

void LoadCharTables()
{
    if (!FarsiGlyphTables().isEmpty())
        return;
    const QString name = QStringLiteral("CharMicrosoft.bin");
    // Where the path manager keeps files of this kind: "bin/" of the program's or the media's files.
    const ProgramState& s = programState();
    QString path = Platform::resolvePath(s.MediaFolder + QStringLiteral("123.tzh/bin/") + name);
    if (!s.DesignMode) {
        const QString own = Platform::resolvePath(s.ProgramFolder + QStringLiteral("Res/bin/") + name);
        if (QFileInfo::exists(own))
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
