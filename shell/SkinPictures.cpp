/*
 * Hands out skin bitmaps through one replaceable source; while that is empty, each request goes to
 * the library whose handle ProgramState holds at that moment.
 */
#include "shell/SkinPictures.h"

#include "core/ProgramState.h"
#include "core/ResourcePictures.h"

namespace Shell {
namespace {

PictureSource& source()
{
    static PictureSource s;
    return s;
}

} // namespace

QPixmap skinPicture(QWidget* holder, const QString& name)
{
    if (source())
        return source()(holder, name);
    return Module1::LoadPictureFromResDll(holder, programState().ResourceDllHandle, name, false);
}

void setPictureSource(PictureSource s)
{
    source() = std::move(s);
}

} // namespace Shell
