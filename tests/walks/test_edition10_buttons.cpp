// Every pack of edition 10 and every launcher row from the installed launcher on a fresh home: each
// button of its start screen that a learner can press leads somewhere (a page window showing a page,
// a menu, a window, a web address) and none answers with a message box. The few listed below have
// no road in the demo: the start screen says so at the pressed button in a balloon that leaves the
// window free, never asks for a disc and never stays silent. The window's own minimise and exit
// buttons are left out (the exit asks before the program ends).
#include "LauncherWalk.h"
#include "WindowBounds.h"

#include "controls/Button.h"
#include "controls/InternetNavigator1.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "page/FormMain.h"
#include "shell/ButtonBalloon.h"
#include "shell/FormHelp.h"
#include "shell/FormProducts.h"
#include "shell/PictureBox.h"
#include "shell/FormSelectBook.h"
#include "skins/LayoutFamilies.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

/// The controls a learner presses on the start screen, each with a name that finds it again on a
/// fresh start of the same pack.
QStringList pressableNames(FormSelectBook* start)
{
    QStringList names;
    for (auto it = start->ButtonPush.cbegin(); it != start->ButtonPush.cend(); ++it) {
        Button* b = it.value();
        // A disabled button is pressed too: a learner sees it like the others.
        if (!b || !b->isVisible() || b->size().isEmpty())
            continue;
        if (b->toolTip() == u"Exit" || b->toolTip() == u"Min")
            continue;
        names << QStringLiteral("ButtonPush(%1)").arg(it.key());
    }
    if (start->CmdSettings && start->CmdSettings->isVisible())
        names << QStringLiteral("CmdSettings");
    for (QPushButton* b : start->findChildren<QPushButton*>())
        if (b->objectName().startsWith(QStringLiteral("StartPageCommand_")) && b->isVisible()
            && !b->objectName().endsWith(QStringLiteral("_Exit")))
            names << b->objectName();
    return names;
}

QWidget* findPressable(FormSelectBook* start, const QString& name)
{
    if (name.startsWith(QStringLiteral("ButtonPush("))) {
        const int index = name.mid(11).chopped(1).toInt();
        return start->ButtonPush.value(index);
    }
    if (name == u"CmdSettings")
        return start->CmdSettings;
    return start->findChild<QPushButton*>(name);
}

QSet<QWidget*> shownWindows()
{
    QSet<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::ToolTip)
            out.insert(w);
    return out;
}

