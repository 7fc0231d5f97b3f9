#pragma once
// The field maps of the object editor dialogs as plain models: each reads the exchange record when
// its dialog opens (New or OLD), holds what the boxes show, and on Ok writes exactly its own fields
// back. A model's ok() refuses what the record cannot store (a name longer than its field, a
// character the page file's code page lacks, a box that must hold a whole number) with a message
// that names the box; nothing is written then and the dialog stays open.
#include "page/PageObjectRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace Authoring {

// --- shared rules -------------------------------------------------------------------------------

/// Font sizes are stored whole, halves to the even neighbour (8.25 and 8.5 give 8, 9.75 gives 10).
int16_t roundFontSize(double points);

/// Why text cannot go into a field of `width` characters named `field` (empty when it can): too
/// long, or a character the page file's code page cannot store.
QString fieldProblem(const QString& text, int width, const QString& field);

/// A stored text field as its box shows it: the trailing blanks (and NULs) of the field's width
/// removed, leading blanks kept.
QString withoutPadding(const QString& field);

/// A box that must hold a whole number: empty is 0, a leading number is read as usual, text without
/// one is refused (nullopt).
std::optional<int32_t> wholeNumberBox(const QString& text);
/// The message for a box that does not hold a whole number.
QString wholeNumberMessage(const QString& box);

/// The icon chooser of the icon dialogs: one button per tag; showing a record presses every button
/// whose tag matches PicID (letter case aside) and makes the last of them the chosen icon; a click
/// moves the choice. With nothing matched or clicked the first icon is the chosen one although none
/// is pressed.
struct IconChoice {
    QStringList tags;
    QList<bool> pressed;
    int chosen = 0;

    explicit IconChoice(QStringList tags = {});
    void show(const QString& picID);
    void click(int index);
    QString chosenTag() const { return tags.value(chosen); }
};

/// The colours and font of a dialog's sample label.
struct TextSample {
    int32_t foreColor = 0;
    int32_t backColor = 0xFFFFFF;
    QString fontName;
    double fontSize = 8;
    bool bold = false, italic = false, underline = false;

    static TextSample fromRecord(const PageObjectRecord& r);
    /// The font fields of a record (name, size rounded, bold, italic, underline).
    void writeFont(PageObjectRecord& r) const;
};

// --- text, text box, memo -------------------------------------------------------------------

/// FormText (type 2, also every new text and text box).
struct TextModel {
    QString text; ///< Text1
    TextSample sample;

    static TextModel read(const PageObjectRecord& r, bool isNew);
    /// Ok; convertToTextBox first makes the object a text box. Empty on success.
    QString ok(PageObjectRecord& r, bool convertToTextBox = false) const;
};

/// FormTextBox (type 18): the answer key split at its first "//".
struct TextBoxModel {
    QString answers; ///< Text1
    QString rule;    ///< Text2
    bool multiline = false;
    TextSample sample;

    static TextBoxModel read(const PageObjectRecord& r, bool isNew);
    QString ok(PageObjectRecord& r, bool convertToText = false) const;
    /// The key Ok stores.
    QString key() const;
};

/// FormMemo (type 3): a note with one of four icons.
struct MemoModel {
    static const QStringList& iconPrefixes(); ///< "Memo1_" .. "Memo4_"
    QString note;
    QString fontName;
    double fontSize = 8.25;
    bool bold = false, italic = false, underline = false;
    IconChoice icons;

    MemoModel();
    static MemoModel read(const PageObjectRecord& r, bool isNew);
    /// Ok as the picture button does it: a blank note deletes the memo.
    QString ok(PageObjectRecord& r) const;
    /// Ok without the blank test (the command button).
    QString store(PageObjectRecord& r) const;
};

// --- check mark, check box ----------------------------------------------------------------------

