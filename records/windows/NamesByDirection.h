#pragma once
// Lists of names as a Farsi reader reads them: a name written right to left stands at the right edge
// of its row and is laid out from the right; in a list of learners, two whose names read alike (the
// kaf forms, a half space for a space) are told apart by a mark after one of them
// (Records::LookAlikeMark). The rows keep
// their texts: the mark and the side are how they are drawn.
#include <QComboBox>

class QAbstractItemView;
class QLabel;

namespace Records {

/// Draws the rows of the view by their names' direction; `learners`: with the look-alike mark.
void ShowNamesByDirection(QAbstractItemView* view, bool learners = false);

/// The learner's name as it is shown alone (a label, a question): as stored with the yeh in its
/// Persian form, and with the look-alike mark where another learner of the list reads as she does.
QString LearnerNameShown(const QString& name);

/// The learner's name as a sentence names her: in quotes, as LearnerNameShown shows her, with the
/// look-alike mark after the quotes as the lists show it ('"كامران" (ك)'). A Farsi name and the mark
/// are each set apart (first-strong isolates), so that in an English sentence neither turns the
/// sentence right to left nor takes the words around it into its own direction.
QString LearnerNameInSentence(const QString& name);

/// Shows the learner's name (LearnerNameShown) in the label, from its right edge when it is a Farsi
/// name; a name longer than the label is cut short at its end, whole on hover.
void ShowLearnerName(QLabel* label, const QString& name);

/// A box that shows the chosen learner and lists the learners, each by her name's direction and
/// with the look-alike mark, the box's own face too.
class LearnerNameBox : public QComboBox {
public:
    explicit LearnerNameBox(QWidget* parent = nullptr);
    /// The text the face shows for the row: the name, with its mark where it has a look-alike.
    QString shownText(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Records
