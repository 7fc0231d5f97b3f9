// The design toolbox on the page window, the learner's tool bar, the Save button, the "ReadOnly"
// and "Info" boxes and the design checks of the toolbox.
#include "authoring/FormAuthoring.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"
#include "page/PageRenderer.h"
#include "page/PageServices.h"
#include "platform/SharedFolder.h"

#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Authoring {

namespace {

// Shared by the toolbox and the tool bar: askRemoveReadOnly puts it whenever a tool is chosen on a
// ticked page in design mode.
const QString kReadOnlyQuestion =
    QStringLiteral("this page is Readonly, First remove read only check mark. do you want to remove it?");

// Ties a caption to the number CmdObject_Click receives. The number is not the position on the
// panel: the second button, "Link Box", carries 7. Captions and order may change freely, but the
// numbers are tested by value there and handed to toolboxType.
struct ToolboxButton {
    int index;
    const char* caption;
};

// The panel's buttons in its order.
const ToolboxButton kToolbox[] = {
    {0, "Sound"},       {7, "Link Box"},  {11, "Film"},      {12, "Msg Bitmap"}, {13, "Script"},
    {14, "Role Play"},  {15, "Snd Link"}, {16, "Link Icon"}, {17, "Select"},     {18, "Text Box"},
    {19, "Check Box"},  {20, "Msg Text"}, {21, "Shape"},     {22, "deselect"},
};

// The colour has red in its lowest byte, then green, then blue, while a style sheet wants red
// first, so the bytes are written from the lowest up. 255 becomes #ff0000 and 65280 (0xFF00)
// becomes #00ff00. Each part is padded to two digits, since a lone digit would shift the others.
void paintReadonlyColour(QCheckBox* box, int32_t colour)
{
    box->setStyleSheet(QStringLiteral("QCheckBox { color: #%1%2%3; }")
                           .arg(colour & 0xFF, 2, 16, QChar(u'0'))
                           .arg((colour >> 8) & 0xFF, 2, 16, QChar(u'0'))
                           .arg((colour >> 16) & 0xFF, 2, 16, QChar(u'0')));
}

// Makes a button owned by the panel, without a position; the caller places it or leaves it hidden.
// The size of 76 by 20 leaves two pixels across and one down between neighbours in the
// constructor's 78 by 21 grid.
QPushButton* panelButton(QWidget* panel, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, panel);
    b->setObjectName(name);
    // A click must not move the keyboard focus into the panel.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(76, 20);
    QFont f = b->font();
    f.setPointSize(7);
    b->setFont(f);
    return b;
}

} // namespace

