#include "records/windows/FormBookmark.h"

#include "content/MessageTexts.h"
#include "content/PathManager.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/DestroyingQuestion.h"
#include "core/Services.h"
#include "platform/PersianLetters.h"
#include "platform/SharedFolder.h"
#include "platform/StartCode.h"
#include "records/Bookmarks.h"
#include "records/LearnerList.h"
#include "records/windows/LearnerDialog.h"
#include "records/windows/NamesByDirection.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace Records;


namespace Module1 {

void FillBookmarkList(QListWidget* list)
{
    if (!list)
        return;
    for (const BookmarkRecord& r : ReadBookmarkFile().records)
        list->addItem(r.PageCode.leftJustified(12, u' ', true) + Platform::shownName(r.Name).leftJustified(50, u' ', true));
}

} // namespace Module1

namespace {

/// A bookmark or visit-date file that ends in a partial record is never written to; rather than
/// leave the learner with bookmarks that can never be added, deleted or visited again, she may
/// have it set aside (a copy kept beside it) and go on with its whole records. False when the
/// file stays as it was.
bool offerFreshFile(const QString& fileName, int recordSize)
{
    if (fileName.isEmpty())
        return false;
    const QString path = Module1::PathManager(fileName, false, 0);
    // Only her plain file is offered to be set aside: another user's link or a pipe is left alone.
    if (path.isEmpty() || !Platform::isPlainFile(path) || QFileInfo(path).size() % recordSize == 0)
        return false;
    if (!AskSetAside(QStringLiteral("The bookmark file %1 is damaged: it does not end with a whole record, so "
                                    "nothing can be changed in it. Set the damaged file aside (a copy is kept beside "
                                    "it) and go on with its whole records?")
                         .arg(FileInWords(path))))
        return false;
    QString why;
    if (SetAsideDamagedRecords(path, recordSize, &why).isEmpty()) {
        Services::hooks().plainMessageBox(why);
        return false;
    }
    return true;
}

bool offerFreshBookmarkFile()
{
    return offerFreshFile(programState().BookmarkFileName, kBookmarkRecordSize);
}

} // namespace

// --- FormInputText ---

FormInputText::FormInputText(QWidget* parent, const QString& pageKey, const QString& name, bool edit)
    : QDialog(parent), m_pageKey(pageKey)
{
    setObjectName(QStringLiteral("FormInputText"));
    setWindowTitle(QStringLiteral("Input Text"));
    auto* label = new QLabel(QStringLiteral("Name:"), this);
    label->setGeometry(12, 16, 50, 22);
    // Farsi read back from her file is shown with the Persian yeh; it is stored as before.
    TextName = new QLineEdit(Platform::shownName(name), this);
    TextName->setObjectName(QStringLiteral("TextName"));
    TextName->setGeometry(64, 14, 250, 24);
    TextName->setProperty("Tag", edit ? QStringLiteral("edit") : QString());
    CmdOk = new QPushButton(QStringLiteral("Ok"), this);
    CmdOk->setGeometry(144, 52, 80, 28);
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCancel->setGeometry(234, 52, 80, 28);
    CmdOk->setDefault(true);
    connect(CmdOk, &QPushButton::clicked, this, &FormInputText::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(328, 92);
    Module1::CenterForm(this);
}

void FormInputText::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    TextName->setFocus();
}

void FormInputText::CmdOk_Click()
{
    if (TextName->text().trimmed().isEmpty()) {
        Services::hooks().plainMessageBox(QStringLiteral("Please enter a name"));
        return;
    }
    const bool rename = TextName->property("Tag").toString().trimmed().toUpper() == u"EDIT";
    offerFreshBookmarkFile();
    Module1::SaveBookmark(m_pageKey, TextName->text(), rename ? 1 : 0);
    accept();
}

// --- FormBookmark ---

namespace {

struct Column {
    const char* caption;
    int width;
    bool centred;
};
// The first seven widths are the twip widths at 96 dpi.
constexpr Column kColumns[10] = {{"Bookmark Name", 200, false}, {"Bookname", 267, false}, {"Unit", 67, true},
                                 {"Session", 80, true},         {"Page", 67, true},       {"Date", 93, false},
                                 {"Time", 100, false},          {"", 1, false},           {"Edit", 40, true},
                                 {"Delete", 40, true}};
constexpr int kListWidth = 200 + 267 + 67 + 80 + 67 + 93 + 100 + 1 + 40 + 40 + 24;
constexpr int kStripHeight = 18;

QString lessonCaption(const QString& letter)
{
    const ProgramState& s = programState();
    for (int i = 0; i < s.LessonPartCount && i < s.LessonParts.size(); ++i)
        if (s.LessonParts[i].Letter.compare(letter, Qt::CaseInsensitive) == 0)
            return s.LessonParts[i].Caption;
    return QString();
}

} // namespace

