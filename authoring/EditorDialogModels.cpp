/*
 * Moves the settings of a page object between its record and the state an editor dialog works on.
 * A static read copies the record's fields into a model, the dialog changes that model, and ok
 * writes it back. Where ok can refuse, it makes its checks before the first write, so a returned
 * message leaves the record untouched and an empty string means the record was written. TextSample
 * carries the colours and font for the text models, and IconChoice holds the one picked icon for
 * those dialogs that offer icons. Several record fields mean different things from one model to
 * the next, so read and ok of a model must be changed together.
 */
#include "authoring/EditorDialogModels.h"

#include "content/BookCatalogue.h"
#include "core/VbRuntime.h"
#include "platform/CodePage.h"

#include <QRandomGenerator>
#include <cmath>

namespace Authoring {

namespace {

bool blank(const QString& s)
{
    return trimField(s).isEmpty();
}

/// The first problem among the fields, or empty.
QString firstProblem(std::initializer_list<QString> problems)
{
    // Every check in the list has already run by the time this loop starts; the order only decides
    // which message the user sees first.
    for (const QString& p : problems)
        if (!p.isEmpty())
            return p;
    return {};
}

} // namespace

// The clamp comes before the narrowing cast, because the record keeps the size in 16 bits: 40000
// is stored as 32767 instead of wrapping to a negative size.
int16_t roundFontSize(double points)
{
    return int16_t(std::clamp<int32_t>(Vb::CLng(points), INT16_MIN, INT16_MAX));
}

// Checks one text against the record field that will hold it and returns a message, or an empty
// string when it fits. Length is tested first, so an overlong text is reported as too long even if
// it also holds a character the code page lacks. The length counts UTF-16 units, as QString::size
// does.
QString fieldProblem(const QString& text, int width, const QString& field)
{
    if (text.size() > width)
        return QStringLiteral("%1 holds at most %2 characters; this one has %3.").arg(field).arg(width).arg(text.size());
    const Platform::AnsiText ansi = Platform::encodeAnsi(text);
    // Only the first character that cannot be encoded is named, so a text with several of them
    // takes more than one round to correct.
    if (!ansi.ok())
        return QStringLiteral("%1 cannot store the character \"%2\"; please use other characters.")
            .arg(field, ansi.unmappable.left(1));
    return {};
}

// Strips spaces and NULs from the end only, in any mixture, and keeps leading and inner ones. A
// field made up entirely of padding comes back empty.
QString withoutPadding(const QString& field)
{
    qsizetype e = field.size();
    while (e > 0 && (field[e - 1] == u' ' || field[e - 1] == QChar(0)))
        --e;
    return field.left(e);
}

// Reads a number box with three outcomes: an empty box is 0, a text starting with an optional sign
// and a digit gives its number, and anything else gives nullopt so the caller can refuse it. "12
// px" is accepted as 12, while ".5" and "- 5" are refused because no digit stands directly at the
// start or after the sign.
std::optional<int32_t> wholeNumberBox(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Only a text that begins with a number is read; "abc" or "-" alone is no number.
    int i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    // QChar::isDigit also accepts digits of other scripts, so the limit of 127 narrows the test to
    // 0 to 9.
    if (i >= t.size() || !t[i].isDigit() || t[i].unicode() > 127)
        return std::nullopt;
    return Vb::CLng(Vb::Val(t));
}

QString wholeNumberMessage(const QString& box)
{
    return QStringLiteral("\"%1\" must hold a whole number.").arg(box);
}

// --- icons --------------------------------------------------------------------------------------

IconChoice::IconChoice(QStringList list) : tags(std::move(list)), pressed(tags.size(), false) {}

// Picks the icon whose tag equals the record's picture name. Case is ignored, which matters
// because the voice record dialog writes names ending in "Up" while its tags end in "UP". A name
// that is not in the list leaves the present choice as it was.
void IconChoice::show(const QString& picID)
{
    const QString id = trimField(picID).toUpper();
    for (int i = 0; i < tags.size(); ++i) {
        if (tags[i].toUpper() == id) {
            pressed[i] = true;
            chosen = i;
        }
    }
}

void IconChoice::click(int index)
{
    if (index < 0 || index >= tags.size())
        return;
    // The old icon is released before the new one is pressed. In the reverse order, clicking the
    // icon that is already chosen would leave it released. A negative chosen means that no icon is
    // picked yet, so there is nothing to release.
    if (chosen >= 0 && chosen < pressed.size())
        pressed[chosen] = false;
    pressed[index] = true;
    chosen = index;
}

// --- sample -------------------------------------------------------------------------------------

TextSample TextSample::fromRecord(const PageObjectRecord& r)
{
    TextSample s;
    s.foreColor = r.Color;
    s.backColor = r.BackColor;
    s.fontName = trimField(r.PageObjectFont.FontName);
    s.fontSize = r.PageObjectFont.FontSize;
    // Any nonzero flag in the record counts as set; writeFont puts back only VbTrue or VbFalse.
    s.bold = r.PageObjectFont.FontBold != 0;
    s.italic = r.PageObjectFont.FontItalic != 0;
    s.underline = r.PageObjectFont.FontUnderline != 0;
    return s;
}

// Writes the font fields alone. The two colours are left to the caller, and both TextModel::ok and
// TextBoxModel::ok set them just before calling this.
void TextSample::writeFont(PageObjectRecord& r) const
{
    r.PageObjectFont.FontName = fontName;
    r.PageObjectFont.FontSize = roundFontSize(fontSize);
    r.PageObjectFont.FontBold = bold ? VbTrue : VbFalse;
    r.PageObjectFont.FontItalic = italic ? VbTrue : VbFalse;
    r.PageObjectFont.FontUnderline = underline ? VbTrue : VbFalse;
}

// --- text ---------------------------------------------------------------------------------------

TextModel TextModel::read(const PageObjectRecord& r, bool isNew)
{
    TextModel m;
    // A new object opens with an empty text but still takes its colours and font from the record
    // it was given.
    m.text = isNew ? QString() : trimField(shownText(r));
    m.sample = TextSample::fromRecord(r);
    return m;
}

QString TextModel::ok(PageObjectRecord& r, bool convertToTextBox) const
{
    const QString problem = firstProblem({fieldProblem(text, PageFile::TextLength, QStringLiteral("The text")),
                                          fieldProblem(sample.fontName, PageFile::FontNameLength,
                                                       QStringLiteral("The font name"))});
    if (!problem.isEmpty())
        return problem;
    // The type changes only after the checks have passed, so a refused conversion leaves the
    // object what it was.
    if (convertToTextBox)
        r.ObjectType = OTTextbox;
    r.Text = text;
    r.Color = sample.foreColor;
    r.BackColor = sample.backColor;
    sample.writeFont(r);
    // A blank text locks the object. A text that is not blank leaves Lock as it was; this method
    // does not clear it.
    if (blank(r.Text))
        r.Lock = VbTrue;
    return {};
}

TextBoxModel TextBoxModel::read(const PageObjectRecord& r, bool isNew)
{
    TextBoxModel m;
    m.sample = TextSample::fromRecord(r);
    if (isNew)
        return m;
    const QString text = r.Text;
    // Text holds the accepted answers and an optional rule, split at the first "//". "cat//x//y"
    // gives the answers "cat" and the rule "x//y"; without a separator the whole text is answers.
    const qsizetype at = text.indexOf(QStringLiteral("//"));
    if (at >= 0) {
        m.answers = trimField(text.left(at));
        m.rule = trimField(text.mid(at + 2));
    } else {
        m.answers = trimField(text);
    }
    m.multiline = r.Solid != 0;
    return m;
}

// Joins answers and rule into the form that read splits. The separator is written even when the
// rule is empty, so "cat" becomes "cat//". With blank answers the rule is dropped, which keeps the
// stored text blank and lets ok lock the object.
QString TextBoxModel::key() const
{
    return blank(answers) ? answers : answers + QStringLiteral("//") + rule;
}

QString TextBoxModel::ok(PageObjectRecord& r, bool convertToText) const
{
    // The joined key is measured, not the two boxes, so the rule and the two separator characters
    // count towards the limit.
    const QString problem = firstProblem({fieldProblem(key(), PageFile::TextLength, QStringLiteral("The answer key")),
                                          fieldProblem(sample.fontName, PageFile::FontNameLength,
                                                       QStringLiteral("The font name"))});
    if (!problem.isEmpty())
        return problem;
    if (convertToText)
        r.ObjectType = OTText;
    r.Text = key();
    r.Color = sample.foreColor;
    r.BackColor = sample.backColor;
    sample.writeFont(r);
    r.Solid = multiline ? VbTrue : VbFalse;
    if (blank(r.Text))
        r.Lock = VbTrue;
    return {};
}

// --- memo ---------------------------------------------------------------------------------------

const QStringList& MemoModel::iconPrefixes()
{
    static const QStringList p{QStringLiteral("Memo1_"), QStringLiteral("Memo2_"), QStringLiteral("Memo3_"),
                               QStringLiteral("Memo4_")};
    return p;
}

// Builds one tag per prefix, such as "Memo1_UP", which is the same form store writes to PicID. The
// position of a tag is therefore also the position of its prefix, and store relies on that to get
// from the chosen icon back to the prefix.
MemoModel::MemoModel()
{
    QStringList tags;
    for (const QString& p : iconPrefixes())
        tags << p + QStringLiteral("UP");
    icons = IconChoice(tags);
}

MemoModel MemoModel::read(const PageObjectRecord& r, bool isNew)
{
    MemoModel m;
    if (isNew) {
        m.fontName = QStringLiteral("Arial");
        m.fontSize = 8.5;
    } else {
        m.note = trimField(shownText(r));
        m.fontName = trimField(r.PageObjectFont.FontName);
        // The box keeps the window's own size; only name and style follow the record.
        m.fontSize = 8.25;
        m.bold = r.PageObjectFont.FontBold != 0;
        m.italic = r.PageObjectFont.FontItalic != 0;
        m.underline = r.PageObjectFont.FontUnderline != 0;
    }
    m.icons.show(r.PicID);
    return m;
}

// A blank note counts as success: the object is locked and its old text, font and icon stay in the
// record. Anything else goes through store, which does the checks.
QString MemoModel::ok(PageObjectRecord& r) const
{
    if (blank(note)) {
        r.Lock = VbTrue;
        return {};
    }
    return store(r);
}

QString MemoModel::store(PageObjectRecord& r) const
{
    const QString problem = firstProblem({fieldProblem(note, 255, QStringLiteral("The note")),
                                          fieldProblem(fontName, PageFile::FontNameLength,
                                                       QStringLiteral("The font name"))});
    if (!problem.isEmpty())
        return problem;
    // QStringList::value returns an empty string for an index outside the list, so having no icon
    // chosen does not read out of bounds here.
    const QString prefix = iconPrefixes().value(icons.chosen);
    r.PageObjectFont.FontName = fontName;
    // The window's own size is what gets stored for an existing memo: 8.25 is rounded to 8,
    // whatever size the record held before.
    r.PageObjectFont.FontSize = roundFontSize(fontSize);
    r.PageObjectFont.FontBold = bold ? VbTrue : VbFalse;
    r.PageObjectFont.FontItalic = italic ? VbTrue : VbFalse;
    r.PageObjectFont.FontUnderline = underline ? VbTrue : VbFalse;
    r.Text = note;
    r.PicID = prefix + QStringLiteral("UP");
    r.PicDown = prefix + QStringLiteral("Down");
    r.PicMove = prefix + QStringLiteral("Move");
    return {};
}

// --- check mark ---------------------------------------------------------------------------------

const QList<QChar>& CheckMarkModel::signs()
{
    // The order matters, since a model's sign is a position in this list: read searches it and ok
    // indexes it.
    static const QList<QChar> s{QChar(0x00FC), QChar(0x00FB), QChar(u'u'),    QChar(u'l'),
                                QChar(u'n'),   QChar(0x00AB), QChar(0x0649), QChar(0x00A4)};
    return s;
}

CheckMarkModel CheckMarkModel::read(const PageObjectRecord& r)
{
    CheckMarkModel m;
    m.foreColor = r.Color;
    // A background of -1 stands for transparent. The model then carries white as its colour, and
    // ok writes -1 again as long as transparent stays set.
    m.transparent = r.BackColor == -1;
    m.backColor = m.transparent ? 0xFFFFFF : r.BackColor;
    m.storedSize = r.PageObjectFont.FontSize;
    // A size that is not one of the three offered selects no option here.
    for (int i = 0; i < 3; ++i)
        if (r.PageObjectFont.FontSize == sizes[i])
            m.sizeOption = i;
    const QString t = trimField(r.Text);
    for (int i = 0; i < signs().size(); ++i)
        if (t == QString(signs()[i]))
            m.sign = i;
    return m;
}

QString CheckMarkModel::ok(PageObjectRecord& r) const
{
    // Without a valid option the record keeps its own size, so an unlisted size survives an Ok.
    if (sizeOption >= 0 && sizeOption < 3)
        r.PageObjectFont.FontSize = int16_t(sizes[sizeOption]);
    r.Color = foreColor;
    r.BackColor = transparent ? -1 : backColor;
    // A sign outside the list counts as none.
    r.Text = sign >= 0 && sign < signs().size() ? QString(signs()[sign]) : PageFile::blankText();
    return {};
}

// --- shapes -------------------------------------------------------------------------------------

ShapeModel ShapeModel::read(const PageObjectRecord& r, bool isNew, bool tipDialog)
{
    ShapeModel m;
    m.tipDialog = tipDialog;
    m.border = isNew ? 0 : r.Color;
    m.fill = r.BackColor;
    if (tipDialog)
        m.tip = withoutPadding(r.Text);
    // The fill colour belongs to one object type per dialog: OTshapeTip for the tip dialog,
    // otshape for the other. For another type opened in the same dialog, ok leaves BackColor
    // alone.
    m.fillEnabled = r.ObjectType == (tipDialog ? OTshapeTip : otshape);
    // The tip dialog's filled box never follows the record.
    m.filled = !tipDialog && r.ObjectType == otshape && r.Solid != 0;
    // In the plain shape dialog PointX carries the rotation; the tip dialog neither reads nor
    // writes it.
    if (!tipDialog)
        m.rotation = QString::number(r.PointX);
    // The line width is kept as a code in the record's FontSize. The row is the position of that
    // code in widthCodes, and oldWidth remembers the code as read.
    m.oldWidth = r.PageObjectFont.FontSize;
    for (int i = 0; i < 4; ++i)
        if (r.PageObjectFont.FontSize == widthCodes[i])
            m.row = i;
    return m;
}

QString ShapeModel::ok(PageObjectRecord& r, int16_t& lastLineWidth) const
{
    if (tipDialog) {
        const QString problem = fieldProblem(tip, PageFile::TextLength, QStringLiteral("The tip"));
        if (!problem.isEmpty())
            return problem;
    }
    r.Lock = VbFalse;
    // The caller receives the width code that read found in the record, not the one just chosen.
    // It is set after the tip check, so a refused Ok leaves the caller's value alone.
    lastLineWidth = oldWidth;
    r.Color = border;
    if (fillEnabled)
        r.BackColor = fill;
    r.Solid = filled ? VbTrue : VbFalse;
    if (tipDialog)
        r.Text = tip;
    else
        r.PointX = Vb::CLng(Vb::Val(rotation));
    // A negative row stands for no width picked and is stored as -1; testing it first also keeps
    // the array index in range.
    r.PageObjectFont.FontSize = int16_t(row >= 0 ? widthCodes[row] : -1);
    return {};
}

// --- voice record -------------------------------------------------------------------------------

const QStringList& RecordModel::iconPrefixes()
{
    static const QStringList p{QStringLiteral("MIC1_"), QStringLiteral("MIC2_"), QStringLiteral("MIc3_"),
                               QStringLiteral("MIC4_")};
    return p;
}

// The tags end in "UP" while ok stores "Up"; IconChoice::show ignores case, so a saved icon is
// found again on the next read.
RecordModel::RecordModel()
{
    QStringList tags;
    for (const QString& p : iconPrefixes())
        tags << p + QStringLiteral("UP");
    icons = IconChoice(tags);
}

RecordModel RecordModel::read(const PageObjectRecord& r)
{
    RecordModel m;
    m.icons.show(r.PicID);
    return m;
}

// Turns the stored name into a file name, "lesson1" giving "lesson1.wav". Names that are empty,
// are "." or "..", or hold a slash, backslash, colon or NUL give an empty string, because they
// could point to something other than a file in a single folder. Callers have to treat the empty
// result as no recording.
QString RecordModel::recordingFile(const PageObjectRecord& r)
{
    const QString name = trimField(r.Text);
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\')
        || name.contains(QChar(0)) || name.contains(u':'))
        return {};
    return name + QStringLiteral(".wav");
}

