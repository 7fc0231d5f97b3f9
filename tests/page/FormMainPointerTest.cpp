// The learner's pointer on the real page window: hover looks and labels, presses on every object
// type, drags, hand scrolling and design resizes, over a small fixture page of known objects.
#include "FormMainFixture.h"

#include "controls/Button.h"
#include "controls/InternetNavigator1.h"
#include "audio/PageAudio.h"
#include "audio/WavFile.h"
#include "content/PathManager.h"
#include "controls/PictureScrollBar.h"
#include "core/FormShowMsg.h"
#include "page/PagePointer.h"
#include "page/PageServices.h"

#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QWindow>

namespace {

// Makes an author's record with a white background and a plain font. Fields not set here keep
// their defaults, and a test that needs another FileType, PicID or Solid sets it on the result.
PageObjectRecord item(uint8_t type, int l, int t, int r, int b, const QString& text = QString())
{
    PageObjectRecord o;
    o.FileType = PageFileCon;
    o.ObjectType = type;
    o.Left = l;
    o.Top = t;
    o.Right = r;
    o.Bottom = b;
    o.Text = text;
    o.BackColor = 0xFFFFFF;
    o.PageObjectFont.FontName = "Arial";
    o.PageObjectFont.FontSize = 12;
    return o;
}

// Each name is the object's index in the page list, so the order matters: the tests compare these
// values with HoverObjectIndex and CurrentObjectIndex, and the info label shows Box as ID 5. A new
// object goes before Count.
enum Fixture {
    Line1, Line2, DictLine, Tip, Note, Box, Text, Hidden, Under, Link, Web, Movie, Role, RoleTest, Message,
    Count
};

/// Every object at a known place of the 600 x 400 page.
QList<PageObjectRecord> fixturePage()
{
    // The list starts with Count default records so that each can be set by its index; a name
    // without an assignment below would leave a default record on the page.
    QList<PageObjectRecord> page(Count);
    // The part before the two slashes is the meaning that hovering shows, the part after them is
    // the spoken line.
    page[Line1] = item(OTSoundHyperlink, 20, 60, 300, 90, QString::fromUtf8("سلام، حال شما چطور است؟//Hello, how are you?"));
    page[Line1].Associate = 14;
    // A script line takes its sound from PicID, not from its text. Line2 is a copy and keeps this
    // name, which gives the role-play test two lines of one sound.
    page[Line1].PicID = "1T2U01S01.wav";
    page[Line1].PicDown = "0";
    page[Line1].PicMove = "1200";
    page[Line2] = page[Line1];
    page[Line2].Top = 100;
    page[Line2].Bottom = 130;
    page[Line2].Text = QString::fromUtf8("خوبم//I'm fine.");
    page[DictLine] = item(OTSoundHyperlink, 320, 60, 560, 90, "");
    page[DictLine].Associate = 14;
    // Solid makes this a dictionary line: it has no text of its own, and its words stand in PicID.
    // The apostrophe and the asterisk are there to show that the lookup leaves the record as it
    // was.
    page[DictLine].Solid = VbTrue;
    page[DictLine].PicID = "mother's*day";
    page[Tip] = item(OTshapeTip, 320, 110, 560, 140, "Point at a line to see its meaning.");
    page[Note] = item(OTMessageText, 20, 150, 76, 194, "Listen, then speak.");
    page[Note].Solid = VbTrue;
    page[Box] = item(OTBox, 100, 150, 200, 200);
    page[Text] = item(OTText, 220, 150, 300, 180, "Drag me");
    page[Hidden] = item(OTSound, 320, 150, 360, 190, "hidden.wav");
    page[Hidden].Invisible = VbTrue;
    // Has the same rectangle as Hidden, so a press there can reach this sound only if the
    // invisible record is passed over.
    page[Under] = item(OTSound, 320, 150, 360, 190, "under.wav");
    page[Link] = item(OTHyperlinkIcon, 20, 220, 76, 264, "T2U01L01");
    // The slash, the space and the ampersand each need encoding when the address becomes a query
    // value.
    page[Web] = item(OTHyperlink, 100, 220, 200, 250, "www2.demo/a b&c");
    page[Web].Solid = VbTrue;
    page[Movie] = item(OTMovie, 220, 220, 276, 264, "U02.mpg");
    // The sound file comes before the colon and the roles after it. The file is the one Line1 and
    // Line2 use.
    page[Role] = item(OTRolePlay, 300, 220, 356, 264, "1T2U01S01.wav:Sara,Ali,");
    page[RoleTest] = page[Role];
    page[RoleTest].Left = 380;
    page[RoleTest].Right = 436;
    // Apart from its place, this value is the one difference from Role: a press then starts the
    // role play with context 1 instead of 0.
    page[RoleTest].ExtraValue = 1;
    page[Message] = item(OTMessage, 460, 220, 516, 264, "nothing.jpg");
    return page;
}

QPoint centre(const PageObjectRecord& o)
{
    // Whole-number midpoint in page coordinates: Line1, from 20,60 to 300,90, gives 160,75. The
    // result can go straight to the pointer handlers as long as the page is not scrolled.
    return QPoint((o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2);
}

class PointerWindowTest : public FormMainTest {
protected:
    // Opens the real book on its unit page, then puts the known objects in place of that page's
    // own. Returns null if there is no window, which each test asserts before it goes on.
    FormMain* openFixture()
    {
        programState().ContentVersion = 2;
        programState().DicNotFoundText = QString::fromUtf8("یافت نشد");
        // The learner's folder, where presses save the learner's page files.
        QDir().mkpath(QFileInfo(Module1::PathManager("x.var", false, 0)).absolutePath());
        FormMain* f = open();
        if (!f)
            return nullptr;
        // Has to follow open(), because opening the page loads the page's own objects. The list is
        // replaced directly in the model, so the two calls below draw the picture again to match
        // it.
        f->model.PageObjects = fixturePage();
        f->PrintObjects2PictureBox();
        f->BitbltPicture();
        return f;
    }
    // A move with no button held; `shift` carries the modifier keys, such as Page::AltKey.
    void hover(FormMain* f, QPoint p, int shift = 0) { f->PictureMain_MouseMove(0, shift, p.x(), p.y()); }
    // Press and release at one point, so nothing is dragged. It calls the window's handlers
    // directly and skips Qt's event delivery, which the tests with QTest calls cover.
    void click(FormMain* f, QPoint p, int shift = 0, int button = Page::LeftButton)
    {
        f->PictureMain_MouseDown(button, shift, p.x(), p.y());
        f->PictureMain_MouseUp(button, shift, p.x(), p.y());
    }
    // Keeps a screenshot in the build folder for people to look at; no check depends on it.
    void savePicture(FormMain* f, const QString& name)
    {
        const QString folder = QStringLiteral(QUENDA_BINARY_DIR "/screens/");
        QDir().mkpath(folder);
        f->grab().save(folder + name);
    }
};

TEST_F(PointerWindowTest, HoverLeavesEveryRecordByteIdentical)
{
    FormMain* f = openFixture();
    ASSERT_NE(f, nullptr);
    // With the button down the sweep also runs the code that finds and shows meanings, where a
    // record's text is taken apart.
    f->ButtonTranslate->setisbuttondown(true);
    // The encoded form covers all that would be written to a page file, so one comparison at the
    // end finds a change in any record.
    const QByteArray before = PageFile::encodeRecords(f->model.PageObjects);
    for (bool design : {false, true}) {
        programState().DesignMode = design;
        for (int edition : {10, 14, 22})
            for (int shift : {0, 1, 2, 4}) {
                programState().EditionNumber = edition;
                // A grid of 43 by 67 points, run for 24 settings of design mode, edition and
                // modifier. The steps of 7 and 9 pixels are smaller than the smallest object, 30
                // high and 40 wide, so the grid meets every rectangle of the fixture.
                for (int y = 0; y < 300; y += 7)
                    for (int x = 0; x < 600; x += 9)
                        hover(f, QPoint(x, y), shift);
            }
    }
    EXPECT_EQ(PageFile::encodeRecords(f->model.PageObjects), before);
}

TEST_F(PointerWindowTest, HoverShowsMeaningsHintsAndPointerShapes)
{
    FormMain* f = openFixture();
    ASSERT_NE(f, nullptr);
    const QList<PageObjectRecord>& page = f->model.PageObjects;

    // The translate button is up: no meaning.
    hover(f, centre(page[Line1]));
    EXPECT_FALSE(f->LabelMeaning->isVisible());
    EXPECT_EQ(f->PictureMain->cursor().shape(), Qt::PointingHandCursor);
    // The object under the pointer is tracked even while no meaning is shown.
    EXPECT_EQ(f->HoverObjectIndex, int(Line1));

    f->ButtonTranslate->setisbuttondown(true);
    // Goes to empty page first, so that the next move enters Line1 afresh, now with the translate
    // button down.
    hover(f, QPoint(5, 5));
    EXPECT_EQ(f->HoverObjectIndex, -1);
    EXPECT_EQ(f->PictureMain->cursor().shape(), Qt::ArrowCursor);
    hover(f, centre(page[Line1]));
    ASSERT_TRUE(f->LabelMeaning->isVisible());
    EXPECT_TRUE(f->LabelMeaning->text().contains(QString::fromUtf8("حال شما")));
    EXPECT_EQ(f->LabelMeaning2->text(), QString::fromUtf8("سلام، حال شما چطور است؟"));
    // The label sits above the line, inside the page.
    const QRect label(f->PictureMain->mapFrom(f, f->LabelMeaning->pos()), f->LabelMeaning->size());
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below it:
    // for a line that starts at 60 the label has to end at row 59.
    EXPECT_EQ(label.bottom() + 1, page[Line1].Top);
    savePicture(f, "pointer_hover_meaning.png");

    // Moving within the line changes nothing; the next line takes its own meaning.
    hover(f, centre(page[Line1]) + QPoint(10, 0));
    EXPECT_TRUE(f->LabelMeaning->isVisible());
    hover(f, centre(page[Line2]));
    EXPECT_EQ(f->LabelMeaning->text(), QString::fromUtf8("خوبم"));

    // A dictionary line: the meaning of its words (the stand-in dictionary has none).
    hover(f, centre(page[DictLine]));
    EXPECT_TRUE(f->LabelMeaning->isVisible()) << f->HoverObjectIndex << " " << f->LabelMeaning->text().toStdString();
    EXPECT_EQ(f->LabelMeaning->text(), programState().DicNotFoundText);
    EXPECT_EQ(page[DictLine].PicID, "mother's*day"); // the record keeps its apostrophe

    struct HintCase {
        Fixture object;
        const char* text;
    };
    // Neither object has a translation to split off, so the label has to show the whole text
    // unchanged.
    for (const HintCase& c : {HintCase{Tip, "Point at a line to see its meaning."}, HintCase{Note, "Listen, then speak."}}) {
        hover(f, centre(page[c.object]));
        EXPECT_TRUE(f->LabelMeaning->isVisible()) << c.text;
        EXPECT_EQ(f->LabelMeaning->text(), c.text);
    }
    hover(f, QPoint(590, 390));
    EXPECT_FALSE(f->LabelMeaning->isVisible());

    // A box's corner and edges give resize pointers; a modifier hides every label.
    hover(f, QPoint(page[Box].Right, page[Box].Bottom));
    EXPECT_EQ(f->PictureMain->cursor().shape(), Qt::SizeFDiagCursor);
    hover(f, QPoint(page[Box].Left + 1, 170));
    EXPECT_EQ(f->PictureMain->cursor().shape(), Qt::SizeHorCursor);
    // Without Alt this same point shows the tip's text, as checked above.
    hover(f, centre(page[Tip]), Page::AltKey);
    EXPECT_FALSE(f->LabelMeaning->isVisible());

    // Design mode, Shift: the info label.
    programState().DesignMode = true;
    // Leaves the last object first, so that the box is entered anew with Shift held.
    hover(f, QPoint(5, 5));
    hover(f, centre(page[Box]), Page::ShiftKey);
    // The ID is the index of Box in the list. Width and height are differences of the edges: 200 -
    // 100 = 100 and 200 - 150 = 50.
    EXPECT_EQ(f->LabelMeaning->text(), "ID = 5\nLeft: \t100\nTop: \t150\nWidth: \t100\nheight: \t50");
    savePicture(f, "pointer_hover_info.png");
}

TEST_F(PointerWindowTest, PressesActOrSayWhatIsMissing)
{
    FormMain* f = openFixture();
    ASSERT_NE(f, nullptr);
    QList<QUrl> opened;
    // Catches the address instead of starting a browser. The opener outlives this test and refers
    // to its local list, so it is taken out again at the end.
    InternetNavigator1::setOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    // A copy, not a reference: the test replaces the model's objects further down, and needs the
    // old ones for its click points and to put them back.
    const QList<PageObjectRecord> page = f->model.PageObjects;

    // A sound under a hidden one gets the press.
    click(f, centre(page[Under]));
    EXPECT_EQ(programState().ClickedSoundFile, "under.wav");
    EXPECT_EQ(f->CurrentObjectIndex, int(Under));
    // A script line is its line's sound.
    click(f, centre(page[Line2]));
    EXPECT_EQ(programState().ClickedSoundFile, "1T2U01S01.wav");

    // The movie object opens the movie player on its file; services still to come say so.
    QList<bool> players;
    Services::hooks().showMoviePlayer = [&players](bool newer) { players << newer; };
    click(f, centre(page[Movie]));
    // One entry means the player was opened once, and false stands for the older player, the
    // choice for a press without a modifier key.
    EXPECT_EQ(players, QList<bool>{false});
    EXPECT_TRUE(programState().MovieFile.endsWith("U02.mpg")) << programState().MovieFile.toStdString();
    // The role-play object hands its text to the role choice, in page context.
    QStringList handed;
    Services::hooks().showRolePlayStart = [&handed](const QString& text) { handed << text.trimmed(); };
    click(f, centre(page[Role]));
    EXPECT_TRUE(programState().RolePlayRunning);
    EXPECT_EQ(programState().RolePlayContext, 0);
    EXPECT_EQ(handed, QStringList{trimField(page[Role].Text)});
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(programState().MovieSubtitleFile, "");

    // The role-play test takes this page's lines of its sound, and only this page's.
    click(f, centre(page[RoleTest]));
    EXPECT_EQ(programState().RolePlayContext, 1);
    // Line1 and Line2 name the sound that stands before the colon in the object's text; DictLine
    // is a script line too, but its PicID is different.
    EXPECT_EQ(Page::rolePlayLines().size(), 2);
    // With the lines gone from the page, the second press has to give an empty list. Lines kept
    // from the first press would show up here.
    f->model.PageObjects = {page[RoleTest]};
    click(f, centre(page[RoleTest]));
    EXPECT_TRUE(Page::rolePlayLines().isEmpty());
    f->model.PageObjects = page;

    // A web link without the publisher's address says so; with it, the address is encoded.
    messages.clear();
    click(f, centre(page[Web]));
    EXPECT_EQ(messages.size(), 1);
    programState().WebBaseUrl = "https://example.org/";
    click(f, centre(page[Web]));
    ASSERT_EQ(opened.size(), 1);
    // The slash becomes %2F, the space %20 and the ampersand %26. An ampersand left bare would end
    // the `add` value early and start another query field.
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), "https://example.org/WebformGranthorpe.aspx?add=www2.demo%2Fa%20b%26c");

