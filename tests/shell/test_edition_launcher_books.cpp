// Book buttons of other editions as a developer reaches them: the installed program, an empty
// home, the edition started by the developer launcher's handler (editions 22 to 31 have no row of
// their own there, so their setup runs as the handler runs it), then a mouse press on the start
// screen. The demo carries pages of edition 10 only, so the page window is a recording hook and
// each press is judged by the state it leaves: book code, unit, rows, and which windows it asked for.
// Editions whose resource library the demo does not build run on a copy of the demo's library.
#include "core/DemoEdition.h"
#include "platform/Registry.h"
#include "ShellTestSupport.h"
#include "shell/FormHelp.h"
#include "shell/FormSelectBook.h"

#include "app/ProgramServices.h"
#include "controls/Button.h"
#include "core/BookCatalogue.h"
#include "core/EditionCatalogue.h"
#include "core/EditionSetup.h"
#include "core/EditionTable.h"
#include "core/FormSelectProgram.h"
#include "core/LearnerFolder.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Startup.h"
#include "core/SystemServices.h"
#include "core/windows/FormPopUp.h"
#include "page/FormMain.h"
#include "page/PageNavigation.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

const QString kInstalled = QStringLiteral(QUENDA_BINARY_DIR "/dist/");

class EditionLauncherBooksTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!QFile::exists(kInstalled + "Res/dll/Lindmoor32.dll"))
            GTEST_SKIP() << "the demo edition is not installed (cmake --install)";
        m_program = dir() + "prog/";
        ASSERT_TRUE(runAsInstalledCopy(kInstalled, m_program, dir() + "home"));
        // The openers as a full installation runs them: the copy's settings lose the demo's mark
        // (in the demo a book it does not carry says so and opens no window).
        QFile settings(m_program + "registry.ini");
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        QByteArray text = settings.readAll();
        settings.close();
        text.replace("[SoftWare\\QuendaDemo]\r\nDemo=True\r\n", "");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(text);
        settings.close();
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "home/registry.ini", m_program + "registry.ini"));
        ASSERT_FALSE(Module1::IsDemoInstallation());
        // The demo carries no media fonts of these editions: their setups say so, and go on.
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t,
                                                   const QString&) -> int16_t {
            messages.append(text);
            return 1;
        };
    }
    void TearDown() override
    {
        delete m_launcher;
        delete FormMain::instance();
        Shell::destroyStartScreen();
        FormPopUp::unload();
        ShellTest::TearDown();
    }

    // The edition as the launcher starts it; the page window and the learner windows are then
    // recorded instead of shown.
    FormSelectBook* start(int edition)
    {
        const Module1::EditionValues* row = Module1::EditionRow(edition);
        EXPECT_NE(row, nullptr);
        if (!row)
            return nullptr;
        const QString dll = m_program + "Res/dll/" + QString::fromLatin1(row->resourceDll);
        if (!QFile::exists(dll))
            EXPECT_TRUE(QFile::copy(m_program + "Res/dll/Lindmoor32.dll", dll));
        m_launcher = new FormSelectProgram;
        // The screen the extended start screens are made for (the offscreen one is smaller).
        programState().ScreenWidth = 1024;
        int launcherRow = -1;
        for (int i = 0; i < FormSelectProgram::kRows && launcherRow < 0; ++i)
            if (Module1::GetEditionByIndex(i) == edition)
                launcherRow = i;
        if (launcherRow >= 0) {
            m_launcher->CmdSelectProgram_Click(launcherRow);
        } else {
            // What the handler does for a row, for an edition without one.
            ProgramState& s = programState();
            s.TempFolder = basCommon::GetTempFolder();
            s.LauncherProgram = int16_t(edition);
            s.EditionNumber = edition;
            Module1::SetupProcedureFor(edition)();
            s.UseMciSound = !Lock::GetOptionFlag(QStringLiteral("WMP"));
            Module1::SetUserFolderOption();
        }
        auto& h = Services::hooks();
        h.showFormMain = [this] {
            ++pageWindows;
            letterAtPageWindow = programState().LessonParts.value(9).Letter;
        };
        h.showFormUser = [this] { ++learnerWindows; pagesAtLearner = pageWindows; };
        h.showFormUserAccount = [this] { ++learnerWindows; pagesAtLearner = pageWindows; };
        h.showFormHelpMovie = [this] { ++movies; };
        FormSelectBook* form = Shell::startScreen();
        EXPECT_NE(form, nullptr);
        if (form)
            QTest::qWait(20);
        return form;
    }
    // A mouse press on a start-screen button, as the learner gives it.
    void press(FormSelectBook* form, int index)
    {
        Button* b = form->ButtonPush.value(index);
        ASSERT_NE(b, nullptr) << "no button " << index;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(qMax(1, b->width() / 2), qMax(1, b->height() / 2)));
    }
    void screenshot(QWidget* w, const QString& name)
    {
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
        w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/") + name + ".png");
    }

    QString m_program;
    FormSelectProgram* m_launcher = nullptr;
    int pageWindows = 0, learnerWindows = 0, pagesAtLearner = -1, movies = 0;
    QString letterAtPageWindow;
    QStringList messages;
};

} // namespace

