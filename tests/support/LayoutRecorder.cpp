/*
 * Takes a layout's calls in place of a window and keeps what they leave. Each setter updates the
 * kept state and appends a line to steps, so a test can check both the final look and the order of
 * the calls. Calls that name a member or a control go through find(); for a member that does not
 * exist the state stays as it was, but the step is still written. The background has to be set
 * before the window is sized to it, because the sizing reads what was kept. dump() turns part of
 * the final state into text to compare.
 */
#include "LayoutRecorder.h"

namespace Skins {

LayoutRecorder::LayoutRecorder()
{
    members[0] = RecordedMember{};
}

// QMap tells keys apart by case, so the keys are scanned instead of looked up. An entry in sizes
// wins even when bitmaps lacks the name; without one, a held name gets pictureSize.
QSize LayoutRecorder::sizeOf(const QString& name) const
{
    for (auto it = sizes.begin(); it != sizes.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return bitmapExists(name) ? pictureSize : QSize(0, 0);
}

bool LayoutRecorder::bitmapExists(const QString& name) const
{
    return bitmaps.contains(name, Qt::CaseInsensitive);
}

// With no strings function set, number 12 gives "#12".
QString LayoutRecorder::resourceString(int number) const
{
    return strings ? strings(number) : QStringLiteral("#%1").arg(number);
}

// For an index that is not there, value() gives a fresh RecordedMember, so the answer is the
// position a created member starts at and nothing is inserted.
QPoint LayoutRecorder::memberPosition(int index) const
{
    return members.value(index).at;
}

// A control name wins over the index, and its record is made on first use, so controls need no
// create call. The pointer goes into the map: use it before the map changes.
RecordedMember* LayoutRecorder::find(int index, const QString& control)
{
    if (!control.isEmpty())
        return &controls[control];
    auto it = members.find(index);
    return it == members.end() ? nullptr : &*it;
}

void LayoutRecorder::setBackground(const QString& name, bool onWindow)
{
    requests << name;
    background = name;
    backgroundOnWindow = onWindow;
    steps << QStringLiteral("background %1 on %2").arg(name, onWindow ? "window" : "PictureBackground");
}

// Takes pictureSize, not an entry of sizes, and writes its step even when the size stays.
void LayoutRecorder::sizeWindowToOwnPicture()
{
    // A window without a picture of its own keeps no size from it; an empty picture keeps the
    // window's design size.
    if (backgroundOnWindow && !background.isEmpty())
        windowSize = pictureSize;
    else if (!backgroundOnWindow)
        windowSize = QSize(0, 0);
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

// After an interval of 500, a call with -1 keeps 500 and changes only the flag; a timer not seen
// before gets 0.
void LayoutRecorder::setTimer(const QString& timer, int interval, bool enabled)
{
    // Below 0 the interval stays as it was.
    timers[timer] = {interval >= 0 ? interval : timers.value(timer).first, enabled};
    if (interval >= 0)
        steps << QStringLiteral("%1 %2 ms %3").arg(timer).arg(interval).arg(enabled ? "on" : "off");
    else
        steps << QStringLiteral("%1 %2").arg(timer, enabled ? "on" : "off");
}

// An index already there starts over with default values, losing its pictures and texts.
void LayoutRecorder::createMember(int index)
{
    members[index] = RecordedMember{};
    steps << QStringLiteral("create %1").arg(index);
}

void LayoutRecorder::setPicture(int index, const QString& control, const PictureSpec& picture)
{
    if (!picture.none)
        requests << picture.name;
    if (RecordedMember* m = find(index, control)) {
        m->pictures[picture.state] = picture;
        // Only the Up picture decides the size; pictures for other states leave it alone.
        if (picture.state == PictureState::Up)
            m->size = picture.none ? QSize(0, 0) : sizeOf(picture.name);
    }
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

// The empty name makes find() look only in the array; a control's visibility is kept in
// controlVisible.
void LayoutRecorder::setVisible(int index, bool visible)
{
    if (RecordedMember* m = find(index, QString()))
        m->visible = visible;
    steps << QStringLiteral("%1 %2").arg(index).arg(visible ? "show" : "hide");
}

void LayoutRecorder::setLoopAnimate(int index, const QString& control, bool on)
{
    if (RecordedMember* m = find(index, control))
        m->loopAnimate = on;
    steps << QStringLiteral("%1 loopAnimate %2").arg(control.isEmpty() ? QString::number(index) : control).arg(on);
}

void LayoutRecorder::setScalePixels(int index)
{
    if (RecordedMember* m = find(index, QString()))
        m->scalePixels = true;
    steps << QStringLiteral("%1 pixels").arg(index);
}

// Timers, controlVisible, controlPlace, member sizes, loopAnimate and scalePixels are not in this
// text, so a check on them has to read the fields.
QString LayoutRecorder::dump() const
{
    QStringList lines;
    lines << QStringLiteral("background %1 on %2 size %3x%4")
                 .arg(background, backgroundOnWindow ? "window" : "PictureBackground")
                 .arg(windowSize.width())
                 .arg(windowSize.height());
    // Member 0 moved to 10,20 with nothing else set reads: 0 at=10,20 tip="" hidden enabled.
    auto line = [](const QString& id, const RecordedMember& m, bool arrayMember) {
        QStringList parts{id};
        // This list fixes the order of the pictures in the text. A state never set is skipped,
        // while one set to no picture prints as none.
        for (PictureState s : {PictureState::Up, PictureState::Move, PictureState::Down,
                               PictureState::Disable}) {
            if (!m.pictures.contains(s))
                continue;
            // operator[] on a const map returns a copy, which this reference keeps alive for the
            // loop pass.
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
    // QMap runs in key order, so the text does not depend on the order of creation.
    for (auto it = members.begin(); it != members.end(); ++it)
        lines << line(QString::number(it.key()), it.value(), true);
    for (auto it = controls.begin(); it != controls.end(); ++it)
        lines << line(it.key(), it.value(), false);
    return lines.join(u'\n');
}

} // namespace Skins