    // The message text opens and closes its viewer; a double click closes it too.
    click(f, centre(page[Note]));
    EXPECT_TRUE(programState().MessageTextOpen);
    EXPECT_NE(FormShowMsgText::Instance(), nullptr);
    // The same press both opens and closes, so the viewer has to be opened once more before the
    // double click can be tested.
    click(f, centre(page[Note]));
    EXPECT_FALSE(programState().MessageTextOpen);
    click(f, centre(page[Note]));
    f->PictureMain_DblClick();
    EXPECT_FALSE(programState().MessageTextOpen);

    // A page link opens its page.
    click(f, centre(page[Link]));
    EXPECT_EQ(key(), "T2U01L01");
    InternetNavigator1::setOpener({});
}

TEST_F(PointerWindowTest, AMoviePressedOnAPlayerThatLacksDecodersNamesThePackagesThenOpens)
{
    FormMain* f = openFixture();
    ASSERT_NE(f, nullptr);
    const PageObjectRecord movie = f->model.PageObjects[Movie];
    QList<int> toldBeforeOpening;
    // Notes how many messages had been shown at the moment the player opened, which proves the
    // order: 1 means the learner was told first, 0 that there was nothing to tell.
    Services::hooks().showMoviePlayer = [&](bool) { toldBeforeOpening << int(shown.size()); };
    const struct {
        const char* name;
        QStringList lacks;
        int told;
    } players[] = {
        {"a player without the plug-ins", {"AVI", "Motion JPEG"}, 1},
        {"a player with them", {}, 0},
    };
    for (const auto& p : players) {
        SCOPED_TRACE(p.name);
        // Both lists start empty for each player, so a row counts only its own messages and
        // openings.
        shown.clear();
        toldBeforeOpening.clear();
        Services::hooks().moviePlayerLacks = [&] { return p.lacks; };
        click(f, centre(movie));
        // A list with a single entry also proves that the movie opened exactly once.
        EXPECT_EQ(toldBeforeOpening, QList<int>{p.told}) << "the movie opens in either case";
        ASSERT_EQ(shown.size(), p.told);
        if (p.told) {
            EXPECT_TRUE(shown[0].contains("AVI, Motion JPEG")) << shown[0].toStdString();
            for (const char* package : {"gstreamer1.0-plugins-good", "gstreamer1.0-plugins-ugly", "gstreamer1.0-libav"})
                EXPECT_TRUE(shown[0].contains(package)) << package;
        }
    }
}

