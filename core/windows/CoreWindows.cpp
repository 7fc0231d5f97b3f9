/*
 * Connects two entries of the shared hook table to the functions of Module1 that show the message
 * and splash windows, so callers need not include those windows.
 */
#include "core/windows/CoreWindows.h"
#include "core/Services.h"
#include "core/windows/FormSplash.h"
#include "core/windows/MessageForm.h"
#include "platform/StartCode.h"

QUENDA_START_CODE void installCoreWindows()
{
    Services::Hooks& hooks = Services::hooks();
    hooks.showMessageForm = [](const QString& text, int16_t buttons, bool farsi, int16_t fontSize,
                               const QString& option) {
        return Module1::ShowMessageForm(text, buttons, farsi, fontSize, option);
    };
    hooks.showFormSplash = Module1::ShowFormSplash;
}