void RecordModel::ok(PageObjectRecord& r) const
{
    // This ok has no way to refuse: it checks no lengths and returns nothing.
    const QString prefix = iconPrefixes().value(icons.chosen);
    r.PicID = prefix + QStringLiteral("Up");
    r.PicDown = prefix + QStringLiteral("Down");
    r.PicMove = prefix + QStringLiteral("Move");
    r.Picmask = QStringLiteral("MIC_TRABSPARENT");
}

// --- captioned dialogs --------------------------------------------------------------------------

QString tapeBookCode()
{
    // With no book codes at all, value(0) gives an empty string, and the icon lists then hold
    // plain "Tape" or "Movie" at that position.
    const QString code = BookCatalogue::editionBookCodes(2).value(0);
    return code.left(2);
}

QStringList soundIconNames()
{
    const QString t = tapeBookCode();
    return {QStringLiteral("Sound"),          QStringLiteral("Sound2"),          QStringLiteral("SoundBook2"),
            QStringLiteral("SoundBook3"),     QStringLiteral("SoundBook1blue"),  QStringLiteral("SoundBook2Green"),
            QStringLiteral("SoundBook3Red"),  t + QStringLiteral("Tape"),       QStringLiteral("Sound5"),
            QStringLiteral("SoundFernby2"),   QStringLiteral("SoundHarrowgate1"), t + QStringLiteral("Tape1"),
            QStringLiteral("Soundintro"),     QStringLiteral("Sound6"),          QStringLiteral("Sound7"),
            QStringLiteral("Sound8"),         QStringLiteral("Sound9")};
}

