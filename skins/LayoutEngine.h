#pragma once
// The layout engine: a skinned window's look as a data table (LayoutTable) and a small interpreter
// (runLayout) that dresses any LayoutTarget with it in the fixed order every layout follows:
// window tweaks, background, window size, buttons in index order, other skinned controls, the
// visibility pass, then the pack rules that must come after the visibility pass.
//
// The interpreter knows no widgets. A window implements LayoutTarget over its own controls; tests
// use LayoutRecorder, which keeps the resulting state and the order of the steps, and dump() it.
#include <QList>
#include <QMap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace Skins {

/// The four pictures of a picture button.
enum class PictureState { Up, Move, Down, Disable };

/// One picture assignment: a bitmap by name, or explicitly no picture at all. A name the library
/// lacks (the empty name too) loads the empty picture, which is not the same as `none`: the empty
/// picture is still an assignment the window makes.
struct PictureSpec {
    PictureState state = PictureState::Up;
    QString name; ///< bitmap name; ignored when `none` is set
    bool none = false;
};

/// Where a row puts its member.
enum class Placement {
    At,        ///< at `at`
    Keep,      ///< the row does not move the member
    WidthPlus, ///< left = width of member `of` + `at.x()`, top = `at.y()`
    RightEdge, ///< left = left + width of member `of`, top = top of member `of`
    /// A board's next row: left = `at.x()` (the column's left), top = top of the member before it
    /// + height of member 0 + `at.y()` (the gap)
    BelowPrevious,
};

/// One skinned control: a member of the button array (`control` empty) or a named control of the
/// window such as "CmdSettings".
/// A look may name one index in several rows (a counted pass that gives pictures, and a later row
/// that places it); the member is created by the first.
struct MemberSpec {
    int index = 0;
    QString control;
    QList<PictureSpec> pictures; ///< in the order they are assigned
    QPoint at{0, 0};
    Placement placement = Placement::At;
    int of = -1;            ///< the member a computed place is taken from
    QString toolTip;        ///< a literal tooltip
    int toolTipString = 0;  ///< else: entry RadarivaOffset + n of the string table (0: none)
    bool emptyToolTip = false; ///< the tooltip is set, to the empty text
    QString voiceCommand;   ///< spoken word (empty: none)
    QList<int16_t> disabledInPacks; ///< disabled while it is created, in these packs
    bool loopAnimateOff = false; ///< `loopAnimate` set False after the pictures
    QString onlyWithMediaFile;   ///< the row runs only when this file is on the content media
    /// Set while the member is set up, after its tooltip and spoken word: enabled (1) or disabled
    /// (0), -1 for neither; then hidden when `hiddenAtSetUp`; then `disabledInPacks`.
    int enabledAtSetUp = -1;
    bool hiddenAtSetUp = false;
    /// Hidden right after it is dressed when the library lacks its normal bitmap; the visibility
    /// pass then leaves it hidden.
    bool hideWhenUpMissing = false;
    /// Created as the next index of the array (its count) and dressed as its last member
    /// (count - 1); `index` names the member this gives in a complete array.
    bool asNextIndex = false;
};

/// A row that only creates its member: no pictures, no place, no tooltip.
MemberSpec bareMember(int index);

/// Rules that refine a look by pack (or for every pack when `packs` is empty).
struct LayoutRule {
    enum Kind {
        Hide,             ///< hide `members` after the visibility pass
        Move,             ///< move `members[0]` to `at` after the visibility pass
        PlaceFrom,        ///< place `members` at the place of member `source` plus `at`
        HideWhenUpMissing,///< hide each of `members` whose normal bitmap the library lacks
        Disable,          ///< disable `members` after the visibility pass
        Background,       ///< use `name` as the background bitmap
        FixedSize,        ///< the window takes `size` instead of its picture's size
        Timer,            ///< timer `name`: `interval` ms (below 0: as it was), running when `enabled`
        Logo,             ///< control `name` placed at `at`, shown when `enabled`, auto-sized
        ControlVisible,   ///< control `name` shown or hidden (`enabled`) before the background
        Show,             ///< show `members` after the visibility pass
        Enable,           ///< enable `members` after the visibility pass
    };
    enum DesignCondition { AnyMode, OnlyInDesignMode, OnlyOutsideDesignMode };
    Kind kind = Hide;
    /// The values of the pack the rule applies to (empty: every pack). The pack is `PackNumber`
    /// unless `packGlobal` names another of the program's pack values ("VelmoraPack").
    QList<int16_t> packs;
    QString packGlobal;
    int edition = 0; ///< only in this edition (0: any)
    DesignCondition design = AnyMode;
    QList<int> members;
    QPoint at{0, 0};
    int source = -1;
    QString name;
    QSize size;
    int interval = 0;
    bool enabled = false;
    bool afterWindowSize = false; ///< ControlVisible: after the window size, not before the background
    bool afterBackground = false; ///< ControlVisible: between the background and the window size
};

