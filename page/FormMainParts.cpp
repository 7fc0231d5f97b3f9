// The page window's lesson-part tabs and page buttons, the display of picture and HTML pages, the
// page preview, links inside HTML pages and the online page. Which names make pages, the keys of
// buttons, links and the HTML background are decided by PartPages.
#include "page/FormMain.h"
#include "page/PageServices.h"

#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Options.h"
#include "core/DemoEdition.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/PartPages.h"
#include "platform/PlainFiles.h"
#include "platform/CodePage.h"
#include "platform/PersianLetters.h"
#include "platform/SafeSave.h"
#include "platform/UnsetAddress.h"
#include "platform/SharedFolder.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTextBrowser>
#include <QUrl>

namespace {

const QString kPictureTemp = QStringLiteral("Temp134~2.tmp");
const QString kHtmlTemp = QStringLiteral("Temp134~2.htm");

/// The online page of the publisher's web application; empty while the application's address is not
/// set (it is set when the start-up web page is asked for, and a host under ".invalid" is no address).
/// No host stands in for it: a made-up one could belong to anybody.
QString onlinePageAddress()
{
    const QString base = programState().WebBaseUrl.trimmed();
    return Platform::isUnsetAddress(base) ? QString() : base + QStringLiteral("WebformAppOnlinePage.aspx");
}

/// A page picture from a file; a null image when it cannot be read.
QImage readPicture(const QString& path)
{
    return Platform::readPicture(path);
}

/// True when the bytes can be an HTML document: text with markup in it, no NUL bytes.
bool looksLikeHtml(const QByteArray& bytes)
{
    return !bytes.isEmpty() && !bytes.contains('\0') && bytes.contains('<');
}

/// The text of an HTML page: UTF-8 when the page says so (or has the mark), else the ANSI code page,
/// its yeh and kaf in their Persian forms.
QString decodeHtml(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    const QByteArray head = bytes.left(1024).toLower();
    if (head.contains("charset=utf-8") || head.contains("charset=\"utf-8\""))
        return QString::fromUtf8(bytes);
    return Platform::persianLetters(Platform::decodeAnsi(bytes));
}

void copyLook(Button* from, Button* to)
{
    to->setPicture(from->Picture());
    to->setPictureDown(from->PictureDown());
    to->setPictureMove(from->PictureMove());
    to->setPictureDisable(from->PictureDisable());
    to->setFont(from->Font());
    to->setForeColor(from->ForeColor());
    to->setBackColor(from->BackColor());
    to->setCaptionOffsetY(from->CaptionOffsetY());
    to->setButtonStyle(from->ButtonStyle());
    to->move(from->pos());
}

} // namespace

QString FormMain::pageButtonKey(int b) const
{
    const ProgramState& s = programState();
    const Button* tab = CmdTab.value(s.CurrentPartIndex, CmdTab.value(0));
    const Button* button = CmdPageNumber.value(b);
    const QString caption = button && !button->Caption().isEmpty() ? button->Caption() : QString::number(b + 1);
    return PartPages::pageKey(tab ? tab->Tag().toString() : QString(), caption);
}

void FormMain::retireButton(Button* b)
{
    if (!b)
        return;
    b->hide();
    b->disconnect();
    b->setObjectName(QString());
    b->deleteLater();
}

Button* FormMain::createTab(int index)
{
    if (Button* b = CmdTab.value(index))
        return b;
    auto* b = new Button(this);
    b->setObjectName(QStringLiteral("CmdTab"));
    b->setIndex(index);
    copyLook(CmdTab[0], b);
    b->hide();
    connect(b, &Button::Click, this, [this, index] { CmdTab_Click(index); });
    CmdTab[index] = b;
    return b;
}

Button* FormMain::createPageButton(int index)
{
    if (Button* b = CmdPageNumber.value(index))
        return b;
    auto* b = new Button(this);
    b->setObjectName(QStringLiteral("CmdPageNumber"));
    b->setIndex(index);
    copyLook(CmdPageNumber[0], b);
    b->hide();
    connect(b, &Button::Click, this, [this, index] { CmdPageNumber_Click(index); });
    connect(b, &Button::MouseMove, this, [this, index] { CmdPageNumber_MouseMove(index); });
    CmdPageNumber[index] = b;
    return b;
}

