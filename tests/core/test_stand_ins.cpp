// Windows of subsystems still to come: whatever a person presses to reach one gets the same plain
// answer instead of nothing at all.
#include "WindowLabels.h"
#include "TestEnv.h"

#include "core/Services.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

class StandInTest : public QuendaTest {};

/// Shows `text` in the plain message box and hands `look` the box and its label while it is up.
void lookAtPlainMessage(const QString& text, const std::function<void(QMessageBox*, QLabel*)>& look)
{
    Services::resetHooks();
    int looked = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        ++looked;
        look(box, label);
        box->accept();
    });
    Services::hooks().plainMessageBox(text);
    EXPECT_EQ(looked, 1);
}

TEST_F(StandInTest, EveryReachableWindowThatIsNotThereYetSaysSo)
{
    Services::Hooks& h = Services::hooks();
    const struct {
        std::function<void()> press;
        const char* what;
    } windows[] = {
        {[&] { h.showFormVoiceCommand(); }, "Voice commands"},
        {[&] { h.showSmallDictionary(nullptr); }, "The dictionary window"},
    };
    for (const auto& w : windows) {
        messages.clear();
        w.press();
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(w.what) + " is not available in this version yet."});
    }
}

// The plain message box names a long file in full: its words wrap inside the box rather than run
// past its right edge.
TEST_F(StandInTest, APlainMessageWithALongFileNameShowsItWhole)
{
    const QString path = "/home/learner/.local/share/quenda/1010/Res/SomeoneWithAVeryLongName/"
                         "T2U01A01_answers_of_the_first_activities_page_kept_for_later.var";
    const QString text = "The file " + path + " cannot be written.";
    lookAtPlainMessage(text, [&](QMessageBox* box, QLabel* label) {
        QString shown = label->text();
        shown.remove(QChar(0x200B));
        EXPECT_EQ(shown, text) << "the words as given";
        const QRect inside = box->rect();
        EXPECT_TRUE(inside.contains(QRect(label->mapTo(box, QPoint(0, 0)), label->size()))) << "the label inside the box";
        // Every piece between two places the label may break fits its width.
        const QStringList pieces = label->text().split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]")), Qt::SkipEmptyParts);
        for (const QString& piece : pieces)
            EXPECT_LE(label->fontMetrics().horizontalAdvance(piece), label->width()) << piece.toStdString();
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "lines cut off at the bottom";
    });
}

// A plain message that begins with a learner's Farsi name is still an English sentence: it reads
// left to right from the label's left edge.
TEST_F(StandInTest, APlainMessageBeginningWithAFarsiNameReadsLeftToRight)
{
    const QString text = QStringLiteral("\"علی\" has no work on this computer to back up; no backup was made.");
    lookAtPlainMessage(text, [](QMessageBox* box, QLabel* label) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        const QImage image = label->grab().toImage();
        const QColor ground(image.pixel(image.width() - 1, image.height() - 1));
        const int first = WindowLabels::inkColumns(image, image.rect(), ground).first;
        EXPECT_GE(first, 0) << "the label shows its words";
        EXPECT_LE(first, label->contentsRect().left() + 3) << "the words start at the label's left edge";
    });
}

} // namespace