/// FormCheck (type 4).
struct CheckMarkModel {
    /// The eight signs: the character shown and stored (byte FC, FB, 75, 6C, 6E, AB, EC, A4 of
    /// the Arabic code page).
    static const QList<QChar>& signs();
    static constexpr int sizes[3] = {18, 24, 30};

    int sign = -1;       ///< chosen sign, -1 none
    int sizeOption = -1; ///< Small, Medium, Large; -1 none
    int32_t foreColor = 0;
    int32_t backColor = 0xFFFFFF;
    bool transparent = false;
    int16_t storedSize = 0; ///< FontSize as read

    static CheckMarkModel read(const PageObjectRecord& r);
    /// The size the sample shows.
    int sampleSize() const { return sizeOption >= 0 ? sizes[sizeOption] : storedSize; }
    QString ok(PageObjectRecord& r) const;
};

/// FormCheckBox (type 19, also a new group).
struct CheckBoxModel {
    QString group;
    QString tip;
    int total = -1; ///< entry of "1".."10", -1 none
    int size = -1;  ///< entry of "1".."50", -1 none
    QString gap = QStringLiteral("10");
    bool showTip = false;
    int32_t labelColor = 0xFFFF;

    /// New groups get eight random digits 1 to 9 from `digit` (a source of 1..9).
    static CheckBoxModel read(const PageObjectRecord& r, bool isNew, int edition,
                              const std::function<int()>& digit = {});
    /// The shape list shown for a record: Associate above 1 shows "Rectangle".
    static int shapeShown(const PageObjectRecord& r) { return r.Associate == 1 ? 1 : 0; }
    QString ok(PageObjectRecord& r, int edition) const;
};

// --- shape, line, box, shape tip ---------------------------------------------------------------

/// FormBoxNew (types 5, 6, 7) and FormShapeTip (type 21).
struct ShapeModel {
    static constexpr int widthCodes[4] = {8, 16, 29, 60};

    bool tipDialog = false; ///< FormShapeTip
    int32_t border = 0;
    int32_t fill = 0;
    bool fillEnabled = true; ///< only the dialog's fill type takes a fill colour
    bool filled = false;     ///< Check1
    QString rotation;        ///< TextRotateDegree
    QString tip;             ///< TextTip
    int row = -1;            ///< chosen width row
    int16_t oldWidth = 0;

    static ShapeModel read(const PageObjectRecord& r, bool isNew, bool tipDialog);
    /// Ok; lastLineWidth takes the width code the object had before.
    QString ok(PageObjectRecord& r, int16_t& lastLineWidth) const;
};

// --- voice record -------------------------------------------------------------------------------

/// FormRec (type 10): the icon of a learner's recording; the sound itself goes through the player.
struct RecordModel {
    static const QStringList& iconPrefixes(); ///< "MIC1_", "MIC2_", "MIc3_", "MIC4_"
    IconChoice icons;

    RecordModel();
    static RecordModel read(const PageObjectRecord& r);
    /// The recording's file name ("name.wav") when Text is one file name, else empty: a page file
    /// never decides a path outside the learner's folder.
    static QString recordingFile(const PageObjectRecord& r);
    void ok(PageObjectRecord& r) const;
};

// --- captioned dialogs: sound, movie, role play, links, messages ------------------------------

/// The tape icons' book code: that of edition 2's first book.
QString tapeBookCode();
QStringList soundIconNames();
QStringList movieIconNames();
QStringList rolePlayIconNames();
/// 38 names, twelve to a row; 21 to 34 unnamed, in edition 22 19 to 34 "Fehrest1".."Fehrest16".
QStringList hyperlinkIconNames(int edition);
QStringList messageIconNames();
QStringList messageTextIconNames();

/// The icon fields Ok writes: PicID = name, PicDown = name & "Down", PicMove = name & "Move"; a
/// name longer than the field is refused.
QString iconProblem(const IconChoice& icons);
void writeIcon(PageObjectRecord& r, const IconChoice& icons);

