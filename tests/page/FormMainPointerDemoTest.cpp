// The demo book in the real page window: hovering the dialogue shows its Farsi meanings, and a press
// on every object of the demo pages does its action or says what is not there yet.
#include "TestEnv.h"

#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/InternetNavigator1.h"
#include "controls/PictureScrollBar.h"
#include "core/FormShowMsg.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "page/PagePointer.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

namespace {

class PointerDemoTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (!demoEditionBuilt())
            GTEST_SKIP() << "the demo edition is not built";
        ProgramState& s = programState();
        useDemoEdition(dir(), "T0", "U02", {{"Lesson", "L", "Lesson", 0, 0}});
        s.TranslateButtonPos = {642, 0};
        s.DicNotFoundText = QString::fromUtf8("یافت نشد");
        Lock::SaveOptionFlag("Transition", true);
        Lock::SaveOptionFlag("OptionBlackBack", true);
        QDir().mkpath(QFileInfo(Module1::PathManager("x.var", false, 0)).absolutePath());
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            messages.append(text);
            return 1;
        };
    }
    void TearDown() override
    {
        delete FormMain::instance();
        FormShowMsgText::Unload();
        FormShowMsg::Unload();
        leaveDemoEdition();
        QuendaTest::TearDown();
    }
};

QPoint centre(const PageObjectRecord& o)
{
    return QPoint((o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2);
}

/// The object's centre on the visible page, scrolling the page to it first.
QPoint visible(FormMain* f, const PageObjectRecord& o)
{
    const QPoint c = centre(o);
    f->VScroll1->setValue(std::clamp(c.y() - f->PictureMain->height() / 2, 0, std::max(0, f->VScroll1->Max())));
    return c - QPoint(f->HScroll1->Value(), f->VScroll1->Value());
}

TEST_F(PointerDemoTest, DialogueMeaningsAndEveryPressOfTheDemoPage)
{
    FormMain::showFormMain();
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(programState().CurrentPageKey, "T0U02L01");
    const QList<PageObjectRecord> page = f->model.PageObjects;
    ASSERT_GE(page.size(), 8);
    const QByteArray before = PageFile::encodeRecords(page);

    // Hovering the first dialogue line with the translate button down shows its Farsi meaning.
    int firstLine = -1;
    for (int i = 0; i < page.size() && firstLine < 0; ++i)
        if (Page::isScriptLine(page[i]) && page[i].Solid == 0)
            firstLine = i;
    ASSERT_GE(firstLine, 0);
    f->ButtonTranslate->setisbuttondown(true);
    const QPoint line = visible(f, page[firstLine]);
    f->PictureMain_MouseMove(0, 0, line.x(), line.y());
    ASSERT_TRUE(f->LabelMeaning->isVisible());
    // The page file's Arabic yeh and kaf (code page 1256) are shown in their Persian forms.
    QString farsi = Page::splitTranslation(page[firstLine].Text, 10).translation;
    EXPECT_FALSE(farsi.isEmpty());
    EXPECT_TRUE(farsi.contains(QChar(0x064A)));
    farsi.replace(QChar(0x064A), QChar(0x06CC)).replace(QChar(0x0643), QChar(0x06A9));
    EXPECT_EQ(f->LabelMeaning->text(), farsi);
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    f->grab().save(QUENDA_BINARY_DIR "/screens/pointer_demo_hover.png");

    // The hover picture of an icon.
    for (int i = 0; i < page.size(); ++i)
        if (page[i].ObjectType == OTMessageText) {
            const QPoint p = visible(f, page[i]);
            f->PictureMain_MouseMove(0, 0, p.x(), p.y());
            EXPECT_TRUE(f->LabelMeaning->isVisible());
            EXPECT_EQ(f->LabelMeaning->text(), trimField(page[i].Text));
            f->grab().save(QUENDA_BINARY_DIR "/screens/pointer_demo_hover_icon.png");
        }
    EXPECT_EQ(PageFile::encodeRecords(f->model.PageObjects), before) << "hovering changed a record";

    // A press on every object: its action, or a word on what is missing.
    QList<QUrl> opened;
    InternetNavigator1::setOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    QStringList movies;
    QStringList roleChoices;
    Services::hooks().showRolePlayStart = [&roleChoices](const QString& text) { roleChoices << text.trimmed(); };
    Services::hooks().showMoviePlayer = [&movies](bool newer) {
        movies << programState().MovieFile + (newer ? QStringLiteral(" newer") : QStringLiteral(" older"));
    };
    for (int i = 0; i < page.size(); ++i) {
        const PageObjectRecord& o = page[i];
        if (o.ObjectType == OTHyperlinkIcon)
            continue; // the page link leaves the page: last
        messages.clear();
        programState().ClickedSoundFile.clear();
        const QPoint p = visible(f, o);
        f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
        f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
        switch (o.ObjectType) {
        case OTSoundHyperlink:
            if (o.Associate != 14) // a word link names its sound by its text
                EXPECT_EQ(programState().ClickedSoundFile, trimField(o.Text)) << i;
            else if (o.Solid == 0)
                EXPECT_EQ(programState().ClickedSoundFile, trimField(o.PicID)) << i;
            break;
        case OTMovie:
            // the older player (no modifier key) on the unit's movie in the media's movie folder
            EXPECT_EQ(movies, QStringList{programState().MediaFolder + "123.tzh/AVI/T0U02.avi older"});
            EXPECT_EQ(programState().MovieSubtitleFile, "T0U02.tit");
            break;
        case OTHyperlink:
            if (trimField(o.Text).endsWith("swf")) // the Flash movie opens in design mode only
                break;
            EXPECT_EQ(messages.size(), 1) << "object " << i << " type " << int(o.ObjectType);
            break;
        case OTRolePlay:
            // the role choice takes the object's text (its own window is tested with the movies)
            EXPECT_EQ(roleChoices.value(roleChoices.size() - 1), trimField(o.Text)) << i;
            break;
        case OTMessageText:
            EXPECT_TRUE(programState().MessageTextOpen);
            f->PictureMain_DblClick();
            EXPECT_FALSE(programState().MessageTextOpen);
            break;
        case OTMessage:
            EXPECT_TRUE(programState().MessagePictureOpen);
            if (FormShowMsg* viewer = FormShowMsg::Instance())
                viewer->grab().save(QUENDA_BINARY_DIR "/screens/pointer_demo_message.png");
            f->PictureMain_DblClick();
            EXPECT_FALSE(programState().MessagePictureOpen);
            break;
        default:
            break;
        }
    }
    for (const PageObjectRecord& o : page)
        if (o.ObjectType == OTHyperlinkIcon) {
            const QPoint p = visible(f, o);
            f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
            f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
            EXPECT_EQ(programState().CurrentPageKey, "T0U01L01");
        }
    InternetNavigator1::setOpener({});
}

} // namespace

