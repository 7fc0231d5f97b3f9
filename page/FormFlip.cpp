/*
 * Shows page pictures as two-page spreads and animates the turn between neighbouring spreads.
 * Loading takes the page names from the page index or the design folder and sets CurrentIndex, and
 * two pictures at a time are joined into pic1 or pic2. A drag composes both spreads, plays the
 * sound and walks a list of positions; for each one Blting draws a frame into m_screen, the image
 * that painting copies to the window. m_turning stays set for the whole turn, and a request to
 * close made meanwhile waits in m_closeAfterTurn until the turn has ended.
 */
#include "page/FormFlip.h"

#include "content/JoinedArchive.h"
#include "controls/Button.h"
#include "controls/Transitions.h"
#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "platform/PlainFiles.h"
#include "platform/PathResolver.h"
#include "core/VbRuntime.h"
#include "platform/SharedFolder.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr QSize WindowSize(1024, 768);
constexpr int AreaMargin = 50;   ///< around the spread, on every side
constexpr int ExitRightGap = 12; ///< between the exit button and the window's right edge
constexpr int ExitTop = 12;
constexpr int TurnStep = 80;     ///< pixels the turning page moves per frame
constexpr double Pi = 3.141593;  ///< the turn's sine, as the album has always drawn it
constexpr double PiBend = 3.14159;
const QRgb Black = qRgb(0, 0, 0);

QImage blankSpread(int width)
{
    // At least 2 wide, so that each half has a pixel column. Multiplying before dividing keeps the
    // integer ratio: a width of 1024 gives a height of 1365.
    QImage pic(std::max(width, 2), std::max(width, 2) * 1200 / 900, QImage::Format_RGB32);
    pic.fill(Black);
    return pic;
}

} // namespace

