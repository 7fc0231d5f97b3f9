#include "shell/ButtonBalloon.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace Shell {

namespace {

const char* const kName = "ButtonBalloon";
constexpr int kGap = 6;         // between the button and the balloon
constexpr int kMargin = 4;      // between the balloon and the edge of the area
constexpr int kPadX = 7, kPadY = 5; // inside the balloon's border
constexpr int kMaxTextWidth = 300;

QPointer<QWidget> g_pressed;

/// The balloon: a label of the window that goes away by itself, or at the next press or key
/// anywhere in the program.
class Balloon : public QLabel {
public:
    explicit Balloon(QWidget* window) : QLabel(window)
    {
        setObjectName(QString::fromLatin1(kName));
        setWordWrap(true);
        // No indent of half an "x" beside the border: the text gets the width it was measured for.
        setIndent(0);
        setMargin(0);
        setFocusPolicy(Qt::NoFocus);
        // A font of its own: a start screen's own fonts (large captions) would not fit the measure.
        QFont f = QApplication::font();
        f.setPointSize(10);
        f.setBold(false);
        setFont(f);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; color: black; border: 1px solid #5a5a5a;"
                                     " border-radius: 4px; padding: %1px %2px; }")
                          .arg(kPadY)
                          .arg(kPadX));
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { hide(); });
        hide();
    }

    void showFor(int ms)
    {
        show();
        raise();
        m_timer.start(ms);
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            hide();
            break;
        default:
            break;
        }
        return false;
    }
    void hideEvent(QHideEvent* e) override
    {
        m_timer.stop();
        qApp->removeEventFilter(this);
        QLabel::hideEvent(e);
    }

private:
    QTimer m_timer;
};

/// The first place of below, above, right and left of the button that lies inside the area, clear
/// of the button and of the window's other controls; where each of them covers another control,
/// the first that is clear of the button; below, pushed inside the area, when none is.
QRect placeBeside(const QRect& button, QSize size, const QRect& area, const QList<QRect>& others)
{
    const QRect inner = area.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const auto fit = [&inner](QRect r) {
        r.moveLeft(std::clamp(r.left(), inner.left(), std::max(inner.left(), inner.right() + 1 - r.width())));
        r.moveTop(std::clamp(r.top(), inner.top(), std::max(inner.top(), inner.bottom() + 1 - r.height())));
        return r;
    };
    const int midX = button.center().x() - size.width() / 2;
    const int midY = button.center().y() - size.height() / 2;
    const QRect tries[] = {
        QRect(QPoint(midX, button.bottom() + 1 + kGap), size),
        QRect(QPoint(midX, button.top() - kGap - size.height()), size),
        QRect(QPoint(button.right() + 1 + kGap, midY), size),
        QRect(QPoint(button.left() - kGap - size.width(), midY), size),
    };
    std::optional<QRect> firstClear;
    for (const QRect& t : tries) {
        // Only along the button's side: a balloon pushed back over the button would hide its caption.
        const QRect r = fit(t);
        if (!inner.contains(r) || r.intersects(button))
            continue;
        if (std::none_of(others.cbegin(), others.cend(), [&r](const QRect& o) { return o.intersects(r); }))
            return r;
        if (!firstClear)
            firstClear = r;
    }
    return firstClear ? *firstClear : fit(tries[0]);
}

} // namespace

void setPressedControl(QWidget* control)
{
    g_pressed = control;
}

QWidget* pressedControl()
{
    return g_pressed.data();
}

int balloonMilliseconds(const QString& sentence)
{
    // About four words a second, and never less than five seconds.
    return std::max(5000, 2500 + 70 * int(sentence.size()));
}

QLabel* showButtonBalloon(QWidget* window, QWidget* button, const QString& sentence, QRect area)
{
    if (!window)
        return nullptr;
    auto* balloon = window->findChild<Balloon*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
    if (!balloon)
        balloon = new Balloon(window);
    if (area.isEmpty())
        area = window->rect();
    const int textWidth = std::min(kMaxTextWidth, std::max(60, area.width() - 2 * (kMargin + kPadX + 1)));
    // Measured after the style sheet is applied, with the font the label then draws.
    balloon->ensurePolished();
    const QFontMetrics fm(balloon->font());
    const QRect text = fm.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, sentence);
    // The border, the padding and a pixel either way so that the label wraps as measured.
    QSize size(text.width() + 2 * (kPadX + 1) + 2, text.height() + 2 * (kPadY + 1));
    balloon->setText(sentence);
    // The label's own measure wins where it needs more room (a wrap the metrics did not foresee).
    size.setHeight(std::max(size.height(), balloon->heightForWidth(size.width())));
    balloon->setFixedSize(size);
    // The window's other controls, which the balloon keeps clear of where it can (not the
    // background pictures, which fill much of the window).
    QList<QRect> others;
    for (QWidget* c : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c != balloon && c != button && c->isVisible() && !c->isWindow()
            && c->width() * c->height() < area.width() * area.height() / 4)
            others << c->geometry();
    QRect at;
    if (button && button->isVisible() && window->isAncestorOf(button))
        at = placeBeside(QRect(button->mapTo(window, QPoint(0, 0)), button->size()), size, area, others);
    else
        at = placeBeside(QRect(area.center().x(), area.bottom() - area.height() / 4, 1, 1), size, area, others);
    balloon->move(at.topLeft());
    balloon->showFor(balloonMilliseconds(sentence));
    return balloon;
}

QLabel* shownButtonBalloon(QWidget* window)
{
    if (!window)
        return nullptr;
    QLabel* balloon = window->findChild<QLabel*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
    return balloon && balloon->isVisible() ? balloon : nullptr;
}

} // namespace Shell
