// What a recognised phrase presses, window by window.
#include "audio/VoiceCommandTable.h"

#include <gtest/gtest.h>

using namespace VoiceCommands;

namespace {

// Turns a list of actions into one line, so a test can compare a whole press with a plain string.
// Each action gives the name of its act, the control if there is one, the index, "down" or "up"
// for the three acts listed below, and the text in quotes. Actions are joined with "; ", and an
// empty list gives an empty string, which is how the tests say that a phrase does nothing.
QString describe(const QList<Action>& actions)
{
    QStringList parts;
    for (const Action& a : actions) {
        // Indexed by the number of the act, so the sixteen names must stay in the order in which
        // Act declares its values. A value inserted in the middle shifts the names after it, and
        // one past the end reads outside the array.
        static const char* const names[] = {"Click",   "LeftPressClick", "ValueClick", "DownClick", "DownOnly",
                                            "Unload",  "Call",           "SetOption",  "SetCheck",  "ToolClick",
                                            "TabClick", "Dictation",     "TabWord",    "PageWord",  "Caption",
                                            "SelectRole"};
        QString s = QString::fromLatin1(names[int(a.act)]);
        if (!a.control.isEmpty())
            s += u' ' + a.control;
        // The index is written even when it is 0, hence "Unload 0" for an act without a control.
        s += QStringLiteral(" %1").arg(a.index);
        // The down state shows for these three acts alone. A change of it in another act would go
        // unnoticed by the tests here.
        if (a.act == Act::DownClick || a.act == Act::DownOnly || a.act == Act::SetCheck)
            s += a.down ? QStringLiteral(" down") : QStringLiteral(" up");
        if (!a.text.isEmpty())
            s += QStringLiteral(" \"") + a.text + u'"';
        parts << s;
    }
    return parts.join(QStringLiteral("; "));
}

// Being in the list is not enough to press something: "maximize window" is a word of this page,
// yet the table test expects no action for it. "Tab Reading" and "Page 2" stand for words that
// vary with the page; their actions carry the part after the first word, "Reading" and "2".
const QString kPage = QStringLiteral(
    "Arrow/Text/Memo/Check/Line/Box/Record/Print/Erase/Previous Unit/Next Unit/Unit Page/Backward/Forward/Home Page/"
    "Translate/Translator Inactive/Check Answers/Check Answers Inactive/Progress Report/Exit Windows/Close Window/"
    "Minimize Window/maximize window/Dictionary/Stop Audio/Play Audio/Pause Audio/Fast Forward/Fast Rewind/Send Info/"
    "Exit/Close/Tab Reading/Page 2/");
const QString kMovie = QStringLiteral(
    "Play/Pause/Stop/Previous Subtitle/Next Subtitle/Mute Active/Mute Deactive/Zoom in/Zoom Out/Video Script/"
    "Farsi/English/Close Video Script/Close/Exit/Close Windows/Close Page/");
// These seven words open the settings list. The tab captions follow them, and then the words of
// the tab shown, so the place of a later word depends on this count.
const QString kSettingsFixed = QStringLiteral("Ok/Cancel/Help/Close Windows/Exit Window/Close/Exit/");

} // namespace

// One slash at the end is dropped, but an empty word in the middle is kept, so the words after it
// hold their places. An empty list gives one empty word, not an empty list. A window number
// without a name, such as 0 or 23, gives an empty name.
TEST(VoiceCommandTable, SplittingTheList)
{
    EXPECT_EQ(splitCommandWords("Exit/Close"), QStringList({"Exit", "Close"}));
    EXPECT_EQ(splitCommandWords("Exit/Close/"), QStringList({"Exit", "Close"}));
    EXPECT_EQ(splitCommandWords("a//b"), QStringList({"a", "", "b"}));
    EXPECT_EQ(splitCommandWords(""), QStringList({""}));
    EXPECT_EQ(GetFormnameByID(14), QStringLiteral("Message"));
    EXPECT_EQ(GetFormnameByID(0), QString());
    EXPECT_EQ(GetFormnameByID(23), QString());
}