namespace Flip {

PageKeyLayout albumLayout(const QString& bookCode)
{
    // A copy is filled in; only fields that are 0 are replaced, so widths set for the open book
    // win.
    PageKeyLayout l = PageKeyLayout::current();
    if (l.BookCodeLength == 0)
        l.BookCodeLength = uint8_t(bookCode.size());
    if (l.UnitPrefixLength == 0)
        l.UnitPrefixLength = 1;
    if (l.UnitDigits == 0)
        l.UnitDigits = 2;
    if (l.LessonLetterLength == 0)
        l.LessonLetterLength = 1;
    if (l.PageDigits == 0)
        l.PageDigits = 2;
    return l;
}

QString pageKeyOfName(const QString& name, const PageKeyLayout& layout)
{
    const QString trimmed = name.trimmed();
    if (trimmed.size() >= layout.keyLength())
        return trimmed.left(layout.keyLength());
    // A name too short to hold a full key gives what precedes its last dot, and an empty key when
    // it has no dot.
    return FormFlip::GetProperName(trimmed);
}

bool isAlbumPage(const QString& name, const QString& bookCode, const QString& letter, const PageKeyLayout& layout)
{
    const QString trimmed = name.trimmed();
    // Without this test an empty book code would let names of other books that begin with "U"
    // through.
    if (bookCode.isEmpty() || letter.trimmed().isEmpty())
        return false;
    if (!trimmed.startsWith(bookCode + u'U', Qt::CaseInsensitive))
        return false;
    return layout.letterOf(trimmed).compare(letter.trimmed(), Qt::CaseInsensitive) == 0;
}

PageList pagesFromIndex(const QStringList& indexNames, const QString& bookCode, const QString& letter,
                        const QString& currentPageKey, const PageKeyLayout& layout)
{
    PageList list;
    for (const QString& raw : indexNames) {
        const QString name = raw.trimmed();
        if (!isAlbumPage(name, bookCode, letter, layout))
            continue;
        // Index names are cut to 12 characters, so the key is compared, not the name with ".jpg".
        if (!currentPageKey.isEmpty()
            && pageKeyOfName(name, layout).compare(currentPageKey.trimmed(), Qt::CaseInsensitive) == 0) {
            // The name is appended below, so the list size is the index it is about to get.
            // Rounding down to even finds the left page: a match at index 5 opens the spread at 4.
            // If several names match, the last one decides.
            const int position = int(list.names.size());
            list.current = position % 2 ? position - 1 : position;
        }
        list.names.append(name);
    }
    return list;
}

PageList pagesFromFolder(const QString& folder, const QString& bookCode, const QString& letter,
                         const PageKeyLayout& layout)
{
    PageList list;
    const QStringList files = Platform::plainFileNames(folder, QStringLiteral(".jpg"));
    for (const QString& f : files)
        if (isAlbumPage(f, bookCode, letter, layout))
            list.names.append(f);
    return list;
}

// For an area 924 wide the positions run 924, 844 and so on down to 44, which makes 12 frames; the
// next, -36, is below the limit. A width of 0 gives an empty list and so no frames.
QList<int> forwardPositions(int areaWidth)
{
    QList<int> positions;
    const int last = Vb::CLng(areaWidth / 50.0);
    for (int p = areaWidth; p >= last && areaWidth > 0; p -= TurnStep)
        positions.append(p);
    return positions;
}

// For an area 924 wide the positions run 0, 80 and so on up to 880, again 12 frames.
QList<int> backPositions(int areaWidth)
{
    QList<int> positions;
    const int last = Vb::CLng(areaWidth - areaWidth / 50.0);
    for (int p = 0; p <= last && areaWidth > 0; p += TurnStep)
        positions.append(p);
    return positions;
}

bool forwardReverse(int position, int areaWidth)
{
    // With a width of 924 the frames from 924 to 524 show the old right page, and from 444 on its
    // back, the new left page.
    return position >= areaWidth / 2.0;
}

bool backReverse(int position, int areaWidth)
{
    // Means position > half. The tie differs from forwardReverse, but at exactly half the page has
    // no width and Blting draws no column of it.
    return !(areaWidth / 2.0 >= position);
}

int lift(int position, int areaWidth, int areaHeight, int bowHeight)
{
    if (areaWidth == 0)
        return 0;
    // The sine is 0 at both ends of the turn and 1 in the middle. For a 924 x 668 area with a bow
    // of 770, the lift peaks at 102 pixels halfway and is back to 15 at position 44.
    const double s = std::sin(double(position) / areaWidth * Pi);
    return Vb::CLng((bowHeight - areaHeight) * s);
}

QList<Column> flipColumns(int outX, int outY, int OutWidth, int outStartHeight, int outEndHeight, int outYOff,
                          int inWidth, bool Reverse)
{
    QList<Column> columns;
    if (OutWidth == 0)
        return columns;
    // Both ends are included, so a width of -382 gives 383 columns. Dividing i by the signed width
    // keeps t between 0 and 1 in either direction.
    const int from = std::min(0, OutWidth), to = std::max(0, OutWidth);
    columns.reserve(to - from + 1);
    for (int i = from; i <= to; ++i) {
        const double t = double(i) / OutWidth; // 0 at the free edge, 1 at the spine
        const int growth = Vb::CLng(t * (outEndHeight - outStartHeight));
        // Shifts the middle of the page up by a twentieth of its end height, 33 pixels for 668,
        // and leaves the free edge and the spine in place.
        const int bend = Vb::CLng(outEndHeight / 20.0 * std::sin(t * PiBend));
        Column c;
        // Here inWidth is the width of one page, half the spread. Reverse reads the right page,
        // from its outer edge (2 * inWidth) in to the spine (inWidth); otherwise the left page is
        // read, from its outer edge (0) to the spine.
        c.source = Reverse ? Vb::CLng((2 - t) * inWidth) : Vb::CLng(t * inWidth);
        c.x = outX + i;
        // The offset grows with t, so the free edge starts at outY and the spine at outY +
        // outYOff.
        c.y = Vb::CLng(outY + t * outYOff - bend);
        c.height = outStartHeight + growth;
        columns.append(c);
    }
    return columns;
}

} // namespace Flip

