// The captioned editor dialogs: fields from the exchange record, an icon row, a file list from the
// book's media, and Ok, Cancel and Delete; each dialog made from its description (DialogForm).
#include "authoring/CaptionedDialogs.h"
#include "authoring/DialogKeys_p.h"
#include "authoring/DialogRunner_p.h"

#include "audio/AudioDevice.h"
#include "audio/PageAudio.h"
#include "authoring/FormAuthoring.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "core/VbRuntime.h"
#include "core/ResourcePictures.h"
#include "page/FormMain.h"
#include "platform/PathResolver.h"
#include "platform/SharedFolder.h"
#include "platform/StartCode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace Authoring {

namespace {

// Takes the colour as red in the low byte, then green, then blue, so 0x0000FF is pure red and
// 0xFF0000 pure blue. Bits above the lowest 24 are dropped.
QColor vbColor(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Without a page window the name goes nowhere and nothing is reported. Text1 is the same box
// handedIn reads, so a name written on one dialog's Ok can be the entry the next one opens on.
void handOver(const QString& name)
{
    if (FormMain* f = pageWindow())
        f->Text1->setText(name);
}

// An empty result stands both for an empty Text1 and for no page window. Blanks around the name
// are removed here, since handOver writes the text as it gets it.
QString handedIn()
{
    FormMain* f = pageWindow();
    return f ? f->Text1->text().trimmed() : QString();
}

} // namespace

QUENDA_START_CODE void installCaptionedDialogs()
{
    registerDialogs<FormSound, FormMovie, FormRolePlay1, FormHyperLink, FormHyperlinkIcon, FormSoundHyperLink, FormMsg,
                    FormMsgText>();
}

// The parts are joined without adding a separator after root, so root must end in one. Root "P/"
// with book "B1" gives "P/123.tzh/B1", and with movies "P/123.tzh/mpg/B1". The result has no
// closing slash of its own; filesMatching puts one in.
QString bookMediaFolder(const QString& root, bool movies)
{
    const QString path = root + QStringLiteral("123.tzh/") + (movies ? QStringLiteral("mpg/") : QString())
                         + programState().BookCode;
    // When the path resolves to nothing the plain path is returned instead of an empty string, so
    // a caller still gets the folder that was meant.
    const QString found = Platform::resolvePath(path);
    return found.isEmpty() ? path : found;
}

// --- file list ----------------------------------------------------------------------------------

QStringList filesMatching(const QString& folder, const QStringList& patterns)
{
    // The wildcards become anchored expressions that must fit the whole name: "*.wav" takes
    // "A.WAV" but not "a.wav.bak". Blanks around a pattern are trimmed. With no patterns nothing
    // matches and the result is empty.
    QList<QRegularExpression> filters;
    for (const QString& p : patterns)
        filters << QRegularExpression(QRegularExpression::wildcardToRegularExpression(p.trimmed()),
                                      QRegularExpression::CaseInsensitiveOption);
    QList<QByteArray> names;
    // An empty folder name and a folder that can't be listed both end as an empty list, so the
    // dialog opens with no entries rather than with an error.
    if (folder.isEmpty() || !Platform::listFolder(folder, &names))
        return {};
    QStringList out;
    for (const QByteArray& n : std::as_const(names)) {
        // The listing gives raw bytes; decoding them by the file system's encoding is what lets
        // the name be matched, shown and joined to the folder again.
        const QString name = QFile::decodeName(n);
        // One fitting pattern is enough, so a name that fits two of them is still added once. The
        // disk is asked about the entry after the name has matched, which spares a lookup for the
        // rest.
        const bool matches = std::any_of(filters.cbegin(), filters.cend(),
                                         [&name](const QRegularExpression& f) { return f.match(name).hasMatch(); });
        // Files only, as a chooser of files shows them: a folder of a matching name is no entry.
        if (matches && QFileInfo(folder + u'/' + name).isFile())
            out << name;
    }
    return out;
}

// The list widget is the parent, so this object is deleted along with it and nobody else needs to
// free it.
FileListBox::FileListBox(QListWidget* l) : QObject(l), list(l) {}

// Reads folder and pattern as they stand now, so whoever changes either must call this again.
// Afterwards row i of the widget is m_entries[i]; selectName and the search in FormSoundHyperLink
// depend on that, so both must be filled from the same sorted list.
void FileListBox::refresh()
{
    // Patterns match without regard to case, as names do on the system the books come from.
    m_entries = filesMatching(folder, pattern.split(u';', Qt::SkipEmptyParts));
    std::sort(m_entries.begin(), m_entries.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    list->clear();
    list->addItems(m_entries);
}

// Blanks at the ends are ignored but case counts, unlike in refresh: "a.wav" does not find
// "A.wav". The first equal entry wins; with no match the selection stays as it was and the result
// is false.
bool FileListBox::selectName(const QString& name)
{
    const QString n = name.trimmed();
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].trimmed() == n) {
            list->setCurrentRow(i);
            // Selecting a row from code does not raise itemClicked, so it is raised here to run
            // the same copy into the name box as a click by the user. A list that copies on a
            // double click is therefore just highlighted.
            emit list->itemClicked(list->item(i));
            return true;
        }
    return false;
}

// --- the captioned window -----------------------------------------------------------------------

