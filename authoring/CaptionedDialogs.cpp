// The captioned editor dialogs: fields from the exchange record, an icon row, a file list from the
// book's media, and Ok, Cancel and Delete.
#include "authoring/CaptionedDialogs.h"
#include "authoring/DialogKeys_p.h"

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
#include "platform/StartCode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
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

namespace Authoring {

namespace {

QColor vbColor(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void handOver(const QString& name)
{
    if (FormMain* f = pageWindow())
        f->Text1->setText(name);
}

QString handedIn()
{
    FormMain* f = pageWindow();
    return f ? f->Text1->text().trimmed() : QString();
}

template <typename Dialog>
EditorDialog runner()
{
    return [](PageObjectRecord& ex, const QString& tag, int) {
        Dialog d(ex, pageWindow());
        d.run(tag);
    };
}

QLineEdit* box(QFormLayout* form, const QString& label, const QString& text = {})
{
    auto* e = new QLineEdit(text);
    form->addRow(label, e);
    return e;
}

} // namespace

QUENDA_START_CODE void installCaptionedDialogs()
{
    registerEditorDialog(QStringLiteral("FormSound"), runner<FormSound>());
    registerEditorDialog(QStringLiteral("FormMovie"), runner<FormMovie>());
    registerEditorDialog(QStringLiteral("FormRolePlay1"), runner<FormRolePlay1>());
    registerEditorDialog(QStringLiteral("FormHyperLink"), runner<FormHyperLink>());
    registerEditorDialog(QStringLiteral("FormHyperlinkIcon"), runner<FormHyperlinkIcon>());
    registerEditorDialog(QStringLiteral("FormSoundHyperLink"), runner<FormSoundHyperLink>());
    registerEditorDialog(QStringLiteral("FormMsg"), runner<FormMsg>());
    registerEditorDialog(QStringLiteral("FormMsgText"), runner<FormMsgText>());
}

QString bookMediaFolder(const QString& root, bool movies)
{
    const QString path = root + QStringLiteral("123.tzh/") + (movies ? QStringLiteral("mpg/") : QString())
                         + programState().BookCode;
    const QString found = Platform::resolvePath(path);
    return found.isEmpty() ? path : found;
}

// --- file list ----------------------------------------------------------------------------------

FileListBox::FileListBox(QListWidget* l) : QObject(l), list(l) {}

void FileListBox::refresh()
{
    // Patterns match without regard to case, as names do on the system the books come from.
    QList<QRegularExpression> filters;
    for (const QString& p : pattern.split(u';', Qt::SkipEmptyParts))
        filters << QRegularExpression(QRegularExpression::wildcardToRegularExpression(p.trimmed()),
                                      QRegularExpression::CaseInsensitiveOption);
    m_entries.clear();
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::NoSort)) {
        for (const QRegularExpression& f : std::as_const(filters)) {
            if (f.match(name).hasMatch()) {
                m_entries << name;
                break;
            }
        }
    }
    std::sort(m_entries.begin(), m_entries.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    list->clear();
    list->addItems(m_entries);
}

bool FileListBox::selectName(const QString& name)
{
    const QString n = name.trimmed();
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].trimmed() == n) {
            list->setCurrentRow(i);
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
    m_iconArea = new QWidget(this);
    m_layout->addWidget(m_iconArea);
    m_iconArea->hide();
    CmdOK = new QPushButton(QStringLiteral("Ok"));
    CmdCancel = new QPushButton(QStringLiteral("Cancel"));
    CmdDelete = new QPushButton(QStringLiteral("Delete"));
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, &CaptionedDialog::CmdCancel_Click);
    connect(CmdDelete, &QPushButton::clicked, this, &CaptionedDialog::CmdDelete_Click);
}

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
    adjustSize();
    Module1::CenterForm(this);
    return exec();
}