// --- the window ---

FormFlip::FormFlip(QWidget* parent, const QString& partLetter, OpenPage openPage)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_partLetter(partLetter.trimmed())
    , m_openPage(std::move(openPage))
{
    setModal(true);
    setObjectName(QStringLiteral("FormFlip"));
    // paintEvent covers the window with m_screen, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    Form_Load();
}

FormFlip::~FormFlip() = default;

QString FormFlip::GetProperName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.left(dot);
}

void FormFlip::Form_Load()
{
    const ProgramState& s = programState();
    setWindowTitle(QStringLiteral("Flip Album"));
    resize(WindowSize);
    Module1::CenterForm(this);

    MyButton = new Button(this);
    MyButton->setObjectName(QStringLiteral("MyButton"));
    MyButton->setPicture(Module1::LoadPictureFromResDll(this, s.ResourceDllHandle, QStringLiteral("book_FlipPage_Exit_Up"), false));
    MyButton->setPictureDown(Module1::LoadPictureFromResDll(this, s.ResourceDllHandle, QStringLiteral("book_FlipPage_Exit_Down"), false));
    MyButton->setPictureMove(Module1::LoadPictureFromResDll(this, s.ResourceDllHandle, QStringLiteral("book_FlipPage_Exit_Move"), false));
    connect(MyButton, &Button::Click, this, &FormFlip::MyButton_Click);

    m_layout = Flip::albumLayout(s.BookCode);
    Flip::PageList list;
    if (s.DesignMode) {
        m_designFolder = Platform::resolvePath(s.ProgramFolder + QStringLiteral("123.tzh/") + s.BookCode);
        list = Flip::pagesFromFolder(m_designFolder, s.BookCode, m_partLetter, m_layout);
    } else {
        list = Flip::pagesFromIndex(PageNavigation::indexNames(), s.BookCode, m_partLetter, s.CurrentPageKey, m_layout);
    }
    m_pages = list.names;
    CurrentIndex = list.current;

    // Form_Resize has to come between these two calls: it sets Area and allocates m_screen, which
    // showSpread draws with. It also moves MyButton, which must exist by then.
    composeSpread(pic1, CurrentIndex);
    Form_Resize();
    showSpread(pic1);
}

void FormFlip::Form_Resize()
{
    // A 1024 x 768 window gives an area of 924 x 668 and a bow height of 770.
    Area = QRect(AreaMargin, AreaMargin, width() - 2 * AreaMargin, height() - 2 * AreaMargin);
    BowHeight = Vb::CLng(5.0 / 6.0 * Area.width());
    MyButton->move(width() - ExitRightGap - MyButton->width(), ExitTop);
    // A new size starts with a black picture; an unchanged size keeps what is drawn.
    if (m_screen.size() != size()) {
        m_screen = QImage(size(), QImage::Format_RGB32);
        m_screen.fill(Black);
    }
}

void FormFlip::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
    // Scaled again from the kept spread, not from the screen picture, so repeated resizing does
    // not blur it. During a turn the next frame redraws the window instead.
    if (!m_shown.isNull() && !m_turning)
        showSpread(m_shown);
}

void FormFlip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_screen);
}

QString FormFlip::pagePicture(int index, int side)
{
    if (index < 0 || index >= m_pages.size())
        return {};
    const QString& name = m_pages[index];
    // In design mode this is the path of the page file itself, not of a copy.
    if (programState().DesignMode)
        return Platform::resolvePath(m_designFolder + u'/' + name);
    const ProgramState& s = programState();
    // Each side has its own temporary file, because both pictures are extracted before either one
    // is loaded.
    const QString target = s.TempFolder + (side == 0 ? QStringLiteral("Temp134~10.tmp") : QStringLiteral("Temp134~11.tmp"));
    return Module1::ExtractFileFromJoined(Flip::pageKeyOfName(name, m_layout), target, s.IndexFileName,
                                          s.JoinedFileName, true);
}

