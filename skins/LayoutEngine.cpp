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

// --- LayoutRecorder ---

LayoutRecorder::LayoutRecorder()
{
    members[0].at = QPoint(680, 295);
}

bool LayoutRecorder::bitmapExists(const QString& name) const
{
    return bitmaps.contains(name, Qt::CaseInsensitive);
}

QString LayoutRecorder::resourceString(int number) const
{
    return strings ? strings(number) : QStringLiteral("#%1").arg(number);
}

QPoint LayoutRecorder::memberPosition(int index) const
{
    return members.value(index).at;
}

RecordedMember* LayoutRecorder::find(int index, const QString& control)
{
    if (!control.isEmpty())
        return &controls[control];
    auto it = members.find(index);
    return it == members.end() ? nullptr : &*it;
}

void LayoutRecorder::setBackground(const QString& name, bool onWindow)
{
    background = name;
    backgroundOnWindow = onWindow;
    steps << QStringLiteral("background %1 on %2").arg(name, onWindow ? "window" : "PictureBackground");
}

void LayoutRecorder::sizeWindowToOwnPicture()
{
    // A window without a picture of its own keeps no size from it.
    windowSize = backgroundOnWindow ? pictureSize : QSize(0, 0);
    steps << QStringLiteral("size to own picture");
}

void LayoutRecorder::setWindowSize(const QSize& size)
{
    windowSize = size;
    steps << QStringLiteral("size %1x%2").arg(size.width()).arg(size.height());
}

void LayoutRecorder::setControlVisible(const QString& control, bool visible)
{
    controlVisible[control] = visible;
    steps << QStringLiteral("%1 visible %2").arg(control).arg(visible);
}

void LayoutRecorder::placeControl(const QString& control, const QPoint& at, bool visible)
{
    controlPlace[control] = at;
    controlVisible[control] = visible;
    steps << QStringLiteral("%1 at %2,%3 visible %4").arg(control).arg(at.x()).arg(at.y()).arg(visible);
}

void LayoutRecorder::setTimer(const QString& timer, int interval, bool enabled)
{
    timers[timer] = {interval, enabled};
    steps << QStringLiteral("%1 %2 ms %3").arg(timer).arg(interval).arg(enabled ? "on" : "off");
}

void LayoutRecorder::createMember(int index)
{
    members[index] = RecordedMember{};
    steps << QStringLiteral("create %1").arg(index);
}

void LayoutRecorder::setPicture(int index, const QString& control, const PictureSpec& picture)
{
    if (RecordedMember* m = find(index, control))
        m->pictures[picture.state] = picture;
    steps << QStringLiteral("%1 %2 %3")
                 .arg(control.isEmpty() ? QString::number(index) : control, stateName(picture.state),
                      picture.none ? QStringLiteral("none") : picture.name);
}

void LayoutRecorder::move(int index, const QString& control, const QPoint& at)
{
    if (RecordedMember* m = find(index, control))
        m->at = at;
    steps << QStringLiteral("%1 move %2,%3")
                 .arg(control.isEmpty() ? QString::number(index) : control)
                 .arg(at.x())
                 .arg(at.y());
}

void LayoutRecorder::setToolTip(int index, const QString& control, const QString& text)
{
    if (RecordedMember* m = find(index, control))
        m->toolTip = text;
    steps << QStringLiteral("%1 tip %2").arg(control.isEmpty() ? QString::number(index) : control, text);
}

void LayoutRecorder::setVoiceCommand(int index, const QString& control, const QString& word)
{
    if (RecordedMember* m = find(index, control))
        m->voiceCommand = word;
    steps << QStringLiteral("%1 voice %2").arg(control.isEmpty() ? QString::number(index) : control, word);
}

void LayoutRecorder::setEnabled(int index, const QString& control, bool enabled)
{
    if (RecordedMember* m = find(index, control))
        m->enabled = enabled;
    steps << QStringLiteral("%1 %2")
                 .arg(control.isEmpty() ? QString::number(index) : control, enabled ? "enable" : "disable");
}

void LayoutRecorder::setVisible(int index, bool visible)
{
    if (RecordedMember* m = find(index, QString()))
        m->visible = visible;
    steps << QStringLiteral("%1 %2").arg(index).arg(visible ? "show" : "hide");
}

void LayoutRecorder::setScalePixels(int index)
{
    if (RecordedMember* m = find(index, QString()))
        m->scalePixels = true;
    steps << QStringLiteral("%1 pixels").arg(index);
}

QString LayoutRecorder::dump() const
{
    QStringList lines;
    lines << QStringLiteral("background %1 on %2 size %3x%4")
                 .arg(background, backgroundOnWindow ? "window" : "PictureBackground")
                 .arg(windowSize.width())
                 .arg(windowSize.height());
    auto line = [](const QString& id, const RecordedMember& m, bool arrayMember) {
        QStringList parts{id};
        for (PictureState s : {PictureState::Up, PictureState::Move, PictureState::Down,
                               PictureState::Disable}) {
            if (!m.pictures.contains(s))
                continue;
            const PictureSpec& p = m.pictures[s];
            parts << stateName(s) + u'=' + (p.none ? QStringLiteral("none") : p.name);
        }
        parts << QStringLiteral("at=%1,%2").arg(m.at.x()).arg(m.at.y());
        parts << QStringLiteral("tip=\"%1\"").arg(m.toolTip);
        if (!m.voiceCommand.isEmpty())
            parts << QStringLiteral("voice=\"%1\"").arg(m.voiceCommand);
        if (arrayMember)
            parts << (m.visible ? QStringLiteral("visible") : QStringLiteral("hidden"));
        parts << (m.enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        return parts.join(u' ');
    };
    for (auto it = members.begin(); it != members.end(); ++it)
        lines << line(QString::number(it.key()), it.value(), true);
    for (auto it = controls.begin(); it != controls.end(); ++it)
        lines << line(it.key(), it.value(), false);
    return lines.join(u'\n');
}

} // namespace Skins
