// Farsi in the installed demo edition, through the real windows: the program starts on a copy of the
// installed program folder with an empty home, the learner opens Book 2, goes to a dialogue page,
// presses Translate and rests the pointer on a dialogue line, then on a hint. What the label shows
// is compared, as pixels, with the shaper's own output drawn in the edition's display font.
#include "ShellTestSupport.h"
#include "shell/FormSelectBook.h"

#include "app/ProgramServices.h"
#include "controls/Button.h"
#include "controls/FarsiShaper.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Startup.h"
#include "page/FormMain.h"
#include "page/PagePointer.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>

#include <functional>

namespace {

const QString kInstalled = QStringLiteral(QUENDA_BINARY_DIR "/dist/");

/// The text of a picture as black on white, cut to its bounding box: the pixels that stand out from
/// the ground (the colour of the top-left corner), light on dark or dark on light.
QImage ink(const QImage& image)
{
    const int ground = qGray(image.pixel(0, 0));
    QImage mask(image.size(), QImage::Format_RGB32);
    mask.fill(Qt::white);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - ground) > 96) {
                mask.setPixel(x, y, qRgb(0, 0, 0));
                box |= QRect(x, y, 1, 1);
            }
    return mask.copy(box);
}

/// The share of pixels (0 to 1) in which two pictures of text differ, placed at their top left.
double difference(const QImage& a, const QImage& b)
{
    const QSize size = a.size().expandedTo(b.size());
    int differ = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool da = a.valid(x, y) && qGray(a.pixel(x, y)) < 128;
            const bool db = b.valid(x, y) && qGray(b.pixel(x, y)) < 128;
            differ += da != db;
        }
    return double(differ) / std::max(1, size.width() * size.height());
}

/// The text's ink, drawn alone on white in the font: the reference to compare a label with.
QImage drawn(const QString& text, const QFont& font, Qt::LayoutDirection direction)
{
    QImage image(900, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.setLayoutDirection(direction);
    p.drawText(image.rect().adjusted(10, 10, -10, -10), Qt::AlignLeft | Qt::AlignTop, text);
    p.end();
    return ink(image);
}

/// The text's ink drawn alone on white as a label of that size and alignment places it: a text
/// set against the right edge starts at a fraction of a pixel that follows from its width, and
/// the letters round to other pixels than from a whole pixel at the left.
QImage drawnAs(const QString& text, const QFont& font, const QLabel* label)
{
    QImage image(label->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.setLayoutDirection(label->layoutDirection());
    p.drawText(label->contentsRect(), int(label->alignment()), text);
    p.end();
    return ink(image);
}

/// The label's text as it is on the window.
QImage shown(QWidget* window, QLabel* label)
{
    const QImage all = window->grab().toImage();
    return ink(all.copy(QRect(label->mapTo(window, QPoint(0, 0)), label->size())));
}

/// Lets events run until the condition holds or two seconds have passed; whether it holds.
bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 100 && !condition(); ++i)
        QTest::qWait(20);
    return condition();
}

void save(const QImage& image, const QString& name)
{
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    // Small pictures of text are kept four times larger, to be read.
    const int scale = image.width() < 300 ? 4 : 1;
    image.scaled(image.size() * scale).save(QStringLiteral(QUENDA_BINARY_DIR "/screens/") + name + ".png");
}

/// The columns between the ink of a label's words and its right edge as the window shows it (a
/// frame, where it has one, is its outermost columns and rows: they are left out).
int clearAtTheRight(QWidget* window, QLabel* label)
{
    const QImage all = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect r(label->mapTo(window, QPoint(0, 0)), label->size());
    const int ground = qGray(all.pixel(r.left() + 1, r.bottom() - 1));
    int last = -1;
    for (int x = r.left() + 1; x < r.right(); ++x)
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            if (std::abs(qGray(all.pixel(x, y)) - ground) > 96)
                last = x;
    save(all.copy(r), "farsi_translation_label_edge");
    return last < 0 ? -1 : r.right() - 1 - last;
}

class FarsiOnScreenTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!QFile::exists(kInstalled + "123.tzh/bin/CharMicrosoft.bin"))
            GTEST_SKIP() << "the demo edition is not installed (cmake --install)";
        // A copy of the installed program folder; its settings name the folder it lies in.
        const QString program = dir() + "prog/";
        ASSERT_TRUE(runAsInstalledCopy(kInstalled, program, dir() + "home"));
        Module3::SetCharTables(Module3::FarsiGlyphTableRecord());
    }
    void TearDown() override
    {
        delete FormMain::instance();
        Shell::destroyStartScreen();
        Module3::SetCharTables(Module3::FarsiGlyphTableRecord());
        ShellTest::TearDown();
    }
};

TEST_F(FarsiOnScreenTest, TranslationAndHintShowShapedFarsi)
{
    Module1::Main();
    EXPECT_FALSE(Module3::FarsiGlyphTables().isEmpty()) << "the glyph tables of the installed edition";
    // The media fonts are registered once the start screen is up and the events run.
    EXPECT_TRUE(waitFor([] { return QFontDatabase::families().contains("Quend"); })) << "the display font";
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->isVisible());
    ASSERT_TRUE(start->ButtonPush.contains(2));
    QTest::mouseClick(start->ButtonPush[2], Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return FormMain::instance() && FormMain::instance()->isVisible(); }));
    FormMain* f = FormMain::instance();
    // From the unit page to the second unit's dialogue.
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(f->ButtonUnitnavigator[2], Qt::LeftButton);
    ASSERT_EQ(programState().CurrentPageKey, "T2U02L01");
    ASSERT_TRUE(f->ButtonTranslate->isVisible()) << "the page has translations";
    QTest::mouseClick(f->ButtonTranslate, Qt::LeftButton);
    ASSERT_TRUE(f->ButtonTranslate->isbuttondown());

    // Resting the pointer on the first dialogue line shows its translation.
    const QList<PageObjectRecord> page = f->model.PageObjects;
    int line = -1;
    for (int i = 0; i < page.size() && line < 0; ++i)
        if (Page::isScriptLine(page[i]) && page[i].Solid == 0)
            line = i;
    ASSERT_GE(line, 0);
    const auto rest = [&](const PageObjectRecord& o) {
        // The page scrolls to the object first when it lies below the page area.
        if (o.Bottom - f->VScroll1->Value() > f->PictureMain->height())
            f->VScroll1->setValue(std::min(f->VScroll1->Max(), o.Top - 60));
        const QPoint at(o.Left + 8 - f->HScroll1->Value(), (o.Top + o.Bottom) / 2 - f->VScroll1->Value());
        QTest::mouseMove(f->PictureMain, at - QPoint(4, 0));
        QTest::mouseMove(f->PictureMain, at);
        const int index = int(&o - page.constData());
        EXPECT_TRUE(waitFor([&] { return f->HoverObjectIndex == index; })) << "the pointer rests on object " << index;
    };
    rest(page[line]);
    ASSERT_TRUE(f->LabelMeaning->isVisible()) << "the translation shows";
    save(f->grab().toImage(), "farsi_translation");

    const QString farsi = Page::splitTranslation(page[line].Text, 10).translation;
    ASSERT_FALSE(farsi.isEmpty());
    const QString shaped = Module3::ShapeFarsiText(farsi, "Flash", true);
    ASSERT_FALSE(shaped.isEmpty());
    const QFont display = f->LabelMeaning->font();
    const QImage label = shown(f, f->LabelMeaning);
    const QImage expected = drawnAs(shaped, display, f->LabelMeaning);
    save(label, "farsi_translation_label");
    save(expected, "farsi_translation_shaper");
    EXPECT_LT(std::abs(label.width() - expected.width()), 3);
    EXPECT_LT(difference(label, expected), 0.03);
    // Its first (rightmost) letter keeps a space's width clear of the label's right edge, as the
    // dictionaries' meaning labels do: between the letter's ink and the label's frame.
    EXPECT_GE(clearAtTheRight(f, f->LabelMeaning), QFontMetrics(display).horizontalAdvance(u' '));
    // The comparison tells apart the same letters left unjoined: every letter in its isolated form.
    QString unjoined;
    for (QChar c : farsi)
        unjoined.prepend(Module3::ShapeFarsiText(QString(c), "Flash", true));
    EXPECT_GT(difference(label, drawn(unjoined, display, Qt::LeftToRight)), 0.06);

    // A hint beside the dictionary line: a word and its Farsi meaning.
    int tip = -1;
    for (int i = 0; i < page.size() && tip < 0; ++i)
        if (page[i].ObjectType == OTshapeTip)
            tip = i;
    ASSERT_GE(tip, 0);
    const QString hint = trimField(page[tip].Text);
    ASSERT_TRUE(hint.contains(QChar(0x0627)) || hint.contains(QChar(0x0646))) << "a Farsi hint";
    rest(page[tip]);
    ASSERT_TRUE(f->LabelMeaning->isVisible()) << "the hint shows";
    EXPECT_EQ(f->LabelMeaning->text(), hint);
    save(f->grab().toImage(), "farsi_hint");
    const QImage hintShown = shown(f, f->LabelMeaning);
    save(hintShown, "farsi_hint_label");
    const QImage hintExpected = drawn(hint, f->LabelMeaning->font(), Qt::LeftToRight);
    EXPECT_LT(difference(hintShown, hintExpected), 0.03);
    QString hintUnjoined; // the same letters kept apart
    for (QChar c : hint)
        hintUnjoined += QString(c) + QChar(0x200C);
    EXPECT_GT(difference(hintShown, drawn(hintUnjoined, f->LabelMeaning->font(), Qt::LeftToRight)), 0.06);
}