// Builds the hidden toolbox and ties the page window's own design buttons and boxes to this
// object. Nothing is shown yet: attach shows the panel if the window is already visible, otherwise
// eventFilter does when the window appears.
DesignTools::DesignTools(FormMain* form) : QObject(form), m_form(form)
{
    setObjectName(QStringLiteral("DesignTools"));
    // A panel of its own beside the page window, so that it hides none of the page; dragged by its
    // free area like the panel it stands for.
    // It never takes the keys: F8 to F10 and Ctrl+S stay with the page window.
    auto* panel = new QFrame(form, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("QFrame#Picture1 { background: #D4D0C8; }"));
    Picture1 = panel;
    // The panel is a plain frame, so its dragging is done in eventFilter.
    panel->installEventFilter(this);

    int row = 0, col = 0;
    // Fills the grid row by row, two buttons to a row. The third button, for example, has col 0
    // and row 1 and lands at (4, 25).
    auto place = [&](QPushButton* b) {
        b->move(4 + col * 78, 4 + row * 21);
        if (++col == 2) {
            col = 0;
            ++row;
        }
    };
    for (const ToolboxButton& t : kToolbox) {
        QPushButton* b = panelButton(panel, QStringLiteral("CmdObject"), QString::fromLatin1(t.caption));
        b->setProperty("Index", t.index);
        CmdObject[t.index] = b;
        const int index = t.index;
        connect(b, &QPushButton::clicked, this, [this, index] { CmdObject_Click(index); });
        place(b);
    }
    CmdSpell = panelButton(panel, QStringLiteral("CmdSpell"), QStringLiteral("Spell Check"));
    CmdCheckCheckBoxes = panelButton(panel, QStringLiteral("CmdCheckCheckBoxes"), QStringLiteral("Check Boxes"));
    CmdConvertTextToTextbox =
        panelButton(panel, QStringLiteral("CmdConvertTextToTextbox"), QStringLiteral("Text2Box"));
    CmdConvertTextToTextbox->setToolTip(QStringLiteral("Convert Text To TextBox"));
    CmdCheckLinkedScripts = panelButton(panel, QStringLiteral("CmdCheckLinkedScripts"), QStringLiteral("Linked Scripts"));
    for (QPushButton* b : {CmdSpell, CmdCheckCheckBoxes, CmdConvertTextToTextbox, CmdCheckLinkedScripts})
        place(b);
    CmdLinkedScriptGoftari =
        panelButton(panel, QStringLiteral("CmdLinkedScriptGoftari"), QStringLiteral("Linked Scripts goftary"));
    // Hidden and never passed to place, so it takes no cell of the grid. It is still connected
    // below, as is Command4.
    CmdLinkedScriptGoftari->hide();
    Command4 = panelButton(panel, QStringLiteral("Command4"), QStringLiteral("Command4"));
    Command4->hide();
    // Counts a half-filled last row as a full one. The 14 tools and 4 checks fill 9 rows and leave
    // col at 0, which gives 162 by 197 pixels.
    panel->resize(4 + 2 * 78 + 2, 8 + (row + (col ? 1 : 0)) * 21);
    panel->hide();
    // Lets the toolbox follow the page window when that is shown, activated or hidden.
    form->installEventFilter(this);

    connect(CmdSpell, &QPushButton::clicked, this, &DesignTools::CmdSpell_Click);
    connect(CmdCheckCheckBoxes, &QPushButton::clicked, this, &DesignTools::CmdCheckCheckBoxes_Click);
    connect(CmdConvertTextToTextbox, &QPushButton::clicked, this, &DesignTools::CmdConvertTextToTextbox_Click);
    connect(CmdCheckLinkedScripts, &QPushButton::clicked, this, &DesignTools::CmdCheckLinkedScripts_Click);
    connect(CmdLinkedScriptGoftari, &QPushButton::clicked, this, &DesignTools::CmdLinkedScriptGoftari_Click);
    connect(Command4, &QPushButton::clicked, this, &DesignTools::Command4_Click);
    connect(form->CmdSave, &QPushButton::clicked, this, &DesignTools::CmdSave_Click);
    connect(form->CmdControlProps, &QPushButton::clicked, this, [this] { CmdControlProps_Click(*m_form); });
    connect(form->CmdDelExtraControls, &QPushButton::clicked, this, &DesignTools::CmdDelExtraControls_Click);
    // The toggled signal also comes when code changes the tick, and CmdSave_Click and
    // askRemoveReadOnly rely on that to change the file permissions. pageChanged sets
    // m_settingReadonly to keep the handler out while it copies the page's state into the box.
    connect(form->CheckReadonly, &QCheckBox::toggled, this, [this] {
        if (!m_settingReadonly)
            CheckReadonly_Click();
    });
    connect(form->CheckInfo, &QCheckBox::toggled, this, &DesignTools::CheckInfo_Click);
    // Every save paints the box: red while the files are protected, green when not.
    form->model.paintCheckReadonly = [box = QPointer<QCheckBox>(form->CheckReadonly)](int32_t colour) {
        // The callback is kept by the model and may be called after the box is destroyed; the
        // guarded pointer is null by then.
        if (box)
            paintReadonlyColour(box, colour);
    };
}

