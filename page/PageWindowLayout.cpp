#include "page/PageWindowLayout.h"

#include "core/ProgramState.h"

namespace PageWindowLayout {

QString controlKey(const QString& control, int index)
{
    return index < 0 ? control : control + u'(' + QString::number(index) + u')';
}

namespace {

PictureRef res(const char* name, bool small = false)
{
    return {QString::fromLatin1(name), Library::Resource, small};
}

PictureRef help(const char* name)
{
    return {QString::fromLatin1(name), Library::Help, false};
}

PictureRef program(int number)
{
    return {QString::number(number), Library::Program, false};
}

/// A small helper that keeps the layout's steps readable.
class Dresser {
public:
    explicit Dresser(PageLayoutTarget& t) : t(t) {}

    void pictures(const QString& control, int index, const PictureRef& up, const PictureRef& down,
                  const PictureRef& move = {})
    {
        t.setPicture(control, index, QStringLiteral("Picture"), up);
        t.setPicture(control, index, QStringLiteral("PictureDown"), down);
        if (!move.name.isEmpty())
            t.setPicture(control, index, QStringLiteral("PictureMove"), move);
    }
    void picture(const QString& control, int index, const char* property, const PictureRef& p)
    {
        t.setPicture(control, index, QString::fromLatin1(property), p);
    }
    void set(const QString& control, int index, const char* property, const QVariant& value)
    {
        t.setProperty(control, index, QString::fromLatin1(property), value);
    }
    void place(const QString& control, int index, int x, int y)
    {
        set(control, index, "Left", x);
        set(control, index, "Top", y);
    }
    void visible(const QString& control, int index, bool v = true) { set(control, index, "Visible", v); }
    void tip(const QString& control, int index, const QString& text) { set(control, index, "ToolTipText", text); }
    void tipRes(const QString& control, int index, int number) { tip(control, index, t.resourceString(number)); }
    QRect geo(const QString& control, int index) const { return t.geometry(control, index); }
    int right(const QString& control, int index) const
    {
        const QRect g = geo(control, index);
        return g.x() + g.width();
    }

