/*
 * Runs the full dictionary's window: a word box, a twelve-row view onto a long headword list, a
 * browser for composed pages and a label with the short meaning. Typing scrolls the list and
 * refreshes the label; opening a word or a cross-reference puts references into List1, from which
 * ShowHTML composes a page that showPage writes into TempFolder and the browser loads. In French
 * mode the page comes from a parallel index, by row. The scroll bar's value decides which entries
 * the rows hold, and refilling them drops the selection, so a row is selected after scrolling.
 * Closing ends in done.
 */
#include "dictionary/FormQuendaDic.h"

#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/FarsiLabel.h"
#include "controls/FarsiShaper.h"
#include "controls/InternetNavigator1.h"
#include "controls/PictureScrollBar.h"
#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"
#include "dictionary/DictionaryFiles.h"
#include "dictionary/DictionarySearch.h"
#include "dictionary/QuendGlyphs.h"
#include "dictionary/WordPlayer.h"
#include "platform/CodePage.h"
#include "platform/PersianLetters.h"
#include "platform/PathResolver.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <QtEndian>

namespace Dictionary {

// With openLinks off the browser only reports a click through anchorClicked and the owner decides
// what to open. The browser listens to its own signal as well: m_taken tells mouseReleaseEvent
// that the click has already been reported.
DicBrowser::DicBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this] { m_taken = true; });
}

// Notes the link and the point under a left press before the base class handles it. Another button
// stores an empty anchor, which makes the release handler do nothing of its own.
void DicBrowser::mousePressEvent(QMouseEvent* event)
{
    m_pressedAnchor = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    m_pressedAt = event->position().toPoint();
    m_taken = false;
    QTextBrowser::mousePressEvent(event);
}

void DicBrowser::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first: if it takes the release as a click it emits anchorClicked, which
    // sets m_taken, and the code below then must not report the same click again.
    QTextBrowser::mouseReleaseEvent(event);
    // A link's text takes a press whose pointer slipped a little (a letter or two) as a click: the
    // browser alone takes it for a selection and follows nothing, while the picture beside it, one
    // wide character, follows the same slip.
    const QPoint at = event->position().toPoint();
    // A slip counts as a click when it ends on the same link and stays under the drag distance,
    // measured as horizontal plus vertical movement. With a distance of 10, a slip of 6 across and
    // 3 down (9) follows the link, while 6 and 4 (10) remains a selection.
    if (event->button() != Qt::LeftButton || m_taken || m_pressedAnchor.isEmpty() || anchorAt(at) != m_pressedAnchor
        || (at - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
        return;
    // The slip has selected a few letters; that selection goes, as the gesture now counts as a
    // click.
    QTextCursor c = textCursor();
    c.clearSelection();
    setTextCursor(c);
    // Copied because the member is emptied before the signal: a slot may load another page, and
    // the old anchor must not outlive this one.
    const QString href = m_pressedAnchor;
    m_pressedAnchor.clear();
    emit anchorClicked(source().resolved(QUrl(href)));
}

// Takes over only local HTML pages, to decode their bytes by the declared charset; pictures and
// other resources keep the base class's loading. A page that cannot be read becomes empty text.
QVariant DicBrowser::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::HtmlResource || !name.isLocalFile())
        return QTextBrowser::loadResource(type, name);
    QByteArray bytes;
    if (!Platform::readPlainFile(Platform::resolvePath(name.toLocalFile()), &bytes))
        return QString();
    // The page declares its charset; the dictionary's pages are windows-1256 or windows-1252.
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*['\"]?([A-Za-z0-9_-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Latin-1 turns each byte into one character, so the declaration can be searched before the
    // real charset is known. Only the first 2048 bytes are looked at; without a match the captured
    // text is empty and the last return applies.
    const QString declared = charset.match(QString::fromLatin1(bytes.left(2048))).captured(1).toLower();
    // The two differ only in the bytes 0x80 to 0x9F, where windows-1252 has printable characters,
    // so one decoder serves both names.
    if (declared == u"windows-1252" || declared == u"iso-8859-1")
        return Platform::decodeAnsi(bytes, Platform::CodePage::Windows1252);
    if (declared == u"utf-8")
        return QString::fromUtf8(bytes);
    return Platform::persianLetters(Platform::decodeAnsi(bytes));
}

void DicBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    QTextBrowser::doSetSource(name, type);
    // A composed page wraps each entry in a table that gives no width ("<TABLE><TR><TD><A NAME=..."),
    // which the layout shrinks to the entry's longest line: the right-to-left meaning then stood at
    // that line's end, mid-page. Such a wrapper takes the page's width, so that right-aligned text
    // stands at the page's edge; the tables of the entries themselves keep the widths they give.
    // The wrappers are never closed, so each stands inside the one before.
    const auto isEntryWrapper = [](const QTextTable* table) {
        // A wrapper has exactly one cell. A table with more rows or columns belongs to an entry's
        // own content and keeps its layout.
        if (table->rows() != 1 || table->columns() != 1)
            return false;
        // The entry's named anchor is carried by the first text of the wrapper's cell.
        const QTextBlock first = table->cellAt(0, 0).firstCursorPosition().block();
        for (auto it = first.begin(); !it.atEnd(); ++it)
            if (!it.fragment().charFormat().anchorNames().isEmpty())
                return true;
        return false;
    };
    // A work list instead of recursion: each frame taken off puts its children on, so wrappers
    // nested to any depth are reached.
    QList<QTextFrame*> frames{document()->rootFrame()};
    while (!frames.isEmpty()) {
        QTextFrame* frame = frames.takeLast();
        // Children are added before the test below, since a frame that is skipped may still hold
        // wrappers further in.
        frames += frame->childFrames();
        auto* table = qobject_cast<QTextTable*>(frame);
        // VariableLength means that the page gave the table no width; one with a fixed or
        // percentage width is left as it is.
        if (!table || table->format().width().type() != QTextLength::VariableLength || !isEntryWrapper(table))
            continue;
        QTextTableFormat format = table->format();
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        table->setFormat(format);
    }
}

void DicBrowser::navigate(const QString& path)
{
    // The same address again must show the rewritten file, not the cached page.
    setSource(QUrl());
    clear();
    // The type is passed outright because loadResource decodes only an HtmlResource itself.
    setSource(QUrl::fromLocalFile(Platform::resolvePath(path)), QTextDocument::HtmlResource);
}

// Gives back a text and changes the font to match it; the two belong together. With the Quend font
// installed the glyph text is used as it stands, otherwise QuendGlyphs converts it for DejaVu
// Sans. Showing the result in any other font than the one left in the argument would give wrong
// letters.
QString meaningDisplayText(const QString& glyphText, QFont& font)
{
    if (QFontDatabase::families().contains(QStringLiteral("Quend"), Qt::CaseInsensitive)) {
        font.setFamily(QStringLiteral("Quend"));
        return glyphText;
    }
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    return QuendGlyphs(glyphText);
}

// The font comes in by value: its point size is the caller's choice, while the family is picked
// here and the caller's own copy stays unchanged.
void showMeaning(QLabel* label, const QString& glyphText, QFont font)
{
    const QString text = meaningDisplayText(glyphText, font);
    Controls::setFarsiLabelFont(label, font);
    label->setText(text);
}

} // namespace Dictionary

using namespace Dictionary;

namespace {

QString mediaPath(const QString& relative)
{
    return Platform::resolvePath(Module1::MediaFolderPath() + relative);
}

// Finds the main window by its class name among the top-level widgets, so its header is not needed
// here. Null when no such window exists, which done checks.
QWidget* pageWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("FormMain"))
            return w;
    return nullptr;
}

} // namespace

// Builds the widgets at their default places, connects them and calls Form_Load last. That order
// matters: Form_Load sets the word box's text and expects TextSearch_Change to run from it, with
// the list, the scroll bar and the label already there.
FormQuendaDic::FormQuendaDic(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormQuendaDic"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Dictionary"));
    resize(820, 561);

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(0, 20, 639, 277);
    Picture2->setAutoFillBackground(true);
    Picture2->hide();

    TextSearch = new QLineEdit(this);
    TextSearch->setObjectName(QStringLiteral("TextSearch"));
    TextSearch->setGeometry(9, 23, 226, 24);
    QFont arial(QStringLiteral("Arial"), 12);
    arial.setBold(true);
    TextSearch->setFont(arial);

    ListEntry = new QListWidget(this);
    ListEntry->setObjectName(QStringLiteral("ListEntry"));
    ListEntry->setGeometry(10, 50, 226, 230);
    QFont times(QStringLiteral("Times New Roman"), 12);
    times.setBold(true);
    ListEntry->setFont(times);
    ListEntry->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListEntry->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListEntry->setUniformItemSizes(true);
    // Tracking delivers mouse moves without a pressed button too, so m_pointerY is current when
    // the button goes down.
    ListEntry->setMouseTracking(true);
    // Both objects are watched because the list itself receives the keys, while mouse events go to
    // its viewport.
    ListEntry->installEventFilter(this);
    ListEntry->viewport()->installEventFilter(this);

    VScroll1 = new NewVScrollBar(this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(240, 50, 25, 230);
    VScroll1->hide();

    WebBrowser1 = new DicBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(268, 50, 356, 229);

    LabelMeaning = new QLabel(this);
    LabelMeaning->setObjectName(QStringLiteral("LabelMeaning"));
    LabelMeaning->setGeometry(124, 298, 497, 127);
    LabelMeaning->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignTop);
    LabelMeaning->setAttribute(Qt::WA_TranslucentBackground);
    LabelMeaning->setWordWrap(true);

    MyButton0 = new Button(this);
    MyButton0->setObjectName(QStringLiteral("MyButton"));
    MyButton0->setIndex(0);

    TimerMove = new QTimer(this);
    TimerMove->setInterval(5);
    TimerListBox = new QTimer(this);
    // A 1 ms Windows timer really ticks about every 15 ms.
    TimerListBox->setInterval(15);

    connect(TextSearch, &QLineEdit::textChanged, this, &FormQuendaDic::TextSearch_Change);
    connect(TextSearch, &QLineEdit::returnPressed, this, [this] { TextSearch_KeyPress(13); });
    connect(ListEntry, &QListWidget::itemDoubleClicked, this, [this] { ListEntry_DblClick(); });
    connect(VScroll1, &PictureScrollBar::Change, this, &FormQuendaDic::VScroll1_Change);
    connect(MyButton0, &Button::Click, this, [this] { MyButton_Click(0); });
    connect(TimerListBox, &QTimer::timeout, this, &FormQuendaDic::TimerListBox_Timer);
    connect(TimerMove, &QTimer::timeout, this, [this] {
        if (m_grab.x() >= 1)
            move(QCursor::pos() - m_grab);
    });
    // Sorts a clicked link: sounds and cross-references are handled first, web addresses go to the
    // navigator, and local or relative ones to followLocalLink. Another scheme, such as mailto,
    // matches no branch and opens nothing.
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Backslashes of the page's links come back percent-encoded.
        const QString address = QUrl::fromPercentEncoding(url.toEncoded());
        if (WebBrowser1_BeforeNavigate2(address))
            return;
        if (url.scheme() == u"http" || url.scheme() == u"https")
            InternetNavigator1().NavigateToURL(url.toString()); // an address that is not set opens nothing
        else if (url.isLocalFile() || url.isRelative())
            followLocalLink(WebBrowser1->source().resolved(url));
    });

    Form_Load();
}

