// The page window's navigation: opening a page by its key, the part tabs of its unit, the page
// history, the unit navigator and the typed unit and page numbers. The rules themselves are in
// PageNavigation; this file applies them to the window's controls.
#include "page/FormMain.h"

#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "platform/PlainFiles.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace {

/// The names of the design folder's file list (the book's folder under "123.tzh").
QStringList designFolderNames()
{
    const ProgramState& s = programState();
    return Platform::plainFileNames(s.MediaFolder + QStringLiteral("123.tzh/") + s.BookCode);
}

} // namespace

QStringList FormMain::pageNames()
{
    return programState().DesignMode ? designFolderNames() : PageNavigation::indexNames();
}

void FormMain::SetCurrentUnitLessonPartAndPage(const QString& Tag, int HScrollValue, int VScrollValue, bool Add2Stack)
{
    ProgramState& s = programState();
    const PageKeyLayout layout = PageKeyLayout::current();
    // Before the old page's tabs and key change (the page itself changes in SetPagebutton).
    StoreTypingBeforePageGoes();

    // 1-4: the tabs and page buttons of the old unit go.
    for (auto it = CmdTab.begin(); it != CmdTab.end();) {
        if (it.key() > 0) {
            retireButton(it.value());
            it = CmdTab.erase(it);
        } else {
            ++it;
        }
    }
    CmdTab[0]->hide();
    s.CurrentPageKey = Tag;
    CheckTag();
    CheckTextBoxAnswerCavFile();
    for (Button* b : std::as_const(CmdPageNumber))
        b->setValue(0);
    CmdTab[0]->setValue(0);

    // 5-6: the parts that have pages in the key's unit.
    PageNavigation::markLessonParts(s.LessonParts, pageNames(), Tag, s.OnlinePageEnabled);

    // 7-8: one tab per part with pages; edition 29 has a tab look of its own.
    const QList<int> rows = PageNavigation::tabRows(s.LessonParts);
    const bool drillmark = s.EditionNumber == 29;
    if (drillmark && !rows.isEmpty())
        SetDrillmarkTabButton(0, rows.first());
    int j = 0;
    for (int i : rows) {
        if (i >= s.LessonPartCount && s.LessonPartCount > 0)
            break;
        Button* tab = j == 0 ? CmdTab[0] : createTab(j);
        if (j > 0 && drillmark) {
            SetDrillmarkTabButton(j, i);
        } else if (j > 0) {
            Button* prev = CmdTab[j - 1];
            tab->move(prev->x() + tab->width() + TabGap, CmdTab[0]->y());
        }
        if (s.WrapLessonTabs && s.LessonTabsPerRow > 0 && j >= s.LessonTabsPerRow) {
            if (j == s.LessonTabsPerRow)
                tab->move(CmdTab[0]->x(), tab->y());
            tab->move(tab->x(), CmdTab[0]->y() + CmdTab[0]->height());
        }
        tab->setCaption(s.LessonParts[i].Caption);
        tab->setTag(s.LessonParts[i].Letter);
        tab->setToolTip(s.LessonParts[i].Caption);
        tab->show();
        tab->Refresh();
        ++j;
    }
    // The strips beside the tabs move clear of a longer row, and back for a shorter one.
    if (ShockwaveFlashUnits)
        keepStripsClearOfTabs();
    // A unit without pages keeps no stale tab: tab 0 (hidden) names the key's own part, so the
    // display below looks for the page the key names.
    if (j == 0)
        CmdTab[0]->setTag(layout.letterOf(Tag));

    // 9: the unit of the key.
    s.UnitCode = layout.unitOf(Tag);

    // 10: press the tab of the key's part.
    QStringList tags;
    for (int t = 0; t < j; ++t)
        tags << CmdTab[t]->Tag().toString();
    const int press = PageNavigation::tabToPress(tags, layout.letterOf(Tag));
    if (Button* old = CmdTab.value(PressedPartTab))
        old->setValue(0);
    CmdTab[press]->setValue(1);
    PressedPartTab = press;
    SetTabButton(press);

    // 11-12: the page itself, at the asked scroll position.
    s.CurrentPageIndex = int16_t(layout.pageNumberOf(Tag) - 1);
    SetPagebutton(s.CurrentPageIndex, Add2Stack);
    HScroll1->setValue(HScrollValue);
    VScroll1->setValue(VScrollValue);

    // 13: the unit label.
    if (PageNavigation::isUnitPage(s.UnitCode)) {
        Label1->setText(Module1::LoadResString(s.RadarivaOffset + 135));
        if (Module1::IsCorvanePack() || s.EditionNumber == 26)
            TextUnitNumber->setText(QStringLiteral("0"));
    } else {
        Label1->setText(Module1::LoadResString(s.RadarivaOffset + 146) + u' ' + s.UnitCode.right(s.UnitDigits));
        if (s.CorvaneSkin == 1)
            TextUnitNumber->setText(s.UnitCode.mid(1));
    }
    Label1->raise();

    // 14: edition 1 replays its header animation on every page.
    if (s.EditionNumber == 1)
        restartHeaderAnimation();

    // 15: the check-answer button for the page now shown.
    UpdateCheckAnswerButton();

    // 16: spoken command words of the tabs and page buttons.
    if (s.VoiceCommandAvailable && s.VoiceCommandOn) {
        PageCommandWords.clear();
        for (Button* tab : std::as_const(CmdTab)) {
            PageCommandWords += QStringLiteral("Tab ") + tab->Caption().trimmed() + u'/';
            tab->setVoiceCommand(QStringLiteral("Tab ") + tab->Caption().trimmed());
        }
        for (Button* b : std::as_const(CmdPageNumber))
            PageCommandWords += QStringLiteral("Page ") + b->Caption().trimmed() + u'/';
        Services::hooks().setVoiceCommand(WindowCommandWords + PageCommandWords, 7, true);
    }
}