/// FormSound (type 0).
struct SoundModel {
    QString name, start, end, gap;
    bool showGraph = false, invisible = false, invisibleErshad = false;
    IconChoice icons{soundIconNames()};
    static SoundModel read(const PageObjectRecord& r);
    QString ok(PageObjectRecord& r, int edition) const;
};

/// FormMovie (type 1).
struct MovieModel {
    QString movie, subtitle;
    bool invisible = false, invisibleErshad = false;
    IconChoice icons{movieIconNames()};
    static MovieModel read(const PageObjectRecord& r);
    QString ok(PageObjectRecord& r) const;
};

/// FormRolePlay1 (type 15).
struct RolePlayModel {
    QString wav, names, number;
    int32_t colour = 0;
    int type = -1;
    IconChoice icons{rolePlayIconNames()};
    static RolePlayModel read(const PageObjectRecord& r);
    /// WAV name & ":" & names, with "," after names that do not end with one.
    QString text() const;
    QString ok(PageObjectRecord& r) const;
};

/// FormHyperLink (type 9) and FormHyperlinkIcon (type 13).
struct LinkModel {
    bool iconDialog = false;
    QString name, hScroll, vScroll;
    bool invisible = false, invisibleErshad = false; ///< FormHyperLink
    bool webAddress = false;                         ///< FormHyperlinkIcon
    IconChoice icons;
    static LinkModel read(const PageObjectRecord& r, bool iconDialog, int edition);
    QString ok(PageObjectRecord& r) const;
};

/// FormSoundHyperLink (type 12): the sound; the size boxes write the run's default link size.
struct SoundLinkModel {
    QString name;
    static SoundLinkModel read(const PageObjectRecord& r);
    QString ok(PageObjectRecord& r) const;
    /// A size box's value for the default: at least 4; nullopt for text without a number.
    static std::optional<int> linkSize(const QString& box);
};

/// FormMsg (type 11).
struct MessageModel {
    QString name;
    bool activeByMouseMove = false, transparent = false;
    IconChoice icons{messageIconNames()};
    static MessageModel read(const PageObjectRecord& r);
    QString ok(PageObjectRecord& r) const;
};

/// FormMsgText (type 20).
struct MessageTextModel {
    QString text, checkBoxName;
    bool messageLink = false, invisible = false;
    IconChoice icons{messageTextIconNames()};
    static MessageTextModel read(const PageObjectRecord& r);
    QString ok(PageObjectRecord& r) const;
};

// --- skins --------------------------------------------------------------------------------------

/// One picture button of a skinned dialog: its array and element, its up, pressed and hover
/// bitmaps (an empty name: no picture), its tooltip (a resource string number plus the tooltip
/// bank offset; 0 none, -1 "Save" & " & " & "Exit") and its place in window pixels.
struct SkinButton {
    QString array;
    int index = 0;
    QString up, down, move;
    int tip = 0;
    int left = 0, top = 0;
};

/// The skin of a dialog: its background bitmap (empty: the window keeps its own face) and its
/// buttons in the order they are made.
struct DialogSkin {
    QString background;
    QList<SkinButton> buttons;
    /// A background drawn to this window's own size, worn instead of `background` when the library
    /// holds it: a background shared with taller windows would leave an empty band below the
    /// controls. Empty: none.
    QString ownBackground;
};

/// The skin of "FormText", "FormTextBox", "FormCheckBox", "FormBoxNew", "FormShapeTip", "FormCheck",
/// "FormRec" or "FormMemo"; an empty skin for other names.
DialogSkin dialogSkin(const QString& dialog);

/// The title resource string of a skinned dialog (before the tooltip bank offset); 0 none.
int dialogTitleString(const QString& dialog, int objectType);

/// The spoken words of a dialog and its window number (0: the dialog registers none).
QString dialogVoiceWords(const QString& dialog, int* windowNumber);

} // namespace Authoring