    PageLayoutTarget& t;
};

const QString kShowHelp = QStringLiteral("ButtonShowHelp");
const QString kTools = QStringLiteral("ButtonTools");
const QString kAudio = QStringLiteral("ButtonAudio");
const QString kAudioF = QStringLiteral("ButtonAudioF");
const QString kUnits = QStringLiteral("ButtonUnitnavigator");
const QString kControl = QStringLiteral("ButtonControl");

} // namespace

QString partnerSiteAddress()
{
    return QStringLiteral("https://www.selvaran.example/");
}

void SetPicturesToControls(PageLayoutTarget& target)
{
    const ProgramState& s = programState();
    Dresser d(target);
    const int mode = s.LayoutMode;
    const bool big = mode == 1;
    const bool verbena = s.EditionNumber == 7 && s.VerbenaPack == 20;

    // 1. Background.
    if (mode == 0 || mode == 1) {
        const PictureRef background = res(big ? "Mainform_BackGroundBig" : "Mainform_BackGround");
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
    target.createMember(kShowHelp, 1);
    if (verbena) {
        d.pictures(kShowHelp, 0, help("ShowHelpNoVerbena_up"), help("ShowHelpNoVerbena_Down"));
        d.place(kShowHelp, 0, 36, 0);
        d.pictures(kShowHelp, 1, help("ShowHelpYesVerbena_up"), help("ShowHelpYesVerbena_Down"));
    } else {
        d.pictures(kShowHelp, 0, help("ShowHelpNo_up"), help("ShowHelpNo_Down"));
        d.place(kShowHelp, 0, 56, 0);
        d.pictures(kShowHelp, 1, help("ShowHelpYes_up"), help("ShowHelpYes_Down"));
    }
    const QString caption = QStringLiteral("imageShowHelpText");
    if (s.EditionNumber == 2)
        d.picture(caption, -1, "Picture", help("ShowHelpTextPink"));
    else if (!verbena)
        d.picture(caption, -1, "Picture", help("ShowHelpText"));
    d.place(kShowHelp, 1, d.right(kShowHelp, 0), 0);
    target.zOrder(caption, true);
    d.place(caption, -1, d.right(kShowHelp, 1), 0);
    d.visible(kShowHelp, 1);
    target.freeHelpLibrary();

    // 4. Translate button.
    const QString translate = QStringLiteral("ButtonTranslate");
    d.place(translate, -1, s.TranslateButtonPos.Left, s.TranslateButtonPos.Top);
    d.tip(translate, -1, QStringLiteral("Translate"));
    d.visible(translate, -1, s.TranslateButtonPos.Left > 0);

    // 5. Header buttons.
    d.pictures(kControl, 0, res("MainForm_Header_exit_up"), res("MainForm_Header_exit_Down"));
    d.pictures(kControl, 1, res("MainForm_Header_min_up"), res("MainForm_Header_min_Down"));
    d.pictures(kControl, 2, res("MainForm_Header_Dictionary_Up"), res("MainForm_Header_Dictionary_Down"),
               res("MainForm_Header_Dictionary_Move"));
    if (mode == 0 || mode == 1) {
        d.place(kControl, 0, big ? 997 : 773, 0);
        d.place(kControl, 1, big ? 976 : 752, 0);
        d.place(kControl, 2, big ? 870 : 653, 0);
    }
    d.tipRes(kControl, 0, 107);
    d.tipRes(kControl, 1, 106);
    d.tipRes(kControl, 2, 126);

    // 6. Templates of the part tabs and page-number buttons.
    if (s.EditionNumber == 2 && s.GavottePack == 200)
        d.pictures(QStringLiteral("CmdTab"), 0, res("Mainform_GroupButton_Group2_up"),
                   res("Mainform_GroupButton_Group2_Down"), res("Mainform_GroupButton_Group2_Move"));
    else
        d.pictures(QStringLiteral("CmdTab"), 0, res("Mainform_GroupButton_Group_up"),
                   res("Mainform_GroupButton_Group_Down"), res("Mainform_GroupButton_Group_Move"));
    if (s.EditionNumber == 2)
        d.set(QStringLiteral("CmdPageNumber"), 0, "Left", 300);
    d.pictures(QStringLiteral("CmdPageNumber"), 0, res("Mainform_pagenumber_Up"), res("Mainform_pagenumber_Down"));

    // 7. Page scroll bars.
    const QString v = QStringLiteral("VScroll1"), h = QStringLiteral("HScroll1");
    d.set(v, -1, "NavigationButtonFlag", true);
    d.set(h, -1, "NavigationButtonFlag", true);
    const PictureRef vTrack = res(big ? "MainForm_HyperText_vscroll_backgroundBig" : "MainForm_HyperText_vscroll_background");
    d.picture(v, -1, "Picture", vTrack);
    d.picture(v, -1, "NextUpPic", res("MainForm_HyperText_vscroll_Bottom_Up"));
    d.picture(v, -1, "NextDownPic", res("MainForm_HyperText_vscroll_Bottom_Down"));
    d.picture(v, -1, "PrevUpPic", res("MainForm_HyperText_vscroll_Top_UP"));
    d.picture(v, -1, "PrevDownPic", res("MainForm_HyperText_vscroll_Top_Down"));
    d.picture(v, -1, "ThumbPic", res("MainForm_HyperText_vscroll_tomb", true));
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
    auto toolPictures = [&](int i) {
        const QString stem = QStringLiteral("MainForm_applicationButton_") + QString::fromLatin1(tools[i].stem);
        const QString up = stem + (tools[i].capitalUp ? QStringLiteral("_Up") : QStringLiteral("_up"));
        d.pictures(kTools, i, {up, Library::Resource, false}, {stem + QStringLiteral("_Down"), Library::Resource, false},
                   {stem + QStringLiteral("_Move"), Library::Resource, false});
        d.tipRes(kTools, i, tools[i].tip);
    };
    toolPictures(0);
    if (mode == 0 || mode == 1)
        d.place(kTools, 0, 78, big ? 700 : 543);
    for (int i = 1; i <= 7; ++i) {
        target.createMember(kTools, i);
        toolPictures(i);
    }
    for (int i = 0; i <= 7; ++i) {
        if (i > 0)
            d.set(kTools, i, "Left", d.geo(kTools, i - 1).x() + d.geo(kTools, i).width() + 5);
        d.visible(kTools, i);
    }
    const QString print = QStringLiteral("ButtonPrint");
    d.pictures(print, -1, res("MainForm_applicationButton_Print_Up"), res("MainForm_applicationButton_Print_Down"),
               res("MainForm_applicationButton_Print_Move"));
    d.place(print, -1, d.right(kTools, 7) + 5, d.geo(kTools, 6).y());
    d.tip(print, -1, QStringLiteral("Print"));
    if (s.FlashPageButtons) {
        for (int i = 0; i <= 7; ++i)
            d.visible(kTools, i, false);
        d.visible(print, -1, false);
    }

    // 10. Audio bar: play, fast rewind, pause, fast forward, stop, and the position bar.
    d.pictures(kAudio, 0, res("Mainform_Aduio_play_up"), res("Mainform_Aduio_play_Down"));
    d.tipRes(kAudio, 0, 114);
    target.createMember(kAudio, 1);
    d.pictures(kAudio, 1, res("Mainform_Aduio_pause_up"), res("Mainform_Aduio_pause_Down"));
    d.tipRes(kAudio, 1, 113);
    target.createMember(kAudio, 2);
    d.pictures(kAudio, 2, res("Mainform_Aduio_stop_up"), res("Mainform_Aduio_stop_Down"));
    d.tipRes(kAudio, 2, 112);
    d.pictures(kAudioF, 0, program(101), program(102));
    d.tip(kAudioF, 0, QStringLiteral("Fast Rewind"));
    target.createMember(kAudioF, 1);
    d.pictures(kAudioF, 1, program(103), program(104));
    d.tip(kAudioF, 1, QStringLiteral("Fast Forward"));
    d.place(kAudioF, 1, 700, 538);
    d.visible(kAudioF, 1);
    const QList<QPair<QString, int>> row = {{kAudio, 0}, {kAudioF, 0}, {kAudio, 1}, {kAudioF, 1}, {kAudio, 2}};
    d.place(kAudio, 0, 580, 538);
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
    if (big) {
        for (const auto& [control, index] : row)
            d.set(control, index, "Top", d.geo(control, index).y() + 155);
        d.set(position, -1, "Top", d.geo(position, -1).y() + 155);
    }

    // 11. Unit navigator.
    d.pictures(kUnits, 0, res("Mainform_OtherButton_Units_Prev_Up"), res("Mainform_OtherButton_Units_Prev_Down"));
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
    d.visible(kUnits, 1);
    d.visible(kUnits, 2);

    // 12. Volume bar: its arrows are named by what they do to the volume.
    const QString volume = QStringLiteral("Volume");
    d.set(volume, -1, "ScaleMode", 3);
    const PictureRef volumeTrack = res(big ? "MainForm_Volume_backgroundBig" : "MainForm_Volume_background");
    d.picture(volume, -1, "Picture", volumeTrack);
    if (big)
        d.set(volume, -1, "Height", target.pictureSize(volumeTrack).height());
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
    d.set(volume, -1, "Value", 32767 - target.waveVolume());
    d.visible(volume, -1);
    if (mode == 0 || mode == 1)
        d.place(QStringLiteral("pictureVolumeEffect"), -1, big ? 976 : 750, big ? 338 : 235);
    d.tipRes(check, -1, 115);

    // 13. Dictionary button by product.
    static const int noDictionary[] = {7, 8, 52, 53, 54, 62, 68};
    if (std::find(std::begin(noDictionary), std::end(noDictionary), s.ProductNumber) != std::end(noDictionary))
        d.visible(kControl, 2, false);
    if (verbena)
        d.visible(kControl, 2, true);

    // 14. Packs.
    if (s.PackNumber == 4) {
        const QString logo = QStringLiteral("PictureLogo");
        d.set(logo, -1, "BackColor", 100 + 126 * 256 + 162 * 65536);
        target.call(QStringLiteral("MMControlLogo"), -1, QStringLiteral("open"));
        target.call(QStringLiteral("MMControlLogo"), -1, QStringLiteral("play"));
        const QString site = QStringLiteral("ButtonLinkSelvaran");
        d.pictures(site, -1, res("SiteSelvaran_Up"), res("SiteSelvaran_Down"), res("SiteSelvaran_Move"));
        d.place(site, -1, 564, 583);
        d.tip(site, -1, partnerSiteAddress());
    } else if (s.PackNumber == 5) {
        d.visible(translate, -1, false);
        for (int i = 0; i <= 2; ++i)
            d.visible(kUnits, i, false);
    }
}

} // namespace PageWindowLayout