TEST_F(PointerWindowTest, RealMouseEventsReachThePointer)
{
    FormMain* f = openFixture();
    ASSERT_NE(f, nullptr);
    const QList<PageObjectRecord> page = f->model.PageObjects;
    // Goes through Qt's own event delivery, so it also proves that the page area passes moves,
    // clicks and double clicks on to the handlers the other tests call directly.
    QTest::mouseMove(f->PictureMain, centre(page[Tip]));
    EXPECT_EQ(f->HoverObjectIndex, int(Tip));
    EXPECT_TRUE(f->LabelMeaning->isVisible());
    QTest::mouseClick(f->PictureMain, Qt::LeftButton, Qt::NoModifier, centre(page[Note]));
    EXPECT_TRUE(programState().MessageTextOpen);
    EXPECT_FALSE(f->PressOnObject) << "the release ends the press";
    // The point lies on empty page, so the double click closes the viewer without pressing another
    // object.
    QTest::mouseDClick(f->PictureMain, Qt::LeftButton, Qt::NoModifier, QPoint(590, 390));
    EXPECT_FALSE(programState().MessageTextOpen);
}

TEST_F(PointerWindowTest, TheLearnersRecordingPlaysOrIsReportedMissing)
{
    programState().UseMciSound = true;
    FormMain* f = openFixture();
    ASSERT_NE(f, nullptr);
    // A missing recording is told in words: which one, and what to do; no folder of the machine.
    struct Case {
        uint8_t fileType;
        const char* name;
        const char* toDo;
    };
    const Case cases[] = {
        {PageFileCon, "authorsvoice", "place a microphone"}, // the author's, never made in this folder
        {PageFileVar, "myvoice", "remove this microphone"}, // her own, deleted since
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lies below the fixture's objects, which end at 264, so the press cannot land on one of
        // them.
        PageObjectRecord missing = item(OTRecord, 400, 300, 456, 344, c.name);
        missing.FileType = c.fileType;
        f->model.PageObjects << missing;
        shown.clear();
        click(f, centre(missing));
        ASSERT_EQ(shown.size(), 1);
        // The space after the name makes sure it ends there, with no file extension behind it.
        EXPECT_TRUE(shown[0].contains(QString(c.name) + " ")) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(c.toDo)) << shown[0].toStdString();
        EXPECT_FALSE(shown[0].contains('/')) << "no path: " << shown[0].toStdString();
        EXPECT_FALSE(shown[0].contains(".wav")) << shown[0].toStdString();
        EXPECT_EQ(f->pageAudio->mmControls().MMControl1.Mode(), Audio::Mci::NotOpen);
        // Both cases use the same rectangle, so the first record has to go before the next one is
        // added.
        f->model.PageObjects.removeLast();
    }

    PageObjectRecord record = item(OTRecord, 400, 300, 456, 344, "myvoice");
    record.FileType = PageFileVar;
    f->model.PageObjects << record;

    Audio::PcmBuffer pcm;
    pcm.sampleRate = 22050;
    pcm.channels = 1;
    // One second of silence: 22050 samples at 22050 a second on one channel.
    pcm.samples = QVector<int16_t>(22050, 0);
    ASSERT_TRUE(Audio::writeWavFile(Module1::PathManager("myvoice.wav", false, -1), pcm));
    shown.clear();
    click(f, centre(record));
    EXPECT_TRUE(shown.isEmpty());
    // The device is no longer NotOpen, so the press opened the recording; the next check shows
    // that it opened this file.
    EXPECT_NE(f->pageAudio->mmControls().MMControl1.Mode(), Audio::Mci::NotOpen);
    EXPECT_TRUE(f->pageAudio->mmControls().MMControl1.FileName.endsWith("myvoice.wav"));
    // The press left the device open, so the test closes it before it ends.
    f->pageAudio->mmControls().MMControl1.setCommand("Close");
}

