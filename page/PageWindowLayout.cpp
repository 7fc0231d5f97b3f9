/*
 * Dresses the controls of a page window by writing pictures, places, tooltips and visibility to a
 * PageLayoutTarget. The layout mode, edition, pack and product in the program state decide which
 * pictures and coordinates are used. Two of the three entry functions share one routine with a
 * flag, and the third has its own sequence; all of them write through a thin Dresser wrapper
 * around the target. The steps depend on their order: later ones read geometry that earlier ones
 * wrote, and the product, pack and edition rules near the end override visibility set before them.
 * Control array members that the code creates are created before they are dressed.
 */
#include "page/PageWindowLayout.h"

#include "core/ProgramState.h"

namespace PageWindowLayout {

// A negative index marks a control that stands alone, so its name is returned unchanged; otherwise
// the index follows in brackets. controlKey("ButtonTools", 3) gives "ButtonTools(3)", and index 0
// still gets its "(0)".
QString controlKey(const QString& control, int index)
{
    // The u'(' literals are char16_t, so they join the QString directly without a conversion from
    // a narrow string.
    return index < 0 ? control : control + u'(' + QString::number(index) + u')';
}

namespace {

// Refers to a picture by name in the resource library. The small flag is passed as true in one
// case, the vertical scroll thumb of the standard look.
PictureRef res(const char* name, bool small = false)
{
    return {QString::fromLatin1(name), Library::Resource, small};
}

// Refers to a picture in the help library. standardLook uses these between loadHelpLibrary and
// freeHelpLibrary, and a new use belongs inside that span too.
PictureRef help(const char* name)
{
    return {QString::fromLatin1(name), Library::Help, false};
}

// The program library is addressed by number, but PictureRef holds a name, so the number is stored
// as decimal text: 101 becomes "101".
PictureRef program(int number)
{
    return {QString::number(number), Library::Program, false};
}

/// A small helper that keeps the layout's steps readable.
class Dresser {
public:
    // Keeps a reference, not a copy, so the target must outlive the Dresser. Both users create it
    // on the stack for the length of one call.
    explicit Dresser(PageLayoutTarget& t) : t(t) {}

    // Sets the normal and pressed pictures, and the hover picture only if one was given. Without
    // it, PictureMove is not written at all, so whatever the control had there stays.
    void pictures(const QString& control, int index, const PictureRef& up, const PictureRef& down,
                  const PictureRef& move = {})
    {
        t.setPicture(control, index, QStringLiteral("Picture"), up);
        t.setPicture(control, index, QStringLiteral("PictureDown"), down);
        if (!move.name.isEmpty())
            t.setPicture(control, index, QStringLiteral("PictureMove"), move);
    }
    // Passes the reference on even when its name is empty, unlike the optional hover picture in
    // pictures(). The audio buttons of the third look rely on this to hand over an empty
    // MaskPicture.
    void picture(const QString& control, int index, const char* property, const PictureRef& p)
    {
        t.setPicture(control, index, QString::fromLatin1(property), p);
    }
    void set(const QString& control, int index, const char* property, const QVariant& value)
    {
        t.setProperty(control, index, QString::fromLatin1(property), value);
    }
    // Writes Left and Top as two separate properties; width and height are left alone.
    void place(const QString& control, int index, int x, int y)
    {
        set(control, index, "Left", x);
        set(control, index, "Top", y);
    }
    void visible(const QString& control, int index, bool v = true) { set(control, index, "Visible", v); }
    void tip(const QString& control, int index, const QString& text) { set(control, index, "ToolTipText", text); }
    // Fetches the tooltip text from the target's string resources by number, while tip() takes the
    // words themselves.
    void tipRes(const QString& control, int index, int number) { tip(control, index, t.resourceString(number)); }
    // Asks the target afresh on every call and caches nothing, so the answer depends on which
    // steps have already run.
    QRect geo(const QString& control, int index) const { return t.geometry(control, index); }
    // Returns the first x after the control, which is where a neighbour can start without overlap.
    // QRect::right() would be one less: for x 56 and width 30 this gives 86, while QRect::right()
    // gives 85.
    int right(const QString& control, int index) const
    {
        const QRect g = geo(control, index);
        return g.x() + g.width();
    }