// Brings the window in line with the current mode, and can be called in either mode: outside
// design mode it hides the toolbox and both check boxes and leaves the column and the page alone.
void DesignTools::attach()
{
    const ProgramState& s = programState();
    const bool design = s.DesignMode;
    // The toolbox shows with the page window (placed then, when the window has its place).
    if (design && m_form->isVisible())
        placeToolbox();
    Picture1->setVisible(design && m_form->isVisible());
    m_form->CheckReadonly->setVisible(design);
    m_form->CheckInfo->setVisible(design);
    // "Del Extra Controls" is a check nothing offers.
    m_form->CmdDelExtraControls->hide();
    Picture1->raise();
    m_form->CheckReadonly->raise();
    m_form->CheckInfo->raise();
    if (design) {
        placeDesignColumn();
        pageChanged();
    }
}

// Moves the column of buttons to the left of the page, but only when at least one of them overlaps
// it. All get the same left edge, set by the widest, and keep their heights. With the page at 100
// and a widest button of 80, that edge is 16.
void DesignTools::placeDesignColumn()
{
    FormMain& f = *m_form;
    const QList<QPushButton*> column{f.CmdPrev, f.CmdNext, f.Command2, f.CmdSave, f.CmdControlProps, f.CmdDelCavFile};
    const QRect page = f.PictureMain->geometry();
    int widest = 0;
    bool overPage = false;
    for (QPushButton* b : column) {
        widest = std::max(widest, b->width());
        overPage = overPage || b->geometry().intersects(page);
    }
    // A window without room beside the page keeps the column where it stands.
    const int left = page.left() - 4 - widest;
    // A negative edge would cut the buttons off at the window's border.
    if (!overPage || left < 0)
        return;
    for (QPushButton* b : column)
        b->move(left, b->y());
}

// Returns the first place that fits wholly on the screen, trying the rectangles in the order given
// and the right side of each before its left. For a window covering x 0 to 799, a toolbox 162 wide
// goes to 802 if the screen reaches at least 964. An empty screen rectangle means unknown:
// everything fits, so the right side of the first rectangle is taken.
QPoint toolboxPlace(const QList<QRect>& besides, const QSize& toolbox, const QRect& screen, int top)
{
    // Keeps the whole height on the screen: with a screen 768 high from 0 and a toolbox of 197,
    // top is at most 571. The inner max keeps the upper bound from falling below the lower one
    // when the toolbox is taller than the screen, which std::clamp does not allow.
    if (!screen.isEmpty())
        top = std::clamp(top, screen.top(), std::max(screen.top(), screen.bottom() + 1 - toolbox.height()));
    const auto fits = [&](int x) { return screen.isEmpty() || (x >= screen.left() && x + toolbox.width() <= screen.right() + 1); };
    for (const QRect& r : besides)
        for (const int x : {r.right() + 3, r.left() - 3 - toolbox.width()})
            if (fits(x))
                return {x, top};
    return {screen.right() + 1 - toolbox.width(), top};
}

void DesignTools::placeToolbox()
{
    // Placed once only, so that a toolbox the user has dragged stays where it was put when the
    // window is shown again.
    if (m_placed)
        return;
    m_placed = true;
    // The page area with its vertical scroll bar, on the screen.
    QRect page(m_form->PictureMain->mapToGlobal(QPoint(0, 0)), m_form->PictureMain->size());
    page.setRight(page.right() + 18);
    int top = page.top();
    if (programState().EditionNumber == 25)
        top = m_form->PictureBackground->mapToGlobal(QPoint(0, 400)).y();
    // Beside the page window; else beside its picture (a full-screen window keeps a margin around
    // it); else beside the page; else at the screen's right edge.
    const QRect picture(m_form->PictureBackground->mapToGlobal(QPoint(0, 0)), m_form->PictureBackground->size());
    Picture1->move(toolboxPlace({m_form->frameGeometry(), picture, page}, Picture1->size(),
                                m_form->screen() ? m_form->screen()->availableGeometry() : QRect(), top));
}

// Returns true when the user agreed. Clearing the tick raises toggled, and so CheckReadonly_Click
// makes the page files writable for their owner before this returns.
bool DesignTools::askRemoveReadOnly()
{
    if (!ui().askYesNo(kReadOnlyQuestion))
        return false;
    m_form->CheckReadonly->setChecked(false);
    return true;
}

