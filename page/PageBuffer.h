#pragma once
// The page's double buffer: every object is drawn once into PictureTemp over the page picture,
// and PictureMain (what the page window shows) is copied from it at the scroll offsets. Pressed
// looks, hover frames and transitions are drawn onto PictureMain only. No widgets: the page window
// paints PictureMain and calls present() hooks to show transition steps.
#include "controls/Transitions.h"
#include "page/PageRenderer.h"

#include <QImage>
#include <QList>

class QPagedPaintDevice;

namespace Page {

class PageBuffer {
public:
    PageBuffer();

    /// The page picture: the buffer's background. In SmallScreenMode it is kept at 70 %.
    void setPagePicture(const QImage& picture);
    QImage pagePicture() const { return m_picture; }
    /// The size of the visible page area.
    void setViewSize(QSize size);

    QImage PictureTemp; ///< the page buffer
    QImage PictureMain; ///< the visible page area
    int HScrollValue = 0;
    int VScrollValue = 0;
    /// The surface the renderer draws into the buffer with (its state and bitmap cache persist).
    PageSurface surface;
    /// Called after each transition step so the window shows it at once.
    BitBltTrans::PresentStep present;

    /// Clears the buffer back to the page picture and draws every object that is not removed.
    /// Sizes the renderer writes back stay in objects. With CheckInfo the text-box order numbers
    /// are drawn on top.
    void PrintObjects2PictureBox(QList<PageObjectRecord>& objects);
    /// Copies the buffer to the visible area from (HScrollValue, VScrollValue).
    void BitbltPicture();
    /// Copies the rectangles of the listed script lines from the buffer to the visible area.
    void BitbltPictureSomeParts(const QList<PageObjectRecord>& objects, const QList<int16_t>& indexes);
    /// Shows the buffer with a random transition unless the option "Transition" switches them off.
    /// Returns false when no transition ran.
    bool TransitionBlt(int stepDelayMs = 50);
    /// Draws an answer mark bitmap (with its "Mask") at buffer point (x, y), or the mark's glyph
    /// when the mask is missing.
    void PrintTrueOrFalse(const QString& picName, int x, int y);
    /// Draws the order numbers of the page's text boxes into the buffer.
    void ShowTextBoxTabIndex(const QList<PageObjectRecord>& objects);
    /// Draws object index in its pressed look on the visible area; false when it has none.
    bool MouseDown(const QList<PageObjectRecord>& objects, int index);
    /// Frames of an animation strip: strip height \ icon height (0 when either is missing); width and
    /// height receive the icon's size when the count is computed.
    int CompareSkinBitmapSizes(const QString& iconName, const QString& stripName, int16_t& width, int16_t& height);
    /// One tick of the hover animation of the object (the page window's ExchangeObject): draws the
    /// next frame of its PicMove strip on the visible area.
    void AnimateHover(const PageObjectRecord& object);
    int hoverFrame() const { return m_hoverFrame; }

    /// The buffer rows each printed sheet holds: round(buffer width * sheet height / sheet width).
    static int printSliceHeight(int bufferWidth, int sheetWidth, int sheetHeight);
    /// Slice `index` of the page as one sheet prints it: `sliceHeight` rows from the page, white
    /// below the page's end.
    static QImage printSlice(const QImage& page, int index, int sliceHeight);
    /// Prints the buffer as it is (nothing is reloaded) in slices of the page's width, one sheet
    /// each, every sheet carrying "Quenda" and its 0-based slice number. Returns the sheet count.
    int PrintPage(QPagedPaintDevice& printer);

private:
    QImage m_picture;
    int m_hoverFrame = 0;
};

} // namespace Page