FormQuendaDic::~FormQuendaDic() = default;

void FormQuendaDic::followLocalLink(const QUrl& url)
{
    // The composed pages live in TempFolder; a link of theirs shows nothing from outside it.
    const QString folder = QDir(programState().TempFolder).canonicalPath();
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (!folder.isEmpty() && file.startsWith(folder + u'/'))
        WebBrowser1->setSource(QUrl::fromLocalFile(file));
}

// Reads the number of headwords from the first four bytes of the list file, little-endian. A
// missing or shorter file, or a negative number, counts as 0, so callers get a usable range in
// each case. The file is read again at every call.
int32_t FormQuendaDic::listCount() const
{
    QFile f;
    int32_t n = 0;
    if (Platform::openPlainFile(f, listPath()) && f.read(reinterpret_cast<char*>(&n), 4) == 4)
        return std::max(0, qFromLittleEndian(n));
    return 0;
}

QString FormQuendaDic::listPath() const
{
    return Module1::PathManager(DicIndexFile, true, 0);
}

// Dresses the window in one of two skins. The dictionary skin also moves the list, box, browser
// and label to fit its background, while the other keeps the constructor's geometry for them.
// Form_Load calls this before it reads the form picture for the window's size.
void FormQuendaDic::SetPictures2Controls()
{
    const ProgramState& s = programState();
    const intptr_t dll = s.ResourceDllHandle;
    auto pic = [&](const char* name) { return Module1::LoadPictureFromResDll(this, dll, QString::fromLatin1(name), true); };
    m_dictionarySkin = Module1::IsCorvanePack() || s.CorvaneSkin == 1 || s.FrenchDictionary;
    if (m_dictionarySkin) {
        Module1::SetFormPicture(this, pic("dictionary_backGround"));
        MyButton0->setPicture(pic("dictionary_exit_Up"));
        MyButton0->setPictureDown(pic("dictionary_exit_down"));
        MyButton0->move(640 - MyButton0->width(), 0);
        MyButton0->show();
        VScroll1->setPicture(pic("dictionary_Scroll_Back"));
        VScroll1->setNextUpPic(pic("dictionary_Scroll_Botton_Up"));
        VScroll1->setNextDownPic(pic("dictionary_Scroll_Botton_Down"));
        VScroll1->setPrevUpPic(pic("dictionary_Scroll_Top_Up"));
        VScroll1->setPrevDownPic(pic("dictionary_Scroll_Top_Down"));
        VScroll1->setThumbPic(pic("dictionary_Scroll_thumb"));
        Picture2->hide();
        ListEntry->setGeometry(13, 70, 193, ListEntry->height());
        VScroll1->move(215, ListEntry->y()); // beside the list where it now stands
        TextSearch->setGeometry(13, 31, 193, 17);
        TextSearch->setFrame(false);
        TextSearch->setStyleSheet(QStringLiteral("background-color: rgb(255, 140, 148);"));
        QFont f = TextSearch->font();
        f.setPointSize(14);
        TextSearch->setFont(f);
        // Size 14 is taller than the skin's 17-pixel field, which cut the letters' tails ("y" read
        // "v"): the box grows about the field's middle to the font's line and the edit's own margin.
        const int line = QFontMetrics(f).height() + 2;
        if (const QRect field = TextSearch->geometry(); line > field.height())
            TextSearch->setGeometry(field.x(), field.y() - (line - field.height()) / 2, field.width(), line);
        WebBrowser1->setGeometry(252, 70, 376, 236);
        LabelMeaning->setGeometry(164, 330, 440, 95);
        if (!s.DesignMode) {
            // The list is drawn over the skin's pattern instead of its own background.
            const QPixmap pattern = pic("dictionary_ListBox_Back");
            QPalette p = ListEntry->palette();
            // Without the picture the palette's own Base colour stays, so the list still has a
            // background.
            if (!pattern.isNull())
                p.setBrush(QPalette::Base, QBrush(pattern));
            ListEntry->setPalette(p);
        }
    } else {
        Picture2->show();
        Module1::SetFormPicture(this, pic("Dic_Back"));
        MyButton0->setPicture(pic("MainForm_Tools_Text_Exit_Up"));
        MyButton0->setPictureDown(pic("MainForm_Tools_Text_Exit_Down"));
        MyButton0->setPictureMove(pic("MainForm_Tools_Text_Exit_Move"));
        MyButton0->move(width() - MyButton0->width(), 0);
        MyButton0->show();
        VScroll1->setPicture(pic("Help_Scroll_background"));
        VScroll1->setNextUpPic(pic("Help_scroll_prev_Up"));
        VScroll1->setNextDownPic(pic("Help_scroll_Prev_Down"));
        VScroll1->setPrevUpPic(pic("Help_scroll_Next_Up"));
        VScroll1->setPrevDownPic(pic("Help_scroll_Next_Down"));
        VScroll1->setThumbPic(pic("MainForm_Volume_Tumb"));
    }
    VScroll1->setNavigationButtonFlag(true);
    // The range stays empty until SetIndexFile has read the number of headwords and SetVScroll
    // sets the real maximum.
    VScroll1->setMax(0);
    VScroll1->Init();
    VScroll1->setValue(0);
    VScroll1->show();
}

