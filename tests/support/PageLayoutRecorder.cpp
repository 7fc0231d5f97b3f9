/*
 * Keeps each control's geometry, values and pictures in a map keyed by name and index, and turns
 * that state into comparable text. The writing methods for properties, pictures and members go
 * through touch(), which also fixes the line order of dump(), while z-order changes, method calls
 * and library loads only append to the separate call list. Pictures are never opened:
 * pictureSize() answers from the tables the test filled in and from whether the help library is
 * loaded, and setPicture() sizes controls by that answer.
 */
#include "PageLayoutRecorder.h"

namespace PageWindowLayout {

namespace {

bool isVerticalBar(const QString& c)
{
    return c == u"VScroll1" || c == u"Volume";
}

} // namespace

// Written straight into the map, not through touch(), so this control appears in dump() only once
// the layout itself has touched it.
PageLayoutRecorder::PageLayoutRecorder()
{
    // Design places of the controls that the layout moves relative to where they stand.
    controls[QStringLiteral("HScrollAudio")].geometry = QRect(0, 565, 0, 0);
}

// Creates the control on first use. The check on `order` keeps a key from being listed twice, so
// dump() gives one line per control however often it is written.
PageLayoutRecorder::Control& PageLayoutRecorder::touch(const QString& control, int index)
{
    const QString key = controlKey(control, index);
    if (!order.contains(key))
        order.append(key);
    return controls[key];
}

QString PageLayoutRecorder::resourceString(int number) const
{
    return strings ? strings(number) : QStringLiteral("res %1").arg(number);
}

// The call is logged even when `helpLibrary` is false and the load therefore fails.
bool PageLayoutRecorder::loadHelpLibrary()
{
    m_helpLoaded = helpLibrary;
    calls.append(QStringLiteral("load Help.dll"));
    return m_helpLoaded;
}

void PageLayoutRecorder::freeHelpLibrary()
{
    m_helpLoaded = false;
    calls.append(QStringLiteral("free Help.dll"));
}

QSize PageLayoutRecorder::pictureSize(const PictureRef& picture) const
{
    // Being listed as missing wins over an entry in `sizes`. Case is ignored here, but the lookup
    // in `sizes` below is case-sensitive.
    if (missing.contains(picture.name, Qt::CaseInsensitive))
        return {0, 0};
    // Help pictures measure empty before a successful load and again after freeHelpLibrary(), so a
    // layout that sets them outside that span leaves "(missing)" in the dump.
    if (picture.library == Library::Help && !m_helpLoaded)
        return {0, 0};
    return sizes.value(picture.name, QSize(24, 24));
}

void PageLayoutRecorder::createMember(const QString& control, int index)
{
    // Member 0 is copied with its pictures, values and geometry before touch() may insert a new
    // entry. Creating an existing member again overwrites all its state.
    Control copy = controls.value(controlKey(control, 0));
    Control& c = touch(control, index);
    c = copy;
    c.created = true;
    c.values[QStringLiteral("Visible")] = false;
}

void PageLayoutRecorder::setPicture(const QString& control, int index, const QString& property,
                                    const PictureRef& picture)
{
    Control& c = touch(control, index);
    QString name = picture.name;
    if (picture.library == Library::Help)
        name = QStringLiteral("Help.dll:") + name;
    else if (picture.library == Library::Program)
        name = QStringLiteral("program:") + name;
    // The marks add up: a small help picture "a" that is missing is kept as "Help.dll:a@70%
    // (missing)". The mark does not scale the size used below.
    if (picture.small)
        name += QStringLiteral("@70%");
    const QSize size = pictureSize(picture);
    if (size.isEmpty())
        name += QStringLiteral(" (missing)");
    c.pictures[property] = name;
    // The form keeps the picture's name, but its geometry does not follow the picture.
    if (control == u"FormMain")
        return;
    // Ordinary controls take the whole size of their "Picture", 0 x 0 when it is missing. The
    // vertical bars take only their width, from "PrevUpPic", and keep their height.
    if (property == u"Picture" && !isVerticalBar(control))
        c.geometry.setSize(size);
    else if (property == u"PrevUpPic" && isVerticalBar(control))
        c.geometry.setWidth(size.width());
}

void PageLayoutRecorder::setProperty(const QString& control, int index, const QString& property, const QVariant& value)
{
    Control& c = touch(control, index);
    // Moving keeps the size, and setting a size keeps the top left corner. These four names never
    // reach `values`, so a control's place has one source.
    if (property == u"Left")
        c.geometry.moveLeft(value.toInt());
    else if (property == u"Top")
        c.geometry.moveTop(value.toInt());
    else if (property == u"Width")
        c.geometry.setWidth(value.toInt());
    else if (property == u"Height")
        c.geometry.setHeight(value.toInt());
    else
        c.values[property] = value;
}

QRect PageLayoutRecorder::geometry(const QString& control, int index) const
{
    // An unknown control gives an empty rectangle at 0,0 and is not added by the question.
    return controls.value(controlKey(control, index)).geometry;
}

void PageLayoutRecorder::zOrder(const QString& control, bool front)
{
    calls.append(control + (front ? QStringLiteral(" to front") : QStringLiteral(" to back")));
}

void PageLayoutRecorder::call(const QString& control, int index, const QString& method)
{
    calls.append(controlKey(control, index) + u'.' + method);
}

QString PageLayoutRecorder::line(const QString& key) const
{
    const Control c = controls.value(key);
    // A control with nothing but its place reads "HScrollAudio 0,565 0x0". Pictures and values
    // follow sorted by property name, so the order in which they were set does not change the
    // text.
    QStringList parts{key, QStringLiteral("%1,%2 %3x%4")
                               .arg(c.geometry.x())
                               .arg(c.geometry.y())
                               .arg(c.geometry.width())
                               .arg(c.geometry.height())};
    // Neither word appears when visibility was never set, which keeps that case apart from hidden.
    if (c.values.contains(QStringLiteral("Visible")))
        parts << (c.values.value(QStringLiteral("Visible")).toBool() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    for (auto it = c.pictures.cbegin(); it != c.pictures.cend(); ++it)
        parts << it.key() + u'=' + it.value();
    for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
        if (it.key() != u"Visible")
            parts << it.key() + u'=' + it.value().toString();
    return parts.join(u' ');
}

QString PageLayoutRecorder::dump() const
{
    QStringList lines;
    for (const QString& key : order)
        lines << line(key);
    return lines.join(u'\n');
}

} // namespace PageWindowLayout
