#pragma once
// The stored settings of one control instance: named values kept with the window that holds it.
// Keys are compared without regard to case; a value equal to its default is not written.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class PropertyBag {
public:
    /// The stored value, or the default when the key is absent.
    QVariant ReadProperty(const QString& key, const QVariant& defaultValue = QVariant()) const;
    /// Stores the value under the key, or removes the key when the value equals the default.
    void WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue = QVariant());

    bool contains(const QString& key) const;
    /// The keys in the order they were first written.
    QStringList keys() const;

private:
    qsizetype find(const QString& key) const;
    QList<QPair<QString, QVariant>> m_values;
};