void DesignTools::CmdObject_Click(int Index)
{
    ProgramState& s = programState();
    // Cleared on every click, so that a value left by an earlier Script click does not reach the
    // next tool; only Index 13 sets it again below.
    state().NewLinkAssociate = -1;
    // Select (17) and deselect (22) stay usable on a read-only page. For the other tools the click
    // ends with the question, whatever the answer, and the tool has to be chosen again.
    if (s.DesignMode && m_form->CheckReadonly->isChecked() && Index != 17 && Index != 22) {
        askRemoveReadOnly();
        return;
    }
    if (Index == 22) {
        if (m_form->model.PageObjects.isEmpty()) {
            ui().message(noObjectMessage());
            return;
        }
        for (PageObjectRecord& o : m_form->model.PageObjects)
            o.Selected = 0;
        repaint(*m_form);
        return;
    }
    // A negative type means the button inserts nothing, and the insert state is left as it was.
    // Otherwise the tool is only armed here; no record is added by this click.
    const int type = toolboxType(Index);
    if (type < 0)
        return;
    m_form->InsertMode = true;
    m_form->InsertObjectType = type;
    if (Index == 13)
        state().NewLinkAssociate = 14;
}

void DesignTools::ButtonTools_Click(int Index)
{
    ProgramState& s = programState();
    FormMain& f = *m_form;
    // An open text box is handed to its object before the tool changes, unless the press was on an
    // object.
    if (f.TextBoxActive && !f.PressOnObject)
        f.SetTextBoxToObject();
    AuthoringState& st = state();
    // Releases the button of the former tool, so that one at most stays down. The lookup gives
    // null for a number without a button, hence the test.
    if (Index != st.ActiveToolIndex) {
        if (Button* b = f.ButtonTools.value(st.ActiveToolIndex))
            b->setValue(0);
        st.ActiveToolIndex = Index;
    }
    f.ArmedToolButton = Index;
    if (s.DesignMode && f.CheckReadonly->isChecked())
        askRemoveReadOnly();

    // A spoken tool inserts at once, at a free point near the middle of the page.
    int x = f.PictureMain->width() / 2, y = f.PictureMain->height() / 2;
    // Searches from the middle upwards, then downwards, for a row free at the middle column, and
    // then along that row to the left and to the right. On a page 600 by 400 with one object over
    // y 150 to 250 at x 300, the search starts at 199 and stops at 149; x then becomes 299, the
    // first point tried.
    if (s.VoiceCommandToolClick) {
        const Page::PageView view = f.pageView();
        auto onObject = [&](int px, int py) {
            return f.CheckPointInObjects(view.recordPoint(px, py).x(), view.recordPoint(px, py).y());
        };
        const int cx = x, cy = y;
        int ty = cy - 1;
        while (ty > 0 && onObject(cx, ty))
            --ty;
        // The loop also ends at the border, where the point may still be covered, so it is tested
        // once more before the other direction is tried.
        if (onObject(cx, ty)) {
            ty = cy + 1;
            while (ty < f.PictureMain->height() && onObject(cx, ty))
                ++ty;
        }
        // With the whole column covered, the middle is used although an object lies there. The
        // same holds for x below.
        y = onObject(cx, ty) ? cy : ty;
        int tx = cx - 1;
        while (tx > 0 && onObject(tx, y))
            --tx;
        if (onObject(tx, y)) {
            tx = cx + 1;
            while (tx < f.PictureMain->width() && onObject(tx, y))
                ++tx;
        }
        x = onObject(tx, y) ? cx : tx;
    }

    // Tool 7 ends inserting. For another tool without an object type, a negative toolBarType, the
    // insert mode is left unchanged.
    if (Index == 7) {
        f.InsertMode = false;
    } else if (const int type = toolBarType(Index); type >= 0) {
        f.InsertMode = true;
        f.InsertObjectType = type;
    }

    // Plays the mouse actions a user would make after choosing the tool. It must come after
    // InsertMode and InsertObjectType are set above.
    if (s.VoiceCommandToolClick && Index != 7 && Index <= 6) {
        InsertPageObjectAtPoint(f, x, y, Page::ShiftKey);
        if (Index <= 2) {
            f.PictureMain_MouseUp(0, 0, 0, 0);
        } else if (Index <= 5) {
            // Tools 3 to 5 get a drag of 100 pixels right and down from the insertion point, with
            // the left button and Shift held.
            f.PictureMain_MouseMove(Page::LeftButton, Page::ShiftKey, x + 100, y + 100);
            f.PictureMain_MouseUp(Page::LeftButton, Page::ShiftKey, x + 100, y + 100);
        } else {
            // Tool 6 takes the last record of the list as the current object and opens it for
            // editing, five pixels inside the insertion point.
            f.CurrentObjectIndex = int(f.model.PageObjects.size()) - 1;
            EditPageObject(f, f.CurrentObjectIndex, x + 5, y + 5, 0);
            f.PictureMain_MouseUp(0, 0, 0, 0);
        }
    }
    if (s.DesignMode)
        f.DisableCorrectanswer();
}