// Prepares the window before it is shown. The steps depend on each other: the skin supplies the
// background whose size the window takes, the index name must be set before listPath is used, and
// the list must be ready before the word box gets a text, because that text scrolls it.
void FormQuendaDic::Form_Load()
{
    ProgramState& s = programState();
    Module1::ShowTrace(QStringLiteral("Quenda Dic :100"));
    if (!s.FrenchDictionary)
        preparePagePictures();
    SetPictures2Controls();
    const QPixmap background = Module1::FormPicture(this);
    if (!background.isNull())
        resize(background.size());
    DicIndexFile = s.FrenchDictionary ? QStringLiteral("Frdic.ind") : QStringLiteral("MWD4b.ind");
    SetIndexFile(listPath());
    QPalette p = Picture2->palette();
    p.setColor(QPalette::Window, QColor(100, 126, 162));
    Picture2->setPalette(p);
    if (!s.FrenchDictionary) {
        // A word handed over by the caller is opened here at once. The flag stays set on purpose
        // until Form_Activate, which would otherwise replace the page with the start page.
        if (s.DicLookupPending) {
            TextSearch->setText(s.DicLookupWord);
            SearchaWord(s.DicLookupWord);
        } else {
            TextSearch->setText(QStringLiteral("A"));
        }
    }
    Module1::ShowTrace(QStringLiteral("Quenda Dic :104"));
    Module1::ShowTrace(QStringLiteral("Quenda Dic :105"));
    if (s.HideTranslation)
        LabelMeaning->hide();
    Module1::FitFormToPicture(this, true);
    // Placed once more, because the width used in SetPictures2Controls was taken before the window
    // got its final size.
    MyButton0->move(width() - MyButton0->width(), 0);
}

// Copies the pages' pictures into TempFolder, where the composed pages are written. One known file
// stands for each set: while it is there nothing is copied, so a folder that lost some other
// picture is not filled up again.
void FormQuendaDic::preparePagePictures()
{
    const ProgramState& s = programState();
    const QString temp = s.TempFolder;
    if (temp.isEmpty())
        return;
    if (!QFileInfo::exists(Platform::resolvePath(temp + QStringLiteral("Gif/aacuma.gif")))) {
        Module1::ShowTrace(QStringLiteral("Quenda Dic :100.1"));
        const QString gif = Platform::resolvePath(temp + QStringLiteral("Gif"));
        Module1::ShowTrace(gif);
        Module1::ShowTrace(QStringLiteral("Quenda Dic :100.2"));
        Platform::makeFolders(gif);
        Module1::ShowTrace(QStringLiteral("Quenda Dic :100.3"));
        const QString from = Platform::resolvePath(s.ProgramFolder + QStringLiteral("Gif"));
        Module1::ShowTrace(QStringLiteral("Quenda Dic :100.4"));
        // Listed and copied through the layer: the copy takes plain files only, so another user's
        // link, a pipe or a folder among the pictures is passed over.
        QList<QByteArray> names;
        if (Platform::listFolder(from, &names))
            for (const QByteArray& n : std::as_const(names))
                Platform::copyFile(from + u'/' + QFile::decodeName(n), gif + u'/' + QFile::decodeName(n));
    }
    if (!QFileInfo::exists(Platform::resolvePath(temp + QStringLiteral("jpg/pron.jpg")))) {
        Module1::ShowTrace(QStringLiteral("Quenda Dic :100.5"));
        // "Jpg" and "jpg" name one folder: the existing spelling is used, else "jpg".
        const QString jpg = Platform::resolvePath(temp + QStringLiteral("jpg"));
        Platform::makeFolders(jpg);
        Module1::ShowTrace(QStringLiteral("Quenda Dic :100.6"));
        Module1::ShowTrace(QStringLiteral("Quenda Dic :103"));
        Platform::copyFile(Platform::resolvePath(s.ProgramFolder + QStringLiteral("jpg/pron.jpg")), jpg + QStringLiteral("/pron.jpg"));
        Module1::ShowTrace(QStringLiteral("Quenda Dic :100.7"));
    }
}