CaptionedDialog::CaptionedDialog(const QString& name, const QString& caption, PageObjectRecord& exchange,
                                 QWidget* parent)
    : QDialog(parent), m_ex(exchange), m_name(name)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    m_layout = new QVBoxLayout(this);
    // The icon area is put in first so that it stands above whatever the dialogs add later. It
    // stays hidden, and takes no space, until buildIcons fills it.
    m_iconArea = new QWidget(this);
    m_layout->addWidget(m_iconArea);
    m_iconArea->hide();
    // The three buttons are made here but not placed: run adds them last, below the rows the
    // derived dialog's constructor has put into m_layout.
    CmdOK = new QPushButton(QStringLiteral("Ok"));
    CmdCancel = new QPushButton(QStringLiteral("Cancel"));
    CmdDelete = new QPushButton(QStringLiteral("Delete"));
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, &CaptionedDialog::CmdCancel_Click);
    connect(CmdDelete, &QPushButton::clicked, this, &CaptionedDialog::CmdDelete_Click);
}

// Call it once, after the derived constructor has added its rows, because the button row is
// appended to whatever m_layout holds by then. The result is that of exec: accepted after a
// successful take, rejected after Cancel and also after Delete.
int CaptionedDialog::run(const QString& tag)
{
    Tag = tag;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    buttons->addWidget(CmdDelete);
    m_layout->addLayout(buttons);
    noDefaultButtons(this);
    // Sizing waits until the button row is in the layout, and comes before centring so that the
    // position is worked out from the final size.
    adjustSize();
    Module1::CenterForm(this);
    return exec();
}

