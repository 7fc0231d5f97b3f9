#pragma once
// How the editor road runs an editor dialog: made over the page window, shown modally with its tag.
#include "authoring/FormAuthoring.h"

namespace Authoring {

template <typename Dialog>
EditorDialog dialogRunner()
{
    return [](PageObjectRecord& ex, const QString& tag, int) {
        Dialog d(ex, pageWindow());
        d.run(tag);
    };
}

/// Registers each dialog class with the editor road under its own name ("FormSound").
template <typename... Dialogs>
void registerDialogs()
{
    (registerEditorDialog(QString::fromLatin1(Dialogs::staticMetaObject.className()).section(QStringLiteral("::"), -1),
                          dialogRunner<Dialogs>()),
     ...);
}

} // namespace Authoring
