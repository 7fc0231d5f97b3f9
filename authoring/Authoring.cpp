// The page window's authoring operations: the editor protocol, placing a new object, resizing,
// duplicating, property changes and the record grid's fill. They work on the page window's
// objects and repaint and save through it.
#include "authoring/FormAuthoring.h"
#include "authoring/FormSoundScript.h"

#include "authoring/EditorDialogs.h"
#include "audio/AudioHelpers.h"
#include "audio/windows/FormCompareVoice.h"
#include "audio/PageAudio.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/CommonDialogs.h"
#include "core/EditionCatalogue.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "page/PageNavigation.h"
#include "page/PageRenderer.h"
#include "page/PageServices.h"
#include "platform/PathResolver.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "platform/StartCode.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace Authoring {

namespace {

QPointer<FormMain> g_form;

/// The page player opened on a line's sound in the book's folder: the MP3 length over the
/// player's length while MP3 positions are scaled, else 1; nothing when it cannot be opened.
std::optional<double> mp3Factor(const QString& picID)
{
    FormMain* f = g_form.data();
    if (!f || !f->pageAudio)
        return std::nullopt;
    Audio::MMControl& player = f->pageAudio->mmControls().MMControl1;
    player.setCommand(QStringLiteral("Close"));
    player.FileName = Module1::PathManager(picID, true, -2);
    player.setCommand(QStringLiteral("open"));
    const int32_t length = player.Length();
    std::optional<double> factor;
    if (length > 0) {
        if (!programState().Mp3PositionScaling) {
            factor = 1.0;
        } else {
            const double mp3 = Module1::GetMp3DurationMs(player.FileName);
            if (mp3 > 0)
                factor = mp3 / length;
        }
    }
    player.setCommand(QStringLiteral("Close"));
    return factor;
}

UiHooks standInUi()
{
    UiHooks h;
    h.askYesNo = [](const QString& text) {
        // Yes deletes, overwrites or lifts a page's protection: Enter and Esc answer No.
        QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    h.message = [](const QString& text) { Services::hooks().plainMessageBox(text); };
    h.chooseColor = [](int32_t& colour) {
        int32_t chosen = colour;
        if (!mCommonDialog::ShowColorDialog(chosen, true, false, false, QApplication::activeWindow()))
            return false;
        colour = chosen;
        return true;
    };
    h.chooseFont = [](PageObjectFont& font) {
        QFont f(font.FontName.trimmed());
        f.setPointSize(std::max<int>(1, font.FontSize));
        f.setBold(font.FontBold != 0);
        f.setItalic(font.FontItalic != 0);
        f.setUnderline(font.FontUnderline != 0);
        int32_t colour = 0, flags = 0;
        if (!mCommonDialog::ShowFontDialog(f, -1, QApplication::activeWindow(), colour, 0, 0, flags))
            return false;
        font.FontName = f.family();
        font.FontSize = int16_t(std::lround(f.pointSizeF()));
        font.FontBold = f.bold() ? VbTrue : VbFalse;
        font.FontItalic = f.italic() ? VbTrue : VbFalse;
        font.FontUnderline = f.underline() ? VbTrue : VbFalse;
        return true;
    };
    h.spellCheck = [](QList<SpellItem>&) {};
    h.soundScriptMenu = [](int index, QPoint at) {
        if (FormMain* f = pageWindow())
            f->showSoundScriptMenu(index, at);
    };
    h.compareVoice = [](const QString&) { FormCompareVoice::showModal(pageWindow()); };
    h.mp3Factor = &mp3Factor;
    return h;
}

UiHooks& uiStore()
{
    static UiHooks h = standInUi();
    return h;
}

QHash<QString, EditorDialog>& dialogs()
{
    static QHash<QString, EditorDialog> d;
    return d;
}

bool valid(const QList<PageObjectRecord>& objects, int i)
{
    return i >= 0 && i < objects.size();
}

/// The default slot an edited object of a type writes (-1 none).
int defaultSlotAfterEdit(int type, int typeAfter)
{
    switch (type) {
    case OTSound: case OTText: case OTMemo: case OTCheckMark: case otline: case OTRecord: case OTMessage:
    case OTHyperlinkIcon: case OTRolePlay: case OTTextbox: case OTCheckBox: case OTMessageText: case OTshapeTip:
        return type;
    case otshape:
    case OTBox:
        return (typeAfter == otshape || typeAfter == OTBox || typeAfter == OTshapeTip) ? typeAfter : -1;
    default:
        return -1;
    }
}

bool designOnly(int type)
{
    switch (type) {
    case OTSound: case OTMovie: case OTHyperlink: case OTMessage: case OTHyperlinkIcon: case OTRolePlay:
    case OTTextbox: case OTCheckBox: case OTMessageText:
        return true;
    default:
        return false;
    }
}

bool presetsText1(int type)
{
    return type == OTSound || type == OTMessage || type == OTRolePlay || type == OTMessageText;
}

void closePagePlayer(FormMain& f)
{
    if (f.pageAudio)
        f.pageAudio->closePagePlayer();
}

/// Removing a recording that the audio bar has loaded takes the bar away with it.
void resetAudioBarFor(FormMain& f, const PageObjectRecord& removed)
{
    if (!f.pageAudio)
        return;
    const QString player = programState().UseMciSound ? f.pageAudio->mmControls().MMControl1.FileName
                                                       : f.pageAudio->mediaPlayerHost().WindowsMediaPlayer1.URL();
    const QString name = trimField(removed.Text).toUpper();
    const int l = int(name.size());
    if (l == 0 || player.size() < l + 4)
        return;
    if (player.toUpper().mid(player.size() - 4 - l, l) != name)
        return;
    f.HScrollAudio->setValue(f.HScrollAudio->Min());
    f.HScrollAudio->setEnabled(false);
    f.HScrollAudio->hide();
    for (Button* b : std::as_const(f.ButtonAudio))
        b->hide();
    for (Button* b : std::as_const(f.ButtonAudioF))
        b->hide();
}

/// Drops the removed objects; the properties window follows the renumbering.
void compact(FormMain& f)
{
    const QList<PageObjectRecord> before = f.model.PageObjects;
    if (DeleteAnObject(f.model.PageObjects) > 0)
        if (FormProperties* p = FormProperties::instance())
            p->followCompaction(before);
}

void save(FormMain& f)
{
    f.model.SaveObjects2File();
}

/// Keeps the last-used properties of new objects for next time (a file of her folder). Another
/// user's link or a pipe at that file's name is left alone by the layer, and she is told they were
/// not kept.
void keepDefaults(FormMain& f)
{
    if (const QString told = f.model.SetDefaultPropValues(); !told.isEmpty())
        ui().message(told);
}

void writeDefault(FormMain& f, int slot, const PageObjectRecord& record)
{
    if (slot < 0 || slot >= int(f.model.DefaultObjects.size()))
        return;
    f.model.DefaultObjects[size_t(slot)] = record;
    keepDefaults(f);
}

void showPropertiesModeless(FormMain& f, int index)
{
    FormProperties* p = FormProperties::load();
    p->modal = false;
    p->Tag = QString::number(index);
    // An open window stays as it is, with what the author typed in it: new flags would hide it and
    // make its window anew, and the show after that would fill its boxes again.
    if (!p->isVisible()) {
        p->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
        p->setAttribute(Qt::WA_ShowWithoutActivating);
        p->RefreshBoxes();
        p->show();
    }
}

/// The learner's folder, where the tool bar's recordings go (empty when the path manager has said why
/// there is none).
QString learnerRecordingFolder()
{
    QString folder = Module1::PathManager(QStringLiteral(".wav"), false, -1);
    if (folder.isEmpty())
        return QString();
    folder.chop(4);
    return Platform::resolvePath(folder);
}

/// Makes the learner's folder where it is missing and lists it, through the shared-folder layer: a
/// folder reached by another user's link is neither made, listed nor written. The words she is told
/// when it is left alone; empty when `names` holds its names.
QString listRecordingFolder(const QString& folder, QStringList* names)
{
    QList<QByteArray> listed;
    if (Platform::makeFolders(folder) && Platform::listFolder(folder, &listed)) {
        for (const QByteArray& n : std::as_const(listed))
            names->append(QFile::decodeName(n));
        return QString();
    }
    const QString reason = Platform::leftAloneReason(Platform::pathTrust(folder, false));
    return QStringLiteral("No recording was added: your folder, where your recordings are kept, was left alone: %1. "
                          "Nothing was written there.")
        .arg(reason.isEmpty() ? QStringLiteral("it could not be made or read") : reason);
}

/// The words she is told when what stands at the name of the page's next recording in her folder
/// (another user's link, a pipe, a folder) was left alone, so no recording was added.
QString recordingNameLeftAlone(Platform::PathTrust trust)
{
    const QString reason = Platform::leftAloneReason(trust);
    return QStringLiteral("No recording was added: what stands at the name of this page's next recording in your "
                          "folder was left alone: %1. Nothing was written there.")
        .arg(reason.isEmpty() ? QStringLiteral("it could not be written") : reason);
}

} // namespace

UiHooks& ui()
{
    return uiStore();
}

void resetUi()
{
    uiStore() = standInUi();
    dialogs().clear();
    state() = AuthoringState();
}

QUENDA_START_CODE void registerEditorDialog(const QString& name, EditorDialog dialog)
{
    dialogs().insert(name, std::move(dialog));
}

EditorDialog editorDialog(const QString& name)
{
    if (EditorDialog d = dialogs().value(name))
        return d;
    // Until the dialog exists it acts as Cancel: a new object is not made.
    return [](PageObjectRecord& exchange, const QString& tag, int) {
        if (tag.toUpper() == u"NEW")
            exchange.Lock = VbTrue;
    };
}

QString editorDialogName(int type)
{
    static const QHash<int, QString> names{
        {OTSound, QStringLiteral("FormSound")},         {OTMovie, QStringLiteral("FormMovie")},
        {OTText, QStringLiteral("FormText")},           {OTMemo, QStringLiteral("FormMemo")},
        {OTCheckMark, QStringLiteral("FormCheck")},     {otshape, QStringLiteral("FormBoxNew")},
        {otline, QStringLiteral("FormBoxNew")},         {OTBox, QStringLiteral("FormBoxNew")},
        {OTHyperlink, QStringLiteral("FormHyperLink")}, {OTRecord, QStringLiteral("FormRec")},
        {OTMessage, QStringLiteral("FormMsg")},         {OTHyperlinkIcon, QStringLiteral("FormHyperlinkIcon")},
        {OTRolePlay, QStringLiteral("FormRolePlay1")},  {OTTextbox, QStringLiteral("FormTextBox")},
        {OTCheckBox, QStringLiteral("FormCheckBox")},   {OTMessageText, QStringLiteral("FormMsgText")},
        {OTshapeTip, QStringLiteral("FormShapeTip")}};
    return names.value(type);
}

AuthoringState& state()
{
    static AuthoringState s;
    return s;
}

FormMain* pageWindow()
{
    return g_form.data();
}

void repaint(FormMain& f)
{
    f.PrintObjects2PictureBox();
    f.BitbltPicture();
}

// --- editor protocol ----------------------------------------------------------------------------

int16_t EditPageObject(FormMain& f, int index, int x, int y, int shift)
{
    ProgramState& s = programState();
    QList<PageObjectRecord>& objects = f.model.PageObjects;
    PageObjectRecord& ex = f.model.ExchangeObject;
    if (!valid(objects, index))
        return 0;
    const bool D = s.DesignMode;

    // The properties window on the object itself, modal.
    if (D && shift == Page::ShiftKey) {
        Module1::CopyPageObjectRecord(ex, objects[index]);
        FormProperties window(&f);
        window.modal = true;
        window.modalIndex = index;
        window.RefreshBoxes();
        window.exec();
        // "Delete Controls" may have compacted the page: the result goes to the same object.
        bool removed = false;
        if (valid(objects, window.modalIndex)) {
            Module1::CopyPageObjectRecord(objects[window.modalIndex], ex);
            removed = ex.Lock != 0;
        }
        // A deleted object leaves the page at once: nothing of it stays under the pointer.
        if (removed)
            compact(f);
        repaint(f);
        save(f);
        // The objects after it have moved up: the press ends here rather than skip one of them.
        return removed ? 1 : 0;
    }
    // The properties window on the selection.
    if (D && valid(objects, f.CurrentObjectIndex) && objects[f.CurrentObjectIndex].Selected == 1) {
        f.CurrentObjectIndex = index;
        Module1::CopyPageObjectRecord(ex, objects[index]);
        showPropertiesModeless(f, index);
        return 1;
    }

    const PageObjectRecord o = objects[index];
    const int type = o.ObjectType;
    const QString dialog = editorDialogName(type);
    // A type without an editor (Picture, Script, code) passes the press on to the object beneath it.
    if (dialog.isEmpty() && type != OTSelectMode && type != OTSoundHyperlink)
        return 0;
    // Learners edit only their own objects; an author's script line keeps the learner's road.
    if (!D && o.FileType != PageFileVar && type != OTSoundHyperlink)
        return 1;

    if (type == OTSelectMode) {
        if (const std::optional<PageObjectRecord> inside = GetControlProperties(objects, index))
            ex = *inside;
        f.CurrentObjectIndex = index;
        showPropertiesModeless(f, index);
        return 1;
    }

    if (type == OTSoundHyperlink) {
        const int E = s.EditionNumber;
        const bool editor
            = D && (shift == 0 || (shift == 3 && E == 22) || (shift == 4 && (E == 22 || E == 29 || E == 31)));
        if (editor) {
            f.CurrentObjectIndex = index;
            if (!o.Text.isEmpty() && o.Text.at(0) != QChar(0))
                f.Text1->setText(o.Text);
            Module1::CopyPageObjectRecord(ex, o);
            if (o.Associate == 14) {
                closePagePlayer(f);
                editorDialog(QStringLiteral("FormSoundScript"))(ex, QStringLiteral("OLD"), shift);
            } else {
                editorDialog(QStringLiteral("FormSoundHyperLink"))(ex, QStringLiteral("OLD"), shift);
            }
            if (valid(objects, index))
                Module1::CopyPageObjectRecord(objects[index], ex);
            compact(f);
            repaint(f);
            save(f);
            return 1;
        }
        const bool menu = (E == 22 && !D) || (shift == Page::CtrlKey && D)
                          || (!D && Module1::GetPackBookEdition() != 19
                              && (E == 24 || E == 29 || E == 30 || E == 31 || Module1::IsCorvanePack()));
        if (menu) {
            s.CurrentSoundName = trimField(o.PicID);
            if (!o.Text.contains(QStringLiteral("//"))) {
                s.CurrentSoundName = o.PicID;
                ui().compareVoice(s.CurrentSoundName);
            } else {
                ui().soundScriptMenu(index, QPoint(f.PictureMain->x() + x, f.PictureMain->y() + y));
            }
        } else if (E == 14 && !D) {
            s.CurrentSoundName = o.PicID;
            ui().compareVoice(s.CurrentSoundName);
        }
        return 1;
    }

    if (designOnly(type) && !D)
        return 1;

    f.CurrentObjectIndex = index;
    if (presetsText1(type) && !trimField(o.Text).isEmpty())
        f.Text1->setText(trimField(o.Text));
    Module1::CopyPageObjectRecord(ex, o);
    editorDialog(dialog)(ex, QStringLiteral("OLD"), shift);
    if (!valid(objects, index))
        return 1;
    if (type == OTRolePlay)
        SortDialogs(objects, ex.Text, int16_t(objects[index].BackColor));
    if (type == OTRecord) {
        s.AudioButtonMouse = 1;
        f.ButtonAudio_Click(2);
    }
    Module1::CopyPageObjectRecord(objects[index], ex);
    writeDefault(f, defaultSlotAfterEdit(type, ex.ObjectType), ex);
    if (type == OTRecord && ex.Lock != 0)
        resetAudioBarFor(f, ex);
    compact(f);
    repaint(f);
    save(f);
    return 1;
}

// --- placing ------------------------------------------------------------------------------------

void InsertPageObjectAtPoint(FormMain& f, int x, int y, int shift)
{
    ProgramState& s = programState();
    QList<PageObjectRecord>& objects = f.model.PageObjects;
    PageObjectRecord& ex = f.model.ExchangeObject;
    const int type = f.InsertObjectType;
    if (type < 0 || type >= int(f.model.DefaultObjects.size()))
        return;
    PageObjectRecord& slot = f.model.DefaultObjects[size_t(type)];
    // A learner's own objects are kept in her page file, which the answer view neither shows nor
    // writes: one she places there would show and then be lost. She is taken back to her page first
    // (leaving the view with a tool armed reloads it), where what she places is kept.
    if (!s.DesignMode && f.answersShown()) {
        f.InsertMode = true;
        f.DisableCorrectanswer();
    }
    const QPoint at = f.pageView().recordPoint(x, y);
    const uint8_t active = f.model.GetActiveFileType();
    const InsertWay way = insertWay(type);

    switch (way) {
    case InsertWay::None:
        return;
    case InsertWay::Placed: {
        const bool unwritten = defaultNeverWritten(slot, type);
        objects.append(newObject(type, at, slot, active, state().NewLinkAssociate));
        if (unwritten && !defaultNeverWritten(slot, type))
            keepDefaults(f);
        save(f);
        repaint(f);
        f.InsertMode = false;
        return;
    }
    case InsertWay::Drawn:
    case InsertWay::DrawnLine: {
        PageObjectRecord o = newObject(type, at, slot, active, state().NewLinkAssociate);
        if (type == OTSoundHyperlink) {
            o.Right = o.Left + state().SoundLinkDefaultWidth;
            o.Bottom = o.Top + state().SoundLinkDefaultHeight;
        }
        objects.append(o);
        if (type == OTSoundHyperlink)
            repaint(f);
        f.DragAnchorX = x;
        f.DragAnchorY = y;
        f.ResizeDirection = way == InsertWay::DrawnLine ? Page::ResizeLineEnd : Page::ResizeCorner;
        f.PictureMain->setCursor(Page::cursorFor(f.ResizeDirection));
        f.DrawingNewLine = way == InsertWay::DrawnLine;
        f.DrawingNewBox = way == InsertWay::Drawn;
        f.CurrentObjectIndex = int(objects.size()) - 1;
        return;
    }
    case InsertWay::TextDialog: {
        prepareTextExchange(ex, type, slot);
        editorDialog(QStringLiteral("FormText"))(ex, QStringLiteral("New"), shift);
        f.InsertMode = false;
        if (ex.Lock != 0)
            return;
        ex.ObjectType = uint8_t(type);
        ex.Left = at.x();
        ex.Top = at.y();
        ex.FileType = active;
        ex.Lock = VbFalse;
        if (type == OTTextbox) {
            const QFontMetrics metrics(Page::pageFont(ex.PageObjectFont));
            const QString text = trimField(ex.Text);
            ex.Right = ex.Left + metrics.horizontalAdvance(text);
            ex.Bottom = ex.Top + metrics.height();
        }
        objects.append(ex);
        writeDefault(f, type, ex);
        f.CurrentObjectIndex = int(objects.size()) - 1;
        save(f);
        repaint(f);
        return;
    }
    case InsertWay::CheckBoxDialog: {
        prepareTextExchange(ex, OTCheckBox, slot);
        editorDialog(QStringLiteral("FormCheckBox"))(ex, QStringLiteral("New"), shift);
        f.InsertMode = false;
        if (ex.Lock != 0)
            return;
        const QList<PageObjectRecord> boxes = checkBoxColumn(ex, at, active);
        if (const QString notice = checkBoxColumnNotice(ex); !notice.isEmpty())
            ui().message(notice);
        objects.append(boxes);
        writeDefault(f, OTCheckBox, boxes.last());
        f.CurrentObjectIndex = int(objects.size()) - 1;
        save(f);
        repaint(f);
        return;
    }
    case InsertWay::Memo: {
        const PageObjectRecord memo = newObject(OTMemo, at, slot, active, -1);
        objects.append(memo);
        ex = PageObjectRecord();
        ex.ObjectType = OTMemo;
        ex.PicID = trimField(memo.PicID);
        ex.PicMove = memo.PicMove;
        ex.PicDown = memo.PicDown;
        repaint(f);
        f.InsertMode = false;
        ex.Lock = VbFalse;
        editorDialog(QStringLiteral("FormMemo"))(ex, QStringLiteral("New"), shift);
        if (ex.Lock != 0) {
            objects.removeLast();
        } else {
            ex.ObjectType = OTMemo;
            ex.Left = at.x();
            ex.Top = at.y();
            ex.FileType = active;
            ex.Lock = VbFalse;
            objects.last() = ex;
            f.CurrentObjectIndex = int(objects.size()) - 1;
        }
        ex.Lock = VbFalse;
        save(f);
        repaint(f);
        return;
    }
    case InsertWay::Record: {
        f.InsertMode = false;
        // The page part is the page files' own key, so a page's recordings go with its files.
        const QString prefix = f.model.PageKey + QStringLiteral("R");
        const int digits = s.RecordNumberDigits > 0 ? s.RecordNumberDigits : 3;
        const QString templatePath =
            Platform::resolvePath(Module1::PathManager(QStringLiteral("STU0L0R000.WAV"), true, -3));
        closePagePlayer(f);
        Services::hooks().locateMediaDisc(1);
        if (templatePath.isEmpty() || !QFileInfo::exists(templatePath)) {
            ui().message(QStringLiteral("The recording template STU0L0R000.WAV is missing; no recording was added."));
            return;
        }
        const QString folder = learnerRecordingFolder();
        if (folder.isEmpty())
            return; // the path manager has said why
        QStringList names;
        if (const QString refused = listRecordingFolder(folder, &names); !refused.isEmpty()) {
            ui().message(refused);
            return;
        }
        // Only her own recordings are counted: another user's link or a pipe at a recording's name
        // is none of hers, and the name it holds is not passed over in silence.
        QHash<QString, Platform::PathTrust> inTheWay;
        QStringList own;
        for (const QString& n : std::as_const(names)) {
            if (!n.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            const Platform::PathTrust trust = Platform::pathTrust(folder + n);
            if (trust == Platform::PathTrust::Usable)
                own << n;
            else
                inTheWay.insert(n.toLower(), trust);
        }
        QString number = GetLastRecordedVoiceNumber(own, prefix, digits);
        // A recording never replaces another: the copy is made only under a name neither a file of
        // the folder nor a recording object of the page has (the author's, whose file this learner
        // has not made, would play hers from then on).
        const auto namedOnPage = [&objects](const QString& name) {
            return std::any_of(objects.cbegin(), objects.cend(), [&name](const PageObjectRecord& r) {
                return r.ObjectType == OTRecord && trimField(r.Text).compare(name, Qt::CaseInsensitive) == 0;
            });
        };
        while (!number.isEmpty()) {
            const QString name = prefix + number + QStringLiteral(".wav");
            const auto blocked = inTheWay.constFind(name.toLower());
            if (!namedOnPage(prefix + number) && blocked != inTheWay.cend()) {
                ui().message(recordingNameLeftAlone(blocked.value()));
                return;
            }
            if (!namedOnPage(prefix + number) && !names.contains(name, Qt::CaseInsensitive)) {
                const QString target = Platform::resolvePath(Module1::PathManager(name, false, -1));
                if (target.isEmpty())
                    return; // the path manager has said why
                // The copy is written through the layer: a new file of hers follows her umask, and
                // another user's link or a pipe at the name is never written through.
                const Platform::PathTrust trust = Platform::pathTrust(target);
                if (trust == Platform::PathTrust::Usable && Platform::copyFile(templatePath, target))
                    break;
                const Platform::PathTrust after = trust == Platform::PathTrust::Usable ? Platform::pathTrust(target) : trust;
                ui().message(after == Platform::PathTrust::Usable
                                 ? QStringLiteral("No recording was added: this page's next recording could not be "
                                                  "made in your folder.")
                                 : recordingNameLeftAlone(after));
                return;
            }
            const int64_t next = PageNavigation::numericValue(number) + 1;
            number = QString::number(next).size() > digits ? QString() : QString::number(next).rightJustified(digits, u'0');
        }
        if (number.isEmpty()) {
            ui().message(QStringLiteral("This page has no free recording number left; remove a recording first."));
            return;
        }
        PageObjectRecord o = newObject(OTRecord, at, slot, active, -1);
        o.Text = prefix + number;
        objects.append(o);
        keepDefaults(f);
        save(f);
        repaint(f);
        return;
    }
    }
}

// --- geometry -----------------------------------------------------------------------------------

void ObjectReSize(FormMain& f, int direction, int x, int y, int id)
{
    DragState drag{f.ResizeDirection, f.DragAnchorX, f.DragAnchorY, f.DragObjectIndex};
    Authoring::ObjectReSize(f.model.PageObjects, direction, x, y, id, drag, f.pageView(), programState().DesignMode);
    f.ResizeDirection = drag.resizeDirection;
    f.DragAnchorX = drag.anchorX;
    f.DragAnchorY = drag.anchorY;
    f.PictureMain->setCursor(Page::cursorFor(f.ResizeDirection));
}

void addNewObjectVertical(FormMain& f)
{
    if (Authoring::addNewObjectVertical(f.model.PageObjects))
        repaint(f);
}

void addNewObjectHorizental(FormMain& f, int x, int y, bool horizontal)
{
    if (addNewObjectHorizontal(f.model.PageObjects, x, y, horizontal, false, f.pageView()))
        repaint(f);
}

void addNewObjectHorizentalLeft(FormMain& f, int x, int y, bool horizontal)
{
    if (addNewObjectHorizontal(f.model.PageObjects, x, y, horizontal, true, f.pageView()))
        repaint(f);
}

namespace {

void changeProperties(FormMain& f, int current, int option, int32_t val1, const QString& val2,
                      FormProperties* window)
{
    const ChangeResult r = Authoring::ChangeProperties(f.model.PageObjects, current, option, val1, val2,
                                                       f.model.ExchangeObject, programState().EditionNumber,
                                                       ui().mp3Factor);
    if (r.refused) {
        ui().message(r.message);
        return;
    }
    if (r.removed > 0) {
        if (FormProperties* p = FormProperties::instance())
            p->followCompaction(r.beforeCompaction);
        if (window && window != FormProperties::instance())
            window->followCompaction(r.beforeCompaction);
    }
    repaint(f);
}

} // namespace

void ChangeProperties(FormMain& f, int option, int32_t val1, const QString& val2, FormProperties* from)
{
    FormProperties* p = from ? from : FormProperties::instance();
    const int current = p ? int(PageNavigation::numericValue(p->Tag)) : 0;
    f.CurrentObjectIndex = current;
    changeProperties(f, current, option, val1, val2, p);
}

QPoint recordGridPlace(const QRect& page, const QSize& grid, const QRect& screen)
{
    if (screen.isEmpty())
        return page.bottomLeft() + QPoint(0, 1);
    const int left = std::clamp(page.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - grid.width()));
    // Below the page window, where the screen has room for the whole grid.
    if (page.bottom() + 1 + grid.height() <= screen.bottom() + 1)
        return {left, page.bottom() + 1};
    // Beside it, right or left.
    const int top = std::clamp(page.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - grid.height()));
    if (page.right() + 1 + grid.width() <= screen.right() + 1)
        return {page.right() + 1, top};
    if (page.left() - grid.width() >= screen.left())
        return {page.left() - grid.width(), top};
    // Else at the screen's foot, over the lower part of the page and clear of its caption.
    return {left, std::max(screen.bottom() + 1 - grid.height(), page.top() + 40)};
}

