/*
 * Keeps settings as a list of pairs, searched from the front, so keys() can return them in order.
 * Reading and writing share find, which makes "Min" and "min" one entry.
 */
#include "controls/PropertyBag.h"

#include <QPixmap>

namespace {

bool sameValue(const QVariant& a, const QVariant& b)
{
    // An invalid default means there is none, so the value gets stored whatever it is.
    if (!b.isValid())
        return false;
    // Pictures compare by content: an empty picture equals the empty default.
    if (a.canConvert<QPixmap>() && a.metaType() == QMetaType::fromType<QPixmap>()) {
        const QPixmap pa = a.value<QPixmap>();
        const QPixmap pb = b.value<QPixmap>();
        if (pa.isNull() || pb.isNull())
            return pa.isNull() && pb.isNull();
        return pa.toImage() == pb.toImage();
    }
    return a == b;
}

} // namespace

qsizetype PropertyBag::find(const QString& key) const
{
    for (qsizetype i = 0; i < m_values.size(); ++i)
        if (m_values[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant PropertyBag::ReadProperty(const QString& key, const QVariant& defaultValue) const
{
    const qsizetype i = find(key);
    return i < 0 ? defaultValue : m_values[i].second;
}

void PropertyBag::WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue)
{
    const qsizetype i = find(key);
    if (sameValue(value, defaultValue)) {
        // An older value has to go too, or the next read would return it instead of the default.
        if (i >= 0)
            m_values.removeAt(i);
        return;
    }
    if (i >= 0)
        m_values[i].second = value;
    else
        m_values.append({key, value});
}

bool PropertyBag::contains(const QString& key) const
{
    return find(key) >= 0;
}

QStringList PropertyBag::keys() const
{
    QStringList k;
    for (const auto& v : m_values)
        k.append(v.first);
    return k;
}
