#include "records/windows/NamesByDirection.h"

#include "platform/PersianLetters.h"
#include "records/LearnerList.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QToolTip>

#include <algorithm>

namespace Records {
namespace {

/// The row's text with the mark that tells it from a look-alike row of the same column.
QString markedText(const QAbstractItemModel* model, int row, int column)
{
    const QString text = model->index(row, column).data(Qt::DisplayRole).toString();
    QStringList names;
    for (int r = 0; r < model->rowCount(); ++r)
        names.append(Platform::storedLetters(model->index(r, column).data(Qt::DisplayRole).toString()));
    const QString mark = LookAlikeMark(Platform::storedLetters(text), names);
    return mark.isEmpty() ? text : text.trimmed() + u' ' + mark;
}

class ByDirection : public QStyledItemDelegate {
public:
    ByDirection(QObject* parent, bool learners) : QStyledItemDelegate(parent), m_learners(learners) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_learners && index.model())
            option->text = markedText(index.model(), index.row(), index.column());
        // The side follows the name, not the window: a Farsi name starts at the right edge.
        if (option->text.isRightToLeft()) {
            option->direction = Qt::RightToLeft;
            option->displayAlignment = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;
        }
    }

    // In a list the row is the list's width: the right edge a Farsi name starts from is always in
    // sight (a wider row would carry it out of view), and a name longer than the row is cut short
    // at its end, whole on hover.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (const auto* list = qobject_cast<const QListView*>(option.widget))
            size.setWidth(std::min(size.width(), list->viewport()->width()));
        return size;
    }
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() == QEvent::ToolTip && index.isValid() && index.data(Qt::ToolTipRole).isNull()) {
            QStyleOptionViewItem shown = option;
            initStyleOption(&shown, index);
            if (shown.fontMetrics.horizontalAdvance(shown.text) > shown.rect.width() - 8) {
                QToolTip::showText(event->globalPos(), shown.text, view, shown.rect);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    bool m_learners;
};

} // namespace

void ShowNamesByDirection(QAbstractItemView* view, bool learners)
{
    view->setItemDelegate(new ByDirection(view, learners));
    if (auto* list = qobject_cast<QListView*>(view)) {
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Laid out again when its width changes (a scroll bar comes or goes), so no row outgrows it.
        list->setResizeMode(QListView::Adjust);
    }
}

namespace {

/// The learner's name as shown (the yeh Persian, her own kaf) and the mark that tells her from a
/// learner of the list whose name reads as hers (empty when none does).
std::pair<QString, QString> nameAndMark(const QString& name)
{
    const QString own = Platform::storedLetters(name.trimmed());
    return {Platform::shownName(own), LookAlikeMark(own, ReadUsersFile().names)};
}

QString isolated(const QString& words)
{
    return QChar(0x2068) + words + QChar(0x2069);
}

} // namespace

QString LearnerNameShown(const QString& name)
{
    const auto [shown, mark] = nameAndMark(name);
    return mark.isEmpty() ? shown : shown + u' ' + mark;
}

QString LearnerNameInSentence(const QString& name)
{
    const auto [shown, mark] = nameAndMark(name);
    const QString quoted = u'"' + (shown.isRightToLeft() ? isolated(shown) : shown) + u'"';
    return mark.isEmpty() ? quoted : quoted + u' ' + isolated(mark);
}

void ShowLearnerName(QLabel* label, const QString& name)
{
    const QString text = LearnerNameShown(name);
    const QString fits = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
    label->setText(fits);
    label->setToolTip(fits == text ? QString() : text);
    label->setAlignment((text.isRightToLeft() ? Qt::AlignRight | Qt::AlignAbsolute : Qt::AlignLeft | Qt::AlignAbsolute)
                        | Qt::AlignVCenter);
}

LearnerNameBox::LearnerNameBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new ByDirection(this, true));
}

QString LearnerNameBox::shownText(int row) const
{
    return row < 0 || row >= count() ? QString() : markedText(model(), row, modelColumn());
}

void LearnerNameBox::paintEvent(QPaintEvent* event)
{
    const QString text = shownText(currentIndex());
    if (!text.isRightToLeft() && text == currentText()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (!text.isRightToLeft()) {
        option.currentText = text;
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return;
    }
    // The frame and the arrow as the style draws them; the name from the right edge of its field.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
                            .adjusted(2, 0, -2, 0);
    QTextOption layout(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    layout.setTextDirection(Qt::RightToLeft);
    layout.setWrapMode(QTextOption::NoWrap);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(QRectF(field), fontMetrics().elidedText(text, Qt::ElideRight, field.width()), layout);
}

} // namespace Records
