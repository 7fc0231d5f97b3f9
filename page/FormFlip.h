#pragma once
// The page-flip album: the page pictures of one lesson part, through every unit of the book, shown
// as a two-page spread that the learner turns by dragging across it. A double click on a page
// opens it in the page window; the exit button leaves.
//
// The `Flip` namespace holds the album's arithmetic without any window (which names are pages,
// where the spread opens, the positions of a turn, the columns of the bowed page); `FormFlip` is
// the window that composes the spreads, plays the turns and forwards the double click.
#include "audio/AudioDevice.h"
#include "page/PageNavigation.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class Button;

namespace Flip {

/// The key layout the album reads names with: the open book's layout, with the usual widths
/// (book code as long as BookCode, "U" and two digits, one letter, two page digits) standing in
/// for fields the book opener left at 0.
PageKeyLayout albumLayout(const QString& bookCode);

/// The page key a page-list name stands for: its first keyLength() characters (the list holds
/// index names with ".jpg" added and cut to 12 characters, or file names of the design folder).
QString pageKeyOfName(const QString& name, const PageKeyLayout& layout);

/// True when `name` is a page of part `letter` of book `bookCode`: it begins with the book code and
/// the unit prefix "U", and its lesson letter (placed by the layout, so units of any number of
/// digits work) equals `letter`. Case is ignored.
bool isAlbumPage(const QString& name, const QString& bookCode, const QString& letter, const PageKeyLayout& layout);

struct PageList {
    QStringList names; ///< in album order
    int current = 0;   ///< index of the spread's left page (even)
};

/// Learner mode: the names of the page index that are album pages, trimmed, in index order; the
/// spread holding `currentPageKey` opens (index 0 when the key is not in the list).
PageList pagesFromIndex(const QStringList& indexNames, const QString& bookCode, const QString& letter,
                        const QString& currentPageKey, const PageKeyLayout& layout);

/// Design mode: the ".jpg" files of the book's design folder that are album pages, sorted by name
/// without regard to case; the first spread opens.
PageList pagesFromFolder(const QString& folder, const QString& bookCode, const QString& letter,
                         const PageKeyLayout& layout);

/// The turn positions of a forward turn (from the area width down by 80 while at least
/// width / 50) and of a backward turn (from 0 up by 80 to width - width / 50).
QList<int> forwardPositions(int areaWidth);
QList<int> backPositions(int areaWidth);
/// Whether a frame of a turn draws the page of the first spread (Reverse): forwards while the
/// position is at least half the area, backwards once it is past half the area.
bool forwardReverse(int position, int areaWidth);
bool backReverse(int position, int areaWidth);

/// How high the turning page's free edge is lifted at a position: (bow − area height) × the sine
/// of the position's share of the area width.
int lift(int position, int areaWidth, int areaHeight, int bowHeight);

/// One column of the turning page: the source column `source` (full source height) is stretched to
/// the one-pixel column at `x`, from `y`, `height` pixels high.
struct Column {
    int x = 0, y = 0, height = 0, source = 0;
};
/// The columns of the turning page, from the free edge (t 0) to the spine (t 1); none for a width
/// of 0. A negative width lays the page to the left of outX.
QList<Column> flipColumns(int outX, int outY, int OutWidth, int outStartHeight, int outEndHeight, int outYOff,
                          int inWidth, bool Reverse);

} // namespace Flip

class FormFlip : public QDialog {
    Q_OBJECT
public:
    /// Opens page `key` in the page window (with scroll values 0 and recorded in the history).
    using OpenPage = std::function<void(const QString& key)>;

    /// The album of part `partLetter` (the Tag of the page window's current part tab). Reads the
    /// book, the current page and the page index from program state.
    FormFlip(QWidget* parent, const QString& partLetter, OpenPage openPage);
    ~FormFlip() override;

    /// The name without its extension: everything before the last "."; empty without a ".".
    static QString GetProperName(const QString& name);

    /// Composes a spread on `pic`: the picture of File1 stretched into the left half and that of
    /// File2 into the right half; an empty or unreadable file leaves its half black.
    void JoinTwoPicture(QImage& pic, const QString& File1, const QString& File2);
    /// One turn forwards or back, with its sound and animation; nothing at the ends.
    void TurnPageForward();
    void TurnPageBack();
    /// Draws one frame of a turn at TurnPosition into the window.
    void Blting(bool Reverse);
    /// Draws the turning page column by column from `in` into `out` (nearest-pixel stretches).
    static void FlipSBlt(QImage& out, int outX, int outY, int OutWidth, int outStartHeight, int outEndHeight,
                         int outYOff, const QImage& in, int inWidth, int inHeight, bool Reverse);

    // --- state, for the page window and tests ---
    const QStringList& pages() const { return m_pages; }
    int CurrentIndex = 0;   ///< left page of the spread shown (even)
    QRect Area;             ///< where the spread is drawn
    int BowHeight = 0;
    int TurnPosition = 0;
    QImage pic1, pic2;      ///< the first and second spread of a turn
    QImage PictureTemp1, PictureTemp2;
    /// What the window shows now (the spread stretched into the area, or a frame of a turn).
    const QImage& screen() const { return m_screen; }
    /// Milliseconds each frame of a turn stays on screen (0 in tests).
    int FrameDelayMs = 16;

    Button* MyButton = nullptr;

signals:
    /// A frame of a turn is on the screen (tests count frames and grab one mid-turn).
    void frameShown(int position, bool reverse);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void Form_Load();
    void Form_Resize();
    void MyButton_Click();
    /// The picture file of page `index` (side 0 left, 1 right of the spread); empty when the page
    /// is not in the list or its picture is missing.
    QString pagePicture(int index, int side);
    /// Composes the spread whose left page is `leftIndex` on `pic`.
    void composeSpread(QImage& pic, int leftIndex);
    void showSpread(const QImage& pic);
    void playFlipSound();
    bool insideArea(QPoint p) const;
    void runTurn(const QList<int>& positions, bool (*reverse)(int, int));

    QString m_partLetter;
    OpenPage m_openPage;
    PageKeyLayout m_layout;
    QStringList m_pages;
    QString m_designFolder; ///< design mode: the folder the page files are read from
    int m_pressX = -1;      ///< x of the last left press inside the area; -1 after a press outside
    int m_lastX = -1;
    QImage m_shown;  ///< the spread surface the window shows
    QImage m_screen; ///< the window's whole picture
    bool m_turning = false;
    bool m_closeAfterTurn = false;
    Audio::MMControl m_sound;
};
