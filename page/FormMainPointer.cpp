// Pointer interaction on the page: presses, hover, cursors, labels and drags.
#include "page/FormMain.h"

#include "core/ProgramState.h"

#include <QLabel>

void FormMain::createPointerControls() {}

void FormMain::PictureMain_MouseDown(int Button, int Shift, int X, int Y)
{
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    // A press on the page outside an object stores the typed answer first.
    StorePendingTextBoxEntry();
}

void FormMain::PictureMain_MouseMove(int Button, int Shift, int X, int Y)
{
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    SetPictureFarsi();
}

void FormMain::PictureMain_MouseUp(int Button, int Shift, int X, int Y)
{
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
}

void FormMain::PictureMain_DblClick() {}

bool FormMain::IsThereisAnyTranslation()
{
    if (programState().TranslateButtonPos.Left == 0)
        return false;
    for (const PageObjectRecord& o : model.PageObjects) {
        if (o.ObjectType != 12 || o.Associate != 14)
            continue;
        const QString text = o.Text.trimmed();
        const int cut = int(text.indexOf(QStringLiteral("//")));
        if (!(cut < 0 ? text : text.left(cut).trimmed()).isEmpty())
            return true;
    }
    return false;
}

void FormMain::SetPictureFarsi()
{
    PictureFarsi->hide();
    PreviewPageIndex = -1;
    Image1->clear();
}