void FormMain::SetTabButton(int index)
{
    ProgramState& s = programState();
    s.CurrentPartIndex = int16_t(index);
    CmdPageNumber[0]->hide();
    CmdPageNumber[0]->setValue(0);
    for (auto it = CmdPageNumber.begin(); it != CmdPageNumber.end();) {
        if (it.key() > 0) {
            retireButton(it.value());
            it = CmdPageNumber.erase(it);
        } else {
            ++it;
        }
    }
    const Button* tab = CmdTab.value(index, CmdTab[0]);
    const QList<PartPages::PageEntry> pages =
        PartPages::pagesOfPart(pageNames(), s.UnitCode, tab->Tag().toString(), s.DesignMode);
    for (int b = 0; b < pages.size(); ++b) {
        Button* button = b == 0 ? CmdPageNumber[0] : createPageButton(b);
        if (b > 0) {
            const Button* prev = CmdPageNumber[b - 1];
            button->move(prev->x() + button->width() + (s.DesignMode ? 5 : TabGap), CmdPageNumber[0]->y());
        }
        button->setCaption(QString::number(b + 1));
        button->setToolTip(QStringLiteral("Page %1").arg(b + 1));
        if (!pages[b].tag.isEmpty())
            button->setTag(pages[b].tag);
        button->show();
        button->Refresh();
    }
    if (s.DesignMode) {
        ComboPageNumber->clear();
        for (int b = 1; b <= pages.size(); ++b)
            ComboPageNumber->addItem(QString::number(b));
    }
}

void FormMain::OpenLock(const QString& aLessonPartname)
{
    PageNavigation::OpenLock(programState().LessonParts, aLessonPartname);
}

QString FormMain::GetCaption(const QString& aLessonPartname)
{
    return PartPages::GetCaption(aLessonPartname);
}

void FormMain::showPictureSurface()
{
    PictureMain->show();
    VScroll1->show();
    HScroll1->show();
    WebBrowser1->hide();
    WebBrowser2->hide();
}

void FormMain::placeBrowser(QWidget* browser, bool online)
{
    const ProgramState& s = programState();
    QSize size(699, 432);
    if (s.LayoutMode == 1)
        size = online ? PictureMain->size() : QSize(920, 580);
    browser->setGeometry(QRect(PictureMain->pos(), size));
    if (Module1::IsCorvanePack())
        browser->setGeometry(PictureMain->x(), PictureMain->y(), PictureMain->width() + VScroll1->width(),
                             PictureMain->height());
    VScroll1->hide();
    HScroll1->hide();
    PictureMain->hide();
    browser->show();
    browser->raise();
    (browser == WebBrowser1 ? WebBrowser2 : WebBrowser1)->hide();
}

void FormMain::showHtmlFile(const QString& path)
{
    QString text;
    if (!path.isEmpty()) {
        if (QByteArray bytes; Platform::readPlainFile(path, &bytes))
            text = decodeHtml(bytes);
        WebBrowser1->setSearchPaths({QFileInfo(path).absolutePath()});
    }
    WebBrowser1->setHtml(text);
    placeBrowser(WebBrowser1, false);
}

