// The movie players' three looks: the tables as dumps, step by step, and which look a pack takes.
#include "TestEnv.h"

#include "skins/MoviePlayerLooks.h"

namespace {

using Skins::dumpPlayerLook;
using Skins::playerLook;

// Checks the movie player look tables by turning each into a text dump and comparing it with an
// expected text, so a changed coordinate, picture name, tooltip or step order shows up as a
// difference. Three constants hold the expected texts. Where two windows or looks differ only a
// little, the test edits a constant with string replacements or compares slices of rows instead of
// keeping another full copy. A second test covers the functions that turn numbers into a look name
// and a band picture name.
class MoviePlayerLooksTest : public QuendaTest {};

// The text ends with a line feed, so splitting it gives an empty last entry. Row positions matter
// to the pack 5 check: counted from 0, the header is row 0, MediaPlayer1 row 1, the seven button
// rows are 2 to 8 and the array step is row 9. Adding or removing a row before row 9 means
// changing the slices there too.
const char* const kStandard = R"(FormPlayMovieWMP SetPicturesToControls background MainForm_Tools_MediaPlayer_Background
MediaPlayer1 at 10,12 size 346x284
MyAudioButtons(0): up MainForm_Tools_MediaPlayer_Play_up, down MainForm_Tools_MediaPlayer_Play_Down, move MainForm_Tools_MediaPlayer_Play_Move at 100,313 tip #114
MyAudioButtons(1): up MainForm_Tools_MediaPlayer_Pause_Up, down MainForm_Tools_MediaPlayer_Pause_Down, move MainForm_Tools_MediaPlayer_Pause_Move at 160,313 tip #113
MyAudioButtons(2): up MainForm_Tools_MediaPlayer_Stop_Up, down MainForm_Tools_MediaPlayer_Stop_Down, move MainForm_Tools_MediaPlayer_Stop_Move at 220,313 tip #112
MyButtons(0): up MainForm_Tools_MediaPlayer_First_UP, down MainForm_Tools_MediaPlayer_First_Down, move MainForm_Tools_MediaPlayer_First_Move at 100,348 tip #136
MyButtons(1): up MainForm_Tools_MediaPlayer_Zoom_Up, down MainForm_Tools_MediaPlayer_Zoom_Down, move MainForm_Tools_MediaPlayer_Zoom_Move at 160,348 tip #137
MyButtons(2): up MainForm_Tools_MediaPlayer_Last_up, down MainForm_Tools_MediaPlayer_Last_Down, move MainForm_Tools_MediaPlayer_Last_Move at 220,348 tip #138
MyButtons(3): up MainForm_Tools_MediaPlayer_Exit_Up, down MainForm_Tools_MediaPlayer_Exit_Down, move MainForm_Tools_MediaPlayer_Exit_Move at 349,1 tip #107
show both arrays
HScrollMovie: track MainForm_Tools_MediaPlayer_Scroll1_BackGround, thumb MainForm_Tools_MediaPlayer_Scroll1_Thumb at 119,390
HScrollShuttle: track MainForm_Tools_MediaPlayer_Scroll1_BackGround, thumb MainForm_Tools_MediaPlayer_Scroll1_Thumb at 119,425
pictureBandEffect at 15,340
)";

// Expected pack 5 text from row 9 on. Buttons move by offsets, while the scroll bars get new
// absolute places: MyAudioButtons(0) goes from 100,313 to 141,344, and HScrollMovie, at 119,390 in
// the standard look, stands at 160,422, which is 41 right and 32 down. MyButtons(3) is outside the
// offset range and is placed by its own row.
const char* const kPack5Tail = R"(MyButtons(3) at right,1
show both arrays
MyAudioButtons(0..2) move by 41,31
MyButtons(0..2) move by 41,35
HScrollMovie: track MainForm_Tools_MediaPlayer_Scroll1_BackGround, thumb MainForm_Tools_MediaPlayer_Scroll1_Thumb at 160,422
HScrollShuttle: track MainForm_Tools_MediaPlayer_Scroll1_BackGround, thumb MainForm_Tools_MediaPlayer_Scroll1_Thumb at 160,457
pictureBandEffect hidden
CmdHide top 480
cmdEnglish at right,480
TextBoxTranslate top 480 size rightx0
)";

