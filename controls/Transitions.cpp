/*
 * Replaces one picture by another in visible stages, copying blocks of the new picture over the
 * old in one of several numbered patterns. BltTransition brings both images to the same 32-bit
 * format and hands them to a Run, whose run() picks the pattern; the pattern copies blocks with
 * blit and closes each stage with step, which shows the result and waits. A last full copy
 * completes the picture. TransitionStepCount sends a Run through the same pattern code with
 * copying and waiting turned off, so its count follows any change to a pattern. All of it runs in
 * the calling thread, which is blocked meanwhile.
 */
#include "controls/Transitions.h"

#include "controls/ControlCodes_p.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>

namespace BitBltTrans {
namespace {


/// One run of a pattern over an area. Coordinates are relative to the area.
class Run {
public:
    Run(QImage* dest, int x, int y, int w, int h, const QImage* src, int delay, const PresentStep* present)
        : m_dest(dest), m_x(x), m_y(y), m_src(src), m_delay(delay), m_present(present)
    {
        W = w;
        H = h;
        // The area is cut into 15 columns and 15 rows plus a remainder. If the remainder could
        // hold another full column, a 16th is added: W = 100 gives cw = 6 and rw = 10, which
        // becomes nc = 16 and rw = 4, and 16 * 6 + 4 = 100. Below 15 pixels cw is 0 and the
        // remainder is the whole width.
        cw = W / 15;
        rh = H / 15;
        rw = W % 15;
        rr = H % 15;
        nc = 15;
        nr = 15;
        if (rw >= cw && cw > 0) {
            nc = 16;
            rw = rw % cw;
        }
        if (rr >= rh && rh > 0) {
            nr = 16;
            rr = rr % rh;
        }
        // Rounded down. Second halves start here and are rh - rh2 or cw - cw2 long, so an odd size
        // is still covered to its end: rh = 15 gives rows 7 to 14.
        rh2 = rh / 2;
        cw2 = cw / 2;
    }

    int steps = 0;
    // Makes blit and scrollRows return before touching an image and step return after counting. It
    // has to be set before run().
    bool countOnly = false;

    /// Copies the source block at (sx, sy) to (dx, dy) of the area, clipped to the area and images.
    void blit(int dx, int dy, int w, int h, int sx, int sy)
    {
        if (countOnly || w <= 0 || h <= 0)
            return;
        // Clip against the area.
        if (dx < 0) { sx -= dx; w += dx; dx = 0; }
        // Moving the start forward shifts source and destination alike, so the remaining pixels
        // keep their places: dy = -3 with h = 10 becomes dy = 0, h = 7 and a source start 3 rows
        // further down.
        if (dy < 0) { sy -= dy; h += dy; dy = 0; }
        w = std::min(w, W - dx);
        h = std::min(h, H - dy);
        // Clip against the source.
        if (sx < 0) { dx -= sx; w += sx; sx = 0; }
        if (sy < 0) { dy -= sy; h += sy; sy = 0; }
        // The sizes may turn zero or negative in any of these clips; the single test after the
        // last one catches them all.
        w = std::min(w, m_src->width() - sx);
        h = std::min(h, m_src->height() - sy);
        int tx = m_x + dx, ty = m_y + dy;
        // Clip against the destination image.
        if (tx < 0) { sx -= tx; w += tx; tx = 0; }
        if (ty < 0) { sy -= ty; h += ty; ty = 0; }
        w = std::min(w, m_dest->width() - tx);
        h = std::min(h, m_dest->height() - ty);
        if (w <= 0 || h <= 0)
            return;
        for (int row = 0; row < h; ++row) {
            // The raw copy depends on both images having the same 32-bit format, which
            // BltTransition arranges. scanLine also detaches the destination from any image
            // sharing its pixels, so the source is not overwritten.
            auto* d = reinterpret_cast<QRgb*>(m_dest->scanLine(ty + row)) + tx;
            auto* s = reinterpret_cast<const QRgb*>(m_src->constScanLine(sy + row)) + sx;
            std::memcpy(d, s, size_t(w) * sizeof(QRgb));
        }
    }
    // Copies a block to the place it has in the new picture, so the picture is uncovered; the
    // longer form, with its own source position, lets it slide.
    void blit(int bx, int by, int w, int h) { blit(bx, by, w, h, bx, by); }
    void whole() { blit(0, 0, W, H); }

