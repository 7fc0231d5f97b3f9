#include "core/DemoEdition.h"

#include "core/Services.h"
#include "platform/Registry.h"

namespace Module1 {

bool IsDemoInstallation()
{
    const std::optional<QString> demo = Platform::registry().value(
        Platform::RegRoot::Machine, QStringLiteral("SoftWare\\QuendaDemo"), QStringLiteral("Demo"));
    return demo && demo->trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

void ShowNotInDemo(const QString& sentence)
{
    Services::Hooks& h = Services::hooks();
    // A box would stop the start screen for a sentence that needs no answer.
    if (h.sayAtPressedButton && h.sayAtPressedButton(sentence))
        return;
    if (h.showMessageForm)
        h.showMessageForm(sentence, 1, false, 0, QString());
}

} // namespace Module1