void FormQuendaDic::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the window is shown; the flag lets the start page and the
    // voice commands be set up just once.
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

// Chooses the first page: the top entry in French mode, the page Form_Load has already opened for
// a handed-over word, or else the start page.
void FormQuendaDic::Form_Activate()
{
    ProgramState& s = programState();
    Module1::ShowTrace(QStringLiteral("Quenda Dic Activate:200"));
    if (s.FrenchDictionary) {
        ListEntry->setCurrentRow(0);
        ListEntry_DblClick();
    } else if (s.DicLookupPending) {
        s.DicLookupPending = false;
    } else {
        showStartPage();
        TextSearch->setFocus();
        // Selects the "A" that Form_Load put into the box, so the first typed letter replaces it.
        TextSearch->setSelection(0, 1);
    }
    Module1::ShowTrace(QStringLiteral("Quenda Dic Activate:201"));
    if (s.VoiceCommandAvailable && s.VoiceCommandOn) {
        // Spoken free text looks the word up; the closing words close the window.
        VoiceCommands::installTarget(8, this, {[this](const VoiceCommands::Action& a) {
                                                   // Dictated text takes the same path as typing a word
                                                   // and pressing Enter.
                                                   if (a.act == VoiceCommands::Act::Dictation) {
                                                       TextSearch->setText(a.text);
                                                       TextSearch_KeyPress(13);
                                                   } else if (a.act == VoiceCommands::Act::Unload) {
                                                       reject();
                                                   }
                                               },
                                               {}});
        Services::hooks().setVoiceCommand(QStringLiteral("Exit Window/Close window/Close/Exit/"), 8, true);
    }
}

// Shows the start page from a copy in TempFolder, since followLocalLink follows links only inside
// that folder. The old copy is removed first; if there is no source file, a copy from an earlier
// run is left and shown.
void FormQuendaDic::showStartPage()
{
    const QString temp = programState().TempFolder + QStringLiteral("a.htm");
    const QString from = Module1::PathManager(QStringLiteral("a.htm"), true, 0);
    if (QFileInfo::exists(from)) {
        Platform::removeFile(temp);
        Platform::copyFile(from, temp);
    }
    WebBrowser1->navigate(temp);
}

void FormQuendaDic::SetIndexFile(const QString& aFile)
{
    Q_UNUSED(aFile);
    // The range comes first, as FillListBox takes its first row from the scroll bar's value.
    SetVScroll(listCount());
    FillListBox();
}

void FormQuendaDic::SetVScroll(int32_t aMax)
{
    VScroll1->setMin(0);
    // With 100 headwords the maximum is 88, at which the twelve rows show entries 89 to 100.
    VScroll1->setMax(ListMax(aMax));
    VScroll1->Init();
}

// Reloads the twelve visible rows from the list file. Clearing the list also drops the current
// row, so a caller that wants one selected has to set it after this has run.
void FormQuendaDic::FillListBox()
{
    const ProgramState& s = programState();
    ListEntry->clear();
    const QString path = listPath();
    const int32_t n = listCount();
    // Counted from 0, while entries count from 1. With 1000 headwords and a value of 995 the first
    // row is held at 988, showing entries 989 to 1000; a list shorter than twelve starts at 0.
    const int32_t top = std::max(0, std::min(VScroll1->Value(), n - 12));
    for (int i = 1; i <= 12; ++i) {
        QString text = QuendaDic::ReadIndexedString(top + i, path);
        if (s.ErshadMode && text.trimmed().toUpper() == u"ARABIAN GULF")
            text = QStringLiteral("Persian Gulf");
        ListEntry->addItem(text);
    }
}

void FormQuendaDic::VScroll1_Change()
{
    FillListBox();
}