QUENDA_START_CODE std::function<bool(int, int)>& FormBookmark::bookOpener()
{
    static std::function<bool(int, int)> opener = [](int, int) {
        Services::hooks().plainMessageBox(
            QStringLiteral("The books of this bookmark cannot be opened from the list in this version yet."));
        return false;
    };
    return opener;
}

QUENDA_START_CODE std::function<void(const QString&)>& FormBookmark::pageOpener()
{
    static std::function<void(const QString&)> opener = [](const QString&) {};
    return opener;
}

FormBookmark::FormBookmark(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormBookmark"));
    setModal(true);
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, kListWidth, kStripHeight);
    Picture1->installEventFilter(this);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(0, kStripHeight, kListWidth, 300);
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(10);
    QStringList captions;
    for (const Column& c : kColumns)
        captions << QString::fromLatin1(c.caption);
    ListView1->setHeaderLabels(captions);
    ListView1->header()->setMinimumSectionSize(1);
    ListView1->header()->setStretchLastSection(false);
    for (int i = 0; i < 10; ++i)
        ListView1->setColumnWidth(i, kColumns[i].width);
    ListView1->header()->setSectionsClickable(true);
    // The yellow strip above is the list's caption row; a header of its own would show every
    // caption twice.
    ListView1->setHeaderHidden(true);
    ListView1->setStyleSheet(QStringLiteral("QTreeWidget { background: rgb(0, 0, 255); color: white; }"));
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ShowNamesByDirection(ListView1);
    connect(ListView1, &QTreeWidget::itemClicked, this, &FormBookmark::ListView1_ColumnClick);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { ListView1_DblClick(item); });
    connect(ListView1, &QTreeWidget::itemChanged, this, &FormBookmark::editFinished);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListView1->sortItems(column, Qt::AscendingOrder); });

    const int y = kStripHeight + 306;
    Command1 = new QPushButton(QStringLiteral("Command1"), this);
    Command1->setGeometry(8, y, 90, 26);
    connect(Command1, &QPushButton::clicked, this, &FormBookmark::Command1_Click);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(110, y, 200, 26);
    CmdFind = new QPushButton(QStringLiteral("Find"), this);
    CmdFind->setGeometry(316, y, 70, 26);
    connect(CmdFind, &QPushButton::clicked, this, &FormBookmark::CmdFind_Click);
    OptionSearchType[0] = new QRadioButton(QStringLiteral("Bookmark Name"), this);
    OptionSearchType[0]->setGeometry(396, y, 130, 26);
    OptionSearchType[0]->setChecked(true);
    OptionSearchType[1] = new QRadioButton(QStringLiteral("Other"), this);
    OptionSearchType[1]->setGeometry(530, y, 80, 26);
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCancel->setGeometry(kListWidth - 98, y, 90, 26);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the find box finds; no button of the window is pressed by Enter (the first of them
    // would open the new bookmark's name window).
    for (QPushButton* b : {Command1, CmdFind, CmdCancel})
        b->setAutoDefault(false);
    connect(Text1, &QLineEdit::returnPressed, this, &FormBookmark::CmdFind_Click);
    setFixedSize(kListWidth, y + 34);
    setStyleSheet(QStringLiteral("FormBookmark { background: rgb(212, 208, 200); }"));

    paintCaptions();
    FillList();
    Command1->setVisible(Module1::GetBookmarkName(programState().CurrentPageKey).isEmpty());
    Module1::CenterForm(this);
}

void FormBookmark::paintCaptions()
{
    QPixmap strip(kListWidth, kStripHeight);
    strip.fill(QColor(255, 255, 0));
    QPainter p(&strip);
    p.setPen(Qt::black);
    p.setFont(ListView1->font());
    int left = 0;
    for (const Column& c : kColumns) {
        p.drawText(QRect(left, 0, c.width, kStripHeight), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(c.caption));
        left += c.width;
    }
    p.end();
    Picture1->setPixmap(strip);
}

