// The page window's standard look: PageWindowLayout dresses the window through this target, which
// finds the named controls, loads their pictures and sets their properties.
#include "page/FormMain.h"

#include "audio/AudioHelpers.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "page/PageWindowLayout.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

using PageWindowLayout::Library;
using PageWindowLayout::PictureRef;

/// The program's own bitmaps 101 to 104: fast rewind and fast forward, released and pressed.
QPixmap programBitmap(int number)
{
    // A name that is not a number arrives here as 0, because load() converts it with toInt(), so
    // it also ends in the null pixmap.
    if (number < 101 || number > 104)
        return {};
    // The numbers pair up: 101 is rewind released, 102 rewind pressed, 103 forward released and
    // 104 forward pressed.
    const bool pressed = number == 102 || number == 104;
    const bool forward = number >= 103;
    QPixmap pm(24, 25);
    pm.fill(pressed ? QColor(0x2a, 0x3a, 0x50) : QColor(0x4a, 0x5a, 0x70));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int k = 0; k < 2; ++k) {
        // Each triangle is 8 wide, so the two touch: released they start at 4 and 12 and end at
        // 20. Pressed, both shift one pixel right, to 5 and 13, which makes the button appear to
        // sink.
        const double x0 = 4 + k * 8 + (pressed ? 1 : 0);
        QPainterPath tri;
        if (forward) {
            tri.moveTo(x0, 6);
            tri.lineTo(x0 + 8, 12.5);
            tri.lineTo(x0, 19);
        } else {
            tri.moveTo(x0 + 8, 6);
            tri.lineTo(x0, 12.5);
            tri.lineTo(x0 + 8, 19);
        }
        tri.closeSubpath();
        p.drawPath(tri);
    }
    return pm;
}

// Translates the control names, indexes and property names used by PageWindowLayout into real
// widgets of one page window. A name or property it does not know is passed over silently, so a
// misspelt one shows up only as a control left undressed. It also owns the help library handle,
// which lives no longer than the target.
class LayoutTarget : public PageWindowLayout::PageLayoutTarget {
public:
    explicit LayoutTarget(FormMain& f) : f(f) {}
    // Releases the help library even when the layout pass never asked for it. A virtual call in a
    // destructor runs this class's own version, which is the one wanted here.
    ~LayoutTarget() override { freeHelpLibrary(); }

    bool optionBlackBack() const override { return Lock::GetOptionFlag(QStringLiteral("OptionBlackBack")); }
    QString resourceString(int number) const override
    {
        return Module1::LoadResString(programState().RadarivaOffset + number);
    }
    int waveVolume() const override { return Module1::GetWaveVolume(); }
    bool loadHelpLibrary() override
    {
        // Any library from an earlier call is released first, so a repeated load does not leave a
        // handle behind. If no path is found the handle stays 0, the result is false and load()
        // answers help pictures with a null pixmap.
        freeHelpLibrary();
        const QString path = Module1::PathManager(QStringLiteral("Help.dll"), false, 0);
        m_help = path.isEmpty() ? 0 : Services::hooks().loadResourceLibrary(path);
        return m_help != 0;
    }
    void freeHelpLibrary() override
    {
        // Zero means that nothing is loaded. Resetting the handle afterwards makes a second call,
        // such as the one from the destructor, do nothing.
        if (m_help)
            Services::hooks().freeResourceLibrary(m_help);
        m_help = 0;
    }
    // The whole picture is loaded just to measure it, and nothing is cached here. A picture that
    // comes back null measures 0 by 0.
    QSize pictureSize(const PictureRef& picture) const override { return load(picture).size(); }

    void createMember(const QString& control, int index) override
    {
        QMap<int, Button*>* array = buttons(control);
        // Nothing is created when the name is not a button array, when the index is already taken,
        // or when there is no member 0 to copy the look from. Asking twice for the same member is
        // therefore harmless.
        if (!array || array->contains(index) || !array->contains(0))
            return;
        Button* zero = array->value(0);
        // The window is the Qt parent and deletes the button; the array only keeps a pointer to
        // it.
        auto* b = new Button(&f);
        b->setObjectName(control);
        b->setIndex(index);
        b->setPicture(zero->Picture());
        b->setPictureDown(zero->PictureDown());
        b->setPictureMove(zero->PictureMove());
        b->setButtonStyle(zero->ButtonStyle());
        b->move(zero->pos());
        // The new member lies exactly on member 0 until the layout moves it, so it stays hidden
        // until its Visible property is set.
        b->hide();
        array->insert(index, b);
        f.wireMember(control, index, b);
    }