    /// Moves the rows of the area vertically by dy (negative: up); only destination rows within
    /// [clipTop, clipBottom) change.
    void scrollRows(int dy, int clipTop, int clipBottom)
    {
        if (countOnly)
            return;
        auto rowPtr = [&](int r) { return reinterpret_cast<QRgb*>(m_dest->scanLine(m_y + r)) + m_x; };
        // Limits the destination rows to those whose source row, r - dy, lies inside the area:
        // with H = 100 and dy = -10 the last row filled is 89, taken from row 99.
        const int from = std::max({0, clipTop, dy});
        const int to = std::min({H, clipBottom, H + dy});
        const int x0 = std::max(0, -m_x), x1 = std::min(W, m_dest->width() - m_x);
        if (x1 <= x0)
            return;
        auto copyRow = [&](int r) {
            const int srcRow = r - dy;
            // The area may stick out of the image, so rows outside it are skipped on either side
            // of the copy.
            if (m_y + r < 0 || m_y + r >= m_dest->height() || m_y + srcRow < 0
                || m_y + srcRow >= m_dest->height())
                return;
            std::memmove(rowPtr(r) + x0, rowPtr(srcRow) + x0, size_t(x1 - x0) * sizeof(QRgb));
        };
        // The order keeps a row from being overwritten before it has been read. Moving up starts
        // at the top, where row 0 takes row 10 for dy = -10; moving down starts at the bottom.
        if (dy < 0)
            for (int r = from; r < to; ++r)
                copyRow(r);
        else
            for (int r = to - 1; r >= from; --r)
                copyRow(r);
    }

    /// The end of a step: show it and wait.
    void step(bool pause = true)
    {
        // Counted before the early return, since counting is all that a countOnly run is for.
        ++steps;
        if (countOnly)
            return;
        if (m_present && *m_present)
            (*m_present)();
        if (pause)
            PauseTransitionStep(m_delay);
    }

    void run(int effect);