bool FormBookmark::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Picture1 && event->type() == QEvent::MouseButtonRelease) {
        ListView1->sortItems(1, Qt::AscendingOrder);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FormBookmark::FillList()
{
    m_filling = true;
    ListView1->clear();
    const BookmarkFile file = ReadBookmarkFile();
    if (!file.leftAlone.isEmpty())
        Services::hooks().plainMessageBox(file.leftAlone);
    else if (file.damaged && file.exists)
        Services::hooks().plainMessageBox(
            QStringLiteral("The bookmark file %1 ends in a damaged record; the whole records are shown.")
                .arg(FileInWords(file.path)));
    for (qsizetype i = 0; i < file.records.size(); ++i) {
        const BookmarkRecord& r = file.records[i];
        if (r.Deleted != 0 || r.Name.trimmed().isEmpty())
            continue;
        const PageCodeFields f = SplitPageCode(r.PageCode);
        auto* item = new QTreeWidgetItem(ListView1);
        item->setText(0, Platform::shownName(r.Name.trimmed()));
        item->setText(1, Module1::GetBookTitle(f.book));
        item->setText(2, f.unit);
        item->setText(3, lessonCaption(f.letter));
        item->setText(4, f.page);
        item->setText(5, r.Date.left(4) + u'/' + r.Date.mid(4, 2) + u'/' + r.Date.mid(6, 2));
        item->setText(6, r.Time);
        item->setText(7, f.book);
        item->setText(8, QStringLiteral("..."));
        item->setText(9, QStringLiteral("x"));
        for (int c = 0; c < 10; ++c)
            if (kColumns[c].centred)
                item->setTextAlignment(c, Qt::AlignHCenter | Qt::AlignVCenter);
        item->setData(0, Qt::UserRole, QString::number(i + 1)); // the row's Tag: its record number
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_filling = false;
}

void FormBookmark::Command1_Click()
{
    const QString key = programState().CurrentPageKey;
    if (!Module1::GetBookmarkName(key).isEmpty())
        return;
    FormInputText input(this, key, QString(), false);
    input.exec();
    FillList();
}

void FormBookmark::CmdFind_Click()
{
    // Either yeh typed finds the name, as either is stored as one.
    const QString text = Platform::storedLetters(Text1->text());
    const auto startsWithText = [&](const QString& shown) {
        return Platform::storedLetters(shown).startsWith(text, Qt::CaseInsensitive);
    };
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        bool hit = startsWithText(item->text(0));
        if (OptionSearchType[1]->isChecked()) {
            hit = false;
            for (int c = 1; c < 8 && !hit; ++c)
                hit = startsWithText(item->text(c));
        }
        if (hit) {
            ListView1->scrollToItem(item);
            ListView1->setCurrentItem(item);
            ListView1->setFocus();
            return;
        }
    }
    Services::hooks().plainMessageBox(QStringLiteral("No match found"));
}

void FormBookmark::ListView1_ColumnClick(QTreeWidgetItem* item, int column)
{
    if (!item)
        return;
    ListView1->setCurrentItem(item);
    if (column == 8) {
        ListView1->editItem(item, 0);
    } else if (column == 9) {
        if (Services::askBeforeDestroying(QStringLiteral("Are you sure you want to delete this Bookmark?")) != 1)
            return;
        offerFreshBookmarkFile();
        // A bookmark that could not be freed stays in the list, as it stays in the file.
        if (Module1::DeleteBookmark(item->data(0, Qt::UserRole).toString().toInt()))
            delete item;
    }
}

void FormBookmark::editFinished(QTreeWidgetItem* item, int column)
{
    if (m_filling || column != 0 || !item)
        return;
    const int record = item->data(0, Qt::UserRole).toString().toInt();
    const QString name = item->text(0);
    if (name.trimmed().isEmpty()) {
        Services::hooks().plainMessageBox(QStringLiteral("Please enter a valid name!"));
        m_filling = true;
        for (const BookmarkRecord& r : ReadBookmarkFile().records.mid(record - 1, 1))
            item->setText(0, Platform::shownName(r.Name.trimmed()));
        m_filling = false;
        return;
    }
    offerFreshBookmarkFile();
    Module1::SaveBookmark(Module1::GetBookmarkPage(record).trimmed(), name, 1);
}

void FormBookmark::ListView1_DblClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const int record = item->data(0, Qt::UserRole).toString().toInt();
    const QString page = Module1::GetBookmarkPage(record).trimmed();
    if (page.isEmpty())
        return;
    // The book code alone routes: the bookmark may belong to a book whose page keys are laid out
    // unlike the open book's. The list's unit column follows the open book's layout, so a
    // Corvane book's part comes from its own units, the two characters behind its "U".
    const QString book = item->text(7).toUpper();
    QString unit = item->text(2);
    if (book.size() == 2 && book.at(0) == u'T')
        unit = page.toUpper().mid(book.size() + 1, 2);
    int startIndex = 0, argument = 0;
    if (!RouteBookmarkedBook(book, unit, startIndex, argument))
        return;
    if (!bookOpener()(startIndex, argument))
        return;
    pageOpener()(page + QStringLiteral(".jpg"));
    offerFreshFile(programState().VisitDatesFileName, kVisitRecordSize);
    Module1::AddVisitDate(record);
    // The page window raises itself as it loads the book; the list stays over it, or the learner
    // would face a page that takes no click while the list waits unseen behind it.
    raise();
    activateWindow();
}
