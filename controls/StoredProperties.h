#pragma once
// The stored settings of a control, each stated once. A control lists its stored properties in one
// StoredProperties table (key, where the value lives, the defaults it is read and written with) in
// the order they are written, and the table reads and writes them all. STORED_PROPERTY declares the
// getter and the plain setter of a property kept in a data member.
#include "controls/PropertyBag.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace Stored {

/// A setter's argument: small values by value, others by const reference.
template <typename T>
using Arg = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

/// The value as the bag keeps it: numbers, flags and text as themselves (small integers widened to
/// int), anything else (pictures, fonts) wrapped as its own type.
template <typename T>
QVariant toVariant(const T& value)
{
    if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, QString>)
        return QVariant(value);
    else
        return QVariant::fromValue(value);
}

/// A value from the bag, as the type of its property.
template <typename T>
T fromVariant(const QVariant& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value.toBool();
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        return T(value.toInt());
    else if constexpr (std::is_integral_v<T>)
        return T(value.toUInt());
    else if constexpr (std::is_same_v<T, float>)
        return value.toFloat();
    else if constexpr (std::is_same_v<T, QString>)
        return value.toString();
    else
        return value.value<T>();
}

} // namespace Stored

/// The getter Name() and the plain setter setName() of a property kept in the data member `member`.
#define STORED_PROPERTY(Type, Name, member)                                                             \
    Type Name() const { return member; }                                                                \
    void set##Name(Stored::Arg<Type> value) { member = value; }

/// The same for a control with a PropertyChanged signal: the setter also reports the change.
#define STORED_PROPERTY_NOTIFY(Type, Name, member)                                                      \
    Type Name() const { return member; }                                                                \
    void set##Name(Stored::Arg<Type> value)                                                             \
    {                                                                                                   \
        member = value;                                                                                 \
        emit PropertyChanged(QStringLiteral(#Name));                                                    \
    }

template <typename Control>
class StoredProperties {
public:
    struct Property {
        std::function<void(Control&, const PropertyBag&)> read;
        std::function<void(const Control&, PropertyBag&)> write;
    };

    StoredProperties(std::initializer_list<Property> properties) : m_properties(properties) {}

    /// Reads every property in the table's order; absent keys take their read defaults.
    void read(Control& control, const PropertyBag& bag) const
    {
        for (const Property& p : m_properties)
            p.read(control, bag);
    }
    /// Writes every property in the table's order; a value equal to its write default is left out.
    void write(const Control& control, PropertyBag& bag) const
    {
        for (const Property& p : m_properties)
            p.write(control, bag);
    }

    /// A property kept in a data member, read with one default and left out at another.
    template <typename T>
    static Property member(const char* key, T Control::*field, std::type_identity_t<T> readDefault,
                           std::type_identity_t<T> writeDefault)
    {
        const QString name = QString::fromLatin1(key);
        return {[=](Control& c, const PropertyBag& bag) {
                    c.*field = Stored::fromVariant<T>(bag.ReadProperty(name, Stored::toVariant(readDefault)));
                },
                [=](const Control& c, PropertyBag& bag) {
                    bag.WriteProperty(name, Stored::toVariant(c.*field), Stored::toVariant(writeDefault));
                }};
    }
    /// A property kept in a data member, with one default for reading and writing.
    template <typename T>
    static Property member(const char* key, T Control::*field, std::type_identity_t<T> defaultValue = T())
    {
        return member(key, field, defaultValue, defaultValue);
    }

    /// A property read through a setter and written from a getter (any callables taking the control).
    template <typename Get, typename Set, typename T = std::decay_t<std::invoke_result_t<Get, const Control&>>>
    static Property accessor(const char* key, Get get, Set set, std::type_identity_t<T> readDefault,
                             std::type_identity_t<T> writeDefault)
    {
        const QString name = QString::fromLatin1(key);
        return {[=](Control& c, const PropertyBag& bag) {
                    std::invoke(set, c, Stored::fromVariant<T>(bag.ReadProperty(name, Stored::toVariant(readDefault))));
                },
                [=](const Control& c, PropertyBag& bag) {
                    bag.WriteProperty(name, Stored::toVariant(T(std::invoke(get, c))), Stored::toVariant(writeDefault));
                }};
    }
    template <typename Get, typename Set, typename T = std::decay_t<std::invoke_result_t<Get, const Control&>>>
    static Property accessor(const char* key, Get get, Set set, std::type_identity_t<T> defaultValue = T())
    {
        return accessor<Get, Set, T>(key, get, set, defaultValue, defaultValue);
    }

    /// "Enabled": the widget's own flag, on by default.
    static Property enabled() { return accessor("Enabled", &QWidget::isEnabled, &QWidget::setEnabled, true); }

    /// "Font": read only when stored; written unless it is the container's font.
    static Property font()
    {
        return {[](Control& c, const PropertyBag& bag) {
                    if (bag.contains(QStringLiteral("Font")))
                        static_cast<QWidget&>(c).setFont(bag.ReadProperty(QStringLiteral("Font")).value<QFont>());
                },
                [](const Control& c, PropertyBag& bag) {
                    const QFont containerFont = c.parentWidget() ? c.parentWidget()->font() : QFont();
                    bag.WriteProperty(QStringLiteral("Font"), c.font(), containerFont);
                }};
    }

private:
    std::vector<Property> m_properties;
};
