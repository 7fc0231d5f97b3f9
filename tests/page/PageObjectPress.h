#pragma once
// An object put on the open page and pressed, as a learner's click on it does.
#include "page/FormMain.h"
#include "page/PageObjectRecord.h"

#include <QString>

/// Adds an object of `type` from the file of `fileType` carrying `text` at (10, 10)-(40, 40) to the
/// page window's objects and activates it at (20, 20), inside it.
inline void pressNewObject(FormMain* f, PageObjectType type, PageFileType fileType, const QString& text)
{
    PageObjectRecord o;
    o.ObjectType = type;
    o.FileType = fileType;
    o.Text = text;
    o.Left = 10, o.Top = 10, o.Right = 40, o.Bottom = 40;
    f->model.PageObjects << o;
    int16_t mediaPlayer = 0;
    f->ActivatePageObject(int(f->model.PageObjects.size()) - 1, 20, 20, 0, mediaPlayer);
}