void CmdControlProps_Click(FormMain& f)
{
    if (f.model.PageObjects.isEmpty()) {
        ui().message(noObjectMessage());
        return;
    }
    FormControlProps* grid = FormControlProps::load();
    grid->fill(f.model.PageObjects);
    const bool first = !grid->property("placed").toBool();
    grid->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    grid->setAttribute(Qt::WA_ShowWithoutActivating);
    // The first time, the grid stands where it hides the least of the page window; later it keeps
    // the place the author gave it.
    if (first) {
        grid->move(recordGridPlace(f.frameGeometry(), grid->size(), f.screen() ? f.screen()->availableGeometry() : QRect()));
        grid->setProperty("placed", true);
    }
    grid->show();
}

// --- hooks --------------------------------------------------------------------------------------

QUENDA_START_CODE void install()
{
    installEditorDialogs();
    registerSoundScriptEditor();
    Page::AuthoringHooks& h = Page::authoringHooks();
    h.attach = [](FormMain* form) {
        g_form = form;
        if (!form)
            return;
        DesignTools* tools = form->findChild<DesignTools*>();
        if (!tools)
            tools = new DesignTools(form);
        tools->attach();
    };
    h.EditPageObject = [](int index, int x, int y, int shift) -> int16_t {
        FormMain* f = pageWindow();
        return f ? EditPageObject(*f, index, x, y, shift) : 0;
    };
    h.InsertPageObjectAtPoint = [](int x, int y, int shift) {
        if (FormMain* f = pageWindow())
            InsertPageObjectAtPoint(*f, x, y, shift);
    };
    h.addNewObjectHorizental = [](int x, int y, bool horizontal) {
        if (FormMain* f = pageWindow())
            addNewObjectHorizental(*f, x, y, horizontal);
    };
    h.RefreshBoxes = [] {
        if (FormProperties* p = FormProperties::instance())
            p->RefreshBoxes();
    };
    h.ObjectReSize = [](int direction, int x, int y, int id) {
        if (FormMain* f = pageWindow())
            ObjectReSize(*f, direction, x, y, id);
    };
    h.KeyDown = [](int keyCode, int shift) {
        DesignTools* tools = designTools();
        return tools ? tools->KeyDown(keyCode, shift) : false;
    };
    h.ButtonTools_Click = [](int index) {
        if (DesignTools* tools = designTools())
            tools->ButtonTools_Click(index);
    };
    h.moveSelectBoxContents = [](int selectIndex, int dx, int dy) {
        FormMain* f = pageWindow();
        if (!f)
            return;
        if (FormProperties* p = FormProperties::instance())
            p->Tag = QString::number(selectIndex);
        changeProperties(*f, selectIndex, 11, dx, QString::number(dy), nullptr);
    };
    h.DeleteAnObject = [] {
        if (FormMain* f = pageWindow())
            compact(*f);
    };
    h.CopyandPasteControl = [] {
        if (FormMain* f = pageWindow())
            CopyandPasteControl(f->model.PageObjects, f->model.ExchangeObject);
    };
    h.pageChanged = [] {
        if (DesignTools* tools = designTools())
            tools->pageChanged();
    };
}

DesignTools* designTools()
{
    FormMain* f = pageWindow();
    return f ? f->findChild<DesignTools*>() : nullptr;
}

} // namespace Authoring