/// Presses for which the start screen gives the demo no road: the calendar (which has no action),
/// the grammar program (a disc and a program of its own), pack 10's series levels (no action in that
/// pack) and the update (no update server runs beside the demo), with what the start screen says.
/// Every other press leads somewhere.
constexpr const char* kCalendar = "The calendar is not part of this demo.";
constexpr const char* kGrammar = "The grammar program is not part of this demo: it comes on a disc of its own.";
constexpr const char* kLevels = "The Wordhaven levels do not open from this pack of the demo.";
constexpr const char* kUpdate = "Updates are not part of this demo: no update server is running.";
constexpr const char* kBookNotInDemo = "This book is not part of this demo.";
constexpr const char* kPackOneBooks = "Books 2 and 3 do not open from this pack of the demo.";
constexpr const char* kDisabled = "This button does not open anything in this pack of the demo.";
/// The same where the edition has no packs: its learner has no pack to think of.
constexpr const char* kDisabledHere = "This button does not open anything in this edition of the demo.";
/// The editions the launcher offers in packs.
bool editionHasPacks(int edition)
{
    return edition == 7 || edition == 10 || edition == 15 || edition == 21;
}
/// A button without a road that wears a name says so by that name (edition 12's top-edge button).
constexpr const char* kNamedNothing = " does not open anything in this edition.";
/// A press that either leads somewhere or says in one of the sentences above why not (the launcher
/// rows, whose books the demo carries only in part).
constexpr const char* kBookOrSentence = "(a road, or a sentence saying why not)";
bool demoSentence(const QString& text)
{
    for (const char* known : {kCalendar, kGrammar, kLevels, kUpdate, kBookNotInDemo, kPackOneBooks})
        if (text == QLatin1String(known))
            return true;
    if (text == QLatin1String(editionHasPacks(programState().EditionNumber) ? kDisabled : kDisabledHere))
        return true;
    return text.endsWith(QLatin1String(kNamedNothing)) && text.size() > int(strlen(kNamedNothing));
}
struct NoRoad {
    int pack;
    const char* name;
    const char* sentence;
};
constexpr NoRoad kNoRoad[] = {
    {1, "ButtonPush(2)", kPackOneBooks}, {1, "ButtonPush(3)", kPackOneBooks},
    {4, "ButtonPush(14)", kGrammar},   {6, "ButtonPush(11)", kCalendar},  {7, "ButtonPush(11)", kCalendar},
    {8, "ButtonPush(11)", kCalendar},  {9, "ButtonPush(11)", kCalendar},  {10, "ButtonPush(14)", kGrammar},
    {10, "ButtonPush(15)", kLevels},   {10, "ButtonPush(16)", kLevels},   {10, "ButtonPush(17)", kLevels},
    {10, "ButtonPush(18)", kLevels},   {10, "ButtonPush(19)", kLevels},   {10, "ButtonPush(20)", kLevels},
    {10, "ButtonPush(21)", kLevels},   {11, "ButtonPush(11)", kCalendar}, {11, "ButtonPush(18)", kUpdate},
};

const char* noRoad(int pack, const QString& name)
{
    for (const NoRoad& n : kNoRoad)
        if (n.pack == pack && name == QLatin1String(n.name))
            return n.sentence;
    return nullptr;
}

/// A message that names a file or folder: a learner has no use for a path.
bool namesAPath(const QString& text)
{
    return text.contains(u'/') || text.contains(u'\\') || text.contains(QStringLiteral("Invalid Path"));
}

/// A run of packs walked in one launcher: each run is one test, so none outlasts the time limit.
/// Packs 6 to 9 come before pack 10 in one run, so a pack started after a Corvane part is walked.
struct PackRun {
    int first, last;
};

/// What a press did, in the words a button that does it carries: "Help", "About", "Products", "Exit",
/// "Web Site", "Select User"; "book" for a book (its page, or the sentence that the demo lacks it),
/// "nothing" for the sentence that the button opens nothing here, "" for anything else. `help` is
/// what the help-picture window showed ("Help", "Products", "empty"), empty when it did not open.
QString whatItDid(bool page, const QString& balloon, const QStringList& windows, bool web, const QString& help)
{
    if (!help.isEmpty())
        return help;
    if (page || balloon == QLatin1String(kBookNotInDemo))
        return QStringLiteral("book");
    if (balloon == QLatin1String(kDisabled) || balloon == QLatin1String(kDisabledHere))
        return QStringLiteral("nothing");
    if (balloon.endsWith(QLatin1String(kNamedNothing)))
        return balloon.chopped(int(strlen(kNamedNothing)));
    if (windows.contains(QStringLiteral("Are you sure you want to exit?")))
        return QStringLiteral("Exit");
    if (web)
        return QStringLiteral("Web Site");
    if (windows.contains(QStringLiteral("[window Movies::FormHelpMovie]")))
        return QStringLiteral("Tutorial");
    if (windows.contains(QStringLiteral("[window FormAbout]")))
        return QStringLiteral("About");
    if (windows.contains(QStringLiteral("[window FormProducts]")))
        return QStringLiteral("Products");
    if (windows.contains(QStringLiteral("[window FormUser]")) || windows.contains(QStringLiteral("[window FormUserAccount]")))
        return QStringLiteral("Select User");
    return windows.join(u',');
}

