#pragma once
// A PageLayoutTarget for the page-layout tests: no window, only the state the layout leaves.
#include "page/PageWindowLayout.h"

#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace PageWindowLayout {

/// A PageLayoutTarget without a window: keeps the state the layout leaves behind.
class PageLayoutRecorder : public PageLayoutTarget {
public:
    struct Control {
        QMap<QString, QString> pictures; ///< property -> picture name (Help/Program marked)
        QMap<QString, QVariant> values;
        QRect geometry;
        bool created = false;
    };

    PageLayoutRecorder();

    bool blackBack = false;
    bool helpLibrary = true;
    int volume = 16000;
    /// Picture sizes by name; any other picture is 24 x 24, a picture named in `missing` empty.
    QMap<QString, QSize> sizes;
    QStringList missing;
    std::function<QString(int)> strings;

    QMap<QString, Control> controls; ///< by "Name" or "Name(i)"
    QStringList order;               ///< control keys in the order first touched
    QStringList calls;               ///< z-order changes and method calls, in order

    bool optionBlackBack() const override { return blackBack; }
    QString resourceString(int number) const override;
    int waveVolume() const override { return volume; }
    bool loadHelpLibrary() override;
    void freeHelpLibrary() override;
    QSize pictureSize(const PictureRef& picture) const override;
    void createMember(const QString& control, int index) override;
    void setPicture(const QString& control, int index, const QString& property, const PictureRef& picture) override;
    void setProperty(const QString& control, int index, const QString& property, const QVariant& value) override;
    QRect geometry(const QString& control, int index) const override;
    void zOrder(const QString& control, bool front) override;
    void call(const QString& control, int index, const QString& method) override;

    /// One line per control in the order first touched: key, place, size, visibility, pictures
    /// and tooltip.
    QString dump() const;
    /// The line of one control.
    QString line(const QString& key) const;

private:
    Control& touch(const QString& control, int index);
    bool m_helpLoaded = false;
};

} // namespace PageWindowLayout