void FormFlip::composeSpread(QImage& pic, int leftIndex)
{
    const QString left = pagePicture(leftIndex, 0);
    const QString right = pagePicture(leftIndex + 1, 1);
    JoinTwoPicture(pic, left, right);
    // The design mode test must stay: there the two paths name the book's own page files, and
    // removing them would destroy the pages.
    if (!programState().DesignMode) {
        // Extracted copies are only needed while the spread is composed.
        if (!left.isEmpty())
            Platform::removeFile(left);
        if (!right.isEmpty())
            Platform::removeFile(right);
    }
}

void FormFlip::JoinTwoPicture(QImage& pic, const QString& File1, const QString& File2)
{
    // Starts from a fresh black spread, so a half without a picture shows nothing of the spread
    // composed before.
    pic = blankSpread(width());
    auto load = [](const QString& file) {
        QImage picture;
        if (file.isEmpty() || !QFileInfo(file).isFile())
            return picture; // a missing page leaves its half empty
        picture = Platform::readPicture(file);
        if (picture.isNull())
            Module1::ReportError(QStringLiteral("The page picture cannot be read: ") + file,
                                 QStringLiteral("FormFlip.JoinTwoPicture"));
        return picture;
    };
    const int w = pic.width(), h = pic.height();
    QPainter p(&pic);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    PictureTemp1 = load(File1);
    if (!PictureTemp1.isNull())
        p.drawImage(QRect(0, 0, w / 2, h), PictureTemp1);
    PictureTemp2 = load(File2);
    // The right half takes the odd pixel: a width of 1023 splits into 511 and 512, with no gap at
    // the spine.
    if (!PictureTemp2.isNull())
        p.drawImage(QRect(w / 2, 0, w - w / 2, h), PictureTemp2);
    PictureTemp2 = QImage();
}

void FormFlip::showSpread(const QImage& pic)
{
    // Kept so that resizeEvent can draw the same spread at another size.
    m_shown = pic;
    m_screen.fill(Black);
    {
        QPainter p(&m_screen);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(Area, pic);
    }
    update();
}

void FormFlip::playFlipSound()
{
    // Played to its end before the page moves; a missing sound plays nothing (no default sound).
    const QString file = Platform::resolvePath(programState().ProgramFolder + QStringLiteral("flip.wav"));
    if (!QFileInfo(file).isFile())
        return;
    // One device serves all turns, so it is closed before the next file is named and opened.
    m_sound.setCommand(QStringLiteral("Close"));
    m_sound.Notify = false;
    m_sound.FileName = file;
    m_sound.setCommand(QStringLiteral("Open"));
    if (m_sound.Error() != 0) {
        Module1::ReportError(m_sound.ErrorMessage(), QStringLiteral("FormFlip.PlayFlip"));
        return;
    }
    // Wait is on for Play alone; this is what holds the turn back until the sound is over.
    m_sound.Wait = true;
    m_sound.setCommand(QStringLiteral("Play"));
    m_sound.Wait = false;
    m_sound.setCommand(QStringLiteral("Close"));
}

void FormFlip::runTurn(const QList<int>& positions, bool (*reverse)(int, int))
{
    for (int position : positions) {
        // Set before Blting, which reads the position from this field and not from an argument.
        TurnPosition = position;
        const bool r = reverse(position, Area.width());
        Blting(r);
        emit frameShown(position, r);
        BitBltTrans::PauseTransitionStep(FrameDelayMs);
    }
}