/// The words drawn on a start-screen button's picture: its picture found among the bitmaps of the
/// running edition's library (the installed one) and read from the list the demo's builder keeps of
/// what each bitmap says. Null when the picture is none of them.
QString wordsOn(Button* button)
{
    const QImage shown = button->Picture().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.isNull())
        return QString();
    const ProgramState& s = programState();
    // A library installed under another name is a link to the one the builder drew; the walk's copy
    // of the folder holds the link as a file of its own, so the link is read in the installed folder.
    const QString stem =
        QFileInfo(QFileInfo(installedProgramFolder() + "Res/dll/" + s.ResourceDllName).canonicalFilePath()).completeBaseName();
    QFile list(QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/generated-") + stem + "/words.txt");
    if (!list.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 2)
            continue;
        const QString name = QString::fromUtf8(f[0]);
        if (Module1::ResourcePictureSize(s.ResourceDllHandle, name) != shown.size())
            continue;
        const QImage bitmap =
            Module1::LoadPictureFromResDll(nullptr, s.ResourceDllHandle, name, false).toImage().convertToFormat(QImage::Format_RGB32);
        if (bitmap == shown)
            return QString::fromUtf8(f[1]);
    }
    return QString();
}

class StartScreenPresses : public LauncherWalk {
protected:
    /// Called after each press with the words on the pressed button (null when it shows none of the
    /// library's pictures) and what the press did (whatItDid).
    std::function<void(const QString& name, const QString& words, const QString& did)> onPressed;

    void TearDown() override
    {
        InternetNavigator1::setOpener({});
        LauncherWalk::TearDown();
    }

