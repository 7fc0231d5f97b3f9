// The page window's audio: one PageAudio (both page players, the audio bar's logic, playback
// progress and the highlighting of the line being spoken) owned by the window. The audio bar's
// skinned controls show PageAudio's bar state and hand their presses back to it; while the window
// is loaded, page audio reaches the page through the page-audio hooks, filled here from the
// window's page objects and page buffer.
#include "audio/windows/FormSR2.h"
#include "page/FormMain.h"

#include "audio/AudioHelpers.h"
#include "audio/PageAudio.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "page/PageObjectRecord.h"
#include "records/ModuleXML.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace {

Services::PageSoundObject soundObjectOf(const PageObjectRecord& r)
{
    Services::PageSoundObject o;
    o.ObjectType = r.ObjectType;
    o.Associate = r.Associate;
    o.Solid = r.Solid;
    o.Text = trimField(r.Text);
    o.PicID = trimField(r.PicID);
    o.PicDown = trimField(r.PicDown);
    o.PicMove = trimField(r.PicMove);
    o.FontName = trimField(r.PageObjectFont.FontName);
    o.BackColor = r.BackColor;
    o.ExtraValue = r.ExtraValue;
    o.StartPos2 = r.StartPos2;
    o.EndPos2 = r.EndPos2;
    o.PointX = r.PointX;
    o.Left = r.Left;
    o.Top = r.Top;
    o.Right = r.Right;
    o.Bottom = r.Bottom;
    o.Invisible = r.Invisible != 0;
    o.InvisibleErshad = r.InvisibleErshad != 0;
    return o;
}

/// Page audio reaches the page through these while the window is loaded. Each hook holds the window
/// weakly: should the window go without its unload, they act as the stand-ins do.
void installPageAudioHooks(FormMain* form)
{
    const QPointer<FormMain> f(form);
    Services::PageAudioHooks& h = Services::hooks().pageAudio;
    h = Services::PageAudioHooks();
    h.pageObjects = [f] {
        QList<Services::PageSoundObject> list;
        if (!f)
            return list;
        list.reserve(f->model.PageObjects.size());
        for (const PageObjectRecord& r : f->model.PageObjects)
            list.append(soundObjectOf(r));
        return list;
    };
    h.paintVisiblePage = [f](const std::function<void(QPainter&)>& paint) {
        if (!f || f->buffer.PictureMain.isNull())
            return;
        {
            QPainter p(&f->buffer.PictureMain);
            paint(p);
        }
        f->PictureMain->update();
    };
    h.bitbltPicture = [f] {
        if (f)
            f->BitbltPicture();
    };
    h.bitbltPictureSomeParts = [f](const QList<int16_t>& parts) {
        if (!f)
            return;
        f->buffer.HScrollValue = f->HScroll1->Value();
        f->buffer.VScrollValue = f->VScroll1->Value();
        f->buffer.BitbltPictureSomeParts(f->model.PageObjects, parts);
        f->PictureMain->update();
    };
    h.pageScroll = [f] { return f ? QPoint(f->HScroll1->Value(), f->VScroll1->Value()) : QPoint(); };
    h.setPageVScroll = [f](int value) {
        if (f)
            f->VScroll1->setValue(value);
    };
    h.pageAreaHeight = [f] { return f ? f->PictureMain->height() : 0; };
    h.hScrollBarHeight = [f] { return f ? f->HScroll1->height() : 0; };
    h.pageAreaWidth = [f] { return f ? f->PictureMain->width() : 0; };
    h.printObjects2PictureBox = [f] {
        if (f)
            f->PrintObjects2PictureBox();
    };
    h.drawOnPageBuffer = [f](const QImage& picture, QPoint at) {
        if (!f || f->buffer.PictureTemp.isNull())
            return;
        QPainter p(&f->buffer.PictureTemp);
        p.drawImage(at, picture);
    };
    h.clearHeldClick = [f] {
        if (f)
            f->PressOnObject = false;
    };
    h.disableRolePlay = [f] {
        if (f)
            f->DisableRolePlay();
    };
    h.setSoundPlayedFlag = [](const QString& name, int16_t flag) { ModuleXML::SetSoundPlayedFlag(name.trimmed(), flag); };
    h.addListenedTime = [](const QString& name, int32_t ms) { ModuleXML::AddListenedTime(name.trimmed(), ms); };
}

} // namespace