TEST_F(PointerWindowTest, TextAndCheckBoxesGoToTheExerciseInput)
{
    FormMain* f = openFixture();
    ASSERT_NE(f, nullptr);
    PageObjectRecord box = item(OTTextbox, 400, 300, 500, 330);
    // Exercise objects are of the Cav file type, unlike the author's records that item() makes.
    box.FileType = PageFileCav;
    box.PicID = "<L1><Exercise1>";
    PageObjectRecord check = item(OTCheckBox, 520, 300, 542, 322, "q1");
    check.FileType = PageFileCav;
    check.PicID = "<L1><Exercise2>";
    f->model.PageObjects << box << check;
    // The two are added behind the 15 fixture objects, so the box has index 15 and the check box
    // 16.
    const int boxIndex = int(f->model.PageObjects.size()) - 2;
    f->PrintObjects2PictureBox();
    f->BitbltPicture();
    click(f, centre(box));
    EXPECT_TRUE(f->TextBoxActive);
    EXPECT_EQ(f->TypingObjectIndex, boxIndex);
    // Read before the press, because the check is only that the press changes the value.
    const int16_t before = f->model.PageObjects[boxIndex + 1].Solid;
    click(f, centre(check));
    EXPECT_EQ(f->CheckBoxObjectIndex, boxIndex + 1);
    EXPECT_NE(f->model.PageObjects[boxIndex + 1].Solid, before) << "the check box is ticked";
}

