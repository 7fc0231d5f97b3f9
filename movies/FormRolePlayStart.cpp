/*
 * Runs the modal dialog in which the learner picks a role of a role-play text and whether to play
 * back or record it. A showing loads the text into a list, builds buttons from resource bitmaps,
 * and then waits in its own event loop until a button or another window closes it. The outcome
 * leaves by two ways: the role number and mode go into the shared ProgramState, and exchangeText
 * is returned to the caller. RolePlayContext decides both how the dialog looks and what Start
 * does. Closing only ends the loop, and the object is destroyed later by the function that showed
 * it. The installer at the end connects other windows to these entry points through hooks.
 */
#include "movies/FormRolePlayStart.h"

#include "audio/windows/FormSR2.h"
#include "audio/PageAudio.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/EditionCatalogue.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/DestroyingQuestion.h"
#include "core/Services.h"
#include "core/SystemServices.h"
#include "core/VoiceCommandTarget.h"
#include "movies/MoviePlayerWindow.h"
#include "movies/RolePlayChoice.h"
#include "page/FormMain.h"
#include "platform/PathResolver.h"
#include "platform/StartCode.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>
#include <memory>

namespace Movies {

namespace {

// Does not own the dialog; as a QPointer it falls back to null if the dialog is destroyed.
QPointer<FormRolePlayStart> g_current;
// Written only by showings of the page dialog, so a movie showing in between does not change what
// showAgain brings back.
QString g_lastText;

constexpr int kTestHeight = 270;
constexpr double kListOpacity = 100.0 / 255.0;

QPixmap resBitmap(QWidget* w, const QString& name)
{
    return Module1::LoadPictureFromResDll(w, programState().ResourceDllHandle, name, true);
}

// Both flags must hold: voice commands have to be available as well as switched on.
bool voiceCommandsOn()
{
    const ProgramState& s = programState();
    return s.VoiceCommandAvailable && s.VoiceCommandOn;
}

} // namespace

// --- the role list ---------------------------------------------------------------------------------------

RoleListBox::RoleListBox(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("ListChars"));
    setFrameShape(QFrame::NoFrame);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(13.5);
    f.setBold(true);
    setFont(f);
    // The dialog's background shows through; the pattern goes over it in paintEvent.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The selection colour is translucent, so the pattern stays visible under the selected row.
    setStyleSheet(QStringLiteral("QListWidget { background: transparent; color: black; }"
                                 "QListWidget::item:selected { background: rgba(0, 0, 128, 150); color: white; }"));
}

// The pattern is painted first and the base class then draws the items over it at full opacity.
// The painter lives only inside the block, because it must have ended before the base class opens
// its own painter on the same viewport.
void RoleListBox::paintEvent(QPaintEvent* e)
{
    if (!m_pattern.isNull()) {
        QPainter p(viewport());
        p.setOpacity(kListOpacity);
        p.drawTiledPixmap(viewport()->rect(), m_pattern);
    }
    QListWidget::paintEvent(e);
}

// --- the dialog ------------------------------------------------------------------------------------------