void CaptionedDialog::keyPressEvent(QKeyEvent* event)
{
    // Esc does not cancel and Enter presses no button: the dialogs give these keys no action.
    if (isDialogKey(event)) {
        // Accepting the event keeps it from passing on to a parent, and returning here keeps it
        // from QDialog, which would close the dialog on Esc and press the default button on Enter.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Closes the dialog just as Cancel does; the caller tells the two apart by Lock in the exchange
// record. The boxes are not checked or read, and the record's other fields keep their values.
void CaptionedDialog::CmdDelete_Click()
{
    m_ex.Lock = VbTrue;
    reject();
}

// The problem text decides: with any text the message is shown, the dialog stays open and the
// record is untouched. Otherwise the whole record is replaced at once, so the caller does not see
// one that is half written. The result tells CmdOK_Click whether a name may be handed over.
bool CaptionedDialog::take(const QString& problem, const PageObjectRecord& r)
{
    if (!problem.isEmpty()) {
        ui().message(problem);
        return false;
    }
    m_ex = r;
    accept();
    return true;
}

void CaptionedDialog::buildIcons(IconChoice& choice, const QString& maskSuffix, int perRow)
{
    // Kept as a pointer, not a copy: build passes the dialog's own model.icons, so a click on an
    // icon changes the model directly and the copy made on Ok already holds the choice. The choice
    // must live as long as the buttons.
    icons = &choice;
    const ProgramState& s = programState();
    QWidget* loader = pageWindow();
    // An empty name yields an empty picture without asking the resources for one.
    const auto pic = [&](const QString& name) {
        return name.isEmpty() ? QPixmap() : Module1::LoadPictureFromResDll(loader, s.ResourceDllHandle, name, false);
    };
    // Positions run from the button before. Without wrapping, three icons 32 wide stand at 44, 80
    // and 116, with 4 between them. With 12 to a row, icon 12 starts a new row at left 10, top 50,
    // and icon 13 follows it at 10 + 32 + 4 = 46.
    int left = 44, top = 4, right = 0, bottom = 0;
    int previousLeft = 44, previousWidth = 0;
    for (int i = 0; i < choice.tags.size(); ++i) {
        const QString name = choice.tags[i];
        auto* b = new Button(m_iconArea);
        b->setIndex(i);
        b->setObjectName(QStringLiteral("ButtonMyIcon_%1").arg(i));
        b->setButtonStyle(2);
        b->setPicture(pic(name));
        // The pressed and hover pictures are found by name: an icon "X" uses "XDown" and "XMove".
        // The empty name is kept empty here, or the suffix alone would be looked up as a picture.
        b->setPictureDown(pic(name.isEmpty() ? QString() : name + QStringLiteral("Down")));
        b->setPictureMove(pic(name.isEmpty() ? QString() : name + QStringLiteral("Move")));
        if (!maskSuffix.isEmpty() && !name.isEmpty()) {
            b->setMaskPicture(pic(name + maskSuffix));
            b->setMaskColor(0xFFFFFF);
        }
        b->setTag(name);
        if (b->Picture().isNull())
            b->resize(32, 32); // an icon without a picture keeps a place of its own
        if (i > 0) {
            if (perRow > 0 && i % perRow == 0) {
                top = (i / perRow) * 50;
                left = 10;
            } else {
                left = previousLeft + previousWidth + 4;
                if (perRow > 0)
                    top = (i / perRow) * 50;
            }
        }
        b->move(left, top);
        // The width is remembered after the pictures are set and the fallback size is applied,
        // since the next icon is placed from it.
        previousLeft = left;
        previousWidth = b->width();
        right = std::max(right, left + b->width());
        bottom = std::max(bottom, top + b->height());
        // An index that has no entry in pressed counts as not pressed.
        b->setValue(choice.pressed.value(i) ? 1 : 0);
        connect(b, &Button::Click, this, [this, i] { ButtonMyIcon_Click(i); });
        // The icon is chosen before Ok runs, so Ok writes the icon that was double-clicked and not
        // an earlier choice. In dialogs without this option the double click does nothing here.
        connect(b, &Button::DblClick, this, [this, i] {
            if (m_iconDoubleClickIsOk) {
                ButtonMyIcon_Click(i);
                CmdOK_Click();
            }
        });
        ButtonMyIcon.insert(i, b);
    }
    // The buttons are placed by hand, so the area has no layout to report a size for it. Its
    // smallest size is taken from the furthest right and bottom edges, plus 4; without it the
    // window's layout could squeeze the icons out of view.
    m_iconArea->setMinimumSize(right + 4, bottom + 4);
    m_iconArea->show();
}

// Keeps the buttons in step with the choice, so that the icon clicked last is the one that shows
// as pressed. Does nothing when buildIcons has not run.
void CaptionedDialog::ButtonMyIcon_Click(int Index)
{
    if (!icons)
        return;
    // Read before click, which may change it; afterwards there would be no way to tell which
    // button to release.
    const int before = icons->chosen;
    icons->click(Index);
    // A chosen index with no button finds none and is skipped. Clicking the icon that is already
    // chosen does not release it.
    if (Button* b = ButtonMyIcon.value(before); b && before != Index)
        b->setValue(0);
    if (Button* b = ButtonMyIcon.value(Index))
        b->setValue(1);
}

// --- the descriptions ---------------------------------------------------------------------------

/// The folder a file list shows: the book's media under the program folder ("123.tzh/<book>"), its
/// movies ("123.tzh/mpg/<book>"), or the book's media under the media folder (MediaFolder).
enum class ListFolder { Book, BookMovies, Media };
/// The click on a list entry that copies it into the name box: a click, a click that copies the
/// name without its extension (a page key), or a double click.
enum class ListCopy { Click, ClickPageKey, DoubleClick };

/// How a captioned dialog is made: its icon row, its file list and the rows of its form. The first
/// text box of the form is the name box: the file list copies into it and the page window's Text1
/// hands a name over through it. Each row names the field of the dialog's model it shows when the
/// dialog opens and takes back on Ok; the model reads and writes the record's fields.
template <typename Dialog>
struct DialogForm {
    using Model = decltype(Dialog::model);
    enum class Kind { Box, Check, Choice, Note, Own };

    // Describes a row without owning a widget: the member pointers say where build is to store the
    // widget it makes and which model field belongs to it. Just the fields of the row's kind are
    // set; the rest stay null or empty.
    struct Row {
        Kind kind = Kind::Own;
        const char* caption = ""; ///< the text box's or list's label; the check box's or note's text
        QLineEdit* Dialog::*box = nullptr;
        QCheckBox* Dialog::*check = nullptr;
        QComboBox* Dialog::*choice = nullptr;
        QString Model::*text = nullptr; ///< a text box's field; none: the dialog fills and reads it
        bool Model::*flag = nullptr;    ///< a check box's field; none: it only shows
        int Model::*index = nullptr;    ///< a list's chosen entry
        const char* entries = "";       ///< a list's entries, ";" between them
        /// A text box whose text must give a number: Ok refuses other text, naming the box.
        std::optional<int> (*number)(const QString&) = nullptr;
        // Passed on to addOwnRows, so a dialog with more than one part of its own can tell which
        // is wanted at this place.
        int part = 0; ///< which of the dialog's own parts stands here
    };
    struct Icons {
        bool shown = false;
        const char* mask = ""; ///< mask picture: the icon name & this; empty none
        int perRow = 0;        ///< wraps rows; 0 one row
        bool doubleClickIsOk = false;
    };
    struct List {
        QListWidget* Dialog::*widget = nullptr; ///< none: the form stands alone
        // The least height of the list, not a fixed one; the layout may give it more.
        int height = 120;
        ListFolder folder = ListFolder::Book;
        // Wildcards with ";" between them, as FileListBox::refresh splits them: "*.mpg;*.wmv"
        // lists both kinds.
        const char* pattern = "";
        ListCopy copy = ListCopy::Click;
        bool selectHandedIn = false; ///< opens on the entry the page window's Text1 names
    };

    Icons icons;
    List list;
    bool handsOver = false; ///< Ok writes the name box into the page window's Text1
    // The order counts twice: the rows are shown in it, and Ok checks them in it, so the first bad
    // box from the top is the one named.
    QList<Row> rows;

    // Without a text field the box opens empty and Ok does not store its text, but a number check
    // given here is still made.
    static Row box(const char* caption, QLineEdit* Dialog::*box, QString Model::*text = nullptr,
                   std::optional<int> (*number)(const QString&) = nullptr)
    {
        return {.kind = Kind::Box, .caption = caption, .box = box, .text = text, .number = number};
    }
    // Without a flag the box opens unticked and Ok does not read it; the dialog may still connect
    // to it for an effect of its own.
    static Row check(const char* caption, QCheckBox* Dialog::*check, bool Model::*flag = nullptr)
    {
        return {.kind = Kind::Check, .caption = caption, .check = check, .flag = flag};
    }
    static Row choice(const char* caption, QComboBox* Dialog::*choice, int Model::*index, const char* entries)
    {
        return {.kind = Kind::Choice, .caption = caption, .choice = choice, .index = index, .entries = entries};
    }
    static Row note(const char* text) { return {.kind = Kind::Note, .caption = text}; }
    static Row own(int part = 0) { return {.kind = Kind::Own, .part = part}; }
};

namespace {

DialogForm<FormSound> soundForm()
{
    using F = DialogForm<FormSound>;
    using D = FormSound;
    using M = SoundModel;
    // The file name must stay the first box, ahead of the positions: build picks the first one as
    // the target of the file list and the source of the hand-over. The list opens on the name in
    // Text1, and Ok puts the new name back there.
    return {.icons = {true, "Mask"},
            .list = {&D::FileSoundFileName, 140, ListFolder::Book, "*.wav", ListCopy::Click, true},
            .handsOver = true,
            .rows = {
                F::box("File:", &D::TextSoundFileName, &M::name),
                F::box("Start Pos ", &D::TextStartPos, &M::start),
                F::box("End Pos ", &D::TextEndPos, &M::end),
                F::box("Time Gap", &D::TextTimeGap, &M::gap),
                F::own(), // the play buttons and the time
                F::check("Show Graph", &D::CheckShowGraph, &M::showGraph),
                F::check("Invisible", &D::CheckinVisible, &M::invisible),
                F::check("Invisible Ershad", &D::CheckInvisibleErhsad, &M::invisibleErshad),
                F::note("F8 = StartPo -100"),
                F::note("F9 = StartPo -200"),
                F::note("F10 = StartPo -300"),
            }};
}

DialogForm<FormMovie> movieForm()
{
    using F = DialogForm<FormMovie>;
    using D = FormMovie;
    using M = MovieModel;
    // Text1 plays no part here: the list opens with nothing selected and Ok hands no name over. A
    // click on the list fills the movie box, the first one; the title file is typed in.
    return {.icons = {true},
            .list = {&D::FileMovieFileName, 120, ListFolder::BookMovies, "*.mpg;*.wmv", ListCopy::Click},
            .rows = {
                F::box("Movie File:", &D::TextMovieFileName, &M::movie),
                F::box("Title File:", &D::TextSubtitleFileName, &M::subtitle),
                F::check("Invisible", &D::CheckinVisible, &M::invisible),
                F::check("Invisible Ershad", &D::CheckInvisibleErhsad, &M::invisibleErshad),
            }};
}

DialogForm<FormRolePlay1> rolePlayForm()
{
    using F = DialogForm<FormRolePlay1>;
    using D = FormRolePlay1;
    using M = RolePlayModel;
    // Role-play masks are the icon name & "Mask", as for the sound icons.
    return {.icons = {true, "Mask"},
            .list = {&D::FileSoundFileName, 120, ListFolder::Book, "*.wav", ListCopy::Click, true},
            .rows = {
                F::box("Wave File Name:", &D::TextSoundFileName, &M::wav),
                F::box("Personaj Number:", &D::TextPersonajNumber, &M::number),
                F::box("Personaj Names:", &D::TextNames, &M::names),
                F::choice("Role Play Type:", &D::ComboRolePlayType, &M::type, "default;Role Play Test"),
                F::own(), // the colour label
            }};
}

DialogForm<FormHyperLink> linkForm(bool iconDialog)
{
    using F = DialogForm<FormHyperLink>;
    using D = FormHyperLink;
    using M = LinkModel;
    // Shared by both forms of the dialog and added after "Target:", which has to come first to be
    // the name box.
    const QList<F::Row> scroll = {
        F::box("Hscrol Value:", &D::TextHScrolValue, &M::hScroll),
        F::box("Vscrol value", &D::TextVscrolvalue, &M::vScroll),
        F::own(), // the page window's scroll values
    };
    // In the icon form the list takes the book folder under the program folder and copies the full
    // file name, and Ok hands it over. "HTML" and "SWF" have no model field: they narrow the list,
    // as the constructor connects them.
    if (iconDialog)
        return {.icons = {true, "", 12},
                .list = {&D::FileSoundFileName, 120, ListFolder::Book, "*.jpg;*.htm", ListCopy::Click, true},
                .handsOver = true,
                .rows = QList<F::Row>{F::box("Target:", &D::TextSoundFileName, &M::name)} + scroll
                        + QList<F::Row>{
                            F::check("HTML", &D::CheckHTML),
                            F::check("SWF", &D::Checkswf),
                            F::check("Browse a web address", &D::CheckWebAddress, &M::webAddress),
                        }};
    // A page's picture or page file names the page: its key is the name without extension.
    return {.icons = {},
            .list = {&D::FileSoundFileName, 120, ListFolder::Media, "*.jpg;*.htm", ListCopy::ClickPageKey},
            .rows = QList<F::Row>{F::box("Target:", &D::TextSoundFileName, &M::name)} + scroll
                    + QList<F::Row>{
                        F::check("Invisible", &D::CheckinVisible, &M::invisible),
                        F::check("Invisible Ershad", &D::CheckInvisibleErhsad, &M::invisibleErshad),
                    }};
}

DialogForm<FormSoundHyperLink> soundLinkForm()
{
    using F = DialogForm<FormSoundHyperLink>;
    using D = FormSoundHyperLink;
    // The size boxes are filled from the run's default link size and write it as they change.
    return {.icons = {},
            .list = {&D::FileSoundFileName, 140, ListFolder::Media, "*.wav", ListCopy::DoubleClick, true},
            .handsOver = true,
            .rows = {
                F::box("File:", &D::TextSoundFileName, &SoundLinkModel::name),
                F::box("Width:", &D::TextWidth1, nullptr, &SoundLinkModel::linkSize),
                F::box("Height:", &D::TextHeight1, nullptr, &SoundLinkModel::linkSize),
                F::own(), // "Find"
                F::check("Check Dic", &D::Check1),
            }};
}

DialogForm<FormMsg> messageForm()
{
    using F = DialogForm<FormMsg>;
    using D = FormMsg;
    using M = MessageModel;
    // The last value makes a double click on an icon count as Ok; the zero keeps the icons in one
    // row.
    return {.icons = {true, "", 0, true},
            .list = {&D::FileSoundFileName, 120, ListFolder::Book, "*.jpg", ListCopy::Click, true},
            .handsOver = true,
            .rows = {
                F::box("Picture:", &D::TextSoundFileName, &M::name),
                F::check("Active By Mouse move", &D::CheckActiveMouseMove, &M::activeByMouseMove),
                F::check("Transparent", &D::CheckTransparent, &M::transparent),
            }};
}

DialogForm<FormMsgText> messageTextForm()
{
    using F = DialogForm<FormMsgText>;
    using D = FormMsgText;
    using M = MessageTextModel;
    // With no list and no text box among the rows there is no name box either, so nothing is
    // handed over. The two parts of its own are filled by addOwnRows and read back by takeOwn.
    return {.icons = {true, "", 0, true},
            .list = {}, // the form stands alone
            .rows = {
                F::own(0), // the message text, above the form
                F::check("Message Link", &D::CheckMessageLink, &M::messageLink),
                F::check("Invisible", &D::CheckVisible, &M::invisible),
                F::own(1), // the check box name, shown while "Invisible" is ticked
            }};
}

QString listFolder(ListFolder folder)
{
    const ProgramState& s = programState();
    switch (folder) {
    case ListFolder::Book: return bookMediaFolder(s.ProgramFolder);
    case ListFolder::BookMovies: return bookMediaFolder(s.ProgramFolder, true);
    case ListFolder::Media: return bookMediaFolder(s.MediaFolder);
    }
    // Reached just for a value outside the enumeration; an empty folder then gives an empty list.
    return {};
}

/// What a model's Ok writes into the record; the sound's depends on the edition.
template <typename Model>
QString written(const Model& m, PageObjectRecord& r)
{
    return m.ok(r);
}

// The compiler prefers this overload to the template for the sound model, so CmdOK_Click can stay
// the same for every model. As above, the result is the problem to show, empty when the record was
// written.
QString written(const SoundModel& m, PageObjectRecord& r)
{
    return m.ok(r, programState().EditionNumber);
}

} // namespace

// --- the described dialog -----------------------------------------------------------------------

template <typename Model>
template <typename Dialog>
QFormLayout* DescribedDialog<Model>::build(const DialogForm<Dialog>& description)
{
    using Form = DialogForm<Dialog>;
    using Kind = typename Form::Kind;
    // Valid because build is called by the dialog's own class, whose members the description
    // points to. The model must have been read before the call: the rows copy their opening values
    // from it and are not updated later.
    Dialog& self = static_cast<Dialog&>(*this);
    // Lets a model without an icons field compile: this block is then left out altogether.
    if constexpr (requires { model.icons; }) {
        if (description.icons.shown) {
            m_iconDoubleClickIsOk = description.icons.doubleClickIsOk;
            buildIcons(model.icons, QString::fromLatin1(description.icons.mask), description.icons.perRow);
        }
    }
    const typename Form::List& listed = description.list;
    QHBoxLayout* row = nullptr;
    QListWidget* list = nullptr;
    if (listed.widget) {
        row = new QHBoxLayout;
        list = self.*listed.widget = new QListWidget;
        list->setMinimumHeight(listed.height);
        // The list widget owns the helper, and the widget itself goes to the dialog with the
        // layout.
        files = new FileListBox(list);
        row->addWidget(list, 1);
    }
    auto* form = new QFormLayout;
    QLineEdit* nameBox = nullptr;
    for (const typename Form::Row& r : description.rows) {
        const QString caption = QString::fromLatin1(r.caption);
        switch (r.kind) {
        case Kind::Box: {
            auto* e = self.*r.box = new QLineEdit(r.text ? model.*r.text : QString());
            form->addRow(caption, e);
            // The first box in the description becomes the name box. A description with a file
            // list must have one, since the list's click handler writes into it without a check.
            if (!nameBox)
                nameBox = e;
            // The fields are copied into the step one by one because the description is a
            // temporary that is gone by the time Ok is pressed; a reference to the row would
            // dangle.
            m_take.append([e, text = r.text, number = r.number, caption](Model& m) {
                // Checked before anything is stored. The false result stops Ok at this row, after
                // the message has named the box by its caption.
                if (number && !number(e->text())) {
                    ui().message(wholeNumberMessage(caption));
                    return false;
                }
                if (text)
                    m.*text = e->text();
                return true;
            });
            break;
        }
        case Kind::Check: {
            auto* c = self.*r.check = new QCheckBox(caption);
            if (r.flag) {
                c->setChecked(model.*r.flag);
                m_take.append([c, flag = r.flag](Model& m) {
                    m.*flag = c->isChecked();
                    return true;
                });
            }
            form->addRow(c);
            break;
        }
        case Kind::Choice: {
            // The entries' order gives the stored number: "default;Role Play Test" makes "default"
            // 0 and "Role Play Test" 1. Reordering them would change the meaning of records
            // already written.
            auto* c = self.*r.choice = new QComboBox;
            c->addItems(QString::fromLatin1(r.entries).split(u';'));
            c->setCurrentIndex(model.*r.index);
            form->addRow(caption, c);
            m_take.append([c, index = r.index](Model& m) {
                m.*index = c->currentIndex();
                return true;
            });
            break;
        }
        case Kind::Note: form->addRow(new QLabel(caption)); break;
        // Build runs inside the body of the dialog's constructor, so this virtual call already
        // reaches that class's version. The widgets it makes exist once build returns, and the
        // constructors connect them after that.
        case Kind::Own: addOwnRows(form, r.part); break;
        }
    }
    if (row) {
        // List and form get the same stretch and share the width evenly as the window grows.
        row->addLayout(form, 1);
        m_layout->addLayout(row);
    } else {
        m_layout->addLayout(form);
    }
    // The order matters: the handler is connected first, then the list is filled, and the
    // handed-in name is selected last. Selected earlier it would find no entry, or its click would
    // not reach the name box.
    if (list) {
        // The page key is the name less its last four characters, so "page12.jpg" gives "page12".
        // This suits the extensions that form lists, ".jpg" and ".htm"; a longer one would leave
        // part of itself behind.
        const bool pageKey = listed.copy == ListCopy::ClickPageKey;
        connect(list, listed.copy == ListCopy::DoubleClick ? &QListWidget::itemDoubleClicked : &QListWidget::itemClicked,
                this, [nameBox, pageKey](QListWidgetItem* item) {
                    nameBox->setText(pageKey ? item->text().chopped(4) : item->text());
                });
        files->folder = listFolder(listed.folder);
        files->pattern = QString::fromLatin1(listed.pattern);
        files->refresh();
        // The page window's Text1 holds whatever file name was handed over last.
        if (listed.selectHandedIn)
            files->selectName(handedIn());
    }
    // Left unset in the other dialogs, which is how CmdOK_Click knows not to touch Text1.
    if (description.handsOver)
        m_handOver = nameBox;
    // Returned so that a constructor can reach the labels the form made, as FormSound does to hide
    // one.
    return form;
}

template <typename Model>
void DescribedDialog<Model>::CmdOK_Click()
{
    // Works on copies of both the model and the record. A row that refuses its text, or a problem
    // reported by the model, leaves the dialog as it was and the user can correct it and press Ok
    // again.
    Model m = model;
    for (const auto& step : std::as_const(m_take))
        if (!step(m))
            return;
    // Comes after the rows, so a dialog's own parts are read once the described boxes have passed
    // their checks.
    takeOwn(m);
    // Starting from the exchange record keeps the fields that this model does not write.
    PageObjectRecord r = m_ex;
    // The name is handed over after take has accepted the record, so a refused Ok leaves Text1
    // alone. The text comes straight from the box, not from the record.
    if (take(written(m, r), r) && m_handOver)
        handOver(m_handOver->text());
}

// The template's member functions are defined in this file, so they are instantiated here for the
// code elsewhere that uses these classes. A dialog with a new model needs a line of its own.
template class DescribedDialog<SoundModel>;
template class DescribedDialog<MovieModel>;
template class DescribedDialog<RolePlayModel>;
template class DescribedDialog<LinkModel>;
template class DescribedDialog<SoundLinkModel>;
template class DescribedDialog<MessageModel>;
template class DescribedDialog<MessageTextModel>;

// --- FormSound ----------------------------------------------------------------------------------

FormSound::FormSound(PageObjectRecord& exchange, QWidget* parent)
    : DescribedDialog(QStringLiteral("FormSound"), QStringLiteral("Sound Link"), exchange, parent)
{
    model = SoundModel::read(exchange);
    QFormLayout* form = build(soundForm());
    const bool e22 = programState().EditionNumber == 22;
    // The end position is hidden outside edition 22, not left out: the box still exists, so Ok
    // reads it and CmdPlay_Click looks at it as usual.
    TextEndPos->setVisible(e22);
    // The form keeps the caption as a separate widget; hiding the box alone would leave "End Pos"
    // standing there.
    form->labelForField(TextEndPos)->setVisible(e22);
    CmdEndPos->setVisible(e22);

    MMControl1 = new Audio::MMControl(this);
    MMControl1->setUpdateInterval(100);
    // Shows the position as a plain number, in the same unit that "Start" and "End" copy into
    // their boxes, so the label can be compared with them directly.
    connect(MMControl1, &Audio::MMControl::StatusUpdate, this, [this] {
        LabelTime->setText(QString::number(MMControl1->Position()));
    });
    connect(CmdPlay, &QPushButton::clicked, this, &FormSound::CmdPlay_Click);
    connect(CmdStartPos, &QPushButton::clicked, this,
            [this] { TextStartPos->setText(QString::number(MMControl1->Position())); });
    connect(CmdEndPos, &QPushButton::clicked, this,
            [this] { TextEndPos->setText(QString::number(MMControl1->Position())); });
    // Moves on to the next stretch of the sound: with start 1000 and end 2500 the start becomes
    // 2500 and the end is empty. The end has to be copied before it is cleared.
    connect(CmdExchange, &QPushButton::clicked, this, [this] {
        TextStartPos->setText(TextEndPos->text());
        TextEndPos->clear();
    });
}

// Makes the buttons and the time label that the constructor connects after build; they stand
// between the position boxes and the check boxes, where the description has its own row.
void FormSound::addOwnRows(QFormLayout* form, int)
{
    auto* actions = new QHBoxLayout;
    CmdStartPos = new QPushButton(QStringLiteral("Start"));
    CmdEndPos = new QPushButton(QStringLiteral("End"));
    CmdExchange = new QPushButton(QStringLiteral("<->"));
    CmdPlay = new QPushButton(QStringLiteral("Play"));
    CmdAddSilentBetwwen = new QPushButton(QStringLiteral("Add Silent"));
    CmdAddSilentBetwwen->setEnabled(false);
    for (QPushButton* b : {CmdStartPos, CmdEndPos, CmdExchange, CmdPlay, CmdAddSilentBetwwen})
        actions->addWidget(b);
    form->addRow(actions);
    LabelTime = new QLabel(QStringLiteral("00:00"));
    form->addRow(QStringLiteral("Time:"), LabelTime);
}

FormSound::~FormSound()
{
    // The control is a child of the dialog and still exists here, as children are deleted later,
    // by the base class.
    MMControl1->setCommand(QStringLiteral("Close"));
}

// Plays the sound with the values now in the boxes, without waiting for Ok, so positions can be
// tried out. The model and the record are not changed.
void FormSound::CmdPlay_Click()
{
    // The page's own player is closed first, so that its sound does not run along with the trial.
    if (FormMain* f = pageWindow(); f && f->pageAudio)
        f->pageAudio->mmControls().MMControl1.setCommand(QStringLiteral("Close"));
    // Closing before the name is set makes every press open the file afresh, so a name changed
    // since the last Play takes effect.
    MMControl1->setCommand(QStringLiteral("Close"));
    MMControl1->FileName = Module1::PathManager(TextSoundFileName->text().trimmed(), true, -2);
    MMControl1->Notify = true;
    MMControl1->Wait = false;
    MMControl1->setCommand(QStringLiteral("open"));
    // The limits are set between "open" and "Play", for the play that follows. An empty box sets
    // none. The text goes through Val, which reads a leading number and gives 0 for text without
    // one.
    if (!TextStartPos->text().isEmpty())
        MMControl1->setFrom(Vb::CLng(Vb::Val(TextStartPos->text())));
    if (!TextEndPos->text().trimmed().isEmpty())
        MMControl1->setTo(Vb::CLng(Vb::Val(TextEndPos->text())));
    MMControl1->setCommand(QStringLiteral("Play"));
}

void FormSound::keyPressEvent(QKeyEvent* event)
{
    // Moves the start back by 100, 200 or 300: with 1500 in the box, F9 gives 1300. Other keys
    // give 0 and go on to the base class, which keeps its handling of Esc and Enter.
    const int step = event->key() == Qt::Key_F8 ? 100 : event->key() == Qt::Key_F9 ? 200 : event->key() == Qt::Key_F10 ? 300 : 0;
    if (step) {
        TextStartPos->setText(QString::number(Vb::CLng(Vb::Val(TextStartPos->text())) - step));
        return;
    }
    CaptionedDialog::keyPressEvent(event);
}

// --- FormMovie ----------------------------------------------------------------------------------

FormMovie::FormMovie(PageObjectRecord& exchange, QWidget* parent)
    : DescribedDialog(QStringLiteral("FormMovie"), QStringLiteral("Movie Link"), exchange, parent)
{
    // Read first, because build copies the model's values into the boxes as it makes them.
    model = MovieModel::read(exchange);
    build(movieForm());
}

// --- FormRolePlay1 ------------------------------------------------------------------------------

FormRolePlay1::FormRolePlay1(PageObjectRecord& exchange, QWidget* parent)
    : DescribedDialog(QStringLiteral("FormRolePlay1"), QStringLiteral("Role Play"), exchange, parent)
{
    model = RolePlayModel::read(exchange);
    build(rolePlayForm());
    connect(LabelBackColor, &QPushButton::clicked, this, [this] {
        int32_t c = m_ex.Color;
        if (ui().chooseColor(c)) {
            // The colour goes into the model, not the record, so Cancel discards it and Ok carries
            // it over with the rest. A cancelled chooser changes nothing.
            model.colour = c;
            paintBackColor();
        }
    });
}

void FormRolePlay1::addOwnRows(QFormLayout* form, int)
{
    LabelBackColor = new QPushButton(QStringLiteral("Back Color"));
    LabelBackColor->setFlat(true);
    // A flat button does not draw its background by itself; filling it is what makes the palette's
    // colour visible as the sample.
    LabelBackColor->setAutoFillBackground(true);
    paintBackColor();
    form->addRow(LabelBackColor);
}

// Needs LabelBackColor and a model already read, which holds as addOwnRows calls it during build.
// It is called again after a new colour is chosen.
void FormRolePlay1::paintBackColor()
{
    QPalette pal = LabelBackColor->palette();
    const QColor fill = vbColor(model.colour);
    pal.setColor(QPalette::Button, fill);
    // The caption stays readable on any sample: white on a dark one, black on a light one.
    const bool dark = 299 * fill.red() + 587 * fill.green() + 114 * fill.blue() < 128000;
    // The weights add up to 1000, so the limit means a brightness of 128 out of 255. Pure red
    // gives 299 * 255 = 76245 and a white caption; pure green gives 587 * 255 = 149685 and a black
    // one.
    pal.setColor(QPalette::ButtonText, dark ? Qt::white : Qt::black);
    LabelBackColor->setPalette(pal);
}

// --- FormHyperLink, FormHyperlinkIcon -----------------------------------------------------------

FormHyperLink::FormHyperLink(PageObjectRecord& exchange, QWidget* parent, bool iconDialog)
    : DescribedDialog(iconDialog ? QStringLiteral("FormHyperlinkIcon") : QStringLiteral("FormHyperLink"),
                      iconDialog ? QStringLiteral("Sound Link") : QStringLiteral("MyObj(I).Coord.x"), exchange, parent)
{
    model = LinkModel::read(exchange, iconDialog, programState().EditionNumber);
    build(linkForm(iconDialog));
    // The plain link dialog has no "HTML" and "SWF" boxes, so the connections below must not be
    // made for it.
    if (!iconDialog)
        return;
    // The box clicked last decides the list: ticked, it shows just its own kind; unticked, it
    // brings back all three kinds. The name box keeps its text, as refreshing raises no click on
    // an entry.
    const auto pattern = [this](QCheckBox* which) {
        if (which->isChecked())
            files->pattern = which == CheckHTML ? QStringLiteral("*.htm") : QStringLiteral("*.swf");
        else
            files->pattern = QStringLiteral("*.jpg;*.htm;*.swf");
        files->refresh();
    };
    // The lambda is copied into the connection because it is local to the constructor and would be
    // gone when the box is clicked.
    connect(CheckHTML, &QCheckBox::clicked, this, [this, pattern] { pattern(CheckHTML); });
    connect(Checkswf, &QCheckBox::clicked, this, [this, pattern] { pattern(Checkswf); });
}

void FormHyperLink::addOwnRows(QFormLayout* form, int)
{
    // The values are read once, while the dialog is built. Without a page window both labels stay
    // empty.
    FormMain* f = pageWindow();
    Label3 = new QLabel(f ? QString::number(f->HScroll1->Value()) : QString());
    Label4 = new QLabel(f ? QString::number(f->VScroll1->Value()) : QString());
    // Each of the page's two scroll values under its own caption, beside the boxes they fill.
    form->addRow(QStringLiteral("Hscrol now:"), Label3);
    form->addRow(QStringLiteral("Vscrol now:"), Label4);
}

// --- FormSoundHyperLink -------------------------------------------------------------------------

FormSoundHyperLink::FormSoundHyperLink(PageObjectRecord& exchange, QWidget* parent)
    : DescribedDialog(QStringLiteral("FormSoundHyperLink"), QStringLiteral("MyObj(I).Coord.x"), exchange, parent)
{
    model = SoundLinkModel::read(exchange);
    build(soundLinkForm());
    // Connected before the boxes are filled, so the two setText calls below already pass through
    // sizeChanged; they hand it the very values they were read from.
    connect(TextWidth1, &QLineEdit::textChanged, this, [this] { sizeChanged(TextWidth1, false); });
    connect(TextHeight1, &QLineEdit::textChanged, this, [this] { sizeChanged(TextHeight1, true); });
    TextHeight1->setText(QString::number(state().SoundLinkDefaultHeight));
    TextWidth1->setText(QString::number(state().SoundLinkDefaultWidth));
    connect(CmdSearch, &QPushButton::clicked, this, &FormSoundHyperLink::CmdSearch_Click);
}

void FormSoundHyperLink::addOwnRows(QFormLayout* form, int)
{
    CmdSearch = new QPushButton(QStringLiteral("Find"));
    form->addRow(CmdSearch);
}

// Writes the new default as the text changes, not on Ok, so a size typed here stays even when the
// dialog is cancelled.
void FormSoundHyperLink::sizeChanged(QLineEdit* box, bool height)
{
    // Text that gives no size leaves the last good default in place.
    const std::optional<int> v = SoundLinkModel::linkSize(box->text());
    if (!v)
        return; // Ok names the box
    (height ? state().SoundLinkDefaultHeight : state().SoundLinkDefaultWidth) = *v;
    // The box is corrected to 4 when the typed number is below 4 and linkSize has given a number
    // other than the one typed; the default itself keeps what linkSize gave.
    if (box->text().trimmed() != QString::number(*v) && Vb::CLng(Vb::Val(box->text())) < 4) {
        // Blocks the box's signals so that setText does not call this function again from within
        // itself.
        const QSignalBlocker block(box);
        box->setText(QStringLiteral("4"));
    }
}

// Steps through the entries that contain the text, case counting, and asks after each whether to
// go on. "No" leaves that entry selected; after the last match the search ends without starting
// over. An empty text is contained in every entry.
void FormSoundHyperLink::CmdSearch_Click()
{
    const QString text = TextSoundFileName->text();
    for (int i = 0; i < files->entries().size(); ++i) {
        if (!files->entries()[i].contains(text, Qt::CaseSensitive))
            continue;
        // The entry's index serves as the row because refresh fills both in the same order.
        // Selecting a row does not copy it; in this dialog a double click does that.
        FileSoundFileName->setCurrentRow(i);
        if (!ui().askYesNo(QStringLiteral("Countinue?")))
            return;
    }
}

// --- FormMsg, FormMsgText -----------------------------------------------------------------------

FormMsg::FormMsg(PageObjectRecord& exchange, QWidget* parent)
    : DescribedDialog(QStringLiteral("FormMsg"), QStringLiteral("Show Message  Picture"), exchange, parent)
{
    model = MessageModel::read(exchange);
    build(messageForm());
}

FormMsgText::FormMsgText(PageObjectRecord& exchange, QWidget* parent)
    : DescribedDialog(QStringLiteral("FormMsgText"), QStringLiteral("Message Link"), exchange, parent)
{
    model = MessageTextModel::read(exchange);
    build(messageTextForm());
    // Shown or hidden once inside the window: a box shown before would open as a window of its own.
    const auto showName = [this](bool on) {
        labelCheckboxname->setVisible(on);
        TextCheckboxName->setVisible(on);
    };
    // Sets the opening state from the model; later clicks on "Invisible" pass their new state to
    // the same lambda.
    showName(model.invisible);
    connect(CheckVisible, &QCheckBox::clicked, this, showName);
}

void FormMsgText::addOwnRows(QFormLayout* form, int part)
{
    if (part == 0) {
        TextBox = new QPlainTextEdit(model.text);
        TextBox->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
        TextBox->setMinimumSize(420, 140);
        // Goes into the window's layout, not the form. Build adds the form after all rows are
        // made, so this text ends up above it.
        m_layout->addWidget(TextBox);
        return;
    }
    // The label is made by hand, not from a caption, so that it can be shown and hidden together
    // with its box.
    labelCheckboxname = new QLabel(QStringLiteral("Check Box Name:"));
    TextCheckboxName = new QLineEdit(model.checkBoxName);
    form->addRow(labelCheckboxname, TextCheckboxName);
}

// Called on Ok with the working copy of the model, after the described rows. The check box name is
// taken even while its box is hidden, so unticking "Invisible" does not lose it here.
void FormMsgText::takeOwn(MessageTextModel& m) const
{
    m.text = TextBox->toPlainText();
    m.checkBoxName = TextCheckboxName->text();
}

} // namespace Authoring