void DesignTools::CmdSave_Click()
{
    FormMain& f = *m_form;
    // Must come before the save: clearing the tick runs CheckReadonly_Click, which gives the owner
    // write permission on the page files.
    f.CheckReadonly->setChecked(false);
    f.model.SaveObjects2File();
    paintReadonlyColour(f.CheckReadonly, 65280);
    // Ticking again runs the same handler and takes the write permission away once the files are
    // written.
    f.CheckReadonly->setChecked(true);
}

// Carries the tick into the model and into the permissions of both page files. A file of mode 0644
// becomes 0444 when ticked and 0644 again when cleared; clearing gives back the owner's write bit
// only.
void DesignTools::CheckReadonly_Click()
{
    FormMain& f = *m_form;
    const bool ticked = f.CheckReadonly->isChecked();
    f.model.CheckReadonly = ticked;
    for (uint8_t type : {uint8_t(PageFileCon), uint8_t(PageFileCan)}) {
        const QString path = f.model.pageFilePath(type);
        if (path.isEmpty())
            continue;
        // The page file held open as the layer opens it: another user's link or a pipe at its name is
        // never changed. A file that cannot be opened or changed is passed over.
        const int fd = Platform::openPlainFile(path, O_RDONLY);
        if (fd < 0)
            continue;
        struct stat st {};
        // Mode is read and changed through the same descriptor, so both concern one file even if
        // its name is given to another meanwhile. The mask 07777 drops the file type bits that
        // st_mode also holds.
        if (::fstat(fd, &st) == 0)
            ::fchmod(fd, (ticked ? st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : st.st_mode | S_IWUSR) & 07777);
        ::close(fd);
    }
}

void DesignTools::CheckInfo_Click()
{
    // Set before the repaint, which would otherwise run with the old value.
    m_form->buffer.surface.CheckInfo = m_form->CheckInfo->isChecked();
    repaint(*m_form);
}

// To be called when another page is in the model. The properties window is closed in either mode;
// the rest concerns design mode only.
void DesignTools::pageChanged()
{
    FormProperties::unload();
    if (!programState().DesignMode)
        return;
    FormMain& f = *m_form;
    // The handler is held back here and called once below instead. Relying on the signal would not
    // do: setChecked is silent when the tick stays the same, yet the new page's files still need
    // their permissions set.
    m_settingReadonly = true;
    f.CheckReadonly->setChecked(f.model.CheckReadonly);
    m_settingReadonly = false;
    CheckReadonly_Click();
    paintReadonlyColour(f.CheckReadonly, f.model.CheckReadonly ? 255 : 65280);
}