FormRolePlayStart::FormRolePlayStart(bool movieTwin, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_movieTwin(movieTwin)
{
    setObjectName(movieTwin ? QStringLiteral("FormRolePlayStartMovie") : QStringLiteral("FormRolePlayStart"));
    setModal(true);
    setMouseTracking(true);
    // The window has no frame, so it is dragged by polling the cursor. Subtracting the grabbed
    // offset keeps the same point under the pointer: grabbed at (40, 10) with the cursor at (500,
    // 300), the dialog moves to (460, 290). An offset whose x is below 1 means no drag, which is
    // the state mouseReleaseEvent restores.
    TimerMove.setInterval(5);
    connect(&TimerMove, &QTimer::timeout, this, [this] {
        if (m_drag.x() >= 1)
            move(QCursor::pos() - m_drag);
    });
}

FormRolePlayStart::~FormRolePlayStart() = default;

FormRolePlayStart* FormRolePlayStart::current()
{
    return g_current.data();
}

// Blocks until the dialog closes. Any open dialog is told to close first, so g_current has one
// showing at a time to track. Form_Load runs before exec, so lists and buttons exist when the
// window appears.
QString FormRolePlayStart::showModal(const QString& rolePlayText, bool movieTwin, QWidget* owner)
{
    unloadCurrent();
    if (!movieTwin)
        g_lastText = rolePlayText;
    // Owned here, not by the window system: the playback closes it while its Start handler runs,
    // and it must outlive that handler.
    std::unique_ptr<FormRolePlayStart> d(movieTwin ? new FormRolePlayStartMovie(owner) : new FormRolePlayStart(false, owner));
    d->exchangeText = rolePlayText;
    d->Form_Load();
    g_current = d.get();
    d->exec();
    // The comparison matters because a playback started from this dialog can open another one
    // before exec returns here; that newer dialog must stay registered. It also covers a close by
    // the Esc key, which does not pass through unload.
    if (g_current == d.get())
        g_current = nullptr;
    // The text is copied into the return value before the unique_ptr destroys the dialog.
    return d->exchangeText;
}

// Only ends the dialog's loop and deletes nothing, so it can be called while one of the dialog's
// own handlers is still running. With no dialog open it does nothing.
void FormRolePlayStart::unloadCurrent()
{
    if (FormRolePlayStart* d = g_current.data()) {
        g_current = nullptr;
        d->unload();
    }
}

// Blocks like any other showing. The returned text is dropped, since the choice also goes into
// ProgramState.
void FormRolePlayStart::showAgain()
{
    showModal(g_lastText, false, FormMain::instance());
}

QString FormRolePlayStart::GetMediaFileName(const QString& path)
{
    return RolePlayChoice::GetMediaFileName(path);
}

QString FormRolePlayStart::MyReplace(const QString& name)
{
    return RolePlayChoice::MyReplace(name);
}

// Cuts the last four characters, so "Film.avi" becomes "Film". The minimum keeps chopped within
// the length of a shorter name, where it would otherwise be given an invalid count.
QString FormRolePlayStart::movieBase() const
{
    const QString movie = GetMediaFileName(programState().MovieFile);
    return movie.chopped(std::min<qsizetype>(4, movie.size()));
}

QString FormRolePlayStart::characterLibraryName() const
{
    const ProgramState& s = programState();
    if (s.EditionNumber == 10 && s.PackNumber == 11)
        return QStringLiteral("CorvaneMovieAll.dll");
    return QStringLiteral("CorvaneMovie") + s.BookCode + QStringLiteral(".dll");
}

// Unlike characterLibraryName this has no special case for the combined pack.
QString FormRolePlayStart::pageCharacterLibrary() const
{
    return QStringLiteral("CorvaneMovie") + programState().BookCode + QStringLiteral(".dll");
}

// Returns 0 when the file does not exist, and callers test for that before loading a bitmap. A
// non-zero handle belongs to the caller, who must give it back through freeResourceLibrary.
intptr_t FormRolePlayStart::loadCharacterLibrary(const QString& name) const
{
    const QString path = Module1::PathManager(name, false, 0);
    if (!basCommon::FileExists(path))
        return 0;
    // The library is read as data (bitmaps by name), never run.
    return Services::hooks().loadResourceLibrary(path);
}

// Finds the folder by asking for the path of a made-up file and taking the directory part; the
// file itself is never opened. The -1 is the same argument that HasRecordedVoices passes when it
// looks for recordings. An empty answer stays empty.
QString FormRolePlayStart::learnerFolder() const
{
    const QString probe = Module1::PathManager(QStringLiteral("probe.wav"), false, -1);
    return probe.isEmpty() ? QString() : QFileInfo(Platform::resolvePath(probe)).path();
}

// Needs exchangeText to be the role-play text still, so it must not be called after startChoice
// has replaced that with a role name. Without a sound name or a page window the answer is false.
// The page supplies the start times, and the last lambda checks that a name is a single path
// component before a path is built from it.
bool FormRolePlayStart::HasRecordedVoices() const
{
    const QString sound = RolePlayChoice::soundName(exchangeText);
    FormMain* page = FormMain::instance();
    if (sound.isEmpty() || !page)
        return false;
    return RolePlayChoice::hasRecordedVoices(
        sound, page->GetMaxRolePlay(sound), [&](int line) { return page->GetNextRoleStartTime(int16_t(line), sound); },
        [](const QString& name) {
            return Platform::isSinglePathComponent(name) && basCommon::FileExists(Module1::PathManager(name, false, -1));
        });
}

// The order counts: the names must be in ListChars before the pictures are loaded, because the
// loaders walk that list, and SetPicturesToControls must have created the buttons before their
// values are set or they are moved.
void FormRolePlayStart::Form_Load()
{
    ProgramState& s = programState();
    m_unloaded = false;
    m_lastZoomName.clear();
    m_drag = QPoint();

    ListChars = new RoleListBox(this);
    ImageZoom = new QLabel(this);
    ImageZoom->setObjectName(QStringLiteral("ImageZoom"));
    ImageZoom->move(112, 168);
    ImageZoom->hide();
    // A hidden first label seeds the list; LoadPersonajBitmap reuses it for entry 0 and creates
    // labels only for the later entries.
    auto* personaj = new QLabel(this);
    personaj->setObjectName(QStringLiteral("ImagePersonaj"));
    personaj->hide();
    ImagePersonaj = {personaj};
    ActivateMic = new QCheckBox(QStringLiteral("Activate Mic"), this);
    ActivateMic->setObjectName(QStringLiteral("ActivateMic"));
    // Parks the check box outside the visible window.
    ActivateMic->move(-500, -500);

    // 1-3: the names, and "All" where a whole dialogue can be taken.
    ListChars->addItems(RolePlayChoice::roleNames(exchangeText));
    // "All" has to be added last, since startChoice recognises it by its position at the end of
    // the list. The test context gets no such entry.
    if (s.RolePlayContext == 0 || s.RolePlayContext == 2)
        ListChars->addItem(QStringLiteral("All"));
    // 4: the characters' pictures
    if (s.RolePlayContext == 2) {
        if (m_movieTwin)
            LoadCharsToListView();
        else if (Module1::IsCorvanePack() && basCommon::FileExists(Module1::PathManager(pageCharacterLibrary(), false, 0)))
            LoadPersonajBitmap();
    }
    // 5
    if (ListChars->count() > 0)
        ListChars->setCurrentRow(0);
    // Switches off the page's role-play timer while a new choice is being made.
    if (FormMain* page = FormMain::instance(); page && page->pageAudio)
        page->pageAudio->TimerRolePlayEnabled = false;
    // 6-7
    SetPicturesToControls();
    // With recordings present the dialog starts on Play; without them it starts on Record and
    // Delete is disabled. m_pressedMedia is set along with the value so that the next click knows
    // which button to release.
    if (HasRecordedVoices()) {
        MyButtonMedia[0]->setValue(1);
        m_pressedMedia = 0;
    } else {
        MyButtonMedia[1]->setValue(1);
        m_pressedMedia = 1;
        MyButtons[0]->setEnabled(false);
    }
    // 8
    ListChars->setGeometry(24, 28, 236, 152);
    Module1::FitFormToPicture(this, true);
    // 9: the test's shorter window
    if (s.RolePlayContext == 1) {
        // Start and Exit move up by 120, from 319 to 199, the same shift that paintEvent gives the
        // background band behind them. Delete stays at 319, which lies below the 270 pixel window
        // and so out of sight.
        MyButtons[2]->move(MyButtons[2]->x(), 199);
        MyButtons[1]->move(MyButtons[1]->x(), 199);
        for (int i = 0; i <= 2; ++i)
            MyButtons[i]->raise();
        resize(width(), kTestHeight);
        // Kept only in the test context, as the source from which paintEvent copies the button
        // band.
        Picture1 = resBitmap(this, QStringLiteral("RolePlaybackground"));
    }
    // 10: the list over its pattern
    if (!s.DesignMode)
        ListChars->setPattern(resBitmap(this, QStringLiteral("RoleListBoxbackground")));
}

// Deletes the buttons of an earlier call before making new ones, so it can be repeated. It also
// sizes the window to the background, if that bitmap could be loaded.
void FormRolePlayStart::SetPicturesToControls()
{
    const QPixmap background = resBitmap(this, QStringLiteral("RolePlaybackground"));
    Module1::SetFormPicture(this, background);
    if (!background.isNull())
        resize(background.size());
    struct Face {
        int index;
        const char *up, *move, *down, *disable;
        QPoint at;
        const char* tip;
    };
    // The index is the number MyButtons_Click switches on, so the two must agree. A null name
    // means that no picture is set for that state. The positions suit the full-height window;
    // Form_Load shifts some of them for the test.
    static const Face faces[] = {
        {0, "RolePlayDeleteUp", "RolePlayDeleteMove", "RolePlayDeleteDown", "RolePlayDeleteDisable", {228, 319}, "Delete"},
        {1, "RolePlayExitUp", "RolePlayExitMove", "RolePlayExitDown", nullptr, {129, 319}, "Exit"},
        {2, "RolePlayStartUp", "RolePlayStartMove", "RolePlayStartDown", nullptr, {30, 319}, "Start"},
        {3, "RolePlayExitSmallDown", nullptr, "RolePlayExitSmallUp", nullptr, {280, 0}, "Exit"},
    };
    qDeleteAll(MyButtons);
    MyButtons.clear();
    for (const Face& f : faces) {
        auto* b = new Button(this);
        b->setObjectName(QStringLiteral("MyButtons"));
        b->setIndex(f.index);
        b->setPicture(resBitmap(this, QString::fromLatin1(f.up)));
        b->setPictureDown(resBitmap(this, QString::fromLatin1(f.down)));
        if (f.move)
            b->setPictureMove(resBitmap(this, QString::fromLatin1(f.move)));
        if (f.disable)
            b->setPictureDisable(resBitmap(this, QString::fromLatin1(f.disable)));
        b->setToolTip(QString::fromLatin1(f.tip));
        b->move(f.at);
        b->show();
        // The index is copied out so that the lambda holds a plain value.
        const int index = f.index;
        connect(b, &Button::Click, this, [this, index] { MyButtons_Click(index); });
        MyButtons.append(b);
    }
    // Other code addresses buttons by position, such as MyButtons[0] for Delete, so list position
    // must equal index whatever the order of the table.
    std::sort(MyButtons.begin(), MyButtons.end(), [](Button* a, Button* b) { return a->Index() < b->Index(); });
    qDeleteAll(MyButtonMedia);
    MyButtonMedia.clear();
    const struct {
        const char *up, *down;
        QPoint at;
        const char* tip;
    } media[] = {{"RolePlayPlayUp", "RolePlayPlayDown", {233, 213}, "Play"},
                 {"RolePlayRecordUp", "RolePlayRecordDown", {233, 261}, "Record"}};
    for (int i = 0; i < 2; ++i) {
        auto* b = new Button(this);
        b->setObjectName(QStringLiteral("MyButtonMedia"));
        b->setIndex(i);
        b->setPicture(resBitmap(this, QString::fromLatin1(media[i].up)));
        b->setPictureDown(resBitmap(this, QString::fromLatin1(media[i].down)));
        b->setToolTip(QString::fromLatin1(media[i].tip));
        b->setButtonStyle(2);
        b->move(media[i].at);
        // In the test context the pair is created but hidden, so code that reads MyButtonMedia
        // still finds two buttons. The test branch of startChoice does not read the mode from
        // them.
        b->setVisible(programState().RolePlayContext != 1);
        connect(b, &Button::Click, this, [this, i] { MyButtonMedia_Click(i); });
        MyButtonMedia.append(b);
    }
}

// Lays the characters out in rows of five squares of 52 pixels in place of the name list. A row
// starts at x 20 and the other pictures attach to their left neighbour: entry 7 is third in the
// second row, so it sits at x 20 + 2 * 52 = 124 and y 26 + 52 = 78. The library is opened once for
// the whole loop. If it cannot be loaded, the labels are still made, with empty pictures.
void FormRolePlayStart::LoadPersonajBitmap()
{
    ListChars->hide();
    const intptr_t library = loadCharacterLibrary(pageCharacterLibrary());
    const QString base = movieBase();
    for (int i = 0; i < ListChars->count(); ++i) {
        QLabel* picture = i < ImagePersonaj.size() ? ImagePersonaj[i] : nullptr;
        if (!picture) {
            picture = new QLabel(this);
            picture->setObjectName(QStringLiteral("ImagePersonaj"));
            ImagePersonaj.append(picture);
        }
        const QString entry = ListChars->item(i)->text();
        const QPixmap bitmap = library ? Module1::LoadPictureFromResDll(this, library,
                                                                        RolePlayChoice::characterBitmap(base, entry, false), false)
                                       : QPixmap();
        picture->setPixmap(bitmap);
        picture->setScaledContents(true);
        picture->resize(52, 52);
        // The tooltip is also data: ImagePersonaj_MouseMove reads the role name back from it.
        picture->setToolTip(entry);
        // Without tracking, move events would arrive only while a mouse button is held. The event
        // filter and the "personaj" index then let the dialog tell which picture is under the
        // pointer.
        picture->setMouseTracking(true);
        picture->installEventFilter(this);
        picture->setProperty("personaj", i);
        if (i % 5 == 0)
            picture->move(20, 26 + (i / 5) * 52);
        else
            picture->move(ImagePersonaj[i - 1]->x() + ImagePersonaj[i - 1]->width(), ImagePersonaj[i - 1]->y());
        picture->show();
    }
    if (library)
        Services::hooks().freeResourceLibrary(library);
}

// Returns early while the name equals the last one enlarged, so movement within one picture does
// not reopen the library each time. The library is loaded and freed inside the call.
void FormRolePlayStart::ImagePersonaj_MouseMove(int i)
{
    if (i < 0 || i >= ImagePersonaj.size())
        return;
    const QString name = RolePlayChoice::characterBitmap(movieBase(), ImagePersonaj[i]->toolTip(), false);
    if (name == m_lastZoomName)
        return;
    ImageZoom->clear();
    const intptr_t library = loadCharacterLibrary(pageCharacterLibrary());
    const QPixmap bitmap = library ? Module1::LoadPictureFromResDll(this, library, name, false) : QPixmap();
    ImageZoom->setPixmap(bitmap);
    if (!bitmap.isNull())
        ImageZoom->resize(bitmap.size());
    ImageZoom->show();
    ImageZoom->raise();
    if (library)
        Services::hooks().freeResourceLibrary(library);
    m_lastZoomName = name;
}

// Builds the movie twin's rows from ListChars, which is then hidden but remains the source of the
// names. Rows must keep the order of ListChars, because startChoice turns the row position into
// the role number.
void FormRolePlayStart::LoadCharsToListView()
{
    const ProgramState& s = programState();
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(24, 30, 251, 139);
    ListView1->setRootIsDecorated(false);
    ListView1->setIconSize(QSize(36, 36));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Picture"), QStringLiteral("Name")});
    ListView1->header()->setSectionResizeMode(QHeaderView::Fixed);
    ListView1->setColumnWidth(0, 36 + 8);
    ListView1->setColumnWidth(1, 194);
    QFont headerFont = ListView1->header()->font();
    headerFont.setPointSizeF(7);
    ListView1->header()->setFont(headerFont);
    QFont f = ListView1->font();
    f.setBold(true);
    ListView1->setFont(f);
    ListView1->show();

    // Stays 0 for other editions or when the file is missing; each thumbnail is then a plain white
    // square.
    intptr_t library = 0;
    if (s.EditionNumber == 10)
        library = loadCharacterLibrary(characterLibraryName());
    else if (s.EditionNumber == 24)
        library = loadCharacterLibrary(QStringLiteral("VelmoraMovies.dll"));
    const QString base = movieBase();
    QPixmap picture3; // the last character bitmap drawn (Picture3 keeps it for the next entry)
    ImageList1.clear();
    for (int i = 0; i < ListChars->count(); ++i) {
        const QString entry = ListChars->item(i)->text();
        const QString clean = MyReplace(entry).trimmed();
        // The two editions look bitmaps up differently: edition 10 by a name built from movie and
        // role, edition 24 by the cleaned role name alone.
        if (s.EditionNumber == 10)
            picture3 = library ? Module1::LoadPictureFromResDll(this, library, RolePlayChoice::characterBitmap(base, entry, true), false)
                               : QPixmap();
        else if (s.EditionNumber == 24)
            picture3 = library ? Module1::LoadPictureFromResDll(this, library, clean, false) : QPixmap();
        // Picture2: the top-left 148 x 148 of the bitmap, scaled into 36 x 36.
        QPixmap thumb(36, 36);
        // A new pixmap has undefined contents, so it is filled before anything is drawn on it.
        thumb.fill(Qt::white);
        if (!picture3.isNull()) {
            QPainter p(&thumb);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(QRect(0, 0, 36, 36), picture3, QRect(0, 0, 148, 148));
        }
        // Added even when no bitmap was found, so that index i means the same entry in ImageList1
        // and ListChars.
        ImageList1.append(thumb);
    }
    for (int i = 0; i < ListChars->count(); ++i) {
        auto* row = new QTreeWidgetItem(ListView1);
        row->setIcon(0, QIcon(ImageList1[i]));
        row->setText(1, ListChars->item(i)->text().trimmed());
        row->setData(0, Qt::UserRole, QString::number(i));
    }
    if (library)
        Services::hooks().freeResourceLibrary(library);
    ListChars->hide();
}

// Runs at each activation, so the commands are registered anew whenever the dialog gets the focus
// back. The word list is joined with slashes and ends in the role names: for Anna and Ben it
// closes with "Exit/Anna/Ben/".
void FormRolePlayStart::Form_Activate()
{
    if (!voiceCommandsOn())
        return;
    QString words = QStringLiteral("Start/Exit/Delete/Play/Record/Exit Window/Close window/Close/Exit/");
    for (int i = 0; i < ListChars->count(); ++i)
        words += ListChars->item(i)->text() + u'/';
    // The spoken words press this dialog's buttons and choose a role of its list.
    VoiceCommands::installTarget(17, this, {[this](const VoiceCommands::Action& a) {
                                                using VoiceCommands::Act;
                                                if (a.act == Act::Click && a.control == u"MyButtons") {
                                                    MyButtons_Click(a.index);
                                                } else if (a.act == Act::ValueClick && a.index >= 0
                                                           && a.index < MyButtonMedia.size()) {
                                                    // Spoken Play or Record has no mouse press behind
                                                    // it, so the button is set down here before the
                                                    // click handler releases the other one.
                                                    MyButtonMedia[a.index]->setValue(1);
                                                    MyButtonMedia_Click(a.index);
                                                    MyButtonMedia[a.index]->Refresh();
                                                } else if (a.act == Act::SelectRole) {
                                                    // The whole text must match. An unknown name leaves
                                                    // the selection as it is, and of equal names the
                                                    // first is taken.
                                                    const auto found = ListChars->findItems(a.text, Qt::MatchExactly);
                                                    if (!found.isEmpty())
                                                        ListChars->setCurrentItem(found.first());
                                                }
                                            },
                                            {}});
    Services::hooks().setVoiceCommand(QStringLiteral("VoiceCommandEnabled"), 17, true);
    Services::hooks().setVoiceCommand(words, 17, true);
}

// ActivationChange comes both on gaining and on losing the focus, hence the isActiveWindow test.
// The m_unloaded test keeps a dialog that has been closed from registering its voice commands
// again.
void FormRolePlayStart::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !m_unloaded)
        Form_Activate();
}