TEST_F(EditionLauncherBooksTest, FullmoorFifthBookAsksForALearnerOnlyOnTheFirstPress)
{
    // Outside design mode this look lets only the pack's own book be pressed; the developer ticks
    // the edition's Design box to reach the fifth (the edition's properties are kept by its pack).
    programState().FullmoorPack = 1000;
    Lock::SaveProgramProperty(26, QStringLiteral("Design"), QStringLiteral("True"));
    FormSelectBook* form = start(26);
    ASSERT_NE(form, nullptr);
    ProgramState& s = programState();
    ASSERT_EQ(s.EditionNumber, 26);
    ASSERT_TRUE(s.DesignMode);
    ASSERT_TRUE(form->ButtonPush.value(12) && form->ButtonPush.value(12)->isEnabled());
    EXPECT_EQ(s.BookCode, QString::fromLatin1(BookCatalogue::code(26, 1))) << "the setup's first book";
    screenshot(form, "launcher_edition26_start");
    press(form, 12);
    EXPECT_EQ(learnerWindows, 1);
    EXPECT_EQ(pagesAtLearner, 0) << "the learner is chosen before the book opens";
    EXPECT_EQ(pageWindows, 1);
    EXPECT_EQ(s.BookCode, QString::fromLatin1(BookCatalogue::code(26, 5)));
    EXPECT_EQ(s.BookCode.size(), s.BookCodeLength);
    EXPECT_EQ(s.LastUnitNumber, 13);
    EXPECT_EQ(s.UnitCode, "UAA");
    EXPECT_EQ(s.StartUnitCode, "UAA");
    ASSERT_EQ(s.LessonPartCount, 11);
    EXPECT_EQ(s.LessonParts[10].Letter, "B");
    EXPECT_EQ(s.LessonParts[9].Caption, "irregular verbs");
    EXPECT_TRUE(s.UserChosen);

    press(form, 12);
    EXPECT_EQ(learnerWindows, 1) << "the next press opens the book without asking again";
    EXPECT_EQ(pageWindows, 2);
}

TEST_F(EditionLauncherBooksTest, GavotteUnitPackOpensItsUnitWithTwoLetterParts)
{
    FormSelectBook* form = start(2);
    ASSERT_NE(form, nullptr);
    ProgramState& s = programState();
    ASSERT_EQ(s.GavottePack, 100);
    screenshot(form, "launcher_edition2_start");
    s.BookCode = "??";
    press(form, 5);
    EXPECT_EQ(pageWindows, 1);
    EXPECT_EQ(learnerWindows, 0);
    EXPECT_EQ(s.BookCode, QString::fromLatin1(BookCatalogue::code(2, 1)));
    EXPECT_EQ(s.BookCode.size(), 2) << "two letters, no number";
    EXPECT_EQ(s.UnitCode, "U05");
    EXPECT_EQ(s.LessonLetterLength, 2);
    ASSERT_EQ(s.LessonParts.size(), 14);
    EXPECT_EQ(s.LessonParts[0].Letter, "qq");
    EXPECT_EQ(s.LessonParts[11].Letter, "CA");
    EXPECT_EQ(s.LessonParts[11].Caption, "EXERCICES");
}

TEST_F(EditionLauncherBooksTest, RidgewayThirdPackCancelsTheTeacherOnceThePageWindowShows)
{
    FormSelectBook* form = start(21);
    ASSERT_NE(form, nullptr);
    ProgramState& s = programState();
    ASSERT_EQ(s.RidgewayPack, 300);
    press(form, 1);
    EXPECT_EQ(pageWindows, 1);
    EXPECT_EQ(letterAtPageWindow, "K") << "the teacher's part is still there when the window shows";
    EXPECT_EQ(s.LessonParts[9].Letter, "K cancel");
    EXPECT_EQ(s.BookCode, QString::fromLatin1(BookCatalogue::code(21, 1)));
}