    /// Presses every button of the start screen `start` as a learner does, each on a start screen
    /// as the edition shows it (`restart` opens it again after a press closed it). `noRoadOf` gives
    /// a press's balloon sentence when it has no road in the demo, kBookOrSentence when it may
    /// lead somewhere or say that its book is not part of the demo, null when it leads somewhere.
    void pressEveryButton(const std::function<const char*(const QString&)>& noRoadOf, FormSelectBook* start,
                          const std::function<FormSelectBook*()>& restart, const QString& shotName)
    {
        QList<QUrl> addresses;
        InternetNavigator1::setOpener([&](const QUrl& url) {
            addresses << url;
            return true;
        });
        const QStringList names = pressableNames(start);
        EXPECT_FALSE(names.isEmpty());
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            start = Shell::startScreen();
            if (!start || !start->isVisible()) {
                closeEdition();
                start = restart();
                ASSERT_NE(start, nullptr);
            }
            QWidget* control = findPressable(start, name);
            ASSERT_NE(control, nullptr);
            const QSet<QWidget*> before = shownWindows();
            QMenu* popupBefore = start->lastPopup();
            Button* asButton = name.startsWith(QStringLiteral("ButtonPush(")) ? qobject_cast<Button*>(control) : nullptr;
            // A drawn start page's command reads as its own caption.
            auto* command = qobject_cast<QPushButton*>(control);
            const QString words = !onPressed ? QString()
                                  : asButton ? wordsOn(asButton)
                                  : command  ? command->text()
                                             : QString();
            // Which help picture the help window shows: the book help, the product list, or none.
            QString help;
            if (onPressed)
                keepModal.insert(QStringLiteral("FormHelp"));
            const ModalWatch helpWatch = whenModal<FormHelp>(start, [&help](FormHelp* w) {
                const QPixmap shown = w->PictureTemp->pixmap();
                const intptr_t library = programState().ResourceDllHandle;
                if (shown.isNull())
                    help = QStringLiteral("empty");
                else if (shown.size() == Module1::ResourcePictureSize(library, QStringLiteral("Products")))
                    help = QStringLiteral("Products");
                else
                    help = QStringLiteral("Help");
                w->reject();
            });
            // What the product list shows: its picture, or an empty window.
            QString products;
            keepModal.insert(QStringLiteral("FormProducts"));
            const ModalWatch productsWatch = whenModal<FormProducts>(start, [&products](FormProducts* w) {
                // The first picture comes with the window's opening transition.
                for (int i = 0; i < 100 && w->PictureShowProduct->image.isNull(); ++i)
                    QTest::qWait(20);
                const QImage shown = w->PictureShowProduct->image;
                bool drawn = false;
                for (int y = 0; y < shown.height() && !drawn; y += 4)
                    for (int x = 0; x < shown.width() && !drawn; x += 4)
                        drawn = shown.pixel(x, y) != shown.pixel(0, 0);
                products = drawn ? QStringLiteral("Products") : QStringLiteral("empty");
                w->reject();
            });
            clearSaid();
            addresses.clear();
            click(control);
            QTest::qWait(300);
            const char* sentence = noRoadOf(name);
            const bool either = sentence == kBookOrSentence;
            const bool none = sentence != nullptr && !either;
            // The update's word comes when its connection attempt gives up, not at the press.
            if (none)
                QTRY_VERIFY_WITH_TIMEOUT(Shell::shownButtonBalloon(start) || !said().isEmpty(), 20000);

            QStringList messages, windows;
            // The exit button asks before the program ends (the walk answers no): that question is
            // where the button leads, not a message about it.
            for (const QString& s : said())
                (s.startsWith(QStringLiteral("[window ")) || s == u"Are you sure you want to exit?" ? windows : messages)
                    << s;
            const bool page = FormMain::instance() != nullptr;
            QMenu* menu = start == Shell::startScreen() ? start->lastPopup() : nullptr;
            const bool popped = menu && (menu != popupBefore || menu->isVisible()) && menu->isVisible();
            const bool newWindow = !(shownWindows() - before).isEmpty();
            // A minimise button whose tooltip is not "Min" (edition 2's unit board) minimises.
            const bool minimised = start->isMinimized();
            if (minimised)
                start->showNormal();
            EXPECT_TRUE(messages.isEmpty()) << "a message box: " << messages.join(u'|').toStdString();
            for (const QString& m : said())
                EXPECT_FALSE(namesAPath(m)) << "a message names a path: " << m.toStdString();
            QLabel* balloon = Shell::shownButtonBalloon(start);
            // A button without a picture shows no words (a spot the edition gives no picture in the demo).
            if (onPressed && ((asButton && !asButton->Picture().isNull()) || command))
                onPressed(name, words,
                          minimised ? QStringLiteral("Minimise")
                                    : whatItDid(page, balloon ? balloon->text() : QString(), windows,
                                                !addresses.isEmpty(), help.isEmpty() ? products : help));
            EXPECT_NE(help, u"empty") << "an empty help window";
            EXPECT_NE(products, u"empty") << "an empty product list";
            if (either && balloon) {
                // No road after all: the demo says why, and no window came.
                EXPECT_TRUE(demoSentence(balloon->text())) << balloon->text().toStdString();
                EXPECT_FALSE(page || newWindow) << "a press without a road opened a window";
                QTest::keyClick(start, Qt::Key_Shift);
            } else if (none) {
                ASSERT_NE(balloon, nullptr) << "the button says that its road is not in the demo";
                EXPECT_EQ(balloon->text(), QString::fromLatin1(sentence));
                EXPECT_LE(balloon->heightForWidth(balloon->width()), balloon->height()) << "the words are cut off";
                // What a learner reads on a button without a road: kept as build/screens/<...>.png.
                shot(start, QStringLiteral("%1_%2_balloon").arg(shotName, QString(name).remove(u'(').remove(u')')));
                // On the start screen, beside the button and clear of its caption; nothing waits for it.
                EXPECT_TRUE(start->drawnArea().contains(balloon->geometry()))
                    << "balloon at " << balloon->x() << "," << balloon->y() << " " << balloon->width() << "x"
                    << balloon->height();
                EXPECT_FALSE(balloon->geometry().intersects(QRect(control->mapTo(start, QPoint(0, 0)), control->size())))
                    << "the balloon covers the button";
                EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                EXPECT_FALSE(page || popped || !addresses.isEmpty() || newWindow) << "a button without a road in the demo";
                // The next key sends it away.
                QTest::keyClick(start, Qt::Key_Shift);
                EXPECT_EQ(Shell::shownButtonBalloon(start), nullptr);
            } else {
                EXPECT_EQ(balloon, nullptr) << balloon->text().toStdString();
                EXPECT_TRUE(page || popped || !windows.isEmpty() || !addresses.isEmpty() || newWindow || minimised
                            || !help.isEmpty() || !products.isEmpty())
                    << "the button leads nowhere";

            }
            if (menu)
                menu->close();
            for (QWidget* w : shownWindows() - before)
                if (w != FormMain::instance())
                    w->close();
            if (page)
                closeEdition();
        }
        InternetNavigator1::setOpener({});
        answerMessage = nullptr;
        keepModal.remove(QStringLiteral("FormProducts"));
    }
};