// Makes the two buttons behave as a radio pair: the earlier one is released and the clicked one
// set down. Clicking the pressed button again leaves it down, because its value is set in either
// case.
void FormRolePlayStart::MyButtonMedia_Click(int index)
{
    if (index < 0 || index >= MyButtonMedia.size())
        return;
    if (index != m_pressedMedia) {
        if (m_pressedMedia >= 0 && m_pressedMedia < MyButtonMedia.size())
            MyButtonMedia[m_pressedMedia]->setValue(0);
        m_pressedMedia = index;
    }
    MyButtonMedia[index]->setValue(1);
}

// Mode 1 is Play and mode 2 is Record, with Play tested first. If neither is down, RolePlayMode
// keeps its former value.
void FormRolePlayStart::setModeFromButtons()
{
    ProgramState& s = programState();
    if (MyButtonMedia.size() < 2)
        return;
    if (MyButtonMedia[0]->Value() != 0)
        s.RolePlayMode = 1;
    else if (MyButtonMedia[1]->Value() != 0)
        s.RolePlayMode = 2;
}

// The stop request is cleared before the switch, so a leftover one cannot end the run that Start
// is about to begin.
void FormRolePlayStart::MyButtons_Click(int index)
{
    ProgramState& s = programState();
    s.StopRolePlayRequest = false;
    switch (index) {
    case 0: {
        const QString sound = RolePlayChoice::soundName(exchangeText);
        // Only the answer 1 goes on to delete.
        if (Services::askBeforeDestroying(QStringLiteral("Are You sure you want to delete recorded files?")) != 1)
            return;
        // Only this sound's recordings ("<name>_<start>.wav"), found by listing the learner's folder.
        if (Platform::isSinglePathComponent(sound)) {
            const RolePlayChoice::DeleteOutcome r = RolePlayChoice::deleteRecordings(learnerFolder(), sound);
            if (!r.leftAlone.isEmpty())
                Services::hooks().plainMessageBox(r.leftAlone);
        }
        // Looks again instead of assuming success, so Delete stays available while a recording is
        // still found.
        if (!HasRecordedVoices())
            MyButtons[0]->setEnabled(false);
        return;
    }
    case 1:
    case 3:
        exitChoice();
        return;
    case 2:
        startChoice();
        return;
    default:
        return;
    }
}