QStringList movieIconNames()
{
    return {QStringLiteral("Movie"),   QStringLiteral("Movie1"),  QStringLiteral("MovieI0"),
            QStringLiteral("MovieI1"), QStringLiteral("MovieI2"), QStringLiteral("MovieI3"),
            tapeBookCode() + QStringLiteral("Movie"), QStringLiteral("Movie5")};
}

QStringList rolePlayIconNames()
{
    return {QStringLiteral("Sound"),         QStringLiteral("Sound2"),          QStringLiteral("SoundBook2"),
            QStringLiteral("RolePlay"),      QStringLiteral("SoundBook1blue"),  QStringLiteral("SoundBook2Green"),
            QStringLiteral("SoundBook3Red"), tapeBookCode() + QStringLiteral("Tape"), QStringLiteral("SoundFernby1"),
            QStringLiteral("SoundFernby2"),  QStringLiteral("SoundHarrowgate1"), QStringLiteral("TestRolePlay")};
}

// Positions in this list are the icon indexes, so entries must not shift. The first 21 names take
// 0 to 20, the loop fills 21 to 34 with empty names, and the last three land on 35 to 37.
QStringList hyperlinkIconNames(int edition)
{
    QStringList n{QStringLiteral("Sound"),         QStringLiteral("Sound2"),        QStringLiteral("SoundBook2"),
                  QStringLiteral("SoundBook3"),    QStringLiteral("SoundBook1blue"), QStringLiteral("SoundBook2Green"),
                  QStringLiteral("SoundBook3Red"), tapeBookCode() + QStringLiteral("Tape"),
                  QStringLiteral("SoundFernby1"),  QStringLiteral("SoundFernby2"),  QStringLiteral("Answer1"),
                  QStringLiteral("Tape1"),         QStringLiteral("VideoScript1"),  QStringLiteral("goback1"),
                  QStringLiteral("Info1"),         QStringLiteral("Writing"),       QStringLiteral("gototeacher"),
                  QStringLiteral("backtostudent"), QStringLiteral("Grammar1"),      QStringLiteral("NextStep"),
                  QStringLiteral("PrevStep")};
    for (int i = 21; i <= 34; ++i)
        n << QString();
    n << QStringLiteral("Flash") << QStringLiteral("SiteLink") << QStringLiteral("matn");
    // This edition replaces 19 to 34 with "Fehrest1" to "Fehrest16", which also covers "NextStep"
    // and "PrevStep" at 19 and 20.
    if (edition == 22)
        for (int i = 19; i <= 34; ++i)
            n[i] = QStringLiteral("Fehrest") + QString::number(i - 18);
    return n;
}