class PackButtonsWalk : public StartScreenPresses, public ::testing::WithParamInterface<PackRun> {
protected:
    void pressEveryButton(int pack, FormSelectBook* start, const std::function<FormSelectBook*()>& restart,
                          const QString& shotName)
    {
        StartScreenPresses::pressEveryButton([pack](const QString& name) { return noRoad(pack, name); }, start,
                                             restart, shotName);
    }
};

} // namespace

TEST_P(PackButtonsWalk, EveryStartScreenButtonOfEveryPackLeadsSomewhere)
{
    startLauncher();
    ASSERT_FALSE(HasFatalFailure());
    for (int pack = GetParam().first; pack <= GetParam().last; ++pack) {
        SCOPED_TRACE("pack " + std::to_string(pack));
        storeProperty(1010, QStringLiteral("Pack"), QString::number(pack));
        chooseRunFromHardFirst(10);
        if (HasFatalFailure())
            return;
        FormSelectBook* start = pressEdition(10);
        ASSERT_NE(start, nullptr) << said().join(u'|').toStdString();
        shot(start, QStringLiteral("launcher_ed10_pack%1_buttons").arg(pack));
        pressEveryButton(pack, start, [this] { return pressEdition(10); }, QStringLiteral("ed10_pack%1").arg(pack));
        if (HasFatalFailure())
            return;
        closeEdition();
    }
}

// The same presses on the demo as scripts/run starts it: quenda-demo on the installed folder and an
// empty home, the pack chosen by the stored property the demo reads.
TEST_P(PackButtonsWalk, EveryButtonOfEveryPackLeadsSomewhereInTheDemoAsItStarts)
{
    for (int pack = GetParam().first; pack <= GetParam().last; ++pack) {
        SCOPED_TRACE("pack " + std::to_string(pack));
        storeProperty(1010, QStringLiteral("Pack"), QString::number(pack));
        FormSelectBook* start = startDemo();
        ASSERT_NE(start, nullptr) << said().join(u'|').toStdString();
        ASSERT_EQ(programState().PackNumber, pack);
        shot(start, QStringLiteral("demo_ed10_pack%1_buttons").arg(pack));
        pressEveryButton(pack, start, [this] { return startDemo(); }, QStringLiteral("demo_ed10_pack%1").arg(pack));
        if (HasFatalFailure())
            return;
        closeEdition();
    }
}

INSTANTIATE_TEST_SUITE_P(Packs, PackButtonsWalk,
                         ::testing::Values(PackRun{1, 3}, PackRun{4, 5}, PackRun{6, 10}, PackRun{11, 11}),
                         [](const ::testing::TestParamInfo<PackRun>& info) {
                             return "Packs" + std::to_string(info.param.first) + "To" + std::to_string(info.param.last);
                         });