// Step order counts here: HScrollShuttle is first placed at 139,425 and later moved to 139,719, so
// the later row decides where it ends. Rows marked [newer] are those the older player's dump must
// lack, and the test filters on that exact mark.
const char* const kCorvane = R"(FormPlayMovieWMP2 SetPicturesToControlsCorvane background MainForm_Tools_MediaPlayer_Background
pictureBandEffect hidden
LabeMovieTitle shown
MediaPlayer1 at 350,165 size 320x235
CheckProgramandChangeMovieSize
LabeMovieTitle at 282,45 size 449x28
captions of cmdEnglish, CmdHide emptied
LabelTimer at 781,575 font "Arial" 9 bold sized to its text shown
MyAudioButtons(0): up MainForm_Tools_MediaPlayer_Play_up, down MainForm_Tools_MediaPlayer_Play_Down, move MainForm_Tools_MediaPlayer_Play_Move at 177,658 tip #114
MyAudioButtons(1): up MainForm_Tools_MediaPlayer_Pause_Up, down MainForm_Tools_MediaPlayer_Pause_Down, move MainForm_Tools_MediaPlayer_Pause_Move at 216,658 tip #113
MyAudioButtons(2): up MainForm_Tools_MediaPlayer_Stop_Up, down MainForm_Tools_MediaPlayer_Stop_Down, move MainForm_Tools_MediaPlayer_Stop_Move at 253,658 tip #112
MyButtons(0): up MainForm_Tools_MediaPlayer_First_UP, down MainForm_Tools_MediaPlayer_First_Down, move MainForm_Tools_MediaPlayer_First_Move at 293,658 tip "Previous Subtitle"
MyButtons(1): up MainForm_Tools_MediaPlayer_Zoom_Up, down MainForm_Tools_MediaPlayer_Zoom_Down, move MainForm_Tools_MediaPlayer_Zoom_Move at 443,666 tip #137
MyButtons(2): up MainForm_Tools_MediaPlayer_Last_up, down MainForm_Tools_MediaPlayer_Last_Down, move MainForm_Tools_MediaPlayer_Last_Move at 332,658 tip "Next Subtitle"
MyButtons(3): up MainForm_Tools_MediaPlayer_Exit_Up, down MainForm_Tools_MediaPlayer_Exit_Down, move MainForm_Tools_MediaPlayer_Exit_Move at 853,9 tip #107
MyButtons(4): up Mute_Up, down Mute_Down, move Mute_Up at 395,654 tip "Mute Inactive" toggle
show both arrays
ButtonRolePLay [newer]: up Film_Start_RolePlayer_up, down Film_Start_RolePlayer_Down, disable Film_Start_RolePlayer_Down at 20,273 tag "Start Role Play"
HScrollMovie: track MainForm_Tools_MediaPlayer_Scroll1_BackGround, thumb MainForm_Tools_MediaPlayer_Scroll1_Thumb at 184,597
HScrollShuttle: track MainForm_Tools_MediaPlayer_Scroll2_BackGround, thumb MainForm_Tools_MediaPlayer_Scroll2_Thumb at 139,425
CmdEnglishCorvane: up MediaPlayer_Translate_Up, down MediaPlayer_Translate_Down at 232,91 tip "English"
cmdEnglish hidden
CmdHide: up Vscipt_show_Up, down Vscipt_show_Down at 375,714 tip "Video Scripts"
HideSubtitleCorvane: up Vscipt_button_Up, down Vscipt_button_Down at 388,82 tip "Close Video Script"
HScrollShuttle at 139,719
design mode: MediaPlayer1 at 0,0
ButtonRolePLay [newer] bold
)";

TEST_F(MoviePlayerLooksTest, DumpsOfTheSixLooks)
{
    EXPECT_EQ(dumpPlayerLook(playerLook("FormPlayMovieWMP", "SetPicturesToControls")).toStdString(), kStandard);
    // the newer player's standard look is the same table
    QString newer = dumpPlayerLook(playerLook("FormPlayMovieWMP2", "SetPicturesToControls"));
    // The window name stands only in the header row, so this one replacement makes the two texts
    // comparable.
    newer.replace("FormPlayMovieWMP2", "FormPlayMovieWMP");
    EXPECT_EQ(newer.toStdString(), kStandard);

    // pack 5: the player elsewhere, then the standard buttons, then its own moves
    for (const char* window : {"FormPlayMovieWMP", "FormPlayMovieWMP2"}) {
        const QStringList pack5 = dumpPlayerLook(playerLook(window, "setPicturesToControlsBF")).split('\n');
        const QStringList standard = QString::fromLatin1(kStandard).split('\n');
        EXPECT_EQ(pack5[1], "MediaPlayer1 at 59,49 size 333x250");
        // These seven rows still carry the standard coordinates, because pack 5 shifts the buttons
        // with later move steps, which the tail comparison covers.
        EXPECT_EQ(pack5.mid(2, 7), standard.mid(2, 7)) << window;
        // Split keeps the empty last entry, so joining again restores the closing line feed that
        // the constant has.
        EXPECT_EQ(pack5.mid(9).join('\n').toStdString(), kPack5Tail) << window;
    }

    EXPECT_EQ(dumpPlayerLook(playerLook("FormPlayMovieWMP2", "SetPicturesToControlsCorvane")).toStdString(), kCorvane);
    // the older player: no role-play button, the title shown unless edition 26
    QString older = dumpPlayerLook(playerLook("FormPlayMovieWMP", "SetPicturesToControlsCorvane"));
    QString expected = QString::fromLatin1(kCorvane);
    expected.replace("FormPlayMovieWMP2", "FormPlayMovieWMP");
    // Matches only the row that shows the title; the later row that places and sizes it reads
    // differently and stays unchanged.
    expected.replace("LabeMovieTitle shown", "LabeMovieTitle shown unless edition 26");
    QStringList lines = expected.split('\n');
    // Drops two rows, the one that dresses ButtonRolePLay and the one that sets it bold.
    lines.removeIf([](const QString& l) { return l.contains("[newer]"); });
    EXPECT_EQ(older.toStdString(), lines.join('\n').toStdString());

    // A known look name is not enough by itself: under a window that is not a player it gives a
    // look without steps.
    EXPECT_TRUE(playerLook("FormMain", "SetPicturesToControls").steps.isEmpty());
}

TEST_F(MoviePlayerLooksTest, LookChoiceAndBandPictures)
{
    // The three calls reach each of the three looks once.
    EXPECT_EQ(Skins::playerLookName(5, 1), "setPicturesToControlsBF");
    EXPECT_EQ(Skins::playerLookName(7, 1), "SetPicturesToControlsCorvane");
    EXPECT_EQ(Skins::playerLookName(2, 0), "SetPicturesToControls");
    EXPECT_EQ(Skins::bandBitmapName(7), "MainForm_Tools_MediaPlayer_band7");
}

} // namespace