// Leaves exchangeText untouched, so showModal returns the text it was given. With page audio
// present the page resets its own role-play state; otherwise the two globals are reset here.
void FormRolePlayStart::exitChoice()
{
    ProgramState& s = programState();
    s.RolePlayCharacter = -1;
    if (FormMain* page = FormMain::instance(); page && page->pageAudio) {
        page->DisableRolePlay();
    } else {
        s.RolePlayRunning = false;
        s.CurrentSoundName.clear();
    }
    unload();
}

// Role numbers count from 1 while list rows count from 0. With Anna, Ben and All in the page
// context, row 1 gives 2, and row 2 gives 3 at first and is then replaced by -1 for the whole
// dialogue. Only the page context makes that replacement.
void FormRolePlayStart::startChoice()
{
    ProgramState& s = programState();
    const int position = ListChars->currentRow();
    switch (s.RolePlayContext) {
    case 0: {
        if (voiceCommandsOn())
            Services::hooks().setVoiceCommand(QStringLiteral("VoiceCommandDeactive"), 17, false);
        setModeFromButtons();
        s.RolePlayCharacter = int16_t(position + 1);
        FormMain* page = FormMain::instance();
        if (page) {
            for (Button* b : page->ButtonAudio)
                if (b)
                    b->hide();
            for (Button* b : page->ButtonAudioF)
                if (b)
                    b->hide();
            if (page->HScrollAudio)
                page->HScrollAudio->hide();
        }
        // Lets the hidden controls disappear from the screen before the playback starts. Other
        // pending events are handled here too, so handlers may run in the middle of this function.
        QApplication::processEvents();
        const bool all = position >= 0 && position == ListChars->count() - 1;
        if (all)
            s.RolePlayCharacter = -1;
        if (page) {
            // The playback closes this dialog at its first line and opens a new one at its end; this
            // object lives on until its own modal loop returns (showModal owns it).
            page->startPageRolePlay(exchangeText, s.RolePlayCharacter, s.RolePlayMode);
        }
        return;
    }
    case 1:
        s.RolePlayCharacter = int16_t(position + 1);
        // Closes before the test opens, so g_current no longer points here. The test gets this
        // dialog's parent as owner, not the closing dialog itself.
        unload();
        Services::hooks().showRolePlayTest(parentWidget());
        return;
    case 2: {
        if (m_movieTwin) {
            // With no row selected nothing is changed and the dialog stays open.
            QTreeWidgetItem* row = ListView1 ? ListView1->currentItem() : nullptr;
            if (!row)
                return;
            s.RolePlayCharacter = int16_t(ListView1->indexOfTopLevelItem(row) + 1);
            setModeFromButtons();
            // From here on exchangeText is the role name; the bitmap lookup below and the caller
            // of showModal both rely on that.
            exchangeText = row->text(1).trimmed();
            const intptr_t library = loadCharacterLibrary(characterLibraryName());
            MoviePlayerWindow& player = FormPlayMovieWMP2();
            if (player.ImagePersonaj) {
                player.ImagePersonaj->setGeometry(27, 337, 81, 82);
                player.ImagePersonaj->setScaledContents(true);
                player.ImagePersonaj->setPixmap(
                    library ? Module1::LoadPictureFromResDll(this, library,
                                                             RolePlayChoice::characterBitmap(movieBase(), exchangeText, true), false)
                            : QPixmap());
                player.ImagePersonaj->show();
                player.ImagePersonaj->raise();
            }
            if (library)
                Services::hooks().freeResourceLibrary(library);
            unload();
            return;
        }
        // As in the twin, no selection means that the dialog stays open.
        if (position < 0)
            return;
        s.RolePlayCharacter = int16_t(position + 1);
        setModeFromButtons();
        exchangeText = ListChars->item(position)->text();
        unload();
        return;
    }
    default:
        return;
    }
}