// Every grammar page a learner reaches from the start screen (each book, each lesson unit, the
// Grammar tab): code page 1256 stores the Persian yeh and kaf as the Arabic letters, and the reader
// sees the Persian ones only.
TEST_F(FarsiOnScreenTest, EveryGrammarPageShowsPersianYehAndKaf)
{
    Module1::Main();
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    int grammarPages = 0, withYeh = 0;
    for (int book = 0; book <= 3; ++book) {
        SCOPED_TRACE("book button " + std::to_string(book));
        start = Shell::startScreen();
        ASSERT_NE(start, nullptr);
        if (!start->ButtonPush.contains(book) || !start->ButtonPush[book]->isVisible())
            continue;
        QTest::mouseClick(start->ButtonPush[book], Qt::LeftButton);
        if (!waitFor([] { return FormMain::instance() && FormMain::instance()->isVisible(); }))
            continue; // a book the pack does not open
        FormMain* f = FormMain::instance();
        for (int unit = 1; unit <= 3; ++unit) {
            f->ButtonUnitnavigator[2]->Click();
            for (auto it = f->CmdTab.begin(); it != f->CmdTab.end(); ++it) {
                if (!it.value()->isVisible() || it.value()->Caption() != u"Grammar")
                    continue;
                it.value()->Click();
                const QString text = f->WebBrowser1->toPlainText();
                SCOPED_TRACE(programState().CurrentPageKey.toStdString());
                ASSERT_TRUE(f->WebBrowser1->isVisible());
                ++grammarPages;
                withYeh += text.contains(QChar(0x06CC));
                EXPECT_FALSE(text.contains(QChar(0x064A)) || text.contains(QChar(0x0643))) << text.toStdString();
                break;
            }
        }
        f->ButtonControl_Click(0); // back to the start screen
        waitFor([] { return Shell::startScreen() && Shell::startScreen()->isVisible(); });
    }
    EXPECT_GE(grammarPages, 3) << "the lesson units' grammar pages";
    EXPECT_GT(withYeh, 0) << "a grammar page in Farsi, with the Persian yeh";
}

} // namespace