/// Where the background goes.
enum class BackgroundPlacement {
    ByOption,        ///< the window's own picture when "OptionBlackBack" reads True, else the image
    AlwaysOnImage,   ///< always the image control `PictureBackground`
    OnWindow,        ///< always the window's own picture (players)
};

/// Two start-screen styles and the looks that follow neither.
enum class LayoutStyle { Classic, Extended, Own, PageWindow, Player };

/// One look of one window.
struct LayoutTable {
    QString procedure;  ///< the layout's name, e.g. "setPicturesToControlsLindmoor3"
    LayoutStyle style = LayoutStyle::Classic;
    QString background;
    /// ByOption only: the bitmap the image control takes instead of `background` (empty: the same).
    QString backgroundOnImage;
    BackgroundPlacement placement = BackgroundPlacement::ByOption;
    bool sizeWindowToPicture = true;
    QList<MemberSpec> members;   ///< in the order the look handles them
    QList<LayoutRule> rules;
    /// The visibility pass walks the members that exist, not the indices 0 to count - 1 (for a
    /// look that leaves a gap in the array).
    bool passOverExisting = false;
    /// A look with one table per value of a pack value of the program: `variant` gives the table
    /// for the value of `variantGlobal`; a table without a procedure name means the look does
    /// nothing at all for that value.
    QString variantGlobal;
    std::function<LayoutTable(int32_t)> variant;
};

/// What the interpreter may do to a window, and ask of it.
class LayoutTarget {
public:
    virtual ~LayoutTarget() = default;

    // questions
    virtual bool optionBlackBack() const = 0;
    virtual int16_t packNumber() const = 0;
    virtual bool designMode() const = 0;
    virtual int32_t editionNumber() const = 0;
    /// A pack value of the program by name ("VelmoraPack"); `PackNumber` for any other name.
    virtual int32_t packValue(const QString& name) const = 0;
    /// Whether the file lies on the content media (the path manager's media path, kind 1).
    virtual bool mediaFileExists(const QString& file) const = 0;
    virtual bool bitmapExists(const QString& name) const = 0;
    virtual QString resourceString(int number) const = 0;
    virtual bool memberExists(int index) const = 0;
    /// Number of members of the button array (control-array Count).
    virtual int memberCount() const = 0;
    virtual QPoint memberPosition(int index) const = 0;
    virtual QSize memberSize(int index) const = 0;

    // window
    virtual void setBackground(const QString& name, bool onWindow) = 0;
    /// Width and height of the window become those of its own picture.
    virtual void sizeWindowToOwnPicture() = 0;
    virtual void setWindowSize(const QSize& size) = 0;
    virtual void setControlVisible(const QString& control, bool visible) = 0;
    virtual void placeControl(const QString& control, const QPoint& at, bool visible) = 0;
    virtual void setTimer(const QString& timer, int interval, bool enabled) = 0;

    // members of the button array (control empty) or named controls
    /// A created member starts hidden at 680, 295, 2 x 2, as member 0 of the window's design.
    virtual void createMember(int index) = 0;
    virtual void setPicture(int index, const QString& control, const PictureSpec& picture) = 0;
    virtual void move(int index, const QString& control, const QPoint& at) = 0;
    virtual void setToolTip(int index, const QString& control, const QString& text) = 0;
    virtual void setVoiceCommand(int index, const QString& control, const QString& word) = 0;
    virtual void setEnabled(int index, const QString& control, bool enabled) = 0;
    virtual void setVisible(int index, bool visible) = 0;
    virtual void setLoopAnimate(int index, const QString& control, bool on) = 0;
    /// Extended style: the member's scale mode becomes pixels.
    virtual void setScalePixels(int index) = 0;
};

/// Where a created member starts, before a look places it.
inline constexpr QPoint kCreatedMemberAt{680, 295};
inline constexpr QSize kCreatedMemberSize{2, 2};
/// The highest index a member of the button array can have.
inline constexpr int kMaxMemberIndex = 32767;

/// Dresses the target with the table.
void runLayout(const LayoutTable& table, LayoutTarget& target);

/// "Up", "Move", "Down" or "Disable".
QString stateName(PictureState state);

} // namespace Skins