// Follows the box with the list and the label but opens no page; that waits for Enter or a double
// click. A blocked word blanks the page and leaves list and label as they were.
void FormQuendaDic::TextSearch_Change()
{
    const ProgramState& s = programState();
    const QString text = TextSearch->text();
    if (IsInvalidDicEntry(text)) {
        blankPage();
        return;
    }
    // Set while ListEntry_DblClick writes the chosen word into the box: the list must not scroll
    // away under the chosen row. The label is still refreshed.
    if (!m_writing) {
        if (text.isEmpty()) {
            VScroll1->setValue(0);
        } else {
            bool found = false;
            // Entry 57 gives the value 56, which puts it in the first row. The entry is used
            // whether or not the word was found, so the list also moves for a half-typed word.
            VScroll1->setValue(std::max(0, headwordEntry(text, found) - 1));
            FillListBox();
        }
    }
    if (!(s.EditionNumber == 7 && s.VerbenaPack == 20)) {
        int32_t record = -1;
        const QString meaning = Module1::GetFarsiMeaning(text, record);
        QFont f = LabelMeaning->font();
        f.setPointSize(14);
        showMeaning(LabelMeaning, meaning, f);
    }
}

void FormQuendaDic::blankPage()
{
    // The address is emptied along with the text, so source() no longer names a page that is off
    // the screen.
    WebBrowser1->clear();
    WebBrowser1->setSource(QUrl());
}

void FormQuendaDic::TextSearch_KeyPress(int key)
{
    if (key != 13)
        return;
    // The typed headword is opened wherever its row stands (near the end of the list it is not the
    // first row); a word the list lacks opens no other word: its own look-up shows a page only when
    // the search index has it. Where nothing is found the page is blanked, as for a word that may
    // not be looked up, so that no page of another word stands beside the label's "not found".
    const QString text = TextSearch->text();
    if (selectHeadwordRow(text)) {
        ListEntry_DblClick();
        return;
    }
    if (text.trimmed().isEmpty() || !lookUpHeadword(text))
        blankPage();
}

// Looks the upper-cased word up in the headword list, first in mode 0 and, if that fails, in mode
// 1. The number is returned even when found stays false: TextSearch_Change scrolls to it
// regardless, while selectHeadwordRow accepts it only together with found.
int32_t FormQuendaDic::headwordEntry(const QString& text, bool& found) const
{
    bool movedDown = false;
    found = false;
    const QByteArray w = Module1::UpperAnsi(Platform::toAnsi(text));
    int32_t n = Module1::FindWordInIndexBytes(w, listPath(), true, movedDown, 0, found);
    if (!found)
        n = Module1::FindWordInIndexBytes(w, listPath(), true, movedDown, 1, found);
    return n;
}

// Makes the headword's row current and tells whether it did. In a list of 1200, entry 1195 cannot
// be the first row: the top is held at 1188 and the row is 1195 - 1 - 1188 = 6.
bool FormQuendaDic::selectHeadwordRow(const QString& text)
{
    bool found = false;
    const int32_t n = text.isEmpty() ? 0 : headwordEntry(text, found);
    if (!found || n < 1) {
        // ListEntry_DblClick opens whatever row is current, so a row left from an earlier word
        // must not stay selected.
        ListEntry->setCurrentRow(-1);
        ListEntry->clearSelection();
        return false;
    }
    // Worked out anew at each use, because setValue below moves the list and with it the row
    // number.
    auto top = [&] { return std::max(0, std::min(VScroll1->Value(), listCount() - 12)); };
    if (n - 1 - top() < 0 || n - 1 - top() >= ListEntry->count())
        VScroll1->setValue(n - 1); // scrolled away since it was typed: the list goes back to it
    ListEntry->setCurrentRow(n - 1 - top());
    return ListEntry->currentRow() >= 0;
}

void FormQuendaDic::ListEntry_DblClick()
{
    QListWidgetItem* item = ListEntry->currentItem();
    if (!item)
        return;
    // Copied before the look-up, so the word written to the box below does not depend on the item
    // still being there.
    const QString text = item->text();
    if (programState().FrenchDictionary)
        showFrenchPage();
    else
        SearchaWord(text);
    m_writing = true;
    TextSearch->setText(text);
    m_writing = false;
}

// Collects the references of a word and returns the number of the first matching entry, or 0. On
// success List1 holds them sorted and without repeats, ready for ShowHTML, and TextMeaning holds
// them in file order. On a miss both keep their former content, so the result must be checked
// before List1 is used.
int32_t FormQuendaDic::findaword(const QString& aWord, bool& movedDown, const QString& SOrg)
{
    Q_UNUSED(movedDown);
    if (IsInvalidDicEntry(aWord))
        return 0;
    const ReferenceRun run = CollectReferences(FindawordForm(aWord), Module1::PathManager(QStringLiteral("mwd4.ind"), true, 0),
                                               Module1::PathManager(QStringLiteral("mwd4ref.ind"), true, 0));
    if (run.first < 1) {
        List2.append(SOrg);
        return 0;
    }
    List1 = SortedUniqueReferences(run.references);
    TextMeaning.clear();
    for (const QString& r : run.references)
        TextMeaning += QStringLiteral("\r\n") + r;
    return run.first;
}