void FormFlip::TurnPageForward()
{
    if (m_turning)
        return;
    if (CurrentIndex < 0)
        CurrentIndex = 0;
    // With 5 pages, the spread at 2 can still move on to 4, whose right half stays empty; from 4
    // there is no further turn. An empty list also ends here.
    if (CurrentIndex + 2 >= m_pages.size())
        return; // no page follows this spread
    m_turning = true;
    // pic1 must hold the earlier spread and pic2 the later one in both directions, since Blting
    // takes its fixed halves from them by that rule.
    composeSpread(pic1, CurrentIndex);
    CurrentIndex += 2;
    composeSpread(pic2, CurrentIndex);
    playFlipSound();
    runTurn(Flip::forwardPositions(Area.width()), &Flip::forwardReverse);
    showSpread(pic2);
    setWindowTitle(QString::number(CurrentIndex));
    // Cleared before reject(), because done() only notes the request again while a turn is marked
    // as running.
    m_turning = false;
    if (m_closeAfterTurn)
        reject();
}

void FormFlip::TurnPageBack()
{
    if (m_turning || CurrentIndex < 1)
        return;
    m_turning = true;
    // Going back, the spread on show is the later one, so it goes into pic2 and the spread being
    // returned to into pic1.
    composeSpread(pic2, CurrentIndex);
    CurrentIndex -= 2;
    // CurrentIndex is public, so a value beyond the list falls back to the first spread.
    if (CurrentIndex > m_pages.size() - 1)
        CurrentIndex = 0;
    composeSpread(pic1, CurrentIndex);
    playFlipSound();
    runTurn(Flip::backPositions(Area.width()), &Flip::backReverse);
    showSpread(pic1);
    setWindowTitle(QString::number(CurrentIndex));
    m_turning = false;
    if (m_closeAfterTurn)
        reject();
}

void FormFlip::Blting(bool Reverse)
{
    if (m_screen.isNull() || pic1.isNull() || pic2.isNull())
        return;
    const int aw = Area.width(), ah = Area.height();
    // The two halves that lie still: the left page of the earlier spread and the right page of the
    // later one. The turning page is drawn over them afterwards and hides part of one.
    const int half = Vb::CLng(aw / 2.0);
    const int up = Flip::lift(TurnPosition, aw, ah, BowHeight);
    m_screen.fill(Black);
    {
        QPainter p(&m_screen); // nearest-pixel stretches: a frame must be quick
        p.drawImage(QRect(Area.x(), Area.y(), half, ah), pic1, QRect(0, 0, pic1.width() / 2, pic1.height()));
        p.drawImage(QRect(Area.x() + half, Area.y(), aw - half, ah), pic2,
                    QRect(pic2.width() / 2, 0, pic2.width() - pic2.width() / 2, pic2.height()));
    }
    // Reverse shows the right page of the earlier spread, otherwise the left page of the later
    // one; these are the two sides of the same sheet.
    const QImage& source = Reverse ? pic1 : pic2;
    // The free edge is at TurnPosition and the signed width always ends at the spine. With the
    // area at x 50 and 924 wide, position 844 puts the edge at 894 and a width of -382 leads back
    // to 512; position 44 puts it at 94 and a width of 418 leads to 512 as well. Passing the lift
    // as the offset brings the spine back to the top of the area.
    FlipSBlt(m_screen, Area.x() + TurnPosition, Area.y() - up, Vb::CLng(aw / 2.0 - TurnPosition), ah, ah, up,
             source, source.width() / 2, source.height(), Reverse);
    repaint(); // shown now: the turn runs to its end without handling input
}