// Each case asks for the actions of one phrase in one window, given that window's own words. The
// same word may act differently by window: "Close" clicks button 9 in window 1 and unloads window
// 2. One phrase may also give two actions: "Exit" in window 17 clicks a button and then looks for
// a role of that name, because role names share the list with the commands.
TEST(VoiceCommandTable, RowsOfEachWindow)
{
    // An empty expected string means that the phrase must give no action at all, as for "Backup"
    // in window 10, whose list lacks that word.
    struct Case {
        int formId;
        QString list;
        const char* phrase;
        const char* expected;
    } cases[] = {
        {1, "Part One/Part Two/Part Three/Part Four/About Us/Help/Website/Products/minimize/maximize/Select User/"
            "Calendar/Settings/Close Window/Exit Window/Exit/Close/",
         "Part Three", "Click ButtonClickLindmoor3Corvane 2"},
        {1, "Part One/Part Two/Part Three/Part Four/About Us/Help/Website/Products/minimize/maximize/Select User/"
            "Calendar/Settings/Close Window/Exit Window/Exit/Close/",
         "maximize", "Call Maximize 0"},
        {1, "Part One/Part Two/Part Three/Part Four/About Us/Help/Website/Products/minimize/maximize/Select User/"
            "Calendar/Settings/Close Window/Exit Window/Exit/Close/",
         "Close", "Click ButtonClickLindmoor3Corvane 9"},
        {2, "Exit Window/Close window/Close/Exit/", "Close", "Unload 0"},
        {2, "Exit Window/Close window/Close/Exit/", "exit", ""}, // other letter case matches nothing
        {19, "Close Window/Exit Window/Exit Page/Exit/Close", "Close", "Unload 0"},
        {4, "Play/Pause/Stop/Exit/Close", "Stop", "Click MyAudioButtons 2"},
        {5, "Set Current User/Ceate a New Account/Close Windows/Exit/", "Exit", "Click MyButtons 2"},
        {7, kPage, "Memo", "ToolClick ButtonTools 2"},
        {7, kPage, "Translate", "DownOnly ButtonTranslate 0 down \"Translate Inactive\""},
        {7, kPage, "Check Answers Inactive", "DownClick CheckCorrectAnswer 0 up \"Check Answer\""},
        {7, kPage, "Play Audio", "LeftPressClick ButtonAudio 0"},
        {7, kPage, "maximize window", ""},
        {7, kPage, "Tab Reading", "TabWord CmdTab 0 \"Reading\""},
        {7, kPage, "Page 2", "PageWord CmdPageNumber 0 \"2\""},
        {11, "Fore Color/back Color/Ok/Cancel/Delete/Small/Medium/Large/Background Transparent Active/"
             "Background Transparent DeActive/Exit Window/Close window/Close/Exit/",
         "Large", "ValueClick MyOptionButtons 2"},
        {12, "Ok/Cancel/Delete/Blue/Red/Yellow/Green/Exit Window/Close window/Close/Exit/", "Yellow",
         "ValueClick ButtonMyIcon 2"},
        {14, "Ok/Cancel/Yes/No/Close window/Close/Exit/", "No", "Click MyButtons 2"},
        {14, "Ok/Cancel/Yes/No/Close window/Close/Exit/", "Close window", "Click MyButtons 3"},
        {15, "Unit 1/Unit 2/Unit 3/Unit 4/Unit 1 To 4/Unit 1 To 4 Progress Bar/Close Window/Exit Window/Close/Exit/"
             "Reading/",
         "Reading", "Caption CmdTabMain 0 \"Reading\""},
        {16, "Ok/Cancel/Delete/Play/Pause/Stop/Record/Backward/Blue/Green/Red/Yellow/Exit Window/Close window/Close/Exit/",
         "Record", "LeftPressClick AudioButtons 3"},
        {16, "Ok/Cancel/Delete/Play/Pause/Stop/Record/Backward/Blue/Green/Red/Yellow/Exit Window/Close window/Close/Exit/",
         "Exit", "Click MyButtons 1"},
        {17, "Start/Exit/Delete/Play/Record/Exit Window/Close window/Close/Exit/Sara/Ali/", "Exit",
         "Click MyButtons 1; SelectRole ListChars 0 \"Exit\""},
        {17, "Start/Exit/Delete/Play/Record/Exit Window/Close window/Close/Exit/Sara/Ali/", "Ali",
         "SelectRole ListChars 0 \"Ali\""},
        {9, "Backup/Exit Window/Close window/Close/Exit/", "Backup", "Click CmdBackup 0"},
        {9, "Backup/Exit Window/Close window/Close/Exit/", "Close window", "Unload 0"},
        {9, "Backup/Exit Window/Close window/Close/Exit/", "Exit", "Unload 0"},
        {10, "Restore/Exit Window/Close window/Close/Exit/", "Restore", "Click CmdRestore 0"},
        {10, "Restore/Exit Window/Close window/Close/Exit/", "Exit Window", "Unload 0"},
        {10, "Restore/Exit Window/Close window/Close/Exit/", "Backup", ""},
        {21, kMovie, "Play", "LeftPressClick MyAudioButtons 0"},
        {21, kMovie, "Stop", "LeftPressClick MyAudioButtons 2"},
        {21, kMovie, "Previous Subtitle", "Click MyButtons 0"},
        {21, kMovie, "Next Subtitle", "Click MyButtons 2"},
        {21, kMovie, "Mute Active", "DownClick MyButtons 4 down"},
        {21, kMovie, "Mute Deactive", "DownClick MyButtons 4 up"},
        {21, kMovie, "Zoom Out", "Click MyButtons 1"},
        {21, kMovie, "Video Script", "Call Cmdhide_Click 0"},
        {21, kMovie, "Farsi", "DownClick CmdEnglishCorvane 0 down"},
        {21, kMovie, "English", "DownClick CmdEnglishCorvane 0 up"},
        {21, kMovie, "Close Video Script", "Call HideSubtitleCorvane_Click 0"},
        {21, kMovie, "Close Page", "Click MyButtons 3"},
        {0, "Ok/", "Ok", ""},
    };
    for (const Case& c : cases) {
        // All cases share one check, so the window number and the phrase are added to the failure
        // message to tell which row broke.
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.formId).arg(QLatin1String(c.phrase)).toStdString());
        EXPECT_EQ(describe(actionsFor(QString::fromUtf8(c.phrase), c.formId, splitCommandWords(c.list), {})),
                  QString::fromUtf8(c.expected));
    }
}