QStringList messageIconNames()
{
    return {QStringLiteral("Message"),  QStringLiteral("Message1"),   QStringLiteral("RadarivaInfo"),
            QStringLiteral("Fileinfo"), QStringLiteral("Message2"),   QStringLiteral("Answer1"),
            QStringLiteral("TapeScript"), QStringLiteral("Grammar1"), QStringLiteral("Message2"),
            QStringLiteral("Answer")};
}

QStringList messageTextIconNames()
{
    return {QStringLiteral("Message"),  QStringLiteral("Message1"), QStringLiteral("RadarivaInfo"),
            QStringLiteral("Fileinfo"), QStringLiteral("Message2"), QStringLiteral("Answer1"),
            QStringLiteral("TapeScript"), QStringLiteral("matn")};
}

// One check covers all three names that writeIcon stores: "Down" and "Move" are equally long, and
// PicID takes the bare tag, which is shorter.
QString iconProblem(const IconChoice& icons)
{
    return fieldProblem(icons.chosenTag() + QStringLiteral("Down"), PageFile::PicLength, QStringLiteral("The icon name"));
}

// The chosen tag is itself the normal picture, with no "UP" suffix as in the memo and voice record
// dialogs. Callers run iconProblem first, since nothing is checked here.
void writeIcon(PageObjectRecord& r, const IconChoice& icons)
{
    const QString name = icons.chosenTag();
    r.PicID = name;
    r.PicDown = name + QStringLiteral("Down");
    r.PicMove = name + QStringLiteral("Move");
}