void CaptionedDialog::keyPressEvent(QKeyEvent* event)
{
    // Esc does not cancel and Enter presses no button: the dialogs give these keys no action.
    if (isDialogKey(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CaptionedDialog::CmdDelete_Click()
{
    m_ex.Lock = VbTrue;
    reject();
}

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
    icons = &choice;
    const ProgramState& s = programState();
    QWidget* loader = pageWindow();
    const auto pic = [&](const QString& name) {
        return name.isEmpty() ? QPixmap() : Module1::LoadPictureFromResDll(loader, s.ResourceDllHandle, name, false);
    };
    int left = 44, top = 4, right = 0, bottom = 0;
    int previousLeft = 44, previousWidth = 0;
    for (int i = 0; i < choice.tags.size(); ++i) {
        const QString name = choice.tags[i];
        auto* b = new Button(m_iconArea);
        b->setIndex(i);
        b->setObjectName(QStringLiteral("ButtonMyIcon_%1").arg(i));
        b->setButtonStyle(2);
        b->setPicture(pic(name));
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
        previousLeft = left;
        previousWidth = b->width();
        right = std::max(right, left + b->width());
        bottom = std::max(bottom, top + b->height());
        b->setValue(choice.pressed.value(i) ? 1 : 0);
        connect(b, &Button::Click, this, [this, i] { ButtonMyIcon_Click(i); });
        connect(b, &Button::DblClick, this, [this, i] {
            if (m_iconDoubleClickIsOk) {
                ButtonMyIcon_Click(i);
                CmdOK_Click();
            }
        });
        ButtonMyIcon.insert(i, b);
    }
    m_iconArea->setMinimumSize(right + 4, bottom + 4);
    m_iconArea->show();
}

void CaptionedDialog::ButtonMyIcon_Click(int Index)
{
    if (!icons)
        return;
    const int before = icons->chosen;
    icons->click(Index);
    if (Button* b = ButtonMyIcon.value(before); b && before != Index)
        b->setValue(0);
    if (Button* b = ButtonMyIcon.value(Index))
        b->setValue(1);
}

// --- FormSound ----------------------------------------------------------------------------------

FormSound::FormSound(PageObjectRecord& exchange, QWidget* parent)
    : CaptionedDialog(QStringLiteral("FormSound"), QStringLiteral("Sound Link"), exchange, parent)
{
    const ProgramState& s = programState();
    model = SoundModel::read(exchange);
    buildIcons(model.icons, QStringLiteral("Mask"));
    auto* row = new QHBoxLayout;
    FileSoundFileName = new QListWidget;
    FileSoundFileName->setMinimumHeight(140);
    files = new FileListBox(FileSoundFileName);
    row->addWidget(FileSoundFileName, 1);
    auto* form = new QFormLayout;
    TextSoundFileName = box(form, QStringLiteral("File:"), model.name);
    TextStartPos = box(form, QStringLiteral("Start Pos "), model.start);
    TextEndPos = box(form, QStringLiteral("End Pos "), model.end);
    TextTimeGap = box(form, QStringLiteral("Time Gap"), model.gap);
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
    CheckShowGraph = new QCheckBox(QStringLiteral("Show Graph"));
    CheckinVisible = new QCheckBox(QStringLiteral("Invisible"));
    CheckInvisibleErhsad = new QCheckBox(QStringLiteral("Invisible Ershad"));
    CheckShowGraph->setChecked(model.showGraph);
    CheckinVisible->setChecked(model.invisible);
    CheckInvisibleErhsad->setChecked(model.invisibleErshad);
    form->addRow(CheckShowGraph);
    form->addRow(CheckinVisible);
    form->addRow(CheckInvisibleErhsad);
    for (const char* legend : {"F8 = StartPo -100", "F9 = StartPo -200", "F10 = StartPo -300"})
        form->addRow(new QLabel(QString::fromLatin1(legend)));
    row->addLayout(form, 1);
    m_layout->addLayout(row);
    const bool e22 = s.EditionNumber == 22;
    TextEndPos->setVisible(e22);
    form->labelForField(TextEndPos)->setVisible(e22);
    CmdEndPos->setVisible(e22);

    MMControl1 = new Audio::MMControl(this);
    MMControl1->setUpdateInterval(100);
    connect(MMControl1, &Audio::MMControl::StatusUpdate, this, [this] {
        LabelTime->setText(QString::number(MMControl1->Position()));
    });
    connect(FileSoundFileName, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { TextSoundFileName->setText(item->text()); });
    connect(CmdPlay, &QPushButton::clicked, this, &FormSound::CmdPlay_Click);
    connect(CmdStartPos, &QPushButton::clicked, this,
            [this] { TextStartPos->setText(QString::number(MMControl1->Position())); });
    connect(CmdEndPos, &QPushButton::clicked, this,
            [this] { TextEndPos->setText(QString::number(MMControl1->Position())); });
    connect(CmdExchange, &QPushButton::clicked, this, [this] {
        TextStartPos->setText(TextEndPos->text());
        TextEndPos->clear();
    });
    files->folder = bookMediaFolder(s.ProgramFolder);
    files->pattern = QStringLiteral("*.wav");
    files->refresh();
    files->selectName(handedIn());
}

FormSound::~FormSound()
{
    MMControl1->setCommand(QStringLiteral("Close"));
}

void FormSound::CmdPlay_Click()
{
    if (FormMain* f = pageWindow(); f && f->pageAudio)
        f->pageAudio->mmControls().MMControl1.setCommand(QStringLiteral("Close"));
    MMControl1->setCommand(QStringLiteral("Close"));
    MMControl1->FileName = Module1::PathManager(TextSoundFileName->text().trimmed(), true, -2);
    MMControl1->Notify = true;
    MMControl1->Wait = false;
    MMControl1->setCommand(QStringLiteral("open"));
    if (!TextStartPos->text().isEmpty())
        MMControl1->setFrom(Vb::CLng(Vb::Val(TextStartPos->text())));
    if (!TextEndPos->text().trimmed().isEmpty())
        MMControl1->setTo(Vb::CLng(Vb::Val(TextEndPos->text())));
    MMControl1->setCommand(QStringLiteral("Play"));
}

void FormSound::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_F8 ? 100 : event->key() == Qt::Key_F9 ? 200 : event->key() == Qt::Key_F10 ? 300 : 0;
    if (step) {
        TextStartPos->setText(QString::number(Vb::CLng(Vb::Val(TextStartPos->text())) - step));
        return;
    }
    CaptionedDialog::keyPressEvent(event);
}

void FormSound::CmdOK_Click()
{
    SoundModel m = model;
    m.name = TextSoundFileName->text();
    m.start = TextStartPos->text();
    m.end = TextEndPos->text();
    m.gap = TextTimeGap->text();
    m.showGraph = CheckShowGraph->isChecked();
    m.invisible = CheckinVisible->isChecked();
    m.invisibleErshad = CheckInvisibleErhsad->isChecked();
    PageObjectRecord r = m_ex;
    if (take(m.ok(r, programState().EditionNumber), r))
        handOver(m.name);
}

// --- FormMovie ----------------------------------------------------------------------------------

FormMovie::FormMovie(PageObjectRecord& exchange, QWidget* parent)
    : CaptionedDialog(QStringLiteral("FormMovie"), QStringLiteral("Movie Link"), exchange, parent)
{
    model = MovieModel::read(exchange);
    buildIcons(model.icons, QString());
    auto* row = new QHBoxLayout;
    FileMovieFileName = new QListWidget;
    FileMovieFileName->setMinimumHeight(120);
    files = new FileListBox(FileMovieFileName);
    row->addWidget(FileMovieFileName, 1);
    auto* form = new QFormLayout;
    TextMovieFileName = box(form, QStringLiteral("Movie File:"), model.movie);
    TextSubtitleFileName = box(form, QStringLiteral("Title File:"), model.subtitle);
    CheckinVisible = new QCheckBox(QStringLiteral("Invisible"));
    CheckInvisibleErhsad = new QCheckBox(QStringLiteral("Invisible Ershad"));
    CheckinVisible->setChecked(model.invisible);
    CheckInvisibleErhsad->setChecked(model.invisibleErshad);
    form->addRow(CheckinVisible);
    form->addRow(CheckInvisibleErhsad);
    row->addLayout(form, 1);
    m_layout->addLayout(row);
    connect(FileMovieFileName, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { TextMovieFileName->setText(item->text()); });
    files->folder = bookMediaFolder(programState().ProgramFolder, true);
    files->pattern = QStringLiteral("*.mpg;*.wmv");
    files->refresh();
}

void FormMovie::CmdOK_Click()
{
    MovieModel m = model;
    m.movie = TextMovieFileName->text();
    m.subtitle = TextSubtitleFileName->text();
    m.invisible = CheckinVisible->isChecked();
    m.invisibleErshad = CheckInvisibleErhsad->isChecked();
    PageObjectRecord r = m_ex;
    take(m.ok(r), r);
}

// --- FormRolePlay1 ------------------------------------------------------------------------------

FormRolePlay1::FormRolePlay1(PageObjectRecord& exchange, QWidget* parent)
    : CaptionedDialog(QStringLiteral("FormRolePlay1"), QStringLiteral("Role Play"), exchange, parent)
{
    model = RolePlayModel::read(exchange);
    // Role-play masks are the icon name & "Mask", as for the sound icons.
    buildIcons(model.icons, QStringLiteral("Mask"));
    auto* row = new QHBoxLayout;
    FileSoundFileName = new QListWidget;
    FileSoundFileName->setMinimumHeight(120);
    files = new FileListBox(FileSoundFileName);
    row->addWidget(FileSoundFileName, 1);
    auto* form = new QFormLayout;
    TextSoundFileName = box(form, QStringLiteral("Wave File Name:"), model.wav);
    TextPersonajNumber = box(form, QStringLiteral("Personaj Number:"), model.number);
    TextNames = box(form, QStringLiteral("Personaj Names:"), model.names);
    ComboRolePlayType = new QComboBox;
    ComboRolePlayType->addItems({QStringLiteral("default"), QStringLiteral("Role Play Test")});
    ComboRolePlayType->setCurrentIndex(model.type);
    form->addRow(QStringLiteral("Role Play Type:"), ComboRolePlayType);
    LabelBackColor = new QPushButton(QStringLiteral("Back Color"));
    LabelBackColor->setFlat(true);
    LabelBackColor->setAutoFillBackground(true);
    const auto paint = [this] {
        QPalette pal = LabelBackColor->palette();
        pal.setColor(QPalette::Button, vbColor(model.colour));
        LabelBackColor->setPalette(pal);
    };
    paint();
    form->addRow(LabelBackColor);
    row->addLayout(form, 1);
    m_layout->addLayout(row);
    connect(LabelBackColor, &QPushButton::clicked, this, [this, paint] {
        int32_t c = m_ex.Color;
        if (ui().chooseColor(c)) {
            model.colour = c;
            paint();
        }
    });
    connect(FileSoundFileName, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { TextSoundFileName->setText(item->text()); });
    files->folder = bookMediaFolder(programState().ProgramFolder);
    files->pattern = QStringLiteral("*.wav");
    files->refresh();
    files->selectName(handedIn());
}

void FormRolePlay1::CmdOK_Click()
{
    RolePlayModel m = model;
    m.wav = TextSoundFileName->text();
    m.names = TextNames->text();
    m.number = TextPersonajNumber->text();
    m.type = ComboRolePlayType->currentIndex();
    PageObjectRecord r = m_ex;
    take(m.ok(r), r);
}

// --- FormHyperLink, FormHyperlinkIcon -----------------------------------------------------------

FormHyperLink::FormHyperLink(PageObjectRecord& exchange, QWidget* parent, bool iconDialog)
    : CaptionedDialog(iconDialog ? QStringLiteral("FormHyperlinkIcon") : QStringLiteral("FormHyperLink"),
                      iconDialog ? QStringLiteral("Sound Link") : QStringLiteral("MyObj(I).Coord.x"), exchange, parent)
{
    const ProgramState& s = programState();
    model = LinkModel::read(exchange, iconDialog, s.EditionNumber);
    if (iconDialog)
        buildIcons(model.icons, QString(), 12);
    auto* row = new QHBoxLayout;
    FileSoundFileName = new QListWidget;
    FileSoundFileName->setMinimumHeight(120);
    files = new FileListBox(FileSoundFileName);
    row->addWidget(FileSoundFileName, 1);
    auto* form = new QFormLayout;
    TextSoundFileName = box(form, QStringLiteral("Target:"), model.name);
    TextHScrolValue = box(form, QStringLiteral("Hscrol Value:"), model.hScroll);
    TextVscrolvalue = box(form, QStringLiteral("Vscrol value"), model.vScroll);
    FormMain* f = pageWindow();
    Label3 = new QLabel(f ? QString::number(f->HScroll1->Value()) : QString());
    Label4 = new QLabel(f ? QString::number(f->VScroll1->Value()) : QString());
    form->addRow(QStringLiteral("Page now:"), Label3);
    form->addRow(QString(), Label4);
    if (iconDialog) {
        CheckHTML = new QCheckBox(QStringLiteral("HTML"));
        Checkswf = new QCheckBox(QStringLiteral("SWF"));
        CheckWebAddress = new QCheckBox(QStringLiteral("Browse a web address"));
        CheckWebAddress->setChecked(model.webAddress);
        form->addRow(CheckHTML);
        form->addRow(Checkswf);
        form->addRow(CheckWebAddress);
        const auto pattern = [this](QCheckBox* which) {
            if (which->isChecked())
                files->pattern = which == CheckHTML ? QStringLiteral("*.htm") : QStringLiteral("*.swf");
            else
                files->pattern = QStringLiteral("*.jpg;*.htm;*.swf");
            files->refresh();
        };
        connect(CheckHTML, &QCheckBox::clicked, this, [this, pattern] { pattern(CheckHTML); });
        connect(Checkswf, &QCheckBox::clicked, this, [this, pattern] { pattern(Checkswf); });
        connect(FileSoundFileName, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { TextSoundFileName->setText(item->text()); });
        files->folder = bookMediaFolder(s.ProgramFolder);
        files->pattern = QStringLiteral("*.jpg;*.htm");
        files->refresh();
        // The page window's Text1 holds whatever file name was handed over last.
        files->selectName(handedIn());
    } else {
        CheckinVisible = new QCheckBox(QStringLiteral("Invisible"));
        CheckInvisibleErhsad = new QCheckBox(QStringLiteral("Invisible Ershad"));
        CheckinVisible->setChecked(model.invisible);
        CheckInvisibleErhsad->setChecked(model.invisibleErshad);
        form->addRow(CheckinVisible);
        form->addRow(CheckInvisibleErhsad);
        // A page's picture or page file names the page: its key is the name without extension.
        connect(FileSoundFileName, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { TextSoundFileName->setText(item->text().chopped(4)); });
        files->folder = bookMediaFolder(s.MediaFolder);
        files->pattern = QStringLiteral("*.jpg;*.htm");
        files->refresh();
    }
    // (The icon dialog's list is filled above; filling it again would drop the entry it selected.)
    row->addLayout(form, 1);
    m_layout->addLayout(row);
}

void FormHyperLink::CmdOK_Click()
{
    LinkModel m = model;
    m.name = TextSoundFileName->text();
    m.hScroll = TextHScrolValue->text();
    m.vScroll = TextVscrolvalue->text();
    if (m.iconDialog) {
        m.webAddress = CheckWebAddress->isChecked();
    } else {
        m.invisible = CheckinVisible->isChecked();
        m.invisibleErshad = CheckInvisibleErhsad->isChecked();
    }
    PageObjectRecord r = m_ex;
    if (take(m.ok(r), r) && m.iconDialog)
        handOver(m.name);
}

// --- FormSoundHyperLink -------------------------------------------------------------------------

FormSoundHyperLink::FormSoundHyperLink(PageObjectRecord& exchange, QWidget* parent)
    : CaptionedDialog(QStringLiteral("FormSoundHyperLink"), QStringLiteral("MyObj(I).Coord.x"), exchange, parent)
{
    model = SoundLinkModel::read(exchange);
    auto* row = new QHBoxLayout;
    FileSoundFileName = new QListWidget;
    FileSoundFileName->setMinimumHeight(140);
    files = new FileListBox(FileSoundFileName);
    row->addWidget(FileSoundFileName, 1);
    auto* form = new QFormLayout;
    TextSoundFileName = box(form, QStringLiteral("File:"), model.name);
    TextWidth1 = box(form, QStringLiteral("Width:"));
    TextHeight1 = box(form, QStringLiteral("Height:"));
    CmdSearch = new QPushButton(QStringLiteral("Find"));
    Check1 = new QCheckBox(QStringLiteral("Check Dic"));
    form->addRow(CmdSearch);
    form->addRow(Check1);
    row->addLayout(form, 1);
    m_layout->addLayout(row);
    connect(TextWidth1, &QLineEdit::textChanged, this, [this] { sizeChanged(TextWidth1, false); });
    connect(TextHeight1, &QLineEdit::textChanged, this, [this] { sizeChanged(TextHeight1, true); });
    TextHeight1->setText(QString::number(state().SoundLinkDefaultHeight));
    TextWidth1->setText(QString::number(state().SoundLinkDefaultWidth));
    connect(FileSoundFileName, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { TextSoundFileName->setText(item->text()); });
    connect(CmdSearch, &QPushButton::clicked, this, &FormSoundHyperLink::CmdSearch_Click);
    files->folder = bookMediaFolder(programState().MediaFolder);
    files->pattern = QStringLiteral("*.wav");
    files->refresh();
    const QString wanted = handedIn();
    for (int i = 0; i < files->entries().size(); ++i)
        if (files->entries()[i].trimmed() == wanted) {
            FileSoundFileName->setCurrentRow(i);
            break;
        }
}

void FormSoundHyperLink::sizeChanged(QLineEdit* box, bool height)
{
    const std::optional<int> v = SoundLinkModel::linkSize(box->text());
    if (!v)
        return; // Ok names the box
    (height ? state().SoundLinkDefaultHeight : state().SoundLinkDefaultWidth) = *v;
    if (box->text().trimmed() != QString::number(*v) && Vb::CLng(Vb::Val(box->text())) < 4) {
        const QSignalBlocker block(box);
        box->setText(QStringLiteral("4"));
    }
}

void FormSoundHyperLink::CmdSearch_Click()
{
    const QString text = TextSoundFileName->text();
    for (int i = 0; i < files->entries().size(); ++i) {
        if (!files->entries()[i].contains(text, Qt::CaseSensitive))
            continue;
        FileSoundFileName->setCurrentRow(i);
        if (!ui().askYesNo(QStringLiteral("Countinue?")))
            return;
    }
}

void FormSoundHyperLink::CmdOK_Click()
{
    for (auto [box, name] : {std::pair{TextWidth1, "Width:"}, std::pair{TextHeight1, "Height:"}})
        if (!SoundLinkModel::linkSize(box->text())) {
            ui().message(wholeNumberMessage(QString::fromLatin1(name)));
            return;
        }
    SoundLinkModel m = model;
    m.name = TextSoundFileName->text();
    PageObjectRecord r = m_ex;
    if (take(m.ok(r), r))
        handOver(m.name);
}

// --- FormMsg, FormMsgText -----------------------------------------------------------------------

FormMsg::FormMsg(PageObjectRecord& exchange, QWidget* parent)
    : CaptionedDialog(QStringLiteral("FormMsg"), QStringLiteral("Show Message  Picture"), exchange, parent)
{
    model = MessageModel::read(exchange);
    m_iconDoubleClickIsOk = true;
    buildIcons(model.icons, QString());
    auto* row = new QHBoxLayout;
    FileSoundFileName = new QListWidget;
    FileSoundFileName->setMinimumHeight(120);
    files = new FileListBox(FileSoundFileName);
    row->addWidget(FileSoundFileName, 1);
    auto* form = new QFormLayout;
    TextSoundFileName = box(form, QStringLiteral("Picture:"), model.name);
    CheckActiveMouseMove = new QCheckBox(QStringLiteral("Active By Mouse move"));
    CheckTransparent = new QCheckBox(QStringLiteral("Transparent"));
    CheckActiveMouseMove->setChecked(model.activeByMouseMove);
    CheckTransparent->setChecked(model.transparent);
    form->addRow(CheckActiveMouseMove);
    form->addRow(CheckTransparent);
    row->addLayout(form, 1);
    m_layout->addLayout(row);
    connect(FileSoundFileName, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { TextSoundFileName->setText(item->text()); });
    files->folder = bookMediaFolder(programState().ProgramFolder);
    files->pattern = QStringLiteral("*.jpg");
    files->refresh();
    files->selectName(handedIn());
}

void FormMsg::CmdOK_Click()
{
    MessageModel m = model;
    m.name = TextSoundFileName->text();
    m.activeByMouseMove = CheckActiveMouseMove->isChecked();
    m.transparent = CheckTransparent->isChecked();
    PageObjectRecord r = m_ex;
    if (take(m.ok(r), r))
        handOver(m.name);
}

FormMsgText::FormMsgText(PageObjectRecord& exchange, QWidget* parent)
    : CaptionedDialog(QStringLiteral("FormMsgText"), QStringLiteral("Message Link"), exchange, parent)
{
    model = MessageTextModel::read(exchange);
    m_iconDoubleClickIsOk = true;
    buildIcons(model.icons, QString());
    TextBox = new QPlainTextEdit(model.text);
    TextBox->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    TextBox->setMinimumSize(420, 140);
    m_layout->addWidget(TextBox);
    auto* form = new QFormLayout;
    CheckMessageLink = new QCheckBox(QStringLiteral("Message Link"));
    CheckVisible = new QCheckBox(QStringLiteral("Invisible"));
    CheckMessageLink->setChecked(model.messageLink);
    CheckVisible->setChecked(model.invisible);
    form->addRow(CheckMessageLink);
    form->addRow(CheckVisible);
    labelCheckboxname = new QLabel(QStringLiteral("Check Box Name:"));
    TextCheckboxName = new QLineEdit(model.checkBoxName);
    form->addRow(labelCheckboxname, TextCheckboxName);
    labelCheckboxname->setVisible(model.invisible);
    TextCheckboxName->setVisible(model.invisible);
    m_layout->addLayout(form);
    connect(CheckVisible, &QCheckBox::clicked, this, [this](bool on) {
        labelCheckboxname->setVisible(on);
        TextCheckboxName->setVisible(on);
    });
}

void FormMsgText::CmdOK_Click()
{
    MessageTextModel m = model;
    m.text = TextBox->toPlainText();
    m.messageLink = CheckMessageLink->isChecked();
    m.invisible = CheckVisible->isChecked();
    m.checkBoxName = TextCheckboxName->text();
    PageObjectRecord r = m_ex;
    take(m.ok(r), r);
}

} // namespace Authoring