void FormMain::createAudioControls()
{
    pageAudio = new PageAudio(this);
    LabelPos = new QLabel(this);
    LabelPos->setObjectName(QStringLiteral("LabelPos"));
    LabelPos->setGeometry(585, 580, 165, 14);
    LabelPos->setStyleSheet(QStringLiteral("color: white; font: 8pt \"Arial\";"));
    LabelPos->hide();
    connect(pageAudio, &PageAudio::audioBarChanged, this, &FormMain::refreshAudioBar);
    // The position bar: the value is where the press or drag put the thumb.
    connect(HScrollAudio, &NewHScrollBar::MouseDown, this, [this](int Button, int, float, float) {
        if (Button == 1)
            pageAudio->HScrollAudio_MouseDown(HScrollAudio->Value());
    });
    connect(HScrollAudio, &NewHScrollBar::MouseMove, this,
            [this](int, int, float, float) { pageAudio->HScrollAudio_MouseMove(HScrollAudio->Value()); });
    connect(HScrollAudio, &NewHScrollBar::MouseUp, this, [this](int Button, int, float, float) {
        if (Button == 1)
            pageAudio->HScrollAudio_MouseUp(HScrollAudio->Value());
    });
    connect(Volume, &PictureScrollBar::Change, this, [this] {
        if (!m_audioBarRefreshing)
            pageAudio->Volume_Change(Volume->Value());
    });
    // The horizontal bar sets the device volume only once it is shown: while the window is built and
    // laid out it passes through its left end (its Init), which would silence every sound of the pack.
    // Nor does a move to what the device has (its right end standing for full volume, which is one
    // above it), so that showing the device's volume never lowers it.
    connect(Volume2, &PictureScrollBar::Change, this, [this] {
        if (Volume2->isVisible() && Volume2->Value() != std::min(Module1::GetWaveVolume(), Volume2->Max()))
            pageAudio->Volume2_Change(Volume2->Value());
    });
}

void FormMain::wireAudioMember(const QString& control, int index, Button* b)
{
    if (!b)
        return;
    const auto i = int16_t(index);
    if (control == u"ButtonAudio") {
        b->setButtonStyle(2); // option buttons: the pressed one shows what the player does
        connect(b, &Button::MouseDownEvent, this,
                [this, i](int Button, int, float, float) { ButtonAudio_MouseDown(i, int16_t(Button)); });
        connect(b, &Button::Click, this, [this, i] { ButtonAudio_Click(i); });
    } else if (control == u"ButtonAudioF") {
        connect(b, &Button::MouseDownEvent, this,
                [this, i](int, int, float, float) { pageAudio->ButtonAudioF_MouseDown(i); });
        connect(b, &Button::MouseUpEvent, this, [this, i](int, int, float, float) { pageAudio->ButtonAudioF_MouseUp(i); });
    }
}

void FormMain::loadPageAudio()
{
    installPageAudioHooks(this);
    FormSR2::hooks().playaFile = [this](const QString& file, const QString& from, const QString& to, bool wait) {
        PlayaFile(file, from, to, wait);
    };
    FormSR2::hooks().getCnCRolePlay = [this](const QString& sound) { return GetCnCRolePlay(sound); };
    // The media-player road's 100 ms timer runs inside page audio, on the audio clock, so that
    // TimerWindowsMediaPlayer itself stays idle.
    pageAudio->loadPageWindow();
    refreshAudioBar();
}

void FormMain::unloadPageAudio()
{
    pageAudio->unloadPageWindow();
    Services::hooks().pageAudio = Services::PageAudioHooks();
    FormSR2::hooks().playaFile = nullptr;
    FormSR2::hooks().getCnCRolePlay = nullptr;
}

