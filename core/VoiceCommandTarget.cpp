#include "core/VoiceCommandTarget.h"

#include <QHash>
#include <QPointer>

namespace VoiceCommands {
namespace {

struct Entry {
    QPointer<QObject> owner;
    Target target;
};

// Every living target of an id, oldest first: when the newest window of an id closes, the one
// opened before it takes its commands back.
QHash<int, QList<Entry>>& targets()
{
    static QHash<int, QList<Entry>> t;
    return t;
}

} // namespace

void installTarget(int formId, QObject* owner, Target target)
{
    QList<Entry>& list = targets()[formId];
    list.removeIf([owner](const Entry& e) { return !e.owner || e.owner == owner; });
    list.append({owner, std::move(target)});
}

const Target* target(int formId)
{
    auto it = targets().find(formId);
    if (it == targets().end())
        return nullptr;
    QList<Entry>& list = *it;
    while (!list.isEmpty() && !list.constLast().owner)
        list.removeLast();
    return list.isEmpty() ? nullptr : &list.last().target;
}

} // namespace VoiceCommands