// Returns true when the key was used here. Outside design mode it takes none, so the caller can
// treat them as usual.
bool DesignTools::KeyDown(int KeyCode, int Shift)
{
    if (!programState().DesignMode)
        return false;
    switch (KeyCode) {
    case 119: // F8
        addNewObjectVertical(*m_form);
        return true;
    case 120: // F9
        addNewObjectHorizental(*m_form, 0, 0, false);
        return true;
    case 121: // F10
        addNewObjectHorizentalLeft(*m_form, 0, 0, false);
        return true;
    default:
        break;
    }
    // Tests the Ctrl bit alone, so Ctrl+Shift+S saves too.
    if ((Shift & Page::CtrlKey) && KeyCode == 'S') {
        CmdSave_Click();
        return true;
    }
    return false;
}

// --- design checks ------------------------------------------------------------------------------

void DesignTools::CmdDelExtraControls_Click()
{
    QList<PageObjectRecord>& objects = m_form->model.PageObjects;
    for (int i : strayObjects(objects))
        if (i < objects.size() && ui().askYesNo(strayQuestion(objects[i])))
            objects[i].Lock = VbTrue;
}

void DesignTools::CmdCheckCheckBoxes_Click()
{
    FormMain& f = *m_form;
    if (f.model.PageObjects.isEmpty()) {
        ui().message(noObjectMessage());
        return;
    }
    // Each box comes with the number of its group, which also serves as the index into colours;
    // there must be one colour for each group name.
    const CheckBoxGroups groups = checkBoxGroups(f.model.PageObjects);
    QList<QColor> colours;
    for (int i = 0; i < groups.names.size(); ++i)
        colours.append(QColor(QRandomGenerator::global()->bounded(1, 256), QRandomGenerator::global()->bounded(1, 256),
                              QRandomGenerator::global()->bounded(1, 256)));
    if (f.buffer.PictureTemp.isNull())
        return;
    QPainter p(&f.buffer.PictureTemp);
    const double sc = f.pageView().scale;
    p.setFont(Page::pageFont(QStringLiteral("Arial"), 8, false));
    for (const auto& [index, group] : groups.boxes) {
        const PageObjectRecord& o = f.model.PageObjects[index];
        // Records are kept in unscaled page units: a Left of 100 at scale 1.5 is drawn at 150.
        const QRect r(QPoint(int(std::lround(o.Left * sc)), int(std::lround(o.Top * sc))),
                      QPoint(int(std::lround(o.Right * sc)), int(std::lround(o.Bottom * sc))));
        p.fillRect(r, colours[group]);
        p.setPen(Qt::black);
        // Text is drawn from its baseline, so the ascent is added to keep the number inside the
        // box's top edge.
        p.drawText(r.topLeft() + QPoint(0, p.fontMetrics().ascent()), QString::number(group));
    }
    // The painter must let go of the picture before BitbltPicture uses it.
    p.end();
    f.BitbltPicture();
}

void DesignTools::CmdConvertTextToTextbox_Click()
{
    if (!ui().askYesNo(QStringLiteral("Are you sure you want to change control type?")))
        return;
    convertTextToTextbox(m_form->model.PageObjects);
}

// The texts go to the spell checker in a list of their own and are written back to the records
// afterwards, so the checker never works on the records directly.
void DesignTools::CmdSpell_Click()
{
    QList<SpellItem> items = spellItems(m_form->model.PageObjects);
    ui().spellCheck(items);
    applySpellItems(m_form->model.PageObjects, items);
}

void DesignTools::CmdCheckLinkedScripts_Click()
{
    linkedScripts(false);
}

void DesignTools::CmdLinkedScriptGoftari_Click()
{
    linkedScripts(true);
}

