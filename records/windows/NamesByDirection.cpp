#include "records/windows/NamesByDirection.h"

#include "platform/PersianLetters.h"
#include "records/LearnerList.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextOption>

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

private:
    bool m_learners;
};

} // namespace

void ShowNamesByDirection(QAbstractItemView* view, bool learners)
{
    view->setItemDelegate(new ByDirection(view, learners));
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