namespace {

// Shows an unset value as an empty box. The way back is leading, which turns the empty box into 0
// again.
QString blankWhenZero(int32_t v)
{
    return v == 0 ? QString() : QString::number(v);
}

// Unlike wholeNumberBox this refuses nothing; a text that does not start with a number counts as
// 0.
int32_t leading(const QString& box)
{
    return Vb::CLng(Vb::Val(box));
}

} // namespace

SoundModel SoundModel::read(const PageObjectRecord& r)
{
    SoundModel m;
    m.name = trimField(r.Text);
    // A sound object borrows fields for its times: BackColor holds the start, ExtraValue the end
    // and PersonajID the gap. Solid says whether the graph is shown.
    m.start = blankWhenZero(r.BackColor);
    m.end = blankWhenZero(r.ExtraValue);
    m.gap = blankWhenZero(r.PersonajID);
    m.invisible = r.Invisible != 0;
    m.invisibleErshad = r.InvisibleErshad != 0;
    m.showGraph = r.Solid != 0;
    m.icons.show(r.PicID);
    return m;
}

QString SoundModel::ok(PageObjectRecord& r, int edition) const
{
    const QString problem = firstProblem({fieldProblem(name, PageFile::TextLength, QStringLiteral("The sound file name")),
                                          iconProblem(icons)});
    if (!problem.isEmpty())
        return problem;
    r.Text = name;
    writeIcon(r, icons);
    r.BackColor = leading(start);
    // PersonajID has 16 bits, so a larger gap is limited quietly: 40000 becomes 32767.
    r.PersonajID = int16_t(std::clamp<int32_t>(leading(gap), INT16_MIN, INT16_MAX));
    // The end is stored for this edition only. In the others ExtraValue keeps its value, whatever
    // the end box says.
    if (edition == 22)
        r.ExtraValue = leading(end);
    r.Solid = showGraph ? VbTrue : VbFalse;
    r.Invisible = invisible ? VbTrue : VbFalse;
    r.InvisibleErshad = invisibleErshad ? VbTrue : VbFalse;
    return {};
}