void FormFlip::FlipSBlt(QImage& out, int outX, int outY, int OutWidth, int outStartHeight, int outEndHeight,
                        int outYOff, const QImage& in, int inWidth, int inHeight, bool Reverse)
{
    if (out.isNull() || in.isNull() || inHeight <= 0)
        return;
    // The pixel copy below reads and writes whole QRgb values, so both images must have 32-bit
    // pixels.
    const QImage src = in.format() == QImage::Format_RGB32 ? in : in.convertToFormat(QImage::Format_RGB32);
    if (out.format() != QImage::Format_RGB32)
        out = out.convertToFormat(QImage::Format_RGB32);
    const int srcHeight = std::min(inHeight, src.height());
    for (const Flip::Column& c : Flip::flipColumns(outX, outY, OutWidth, outStartHeight, outEndHeight, outYOff,
                                                   inWidth, Reverse)) {
        // A lifted or bowed page may reach beyond the window, so columns and rows outside the
        // image are skipped.
        if (c.x < 0 || c.x >= out.width() || c.height <= 0)
            continue;
        // Needed at the free edge of a reversed page: in a spread 1024 wide the source column
        // comes out as 1024, one past the last, and becomes 1023.
        const int sx = std::clamp(c.source, 0, src.width() - 1);
        for (int dy = 0; dy < c.height; ++dy) {
            const int y = c.y + dy;
            if (y < 0 || y >= out.height())
                continue;
            // Maps the row by proportion: row 334 of 668 reads row 682 of a source 1365 high. The
            // product is formed in 64 bits so that it cannot overflow.
            const int sy = std::min(srcHeight - 1, int(int64_t(dy) * srcHeight / c.height));
            reinterpret_cast<QRgb*>(out.scanLine(y))[c.x] = reinterpret_cast<const QRgb*>(src.constScanLine(sy))[sx];
        }
    }
}

bool FormFlip::insideArea(QPoint p) const
{
    // The outermost left and top pixel lines do not count: an area at x 50 and 924 wide accepts x
    // from 51 to 973.
    return p.x() > Area.left() && p.x() < Area.x() + Area.width() && p.y() > Area.top()
           && p.y() < Area.y() + Area.height();
}

void FormFlip::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_lastX = p.x();
    if (event->button() == Qt::LeftButton)
        m_pressX = insideArea(p) ? p.x() : -1; // a drag must start on the spread
    QDialog::mousePressEvent(event);
}

void FormFlip::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A release at the x of the press turns nothing, which leaves plain clicks free to form a
    // double click.
    if (event->button() != Qt::LeftButton || m_turning || !insideArea(p) || m_pressX < 0 || m_pressX == p.x())
        return;
    // Dragging to the left turns forward: a press at 800 and a release at 300 differ by 500.
    if (m_pressX - p.x() > 0)
        TurnPageForward();
    else
        TurnPageBack();
}

void FormFlip::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_lastX = int(event->position().x());
    if (event->button() != Qt::LeftButton || m_turning)
        return;
    // The middle of the area divides the pages, and the margins count too: with the middle at 512,
    // x 511 means the left page and 512 the right.
    const int index = m_lastX < Area.x() + Area.width() / 2.0 ? CurrentIndex : CurrentIndex + 1;
    if (index < 0 || index >= m_pages.size())
        return; // the empty half of a last spread
    const QString key = Flip::pageKeyOfName(m_pages[index], m_layout);
    // The page is opened before the album closes; without a callback the album just closes.
    if (m_openPage)
        m_openPage(key);
    accept();
}

void FormFlip::MyButton_Click()
{
    reject();
}

void FormFlip::closeEvent(QCloseEvent* event)
{
    if (m_turning) {
        // The window stays open for now; stopping the sound shortens the wait, and the end of the
        // turn calls reject().
        m_closeAfterTurn = true;
        m_sound.setCommand(QStringLiteral("Stop"));
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FormFlip::done(int result)
{
    // The sound is stopped at once; a turn under way ends first, then the album closes.
    m_sound.setCommand(QStringLiteral("Stop"));
    // accept() and reject() both arrive here. The result is not kept while a turn runs, so a
    // delayed close always ends as a rejection.
    if (m_turning) {
        m_closeAfterTurn = true;
        return;
    }
    m_sound.setCommand(QStringLiteral("Close"));
    QDialog::done(result);
    Module1::ReleaseFormPictures(this);
}
