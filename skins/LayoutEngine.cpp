/*
 * Lays out one window from a table, acting on it only through LayoutTarget. runLayout sets the
 * background, then the window size, dresses the member rows, shows the members and finally applies
 * the pack rules. The order decides who wins: a later step overrides an earlier one, and rules of
 * the same kind take effect in the table's order. dress reports the members that must stay hidden,
 * and the visibility pass skips them.
 */
#include "skins/LayoutEngine.h"

namespace Skins {
namespace {

// All conditions must hold. Edition 0 and an empty pack list each mean no restriction.
bool appliesTo(const LayoutRule& rule, const LayoutTarget& target)
{
    if (rule.edition != 0 && target.editionNumber() != rule.edition)
        return false;
    if (rule.design == LayoutRule::OnlyInDesignMode && !target.designMode())
        return false;
    if (rule.design == LayoutRule::OnlyOutsideDesignMode && target.designMode())
        return false;
    if (rule.packs.isEmpty())
        return true;
    // A rule may compare its packs with another named value of the target instead of the pack
    // number.
    const int32_t pack = rule.packGlobal.isEmpty() ? target.packNumber() : target.packValue(rule.packGlobal);
    for (int16_t p : rule.packs)
        if (p == pack)
            return true;
    return false;
}

// The pointer refers into the row's own list, so it is valid only while that row lives and is
// unchanged.
const PictureSpec* upPicture(const MemberSpec& m)
{
    for (const PictureSpec& p : m.pictures)
        if (p.state == PictureState::Up)
            return &p;
    return nullptr;
}

// Finds array rows only, by the index written in the table. An index that dress assigned through
// asNextIndex exists in its copy alone and is not found here.
const MemberSpec* memberSpec(const LayoutTable& table, int index)
{
    for (const MemberSpec& m : table.members)
        if (m.control.isEmpty() && m.index == index)
            return &m;
    return nullptr;
}

/// Dresses one row; returns the index of a member it left hidden for good, else -1.
int dress(MemberSpec m, LayoutTarget& target)
{
    const int16_t pack = target.packNumber();
    // Without its media file the whole row is skipped, before a member is created for it.
    if (!m.onlyWithMediaFile.isEmpty() && !target.mediaFileExists(m.onlyWithMediaFile))
        return -1;
    // The row is a copy because its index is rewritten here. With members 0 to 4 present, member 5
    // is created and the new count gives 6 - 1 = 5. A fixed index is created only above 0, so
    // member 0 must already exist.
    if (m.control.isEmpty() && m.asNextIndex) {
        target.createMember(target.memberCount());
        m.index = target.memberCount() - 1;
    } else if (m.control.isEmpty() && m.index > 0 && !target.memberExists(m.index)) {
        target.createMember(m.index);
    }
    for (const PictureSpec& p : m.pictures)
        target.setPicture(m.index, m.control, p);
    if (m.loopAnimateOff)
        target.setLoopAnimate(m.index, m.control, false);
    switch (m.placement) {
    case Placement::At: target.move(m.index, m.control, m.at); break;
    case Placement::Keep: break;
    // Only the width of the other member counts here, not its position: a width of 100 and an
    // offset of (8, 40) give (108, 40). RightEdge below adds the position and ignores the offset.
    case Placement::WidthPlus:
        target.move(m.index, m.control, {target.memberSize(m.of).width() + m.at.x(), m.at.y()});
        break;
    case Placement::RightEdge: {
        const QPoint from = target.memberPosition(m.of);
        target.move(m.index, m.control, {from.x() + target.memberSize(m.of).width(), from.y()});
        break;
    }
    // The step down uses the height of member 0, not of the previous member. A previous y of 50, a
    // height of 30 and an offset of 4 give 84.
    case Placement::BelowPrevious:
        target.move(m.index, m.control,
                    {m.at.x(), target.memberPosition(m.index - 1).y() + target.memberSize(0).height() + m.at.y()});
        break;
    }
    // A resource string wins over a fixed text. An empty text is set only when emptyToolTip asks
    // for it; otherwise the present tip stays.
    if (m.toolTipString > 0)
        target.setToolTip(m.index, m.control, target.resourceString(m.toolTipString));
    else if (!m.toolTip.isEmpty() || m.emptyToolTip)
        target.setToolTip(m.index, m.control, m.toolTip);
    if (!m.voiceCommand.isEmpty())
        target.setVoiceCommand(m.index, m.control, m.voiceCommand);
    // A negative value leaves the state alone. The pack test below comes later, so it can still
    // disable a control enabled here.
    if (m.enabledAtSetUp >= 0)
        target.setEnabled(m.index, m.control, m.enabledAtSetUp == 1);
    // This hiding is temporary: the index is not returned, so the visibility pass shows the member
    // again. Only the missing Up picture below hides it beyond that pass.
    if (m.hiddenAtSetUp && m.control.isEmpty())
        target.setVisible(m.index, false);
    if (m.disabledInPacks.contains(pack))
        target.setEnabled(m.index, m.control, false);
    if (m.hideWhenUpMissing && m.control.isEmpty()) {
        const PictureSpec* up = upPicture(m);
        if (!up || up->none || !target.bitmapExists(up->name)) {
            target.setVisible(m.index, false);
            return m.index;
        }
    }
    return -1;
}

} // namespace

// Starts a row that leaves the member where it is, for tables that change only its other
// properties.
MemberSpec bareMember(int index)
{
    MemberSpec m;
    m.index = index;
    m.placement = Placement::Keep;
    return m;
}

void runLayout(const LayoutTable& table, LayoutTarget& target)
{
    // A table with a variant is only a selector: the chosen table runs in its place and its own
    // rows are ignored. A chosen table that has a variant itself is not run, which limits the
    // recursion to one level.
    if (table.variant) {
        const LayoutTable chosen = table.variant(target.packValue(table.variantGlobal));
        if (!chosen.procedure.isEmpty() && !chosen.variant)
            runLayout(chosen, target);
        return;
    }
    auto applies = [&target](const LayoutRule& r) { return appliesTo(r, target); };

    // 1. Window tweaks that come before the background.
    for (const LayoutRule& r : table.rules)
        if (r.kind == LayoutRule::ControlVisible && !r.afterWindowSize && !r.afterBackground && applies(r))
            target.setControlVisible(r.name, r.enabled);

    // 2. Background.
    // A background rule that applies decides the name, the empty name too (the empty picture).
    QString background = table.background;
    bool byRule = false;
    // The loop does not stop at the first match, so the last applicable rule names the background.
    for (const LayoutRule& r : table.rules)
        if (r.kind == LayoutRule::Background && applies(r)) {
            background = r.name;
            byRule = true;
        }
    if (!background.isEmpty() || byRule) {
        bool onWindow = false;
        switch (table.placement) {
        case BackgroundPlacement::ByOption: onWindow = target.optionBlackBack(); break;
        case BackgroundPlacement::AlwaysOnImage: onWindow = false; break;
        case BackgroundPlacement::OnWindow: onWindow = true; break;
        }
        // The alternative picture applies only when the option decided against the window and no
        // rule chose the name.
        if (!onWindow && table.placement == BackgroundPlacement::ByOption && !byRule
            && !table.backgroundOnImage.isEmpty())
            background = table.backgroundOnImage;
        target.setBackground(background, onWindow);
    }
    for (const LayoutRule& r : table.rules)
        if (r.kind == LayoutRule::ControlVisible && r.afterBackground && applies(r))
            target.setControlVisible(r.name, r.enabled);

    // 3. Window size.
    bool fixed = false;
    // The last applicable size stands, and any one of them prevents sizing to the picture.
    for (const LayoutRule& r : table.rules)
        if (r.kind == LayoutRule::FixedSize && applies(r)) {
            target.setWindowSize(r.size);
            fixed = true;
        }
    if (!fixed && table.sizeWindowToPicture)
        target.sizeWindowToOwnPicture();
    for (const LayoutRule& r : table.rules)
        if (r.kind == LayoutRule::ControlVisible && r.afterWindowSize && applies(r))
            target.setControlVisible(r.name, r.enabled);

    // 4. Buttons of the array in the table's order, 5. then the window's other skinned controls.
    QList<int> keptHidden;
    // Array members come first because the placement of the other controls may be measured from
    // them.
    for (const MemberSpec& m : table.members)
        if (m.control.isEmpty())
            if (const int hidden = dress(m, target); hidden >= 0)
                keptHidden << hidden;
    for (const MemberSpec& m : table.members)
        if (!m.control.isEmpty())
            dress(m, target);

    // 6. Visibility pass over the array: as far as its count reaches, or over the members that
    // exist where the look leaves a gap.
    const int count = target.memberCount();
    int seen = 0;
    // With members 0, 1 and 5 the count is 3. The plain pass stops after index 2 and misses 5,
    // while passOverExisting goes on until three members are seen. kMaxMemberIndex ends the search
    // if fewer are found.
    for (int i = 0; table.passOverExisting ? seen < count && i <= kMaxMemberIndex : i < count; ++i) {
        if (!target.memberExists(i))
            continue;
        ++seen;
        if (table.style == LayoutStyle::Extended)
            target.setScalePixels(i);
        if (!keptHidden.contains(i))
            target.setVisible(i, true);
    }

    // 7. Pack rules after the visibility pass, in the table's order.
    for (const LayoutRule& r : table.rules) {
        // These rules run last so that a Hide is not undone by the visibility pass.
        if (!applies(r))
            continue;
        switch (r.kind) {
        case LayoutRule::Hide:
            for (int i : r.members)
                target.setVisible(i, false);
            break;
        case LayoutRule::Move:
            for (int i : r.members)
                target.move(i, QString(), r.at);
            break;
        // The source's position is read now, so an earlier Move of it counts. A source at (100,
        // 200) with offset (10, 0) places the members at (110, 200).
        case LayoutRule::PlaceFrom:
            if (target.memberExists(r.source))
                for (int i : r.members)
                    target.move(i, QString(), target.memberPosition(r.source) + r.at);
            break;
        case LayoutRule::HideWhenUpMissing:
            for (int i : r.members) {
                if (!target.memberExists(i))
                    continue;
                // A member without a row, or whose row has no Up picture, counts as missing and is
                // hidden too.
                const MemberSpec* m = memberSpec(table, i);
                const PictureSpec* up = m ? upPicture(*m) : nullptr;
                if (!up || up->none || !target.bitmapExists(up->name))
                    target.setVisible(i, false);
            }
            break;
        case LayoutRule::Disable:
        case LayoutRule::Enable:
            for (int i : r.members)
                target.setEnabled(i, QString(), r.kind == LayoutRule::Enable);
            break;
        case LayoutRule::Show:
            for (int i : r.members)
                target.setVisible(i, true);
            break;
        case LayoutRule::Timer:
            target.setTimer(r.name, r.interval, r.enabled);
            break;
        case LayoutRule::Logo:
            target.placeControl(r.name, r.at, r.enabled);
            break;
        // These kinds were applied in steps 1 to 3, where their order matters, and must not run
        // again.
        case LayoutRule::ControlVisible:
        case LayoutRule::Background:
        case LayoutRule::FixedSize:
            break;
        }
    }
}

QString stateName(PictureState state)
{
    switch (state) {
    case PictureState::Up: return QStringLiteral("Up");
    case PictureState::Move: return QStringLiteral("Move");
    case PictureState::Down: return QStringLiteral("Down");
    case PictureState::Disable: return QStringLiteral("Disable");
    }
    // A value outside the enumeration gives an empty name.
    return QString();
}

} // namespace Skins