// With free dictation on, a window that has a text box takes the phrase as text, even when it is
// one of its commands: "Ok" in window 12 is typed, not pressed. The phrase need not be in the list
// either, as "word" in window 8 shows.
TEST(VoiceCommandTable, FreeTextGoesToTheTextBoxAlone)
{
    Situation free;
    free.freeDictation = true;
    const QStringList memo = splitCommandWords("Ok/Cancel/Delete/Blue/Red/Yellow/Green/Exit Window/Close window/Close/Exit/");
    EXPECT_EQ(describe(actionsFor("Ok", 12, memo, free)), QStringLiteral("Dictation Text1 0 \"Ok\""));
    EXPECT_EQ(describe(actionsFor("word", 8, {"Exit Window"}, free)), QStringLiteral("Dictation TextSearch 0 \"word\""));
    EXPECT_EQ(describe(actionsFor("No", 14, splitCommandWords("Ok/Cancel/Yes/No/"), free)),
              QStringLiteral("Click MyButtons 2")); // windows without a text box keep their rows
}

// The words of the tab shown come after the seven fixed words and the captions, so their place
// moves with the number of tabs. Counted from 0, "Level 2" is at 7 + 3 + 1 = 11 with three tabs
// and at 7 + 5 + 1 = 13 with five, and both must give option 1.
TEST(VoiceCommandTable, SettingsTabWordsFollowTheTabsShown)
{
    const QString threeTabs = kSettingsFixed + "Sound/Display/Role Play/" + "Level 1/Level 2/Level 3/";
    const QString fiveTabs = kSettingsFixed + "Sound/Display/Backup/Exercises/Role Play/" + "Level 1/Level 2/Level 3/";
    // After the dictation flag come the number of tabs and the number of the tab shown. The role
    // play tab is number 5 even when three tabs are present, so that number is not a place in the
    // row.
    Situation three{false, 3, 5}, five{false, 5, 5}, fiveOnSound{false, 5, 1};
    EXPECT_EQ(describe(actionsFor("Level 2", 22, splitCommandWords(threeTabs), three)),
              QStringLiteral("SetOption OptionRolePLay 1"));
    EXPECT_EQ(describe(actionsFor("Level 2", 22, splitCommandWords(fiveTabs), five)),
              QStringLiteral("SetOption OptionRolePLay 1"));
    const QString fiveOnSoundTab = kSettingsFixed + "Sound/Display/Backup/Exercises/Role Play/"
                                   + "Using Sound Control 1/Using Sound Control 2/";
    // The words of a tab that is not shown are missing from the list and do nothing.
    EXPECT_EQ(describe(actionsFor("Level 2", 22, splitCommandWords(fiveOnSoundTab), fiveOnSound)), QString());
    // This phrase is at place 13, where "Level 2" was with five tabs. The tab shown decides which
    // option buttons the place refers to.
    EXPECT_EQ(describe(actionsFor("Using Sound Control 2", 22, splitCommandWords(fiveOnSoundTab), fiveOnSound)),
              QStringLiteral("SetOption OptionSoundControl 1"));
    // Tabs are numbered from 1, so the second caption gives 2, while options are numbered from 0.
    EXPECT_EQ(describe(actionsFor("Display", 22, splitCommandWords(threeTabs), three)),
              QStringLiteral("TabClick TabButton1 2"));
    EXPECT_EQ(describe(actionsFor("Ok", 22, splitCommandWords(threeTabs), three)), QStringLiteral("Call CmdOK_Click 0"));
    // The captions are arbitrary here; what counts is that there are six, which puts "Setting" at
    // place 7 + 6 = 13.
    const QString sixTabs = kSettingsFixed + "A/B/C/D/E/Voice/" + "Setting/Play Voice Commands/Play Voice Commands Inactive/";
    EXPECT_EQ(describe(actionsFor("Setting", 22, splitCommandWords(sixTabs), {false, 6, 6})),
              QStringLiteral("Call CmdTexttoSpeechSettings_Click 0"));
    // The "Inactive" word acts on the same check box and clears it: the difference is in the down
    // state, not in the control or index.
    EXPECT_EQ(describe(actionsFor("Play Voice Commands Inactive", 22, splitCommandWords(sixTabs), {false, 6, 6})),
              QStringLiteral("SetCheck CheckPlayVoiceCommands 0 up"));
}