MovieModel MovieModel::read(const PageObjectRecord& r)
{
    MovieModel m;
    m.movie = trimField(r.Text);
    // The subtitle file is kept in Picmask, which is why ok measures it against PicLength and not
    // TextLength.
    m.subtitle = trimField(r.Picmask);
    m.invisible = r.Invisible != 0;
    m.invisibleErshad = r.InvisibleErshad != 0;
    m.icons.show(r.PicID);
    return m;
}

QString MovieModel::ok(PageObjectRecord& r) const
{
    const QString problem = firstProblem({fieldProblem(movie, PageFile::TextLength, QStringLiteral("The movie file name")),
                                          fieldProblem(subtitle, PageFile::PicLength, QStringLiteral("Title File:")),
                                          iconProblem(icons)});
    if (!problem.isEmpty())
        return problem;
    r.Text = movie;
    r.Picmask = subtitle;
    writeIcon(r, icons);
    r.Invisible = invisible ? VbTrue : VbFalse;
    r.InvisibleErshad = invisibleErshad ? VbTrue : VbFalse;
    return {};
}

RolePlayModel RolePlayModel::read(const PageObjectRecord& r)
{
    RolePlayModel m;
    const QString text = trimField(r.Text);
    // The text is the sound file, a colon and the names. "talk:A,B," gives "talk" and "A,B,";
    // further colons stay with the names, and a text without a colon is all file name.
    const qsizetype colon = text.indexOf(u':');
    m.wav = colon < 0 ? text : text.left(colon);
    m.names = colon < 0 ? QString() : text.mid(colon + 1);
    m.number = QString::number(r.BackColor);
    m.colour = r.Color;
    // Only 0 and 1 are known types. Any other value becomes -1, and ok writes that -1 back unless
    // a type is picked.
    m.type = (r.ExtraValue == 0 || r.ExtraValue == 1) ? int(r.ExtraValue) : -1;
    m.icons.show(r.PicID);
    return m;
}

// Builds the stored form that read splits. The names get a closing comma if they lack one, so
// "A,B" becomes "A,B," and an empty list becomes a single comma.
QString RolePlayModel::text() const
{
    QString n = names.trimmed();
    if (!n.endsWith(u','))
        n += u',';
    return wav.trimmed() + u':' + n;
}