void FormMain::SetPagebutton(int aPageNumber, bool Add2Stack)
{
    ProgramState& s = programState();
    // Every page change passes here: what is typed goes into the page it was typed on before that
    // page's objects go, whatever the press that led here.
    StoreTypingBeforePageGoes();
    if (m_rolePlayInProgress)
        s.StopRolePlayRequest = true; // the run ends before its next line, off the page it read
    Services::hooks().locateMediaDisc(1);
    // A page preview left open would lie over the new page.
    if (PictureFarsi->isVisible())
        SetPictureFarsi();
    model.PageObjects.clear();
    if (!s.DesignMode)
        DisableCorrectanswer();
    s.AudioButtonMouse = 1;
    if (!QList<int32_t>{9, 11, 12, 15, 22, 25}.contains(s.EditionNumber))
        ButtonAudio_Click(2);

    s.CurrentPageIndex = int16_t(aPageNumber);
    const QString key = pageButtonKey(aPageNumber);
    model.PageKey = key;
    model.SetObjectProperties();
    Page::authoringHooks().pageChanged();

    const Button* tab = CmdTab.value(s.CurrentPartIndex, CmdTab[0]);
    const QString tabTag = tab->Tag().toString();
    if (s.DesignMode) {
        const Button* button = CmdPageNumber.value(aPageNumber);
        const QString kind = button ? button->Tag().toString() : QString();
        if (kind == u"jpg") {
            const QImage picture = readPicture(Module1::PathManager(key + QStringLiteral(".jpg"), true, 0));
            if (picture.isNull())
                Services::hooks().plainMessageBox(QStringLiteral("Error Loading File in FormMain->SetPagebutton"));
            buffer.setPagePicture(picture.isNull() ? blankPage() : picture);
            PictureMain->Tag = key + QStringLiteral(".jpg");
            showPictureSurface();
        } else if (kind == u"htm") {
            PictureMain->Tag.clear();
            showHtmlFile(Module1::PathManager(key + QStringLiteral(".htm"), true, 0));
        }
    } else if (PartPages::isHtmlPart(tabTag)) {
        const QString target = s.TempFolder + kHtmlTemp;
        QString file = Module1::ExtractFileFromJoined(key, target, s.IndexFileName, s.JoinedFileName, true);
        QString damaged = Module1::DamagedArchiveMessage(QStringLiteral("the page ") + key);
        if (file.isEmpty()) {
            file = Module1::ExtractFileFromJoined(key, target, s.IndexFileName + u'u', s.JoinedFileName + u'u', false);
            if (damaged.isEmpty())
                damaged = Module1::DamagedArchiveMessage(QStringLiteral("the page ") + key);
        }
        const QString archive = Archive::lastExtractOutcome().archiveFile;
        if (file.isEmpty() && !damaged.isEmpty())
            Services::hooks().showMessageForm(damaged, 1, false, 0, QString());
        if (!file.isEmpty()) {
            QByteArray html;
            Platform::readPlainFile(file, &html);
            if (!looksLikeHtml(html)) {
                // A damaged page is not handed to the browser as if it were a page.
                Services::hooks().showMessageForm(
                    QStringLiteral("The page %1 in the content file %2 is damaged and cannot be shown.").arg(key, archive),
                    1, false, 0, QString());
                file.clear();
            } else {
                const QByteArray rewritten =
                    PartPages::addPageBackground(html, Module1::PathManager(QStringLiteral("file.jpg"), true, 0));
                Platform::writeFileAtomically(file, rewritten);
            }
        }
        showHtmlFile(file);
    } else {
        const QString target = s.TempFolder + kPictureTemp;
        const QString file = Module1::ExtractFileFromJoined(key, target, s.IndexFileName, s.JoinedFileName, true);
        const Archive::ExtractOutcome from = Archive::lastExtractOutcome();
        PictureMain->Tag = key;
        s.CurrentPageKey = key;
        QImage picture;
        if (file.isEmpty()) {
            // The page's member in the book's archive, named, so a missing page can be told apart;
            // a damaged archive is named as damaged, never as a missing page.
            const QString damaged = Module1::DamagedArchiveMessage(QStringLiteral("the page ") + key);
            Services::hooks().showMessageForm(
                damaged.isEmpty() ? QStringLiteral("Invalid Path Or File Not Found: ") + key : damaged, 1, false, 0,
                QString());
        } else {
            picture = readPicture(file);
            if (picture.isNull())
                Services::hooks().showMessageForm(
                    QStringLiteral("The picture of the page %1 in the content file %2 is damaged and cannot be shown.")
                        .arg(key, from.archiveFile),
                    1, false, 0, QString());
        }
        buffer.setPagePicture(picture.isNull() ? blankPage() : picture);
        showPictureSurface();
        Platform::removeFile(target);
    }

    // The buttons around the page belong to the page the transition draws: the new part's page
    // buttons (built before this page was asked for), this page's check-answer button and its
    // translate button. The transition paints only the page, so the rest is painted at its first
    // step. With the strips of the BF packs the translate strip stands for the button, which stays
    // hidden.
    showCheckAnswerButtonFor(key);
    const bool translation = !s.HideTranslation && IsThereisAnyTranslation();
    if (s.FlashPageButtons && ShockwaveFlashTranslate)
        ShockwaveFlashTranslate->setVisible(translation);
    else
        ButtonTranslate->setVisible(translation);
    TransitionBlt();
    if (Add2Stack) {
        navigation.recordPage(key);
        s.CurrentPageKey = key;
        CheckNavigationButton();
    }

    // Scroll ranges of the page buffer in the page area.
    const int vMax = PartPages::verticalScrollMax(buffer.PictureTemp.height(), PictureMain->height());
    const int hMax = PartPages::horizontalScrollMax(buffer.PictureTemp.width(), PictureMain->width());
    VScroll1->setMin(0);
    HScroll1->setMin(0);
    VScroll1->setMax(vMax);
    HScroll1->setMax(hMax);
    VScroll1->setEnabled(vMax != 0);
    HScroll1->setEnabled(hMax != 0);
    if (hMax == 0 && Module1::IsCorvanePack())
        HScroll1->hide();

    if (Button* b = CmdPageNumber.value(aPageNumber))
        b->setValue(1);
    PressedPageButton = aPageNumber;
    HScroll1->setValue(0);
    VScroll1->setValue(0);
    // A full redraw with the thumb in place (a bar resized by the skin draws its arrows again).
    VScroll1->Refresh();
    HScroll1->Refresh();

    PrintObjects2PictureBox();
    BitbltPicture();
    // The bookmark icon names the page now shown, whichever press or window changed it.
    CheckTag();
}