// Opens the word's page if there is one; on a miss the page on screen stays. TextSearch_KeyPress
// calls lookUpHeadword itself, because it needs the result to blank the page.
QString FormQuendaDic::SearchaWord(const QString& headword)
{
    lookUpHeadword(headword);
    return QString();
}

// Tries two search forms and shows the page of the first that the index really has. For "a.m." the
// first form, with the dots removed, is "am"; the second drops the last dot and turns the other
// into a blank, giving "a m".
bool FormQuendaDic::lookUpHeadword(const QString& headword)
{
    if (IsInvalidDicEntry(headword))
        return false;
    const QString index = Module1::PathManager(QStringLiteral("mwd4.ind"), true, 0);
    bool scratch = false;
    for (bool rule : {false, true}) {
        const QString form = RemoveSignMain(headword, rule);
        const int32_t n = findaword(form.toUpper(), scratch, headword);
        // CollectReferences may settle on the nearest entry instead of an equal one, so the entry
        // is read back and compared. Without this test a misspelt word would open its neighbour's
        // page.
        if (n > 0 && QuendaDic::ReadIndexedString(n, index).toUpper() == FindawordForm(form)) {
            // A headword found only by the second attempt shows its page as well.
            ShowHTML(form);
            return true;
        }
    }
    List2.append(headword);
    return false;
}

// Composes the page from List1, which the caller must have filled: findaword does so for a
// headword, WebBrowser1_BeforeNavigate2 for a cross-reference.
QString FormQuendaDic::ShowHTML(const QString&)
{
    const ProgramState& s = programState();
    List1 = SortedUniqueReferences(List1);
    const QString temp = s.TempFolder;
    const QString index = mediaPath(QStringLiteral("123.tzh/htm/all/index.idx"));
    const QString data = mediaPath(QStringLiteral("123.tzh/htm/all/joined.dlx"));
    const QByteArray page = ComposeMeaningPage(List1, [&](const QString& key) {
        // Each page is extracted to the same m.htm and read into memory at once, before the next
        // one overwrites it. An empty result tells ComposeMeaningPage that the page is missing.
        const QString path = QuendaDic::ExtractPackedEntry(key, temp + QStringLiteral("m.htm"), index, data, true);
        QByteArray bytes;
        return !path.isEmpty() && Platform::readPlainFile(path, &bytes) ? bytes : QByteArray();
    });
    showPage(temp + QStringLiteral("Temp.htm"), page);
    return QString();
}

// Handles the links that are not plain navigation and returns true for them; false leaves the
// address to the caller. A sound link ending in "/car1.wav" has the name "car1.wav" and the
// archive key "car1".
bool FormQuendaDic::WebBrowser1_BeforeNavigate2(const QString& address)
{
    ProgramState& s = programState();
    if (IsSoundLink(address)) {
        const QString name = SoundLinkName(address);
        const QString bookCode = s.BookCode;
        // BookCode is shared program state, changed just for this extraction. It is put back
        // before the return, so a new early exit in between would leave the rest of the program
        // with "D".
        s.BookCode = QStringLiteral("D");
        // The player lets go of the last sound first, since the extraction writes to the same
        // Temp1297.wav.
        wordPlayer().close();
        const QString path = QuendaDic::ExtractPackedFile(SoundLinkKey(name), s.TempFolder + QStringLiteral("Temp1297.wav"),
                                                          QStringLiteral("index.idx"), QStringLiteral("joined.dlx"), true);
        mysndPlaySound(path);
        if (s.DesignMode)
            QApplication::clipboard()->setText(name);
        s.BookCode = bookCode;
        return true;
    }
    const QString reference = CrossReference(address);
    if (!reference.isEmpty()) {
        // The one reference replaces the former word's list, so the page shows only the entry the
        // link names.
        List1 = {reference};
        ShowHTML();
        showHeadwordOf(reference);
        return true;
    }
    return false;
}

void FormQuendaDic::showHeadwordOf(const QString& reference)
{
    // The box, the list and the label follow the page to the word it now shows, as when the word is
    // typed; an entry no reference names leaves them as they are.
    const QString form = SearchFormOfReference(reference, Module1::PathManager(QStringLiteral("mwd4.ind"), true, 0),
                                               Module1::PathManager(QStringLiteral("mwd4ref.ind"), true, 0));
    if (form.isEmpty())
        return;
    const QString headword = HeadwordOfSearchForm(form, listPath());
    // Changing the text runs TextSearch_Change, which scrolls the list and refreshes the label but
    // opens no page. It selects no row either, hence the next call.
    TextSearch->setText(headword);
    selectHeadwordRow(headword);
}

int32_t FormQuendaDic::mysndPlaySound(const QString& path)
{
    if (path.isEmpty())
        wordPlayer().close(); // nothing to play: the device is given no file
    else
        wordPlayer().play(path);
    return 0;
}