void FormMain::SetDrillmarkTabButton(int counter, int i)
{
    const ProgramState& s = programState();
    Button* tab = CmdTab.value(counter);
    if (!tab || i < 0 || i >= s.LessonParts.size())
        return;
    QFont font(QStringLiteral("arial"));
    font.setPointSize(8);
    font.setBold(true);
    tab->setFont(font);
    // Three tab widths, by the width of the caption.
    const int w = tab->TextWidth(s.LessonParts[i].Caption);
    const QString look = w < 52 ? QStringLiteral("Group2") : w > 52 && w < 72 ? QStringLiteral("Group") : QStringLiteral("Group3");
    const auto load = [&](const QString& state) {
        return Module1::LoadPictureFromResDll(this, s.ResourceDllHandle,
                                              QStringLiteral("Mainform_GroupButton_") + look + u'_' + state, false);
    };
    tab->setPicture(load(QStringLiteral("up")));
    tab->setPictureDown(load(QStringLiteral("Down")));
    tab->setPictureMove(load(QStringLiteral("Move")));
    if (counter > 0)
        if (const Button* prev = CmdTab.value(counter - 1))
            tab->move(prev->x() + prev->width() - 3, CmdTab[0]->y()); // neighbours overlap by 3 pixels
}

void FormMain::CmdPrev_Click()
{
    const QString key = navigation.back();
    if (!key.isEmpty())
        SetCurrentUnitLessonPartAndPage(key, 0, 0, false);
    CheckNavigationButton();
}

void FormMain::CmdNext_Click()
{
    const QString key = navigation.forward();
    if (!key.isEmpty())
        SetCurrentUnitLessonPartAndPage(key, 0, 0, false);
    CheckNavigationButton();
}

void FormMain::ButtonNavigate_Click(int Index)
{
    switch (Index) {
    case 0: CmdNext_Click(); break;
    case 1: ButtonUnitnavigator_Click(1); break;
    case 2: CmdPrev_Click(); break;
    default: break;
    }
    StorePendingTextBoxEntry();
}

void FormMain::CheckNavigationButton()
{
    const ProgramState& s = programState();
    if (s.CorvaneSkin != 1)
        return;
    ButtonNavigate[2]->setEnabled(navigation.PageHistoryPos != 0);
    ButtonNavigate[0]->setEnabled(navigation.canGoForward());
    ButtonNavigate[1]->setEnabled(s.UnitCode.compare(PageNavigation::UnitPageCode(), Qt::CaseInsensitive) != 0);
}

void FormMain::ButtonUnitnavigator_Click(int Index)
{
    ProgramState& s = programState();
    StorePendingTextBoxEntry();
    const QString oldUnit = s.UnitCode;
    const QString key = PageNavigation::unitNavigatorTarget(Index, oldUnit, bookData);
    if (!key.isEmpty()) {
        if (Index == PageNavigation::UnitPage) {
            s.UnitCode = PageNavigation::UnitPageCode();
            s.CurrentPartIndex = 1;
            s.CurrentPageIndex = 1;
        }
        SetCurrentUnitLessonPartAndPage(key, 0, 0, true);
    } else {
        s.UnitCode = oldUnit;
    }
    if (Button* b = CmdPageNumber.value(PressedPageButton))
        b->setValue(0);
    CmdPageNumber[0]->setValue(1);
    PressedPageButton = 0;
    if (Button* t = CmdTab.value(PressedPartTab))
        t->setValue(0);
    CmdTab[0]->setValue(1);
    PressedPartTab = 0;
}

void FormMain::TextUnitNumber_KeyPress(int KeyAscii)
{
    if (KeyAscii != 13)
        return;
    const PageNavigation::TypedUnit typed = PageNavigation::typedUnitNumber(TextUnitNumber->text());
    TextUnitNumber->setText(typed.shown);
    SetCurrentUnitLessonPartAndPage(typed.key, 0, 0, true);
}

void FormMain::TextUnitNumber_GotFocus()
{
    TextUnitNumber->clear();
}

void FormMain::TextUnitNumber_LostFocus()
{
    SetCurrentUnitName();
}

void FormMain::SetCurrentUnitName()
{
    TextUnitNumber->setText(programState().UnitCode.mid(1));
}

void FormMain::TextPageNumber_KeyPress(int KeyAscii)
{
    if (KeyAscii != 13)
        return;
    // The key is consumed whatever was typed; only a page number opens a page.
    const QString key = PageNavigation::typedPageNumber(TextPageNumber->text(), bookData);
    if (!key.isEmpty())
        SetCurrentUnitLessonPartAndPage(key, 0, 0, true);
}

int FormMain::GetTotalofPageNumbersByLessonLetter(const QString& aLessonPart, const QString& CurrentUnit)
{
    return PageNavigation::GetTotalofPageNumbersByLessonLetter(pageNames(), aLessonPart, CurrentUnit);
}