// May be reached twice for one dialog, from its own buttons and from the playback, so only the
// first call acts. The flag is set before done, because hiding the window can cause an activation
// change. The result code is Rejected even after Start; the choice travels in ProgramState and
// exchangeText instead.
void FormRolePlayStart::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    TimerMove.stop();
    if (g_current == this)
        g_current = nullptr;
    done(QDialog::Rejected);
}

// Copies the strip from y 318 to the picture's bottom up to y 198. With a picture 360 high, that
// is 42 pixels, ending at 240 and so inside the 270 pixel window. The height test also catches a
// bitmap that failed to load, whose height is 0.
void FormRolePlayStart::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    if (programState().RolePlayContext != 1 || Picture1.height() <= 318)
        return;
    // The band of the buttons, moved up into the shorter window.
    QPainter p(this);
    p.drawPixmap(QPoint(0, 198), Picture1, QRect(0, 318, width(), Picture1.height() - 318));
}

// Stores the grabbed point relative to the dialog, which the timer then subtracts from the cursor
// position.
void FormRolePlayStart::mousePressEvent(QMouseEvent* e)
{
    m_drag = e->position().toPoint();
    TimerMove.start();
    QDialog::mousePressEvent(e);
}

// Runs without a pressed button too, since the constructor turned mouse tracking on.
void FormRolePlayStart::mouseMoveEvent(QMouseEvent* e)
{
    ImageZoom->hide();
    QDialog::mouseMoveEvent(e);
}