namespace {

/// The demo's first lesson page: its page link, the page it opens, and a link whose page the book
/// lacks, which says so and leaves the learner on the page she was on.
TEST_F(PointerDemoTest, PageLinksOpenTheirPageOrLeaveTheLearnerWhereSheIs)
{
    leaveDemoEdition(); // the set-up's unit 2: this walk starts on unit 1
    useDemoEdition(dir(), "T0", "U01", {{"Lesson", "L", "Lesson", 0, 0}});
    FormMain::showFormMain();
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(programState().CurrentPageKey, "T0U01L01");
    int link = -1;
    for (int i = 0; i < f->model.PageObjects.size() && link < 0; ++i)
        if (f->model.PageObjects[i].ObjectType == OTHyperlink)
            link = i;
    ASSERT_GE(link, 0) << "the page has a page link";
    const QList<PageObjectRecord> page = f->model.PageObjects;
    const PageObjectRecord linkObject = page[link];
    const auto pressLink = [&] {
        const QPoint p = visible(f, linkObject);
        f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
        f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
    };
    const auto tabsShown = [f] {
        int n = 0;
        for (Button* tab : f->CmdTab)
            n += tab->isVisible() ? 1 : 0;
        return n;
    };
    const struct {
        const char* target; // empty: the demo's own link
        const char* pageAfter;
        const char* message;
    } cases[] = {
        {"", "T0U02L01", nullptr},
        {"T0U01L09", "T0U01L01", "Invalid Path Or File Not Found: T0U01L09"},
        {"U01L01", "T0U01L01", "Invalid Path Or File Not Found: U01L01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        f->SetCurrentUnitLessonPartAndPage("T0U01L01", 0, 0, true);
        ASSERT_EQ(f->model.PageObjects.value(link).ObjectType, OTHyperlink);
        messages.clear();
        const QString unitBefore = programState().UnitCode;
        const QString fieldBefore = f->TextUnitNumber->text();
        const int tabsBefore = tabsShown();
        EXPECT_GE(tabsBefore, 1);
        if (*c.target)
            f->model.PageObjects[link].Text = QString::fromLatin1(c.target);
        pressLink();
        EXPECT_EQ(programState().CurrentPageKey, c.pageAfter);
        EXPECT_GE(tabsShown(), 1) << "the part tabs are there";
        if (c.message) {
            EXPECT_EQ(messages, QStringList{c.message});
            EXPECT_EQ(programState().UnitCode, unitBefore) << "the unit stays";
            EXPECT_EQ(tabsShown(), tabsBefore) << "the part tabs stay";
            EXPECT_EQ(f->TextUnitNumber->text(), fieldBefore) << "the unit field stays";
            EXPECT_EQ(f->model.PageObjects.size(), page.size()) << "the page's objects stay";
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            QDir().mkpath(QUENDA_BINARY_DIR "/screens");
            f->grab().save(QUENDA_BINARY_DIR "/screens/pointer_demo_page_link.png");
        }
    }
}

} // namespace

namespace {

/// The texts a learner reads on the demo's activities page are lesson words, not the author's notes
/// about the Select box the page carries for design mode.
TEST_F(PointerDemoTest, ActivitiesPageTextsAreTheUnitsWords)
{
    QFile lessonsFile(QStringLiteral(QUENDA_SOURCE_DIR "/demo/content/lessons.json"));
    ASSERT_TRUE(lessonsFile.open(QIODevice::ReadOnly));
    QStringList unitWords;
    const QJsonArray units = QJsonDocument::fromJson(lessonsFile.readAll()).object().value("units").toArray();
    for (const QJsonValue& w : units.first().toObject().value("words").toArray())
        unitWords << w.toString();
    ASSERT_FALSE(unitWords.isEmpty());

    leaveDemoEdition();
    useDemoEdition(dir(), "T2", "U01", {{"Lesson", "L", "Lesson", 0, 0}, {"Activities", "A", "Activities", 0, 0}});
    FormMain::showFormMain();
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    f->SetCurrentUnitLessonPartAndPage("T2U01A01", 0, 0, true);
    ASSERT_EQ(programState().CurrentPageKey, "T2U01A01");
    QStringList texts;
    for (const PageObjectRecord& o : f->model.PageObjects)
        if (o.ObjectType == OTText && !o.Invisible)
            texts << trimField(o.Text);
    ASSERT_FALSE(texts.isEmpty());
    bool listed = false;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        for (const char* note : {"Select box", "inside"})
            EXPECT_FALSE(text.contains(QLatin1String(note), Qt::CaseInsensitive)) << "an author's note";
        if (text.startsWith("Words:")) {
            listed = true;
            for (const QString& word : text.mid(6).split(u',', Qt::SkipEmptyParts))
                EXPECT_TRUE(unitWords.contains(word.trimmed())) << word.toStdString() << " is not a word of unit 01";
        }
    }
    EXPECT_TRUE(listed) << texts.join('|').toStdString();
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    f->grab().save(QUENDA_BINARY_DIR "/screens/pointer_demo_activities.png");
}

} // namespace