    // Size of the area, column width and row height, the remainders rw and rr, the column and row
    // counts, and the halves. Filled by the constructor and only read by the patterns.
    int W, H, cw, rh, rw, rr, nc, nr, rh2, cw2;

private:
    // Borrowed, not owned: the images and the callback must outlive the Run. The callback may be
    // null or empty, and step then just waits.
    QImage* m_dest;
    int m_x, m_y;
    const QImage* m_src;
    int m_delay;
    const PresentStep* m_present;

public:
    // Used by effect 23 alone; the other patterns take the new picture from its column 0.
    int srcX = 0;
};

void Run::run(int effect)
{
    // Index of the middle column and row for patterns working from both sides: 7 for a count of 15
    // and also for 16. With 15, the two sides meet on the middle one.
    const int kc = (nc - 1) / 2, kr = (nr - 1) / 2;
    switch (effect) {
    case 1:
        for (int k = 0; k < nc; ++k) { blit(k * cw, 0, cw, H); step(); }
        // The remainder gets a step of its own even when it is empty, so the number of steps is nc
        // + 1 for any width.
        blit(nc * cw, 0, rw, H); step();
        break;
    case 2:
        // Counted from the right edge, which leaves the remainder at the left.
        for (int k = 0; k < nc; ++k) { blit(W - (k + 1) * cw, 0, cw, H); step(); }
        blit(0, 0, rw, H); step();
        break;
    case 3:
        for (int k = 0; k < nr; ++k) { blit(0, k * rh, W, rh); step(); }
        blit(0, nr * rh, W, rr); step();
        break;
    case 4:
        for (int k = 0; k < nr; ++k) { blit(0, H - (k + 1) * rh, W, rh); step(); }
        blit(0, 0, W, rr); step();
        break;
    case 5:
        for (int k = 0; k <= kc; ++k) { blit(k * cw, 0, cw, H); blit(W - (k + 1) * cw, 0, cw, H); step(); }
        // The remainder lies between the two sides: for W = 100 they cover 0 to 47 and 52 to 99,
        // and this fills the 4 columns from 48.
        blit((kc + 1) * cw, 0, rw, H); step();
        break;
    case 6:
        blit((nc / 2) * cw, 0, rw, H); step();
        for (int k = kc; k >= 0; --k) { blit(W - (k + 1) * cw, 0, cw, H); blit(k * cw, 0, cw, H); step(); }
        break;
    case 7:
        for (int k = 0; k <= kr; ++k) { blit(0, k * rh, W, rh); blit(0, H - (k + 1) * rh, W, rh); step(); }
        blit(0, (nr / 2) * rh, W, rr); step();
        break;
    case 8:
        blit(0, (nr / 2) * rh, W, rr); step();
        for (int k = kr; k >= 0; --k) { blit(0, H - (k + 1) * rh, W, rh); blit(0, k * rh, W, rh); step(); }
        break;
    case 9:
        // The new picture slides in from below over the old one, which stays put: at stage k its
        // top (k + 1) * rh rows lie at the bottom of the area.
        for (int k = 0; k < nr; ++k) { blit(0, H - (k + 1) * rh, W, (k + 1) * rh, 0, 0); step(); }
        whole(); step();
        break;
    case 10:
        for (int k = 0; k < nr; ++k) { blit(0, 0, W, (k + 1) * rh, 0, H - (k + 1) * rh); step(); }
        whole(); step();
        break;
    case 11:
        for (int k = 0; k < nr; ++k) {
            // Here the old picture is pushed out as well. It has to move first, because the new
            // strip overwrites rows that are still to be moved up.
            scrollRows(-rh, 0, H - k * rh);
            blit(0, H - (k + 1) * rh, W, (k + 1) * rh, 0, 0);
            step();
        }
        // Without a remainder the last strip has already reached the top, so no extra step is
        // made, unlike in effects 9 and 10.
        if (rr > 0) { whole(); step(); }
        break;
    case 12:
        for (int k = 0; k < nr; ++k) {
            // The mirror image: old rows move down, and the strip enters from the top. The clip
            // leaves alone the rows above k * rh, which the blit redraws.
            scrollRows(rh, k * rh, H);
            blit(0, 0, W, (k + 1) * rh, 0, H - (k + 1) * rh);
            step();
        }
        if (rr > 0) { whole(); step(); }
        break;
    case 13:
    case 14: {
        auto centre = [&] { blit(cw * (nr / 2), rh * (nc / 2), rw, rr); step(); };
        // Draws one frame, rh high and cw wide, g cells in from the edge. The sides leave out the
        // corners, which the top and bottom strips cover. In the innermost frame the side height
        // can be negative (300 - 16 * 20 = -20), and blit ignores that.
        auto ring = [&](int g) {
            blit(g * cw, g * rh, W - 2 * g * cw, rh);
            blit(g * cw, H - (g + 1) * rh, W - 2 * g * cw, rh);
            blit(g * cw, (g + 1) * rh, cw, H - (2 * g + 2) * rh);
            blit(W - (g + 1) * cw, (g + 1) * rh, cw, H - (2 * g + 2) * rh);
            step();
        };
        if (effect == 13) {
            centre();
            for (int g = kr; g >= 0; --g) ring(g);
        } else {
            for (int g = 0; g <= kr; ++g) ring(g);
            centre();
        }
        break;
    }
    case 17: {
        const int upper = Vb::CLng(rh / 2.0), upperR = Vb::CLng(rr / 2.0);
        for (int k = 0; k < nc; ++k) {
            const int xl = W - (k + 1) * cw;
            for (int j = 0; j < nr; ++j) {
                // Upper halves of the rows advance from the left while lower halves advance from
                // the right, so neither half is complete until both have crossed the whole area.
                blit(k * cw, j * rh, cw, upper);
                blit(xl, j * rh + rh2, cw, rh - rh2);
            }
            blit(k * cw, nr * rh, cw, upperR);
            blit(xl, nr * rh + rr / 2, cw, rr - rr / 2);
            step();
        }
        for (int j = 0; j < nr; ++j) {
            blit(nc * cw, j * rh, rw, upper);
            blit(0, j * rh + rh2, rw, rh - rh2);
        }
        blit(nc * cw, nr * rh, rw, upperR);
        blit(0, nr * rh + rr / 2, rw, rr - rr / 2);
        step(false);
        break;
    }
    case 18: {
        const int left = Vb::CLng(cw / 2.0), leftR = Vb::CLng(rw / 2.0);
        for (int j = 0; j < nr; ++j) {
            // The right halves climb from the bottom edge and stop rr rows below the top; the loop
            // after the bottom remainder fills that gap.
            const int yl = H - (j + 1) * rh;
            for (int k = 0; k < nc; ++k) {
                blit(k * cw, j * rh, left, rh);
                blit(k * cw + cw2, yl, cw - cw2, rh);
            }
            blit(nc * cw, j * rh, leftR, rh);
            blit(nc * cw + rw / 2, yl, rw - rw / 2, rh);
            step();
        }
        blit(0, nr * rh, W, rr);
        for (int k = 0; k < nc; ++k)
            blit(k * cw + cw2, 0, cw - cw2, rr);
        blit(nc * cw + rw / 2, 0, rw - rw / 2, rr);
        step();
        break;
    }
    case 19: {
        const int upper = Vb::CLng(rh / 2.0), upperR = Vb::CLng(rr / 2.0);
        auto uppers = [&](int x, int w) {
            for (int j = 0; j < nr; ++j) blit(x, j * rh, w, upper);
            blit(x, nr * rh, w, upperR);
        };
        auto lowers = [&](int x, int w) {
            for (int j = 0; j < nr; ++j) blit(x, j * rh + rh2, w, rh - rh2);
            blit(x, nr * rh + rr / 2, w, rr - rr / 2);
        };
        // The upper halves cross from left to right first, then the lower halves come back from
        // right to left.
        for (int k = 0; k < nc; ++k) { uppers(k * cw, cw); step(); }
        uppers(nc * cw, rw); step();
        lowers(nc * cw, rw); step();
        for (int k = nc - 1; k >= 0; --k) { lowers(k * cw, cw); step(); }
        break;
    }
    case 20: {
        const int left = Vb::CLng(cw / 2.0), leftR = Vb::CLng(rw / 2.0);
        auto lefts = [&](int y, int h) {
            for (int k = 0; k < nc; ++k) blit(k * cw, y, left, h);
            blit(nc * cw, y, leftR, h);
        };
        auto rights = [&](int y, int h) {
            for (int k = 0; k < nc; ++k) blit(k * cw + cw2, y, cw - cw2, h);
            blit(nc * cw + rw / 2, y, rw - rw / 2, h);
        };
        for (int j = 0; j < nr; ++j) { lefts(j * rh, rh); step(); }
        lefts(nr * rh, rr); step();
        // Starts flush with the bottom edge and ends at y = rr, so the rr rows at the top still
        // lack their right halves and are drawn next.
        for (int j = nr - 1; j >= 0; --j) { rights(H - (nr - j) * rh, rh); step(); }
        rights(0, rr); step();
        rights(nr * rh, rr); step();
        break;
    }
    case 21: {
        for (int k = 0; k < nc; ++k) {
            for (int j = 0; j < nr; ++j) blit(k * cw, j * rh, cw, rh2);
            blit(k * cw, nr * rh, cw, rr / 2);
            step();
        }
        for (int j = 0; j < nr; ++j) blit(nc * cw, j * rh, rw, rh - rh2);
        step();
        // A second sweep in the same direction fills the lower halves, where effect 19 would
        // return from the right.
        for (int k = 0; k < nc; ++k) {
            for (int j = 0; j < nr; ++j) blit(k * cw, j * rh + rh2, cw, rh - rh2);
            blit(k * cw, nr * rh + rr / 2, cw, rr - rr / 2);
            step();
        }
        for (int j = 0; j < nr; ++j) blit(nc * cw, j * rh + rh2, rw, rh - rh2);
        blit(nc * cw, nr * rh, rw, rr);
        step();
        break;
    }
    case 22: {
        const int left = Vb::CLng(cw / 2.0);
        for (int j = 0; j < nr; ++j) {
            for (int k = 0; k < nc; ++k) blit(k * cw, j * rh, left, rh);
            blit(nc * cw, j * rh, Vb::CLng(rw / 2.0), rh);
            step();
        }
        // The remainder is copied at full width here, without being split into halves.
        blit(0, nr * rh, W, rr); step();
        for (int j = 0; j < nr; ++j) {
            for (int k = 0; k < nc; ++k) blit(k * cw + cw2, j * rh, cw - cw2, rh);
            blit(nc * cw + rw / 2, j * rh, rw - rw / 2, rh);
            step();
        }
        blit(0, nr * rh, W, rr); step();
        break;
    }
    case 23:
        for (int s = 1; s <= 10; ++s) {
            // Each row band opens downwards in ten stages: rh = 20 shows 2, 4 and so on up to 20
            // lines. The remainder row opens in proportion.
            const int lines = Vb::CLng(rh * s / 10.0);
            for (int j = 0; j < nr; ++j) blit(0, j * rh, W, lines, srcX, j * rh);
            blit(0, nr * rh, W, Vb::CLng(rr * s / 10.0), srcX, nr * rh);
            step();
        }
        break;
    case 24:
        for (int s = 1; s <= 10; ++s) {
            const int px = Vb::CLng(cw * s / 10.0);
            for (int k = 0; k < nc; ++k) blit(k * cw, 0, px, H);
            step();
            // Drawn after the step, so the remainder column appears one stage later than the
            // others. Its last part is shown by the closing present() in BltTransition.
            blit(nc * cw, 0, Vb::CLng(rw * s / 10.0), H);
        }
        break;
    case 25:
        for (int n = 10; n >= 0; --n) {
            // The inset shrinks from half a cell to 0, so blocks grow out of the cell centres:
            // with cw = 20 the width is 0 at n = 10, 10 at n = 5 and 20 at n = 0. The loops run to
            // nc and nr inclusive to take in the remainders.
            const int ix = Vb::CLng((cw / 2.0) * n / 10.0), iy = Vb::CLng((rh / 2.0) * n / 10.0);
            const int ixr = Vb::CLng((rw / 2.0) * n / 10.0), iyr = Vb::CLng((rr / 2.0) * n / 10.0);
            for (int k = 0; k <= nc; ++k) {
                const bool remCol = k == nc;
                const int cx = k * cw, w = remCol ? rw : cw, inx = remCol ? ixr : ix;
                for (int j = 0; j <= nr; ++j) {
                    const bool remRow = j == nr;
                    const int cy = j * rh, h = remRow ? rr : rh, iny = remRow ? iyr : iy;
                    blit(cx + inx, cy + iny, w - 2 * inx, h - 2 * iny);
                }
            }
            step(false);
        }
        break;
    case 26: {
        const int perRow = std::max(1, Vb::CLng(W / 7.0));
        // Tiles of 7 x 6 pixels are copied in random order. The count is generous, and blit clips
        // tiles that fall outside: for 100 x 60, perRow is 14 and the numbers run from 0 to 168,
        // where tile 30 lands at (14, 12).
        const int n = Vb::CLng((W / 7.0 + 1) * (H / 6.0 + 1));
        std::vector<int> order(size_t(n) + 1);
        std::iota(order.begin(), order.end(), 0);
        std::mt19937 rng(std::random_device{}());
        std::shuffle(order.begin(), order.end(), rng);
        // Groups the tiles into about twenty steps: 169 tiles give groups of 8, so 21 full groups
        // and a last step for the one left over. The shuffle does not affect this count.
        const size_t chunk = std::max<size_t>(1, order.size() / 20);
        for (size_t i = 0; i < order.size(); ++i) {
            const int b = order[i];
            blit((b % perRow) * 7, (b / perRow) * 6, 7, 6);
            if ((i + 1) % chunk == 0 || i + 1 == order.size())
                step(false);
        }
        break;
    }
    case 27: {
        const int half = W / 2, srcRight = Vb::CLng(W / 2.0);
        for (int j = 0; j < nr; ++j) {
            blit(0, j * rh, half, rh);
            blit(half, H - (j + 1) * rh, W - half, rh, srcRight, H - (j + 1) * rh);
            step();
        }
        // The left half came down from the top and lacks the bottom remainder; the right half came
        // up from the bottom and lacks the top one.
        blit(0, nr * rh, half, rr);
        blit(half, 0, W - half, rr, srcRight, 0);
        step();
        break;
    }
    default: { // 28
        const int half = Vb::CLng(H / 2.0);
        for (int k = 0; k < nc; ++k) {
            // The top half is uncovered from the left and the bottom half from the right, so their
            // remainders end up at opposite ends.
            blit(k * cw, 0, cw, half);
            blit(W - (k + 1) * cw, half, cw, half);
            step();
        }
        blit(nc * cw, 0, rw, half);
        blit(0, half, rw, half);
        step();
        break;
    }
    }
}

int normalisedEffect(int effect)
{
    // run() has no patterns for 15 and 16, so they share those of 1 and 2. Numbers outside 1 to
    // 28, such as 0 or 40, become 28.
    if (effect == 15)
        return 1;
    if (effect == 16)
        return 2;
    return effect < 1 || effect > 28 ? 28 : effect;
}

} // namespace

void PauseTransitionStep(int ms)
{
    if (ms <= 0)
        return;
    // The monotonic clock cannot jump at midnight; the sleep leaves the processor to others.
    QElapsedTimer t;
    t.start();
    // A sleep may end early, so the clock is asked again. Time may also run out between the test
    // and the sleep; the minimum of 1 keeps a zero or negative rest from reaching msleep, which
    // takes an unsigned value.
    while (t.elapsed() < ms)
        QThread::msleep(std::max<qint64>(1, ms - t.elapsed()));
}

void BltTransition(QImage& dest, int x, int y, int width, int height, const QImage& src, int srcX,
                   int srcY, int effect, int stepDelayMs, const PresentStep& present)
{
    Q_UNUSED(srcY);
    // Nothing is drawn and present is not called for an empty area or a null image.
    if (width <= 0 || height <= 0 || dest.isNull() || src.isNull())
        return;
    // blit and scrollRows treat pixels as 32-bit values. The conversion replaces the caller's
    // image, which may therefore come back in another format.
    if (dest.format() != QImage::Format_RGB32 && dest.format() != QImage::Format_ARGB32
        && dest.format() != QImage::Format_ARGB32_Premultiplied)
        dest = dest.convertToFormat(QImage::Format_RGB32);
    const QImage source = src.format() == dest.format() ? src : src.convertToFormat(dest.format());
    Run r(&dest, x, y, width, height, &source, stepDelayMs, &present);
    r.srcX = srcX;
    r.run(normalisedEffect(effect));
    // The patterns leave gaps in narrow areas (fewer pixels than columns); the new picture must be
    // whole at the end whatever the size.
    r.whole();
    // This closing call comes on top of those made by the steps and is not part of
    // TransitionStepCount.
    if (present)
        present();
}

int TransitionStepCount(int width, int height, int effect)
{
    // Null images and a null callback will do, because a countOnly run returns before using them.
    QImage none;
    Run r(&none, 0, 0, width, height, &none, 0, nullptr);
    r.countOnly = true;
    r.run(normalisedEffect(effect));
    return r.steps;
}

} // namespace BitBltTrans