QString RolePlayModel::ok(PageObjectRecord& r) const
{
    const std::optional<int32_t> count = wholeNumberBox(number);
    if (!count)
        return wholeNumberMessage(QStringLiteral("Personaj Number:"));
    // The length check uses the joined text, so the colon and an added comma count as well.
    const QString problem = firstProblem({fieldProblem(text(), PageFile::TextLength, QStringLiteral("The role play")),
                                          iconProblem(icons)});
    if (!problem.isEmpty())
        return problem;
    r.Text = text();
    writeIcon(r, icons);
    r.BackColor = *count;
    r.Color = colour;
    r.ExtraValue = type;
    return {};
}

// Serves two dialogs. Both edit the target and the scroll values in PointX and PointY. The icon
// dialog adds the icon and the web address flag in Solid, the other one the two invisible flags.
// The edition matters only for the icon list.
LinkModel LinkModel::read(const PageObjectRecord& r, bool iconDialog, int edition)
{
    LinkModel m;
    m.iconDialog = iconDialog;
    m.name = trimField(r.Text);
    m.hScroll = QString::number(r.PointX);
    m.vScroll = QString::number(r.PointY);
    if (iconDialog) {
        m.icons = IconChoice(hyperlinkIconNames(edition));
        m.icons.show(r.PicID);
        m.webAddress = r.Solid != 0;
    } else {
        m.invisible = r.Invisible != 0;
        m.invisibleErshad = r.InvisibleErshad != 0;
    }
    return m;
}

QString LinkModel::ok(PageObjectRecord& r) const
{
    // Both scroll boxes are parsed before anything is stored, so a bad second value cannot leave
    // the first one half saved. An empty box means 0.
    const std::optional<int32_t> h = wholeNumberBox(hScroll);
    if (!h)
        return wholeNumberMessage(QStringLiteral("Hscrol Value:"));
    const std::optional<int32_t> v = wholeNumberBox(vScroll);
    if (!v)
        return wholeNumberMessage(QStringLiteral("Vscrol value"));
    const QString problem = firstProblem({fieldProblem(name, PageFile::TextLength, QStringLiteral("The target")),
                                          iconDialog ? iconProblem(icons) : QString()});
    if (!problem.isEmpty())
        return problem;
    r.Text = name;
    r.PointX = *h;
    r.PointY = *v;
    // Only the fields this dialog loaded are written, so the other dialog's settings in the record
    // are kept.
    if (iconDialog) {
        writeIcon(r, icons);
        r.Solid = webAddress ? VbTrue : VbFalse;
    } else {
        r.Invisible = invisible ? VbTrue : VbFalse;
        r.InvisibleErshad = invisibleErshad ? VbTrue : VbFalse;
    }
    return {};
}

SoundLinkModel SoundLinkModel::read(const PageObjectRecord& r)
{
    return SoundLinkModel{trimField(r.Text)};
}

QString SoundLinkModel::ok(PageObjectRecord& r) const
{
    const QString problem = fieldProblem(name, PageFile::TextLength, QStringLiteral("The sound file name"));
    if (!problem.isEmpty())
        return problem;
    r.Text = name;
    return {};
}

// Gives a size from 4 to 32767. An empty box reads as 0 and so becomes 4; only a text that is not
// a number gives nullopt.
std::optional<int> SoundLinkModel::linkSize(const QString& box)
{
    const std::optional<int32_t> v = wholeNumberBox(box);
    if (!v)
        return std::nullopt;
    return std::clamp<int32_t>(*v, 4, INT16_MAX);
}

MessageModel MessageModel::read(const PageObjectRecord& r)
{
    MessageModel m;
    m.name = trimField(r.Text);
    // For a message object Associate holds the mouse move setting and Solid the transparency.
    m.activeByMouseMove = r.Associate != 0;
    m.transparent = r.Solid != 0;
    m.icons.show(r.PicID);
    return m;
}

QString MessageModel::ok(PageObjectRecord& r) const
{
    const QString problem = firstProblem({fieldProblem(name, PageFile::TextLength, QStringLiteral("The picture name")),
                                          iconProblem(icons)});
    if (!problem.isEmpty())
        return problem;
    r.Text = name;
    writeIcon(r, icons);
    r.Associate = activeByMouseMove ? VbTrue : VbFalse;
    r.Solid = transparent ? VbTrue : VbFalse;
    return {};
}

