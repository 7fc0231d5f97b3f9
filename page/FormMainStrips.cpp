// The page window's strip areas of the BF packs, the handlers that turn a strip's command and
// argument words into the window's own button actions, and edition 1's header animation.
#include "page/FormMain.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "page/PageObjectRecord.h"
#include "page/PageServices.h"

#include <QLabel>
#include <QPaintEvent>
#include <QTimer>

namespace {

bool sameInAnyCase(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool translateCommand(const QString& command)
{
    return sameInAnyCase(command, "tj") || sameInAnyCase(command, "sh");
}

QLabel* stripArea(QWidget* parent, const QString& name)
{
    auto* area = new QLabel(parent);
    area->setObjectName(name);
    area->hide();
    return area;
}

} // namespace

void FormMain::placeStripAreas()
{
    auto place = [](QLabel*& area, QWidget* parent, const char* name, QRect geometry, bool show) {
        if (!area)
            area = stripArea(parent, QString::fromLatin1(name));
        area->setGeometry(geometry);
        area->setVisible(show);
    };
    place(ShockwaveFlashTools, this, "ShockwaveFlashTools", {87, 703, 53, 499}, true);
    place(ShockwaveFlashUnits, this, "ShockwaveFlashUnits", {362, 56, 165, 40}, true);
    place(ShockwaveFlashShowAnswer, this, "ShockwaveFlashShowAnswer", {672, 58, 137, 35}, true);
    place(ShockwaveFlashTranslate, this, "ShockwaveFlashTranslate", {532, 56, 140, 40}, true);
    place(CmdTabFlash[0], this, "CmdTabFlash", {8, 22, 80, 45}, true);
    place(CmdPageNumberFlash[0], this, "CmdPageNumberFlash", {130, 70, 28, 27}, false);
    if (Button* first = CmdPageNumber.value(0))
        first->show();
}

void FormMain::ClickPageNumberFlashButton(int Index, const QString&, const QString&)
{
    CmdPageNumber_Click(Index);
}

void FormMain::ClickTabFlashButton(int Index, const QString&, const QString&)
{
    CmdTab_Click(Index);
}

void FormMain::ReloadPageOnFlashDown(const QString&, const QString& argument)
{
    if (argument == u"down") {
        model.PageFileTypes[1] = PageFileVar;
        for (Button* b : std::as_const(ButtonTools))
            if (b)
                b->setEnabled(true);
    } else {
        model.PageFileTypes[1] = PageFileCan;
    }
    model.PageObjects.clear();
    model.SetObjectProperties();
    PrintObjects2PictureBox();
    BitbltPicture();
}

namespace {

void clearHelpPicture(QLabel* picture)
{
    picture->hide();
    picture->setPixmap(QPixmap());
}

} // namespace

void FormMain::HandleTranslateFlashCommand(const QString& command, const QString& argument)
{
    if (argument == u"up" || argument == u"down") {
        clearHelpPicture(Picture2);
        if (translateCommand(command))
            ButtonTranslate->setValue(sameInAnyCase(argument, "up") ? 1 : 0);
    } else if (argument == u"mov") {
        ShowHelpPicture(HelpDllHandle, QStringLiteral("HelpTranslate"), false);
    } else if (argument == u"out") {
        clearHelpPicture(Picture2);
    }
}

void FormMain::HandleUnitsFlashCommand(const QString& command, const QString& argument)
{
    if (argument == u"right" || argument == u"left" || argument == u"click") {
        if (translateCommand(command))
            ButtonTranslate->setValue(0);
        // The command must read "unit" exactly (and so in any case).
        if (command == u"unit")
            ButtonUnitnavigator_Click(argument == u"click" ? 1 : argument == u"left" ? 0 : 2);
    } else if (argument == u"mov") {
        const Button* on = ButtonShowHelp.value(1);
        if (!Picture2->isVisible() && on && on->Value() == 1)
            ShowHelpPicture(HelpDllHandle, QStringLiteral("HelpUnits"), false);
    } else if (argument == u"out") {
        clearHelpPicture(Picture2);
    }
}

void FormMain::HandleToolsFlashCommand(const QString& command, const QString& argument)
{
    if (argument == u"out") {
        clearHelpPicture(Picture2);
        return;
    }
    if (argument != u"click" && argument != u"mov")
        return;
    static const char* const tools[] = {"one", "two", "tr", "fr", "fv", "sx", "sv", "ei"};
    for (int i = 0; i < 8; ++i) {
        if (!sameInAnyCase(command, tools[i]))
            continue;
        if (argument == u"click")
            Page::authoringHooks().ButtonTools_Click(i);
        else if (i < 7)
            ButtonTools_MouseMove(i);
        return;
    }
    if (sameInAnyCase(command, "ni") && argument == u"click")
        ButtonPrint_Click();
}

void FormMain::TimerAnimation_Timer()
{
    const ProgramState& s = programState();
    if (s.EditionNumber != 1)
        return;
    ++AnimationTicks;
    PictureAnimation->setPixmap(
        Module1::LoadPictureFromResDll(this, s.ResourceDllHandle, QStringLiteral("Mainform_Lindmoor"), false));
    if (AnimationTicks == 11)
        TimerAnimation->stop();
}

void FormMain::restartHeaderAnimation()
{
    AnimationTicks = 0;
    TimerAnimation->start();
}

void FormMain::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // A repaint shows the last picture of a finished animation again.
    if (AnimationTicks == 11) {
        AnimationTicks = 10;
        TimerAnimation_Timer();
    }
}