    // Public, so that steps can also call the target directly for members, stacking order and
    // method calls.
    PageLayoutTarget& t;
};

const QString kShowHelp = QStringLiteral("ButtonShowHelp");
const QString kTools = QStringLiteral("ButtonTools");
const QString kAudio = QStringLiteral("ButtonAudio");
const QString kAudioF = QStringLiteral("ButtonAudioF");
const QString kUnits = QStringLiteral("ButtonUnitnavigator");
const QString kControl = QStringLiteral("ButtonControl");

/// The audio bar's play, pause and stop buttons, as every page look dresses them.
void playPauseStop(Dresser& d)
{
    // Member 0 is taken as existing, while 1 and 2 are created just before they are dressed.
    // Places and visibility are left to the caller, because the looks arrange the bar differently.
    d.pictures(kAudio, 0, res("Mainform_Aduio_play_up"), res("Mainform_Aduio_play_Down"));
    d.tipRes(kAudio, 0, 114);
    d.t.createMember(kAudio, 1);
    d.pictures(kAudio, 1, res("Mainform_Aduio_pause_up"), res("Mainform_Aduio_pause_Down"));
    d.tipRes(kAudio, 1, 113);
    d.t.createMember(kAudio, 2);
    d.pictures(kAudio, 2, res("Mainform_Aduio_stop_up"), res("Mainform_Aduio_stop_Down"));
    d.tipRes(kAudio, 2, 112);
}

} // namespace

// Serves as the tooltip of the link button that both layout routines dress for pack 4, so the text
// is kept in one place.
QString partnerSiteAddress()
{
    return QStringLiteral("https://www.selvaran.example/");
}

namespace {

/// The standard look, or with `bf` its variant for the packs whose tool row, unit navigator and
/// volume bar are strip areas.
void standardLook(PageLayoutTarget& target, bool bf)
{
    const ProgramState& s = programState();
    Dresser d(target);
    // Modes 0 and 1 are the two with fixed coordinates. In any other mode big is false, so the
    // smaller picture names are used, but the background and the places that depend on the mode
    // are skipped and those controls stay where they are.
    const int mode = s.LayoutMode;
    const bool big = mode == 1;
    // This flag can be true only in the non-strip variant, and needs both edition 7 and pack 20.
    // It switches the help pictures, leaves out the caption picture and, in step 13, brings the
    // dictionary button back.
    const bool verbena = !bf && s.EditionNumber == 7 && s.VerbenaPack == 20;

    // 1. Background.
    if (mode == 0 || mode == 1) {
        const PictureRef background = res(big ? "Mainform_BackGroundBig" : "Mainform_BackGround");
        // With the black-back option the picture goes to the form itself; otherwise it goes to the
        // separate background control, whose stacking order is then set as well.
        if (target.optionBlackBack()) {
            d.picture(QStringLiteral("FormMain"), -1, "Picture", background);
        } else {
            d.picture(QStringLiteral("PictureBackground"), -1, "Picture", background);
            target.zOrder(QStringLiteral("PictureBackground"), false);
        }
    }

    // 2. Translate button pictures.
    d.pictures(QStringLiteral("ButtonTranslate"), -1, res("Translate_up"), res("Translate_Down"));

    // 3. The show-help pair and its caption, from the help-picture library.
    target.loadHelpLibrary();
    // All help pictures are assigned between loading and freeing the help library. In every branch
    // member 1 is created before its pictures are set.
    if (bf) {
        d.pictures(kShowHelp, 0, help("ShowHelpNo_up"), help("ShowHelpNo_Down"));
        d.place(kShowHelp, 0, 56, 0);
        target.createMember(kShowHelp, 1);
        d.pictures(kShowHelp, 1, help("ShowHelpYes_up"), help("ShowHelpYes_Down"));
    } else if (target.createMember(kShowHelp, 1), verbena) {
        // The comma in the condition above runs createMember first and then tests only the flag,
        // so member 1 exists both in this branch and in the final one.
        d.pictures(kShowHelp, 0, help("ShowHelpNoVerbena_up"), help("ShowHelpNoVerbena_Down"));
        d.place(kShowHelp, 0, 36, 0);
        d.pictures(kShowHelp, 1, help("ShowHelpYesVerbena_up"), help("ShowHelpYesVerbena_Down"));
    } else {
        d.pictures(kShowHelp, 0, help("ShowHelpNo_up"), help("ShowHelpNo_Down"));
        d.place(kShowHelp, 0, 56, 0);
        d.pictures(kShowHelp, 1, help("ShowHelpYes_up"), help("ShowHelpYes_Down"));
    }
    // Edition 2 has its own caption picture. The flagged pack gets no caption picture here,
    // although the caption control is still placed below.
    const QString caption = QStringLiteral("imageShowHelpText");
    if (s.EditionNumber == 2)
        d.picture(caption, -1, "Picture", help("ShowHelpTextPink"));
    else if (!verbena)
        d.picture(caption, -1, "Picture", help("ShowHelpText"));
    // The two buttons and the caption form a chain, each starting at the right edge of the one
    // before. If member 0 stands at 56 and is 30 wide, member 1 goes to 86. Member 0 must
    // therefore have its final place and size before this line.
    d.place(kShowHelp, 1, d.right(kShowHelp, 0), 0);
    target.zOrder(caption, true);
    d.place(caption, -1, d.right(kShowHelp, 1), 0);
    d.visible(kShowHelp, 1);
    // Comes after the last help() picture of this routine has been assigned.
    target.freeHelpLibrary();

    // 4. Translate button.
    const QString translate = QStringLiteral("ButtonTranslate");
    d.place(translate, -1, s.TranslateButtonPos.Left, s.TranslateButtonPos.Top);
    d.tip(translate, -1, QStringLiteral("Translate"));
    // A Left of zero or less in the program state means that the button is not shown. Pack 5 hides
    // it in step 14 regardless of this value.
    d.visible(translate, -1, s.TranslateButtonPos.Left > 0);

    // 5. Header buttons.
    d.pictures(kControl, 0, res("MainForm_Header_exit_up"), res("MainForm_Header_exit_Down"));
    d.pictures(kControl, 1, res("MainForm_Header_min_up"), res("MainForm_Header_min_Down"));
    d.pictures(kControl, 2, res("MainForm_Header_Dictionary_Up"), res("MainForm_Header_Dictionary_Down"),
               res("MainForm_Header_Dictionary_Move"));
    if (mode == 0 || mode == 1) {
        // Minimise stands 21 pixels left of exit in both windows: 997 and 976 in the big one, 773
        // and 752 in the other. Change the two together to keep the spacing.
        d.place(kControl, 0, big ? 997 : 773, 0);
        d.place(kControl, 1, big ? 976 : 752, 0);
        d.place(kControl, 2, big ? 870 : 653, 0);
    }
    d.tipRes(kControl, 0, 107);
    d.tipRes(kControl, 1, 106);
    d.tipRes(kControl, 2, 126);

    // 6. Templates of the part tabs and page-number buttons.
    if (!bf && s.EditionNumber == 2 && s.GavottePack == 200)
        d.pictures(QStringLiteral("CmdTab"), 0, res("Mainform_GroupButton_Group2_up"),
                   res("Mainform_GroupButton_Group2_Down"), res("Mainform_GroupButton_Group2_Move"));
    else
        d.pictures(QStringLiteral("CmdTab"), 0, res("Mainform_GroupButton_Group_up"),
                   res("Mainform_GroupButton_Group_Down"), res("Mainform_GroupButton_Group_Move"));
    // Edition 2 moves the page-number template sideways; only Left is written, so its Top stays as
    // it was.
    if (s.EditionNumber == 2)
        d.set(QStringLiteral("CmdPageNumber"), 0, "Left", 300);
    d.pictures(QStringLiteral("CmdPageNumber"), 0, res("Mainform_pagenumber_Up"), res("Mainform_pagenumber_Down"));

    // 7. Page scroll bars.
    const QString v = QStringLiteral("VScroll1"), h = QStringLiteral("HScroll1");
    d.set(v, -1, "NavigationButtonFlag", true);
    d.set(h, -1, "NavigationButtonFlag", true);
    // Kept in a variable because the big layout reads the size of this same picture further down.
    const PictureRef vTrack = res(big ? "MainForm_HyperText_vscroll_backgroundBig" : "MainForm_HyperText_vscroll_background");
    d.picture(v, -1, "Picture", vTrack);
    d.picture(v, -1, "NextUpPic", res("MainForm_HyperText_vscroll_Bottom_Up"));
    d.picture(v, -1, "NextDownPic", res("MainForm_HyperText_vscroll_Bottom_Down"));
    d.picture(v, -1, "PrevUpPic", res("MainForm_HyperText_vscroll_Top_UP"));
    d.picture(v, -1, "PrevDownPic", res("MainForm_HyperText_vscroll_Top_Down"));
    // The thumb is requested with the small flag in the standard look and without it in the strip
    // variant.
    d.picture(v, -1, "ThumbPic", res("MainForm_HyperText_vscroll_tomb", !bf));
    d.picture(h, -1, "Picture",
              res(big ? "MainForm_HyperText_Hscroll_backgroundBig" : "MainForm_HyperText_Hscroll_background"));
    d.picture(h, -1, "NextUpPic", res("MainForm_HyperText_Hscroll_Right_Up"));
    d.picture(h, -1, "NextDownPic", res("MainForm_HyperText_Hscroll_Right_Down"));
    d.picture(h, -1, "PrevUpPic", res("MainForm_HyperText_Hscroll_Left_UP"));
    d.picture(h, -1, "PrevDownPic", res("MainForm_HyperText_Hscroll_Left_Down"));
    d.picture(h, -1, "ThumbPic", res("MainForm_HyperText_Hscroll_tomb"));
    if (mode == 0) {
        d.place(v, -1, 723, 104);
        d.place(h, -1, 41, 518);
    } else if (big) {
        d.place(v, -1, 945, 104);
        d.place(h, -1, 41, 668);
        // In the big layout the vertical bar takes its size from its track picture, so replacing
        // the picture resizes the bar. The horizontal bar is only moved, and its size is not
        // touched.
        const QSize size = target.pictureSize(vTrack);
        d.set(v, -1, "Height", size.height());
        d.set(v, -1, "Width", size.width());
    }

    // 8. Check-answer button.
    const QString check = QStringLiteral("CheckCorrectAnswer");
    d.pictures(check, -1, res("MainForm_OtherButton_showanswer_Up"), res("MainForm_OtherButton_showanswer_down"));
    d.place(check, -1, s.CheckAnswerButtonPos.Left, s.CheckAnswerButtonPos.Top);

    // 9. Tool row and print button.
    static const struct { const char* stem; bool capitalUp; int tip; } tools[] = {
        {"text", false, 127}, {"memo", false, 128}, {"check", true, 129}, {"boxFill", true, 130},
        {"box", true, 131},   {"Line", true, 132},  {"Mic", true, 133},   {"Def", true, 134},
    };
    // Dresses one tool button from its table row. The row index is also the control index, so the
    // order of the table is the order of the buttons on screen.
    auto toolPictures = [&](int i) {
        if (bf) { // strip areas stand in for the tool row: places and tooltips only
            d.tipRes(kTools, i, tools[i].tip);
            return;
        }
        const QString stem = QStringLiteral("MainForm_applicationButton_") + QString::fromLatin1(tools[i].stem);
        // The picture names differ in case, so the table records which ending each one has: "text"
        // leads to MainForm_applicationButton_text_up, "check" to
        // MainForm_applicationButton_check_Up.
        const QString up = stem + (tools[i].capitalUp ? QStringLiteral("_Up") : QStringLiteral("_up"));
        d.pictures(kTools, i, {up, Library::Resource, false}, {stem + QStringLiteral("_Down"), Library::Resource, false},
                   {stem + QStringLiteral("_Move"), Library::Resource, false});
        d.tipRes(kTools, i, tools[i].tip);
    };
    // Member 0 is dressed separately because it already exists; the loop below creates members 1
    // to 7 before dressing them.
    toolPictures(0);
    if (mode == 0 || mode == 1)
        d.place(kTools, 0, 78, big ? 700 : 543);
    for (int i = 1; i <= 7; ++i) {
        target.createMember(kTools, i);
        toolPictures(i);
    }
    for (int i = 0; i <= 7; ++i) {
        // Each button is placed from its left neighbour, so the loop has to run upwards. With
        // buttons of equal width the gap is 5: starting at 78 with a width of 40, member 1 goes to
        // 123 and member 2 to 168.
        if (i > 0)
            d.set(kTools, i, "Left", d.geo(kTools, i - 1).x() + d.geo(kTools, i).width() + 5);
        d.visible(kTools, i);
    }
    const QString print = QStringLiteral("ButtonPrint");
    if (!bf)
        d.pictures(print, -1, res("MainForm_applicationButton_Print_Up"), res("MainForm_applicationButton_Print_Down"),
               res("MainForm_applicationButton_Print_Move"));
    // Print continues the row, 5 pixels after the last tool and at the height of member 6, so it
    // must be placed after the loop above.
    d.place(print, -1, d.right(kTools, 7) + 5, d.geo(kTools, 6).y());
    d.tip(print, -1, QStringLiteral("Print"));
    // Hides the tools and print again after they have been shown and placed. It has to follow the
    // loop, which would otherwise make them visible again.
    if (s.FlashPageButtons) {
        for (int i = 0; i <= 7; ++i)
            d.visible(kTools, i, false);
        d.visible(print, -1, false);
    }

    // 10. Audio bar: play, fast rewind, pause, fast forward, stop, and the position bar.
    playPauseStop(d);
    // Fast rewind and fast forward take their pictures from the program library by number, unlike
    // the other three buttons of the bar.
    d.pictures(kAudioF, 0, program(101), program(102));
    d.tip(kAudioF, 0, QStringLiteral("Fast Rewind"));
    target.createMember(kAudioF, 1);
    d.pictures(kAudioF, 1, program(103), program(104));
    d.tip(kAudioF, 1, QStringLiteral("Fast Forward"));
    d.place(kAudioF, 1, 700, 538);
    d.visible(kAudioF, 1);
    // Lists the buttons in their order on screen, which mixes two control arrays and differs from
    // the index order. Reordering this list rearranges the bar; the first entry is the anchor
    // placed on the next line.
    const QList<QPair<QString, int>> row = {{kAudio, 0}, {kAudioF, 0}, {kAudio, 1}, {kAudioF, 1}, {kAudio, 2}};
    d.place(kAudio, 0, 580, 538);
    // Starts at 1 because entry 0 is already placed; each further button begins at the right edge
    // of the one before.
    for (int i = 1; i < row.size(); ++i)
        d.place(row[i].first, row[i].second, d.right(row[i - 1].first, row[i - 1].second), 538);
    for (int i = 0; i <= 2; ++i)
        d.visible(kAudio, i);
    const QString position = QStringLiteral("HScrollAudio");
    d.set(position, -1, "NavigationButtonFlag", true);
    d.set(position, -1, "Left", 585);
    d.picture(position, -1, "Picture", res("MainForm_Aduio_Hscroll_background"));
    d.picture(position, -1, "ThumbPic", res("MainForm_Aduio_Hscroll_tumb"));
    d.set(position, -1, "Min", 0);
    d.set(position, -1, "Max", 40);
    d.visible(position, -1);
    // The big window moves the whole bar down by 155, so the buttons go from 538 to 693. The
    // position bar had no Top written above, so its shift counts from the Top that the target
    // already reports.
    if (big) {
        for (const auto& [control, index] : row)
            d.set(control, index, "Top", d.geo(control, index).y() + 155);
        d.set(position, -1, "Top", d.geo(position, -1).y() + 155);
    }

    // 11. Unit navigator.
    d.pictures(kUnits, 0, res("Mainform_OtherButton_Units_Prev_Up"), res("Mainform_OtherButton_Units_Prev_Down"));
    // Member 0 comes from the program state and the other two are chained to its right at the same
    // height, so moving it moves the whole group.
    d.place(kUnits, 0, s.UnitNavigatorButtonPos.Left, s.UnitNavigatorButtonPos.Top);
    d.tipRes(kUnits, 0, 111);
    target.createMember(kUnits, 1);
    d.pictures(kUnits, 1, res("Mainform_OtherButton_Units_up"), res("Mainform_OtherButton_Units_Down"),
               res("Mainform_OtherButton_Units_Move"));
    d.place(kUnits, 1, d.right(kUnits, 0), d.geo(kUnits, 0).y());
    d.tipRes(kUnits, 1, 135);
    target.createMember(kUnits, 2);
    d.pictures(kUnits, 2, res("Mainform_OtherButton_Units_Next_up"), res("Mainform_OtherButton_Units_Next_Down"));
    d.place(kUnits, 2, d.right(kUnits, 1), d.geo(kUnits, 0).y());
    d.tipRes(kUnits, 2, 110);
    // Only members 1 and 2 are made visible here; the visibility of member 0 is left as the target
    // has it.
    d.visible(kUnits, 1);
    d.visible(kUnits, 2);

    // 12. Volume bar: its arrows are named by what they do to the volume.
    const QString volume = QStringLiteral("Volume");
    // The strip variant hides the volume control but still gives it the same place as the standard
    // look.
    if (bf) {
        d.visible(volume, -1, false);
        d.place(volume, -1, big ? 992 : 764, big ? 265 : 240);
        if (mode == 0 || mode == 1)
            d.place(QStringLiteral("pictureVolumeEffect"), -1, big ? 976 : 750, big ? 338 : 235);
        d.tipRes(check, -1, 115);
    } else {
    d.set(volume, -1, "ScaleMode", 3);
    const PictureRef volumeTrack = res(big ? "MainForm_Volume_backgroundBig" : "MainForm_Volume_background");
    d.picture(volume, -1, "Picture", volumeTrack);
    // As with the scroll bar, the big layout takes the height from the track picture.
    if (big)
        d.set(volume, -1, "Height", target.pictureSize(volumeTrack).height());
    // The value of this bar runs against the volume, so the "next" arrow, which raises the value,
    // carries the picture for turning the volume down, and the "previous" arrow the one for
    // turning it up.
    d.picture(volume, -1, "NextUpPic", res(big ? "MainForm_Volume_Prev_UpBig" : "MainForm_Volume_Prev_Up"));
    d.picture(volume, -1, "NextDownPic", res(big ? "MainForm_Volume_Prev_DownBig" : "MainForm_Volume_Prev_Down"));
    d.picture(volume, -1, "PrevUpPic", res(big ? "MainForm_Volume_Next_UpBig" : "MainForm_Volume_Next_Up"));
    d.picture(volume, -1, "PrevDownPic", res(big ? "MainForm_Volume_Next_DownBig" : "MainForm_Volume_Next_Down"));
    d.picture(volume, -1, "ThumbPic", res("MainForm_Volume_Tumb"));
    if (mode == 0 || mode == 1)
        d.place(volume, -1, big ? 992 : 764, big ? 265 : 240);
    d.set(volume, -1, "NavigationButtonFlag", true);
    d.set(volume, -1, "Max", 32767);
    target.call(volume, -1, QStringLiteral("Init"));
    // Turns the volume into a bar position by counting down from the maximum: volume 32767 gives
    // 0, volume 8000 gives 24767 and silence gives 32767. Max has to keep matching the constant
    // used here.
    d.set(volume, -1, "Value", 32767 - target.waveVolume());
    d.visible(volume, -1);
    if (mode == 0 || mode == 1)
        d.place(QStringLiteral("pictureVolumeEffect"), -1, big ? 976 : 750, big ? 338 : 235);
    d.tipRes(check, -1, 115);
    }

    // 13. Dictionary button by product.
    static const QList<int> noDictionary = {7, 8, 52, 53, 54, 62, 68};
    // The strip variant has a shorter list: products 7, 62 and 68 lose the dictionary button in
    // the standard look but keep it here.
    static const QList<int> noDictionaryBF = {8, 52, 53, 54};
    if ((bf ? noDictionaryBF : noDictionary).contains(s.ProductNumber))
        d.visible(kControl, 2, false);
    // Must follow the product test, because it overrides it: the flagged pack shows the dictionary
    // button even when its product is on the list.
    if (verbena)
        d.visible(kControl, 2, true);

    // 14. Packs.
    if (s.PackNumber == 4) {
        const QString logo = QStringLiteral("PictureLogo");
        // Packs the three colour parts into one number in the byte order of a Windows colour
        // value: red 100 lowest, then green 126, then blue 162, which makes 0xA27E64.
        d.set(logo, -1, "BackColor", 100 + 126 * 256 + 162 * 65536);
        // The device is opened before it is told to play; the two calls cannot be swapped.
        target.call(QStringLiteral("MMControlLogo"), -1, QStringLiteral("open"));
        target.call(QStringLiteral("MMControlLogo"), -1, QStringLiteral("play"));
        const QString site = QStringLiteral("ButtonLinkSelvaran");
        d.pictures(site, -1, res("SiteSelvaran_Up"), res("SiteSelvaran_Down"), res("SiteSelvaran_Move"));
        d.place(site, -1, 564, 583);
        d.tip(site, -1, partnerSiteAddress());
    } else if (s.PackNumber == 5) {
        // Runs after steps 4, 11 and 13, so it wins over the visibility they set. Member 0 of the
        // unit navigator is hidden as well.
        d.visible(translate, -1, false);
        for (int i = 0; i <= 2; ++i)
            d.visible(kUnits, i, false);
    }
    if (bf)
        d.visible(QStringLiteral("pictureVolumeEffect"), -1, false);
}

} // namespace

// Runs the shared routine with the full tool row pictures and the working volume bar.
void SetPicturesToControls(PageLayoutTarget& target)
{
    standardLook(target, false);
}

// Runs the same routine for packs with strip areas: tool and print pictures are left out, and the
// volume bar and its effect picture end up hidden.
void setPicturesToControlsBF(PageLayoutTarget& target)
{
    standardLook(target, true);
}

// A separate sequence that shares only the small helpers with the standard look. It has a tool
// column instead of a row, a horizontal volume bar, a search box and history buttons. Pack and
// edition rules come last so that they can override the general steps.
void SetPicturesToControlsCorvane(PageLayoutTarget& target)
{
    const ProgramState& s = programState();
    Dresser d(target);
    const int mode = s.LayoutMode;
    const int e = s.EditionNumber;
    // Shorthand for Dresser::set, used for single properties; both forms do the same.
    auto set = [&](const QString& c, int i, const char* p, const QVariant& v) { d.set(c, i, p, v); };
    // Chosen by the mode alone, because the width of this picture then decides whether mode 0
    // counts as wide.
    const PictureRef background = res(mode == 1 ? "Mainform_BackGroundBig" : "Mainform_BackGround");
    // The look is drawn for the 1024 x 768 window. Where the 800-pixel mode (edition 10 keeps it in
    // every pack) still brings a background of that width, the places that follow the mode are those
    // of the 1024-pixel window too: else the close box stands in the middle of the header, the page
    // area fills a corner and its scroll bars miss its edges.
    const bool wideWindow = mode == 0 && target.pictureSize(background).width() >= 1024;
    // Mode 0 with a 1024-pixel background gives big true and therefore the big coordinates and
    // tracks; with an 800-pixel background both flags stay false. Use mode for what really depends
    // on the mode, and big for what depends on the width.
    const bool big = mode == 1 || wideWindow;

    // 1. Background; the page area moves under the tab row.
    if (mode == 0 || mode == 1) {
        if (target.optionBlackBack()) {
            d.picture(QStringLiteral("FormMain"), -1, "Picture", background);
        } else {
            d.picture(QStringLiteral("PictureBackground"), -1, "Picture", background);
            target.zOrder(QStringLiteral("PictureBackground"), false);
        }
    }
    d.visible(QStringLiteral("Label1"), -1, false);
    const QString page = QStringLiteral("PictureMain");
    if (wideWindow) {
        // The page area of the 1024-pixel window, which the page window gives only in that mode.
        set(page, -1, "Width", 908);
        set(page, -1, "Height", 562);
    }
    // The height is cut by 10 from what the target reports, so the wide window gets 562 - 10 = 552
    // and the area ends at y 676. In the other cases the result depends on the height the page
    // already had, and a second run would take off another 10.
    d.place(page, -1, 12, 124);
    set(page, -1, "Height", d.geo(page, -1).height() - 10);

    // 2. Translate button.
    const QString translate = QStringLiteral("ButtonTranslate");
    d.pictures(translate, -1, res("Translate_up"), res("Translate_Down"), res("Translate_Move"));
    set(translate, -1, "loopAnimate", true);
    d.place(translate, -1, s.TranslateButtonPos.Left, s.TranslateButtonPos.Top);
    d.tip(translate, -1, QStringLiteral("Translate"));
    // As in the standard look, a Left of zero or less keeps the button hidden.
    d.visible(translate, -1, s.TranslateButtonPos.Left > 0);

    // 3. One show-help toggle.
    d.pictures(kShowHelp, 0, res("MainForm_applicationButton_Help_up"), res("MainForm_applicationButton_Help_Down"),
               res("MainForm_applicationButton_Help_Move"));
    // A single button serves as the toggle here, in place of the side-by-side pair of the standard
    // look.
    d.place(kShowHelp, 0, 997, 33);
    set(kShowHelp, 0, "ButtonStyle", 1);
    d.visible(kShowHelp, 0);
    // Member 1 is created without pictures or a place; only member 0 is dressed and shown.
    target.createMember(kShowHelp, 1);

    // 4. Header and application buttons.
    d.pictures(kControl, 0, res("MainForm_Header_exit_up"), res("MainForm_Header_exit_Down"), res("MainForm_Header_exit_Move"));
    // Edition 29 differs only in the wide layout, where exit stands at 1003 instead of 973. In the
    // narrow window every edition uses 773.
    if (mode == 0 || mode == 1)
        d.place(kControl, 0, big ? (e == 29 ? 1003 : 973) : 773, 0);
    d.tipRes(kControl, 0, 107);
    d.pictures(kControl, 1, res("MainForm_Header_min_up"), res("MainForm_Header_min_Down"), res("MainForm_Header_min_Move"));
    // Edition 29's minimise button stands on the exit button in the 800-pixel window; it keeps the
    // place the others have there (21 pixels to the left of exit).
    if (mode == 0 || mode == 1)
        d.place(kControl, 1, big ? (e == 29 ? 990 : 947) : 752, 0);
    d.tipRes(kControl, 1, 106);
    d.pictures(kControl, 2, res("MainForm_Header_Dictionary_Up"), res("MainForm_Header_Dictionary_Down"),
               res("MainForm_Header_Dictionary_Move"));
    d.tip(kControl, 2, QStringLiteral("Dictionary"));
    d.tipRes(kControl, 2, 126);
    struct App { int index; const char* stem; int x; bool byCheck; const char* tip; const char* voice; };
    // Each row holds the control index, picture stem, x, whether y follows the check-answer
    // button, the tooltip and an optional voice command. A null voice means that the button gets
    // no VoiceCommand.
    const App apps[] = {{3, "Erase", 947, false, "Erase", "Tools Erase"},
                        {4, "Send", 654, true, "Send Info", nullptr},
                        {5, "Chart", 710, true, "Progress Report", nullptr}};
    for (const App& a : apps) {
        target.createMember(kControl, a.index);
        const QString stem = QStringLiteral("MainForm_applicationButton_") + QLatin1String(a.stem);
        d.pictures(kControl, a.index, {stem + "_up", Library::Resource, false}, {stem + "_Down", Library::Resource, false},
                   {stem + "_Move", Library::Resource, false});
        // Send and Chart share the Top of the check-answer button from the program state, while
        // Erase has the fixed height 618 below the tool column.
        d.place(kControl, a.index, a.x, a.byCheck ? s.CheckAnswerButtonPos.Top : 618);
        d.tip(kControl, a.index, QString::fromLatin1(a.tip));
        if (a.voice)
            set(kControl, a.index, "VoiceCommand", QString::fromLatin1(a.voice));
    }
    for (int i = 3; i <= 5; ++i)
        d.visible(kControl, i);
    // These editions hide Send and Chart. The test has to follow the loop that shows members 3 to
    // 5; further editions are handled in step 18.
    if (e == 23 || e == 25 || e == 26 || e == 27) {
        d.visible(kControl, 4, false);
        d.visible(kControl, 5, false);
    }
    // Covers the header buttons and the three application buttons, so it can run only after
    // members 3 to 5 have been created.
    for (int i = 0; i <= 5; ++i) {
        set(kControl, i, "MoveAnimate", true);
        set(kControl, i, "ScaleMode", 3);
    }
    // The dictionary button changes its region with the width: in the wide layout it sits near the
    // bottom at 255, 713, in the narrow one in the header at 653, 0.
    if (mode == 0 || mode == 1)
        d.place(kControl, 2, big ? 255 : 653, big ? 713 : 0);

    // 5. Tab and page-number templates.
    const QString tab = QStringLiteral("CmdTab");
    d.pictures(tab, 0, res("Mainform_GroupButton_Group_up"), res("Mainform_GroupButton_Group_Down"),
               res("Mainform_GroupButton_Group_Move"));
    set(tab, 0, "CaptionOffsetY", 4);
    // Edition 29 starts its tabs 9 pixels higher, at 12 instead of 21.
    d.place(tab, 0, 2, e == 29 ? 12 : 21);
    set(tab, 0, "loopAnimate", true);
    d.pictures(QStringLiteral("CmdPageNumber"), 0, res("Mainform_pagenumber_Up"), res("Mainform_pagenumber_Down"));
    d.place(QStringLiteral("CmdPageNumber"), 0, 131, 67);

    // 6. Page scroll bars.
    const QString v = QStringLiteral("VScroll1"), h = QStringLiteral("HScroll1");
    d.set(v, -1, "NavigationButtonFlag", true);
    d.set(h, -1, "NavigationButtonFlag", true);
    // Follows big rather than the mode, so mode 0 with the wide background also gets the big
    // track.
    const PictureRef vTrack = res(big ? "MainForm_HyperText_vscroll_backgroundBig" : "MainForm_HyperText_vscroll_background");
    d.picture(v, -1, "Picture", vTrack);
    d.picture(v, -1, "NextUpPic", res("MainForm_HyperText_vscroll_Bottom_Up"));
    d.picture(v, -1, "NextDownPic", res("MainForm_HyperText_vscroll_Bottom_Down"));
    d.picture(v, -1, "PrevUpPic", res("MainForm_HyperText_vscroll_Top_UP"));
    d.picture(v, -1, "PrevDownPic", res("MainForm_HyperText_vscroll_Top_Down"));
    d.picture(v, -1, "ThumbPic", res("MainForm_HyperText_vscroll_tomb"));
    d.picture(h, -1, "Picture", res(big ? "MainForm_HyperText_Hscroll_backgroundBig" : "MainForm_HyperText_Hscroll_background"));
    d.picture(h, -1, "NextUpPic", res("MainForm_HyperText_Hscroll_Right_Up"));
    d.picture(h, -1, "NextDownPic", res("MainForm_HyperText_Hscroll_Right_Down"));
    d.picture(h, -1, "PrevUpPic", res("MainForm_HyperText_Hscroll_Left_UP"));
    d.picture(h, -1, "PrevDownPic", res("MainForm_HyperText_Hscroll_Left_Down"));
    d.picture(h, -1, "ThumbPic", res("MainForm_HyperText_Hscroll_tomb"));
    if (mode == 0 && !wideWindow) {
        d.place(v, -1, 723, 104);
        d.place(h, -1, 41, 518);
    } else if (big) {
        const QSize size = target.pictureSize(vTrack);
        d.set(v, -1, "Height", size.height());
        d.set(v, -1, "Width", size.width());
        // Reads the page area after step 1 has moved and shortened it. In the wide window that is
        // x 12, y 124, 908 by 552, which puts the vertical bar at 920, 124 and the horizontal one
        // at 12, 676 with width 908. Changing the page area there moves both bars.
        const QRect area = d.geo(page, -1);
        d.place(v, -1, area.x() + area.width(), area.y());
        if (wideWindow) {
            // Under the page area and as wide (the page window hides it while the page fits).
            d.set(h, -1, "Width", area.width());
            d.place(h, -1, area.x(), area.y() + area.height());
        } else {
            // In mode 1 the horizontal bar has a fixed place instead of following the page area.
            d.place(h, -1, 0, 680);
        }
    }

    // 7. Word search box.
    const QString search = QStringLiteral("TextwordSearch");
    // The box is emptied before it is shown, so text from an earlier search does not remain.
    d.place(search, -1, 50, 730);
    set(search, -1, "Text", QString());
    d.visible(search, -1);

    // 8. Check-answer button.
    const QString check = QStringLiteral("CheckCorrectAnswer");
    d.pictures(check, -1, res("MainForm_OtherButton_showanswer_Up"), res("MainForm_OtherButton_showanswer_down"),
               res("MainForm_OtherButton_showanswer_Move"));
    d.tip(check, -1, QStringLiteral("Check Answers"));
    // Placed from the program state on every call; edition 22 shifts it in step 18, starting from
    // this place.
    d.place(check, -1, s.CheckAnswerButtonPos.Left, s.CheckAnswerButtonPos.Top);

    // 9. Tool column (no default button) and print button.
    static const struct { const char* stem; bool capitalUp; int tip; } tools[] = {
        {"text", false, 127}, {"memo", false, 128}, {"check", true, 129}, {"boxFill", true, 130},
        {"box", true, 131},   {"Line", true, 132},  {"Mic", true, 133},
    };
    // One top per tool, in table order. The distances are set by hand and not quite even, so a new
    // tool needs an entry here, a table row and a higher loop limit.
    static const int toolTops[] = {137, 197, 257, 317, 378, 437, 497};
    for (int i = 0; i <= 6; ++i) {
        if (i > 0)
            target.createMember(kTools, i);
        const QString stem = QStringLiteral("MainForm_applicationButton_") + QString::fromLatin1(tools[i].stem);
        d.pictures(kTools, i, {stem + (tools[i].capitalUp ? "_Up" : "_up"), Library::Resource, false},
                   {stem + "_Down", Library::Resource, false}, {stem + "_Move", Library::Resource, false});
        // Kept in a variable because it serves twice, as the tooltip and after "Tools " as the
        // voice command. If the resource string changes, the spoken command changes with it.
        const QString tip = target.resourceString(tools[i].tip);
        d.tip(kTools, i, tip);
        // Only member 0 states the column's x; the others read it back from member 0, so the loop
        // must place that one first. Moving the column takes a single change.
        d.place(kTools, i, i == 0 ? 950 : d.geo(kTools, 0).x(), toolTops[i]);
        d.visible(kTools, i);
        set(kTools, i, "VoiceCommand", QStringLiteral("Tools ") + tip);
    }
    const QString print = QStringLiteral("ButtonPrint");
    d.pictures(print, -1, res("MainForm_applicationButton_Print_Up"), res("MainForm_applicationButton_Print_Down"),
               res("MainForm_applicationButton_Print_Move"));
    // Print continues the column, sharing its x and standing 60 below the last tool at 497.
    d.place(print, -1, d.geo(kTools, 0).x(), 557);
    set(print, -1, "MoveAnimate", true);
    d.tip(print, -1, QStringLiteral("Print"));
    set(print, -1, "VoiceCommand", QStringLiteral("Tools Print"));
    // Has to come after the tools and print have been shown, because it hides them again.
    if (s.FlashPageButtons) {
        for (int i = 0; i <= 6; ++i)
            d.visible(kTools, i, false);
        d.visible(print, -1, false);
    }

    // 10. Audio bar: fast rewind, play, pause, stop, fast forward along y 715.
    playPauseStop(d);
    // Fast rewind and forward are resource pictures in this look, not numbered ones from the
    // program library.
    d.pictures(kAudioF, 0, res("Mainform_Aduio_Backward_Up"), res("Mainform_Aduio_Backward_Down"));
    d.tip(kAudioF, 0, QStringLiteral("Fast Rewind"));
    target.createMember(kAudioF, 1);
    d.pictures(kAudioF, 1, res("Mainform_Aduio_forward_Up"), res("Mainform_Aduio_forward_Down"));
    d.place(kAudioF, 1, 700, 538);
    d.tip(kAudioF, 1, QStringLiteral("Fast Forward"));
    d.visible(kAudioF, 1);
    for (int i = 0; i <= 1; ++i) {
        // The empty reference is meant to be written; pictures() would skip an empty hover
        // picture, but picture() passes it on.
        d.picture(kAudioF, i, "MaskPicture", PictureRef{});
        set(kAudioF, i, "BackStyle", 1);
    }
    // Fixed x values replace the chaining of the standard look, so wider pictures do not push
    // their neighbours along. From left to right: rewind, play, pause, stop, forward.
    d.place(kAudioF, 0, 543, 715);
    d.place(kAudio, 0, 573, 715);
    d.place(kAudio, 1, 605, 715);
    d.place(kAudio, 2, 634, 715);
    d.place(kAudioF, 1, 664, 715);
    for (int i = 0; i <= 2; ++i)
        d.visible(kAudio, i);
    const QString position = QStringLiteral("HScrollAudio");
    d.set(position, -1, "NavigationButtonFlag", true);
    d.set(position, -1, "Left", 585);
    d.picture(position, -1, "Picture", res("MainForm_Aduio_Hscroll_background"));
    d.picture(position, -1, "ThumbPic", res("MainForm_Aduio_Hscroll_tumb"));
    d.set(position, -1, "Min", 0);
    d.set(position, -1, "Max", 40);
    d.visible(position, -1);
    // In the wide layout the position bar goes below the buttons. Otherwise only its Left has been
    // set and its Top stays as the target has it.
    if (big)
        d.place(position, -1, 542, 741);

    // 11. Unit navigator.
    d.pictures(kUnits, 0, res("Mainform_OtherButton_Units_Prev_Up"), res("Mainform_OtherButton_Units_Prev_Down"));
    d.place(kUnits, 0, s.UnitNavigatorButtonPos.Left, s.UnitNavigatorButtonPos.Top);
    d.tipRes(kUnits, 0, 111);
    target.createMember(kUnits, 1);
    d.pictures(kUnits, 1, res("Mainform_OtherButton_Units_up"), res("Mainform_OtherButton_Units_Down"),
               res("Mainform_OtherButton_Units_Move"));
    d.tipRes(kUnits, 1, 135);
    target.createMember(kUnits, 2);
    d.pictures(kUnits, 2, res("Mainform_OtherButton_Units_Next_up"), res("Mainform_OtherButton_Units_Next_Down"));
    d.tipRes(kUnits, 2, 110);
    // All three members stand at fixed places in this look. The middle button sits 9 pixels higher
    // than its neighbours, at 63 against 72.
    d.place(kUnits, 0, 893, 72);
    d.place(kUnits, 1, 938, 63);
    d.place(kUnits, 2, 980, 72);
    for (int i = 1; i <= 2; ++i) {
        d.visible(kUnits, i);
        // zOrder takes one string without an index, so the member is named through controlKey, for
        // example "ButtonUnitnavigator(1)".
        target.zOrder(controlKey(kUnits, i), true);
    }

    // 12. The horizontal volume bar; the right end is full volume.
    const QString volume2 = QStringLiteral("Volume2");
    set(volume2, -1, "ScaleMode", 3);
    // The big track is used in every mode, and the width of the bar is taken from this picture.
    const PictureRef track = res("MainForm_Volume_backgroundBig");
    d.picture(volume2, -1, "Picture", track);
    set(volume2, -1, "Width", target.pictureSize(track).width());
    d.picture(volume2, -1, "ThumbPic", res("MainForm_Volume_Tumb"));
    d.place(volume2, -1, 687, 744);
    set(volume2, -1, "NavigationButtonFlag", true);
    set(volume2, -1, "Max", 32766);
    // The bar's Init moves it to its left end, and the bar sets the device volume on every move: read
    // the volume first, so the learner hears the sounds at the volume they had, not in silence.
    const int32_t startVolume = target.waveVolume();
    // Value follows the volume directly here, without the subtraction of the vertical bar: volume
    // 8000 gives 8000, not 24767.
    target.call(volume2, -1, QStringLiteral("Init"));
    set(volume2, -1, "Value", startVolume);
    d.tip(volume2, -1, QStringLiteral("Volume"));
    d.visible(volume2, -1);
    // The horizontal bar replaces the vertical one, so the old bar and its effect picture are
    // hidden.
    d.visible(QStringLiteral("pictureVolumeEffect"), -1, false);
    d.visible(QStringLiteral("Volume"), -1, false);

    // 13. Dictionary button by product.
    static const QList<int> noDictionary = {7, 8, 52, 53, 54, 62, 68};
    // Uses the same product list as the standard look, but no pack brings the button back
    // afterwards.
    if (noDictionary.contains(s.ProductNumber))
        d.visible(kControl, 2, false);

    // 14. History buttons: forward, unit page, back.
    const QString nav = QStringLiteral("ButtonNavigate");
    struct Nav { const char* word; int x; const char* tip; };
    // Index order runs from right to left on screen: member 0 is Forward at 964, member 1 Home at
    // 911 and member 2 Back at 849. Code that uses the indices depends on this order.
    const Nav navs[] = {{"Next", 964, "Forward"}, {"Home", 911, "Home Page"}, {"Back", 849, "Back"}};
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            target.createMember(nav, i);
        // These picture names have no underscores, so the parts join directly: "MainForm", "Next"
        // and "up" give MainFormNextup.
        const QString stem = QStringLiteral("MainForm") + QLatin1String(navs[i].word);
        d.pictures(nav, i, {stem + "up", Library::Resource, false}, {stem + "Down", Library::Resource, false},
                   {stem + "Move", Library::Resource, false});
        // Needed because step 16 leaves the buttons disabled.
        d.picture(nav, i, "PictureDisable", {stem + "Disable", Library::Resource, false});
        d.place(nav, i, navs[i].x, 717);
        d.tip(nav, i, QString::fromLatin1(navs[i].tip));
    }

