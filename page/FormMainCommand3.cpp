// The authors' hidden check of a page's script lines.
#include "audio/PageAudio.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"
#include "page/PageNavigation.h"
#include "platform/SharedFolder.h"

#include <QFile>
#include <QLabel>

QStringList FormMain::Command3_Click()
{
    ProgramState& s = programState();
    const Button* tab = CmdTab.value(PressedPartTab);
    const Button* pageButton = CmdPageNumber.value(PressedPageButton);
    if (!tab || !pageButton)
        return {};
    const QString name = s.BookCode + s.UnitCode + tab->Tag().toString()
                         + PageNavigation::pad(pageButton->Caption().trimmed().toInt(), s.PageDigits) + QStringLiteral(".con");
    // A page file under the shared learners' folder: a plain file only, through trusted links only.
    QFile file;
    if (!Platform::openPlainFile(file, Module1::PathManager(name, false, 0)))
        return {};
    QStringList lines;
    for (const PageObjectRecord& r : PageFile::decodeRecords(file.readAll())) {
        model.PageObjects.append(r);
        if (r.ObjectType != 12)
            continue;
        lines << trimField(r.Text) + u' ' + trimField(r.PicDown) + u' ' + trimField(r.PicMove);
        if (s.UseMciSound)
            pageAudio->PlayPagePlayerSegment(r.PicDown, r.PicMove);
    }
    // Printed on the window, over the page's top left corner.
    if (!Command3Report) {
        Command3Report = new QLabel(this);
        Command3Report->setObjectName(QStringLiteral("Command3Report"));
        Command3Report->setStyleSheet(QStringLiteral("background: white; color: black;"));
    }
    Command3Report->setText(lines.join(u'\n'));
    Command3Report->adjustSize();
    Command3Report->move(PictureMain->pos());
    Command3Report->show();
    Command3Report->raise();
    return lines;
}
