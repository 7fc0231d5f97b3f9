#include "skins/LayoutEngine.h"

namespace Skins {
namespace {

bool appliesTo(const LayoutRule& rule, int16_t pack)
{
    return rule.packs.isEmpty() || rule.packs.contains(pack);
}

const PictureSpec* upPicture(const MemberSpec& m)
{
    for (const PictureSpec& p : m.pictures)
        if (p.state == PictureState::Up)
            return &p;
    return nullptr;
}

const MemberSpec* memberSpec(const LayoutTable& table, int index)
{
    for (const MemberSpec& m : table.members)
        if (m.control.isEmpty() && m.index == index)
            return &m;
    return nullptr;
}

void dress(const MemberSpec& m, LayoutTarget& target)
{
    const int16_t pack = target.packNumber();
    if (m.control.isEmpty() && m.index > 0 && !target.memberExists(m.index))
        target.createMember(m.index);
    for (const PictureSpec& p : m.pictures)
        target.setPicture(m.index, m.control, p);
    target.move(m.index, m.control, m.at);
    if (m.toolTipString > 0)
        target.setToolTip(m.index, m.control, target.resourceString(m.toolTipString));
    else if (!m.toolTip.isEmpty())
        target.setToolTip(m.index, m.control, m.toolTip);
    if (!m.voiceCommand.isEmpty())
        target.setVoiceCommand(m.index, m.control, m.voiceCommand);
    if (m.disabledInPacks.contains(pack))
        target.setEnabled(m.index, m.control, false);
}

} // namespace

void runLayout(const LayoutTable& table, LayoutTarget& target)
{
    const int16_t pack = target.packNumber();

    // 1. Window tweaks that come before the background.
    for (const LayoutRule& r : table.rules)
        if (r.kind == LayoutRule::ControlVisible && appliesTo(r, pack))
            target.setControlVisible(r.name, r.enabled);

    // 2. Background.
    QString background = table.background;
    for (const LayoutRule& r : table.rules)
        if (r.kind == LayoutRule::Background && appliesTo(r, pack))
            background = r.name;
    if (!background.isEmpty()) {
        bool onWindow = false;
        switch (table.placement) {
        case BackgroundPlacement::ByOption: onWindow = target.optionBlackBack(); break;
        case BackgroundPlacement::AlwaysOnImage: onWindow = false; break;
        case BackgroundPlacement::OnWindow: onWindow = true; break;
        }
        target.setBackground(background, onWindow);
    }

    // 3. Window size.
    bool fixed = false;
    for (const LayoutRule& r : table.rules)
        if (r.kind == LayoutRule::FixedSize && appliesTo(r, pack)) {
            target.setWindowSize(r.size);
            fixed = true;
        }
    if (!fixed && table.sizeWindowToPicture)
        target.sizeWindowToOwnPicture();

    // 4. Buttons of the array in the table's order, 5. then the window's other skinned controls.
    for (const MemberSpec& m : table.members)
        if (m.control.isEmpty())
            dress(m, target);
    for (const MemberSpec& m : table.members)
        if (!m.control.isEmpty())
            dress(m, target);

    // 6. Visibility pass over the array, as far as its count reaches.
    const int count = target.memberCount();
    for (int i = 0; i < count; ++i) {
        if (!target.memberExists(i))
            continue;
        if (table.style == LayoutStyle::Extended)
            target.setScalePixels(i);
        target.setVisible(i, true);
    }

    // 7. Pack rules after the visibility pass, in the table's order.
    for (const LayoutRule& r : table.rules) {
        if (!appliesTo(r, pack))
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
        case LayoutRule::PlaceFrom:
            if (target.memberExists(r.source))
                for (int i : r.members)
                    target.move(i, QString(), target.memberPosition(r.source) + r.at);
            break;
        case LayoutRule::HideWhenUpMissing:
            for (int i : r.members) {
                const MemberSpec* m = memberSpec(table, i);
                const PictureSpec* up = m ? upPicture(*m) : nullptr;
                if (!up || up->none || !target.bitmapExists(up->name))
                    target.setVisible(i, false);
            }
            break;
        case LayoutRule::Disable:
            for (int i : r.members)
                target.setEnabled(i, QString(), false);
            break;
        case LayoutRule::Timer:
            target.setTimer(r.name, r.interval, r.enabled);
            break;
        case LayoutRule::Logo:
            target.placeControl(r.name, r.at, r.enabled);
            break;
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
    return QString();
}

} // namespace Skins