// Every launcher row's start screen, each button pressed on a fresh home as a learner presses it
// (after the run-from-hard choice of a first start): a book the demo carries opens its page, one it
// lacks says so beside the button and opens no window; no message names a path.
namespace {

struct RowStart {
    int edition;
    const char* disc = nullptr; ///< a setup that asks for its disc before any choice: the disc's label
};

void PrintTo(const RowStart& r, std::ostream* os)
{
    *os << "edition " << r.edition;
}

class LauncherRowButtonsWalk : public StartScreenPresses, public ::testing::WithParamInterface<RowStart> {};

} // namespace

TEST_P(LauncherRowButtonsWalk, EveryStartScreenButtonLeadsSomewhereOrSaysWhyNot)
{
    const RowStart row = GetParam();
    startLauncher();
    ASSERT_FALSE(HasFatalFailure());
    if (row.disc)
        setDrives({{programFolder(), QString::fromLatin1(row.disc), Platform::DriveType::CdRom}});
    chooseRunFromHardFirst(row.edition);
    if (HasFatalFailure())
        return;
    setDrives({});
    FormSelectBook* start = pressEdition(row.edition);
    ASSERT_NE(start, nullptr) << said().join(u'|').toStdString();
    const QString name = QStringLiteral("launcher_ed%1_buttons").arg(row.edition);
    shot(start, name);
    pressEveryButton([](const QString&) { return kBookOrSentence; }, start,
                     [this, row] { return pressEdition(row.edition); }, name);
}

INSTANTIATE_TEST_SUITE_P(Rows, LauncherRowButtonsWalk,
                         ::testing::Values(RowStart{1}, RowStart{2}, RowStart{3}, RowStart{4}, RowStart{5},
                                           RowStart{6}, RowStart{7}, RowStart{8, "KestraHighpoint"}, RowStart{9},
                                           RowStart{11, "QuendaHarrowgate"}, RowStart{12}, RowStart{13}, RowStart{14},
                                           RowStart{15}, RowStart{16}, RowStart{17}, RowStart{18}, RowStart{19},
                                           RowStart{20}, RowStart{21}),
                         [](const ::testing::TestParamInfo<RowStart>& info) {
                             return "Edition" + std::to_string(info.param.edition);
                         });

// Every launcher row: each button a learner presses reads as what it does (its Help says Help, its
// exit Exit, a book button names a book, each book once, a button without a road says so by its
// name), and a product list has its pictures, never an empty window.
namespace {

class ButtonWordsWalk : public StartScreenPresses, public ::testing::WithParamInterface<RowStart> {};

} // namespace

TEST_P(ButtonWordsWalk, EveryButtonReadsAsWhatItDoes)
{
    const int edition = GetParam().edition;
    startLauncher();
    ASSERT_FALSE(HasFatalFailure());
    if (GetParam().disc)
        setDrives({{programFolder(), QString::fromLatin1(GetParam().disc), Platform::DriveType::CdRom}});
    chooseRunFromHardFirst(edition);
    if (HasFatalFailure())
        return;
    setDrives({});
    FormSelectBook* start = pressEdition(edition);
    ASSERT_NE(start, nullptr) << said().join(u'|').toStdString();
    const QString shotName = QStringLiteral("launcher_ed%1_words").arg(edition);
    shot(start, shotName);
    const QStringList actionWords{"Help", "About", "Products", "Exit", "Web Site", "Select User"};
    QStringList books;
    int checked = 0;
    onPressed = [&](const QString& name, const QString& words, const QString& did) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(words.isNull()) << "the button shows none of its library's pictures ("
                                     << programState().ResourceDllName.toStdString() << "), it did \""
                                     << did.toStdString() << "\"";
        ++checked;
        if (did == u"book") {
            EXPECT_FALSE(actionWords.contains(words) || words == u"-" || words.isEmpty())
                << "a book button reads \"" << words.toStdString() << "\"";
            EXPECT_FALSE(books.contains(words)) << "two book buttons read \"" << words.toStdString() << "\"";
            books << words;
        } else if (did == u"nothing") {
            EXPECT_TRUE(words == u"-" || words == u"Not used in this edition")
                << "a button that opens nothing reads \"" << words.toStdString() << "\"";
        } else if (did == u"Products") {
            EXPECT_TRUE(words == u"Products" || words == u"Our Products" || words == u"Product List")
                << "a button that shows the product list reads \"" << words.toStdString() << "\"";
        } else if (did == u"Tutorial") {
            EXPECT_TRUE(words == u"Tutorial" || words == u"Quick Tour")
                << "a button that plays the tutorial movie reads \"" << words.toStdString() << "\"";
        } else if (did == u"Minimise") {
            // The window's own minimise mark, as every window's title bar draws it.
            EXPECT_EQ(words, "_") << "a minimise button reads \"" << words.toStdString() << "\"";
        } else if (did == u"empty") {
            ADD_FAILURE() << "the button \"" << words.toStdString() << "\" opens an empty help window";
        } else if (did == u"Help" && words == u"?") {
            // The title bar's help mark, beside its minimise and exit marks.
        } else {
            EXPECT_EQ(words, did) << "the button reads \"" << words.toStdString() << "\" and did \""
                                  << did.toStdString() << "\"";
        }
    };
    pressEveryButton([](const QString&) { return kBookOrSentence; }, start,
                     [this, edition] { return pressEdition(edition); }, shotName);
    onPressed = nullptr;
    EXPECT_GT(checked, 0) << "no button of the row was read";
}