void FormRolePlayStart::mouseReleaseEvent(QMouseEvent* e)
{
    m_drag = QPoint();
    TimerMove.stop();
    QDialog::mouseReleaseEvent(e);
}

// The "personaj" property marks the character pictures, and its value is the index into
// ImagePersonaj. The event is passed on afterwards, so the label still handles it.
bool FormRolePlayStart::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseMove && watched->property("personaj").isValid())
        ImagePersonaj_MouseMove(watched->property("personaj").toInt());
    return QDialog::eventFilter(watched, e);
}

// --- hooks -----------------------------------------------------------------------------------------------

QUENDA_START_CODE void installRoleChoice()
{
    // The returned text is not passed on here, so the choice reaches users of this hook through
    // ProgramState. The dialog is owned by whichever window is active at the time.
    Services::hooks().showRolePlayStart = [](const QString& text) {
        FormRolePlayStart::showModal(text, false, QApplication::activeWindow());
    };
    // These hooks let the page and the speech window close or reopen the dialog without holding a
    // pointer to it.
    FormMain::RolePlayStartHooks().unload = [] { FormRolePlayStart::unloadCurrent(); };
    FormMain::RolePlayStartHooks().showAgain = [] { FormRolePlayStart::showAgain(); };
    FormSR2::hooks().unloadRolePlayStart = [] { FormRolePlayStart::unloadCurrent(); };
}

} // namespace Movies