void FormMain::refreshAudioBar()
{
    if (m_audioBarRefreshing)
        return;
    m_audioBarRefreshing = true;
    const AudioBarState& s = pageAudio->bar();
    for (auto it = ButtonAudio.begin(); it != ButtonAudio.end(); ++it) {
        if (it.key() < 0 || it.key() > 2)
            continue;
        Button* b = it.value();
        const int16_t v = s.ButtonAudioValue[it.key()];
        if (b->Value() != v || b->pressedLookShown() != (v != 0))
            b->setValue(v);
        b->setVisible(s.ButtonAudioVisible);
    }
    for (Button* b : ButtonAudioF)
        b->setVisible(s.ButtonAudioFVisible);
    if (HScrollAudio->Min() != s.HScrollMin)
        HScrollAudio->setMin(s.HScrollMin);
    if (HScrollAudio->Max() != s.HScrollMax)
        HScrollAudio->setMax(s.HScrollMax);
    if (!pageAudio->AudioPositionDragging && HScrollAudio->Value() != s.HScrollValue)
        HScrollAudio->setValue(s.HScrollValue);
    HScrollAudio->setEnabled(s.HScrollEnabled);
    HScrollAudio->setVisible(s.HScrollVisible);
    LabelPos->setText(s.LabelPos);
    if (Volume->Max() != s.VolumeMax)
        Volume->setMax(s.VolumeMax);
    if (Volume->Value() != s.Volume)
        Volume->setValue(s.Volume);
    if (s.VolumePicture != m_volumePicture) {
        m_volumePicture = s.VolumePicture;
        const QPixmap level = Module1::LoadPictureFromResDll(this, programState().ResourceDllHandle, s.VolumePicture, true);
        if (!level.isNull()) {
            pictureVolumeEffect->setPixmap(level);
            pictureVolumeEffect->resize(level.size());
        }
        // The level picture stands beside the volume bar in the looks that place it.
        const int16_t mode = programState().LayoutMode;
        pictureVolumeEffect->setVisible(!level.isNull() && (mode == 0 || mode == 1));
    }
    m_audioBarRefreshing = false;
}

void FormMain::ButtonAudio_MouseDown(int16_t Index, int16_t Button)
{
    pageAudio->ButtonAudio_MouseDown(Index, Button);
}

void FormMain::ButtonAudio_Click(int16_t Index)
{
    pageAudio->ButtonAudio_Click(Index);
}

void FormMain::PlaySoundWhenClickOnScriptObject(int16_t i, int16_t& FlagMediaPlayer, int16_t Shift)
{
    pageAudio->LastPlayedObject = int16_t(LastPlayedObject);
    pageAudio->CurrentObjectIndex = int16_t(CurrentObjectIndex);
    pageAudio->PlaySoundWhenClickOnScriptObject(i, FlagMediaPlayer, Shift);
    LastPlayedObject = pageAudio->LastPlayedObject;
    CurrentObjectIndex = pageAudio->CurrentObjectIndex;
    // The position bar takes the length of what was opened and shows itself.
    pageAudio->setBarMaxFromPlayer(FlagMediaPlayer != 0 || !programState().UseMciSound);
}

void FormMain::FillAudioRect(int16_t i, int32_t BackColor)
{
    pageAudio->FillAudioRect(i, BackColor);
}

void FormMain::DisableRolePlay()
{
    ProgramState& s = programState();
    pageAudio->TimerRolePlayEnabled = false;
    RolePlayLineNumber = 0;
    s.RolePlayRunning = false;
    s.CurrentSoundName.clear();
    RolePlayLineCount = 0;
}

void FormMain::MakeGraphOnSoundScript(int16_t i)
{
    pageAudio->MakeGraphOnSoundScript(i);
}

void FormMain::TimerWindowsMediaPlayer_Timer()
{
    pageAudio->TimerWindowsMediaPlayer_Timer();
}

bool FormMain::PageAudioKeyDown(int KeyCode)
{
    const int key = KeyCode == 32 ? Qt::Key_Space : KeyCode == 37 ? Qt::Key_Left : KeyCode == 39 ? Qt::Key_Right : 0;
    return key != 0 && pageAudio->Form_KeyDown(key, TextBoxActive);
}