    void setPicture(const QString& control, int index, const QString& property, const PictureRef& picture) override
    {
        // A null pixmap is not filtered out: it is still handed to the control and replaces the
        // picture that was there.
        const QPixmap pm = load(picture);
        if (control == u"FormMain") {
            Module1::SetFormPicture(&f, pm);
            return;
        }
        // A name that resolves to a button stops here even if the property is unknown; scroll bars
        // and labels are tried only after that.
        if (Button* b = button(control, index)) {
            if (property == u"Picture")
                b->setPicture(pm);
            else if (property == u"PictureDown")
                b->setPictureDown(pm);
            else if (property == u"PictureMove")
                b->setPictureMove(pm);
            else if (property == u"PictureDisable")
                b->setPictureDisable(pm);
            else if (property == u"MaskPicture")
                b->setMaskPicture(pm);
            return;
        }
        if (PictureScrollBar* bar = scrollBar(control)) {
            if (property == u"Picture")
                bar->setPicture(pm);
            else if (property == u"NextUpPic")
                bar->setNextUpPic(pm);
            else if (property == u"NextDownPic")
                bar->setNextDownPic(pm);
            else if (property == u"PrevUpPic")
                bar->setPrevUpPic(pm);
            else if (property == u"PrevDownPic")
                bar->setPrevDownPic(pm);
            else if (property == u"ThumbPic")
                bar->setThumbPic(pm);
            bar->Refresh();
            return;
        }
        if (QLabel* label = f.findChild<QLabel*>(control)) {
            label->setPixmap(pm);
            // The label takes the size of its picture, so a null picture shrinks it to nothing.
            label->resize(pm.isNull() ? QSize(0, 0) : pm.size());
        }
    }

    void setProperty(const QString& control, int index, const QString& property, const QVariant& value) override
    {
        QWidget* w = widget(control, index);
        if (!w)
            return;
        // Position, size and the other general properties come first because they suit every kind
        // of widget. What remains is decided by the widget's type: a button or scroll bar takes
        // only its own list, so BackColor reaches neither of them.
        if (property == u"Left")
            w->move(value.toInt(), w->y());
        else if (property == u"Top")
            w->move(w->x(), value.toInt());
        else if (property == u"Width" || property == u"Height") {
            // Only the named dimension changes; the other is passed back as it stands.
            w->resize(property == u"Width" ? value.toInt() : w->width(), property == u"Height" ? value.toInt() : w->height());
            if (PictureScrollBar* bar = qobject_cast<PictureScrollBar*>(w))
                bar->Refresh();
            // The page buffer keeps its own view size, which must follow the page area whenever
            // that is resized.
            if (w == f.PictureMain)
                f.buffer.setViewSize(f.PictureMain->size());
        }
        else if (property == u"Visible")
            w->setVisible(value.toBool());
        else if (property == u"ToolTipText")
            w->setToolTip(value.toString());
        else if (property == u"Enabled")
            w->setEnabled(value.toBool());
        else if (property == u"Text") {
            if (auto* box = qobject_cast<QComboBox*>(w))
                box->setEditText(value.toString());
        } else if (Button* b = qobject_cast<Button*>(w)) {
            if (property == u"VoiceCommand")
                b->setVoiceCommand(value.toString());
            else if (property == u"MoveAnimate")
                b->setMoveAnimate(value.toBool());
            else if (property == u"loopAnimate")
                b->setloopAnimate(value.toBool());
            else if (property == u"ButtonStyle")
                b->setButtonStyle(value.toInt());
            else if (property == u"CaptionOffsetY")
                b->setCaptionOffsetY(int16_t(value.toInt()));
            else if (property == u"BackStyle")
                b->setBackStyle(int16_t(value.toInt()));
            else if (property == u"ScaleMode")
                b->setScaleMode(int16_t(value.toInt()));
        }
        else if (PictureScrollBar* bar = qobject_cast<PictureScrollBar*>(w)) {
            if (property == u"NavigationButtonFlag")
                bar->setNavigationButtonFlag(value.toBool());
            else if (property == u"Min")
                bar->setMin(value.toInt());
            else if (property == u"Max")
                bar->setMax(value.toInt());
            else if (property == u"Value")
                bar->setValue(value.toInt());
            else if (property == u"ScaleMode")
                bar->setScaleMode(int16_t(value.toInt()));
        } else if (property == u"BackColor") {
            // The colour is packed with red in the lowest byte, then green, then blue. For example
            // 0xFF8000 gives red 0x00, green 0x80 and blue 0xFF, written as rgb(0,128,255).
            const uint32_t c = value.toUInt();
            w->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3);")
                                 .arg(c & 0xFF)
                                 .arg((c >> 8) & 0xFF)
                                 .arg((c >> 16) & 0xFF));
        }
    }

    QRect geometry(const QString& control, int index) const override
    {
        // The cast only lets this const method share the lookup in widget(); nothing is changed
        // through it. An unknown control gives a null rectangle.
        const QWidget* w = const_cast<LayoutTarget*>(this)->widget(control, index);
        return w ? w->geometry() : QRect();
    }

    void zOrder(const QString& control, bool front) override
    {
        // "Name" or "Name(i)" for a member of a control array.
        QString name = control;
        // Without brackets the index stays -1, which button() reads as member 0 of an array.
        int index = -1;
        if (control.endsWith(u')') && control.contains(u'(')) {
            // For "ButtonTools(3)" the bracket is at 11 and the length is 14, so the name is the
            // first 11 characters and the index is the 14 - 11 - 2 = 1 character from position 12,
            // giving 3.
            const int open = int(control.indexOf(u'('));
            name = control.left(open);
            index = control.mid(open + 1, control.size() - open - 2).toInt();
        }
        if (QWidget* w = widget(name, index))
            front ? w->raise() : w->lower();
    }

    void call(const QString& control, int index, const QString& method) override
    {
        // Init on a scroll bar is the one call carried out; other methods and other controls are
        // ignored.
        if (method == u"Init") {
            if (PictureScrollBar* bar = scrollBar(control))
                bar->Init();
        }
        // The logo player of pack 4 has no movie in this build: nothing to open or play.
        Q_UNUSED(index);
    }