TEST_F(EditionLauncherBooksTest, VelmoraHelpWithoutItsMovieShowsTheBookHelp)
{
    answerNextMessageBox(2); // the edition offers its tutorial on the first activation: no
    FormSelectBook* form = start(24);
    ASSERT_NE(form, nullptr);
    QTest::qWait(50);
    EXPECT_TRUE(messageBoxAnswered());
    bool helpShown = false;
    QPixmap picture;
    QImage shown;
    EXPECT_TRUE(whileModal([&] { press(form, 5); }, [&](QWidget* w) {
        auto* help = qobject_cast<FormHelp*>(w);
        helpShown = help != nullptr;
        if (!help)
            return;
        picture = help->helpPicture();
        shown = help->PictureMain->grab().toImage();
        screenshot(help, "launcher_edition24_help");
    }));
    // The book help "Documnet" in place of the movie, from the extended library the edition runs on.
    EXPECT_TRUE(helpShown);
    EXPECT_GT(picture.height(), 600) << "the demo's tall Documnet";
    EXPECT_LT(picture.height(), 1800) << "the page ends with its text";
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, 4), QColor(0xF4, 0xF1, 0xE6)) << "the picture's top band";
    EXPECT_EQ(movies, 0);
    EXPECT_EQ(programState().MovieFile, "");
    EXPECT_EQ(pageWindows, 0);
}

namespace {

// A book's part tabs as its opener's rows lay them out: the rows with pages in the unit, in order.
struct TabRowCase {
    int edition;
    const char* name;
    int rowOneTabs; ///< tabs in the first row (the rest wrap into a second)
};

} // namespace

TEST_F(EditionLauncherBooksTest, PartTabsOfThreeEditionsStandInTheirRows)
{
    // Edition 9 wraps after eight tabs; edition 29 lays its tabs overlapping by three pixels,
    // with two-line captions; edition 26 keeps its eleven tabs in one plain row.
    const TabRowCase cases[] = {{9, "launcher_edition9_tabs", 8}, {29, "launcher_edition29_tabs", 18},
                                {26, "launcher_edition26_tabs", 11}};
    for (const TabRowCase& c : cases) {
        SCOPED_TRACE(c.edition);
        FormSelectBook* form = start(c.edition);
        ASSERT_NE(form, nullptr);
        ProgramState& s = programState();
        press(form, 0);
        ASSERT_EQ(pageWindows, 1);
        const QString book = s.BookCode;
        ASSERT_EQ(book, QString::fromLatin1(BookCatalogue::code(c.edition, 1)));
        // The demo carries no pages of this book: the real page window opens on an index naming
        // one page of every part of the first unit, so every row has its tab.
        // The window at its picture's size: the extended looks' 1024-pixel page does not fit the
        // smaller offscreen screen.
        Lock::SaveOptionFlag(QStringLiteral("OptionBlackBack"), true);
        FormMain::install();
        Services::hooks().showFormMain();
        FormMain* page = FormMain::instance();
        ASSERT_NE(page, nullptr);
        const QString firstPage = QString(PageKeyLayout::current().PageDigits - 1, u'0') + u'1';
        s.GlobalIndex.clear();
        QStringList letters;
        for (const LessonPartRecord& part : std::as_const(s.LessonParts))
            if (!part.Letter.isEmpty() && !letters.contains(part.Letter)) {
                letters << part.Letter;
                JoinedIndexRecord r;
                r.Name = book + s.UnitCode + part.Letter + firstPage + ".jpg";
                s.GlobalIndex.append(r);
            }
        page->SetCurrentUnitLessonPartAndPage(book + s.UnitCode + letters.value(1) + firstPage, 0, 0, false);
        QTest::qWait(20);
        const int tabs = int(letters.size());
        ASSERT_EQ(page->CmdTab.size(), tabs);
        const Button* first = page->CmdTab[0];
        for (int j = 1; j < tabs; ++j) {
            const Button* prev = page->CmdTab[j - 1];
            const Button* tab = page->CmdTab[j];
            ASSERT_TRUE(tab->isVisible()) << j;
            if (j < c.rowOneTabs) {
                EXPECT_EQ(tab->y(), first->y()) << j;
                const int step = tab->x() - prev->x();
                if (c.edition == 29)
                    EXPECT_EQ(step, prev->width() - 3) << j;
                else
                    EXPECT_EQ(step, tab->width() + page->TabGap) << j;
            } else {
                EXPECT_EQ(tab->y(), first->y() + first->height()) << j << ": the second row";
                if (j == c.rowOneTabs)
                    EXPECT_EQ(tab->x(), first->x()) << "the second row starts under the first tab";
            }
        }
        EXPECT_EQ(page->CmdTab[1]->Caption(), s.LessonParts[1].Caption);
        screenshot(page, c.name);
        delete page;
        delete m_launcher;
        m_launcher = nullptr;
        Shell::destroyStartScreen();
        pageWindows = 0;
    }
}

TEST_F(EditionLauncherBooksTest, UnknownIndicesDoNothing)
{
    FormSelectBook* form = start(26);
    ASSERT_NE(form, nullptr);
    ProgramState& s = programState();
    const QString book = s.BookCode;
    for (int index : {-1, 11, 13, 40, 32767}) {
        form->ButtonPush_Click(index);
    }
    EXPECT_EQ(s.BookCode, book);
    EXPECT_EQ(pageWindows + learnerWindows + movies, 0);
}
