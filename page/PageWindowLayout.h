#pragma once
// The page window's standard look (FormMain.SetPicturesToControls): which pictures its skinned
// controls take, where they stand in each LayoutMode, their tooltips and visibility by edition,
// pack, product and options. The layout knows no widgets: it dresses a PageLayoutTarget, which the
// page window implements over its controls and PageLayoutRecorder implements for tests.
//
// Controls are named as the window names them ("ButtonTools", "VScroll1"); members of control
// arrays carry their index, other controls index -1.
#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace PageWindowLayout {

/// Where a picture comes from.
enum class Library { Resource, Help, Program };

struct PictureRef {
    QString name;   ///< bitmap name; for Library::Program the resource number as text
    Library library = Library::Resource;
    bool small = false; ///< loaded with the 70 % flag (shrunk in SmallScreenMode)
};

/// What the layout does to the page window and asks of it.
class PageLayoutTarget {
public:
    virtual ~PageLayoutTarget() = default;

    virtual bool optionBlackBack() const = 0;
    /// String resource RadarivaOffset + number.
    virtual QString resourceString(int number) const = 0;
    /// The wave-out volume, 0 to 32767.
    virtual int waveVolume() const = 0;
    /// Loads the help-picture library for the show-help pictures; false when it is missing.
    virtual bool loadHelpLibrary() = 0;
    virtual void freeHelpLibrary() = 0;
    /// The size of a picture in pixels (empty when the library lacks it).
    virtual QSize pictureSize(const PictureRef& picture) const = 0;

    /// Creates member `index` of a control array as a hidden copy of member 0.
    virtual void createMember(const QString& control, int index) = 0;
    /// Sets a picture property ("Picture", "PictureDown", "PictureMove", "NextUpPic", ...); picture
    /// buttons take the size of their "Picture", horizontal bars of their track, vertical bars the
    /// width of "PrevUpPic".
    virtual void setPicture(const QString& control, int index, const QString& property, const PictureRef& picture) = 0;
    /// Sets a plain property: "Left", "Top", "Width", "Height", "Visible", "ToolTipText",
    /// "NavigationButtonFlag", "Min", "Max", "Value", "ScaleMode", "BackColor".
    virtual void setProperty(const QString& control, int index, const QString& property, const QVariant& value) = 0;
    virtual QRect geometry(const QString& control, int index) const = 0;
    /// Brings a control to the front (true) or sends it to the back of the window's z-order.
    virtual void zOrder(const QString& control, bool front) = 0;
    /// Runs a method of a control: "Init" of a scroll bar, "open" and "play" of the logo player.
    virtual void call(const QString& control, int index, const QString& method) = 0;
};

/// The partner firm's web site: the pack-4 button's tooltip and the address its click opens.
QString partnerSiteAddress();

/// Dresses the page window with its standard look for the running edition, pack and LayoutMode.
void SetPicturesToControls(PageLayoutTarget& target);

/// The standard look with the tool row, unit navigator and volume bar left to the strip areas (pack 5
/// with FlashPageButtons).
void setPicturesToControlsBF(PageLayoutTarget& target);

/// The 1024-pixel look of the Corvane packs and editions 22 to 27 and 29 to 31.
void SetPicturesToControlsCorvane(PageLayoutTarget& target);

/// "Name" or "Name(i)".
QString controlKey(const QString& control, int index);

} // namespace PageWindowLayout