QImage FormMain::blankPage() const
{
    QImage blank(PictureMain->size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    return blank;
}

void FormMain::UpdateCheckAnswerButton()
{
    showCheckAnswerButtonFor(programState().CurrentPageKey);
}

void FormMain::showCheckAnswerButtonFor(const QString& pageKey)
{
    const ProgramState& s = programState();
    QLabel* strip = s.FlashPageButtons ? ShockwaveFlashShowAnswer : nullptr;
    if (s.DesignMode) {
        CheckCorrectAnswer->show();
        if (strip)
            strip->show();
        return;
    }
    QString name = pageKey + QStringLiteral(".can");
    int32_t start = 0, split = 0, length = 0;
    int32_t found = Module1::FindPageIndexEntry(name, QStringLiteral("index.COX"), start, split, length);
    if (found <= 0 && name.size() > 12)
        found = Module1::FindPageIndexEntry(name.left(12), QStringLiteral("index.COX"), start, split, length);
    if (strip) {
        // The answer strip stands for the button, whose place (beyond the 800-pixel window) would
        // show it on the black surround of a larger screen: a learner sees the strip only.
        strip->setVisible(found > 0);
        CheckCorrectAnswer->hide();
        return;
    }
    CheckCorrectAnswer->setVisible(found > 0);
}

void FormMain::CmdTab_Click(int Index)
{
    ProgramState& s = programState();
    Button* tab = CmdTab.value(Index);
    if (!tab)
        return;
    // What is typed is stored (and a failed save told) while the strip still shows the part it was
    // typed on: the strip changes with the page, not before it.
    if (TextBoxActive && Index != PressedPartTab) {
        tab->setValue(0);
        StoreTypingBeforePageGoes();
    }
    const QString tag = tab->Tag().toString();
    if (tag == u"O" && s.OnlinePageEnabled) {
        SetOnlinePage();
        PressedPageButton = -1;
        if (Button* old = CmdTab.value(PressedPartTab))
            old->setValue(0);
        PressedPartTab = Index;
        tab->setValue(1);
    } else {
        const QString caption = GetCaption(tag).toUpper();
        const bool startsNextUnit =
            !s.LessonParts.isEmpty()
            && (caption.compare(s.LessonParts[0].Name, Qt::CaseInsensitive) == 0
                || (s.EditionNumber == 22 && caption.compare(s.LessonParts[0].Caption, Qt::CaseInsensitive) == 0));
        if (Index != PressedPartTab || startsNextUnit) {
            if (Button* old = CmdTab.value(PressedPartTab))
                old->setValue(0);
            PressedPartTab = Index;
            tab->setValue(1);
            if (startsNextUnit) {
                ButtonUnitnavigator_Click(PageNavigation::NextUnit);
            } else {
                SetTabButton(Index);
                CmdPageNumber[0]->setValue(1);
                PressedPageButton = 0;
                CmdPageNumber_Click(0);
            }
        } else {
            tab->setValue(1);
        }
    }
    StorePendingTextBoxEntry();
}

void FormMain::CmdPageNumber_Click(int Index)
{
    StorePendingTextBoxEntry();
    CheckTextBoxAnswerCavFile();
    if (Index != PressedPageButton) {
        if (Button* b = CmdPageNumber.value(PressedPageButton))
            b->setValue(0);
        PressedPageButton = Index;
    }
    SetPagebutton(Index, true);
    UpdateCheckAnswerButton();
}

void FormMain::ComboPageNumber_Click()
{
    CmdPageNumber_Click(ComboPageNumber->currentIndex());
}

void FormMain::CmdPageNumber_MouseMove(int Index)
{
    const ProgramState& s = programState();
    if (Lock::GetOptionFlag(QStringLiteral("OptionPagePreview")) || Index == PreviewPageIndex)
        return;
    QImage picture;
    if (s.DesignMode) {
        picture = readPicture(Module1::PathManager(pageButtonKey(Index) + QStringLiteral(".jpg"), true, 0));
    } else if (!PartPages::isHtmlPart(CmdTab.value(s.CurrentPartIndex, CmdTab[0])->Tag().toString())) {
        const QString target = s.TempFolder + kPictureTemp;
        const QString key = PartPages::pageKey(CmdTab.value(s.CurrentPartIndex, CmdTab[0])->Tag().toString(),
                                               QString::number(Index + 1));
        const QString file = Module1::ExtractFileFromJoined(key, target, s.IndexFileName, s.JoinedFileName, true);
        if (!file.isEmpty())
            picture = readPicture(file);
        Platform::removeFile(target);
    }
    if (!picture.isNull())
        Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->move(0, 0);
    const int percent = PartPages::previewPercent(Lock::GetOptionValue(QStringLiteral("PagePrevPrecent")));
    const QSize picSize = picture.isNull() ? Image1->pixmap().size() : picture.size();
    const QSize size = PartPages::previewSize(picSize, PictureMain->width(), percent);
    PictureFarsi->resize(size);
    Image1->resize(size);
    PictureFarsi->setVisible(!size.isEmpty());
    PictureFarsi->raise();
    PreviewPageIndex = Index;
}

void FormMain::WebBrowser1_BeforeNavigate2(const QUrl& url)
{
    const QString text = url.toString();
    const PartPages::HtmlLink link = PartPages::htmlLink(text);
    switch (link.kind) {
    case PartPages::HtmlLink::Back:
        CmdPrev_Click();
        return;
    case PartPages::HtmlLink::Go:
        SetCurrentUnitLessonPartAndPage(link.key, 0, 0, true);
        return;
    case PartPages::HtmlLink::None:
        break;
    }
    // Outside addresses open in the system browser (http and https only).
    if (url.scheme() == u"http" || url.scheme() == u"https")
        InternetNavigator11.NavigateToURL(text);
}

void FormMain::SetOnlinePage()
{
    PictureMain->Tag.clear();
    if (WebBrowser2->property("Tag").toString().isEmpty() && Module1::IsDemoInstallation()) {
        // The demo runs beside no web application: its address would lead nowhere.
        WebBrowser2->setHtml(QStringLiteral("<p>The online page is not part of this demo. In a full installation "
                                            "this tab opens the publisher's page for learners in your web "
                                            "browser.</p>"));
        WebBrowser2->setProperty("Tag", QStringLiteral("Ok"));
    } else if (WebBrowser2->property("Tag").toString().isEmpty() && onlinePageAddress().isEmpty()) {
        // Nothing is opened; the tab asks again once the address is set.
        WebBrowser2->setHtml(QStringLiteral("<p>The online page cannot be opened: the address of the publisher's "
                                            "web application is not set.</p>"));
    } else if (WebBrowser2->property("Tag").toString().isEmpty()) {
        // The online page is a page of the publisher's web application: the system browser shows it.
        const QString address = onlinePageAddress();
        InternetNavigator11.NavigateToURL(address);
        WebBrowser2->setHtml(QStringLiteral("<p>The online page opens in your web browser:</p><p><a href=\"%1\">%1</a></p>")
                                 .arg(address.toHtmlEscaped()));
        WebBrowser2->setProperty("Tag", QStringLiteral("Ok"));
    }
    placeBrowser(WebBrowser2, true);
    for (auto it = CmdPageNumber.begin(); it != CmdPageNumber.end();) {
        if (it.key() > 0) {
            retireButton(it.value());
            it = CmdPageNumber.erase(it);
        } else {
            ++it;
        }
    }
    CmdPageNumber[0]->hide();
}