// Common part of both script checks; second selects the variant and also the colour of ordinary
// labels.
void DesignTools::linkedScripts(bool second)
{
    FormMain& f = *m_form;
    if (f.model.PageObjects.isEmpty()) {
        ui().message(noObjectMessage());
        return;
    }
    // Comes before the labels, which are painted over the picture it leaves in the buffer.
    f.PrintObjects2PictureBox();
    const QList<ScriptLabel> labels = checkLinkedScripts(f.model.PageObjects, second);
    // The check above runs even without a buffer; only the labels need one. The block also ends
    // the painter's life before BitbltPicture.
    if (!f.buffer.PictureTemp.isNull()) {
        QPainter p(&f.buffer.PictureTemp);
        p.setFont(Page::pageFont(QStringLiteral("Arial"), 8, false));
        const QFontMetrics m = p.fontMetrics();
        const double sc = f.pageView().scale;
        for (const ScriptLabel& l : labels) {
            const PageObjectRecord& o = f.model.PageObjects[l.objectIndex];
            const QPoint at(int(std::lround(o.Left * sc)), int(std::lround(o.Top * sc)) + l.lineOffset * m.height());
            const QRect box(at, QSize(m.horizontalAdvance(l.text), m.height()));
            p.fillRect(box, Qt::black);
            // A conflict is green in both variants; otherwise the label is white in the second and
            // red in the first.
            p.setPen(l.conflict ? QColor(0, 255, 0) : second ? QColor(Qt::white) : QColor(255, 0, 0));
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, l.text);
        }
    }
    f.BitbltPicture();
}

// Leads the mouse pointer to the first sound object whose picture is loaded and presses the left
// button on it. Later sound objects are not visited.
void DesignTools::Command4_Click()
{
    FormMain& f = *m_form;
    for (const PageObjectRecord& o : std::as_const(f.model.PageObjects)) {
        if (o.ObjectType != OTSound || f.buffer.surface.bitmap(trimField(o.PicID)).isNull())
            continue;
        const Page::PageView view = f.pageView();
        const QRect r = view.visibleRect(o);
        const QPoint centre = r.center();
        const QPoint target = f.PictureMain->mapToGlobal(centre);
        QPoint at = QCursor::pos();
        // Each step goes one pixel across and takes the share of the remaining height that falls
        // to it, so height and width run out together. From (0, 0) to (4, 8) it passes (1, 2), (2,
        // 4) and (3, 6). The position is kept in at and not read back, so a user moving the mouse
        // cannot keep the loop from ending.
        while (at.x() != target.x()) {
            const int nx = at.x() + (target.x() > at.x() ? 1 : -1);
            const int ny = at.x() == target.x() ? target.y()
                                                : at.y() + (target.y() - at.y()) / std::max(1, std::abs(target.x() - at.x()));
            at = QPoint(nx, ny);
            QCursor::setPos(at);
            Page::waitWithEvents([] { return false; }, 10);
        }
        // Also covers a pointer that already stands in the target's column, for which the loop
        // does not run.
        QCursor::setPos(target);
        f.PictureMain_MouseDown(Page::LeftButton, 0, centre.x(), centre.y());
        return;
    }
}

bool DesignTools::eventFilter(QObject* watched, QEvent* event)
{
    // The page window is only watched: false lets it handle its own events as usual.
    if (watched == m_form) {
        if (event->type() == QEvent::Show && programState().DesignMode) {
            placeToolbox();
            Picture1->show();
            // Above the page window once the display has mapped that.
            QTimer::singleShot(0, Picture1, [this] {
                // The window may have been hidden again before the timer fires.
                if (Picture1->isVisible())
                    Picture1->raise();
            });
        } else if (event->type() == QEvent::WindowActivate && Picture1->isVisible()) {
            Picture1->raise(); // above the page window whenever that comes to the front
        } else if (event->type() == QEvent::Hide) {
            Picture1->hide();
        }
        return false;
    }
    if (watched != Picture1)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Kept in the panel's own coordinates. Presses on the buttons go to the buttons, so only
        // the free area starts a drag.
        m_pressPoint = static_cast<QMouseEvent*>(event)->position().toPoint();
        m_dragging = true;
        return true;
    case QEvent::MouseMove:
        // Moves the panel by the pointer's distance from the press point. Pressed at (10, 5) and
        // now at (14, 5), it goes 4 pixels right, which brings the pointer back to (10, 5) within
        // the panel; the press point therefore stays valid for the whole drag.
        if (m_dragging)
            Picture1->move(Picture1->pos() + static_cast<QMouseEvent*>(event)->position().toPoint() - m_pressPoint);
        return true;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return true;
    default:
        return false;
    }
}

} // namespace Authoring
