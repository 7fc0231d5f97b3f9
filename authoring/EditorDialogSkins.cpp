// The skins of the editor dialogs as data: background, and each picture button's bitmaps, tooltip
// and place.
#include "authoring/EditorDialogModels.h"

namespace Authoring {

namespace {

// Makes one button entry from plain literals. The order of the arguments is all that tells them
// apart: names for up, pressed and hover, then tooltip number, left, top, so 119, 21, 24 means
// tooltip 119 at x 21, y 24. An empty literal becomes an empty name, which the window shows as no
// picture.
SkinButton b(const char* array, int index, const char* up, const char* down, const char* move, int tip, int left,
             int top)
{
    // Filled by position, so this must follow the member order of SkinButton; the names share one
    // type and so do the numbers, and a swapped pair would still compile.
    return SkinButton{QString::fromLatin1(array), index, QString::fromLatin1(up), QString::fromLatin1(down),
                      QString::fromLatin1(move), tip, left, top};
}

/// The "Text" group: text, text box and check box (the lower row of the check box sits lower).
DialogSkin textGroup(const char* background, int lowerTop)
{
    // The last member, ownBackground, is not given here and stays empty; dialogSkin sets it for
    // the dialogs that have one.
    DialogSkin s{QString::fromLatin1(background), {}};
    // The indexes are the contract with MyButtons_Click of the three dialogs: 0 fore colour, 1
    // back colour, 2 font, 3 Ok, 4 Cancel, 5 Delete, 6 Exit. lowerTop moves just 3 to 5; the upper
    // row stays at 24 and Exit in the top corner.
    s.buttons = {
        b("MyButtons", 0, "MainForm_Tools_Text_ForeColoe_Up", "MainForm_Tools_Text_ForeColoe_Down",
          "MainForm_Tools_Text_ForeColoe_Move", 119, 21, 24),
        b("MyButtons", 1, "MainForm_Tools_Text_BackColor_Up", "MainForm_Tools_Text_BackColor_Down",
          "MainForm_Tools_Text_backColoe_Move", 120, 106, 24),
        b("MyButtons", 2, "MainForm_Tools_Text_Font_Up", "MainForm_Tools_Text_Font_Down",
          "MainForm_Tools_Text_Font_Move", 118, 192, 24),
        b("MyButtons", 3, "MainForm_Tools_Text_Ok_Up", "MainForm_Tools_Text_Ok_Down", "MainForm_Tools_Text_OK_Move",
          101, 63, lowerTop),
        b("MyButtons", 4, "MainForm_Tools_Text_Cancel_Up", "MainForm_Tools_Text_Cancel_Down",
          "MainForm_Tools_Text_Cancel_Move", 102, 129, lowerTop),
        b("MyButtons", 5, "MainForm_Tools_Text_Delete_Up", "MainForm_Tools_Text_Delete_Down",
          "MainForm_Tools_Text_Delete_Move", 103, 200, lowerTop),
        b("MyButtons", 6, "MainForm_Tools_Text_Exit_Up", "MainForm_Tools_Text_Exit_Down",
          "MainForm_Tools_Text_Exit_Move", 107, 282, 0),
    };
    return s;
}

// The shape dialogs' buttons: the text group without its font button, so the numbers from Ok on
// are one lower (Ok 2, Cancel 3, Delete 4, Exit 5). ShapeDialog::MyButtons_Click switches on
// these.
DialogSkin boxGroup()
{
    DialogSkin s{QStringLiteral("MainForm_Tools_Text_Background1"), {}};
    // Element 1 must stay the back colour button: ShapeDialog greys it for shapes without a fill
    // and reads its enabled state again on Ok.
    s.buttons = {
        b("MyButtons", 0, "MainForm_Tools_Text_ForeColoe_Up", "MainForm_Tools_Text_ForeColoe_Down",
          "MainForm_Tools_Text_ForeColoe_Move", 124, 21, 24),
        b("MyButtons", 1, "MainForm_Tools_Text_BackColor_Up", "MainForm_Tools_Text_BackColor_Down",
          "MainForm_Tools_Text_backColoe_Move", 125, 156, 24),
        b("MyButtons", 2, "MainForm_Tools_Text_Ok_Up", "MainForm_Tools_Text_Ok_Down", "MainForm_Tools_Text_OK_Move",
          101, 63, 165),
        b("MyButtons", 3, "MainForm_Tools_Text_Cancel_Up", "MainForm_Tools_Text_Cancel_Down",
          "MainForm_Tools_Text_Cancel_Move", 102, 129, 165),
        b("MyButtons", 4, "MainForm_Tools_Text_Delete_Up", "MainForm_Tools_Text_Delete_Down",
          "MainForm_Tools_Text_Delete_Move", 103, 200, 165),
        b("MyButtons", 5, "MainForm_Tools_Text_Exit_Up", "MainForm_Tools_Text_Exit_Down",
          "MainForm_Tools_Text_Exit_Move", 107, 282, 0),
    };
    return s;
}

// Three arrays in one skin. SetPicturesToControls connects the clicks of "MyButtons" alone;
// FormCheck looks up the other two by their array names and connects them itself.
DialogSkin checkSkin()
{
    DialogSkin s{QStringLiteral("MainForm_Tools_Check_background"), {}};
    // The element of a size button is also the index into CheckMarkModel::sizes: 0 gives 18, 1
    // gives 24, 2 gives 30. Their tooltip number is 0 because FormCheck gives them a fixed text.
    s.buttons = {
        b("MyButtons", 0, "MainForm_Tools_Check_ForceColor_UP", "MainForm_Tools_Check_ForceColor_Down",
          "MainForm_Tools_Check_ForceColor_Move", 121, 40, 28),
        b("MyButtons", 1, "MainForm_Tools_Check_BackColor_Up", "MainForm_Tools_Check_BackColor_Down",
          "MainForm_Tools_Check_BackColor_Move", 122, 215, 28),
        b("MyButtons", 2, "MainForm_Tools_Check_OK_Up", "MainForm_Tools_Check_OK_Down", "MainForm_Tools_Check_OK_Move",
          101, 83, 299),
        b("MyButtons", 3, "MainForm_Tools_Check_Cancel_Up", "MainForm_Tools_Check_Cancel_Down",
          "MainForm_Tools_Check_Cancel_move", 102, 198, 299),
        b("MyButtons", 4, "MainForm_Tools_Check_Delete_Up", "MainForm_Tools_Check_Delete_Down",
          "MainForm_Tools_Check_Delete_Move", 103, 303, 301),
        b("MyButtons", 5, "MainForm_Tools_Check_Exit_Up", "MainForm_Tools_Check_Exit_Down",
          "MainForm_Tools_Check_Exit_Move", 107, 384, 0),
        b("MyOptionButtons", 0, "MainForm_Tools_Check_Small_UP", "MainForm_Tools_Check_Small_Down",
          "MainForm_Tools_Check_Small_Move", 0, 289, 156),
        b("MyOptionButtons", 1, "MainForm_Tools_Check_Medium_UP", "MainForm_Tools_Check_Medium_Down",
          "MainForm_Tools_Check_Medium_Move", 0, 289, 187),
        b("MyOptionButtons", 2, "MainForm_Tools_Check_Large_Up", "MainForm_Tools_Check_Large_Down",
          "MainForm_Tools_Check_Large_Move", 0, 289, 218),
        b("MyCheckButton", 0, "MainForm_Tools_Check_Transparent_UP", "MainForm_Tools_Check_Transparent_Down", "",
          140, 33, 110),
    };
    return s;
}

DialogSkin recSkin()
{
    DialogSkin s{QStringLiteral("MainForm_Tools_SoundRecord_BackGround"), {}};
    // Ok carries tooltip -1, the joined "Save & Exit" text, since it stores the recording and
    // closes in one step.
    s.buttons = {
        b("MyButtons", 0, "MainForm_Tools_SoundRecord_OK_UP", "MainForm_Tools_SoundRecord_OK_Down",
          "MainForm_Tools_SoundRecord_OK_Move", -1, 20, 120),
        b("MyButtons", 1, "MainForm_Tools_SoundRecord_Cancel_UP", "MainForm_Tools_SoundRecord_Cancel_Down",
          "MainForm_Tools_SoundRecord_Cancel_Move", 102, 47, 120),
        b("MyButtons", 2, "MainForm_Tools_SoundRecord_Delete_Up", "MainForm_Tools_SoundRecord_Delete_Down",
          "MainForm_Tools_SoundRecord_Delete_Move", 103, 74, 120),
        b("MyButtons", 3, "MainForm_Tools_SoundRecord_Exit_Up", "MainForm_Tools_SoundRecord_Exit_Down",
          "MainForm_Tools_SoundRecord_Exit_Move", 107, 384, 0),
    };
    // Name and tooltip number of each player button, in the order of the element numbers that
    // AudioButtons_Click and pressModeButton use: 0 Play, 1 Pause, 2 Stop, 3 Record, 4 First.
    const char* audio[][2] = {{"Play", "114"}, {"Pause", "113"}, {"Stop", "112"}, {"Record", "116"}, {"First", "117"}};
    // The bound is the row count of the table above and has to change with it.
    for (int i = 0; i < 5; ++i) {
        const QString name = QStringLiteral("MainForm_Tools_SoundRecord_") + QLatin1String(audio[i][0]);
        // The buttons stand 26 pixels apart from x 154: Play at 154, Pause at 180, First at 258.
        s.buttons.append(SkinButton{QStringLiteral("AudioButtons"), i, name + QStringLiteral("_Up"),
                                    name + QStringLiteral("_Down"), name + QStringLiteral("_move"),
                                    QString::fromLatin1(audio[i][1]).toInt(), 154 + 26 * i, 123});
    }
    return s;
}

DialogSkin memoSkin()
{
    DialogSkin s{QStringLiteral("MainForm_Tools_Text_Background1"), {}};
    // Numbered without colour or font buttons: 0 Ok, 1 Cancel, 2 Delete, 3 Exit, as
    // FormMemo::MyButtons_Click expects.
    s.buttons = {
        b("MyButtons", 0, "MainForm_Tools_Text_Ok_Up", "MainForm_Tools_Text_Ok_Down", "MainForm_Tools_Text_OK_Move",
          101, 63, 165),
        b("MyButtons", 1, "MainForm_Tools_Text_Cancel_Up", "MainForm_Tools_Text_Cancel_Down",
          "MainForm_Tools_Text_Cancel_Move", 102, 129, 165),
        b("MyButtons", 2, "MainForm_Tools_Text_Delete_Up", "MainForm_Tools_Text_Delete_Down",
          "MainForm_Tools_Text_Delete_Move", 103, 200, 165),
        b("MyButtons", 3, "MainForm_Tools_Text_Exit_Up", "MainForm_Tools_Text_Exit_Down",
          "MainForm_Tools_Text_Exit_Move", 107, 282, 0),
    };
    return s;
}

} // namespace

// Chooses the skin by the dialog's name, the same name its constructor hands to SkinnedDialog.
// Each call builds a fresh skin, so a caller may change its copy.
DialogSkin dialogSkin(const QString& dialog)
{
    if (dialog == u"FormText" || dialog == u"FormTextBox")
        return textGroup("MainForm_Tools_Text_Background", 165);
    // No background picture, so the window keeps its own face; the lower buttons go to 205,
    // beneath the tip row that ends at 186.
    if (dialog == u"FormCheckBox")
        return textGroup("", 205);
    if (dialog == u"FormBoxNew" || dialog == u"FormShapeTip") {
        DialogSkin s = boxGroup();
        // The shared background stays in the skin as the fallback for a library without this
        // bitmap.
        s.ownBackground = QStringLiteral("MainForm_Tools_Box_Background");
        return s;
    }
    if (dialog == u"FormCheck")
        return checkSkin();
    if (dialog == u"FormRec")
        return recSkin();
    if (dialog == u"FormMemo") {
        DialogSkin s = memoSkin();
        s.ownBackground = QStringLiteral("MainForm_Tools_Memo_Background");
        return s;
    }
    // An unknown name gives neither background nor buttons, and SetPicturesToControls then has
    // nothing to lay out.
    return {};
}

int dialogTitleString(const QString& dialog, int objectType)
{
    if (dialog == u"FormText" || dialog == u"FormTextBox" || dialog == u"FormCheckBox")
        return 127;
    if (dialog == u"FormMemo")
        return 128;
    if (dialog == u"FormCheck")
        return 129;
    // One window serves several object types, so the type decides the title: 5 and 21 give 130, 6
    // gives 132, and the rest, such as 7, give 131.
    if (dialog == u"FormBoxNew" || dialog == u"FormShapeTip") {
        if (objectType == 5 || objectType == 21)
            return 130;
        return objectType == 6 ? 132 : 131;
    }
    return 0;
}

// Finds the dialog's row by exact name. A dialog without a row gets an empty text and window
// number 0, on which registerVoice stops.
QString dialogVoiceWords(const QString& dialog, int* windowNumber)
{
    struct Words {
        const char* dialog;
        int id;
        const char* words;
    };
    // Each word list is one string with a slash after every phrase; the number beside it is the
    // window number under which the dialog is registered.
    static const Words table[] = {
        {"FormCheck", 11,
         "Fore Color/back Color/Ok/Cancel/Delete/Small/Medium/Large/Background Transparent Active/Background "
         "Transparent DeActive/Exit Window/Close window/Close/Exit/"},
        {"FormMemo", 12, "Ok/Cancel/Delete/Blue/Red/Yellow/Green/Exit Window/Close window/Close/Exit/"},
        {"FormText", 13, "Fore Color/back Color/Font/Ok/Cancel/Delete/Exit Window/Close window/Close/Exit/"},
        {"FormRec", 16,
         "Ok/Cancel/Delete/Play/Pause/Stop/Record/Backward/Blue/Green/Red/Yellow/Exit Window/Close window/Close/Exit/"},
    };
    for (const Words& w : table)
        if (dialog == QLatin1String(w.dialog)) {
            // The pointer may be null for a caller that wants the words alone.
            if (windowNumber)
                *windowNumber = w.id;
            return QString::fromLatin1(w.words);
        }
    if (windowNumber)
        *windowNumber = 0;
    return {};
}

} // namespace Authoring
