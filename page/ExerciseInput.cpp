#include "page/ExerciseInput.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace Exercise {

int NextTextBox(const QList<PageObjectRecord>& objects, int typingIndex)
{
    QList<int> order;
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i].ObjectType == OTTextbox)
            order << i;
    // Reading order; boxes at the same place keep page order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const PageObjectRecord& x = objects[a];
        const PageObjectRecord& y = objects[b];
        return x.Top != y.Top ? x.Top < y.Top : x.Left < y.Left;
    });
    const qsizetype at = order.indexOf(typingIndex);
    if (at < 0)
        return -1;
    return order[(at + 1) % order.size()];
}

QString EditBoxText(const QString& stored)
{
    QString t = trimField(stored);
    t.remove(QStringLiteral("//"));
    return t;
}

bool StoreTypedAnswer(QList<PageObjectRecord>& objects, int index, const QString& typed, QString* unstorable)
{
    if (index < 0 || index >= objects.size())
        return false;
    const QString answer = typed.trimmed().left(PageFile::TextLength);
    const Platform::AnsiText ansi = Platform::encodeAnsi(answer);
    if (unstorable)
        *unstorable = ansi.unmappable;
    // An empty answer is still an assigned text: blanks in the file, never the NULs of a new field.
    objects[index].Text = answer.isEmpty() ? PageFile::blankText() : Platform::decodeAnsi(ansi.bytes);
    return true;
}

bool SetCheckBoxToObject(QList<PageObjectRecord>& objects, int index)
{
    if (index < 0 || index >= objects.size())
        return false;
    PageObjectRecord& box = objects[index];
    // Only the check boxes of the same file make up a group: a name shared with a text or a shape,
    // or with the key's boxes shown beside the answers, must not change those.
    auto sameGroup = [&](const PageObjectRecord& o) {
        return o.ObjectType == OTCheckBox && o.FileType == box.FileType
               && trimField(o.Text) == trimField(box.Text);
    };
    bool group = false;
    for (int i = 0; i < objects.size() && !group; ++i)
        group = i != index && sameGroup(objects[i]);
    if (group) {
        for (int i = 0; i < objects.size(); ++i)
            if (i != index && sameGroup(objects[i]))
                objects[i].Solid = VbFalse;
        box.Solid = VbTrue;
    } else {
        box.Solid = box.Solid ? VbFalse : VbTrue;
    }
    return true;
}

int ScrollValueToShow(int value, int visibleHeight, int top, int bottom)
{
    if (value + visibleHeight < bottom)
        value = bottom - visibleHeight;
    if (top < value)
        value = top;
    return value;
}

QString ClearEntersJust(const QString& s)
{
    QString t = s;
    t.remove(u'\r');
    t.remove(u'\n');
    return t;
}

QStringList ExerciseGroupPaths(const QList<PageObjectRecord>& objects)
{
    QStringList paths;
    for (const PageObjectRecord& o : objects) {
        if (o.ObjectType != OTTextbox && o.ObjectType != OTCheckBox)
            continue;
        const QString p = trimField(o.PicID);
        if (!p.isEmpty() && !paths.contains(p))
            paths << p;
    }
    return paths;
}

} // namespace Exercise
