#include "core/Startup.h"
#include "core/EditionSetup.h"
#include "core/ErrorReport.h"
#include "core/LearnerFolder.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SystemServices.h"
#include "platform/StartCode.h"

#include <QGuiApplication>
#include <QScreen>

namespace Module1 {
namespace {

QString fromCodes(std::initializer_list<char16_t> codes)
{
    QString s;
    for (char16_t c : codes)
        s += QChar(c);
    return s;
}

// "Not found" in Farsi: in Unicode for the look-up, and in the display font's glyph codes (the
// shaped form of the same words in the Persian display font's Windows-1256 positions).
void buildFixedTexts()
{
    ProgramState& s = programState();
    // یافت نشد
    s.DicNotFoundText = fromCodes({0x06CC, 0x0627, 0x0641, 0x062A, 0x0020, 0x0646, 0x0634, 0x062F});
    // Until glyph tables are loaded the text stays unshaped; loading them puts the shaped glyph text
    // (the form the dictionary's look-ups give) in its place.
    s.DicNotFoundDisplayText = s.DicNotFoundText;
}

bool screenIsAt96Dpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return true;
    // Qt scales the whole window for a larger text size and then reports 96 dpi with a device pixel
    // ratio above 1; the text size the user chose is the product of the two.
    const qreal ratio = screen->devicePixelRatio();
    return qRound(screen->logicalDotsPerInchX() * ratio) == 96 && qRound(screen->logicalDotsPerInchY() * ratio) == 96;
}

} // namespace

QUENDA_START_CODE void ShowFormSelectBook()
{
    ShowTrace(QStringLiteral("module1 ShowFormSelectBook :30001"));
    ShowTrace(QStringLiteral("module1 ShowFormSelectBook :30002"));
    Services::hooks().showFormSelectBook();
    ShowTrace(QStringLiteral("module1 ShowFormSelectBook :30003"));
}

QUENDA_START_CODE void SetProgramDefaults()
{
    ProgramState& s = programState();
    s.TempFolder = basCommon::GetTempFolder();
    s.IndexFileName = QStringLiteral("Index.idx");
    s.JoinedFileName = QStringLiteral("joined.dlx");
    buildFixedTexts();
    s.KeepLastScriptFile = true;
    Resolution::StoreScreenSize();
    s.CurrentUser = QStringLiteral("default");
    s.EditionNumber = 10;
    s.GlobalIndex = QList<JoinedIndexRecord>(33);
    s.SpeechAvailable = true;
}

QUENDA_START_CODE void Main()
{
    ProgramState& s = programState();
    SetProgramDefaults();
    if (!screenIsAt96Dpi()) {
        Services::hooks().plainMessageBox(
            QStringLiteral("The program will not work properly in this mode.\r\n"
                           "It's better to change your sett your windows DPI Setting to Normal size\r\n"
                           "you can set it from this address:\r\n"
                           "Control Panel-> Display-> Settings -> Advanced -> DPI setting -> Normal size(96 DPI)"));
    }
    if (SetupProcedure setup = SetupProcedureFor(s.EditionNumber))
        setup();
    // After the setup: the options key comes from the edition's resource library name.
    s.UseMciSound = !Lock::GetOptionFlag(QStringLiteral("WMP"));
    SetUserFolderOption();
    Services::hooks().loadCharTables();
}

QUENDA_START_CODE void MainDemo()
{
    ProgramState& s = programState();
    SetProgramDefaults();
    // From here on the setup reads "Pack", "Compile" and "Design" as after the launcher.
    s.LauncherStarted = true;
    s.LauncherProgram = 10;
    if (GetProgramProperty(1010, QStringLiteral("Pack")).trimmed().isEmpty())
        Lock::SaveProgramProperty(1010, QStringLiteral("Pack"), QString::number(DemoPack));
    s.PackNumber = int16_t(GetProgramProperty(1010, QStringLiteral("Pack")).trimmed().toInt());
    Main();
}

} // namespace Module1