TEST_F(PointerWindowTest, ADoubleClickPressesOnce)
{
    FormMain* f = openFixture();
    ASSERT_NE(f, nullptr);
    PageObjectRecord lone = item(OTCheckBox, 520, 300, 542, 322, "alone");
    lone.FileType = PageFileCav;
    lone.PicID = "<L1><Exercise3>";
    f->model.PageObjects << lone;
    const int index = int(f->model.PageObjects.size()) - 1;
    f->PrintObjects2PictureBox();
    f->BitbltPicture();
    // The learner's answers for a page are saved under the page's key with the ending .Cav.
    const QString answers = Module1::PathManager(programState().CurrentPageKey + ".Cav", false, 0);
    // Reads the tick back from disk, not from the window. No file or an empty one counts as
    // unticked. The lone check box was added last, so its record is the last one saved.
    const auto savedTick = [&answers] {
        QFile cav(answers);
        if (!cav.open(QIODevice::ReadOnly))
            return int16_t(0);
        const QList<PageObjectRecord> saved = PageFile::decodeRecords(cav.readAll());
        return saved.isEmpty() ? int16_t(0) : saved.last().Solid;
    };
    // The platform window is there only once the widget has been shown, so visibility is checked
    // before the handle is taken.
    ASSERT_TRUE(f->isVisible());
    QWindow* window = f->windowHandle();
    ASSERT_NE(window, nullptr);
    // Events sent to the platform window need window coordinates, so the point is mapped from the
    // page area to the whole form.
    const QPoint at = f->PictureMain->mapTo(f, centre(lone));

    // Through the platform, as a real double click arrives: press, release, double click, release.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
    // A second press would toggle the box again and leave it unticked, so a set tick means the box
    // was pressed an odd number of times.
    EXPECT_EQ(f->model.PageObjects[index].Solid, VbTrue) << "ticked once, not ticked and unticked";
    EXPECT_EQ(savedTick(), VbTrue) << "and saved ticked";
    EXPECT_FALSE(f->PressOnObject);

    // The same events handed to the page area directly.
    f->model.PageObjects[index].Solid = VbFalse;
    const QPoint p = centre(lone);
    QTest::mousePress(f->PictureMain, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(f->PictureMain, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(f->PictureMain, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(f->PictureMain, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_EQ(f->model.PageObjects[index].Solid, VbTrue);
    EXPECT_EQ(savedTick(), VbTrue);

    // A double click on a page link opens the page once and leaves it as it opened.
    const QPoint link = centre(f->model.PageObjects[Link]);
    // The first press already changes the page, so the rest of the double click arrives on the
    // newly opened one. It must neither lead to another page nor leave a press unfinished.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, f->PictureMain->mapTo(f, link));
    EXPECT_EQ(programState().CurrentPageKey, "T2U01L01");
    EXPECT_FALSE(f->PressOnObject);
}

TEST_F(PointerWindowTest, DragsMoveObjectsAndScrollThePage)
{
    FormMain* f = openFixture();
    ASSERT_NE(f, nullptr);
    // The learner drags an author's text, not a sound.
    const QPoint from = centre(f->model.PageObjects[Text]);
    f->PictureMain_MouseDown(Page::LeftButton, 0, from.x(), from.y());
    f->PictureMain_MouseMove(Page::LeftButton, 0, from.x() + 15, from.y() + 5);
    f->PictureMain_MouseUp(Page::LeftButton, 0, from.x() + 15, from.y() + 5);
    // The text started at 220,150 and moves by the same 15 and 5 as the pointer.
    EXPECT_EQ(QPoint(f->model.PageObjects[Text].Left, f->model.PageObjects[Text].Top), QPoint(235, 155));
    const QPoint sound = centre(f->model.PageObjects[Under]);
    f->PictureMain_MouseDown(Page::LeftButton, 0, sound.x(), sound.y());
    f->PictureMain_MouseMove(Page::LeftButton, 0, sound.x() + 15, sound.y());
    f->PictureMain_MouseUp(Page::LeftButton, 0, sound.x() + 15, sound.y());
    EXPECT_EQ(f->model.PageObjects[Under].Left, 320);

    // (Resizing by a handle is page authoring's: its window tests drive it.)

    // A drag on empty page of the large page scrolls it, and stops at the ends.
    f->ButtonUnitnavigator[2]->Click();
    ASSERT_EQ(key(), "T2U01L01");
    // With no objects left, a press anywhere is a press on empty page.
    f->model.PageObjects.clear();
    ASSERT_GT(f->VScroll1->Max(), 0);
    f->PictureMain_MouseDown(Page::LeftButton, 0, 300, 300);
    f->PictureMain_MouseMove(Page::LeftButton, 0, 290, 260);
    // The page follows the hand, so the scroll values are the press point less the pointer: 300 -
    // 260 = 40 down and 300 - 290 = 10 across.
    EXPECT_EQ(f->VScroll1->Value(), 40);
    EXPECT_EQ(f->HScroll1->Value(), 10);
    f->PictureMain_MouseMove(Page::LeftButton, 0, 0, 0);
    // Measured from the press point the move asks for 300, and the bar stops at its end.
    EXPECT_EQ(f->VScroll1->Value(), f->VScroll1->Max());
    f->PictureMain_MouseUp(Page::LeftButton, 0, 0, 0);
    EXPECT_FALSE(f->PageDragActive);
}

} // namespace

namespace {

TEST_F(PointerWindowTest, TheMovieGameButtonOpensTheUnitsMovieInCorvanePacksOnly)
{
    FormMain* f = openFixture();
    ASSERT_TRUE(f);
    struct Case {
        int16_t pack;
        const char* book;
        const char* unit;
        const char* movie; // nullptr: the game does not open
    } const cases[] = {
        {6, "T2", "U02", "T2U02.wmv"},
        {6, "D2", "U03", "F2U03.wmv"}, // the movies' book letter
        {6, "T2", "UAA", nullptr},     // the unit page has no movie
        {2, "T2", "U02", nullptr},     // not a Corvane pack
    };
    // Pack, book and unit change from row to row while the edition stays at 10, so a different
    // result comes from those three.
    for (const Case& c : cases) {
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = c.pack;
        s.BookCode = QString::fromLatin1(c.book);
        s.UnitCode = QString::fromLatin1(c.unit);
        // Emptied so that a name left by the row before cannot pass for this row's movie.
        s.MovieFile.clear();
        QStringList opened;
        // Set again for each row because it refers to that row's own list.
        Services::hooks().showMovieGame = [&opened](QWidget*) { opened << programState().MovieFile; };
        f->CmdMovieGame_Click();
        SCOPED_TRACE(std::string(c.book) + c.unit + " pack " + std::to_string(c.pack));
        if (!c.movie) {
            EXPECT_TRUE(opened.isEmpty());
            continue;
        }
        ASSERT_EQ(opened.size(), 1);
        // Only the file name is compared, not the folder. For book D2 and unit U03 the letter D
        // turns into F while the digit and the unit stay, which gives F2U03.wmv.
        EXPECT_EQ(QFileInfo(opened[0]).fileName(), QString::fromLatin1(c.movie));
    }
}

} // namespace