INSTANTIATE_TEST_SUITE_P(Rows, ButtonWordsWalk,
                         ::testing::Values(RowStart{1}, RowStart{2}, RowStart{3}, RowStart{4}, RowStart{5},
                                           RowStart{6}, RowStart{7}, RowStart{8, "KestraHighpoint"}, RowStart{9},
                                           RowStart{10}, RowStart{11, "QuendaHarrowgate"}, RowStart{12},
                                           RowStart{13}, RowStart{14}, RowStart{15}, RowStart{16}, RowStart{17},
                                           RowStart{18}, RowStart{19}, RowStart{20}, RowStart{21}),
                         [](const ::testing::TestParamInfo<RowStart>& info) {
                             return "Edition" + std::to_string(info.param.edition);
                         });

// The picture a start-screen button takes while the pointer rests on it shows words or a mark, never a
// blank box, also on a button that opens nothing in the edition (edition 4's small X).
namespace {

class HoverPictureWalk : public StartScreenPresses, public ::testing::WithParamInterface<RowStart> {};

/// Pixels inside the picture's one-pixel edge that stand clearly apart from its most common colour.
int inkInside(const QImage& picture)
{
    QHash<QRgb, int> counts;
    for (int y = 1; y < picture.height() - 1; ++y)
        for (int x = 1; x < picture.width() - 1; ++x)
            ++counts[picture.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    int ink = 0;
    for (int y = 1; y < picture.height() - 1; ++y)
        for (int x = 1; x < picture.width() - 1; ++x)
            if (std::abs(qGray(picture.pixel(x, y)) - qGray(ground)) > 40)
                ++ink;
    return ink;
}

} // namespace

TEST_P(HoverPictureWalk, EveryButtonShowsAMarkUnderThePointer)
{
    startLauncher();
    ASSERT_FALSE(HasFatalFailure());
    FormSelectBook* start = pressEdition(GetParam().edition);
    ASSERT_NE(start, nullptr) << said().join(u'|').toStdString();
    int hovered = 0;
    for (auto it = start->ButtonPush.cbegin(); it != start->ButtonPush.cend(); ++it) {
        Button* b = it.value();
        if (!b || !b->isVisible() || b->size().isEmpty() || b->Picture().isNull())
            continue;
        // The picture the button takes while the pointer rests on it (none: it keeps its look).
        const QImage shown = b->PictureMove().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.isNull())
            continue;
        SCOPED_TRACE(QStringLiteral("ButtonPush(%1) \"%2\"").arg(it.key()).arg(b->toolTip()).toStdString());
        ++hovered;
        const QImage up = b->Picture().toImage().convertToFormat(QImage::Format_RGB32);
        if (inkInside(up) > 0)
            EXPECT_GT(inkInside(shown), 0) << "a button with words or a mark turns blank under the pointer";
    }
    EXPECT_GT(hovered, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, HoverPictureWalk, ::testing::Values(RowStart{4}),
                         [](const ::testing::TestParamInfo<RowStart>& info) {
                             return "Edition" + std::to_string(info.param.edition);
                         });

// A desktop with the system's opener but no web browser behind it: the opener ends with a failure
// status, and the learner is told which address to open, rather than nothing happening. Every web
// road of the start screens: Web Site of packs 2 and 11, Contact of pack 5's drawn start page, and
// the web button of edition 18 (a launcher row).
namespace {

struct WebRoad {
    const char* name;
    int pack;    ///< edition 10's pack started as quenda-demo starts it; 0 for a launcher row
    int edition; ///< the launcher row, when pack is 0
};

void PrintTo(const WebRoad& r, std::ostream* os)
{
    *os << r.name;
}

class WebRoadWithoutBrowser : public StartScreenPresses, public ::testing::WithParamInterface<WebRoad> {};

/// The start screen's web control: the button whose tooltip is a web address, the one whose picture
/// reads "Web Site", or the drawn page's Contact; with the address it names (empty when its tooltip
/// names none).
std::pair<QWidget*, QString> webControl(FormSelectBook* start)
{
    for (Button* b : std::as_const(start->ButtonPush))
        if (b && b->isVisible() && (b->toolTip().startsWith(QStringLiteral("http")) || b->toolTip().startsWith(QStringLiteral("www."))))
            return {b, b->toolTip()};
    for (Button* b : std::as_const(start->ButtonPush))
        if (b && b->isVisible() && wordsOn(b) == u"Web Site")
            return {b, QString()};
    if (auto* contact = start->findChild<QPushButton*>(QStringLiteral("StartPageCommand_Contact")); contact && contact->isVisible())
        return {contact, QString()};
    return {nullptr, QString()};
}

} // namespace

TEST_P(WebRoadWithoutBrowser, NamesItsAddress)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QFile opener(bin.path() + "/xdg-open");
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
    qunsetenv("BROWSER");
    InternetNavigator1::setOpener({});