// Reads the meaning that belongs to the selected row. The meaning file is numbered like the
// headword list, so the same sum finds both: with a value of 40 and row 3 it is entry 44. Without
// a readable count the result is empty.
QString FormQuendaDic::GetFrenchMeaningbyIndex()
{
    const QString path = Module1::PathManager(QStringLiteral("FrDicM.ind"), true, 0);
    QFile f;
    int32_t m = 0;
    if (!Platform::openPlainFile(f, path) || f.read(reinterpret_cast<char*>(&m), 4) != 4)
        return QString();
    m = qFromLittleEndian(m);
    const int32_t top = std::max(0, std::min(VScroll1->Value(), m - 12));
    return QuendaDic::ReadIndexedString(top + ListEntry->currentRow() + 1, path);
}

void FormQuendaDic::showFrenchPage()
{
    showPage(programState().TempFolder + QStringLiteral("Temp.htm"),
             FrenchMeaningPage(Platform::toAnsi(GetFrenchMeaningbyIndex())));
}

void FormQuendaDic::showPage(const QString& target, const QByteArray& page)
{
    // A page that could not be written whole is not shown; the one on screen stays.
    QString why;
    if (!Platform::writeFileAtomically(target, page, &why)) {
        Services::hooks().plainMessageBox(QStringLiteral("The page \"%1\" could not be written: %2").arg(target, why));
        return;
    }
    // navigate reloads the page although the target is the same Temp.htm as for the word before.
    WebBrowser1->navigate(target);
}

// Does the whole work of a paging key: ListEntryKeyDown gives the handler's scroll value and row,
// then ListOwnKey adds the list's own step to that row.
void FormQuendaDic::ListEntry_KeyDown(int key)
{
    ListKey k;
    switch (key) {
    case Qt::Key_Down: k = ListKey::Down; break;
    case Qt::Key_Up: k = ListKey::Up; break;
    case Qt::Key_PageDown: k = ListKey::PageDown; break;
    case Qt::Key_PageUp: k = ListKey::PageUp; break;
    default: return;
    }
    const ListKeyState before{ListEntry->currentRow(), VScroll1->Value()};
    const ListKeyState after = ListEntryKeyDown(k, before, ListEntry->count(), VScroll1->Min(), VScroll1->Max());
    if (after.value != before.value)
        VScroll1->setValue(after.value);
    // Set last, since a changed scroll value refills the list and drops the current row.
    ListEntry->setCurrentRow(ListOwnKey(k, after.selectedRow, ListEntry->count()));
}

// Scrolls the list while the button is held and the pointer is above or below it, one entry per
// tick. The row nearest the pointer, 0 or 11, is selected after each step; at either end of the
// range nothing more happens.
void FormQuendaDic::TimerListBox_Timer()
{
    if (!m_mouseHeld)
        return;
    if (m_pointerY < 0 && VScroll1->Value() > VScroll1->Min()) {
        VScroll1->setValue(VScroll1->Value() - 1);
        ListEntry->setCurrentRow(0);
    } else if (m_pointerY > ListEntry->height() && VScroll1->Value() < VScroll1->Max()) {
        VScroll1->setValue(VScroll1->Value() + 1);
        ListEntry->setCurrentRow(11);
    }
}

// Takes over Enter and the paging keys of the list, and watches the mouse on its viewport without
// holding those events back.
bool FormQuendaDic::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListEntry && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            ListEntry_DblClick();
            return true;
        }
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up || k->key() == Qt::Key_PageDown
            || k->key() == Qt::Key_PageUp) {
            ListEntry_KeyDown(k->key());
            // Swallowed because ListEntry_KeyDown has already made the list's own move; passed on,
            // the key would move the row twice.
            return true;
        }
    }
    if (watched == ListEntry->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_mouseHeld = true;
            TimerListBox->start();
        } else if (event->type() == QEvent::MouseMove) {
            m_pointerY = static_cast<QMouseEvent*>(event)->position().toPoint().y();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_mouseHeld = false;
            TimerListBox->stop();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormQuendaDic::mousePressEvent(QMouseEvent* event)
{
    // The same drag scheme as in the constructor's timer: the pressed point is kept and each tick
    // puts the window where the pointer stays over it.
    m_grab = event->position().toPoint();
    TimerMove->start();
    QDialog::mousePressEvent(event);
}

void FormQuendaDic::mouseReleaseEvent(QMouseEvent* event)
{
    m_grab = QPoint();
    TimerMove->stop();
    QDialog::mouseReleaseEvent(event);
}

void FormQuendaDic::MyButton_Click(int index)
{
    if (index == 0)
        close();
}

// Clears what the window leaves in shared state: the pending look-up, a sound still playing and
// the running timers.
void FormQuendaDic::done(int result)
{
    programState().DicLookupPending = false;
    wordPlayer().close();
    TimerListBox->stop();
    TimerMove->stop();
    // The page window is enabled before QDialog::done hides this one, so it can take input as soon
    // as the dialog is gone.
    if (QWidget* main = pageWindow())
        main->setEnabled(true);
    QDialog::done(result);
}