MessageTextModel MessageTextModel::read(const PageObjectRecord& r)
{
    MessageTextModel m;
    m.text = trimField(r.Text);
    m.messageLink = r.Solid != 0;
    // Here the invisible setting lives in PersonajID and Solid marks a message link; the Invisible
    // field used by sounds and movies is not touched.
    m.invisible = r.PersonajID != 0;
    m.checkBoxName = withoutPadding(r.Picmask);
    m.icons.show(r.PicID);
    return m;
}

QString MessageTextModel::ok(PageObjectRecord& r) const
{
    // This limit applies on top of the field width and is tested first, so such a text gets this
    // message and not the general one.
    if (text.size() > 1000)
        return QStringLiteral("Text Length is more than 1000 chars, please do it and save again");
    const QString problem = firstProblem({fieldProblem(text, PageFile::TextLength, QStringLiteral("The message text")),
                                          fieldProblem(checkBoxName, PageFile::PicLength,
                                                       QStringLiteral("Check Box Name:")),
                                          iconProblem(icons)});
    if (!problem.isEmpty())
        return problem;
    r.Text = text;
    writeIcon(r, icons);
    r.Solid = messageLink ? VbTrue : VbFalse;
    r.PersonajID = invisible ? VbTrue : VbFalse;
    r.Picmask = checkBoxName;
    return {};
}

// --- check box ----------------------------------------------------------------------------------

CheckBoxModel CheckBoxModel::read(const PageObjectRecord& r, bool isNew, int edition,
                                  const std::function<int()>& digit)
{
    CheckBoxModel m;
    m.total = 1;
    if (isNew) {
        // The caller may supply the digits, which makes the group name predictable. The upper
        // bound of bounded is exclusive, so the default gives 1 to 9, and the clamp holds supplied
        // digits to the same range.
        const auto next = digit ? digit : [] { return int(QRandomGenerator::global()->bounded(1, 10)); };
        for (int i = 0; i < 8; ++i)
            m.group += QString::number(std::clamp(next(), 1, 9));
        // Total and size are positions counted from 0, so 1 and 13 are stored by ok as "2" and
        // "14".
        m.size = 13;
        return m;
    }
    const QString text = withoutPadding(r.Text);
    // In this edition the group may be followed by a tip. The split is at the first colon, so
    // "123:Note: x" gives "123" and "Note: x". In other editions a colon is part of the group
    // name.
    if (edition == 22 && text.contains(u':')) {
        m.group = text.section(u':', 0, 0);
        m.tip = text.section(u':', 1);
    } else {
        m.group = text;
    }
    // A stored count or size outside the lists selects nothing, and Ok then keeps it.
    const auto entry = [](const QString& field, int count) {
        // Turns a stored count into a list position: with ten entries "10" gives 9, while "0" and
        // "11" give -1.
        const int v = Vb::CLng(Vb::Val(field));
        return v >= 1 && v <= count ? v - 1 : -1;
    };
    m.total = entry(r.Picmask, 10);
    m.size = entry(r.PicMove, 50);
    m.labelColor = r.BackColor;
    m.showTip = r.PointX != 0;
    return m;
}

QString CheckBoxModel::ok(PageObjectRecord& r, int edition) const
{
    const std::optional<int32_t> g = wholeNumberBox(gap);
    // PersonajID has 16 bits, and a gap outside that range is refused with a message, not limited
    // as in SoundModel::ok.
    if (!g || *g < INT16_MIN || *g > INT16_MAX)
        return wholeNumberMessage(QStringLiteral("Gap:"));
    QString text = group;
    // The parts are trimmed only when joined with a tip; without one the group is stored as typed.
    if (edition == 22 && !tip.trimmed().isEmpty())
        text = group.trimmed() + u':' + tip.trimmed();
    const QString problem = fieldProblem(text, PageFile::TextLength, QStringLiteral("The group name"));
    if (!problem.isEmpty())
        return problem;
    r.Text = text;
    if (total >= 0)
        r.Picmask = QString::number(total + 1);
    if (size >= 0) {
        r.PicMove = QString::number(size + 1);
        // A missing right or bottom edge is filled in from the size: with Left at 100 and position
        // 13 the edge becomes 114. Edges that are already positive are kept, even when the size
        // changes.
        if (r.Right <= 0)
            r.Right = r.Left + size + 1;
        if (r.Bottom <= 0)
            r.Bottom = r.Top + size + 1;
    }
    r.BackColor = 65535;
    r.PersonajID = int16_t(*g);
    r.PointX = showTip ? VbTrue : VbFalse;
    if (blank(r.Text))
        r.Lock = VbTrue;
    return {};
}

} // namespace Authoring