    const WebRoad road = GetParam();
    FormSelectBook* start = nullptr;
    if (road.pack) {
        storeProperty(1010, QStringLiteral("Pack"), QString::number(road.pack));
        start = startDemo();
    } else {
        startLauncher();
        ASSERT_FALSE(HasFatalFailure());
        chooseRunFromHardFirst(road.edition);
        if (HasFatalFailure())
            return;
        start = pressEdition(road.edition);
    }
    ASSERT_NE(start, nullptr) << said().join(u'|').toStdString();
    const auto [web, address] = webControl(start);
    ASSERT_NE(web, nullptr) << "the start screen's web button";
    if (road.pack == 2)
        EXPECT_EQ(address, Skins::makerWebAddress()) << "the pack's Web Site button";
    clearSaid();
    click(web);
    const QString told = QStringLiteral("open this address in a web browser: ");
    const auto named = [&] {
        for (const QString& s : said())
            if (s.contains(told + (address.isEmpty() ? QStringLiteral("http") : address)))
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(named(), 10000);
    qputenv("PATH", path);
}

INSTANTIATE_TEST_SUITE_P(Roads, WebRoadWithoutBrowser,
                         ::testing::Values(WebRoad{"Pack2WebSite", 2, 10}, WebRoad{"Pack11WebSite", 11, 10},
                                           WebRoad{"Pack5Contact", 5, 10}, WebRoad{"Edition18Web", 0, 18}),
                         [](const ::testing::TestParamInfo<WebRoad>& info) { return std::string(info.param.name); });