private:
    QPixmap load(const PictureRef& picture) const
    {
        // Program pictures are drawn in code and ignore the small flag. Resource leaves the switch
        // to share the final return, which reads from the program's resource library.
        switch (picture.library) {
        case Library::Program:
            return programBitmap(picture.name.toInt());
        case Library::Help:
            return m_help ? Module1::LoadPictureFromResDll(&f, m_help, picture.name, picture.small) : QPixmap();
        case Library::Resource:
            break;
        }
        return Module1::LoadPictureFromResDll(&f, programState().ResourceDllHandle, picture.name, picture.small);
    }

    // Returns the window's own map, not a copy, so a member inserted by createMember() becomes
    // part of the window. A null result means the name is not an array.
    QMap<int, Button*>* buttons(const QString& control)
    {
        if (control == u"ButtonShowHelp")
            return &f.ButtonShowHelp;
        if (control == u"ButtonControl")
            return &f.ButtonControl;
        if (control == u"CmdTab")
            return &f.CmdTab;
        if (control == u"CmdPageNumber")
            return &f.CmdPageNumber;
        if (control == u"ButtonTools")
            return &f.ButtonTools;
        if (control == u"ButtonAudio")
            return &f.ButtonAudio;
        if (control == u"ButtonAudioF")
            return &f.ButtonAudioF;
        if (control == u"ButtonUnitnavigator")
            return &f.ButtonUnitnavigator;
        if (control == u"ButtonNavigate")
            return &f.ButtonNavigate;
        return nullptr;
    }

    Button* button(const QString& control, int index)
    {
        // A negative index stands for member 0. A member that does not exist gives null, and the
        // single buttons below are not tried for an array name.
        if (QMap<int, Button*>* array = buttons(control))
            return array->value(index < 0 ? 0 : index);
        if (control == u"ButtonTranslate")
            return f.ButtonTranslate;
        if (control == u"CheckCorrectAnswer")
            return f.CheckCorrectAnswer;
        if (control == u"ButtonPrint")
            return f.ButtonPrint;
        if (control == u"ButtonLinkSelvaran")
            return f.ButtonLinkSelvaran;
        if (control == u"ButtonFlip")
            return f.ButtonFlip;
        return nullptr;
    }

    PictureScrollBar* scrollBar(const QString& control)
    {
        if (control == u"VScroll1")
            return f.VScroll1;
        if (control == u"HScroll1")
            return f.HScroll1;
        if (control == u"HScrollAudio")
            return f.HScrollAudio;
        if (control == u"Volume")
            return f.Volume;
        if (control == u"Volume2")
            return f.Volume2;
        return nullptr;
    }

    // The common lookup behind setProperty(), geometry() and zOrder(). The index matters only for
    // button arrays.
    QWidget* widget(const QString& control, int index)
    {
        if (Button* b = button(control, index))
            return b;
        if (PictureScrollBar* bar = scrollBar(control))
            return bar;
        // Only labels directly under the window match here, while setPicture() also searches
        // nested ones.
        if (QLabel* label = f.findChild<QLabel*>(control, Qt::FindDirectChildrenOnly))
            return label;
        if (control == u"PictureMain")
            return f.PictureMain;
        if (control == u"TextwordSearch")
            return f.TextwordSearch;
        return nullptr;
    }

    // Held by reference, so the target must not outlive the window.
    FormMain& f;
    intptr_t m_help = 0;
};

} // namespace

// The target lives on the stack for one pass, so a help library loaded during it is released on
// return, while the buttons created stay with the window.
void FormMain::SetPicturesToControls()
{
    LayoutTarget target(*this);
    PageWindowLayout::SetPicturesToControls(target);
}

void FormMain::setPicturesToControlsBF()
{
    LayoutTarget target(*this);
    PageWindowLayout::setPicturesToControlsBF(target);
}

void FormMain::SetPicturesToControlsCorvane()
{
    LayoutTarget target(*this);
    PageWindowLayout::SetPicturesToControlsCorvane(target);
}