    // 15. Album button.
    const QString flip = QStringLiteral("ButtonFlip");
    // The button gets its pictures, place and tooltip only when the program state asks for it;
    // otherwise it is just hidden.
    if (s.FlipPageButtonVisible) {
        d.pictures(flip, -1, res("FlipPage_Flip_Up"), res("FlipPage_Flip_Down"), res("FlipPage_Flip_Move"));
        d.visible(flip, -1);
        d.place(flip, -1, 598, 60);
        d.tip(flip, -1, QStringLiteral("Flip Page"));
    } else {
        d.visible(flip, -1, false);
    }

    // 16. The history buttons wait for the page history.
    for (int i = 0; i < 3; ++i) {
        d.visible(nav, i);
        set(nav, i, "MoveAnimate", true);
        set(nav, i, "Enabled", false);
    }

    // 17. Packs.
    if (s.PackNumber == 4) {
        const QString logo = QStringLiteral("PictureLogo");
        d.set(logo, -1, "BackColor", 100 + 126 * 256 + 162 * 65536);
        target.call(QStringLiteral("MMControlLogo"), -1, QStringLiteral("open"));
        target.call(QStringLiteral("MMControlLogo"), -1, QStringLiteral("play"));
        const QString site = QStringLiteral("ButtonLinkSelvaran");
        d.pictures(site, -1, res("SiteSelvaran_Up"), res("SiteSelvaran_Down"), res("SiteSelvaran_Move"));
        d.place(site, -1, 564, 583);
        d.tip(site, -1, partnerSiteAddress());
        d.visible(site, -1);
    } else if (s.PackNumber == 5) {
        // Overrides steps 2 and 11, which may have shown these controls, and so must stay after
        // them.
        d.visible(translate, -1, false);
        for (int i = 0; i <= 2; ++i)
            d.visible(kUnits, i, false);
    }

    // 18. Editions.
    if (e == 22) {
        d.visible(kControl, 4, false);
        d.visible(kControl, 5, false);
        const QRect c = d.geo(check, -1);
        // Shifts from the place set in step 8: 600, 700 would become 650, 650. Step 8 writes the
        // place anew on each call, so the shift does not add up when the look is applied again.
        d.place(check, -1, c.x() + 50, c.y() - 50);
    } else if (e == 29 || e == 31) {
        // These editions hide Send and Chart like edition 22, but leave the check-answer button in
        // place.
        d.visible(kControl, 4, false);
        d.visible(kControl, 5, false);
    } else if (e == 30) {
        d.visible(kControl, 4);
        d.visible(kControl, 5);
    }
}

} // namespace PageWindowLayout
