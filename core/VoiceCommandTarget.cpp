#include "core/VoiceCommandTarget.h"

#include <QHash>
#include <QPointer>

namespace VoiceCommands {
namespace {

struct Entry {
    QPointer<QObject> owner;
    Target target;
};

QHash<int, Entry>& targets()
{
    static QHash<int, Entry> t;
    return t;
}

} // namespace

void installTarget(int formId, QObject* owner, Target target)
{
    targets().insert(formId, {owner, std::move(target)});
}

const Target* target(int formId)
{
    auto it = targets().find(formId);
    if (it == targets().end() || !it->owner)
        return nullptr;
    return &it->target;
}

} // namespace VoiceCommands
