/*
 * Runs a modal dialog that edits the sound link stored in one page record: up to two sound files
 * with start and end positions in milliseconds, a meaning, an English text and some flags. The
 * opener sets Tag, calls Form_Load to copy the record into the boxes, may draw one of the sounds,
 * and then runs the dialog. MMControl2 plays stretches by ear, while the wave view works on a
 * converted copy in the temp folder, and both can supply positions to the boxes. CmdOK_Click
 * checks the texts and writes the record back. The last sound name and end position outlive the
 * dialog in scriptMemory, so a following link can continue where the previous one stopped.
 */
#include "authoring/FormSoundScript.h"

#include "audio/AudioHelpers.h"
#include "audio/OggClass.h"
#include "audio/WaveformView.h"
#include "authoring/CaptionedDialogs.h"
#include "authoring/EditorDialogModels.h"
#include "authoring/FormAuthoring.h"
#include "content/PathManager.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VbRuntime.h"
#include "dictionary/DictionaryFiles.h"
#include "page/FormMain.h"
#include "platform/CodePage.h"
#include "platform/SharedFolder.h"
#include "platform/StartCode.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace Authoring {

// The function-local static is built on first use and lives until the program ends, so its values
// pass from one dialog instance to the next.
ScriptMemory& scriptMemory()
{
    static ScriptMemory m;
    return m;
}

namespace {

// Tells whether a name can be joined to a folder without leading elsewhere. "a.wav" passes;
// "sub/a.wav", "..", an empty name and a name with an embedded null character do not. Callers trim
// the name first, since blanks alone would pass.
bool isOnePathComponent(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u".."
           && !name.contains(QChar(0));
}

// Visual Basic colours keep red in the lowest byte and blue in the third, the reverse of the usual
// #rrggbb order. The value 255 is therefore pure red and gives "#ff0000".
QString colourStyle(int32_t vb)
{
    const QColor c(vb & 0xFF, (vb >> 8) & 0xFF, (vb >> 16) & 0xFF);
    return QStringLiteral("background-color: %1;").arg(c.name());
}

// Rounds as Visual Basic does, with halves going to the even neighbour under the default rounding
// mode: 2.5 gives 2 and 3.5 gives 4. The clamp must come before the cast, because converting a
// double outside the int32_t range is undefined.
int32_t toLong(const QString& text)
{
    const double v = Vb::Val(text);
    return int32_t(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

} // namespace

// Builds and connects the widgets but leaves the record's values to Form_Load. The signals are
// already live when Form_Load fills the boxes, so the change handlers run during loading too.
FormSoundScript::FormSoundScript(PageObjectRecord& exchange, QWidget* parent)
    : QDialog(parent), ExchangeObject(exchange)
{
    setWindowTitle(QStringLiteral("Sound Script"));
    setModal(true);
    MMControl2.Notify = false;
    MMControl2.Wait = false;
    // The interval stays 0 until playLine raises it to 100, which is when status() is meant to
    // follow the position.
    MMControl2.setUpdateInterval(0);
    connect(&MMControl2, &Audio::MMControl::StatusUpdate, this, [this] { status(); });

    auto* v = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    // Puts the caption in column c and the box in column c + 1. A span of 5 from column 0 covers
    // columns 1 to 5, so the meaning and English boxes reach as far as the three caption and box
    // pairs of the other rows.
    auto box = [&](const QString& caption, int r, int c, int span = 1) {
        auto* e = new QLineEdit(this);
        if (!caption.isEmpty())
            form->addWidget(new QLabel(caption, this), r, c);
        form->addWidget(e, r, c + 1, 1, span);
        return e;
    };
    auto button = [&](const QString& text) { return new QPushButton(text, this); };

    TextSoundFileName = box(QStringLiteral("Sound File:"), 0, 0);
    TextStartPos = box(QStringLiteral("Start:"), 0, 2);
    TextEndPos = box(QStringLiteral("End:"), 0, 4);
    TextMeaning = box(QStringLiteral("Meaning:"), 1, 0, 5);
    TextMeaning->setLayoutDirection(Qt::RightToLeft);
    TextEnglish = box(QStringLiteral("English:"), 2, 0, 5);
    TextEnglish->setLayoutDirection(Qt::RightToLeft);
    TextSort = box(QStringLiteral("Sort:"), 3, 0);
    TextCharacter = box(QStringLiteral("P ID:"), 3, 2);
    TextRotateDegree = box(QStringLiteral("Rotate Degree"), 3, 4);
    TextSoundFileName2 = box(QStringLiteral("Sound File 2:"), 4, 0);
    TextStartPos2 = box(QStringLiteral("Start:"), 4, 2);
    TextEndPos2 = box(QStringLiteral("End:"), 4, 4);
    v->addLayout(form);

    auto* line = new QHBoxLayout;
    CmdPlay = button(QStringLiteral("Play"));
    CmdPause = button(QStringLiteral("Pause"));
    CmdStop = button(QStringLiteral("Stop"));
    CmdStartPos = button(QStringLiteral("Start"));
    CmdEndPos = button(QStringLiteral("End"));
    CmdExchange = button(QStringLiteral("<->"));
    Command10 = button(QStringLiteral("Select"));
    CmdSetFromGraph = button(QStringLiteral("Set"));
    CmdTrim = button(QStringLiteral("Trim"));
    Command9 = button(QStringLiteral("Command9"));
    TextPos = new QLineEdit(this);
    TextPos->setReadOnly(true);
    TextPos->setMaximumWidth(80);
    for (QWidget* w : std::initializer_list<QWidget*>{CmdPlay, CmdPause, CmdStop, CmdStartPos, CmdEndPos, CmdExchange,
                                                      Command10, CmdSetFromGraph, CmdTrim, Command9})
        line->addWidget(w);
    line->addWidget(new QLabel(QStringLiteral("Pos:"), this));
    line->addWidget(TextPos);
    v->addLayout(line);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    v->addWidget(HScroll1);

    auto* second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("Sound File 2:"), this));
    CmdPlay2 = button(QStringLiteral("Play"));
    CmdStartPos2 = button(QStringLiteral("Start"));
    CmdEndPos2 = button(QStringLiteral("End"));
    Command11 = button(QStringLiteral("Select"));
    CmdSetFormGraphWave2 = button(QStringLiteral("Set"));
    CmdDrawWaveChartWave2 = button(QStringLiteral("Draw Wave Chart"));
    for (QWidget* w : std::initializer_list<QWidget*>{CmdPlay2, CmdStartPos2, CmdEndPos2, Command11,
                                                      CmdSetFormGraphWave2, CmdDrawWaveChartWave2})
        second->addWidget(w);
    second->addStretch();
    v->addLayout(second);

    auto* middle = new QHBoxLayout;
    PictureWaveGraph = new Audio::WaveformView(this);
    PictureWaveGraph->clampToLength = true;
    // The window title is shared: the wave view, status() and the dictionary lookup write to it,
    // and the latest writer wins.
    PictureWaveGraph->caption = [this](const QString& text) { setWindowTitle(text); };
    PictureWaveGraph->message = [this](const QString& text) { say(text); };
    middle->addWidget(PictureWaveGraph);
    FileSoundFileName = new QListWidget(this);
    FileSoundFileName->setFixedWidth(190);
    middle->addWidget(FileSoundFileName);
    v->addLayout(middle);

    auto* flags = new QHBoxLayout;
    CheckUseDic = new QCheckBox(QStringLiteral("Use Dictionary"), this);
    CheckShowTranslation = new QCheckBox(QStringLiteral("Show Translation"), this);
    CheckHidden = new QCheckBox(QStringLiteral("Hidden"), this);
    CheckinVisible = new QCheckBox(QStringLiteral("Invisible"), this);
    CheckInvisibleErhsad = new QCheckBox(QStringLiteral("Invisible Ershad"), this);
    CheckKeepLastFile = new QCheckBox(QStringLiteral("Keep Last File"), this);
    CheckKeepLastFile->setChecked(true);
    LabelBackColor = button(QStringLiteral("BackColor"));
    for (QWidget* w : std::initializer_list<QWidget*>{CheckUseDic, CheckShowTranslation, CheckHidden, CheckinVisible,
                                                      CheckInvisibleErhsad, CheckKeepLastFile, LabelBackColor})
        flags->addWidget(w);
    flags->addStretch();
    v->addLayout(flags);

    auto* bottom = new QHBoxLayout;
    CmdShowDic = button(QStringLiteral("Show Dic"));
    CmdReplaceCharForVerbena = button(QStringLiteral("R"));
    // Form_Load shows this button again in edition 7 only.
    CmdReplaceCharForVerbena->hide();
    CmdHelp = button(QStringLiteral("Help"));
    CmdOK = button(QStringLiteral("Ok"));
    CmdCancel = button(QStringLiteral("Cancel"));
    CmdDelete = button(QStringLiteral("Delete"));
    for (QWidget* w : std::initializer_list<QWidget*>{CmdShowDic, CmdReplaceCharForVerbena, CmdHelp})
        bottom->addWidget(w);
    bottom->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{CmdOK, CmdCancel, CmdDelete})
        bottom->addWidget(w);
    v->addLayout(bottom);
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter in a box would also
    // press one of them. Enter is handled by the returnPressed connections below instead.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    // findChildren sees only widgets that exist now, so this must stay after the last widget is
    // created. A widget added later would miss the key handling in eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // textChanged also fires when code calls setText with a different text, so the handlers run
    // for loaded values and list clicks as well as for typing.
    connect(TextSoundFileName, &QLineEdit::textChanged, this, [this] { TextSoundFileName_Change(); });
    connect(TextEndPos, &QLineEdit::textChanged, this, [this] { TextEndPos_Change(); });
    // The text is taken from the item before the handler runs, because the handler can clear the
    // list and so delete the item.
    connect(FileSoundFileName, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { FileSoundFileName_Click(item->text()); });
    connect(CmdPlay, &QPushButton::clicked, this, &FormSoundScript::CmdPlay_Click);
    connect(CmdPause, &QPushButton::clicked, this, [this] { MMControl2.setCommand(QStringLiteral("Pause")); });
    connect(CmdStop, &QPushButton::clicked, this, [this] { MMControl2.setCommand(QStringLiteral("Stop")); });
    connect(CmdPlay2, &QPushButton::clicked, this, &FormSoundScript::CmdPlay2_Click);
    connect(CmdStartPos, &QPushButton::clicked, this, [this] { CmdStartPos_Click(false); });
    connect(CmdEndPos, &QPushButton::clicked, this, [this] { CmdEndPos_Click(false); });
    connect(CmdStartPos2, &QPushButton::clicked, this, [this] { CmdStartPos_Click(true); });
    connect(CmdEndPos2, &QPushButton::clicked, this, [this] { CmdEndPos_Click(true); });
    connect(CmdExchange, &QPushButton::clicked, this, &FormSoundScript::CmdExchange_Click);
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(false); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command10_Click(true); });
    connect(CmdSetFromGraph, &QPushButton::clicked, this, [this] { CmdSetFromGraph_Click(false); });
    connect(CmdSetFormGraphWave2, &QPushButton::clicked, this, [this] { CmdSetFromGraph_Click(true); });
    connect(CmdTrim, &QPushButton::clicked, this, &FormSoundScript::CmdTrim_Click);
    connect(Command9, &QPushButton::clicked, this, [this] { drawSound(TextSoundFileName->text()); });
    connect(CmdDrawWaveChartWave2, &QPushButton::clicked, this, [this] { drawSound(TextSoundFileName2->text()); });
    connect(CmdShowDic, &QPushButton::clicked, this, &FormSoundScript::CmdShowDic_Click);
    connect(CmdReplaceCharForVerbena, &QPushButton::clicked, this, &FormSoundScript::CmdReplaceCharForVerbena_Click);
    connect(CmdHelp, &QPushButton::clicked, this, &FormSoundScript::CmdHelp_Click);
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, &FormSoundScript::CmdCancel_Click);
    connect(CmdDelete, &QPushButton::clicked, this, &FormSoundScript::CmdDelete_Click);
    connect(LabelBackColor, &QPushButton::clicked, this, &FormSoundScript::LabelBackColor_Click);
    // clicked, unlike toggled, stays silent on setChecked. Loading the check boxes in Form_Load
    // therefore does not write back to the record.
    connect(CheckUseDic, &QCheckBox::clicked, this, &FormSoundScript::CheckUseDic_Click);
    connect(CheckShowTranslation, &QCheckBox::clicked, this, &FormSoundScript::CheckShowTranslation_Click);
    for (QLineEdit* e : {TextSoundFileName, TextStartPos, TextEndPos})
        connect(e, &QLineEdit::returnPressed, this, [this] { CmdOK_Click(); });
    // In edition 7 Enter in the meaning box does not close the dialog; elsewhere it confirms like
    // Enter in the sound and position boxes.
    connect(TextMeaning, &QLineEdit::returnPressed, this, [this] {
        if (programState().EditionNumber != 7)
            CmdOK_Click();
    });
}

// Closes the line player, so a sound still playing does not keep its file open after the dialog
// has gone.
FormSoundScript::~FormSoundScript()
{
    MMControl2.setCommand(QStringLiteral("Close"));
}

// A message callback set on the dialog takes the place of the program's own message display.
void FormSoundScript::say(const QString& text)
{
    if (message)
        message(text);
    else
        ui().message(text);
}

// The name is appended without a separator, so TempFolder must already end in one. DrawWaveGraph
// writes this file, CmdTrim_Click reads it, and playLine plays it in edition 22.
QString FormSoundScript::tempWavePath() const
{
    return programState().TempFolder + QStringLiteral("TempWaveFile.wav");
}

// Keeps the colour in the dialog only. It reaches the record's ExtraValue when CmdOK_Click
// succeeds, so cancelling drops it.
void FormSoundScript::setSwatch(int32_t colour)
{
    backColor = colour;
    LabelBackColor->setStyleSheet(colourStyle(colour));
}

namespace {

/// The layout under root that holds w itself, or nullptr.
QLayout* layoutHolding(QLayout* root, QWidget* w)
{
    // indexOf sees only the direct items of a layout, so nested layouts are searched by recursion.
    // Items that are widgets or spacers return a null layout(), and this check ends the recursion
    // for them.
    if (!root)
        return nullptr;
    if (root->indexOf(w) >= 0)
        return root;
    for (int i = 0; i < root->count(); ++i)
        if (QLayout* inner = layoutHolding(root->itemAt(i)->layout(), w))
            return inner;
    return nullptr;
}

} // namespace

// Copies the record into the boxes. Tag must be set before the call, and the steps depend on their
// order: the folder comes before the sound name, whose change handler lists that folder, and the
// size is settled before the window is centred.
void FormSoundScript::Form_Load()
{
    const ProgramState& s = programState();
    const PageObjectRecord& o = ExchangeObject;
    if (s.EditionNumber == 7) {
        // The meaning box takes the wave view's place and size.
        const QSize viewSize = PictureWaveGraph->sizeHint().expandedTo(PictureWaveGraph->minimumSizeHint());
        QLayout* from = layoutHolding(layout(), TextMeaning);
        QLayout* to = layoutHolding(layout(), PictureWaveGraph);
        if (from && to) {
            from->removeWidget(TextMeaning);
            // replaceWidget returns the layout item it took out and hands its ownership to the
            // caller, hence the delete. The wave view itself remains a child of the dialog, merely
            // hidden, so calls to it still work in edition 7.
            delete to->replaceWidget(PictureWaveGraph, TextMeaning);
            TextMeaning->setMinimumSize(viewSize);
        }
        PictureWaveGraph->hide();
        TextMeaning->setAlignment(Qt::AlignRight | Qt::AlignTop);
        CmdReplaceCharForVerbena->show();
    }
    // The sound folder is found by resolving a sample sound name and keeping only its directory.
    // It has to be known before the first setText on the sound name box.
    fileListFolder = QFileInfo(Module1::PathManager(QStringLiteral("x.wav"), true, -2)).absolutePath();
    // For a new object the sound name and the texts are not taken from the record. The fields
    // further down are still loaded if the record has a start position.
    if (Tag.toUpper() != u"NEW") {
        TextSoundFileName->setText(o.PicID.trimmed());
        // The record keeps both texts in one field, divided by the first "//". "salam // hello"
        // fills the boxes with "salam" and "hello", and a later "//" stays in the English part.
        // CmdOK_Click joins them again.
        const int cut = o.Text.indexOf(QStringLiteral("//"));
        if (cut >= 0) {
            TextMeaning->setText(o.Text.left(cut).trimmed());
            TextEnglish->setText(o.Text.mid(cut + 2).trimmed());
        } else {
            TextMeaning->setText(o.Text.trimmed());
        }
        if (TextSoundFileName->text().trimmed().isEmpty()) {
            // Continues from the previous link: if it ended at 4200, this one gets the same file
            // and starts at 4200. The remembered name is still intact here, because setting an
            // empty text on an empty box fires no change handler.
            if (!CheckUseDic->isChecked() && s.KeepLastScriptFile) {
                TextSoundFileName->setText(scriptMemory().LastScriptSoundFile);
                TextStartPos->setText(QString::number(scriptMemory().LastScriptEndPos));
            }
        } else {
            openLinePlayer(TextSoundFileName->text().trimmed());
        }
    }
    // The list keeps the pattern of the sound file name (every ".wav" while the name is empty).
    FileSoundFileName->clear();
    const QString pattern = TextSoundFileName->text().trimmed() + QStringLiteral("*.wav");
    QStringList names = filesMatching(fileListFolder, {pattern});
    names.sort();
    FileSoundFileName->addItems(names);
    // The start position decides whether the remaining fields are loaded. An empty text or one
    // that begins with a null character counts as unset and leaves the boxes at their defaults.
    if (!o.PicDown.isEmpty() && o.PicDown.at(0) != QChar(0)) {
        // The boxes show what the author typed, not the field's padding.
        TextStartPos->setText(withoutPadding(o.PicDown));
        TextEndPos->setText(withoutPadding(o.PicMove));
        TextSort->setText(withoutPadding(o.Picmask));
        // Several general fields of the page record have a special use here: Color holds the "P
        // ID", PointX the rotation, FontBold the hidden flag and FontName the second sound file.
        // CmdOK_Click must write the same mapping.
        TextCharacter->setText(QString::number(o.Color));
        CheckUseDic->setChecked(o.Solid != 0);
        // The sense is inverted: 0 means that the translation is shown, and CmdOK_Click stores -1
        // when it is not.
        CheckShowTranslation->setChecked(o.BackColor == 0);
        setSwatch(o.ExtraValue);
        TextRotateDegree->setText(QString::number(o.PointX));
        CheckHidden->setChecked(o.PageObjectFont.FontBold != 0);
        // Zero stands for an unset position and shows as an empty box, which playLine takes as no
        // limit.
        TextStartPos2->setText(o.StartPos2 == 0 ? QString() : QString::number(o.StartPos2));
        TextEndPos2->setText(o.EndPos2 == 0 ? QString() : QString::number(o.EndPos2));
        TextSoundFileName2->setText(withoutPadding(o.PageObjectFont.FontName));
        CheckinVisible->setChecked(o.Invisible != 0);
        CheckInvisibleErhsad->setChecked(o.InvisibleErshad != 0);
    }
    if (FormMain* f = pageWindow(); f && f->Text1) {
        const QString wanted = f->Text1->text().trimmed();
        const QList<QListWidgetItem*> hits = FileSoundFileName->findItems(wanted, Qt::MatchExactly);
        if (!wanted.isEmpty() && !hits.isEmpty()) {
            FileSoundFileName->setCurrentItem(hits.first());
            // This call replaces the sound name, starts playing and can rebuild the list. The item
            // pointers in hits must not be used after it.
            FileSoundFileName_Click(hits.first()->text());
        }
    }
    const QString name = TextSoundFileName->text();
    // Edition 22 derives the second sound from the first by dropping five characters, the ".wav"
    // and the letter before it: "A01G.wav" gives "A01B.wav". This replaces a second name loaded
    // from the record. The max keeps the count from going negative for names shorter than five
    // characters, which give just "B.wav".
    if (s.EditionNumber == 22 && !name.trimmed().isEmpty())
        TextSoundFileName2->setText(name.left(std::max<qsizetype>(0, name.size() - 5)) + QStringLiteral("B.wav"));
    adjustSize();
    Module1::CenterForm(this);
}

// Reopens the player on a sound and fits the scroll bar to it, one step per 100 milliseconds: a
// length of 12340 gives a maximum of 123. The maximum is kept at 1 or more, so a length of 0 still
// gives a valid range.
void FormSoundScript::openLinePlayer(const QString& name)
{
    MMControl2.setCommand(QStringLiteral("Close"));
    MMControl2.FileName = Module1::PathManager(name, true, -2);
    MMControl2.setCommand(QStringLiteral("open"));
    HScroll1->setMinimum(1);
    HScroll1->setMaximum(std::max(1, int(std::lround(MMControl2.Length() / 100.0))));
}

// Runs on each edit of the name, also on half-typed ones: it remembers the text, narrows the list
// to names beginning with it ("les" gives the pattern "les*.wav"), and opens the sound.
void FormSoundScript::TextSoundFileName_Change()
{
    const QString name = TextSoundFileName->text().trimmed();
    scriptMemory().LastScriptSoundFile = TextSoundFileName->text();
    FileSoundFileName->clear();
    const QString pattern = name + QStringLiteral("*.wav");
    QStringList names = filesMatching(fileListFolder, {pattern});
    names.sort();
    FileSoundFileName->addItems(names);
    // An empty name or one with a path in it is not passed on, and the player then keeps the sound
    // it had.
    if (isOnePathComponent(name))
        openLinePlayer(name);
    // With the dictionary in use the sound box holds a word, which is looked up in upper case. The
    // second search, with 1 in place of 0, runs only if the first finds nothing.
    if (CheckUseDic->isChecked()) {
        const QString index = Module1::PathManager(QStringLiteral("mwd4b.ind"), true, 0);
        bool movedDown = false, found = false;
        Module1::FindWordInIndex(name.toUpper(), index, false, movedDown, 0, found);
        if (!found)
            Module1::FindWordInIndex(name.toUpper(), index, false, movedDown, 1, found);
        setWindowTitle(found ? QStringLiteral("Found") : QStringLiteral("Not Found"));
    }
}

// This also runs when Form_Load fills the box, so opening an existing link moves the remembered
// end position without any typing.
void FormSoundScript::TextEndPos_Change()
{
    scriptMemory().LastScriptEndPos = toLong(TextEndPos->text());
}

void FormSoundScript::FileSoundFileName_Click(const QString& name)
{
    TextSoundFileName->setText(name);
    // If the clicked name is already in the box, setText fires no change handler. Opening
    // explicitly makes sure that the player is reopened in that case too.
    openLinePlayer(name);
    MMControl2.setCommand(QStringLiteral("play"));
}

// Plays a stretch of a sound, with start and end as millisecond texts. The player is closed before
// its file changes, and the limits are set after opening, because scaling needs the length of the
// opened sound.
void FormSoundScript::playLine(const QString& name, const QString& start, const QString& end, bool scaled)
{
    MMControl2.setCommand(QStringLiteral("Close"));
    const QString temp = tempWavePath();
    // In edition 22 the temp copy of the last drawn sound takes precedence, and name is then not
    // used.
    if (programState().EditionNumber == 22 && QFile::exists(temp))
        MMControl2.FileName = temp;
    else
        MMControl2.FileName = Module1::PathManager(name.trimmed(), true, -2);
    MMControl2.setCommand(QStringLiteral("open"));
    MMControl2.Notify = true;
    MMControl2.Wait = false;
    MMControl2.setUpdateInterval(100);
    double factor = 1;
    // The player's length and the duration read from the MP3 file can differ, so positions are
    // stretched by their ratio. With a length of 61000 and a duration of 60000, a start of 3000
    // becomes 3050. If no duration is found the factor stays 1. The texts in the boxes are not
    // changed.
    if (scaled && programState().Mp3PositionScaling) {
        const double mp3 = Module1::GetMp3DurationMs(MMControl2.FileName);
        if (mp3 > 0)
            factor = MMControl2.Length() / mp3;
    }
    // A blank box leaves its limit unset instead of sending 0.
    if (!start.trimmed().isEmpty())
        MMControl2.setFrom(int32_t(std::lround(factor * Vb::Val(start))));
    if (!end.trimmed().isEmpty())
        MMControl2.setTo(int32_t(std::lround(factor * Vb::Val(end))));
    MMControl2.setCommand(QStringLiteral("Play"));
}

void FormSoundScript::CmdPlay_Click()
{
    playLine(TextSoundFileName->text(), TextStartPos->text(), TextEndPos->text(), true);
}

// Positions of the second sound are used as typed, without the MP3 scaling.
void FormSoundScript::CmdPlay2_Click()
{
    playLine(TextSoundFileName2->text(), TextStartPos2->text(), TextEndPos2->text(), false);
}

// Driven by the player's StatusUpdate, which playLine enables. The position box shows the same
// value that the Start and End buttons take over.
void FormSoundScript::status()
{
    const int32_t pos = MMControl2.Position();
    setWindowTitle(QString::number(pos) + QStringLiteral("From ") + QString::number(MMControl2.Length()));
    TextPos->setText(QString::number(pos));
}

// Copies the player's current position into the start box of the first or second sound, so a limit
// can be set by ear during play or pause.
void FormSoundScript::CmdStartPos_Click(bool second)
{
    (second ? TextStartPos2 : TextStartPos)->setText(QString::number(MMControl2.Position()));
}

void FormSoundScript::CmdEndPos_Click(bool second)
{
    (second ? TextEndPos2 : TextEndPos)->setText(QString::number(MMControl2.Position()));
}

// Moves on to the next stretch: 1000 to 2500 becomes a start of 2500 with an empty end. The start
// must be set first, since the end text is its source.
void FormSoundScript::CmdExchange_Click()
{
    TextStartPos->setText(TextEndPos->text());
    TextEndPos->clear();
}

void FormSoundScript::CmdSetFromGraph_Click(bool second)
{
    const Audio::WaveformModel& m = PictureWaveGraph->model;
    if (m.beginSec.value_or(0) > 0 && m.endSec.value_or(0) > 0) {
        (second ? TextStartPos2 : TextStartPos)->setText(QString::number(std::lround(*m.beginSec * 1000)));
        (second ? TextEndPos2 : TextEndPos)->setText(QString::number(std::lround(*m.endSec * 1000)));
    } else {
        say(QStringLiteral("Please select wave graph and try again...."));
    }
}

// Marks on the drawn wave the stretch typed in the boxes, the opposite direction to
// CmdSetFromGraph_Click. Both boxes must be filled, and without a loaded wave nothing happens.
void FormSoundScript::Command10_Click(bool second)
{
    QLineEdit* startBox = second ? TextStartPos2 : TextStartPos;
    QLineEdit* endBox = second ? TextEndPos2 : TextEndPos;
    if (startBox->text().trimmed().isEmpty() || endBox->text().trimmed().isEmpty()) {
        say(QStringLiteral(" Start Pos and End Pos must be filled"));
        return;
    }
    Audio::WaveformView* view = PictureWaveGraph;
    Audio::WaveformModel& m = view->model;
    if (!m.fileLoaded())
        return;
    // The replayed drag and click go through the view's own mouse handlers. They must come before
    // the assignments below, which have to be the last to write the selection and the frame.
    m.frameVisible = false;
    view->waveMouseDown(1, 500);
    view->waveMouseMove(1, 1000);
    view->waveMouseUp();
    view->waveMouseDown(1, 10);
    view->waveMouseUp();
    const int32_t start = toLong(startBox->text());
    const int32_t end = toLong(endBox->text());
    // The grid's begin and end cells take the boxes' millisecond texts as they are; the total
    // beside them is in milliseconds too, so that the row reads in one unit.
    m.beginSec = Vb::Val(startBox->text());
    m.endSec = Vb::Val(endBox->text());
    m.lengthSec = double(end - start);
    m.SelectionStartMs = start;
    m.SelectionEndMs = end;
    // Pixels per millisecond. With 1000 pixels for 8 seconds the scale is 0.125; if the view
    // starts at 2000, a stretch from 3000 to 5000 gets left 125 and width 375 - 125 = 250. A view
    // of no duration gives 0 instead of a division by zero.
    const double scale = m.viewSeconds > 0 ? m.innerWidth() / (m.viewSeconds * 1000) : 0;
    const int left = int(std::floor((start - m.viewStartMs) * scale));
    m.frameLeft = left;
    // The width is the difference of the two rounded edges, so the right edge falls on the pixel
    // of the end position itself.
    m.frameWidth = int(std::floor((end - m.viewStartMs) * scale)) - left;
    m.frameVisible = true;
    view->refresh();
    view->Command1_Click();
}

// Works on the temp copy left by DrawWaveGraph, so a sound must have been drawn first. The result
// only moves the first sound's two positions; no sound data is written here, and on a problem the
// boxes stay as they were.
void FormSoundScript::CmdTrim_Click()
{
    QByteArray wave;
    if (!Platform::readPlainFile(tempWavePath(), &wave)) {
        say(QStringLiteral("Draw the wave before trimming."));
        return;
    }
    const Audio::TrimResult r = Audio::trimStretch(wave, toLong(TextStartPos->text()), toLong(TextEndPos->text()));
    if (!r.problem.isEmpty()) {
        say(r.problem);
        return;
    }
    TextStartPos->setText(QString::number(r.start));
    TextEndPos->setText(QString::number(r.end));
}

// Draws a sound of the list folder by its bare name. The check keeps the joined path inside that
// folder. An empty name simply clears the view, while a name with a path in it also brings a
// message.
bool FormSoundScript::drawSound(const QString& name)
{
    const QString n = name.trimmed();
    if (!isOnePathComponent(n)) {
        PictureWaveGraph->InitStart();
        if (!n.isEmpty())
            say(QStringLiteral("The sound name is not a file name: ") + n);
        return false;
    }
    return DrawWaveGraph(fileListFolder + u'/' + n);
}

// Puts a WAV copy of the sound at tempWavePath and loads the view from it. The return value is
// false if the file is missing, cannot be copied or converted, or cannot be loaded; the view was
// already reset by then.
bool FormSoundScript::DrawWaveGraph(const QString& CurrentFileName)
{
    Audio::WaveformView* view = PictureWaveGraph;
    view->InitStart();
    if (!QFileInfo(CurrentFileName).isFile())
        return false;
    // The view's player may still hold the previous copy, and Windows normally refuses to delete
    // or replace a file that is open.
    view->MMControl1.setCommand(QStringLiteral("Close"));
    const QString temp = tempWavePath();
    // The copy grows under a separate name and gets its final name only when complete, so readers
    // of the temp file do not meet a half-written sound.
    const QString building = temp + QStringLiteral(".part.wav");
    // The last sound's copy goes first, so a failed conversion never shows it.
    Platform::removeFile(temp);
    // Clears a leftover from a run that ended before the rename.
    Platform::removeFile(building);
    Platform::makeFolders(programState().TempFolder);
    // PCM wave files are copied as they are; other files go through the converter, where a code of
    // 0 means success.
    if (Module1::IsPcmWaveFile(CurrentFileName)) {
        if (!Platform::copyFile(CurrentFileName, building)) {
            say(QStringLiteral("The sound cannot be copied to ") + temp);
            return false;
        }
    } else {
        OGGClass converter;
        converter.Init();
        const int16_t code = converter.ConvertMP3ToWav(CurrentFileName, building);
        if (code != 0) {
            Platform::removeFile(building);
            say(OGGClass::StatusMessage(code));
            return false;
        }
    }
    if (!Platform::renameFile(building, temp)) {
        Platform::removeFile(building);
        say(QStringLiteral("The sound cannot be copied to ") + temp);
        return false;
    }
    view->InitStart();
    // The view's player opens the copy when a play is prepared; its length is the reader's.
    view->MMControl1.Notify = false;
    view->MMControl1.Wait = false;
    view->MMControl1.Shareable = false;
    view->MMControl1.DeviceType = QStringLiteral("WaveAudio");
    view->Option1->setChecked(true);
    return view->LoadFileData(temp);
}

// Checks the text fields first and only then writes the record, so a refused text leaves the
// record as it was and the dialog open. Returns true once the dialog has been accepted.
bool FormSoundScript::CmdOK_Click()
{
    PageObjectRecord& o = ExchangeObject;
    struct Field {
        QString text;
        int length;
        QString caption;
    };
    QString text;
    QString english = TextEnglish->text();
    // The separator is written as soon as either text is filled, so a meaning alone is stored as
    // "salam//" and an English text alone as "//hello". With both blank no separator is stored.
    // Form_Load relies on this form.
    if (!TextMeaning->text().trimmed().isEmpty() || !english.trimmed().isEmpty())
        text = TextMeaning->text() + QStringLiteral("//") + Module1::CleanTextForSpeech2(english);
    else
        text = TextMeaning->text();
    // Only values stored as text are listed; the numeric boxes go through toLong further down. The
    // combined text is checked as a whole, so its limit includes the separator.
    const Field fields[] = {{TextSoundFileName->text(), PageFile::PicLength, QStringLiteral("Sound File")},
                            {TextStartPos->text(), PageFile::PicLength, QStringLiteral("Start")},
                            {TextEndPos->text(), PageFile::PicLength, QStringLiteral("End")},
                            {TextSort->text(), PageFile::PicLength, QStringLiteral("Sort")},
                            {TextSoundFileName2->text(), PageFile::FontNameLength, QStringLiteral("Sound File 2")},
                            {text, PageFile::TextLength, QStringLiteral("Meaning and English")}};
    for (const Field& f : fields) {
        if (f.text.size() > f.length) {
            say(QStringLiteral("%1 is longer than %2 characters.").arg(f.caption).arg(f.length));
            return false;
        }
        // The fields must be storable in the ANSI code page. The message names the characters that
        // have no place there.
        const Platform::AnsiText a = Platform::encodeAnsi(f.text);
        if (!a.ok()) {
            say(QStringLiteral("%1 holds characters that cannot be stored: %2").arg(f.caption, a.unmappable));
            return false;
        }
    }
    o.Text = text;
    o.PicID = TextSoundFileName->text();
    o.PicDown = TextStartPos->text();
    o.PicMove = TextEndPos->text();
    o.Picmask = TextSort->text();
    o.Color = toLong(TextCharacter->text());
    o.Solid = CheckUseDic->isChecked() ? VbTrue : VbFalse;
    o.BackColor = CheckShowTranslation->isChecked() ? 0 : -1;
    o.ExtraValue = backColor;
    o.PointX = toLong(TextRotateDegree->text());
    o.PageObjectFont.FontBold = CheckHidden->isChecked() ? VbTrue : VbFalse;
    o.PageObjectFont.FontName = TextSoundFileName2->text();
    o.StartPos2 = toLong(TextStartPos2->text());
    o.EndPos2 = toLong(TextEndPos2->text());
    o.Invisible = CheckinVisible->isChecked() ? VbTrue : VbFalse;
    o.InvisibleErshad = CheckInvisibleErhsad->isChecked() ? VbTrue : VbFalse;
    ProgramState& s = programState();
    // The word is placed in the program state before the hook is called. If no hook is set, the
    // lookup stays pending.
    if (CheckUseDic->isChecked() && s.EditionNumber != 10) {
        s.DicLookupPending = true;
        s.DicLookupWord = TextSoundFileName->text();
        if (Services::hooks().showFullDictionary)
            Services::hooks().showFullDictionary();
    }
    accept();
    return true;
}

// Leaves the contents of the text boxes and the chosen colour unwritten.
void FormSoundScript::CmdCancel_Click()
{
    reject();
}

// Sets only the Lock mark and closes with the rejected result; the record is not removed here, and
// the edits in the boxes are not stored.
void FormSoundScript::CmdDelete_Click()
{
    ExchangeObject.Lock = VbTrue;
    reject();
}

// Writes to the record at once, as does CheckShowTranslation_Click, without waiting for Ok. Cancel
// does not restore the earlier value.
void FormSoundScript::CheckUseDic_Click()
{
    ExchangeObject.Solid = CheckUseDic->isChecked() ? VbTrue : VbFalse;
}

void FormSoundScript::CheckShowTranslation_Click()
{
    ExchangeObject.BackColor = CheckShowTranslation->isChecked() ? 0 : -1;
}

void FormSoundScript::LabelBackColor_Click()
{
    int32_t colour = ExchangeObject.ExtraValue;
    // Without a colour chooser, or when it returns false, the swatch keeps its colour.
    if (ui().chooseColor && ui().chooseColor(colour))
        setSwatch(colour);
}

void FormSoundScript::CmdShowDic_Click()
{
    ProgramState& s = programState();
    s.DicLookupPending = true;
    s.DicLookupWord = TextEnglish->text();
    if (Services::hooks().showFullDictionary)
        Services::hooks().showFullDictionary();
    // The clipboard is read after the hook returns, so a sound name copied during that call is
    // picked up. Text that was there before is tested in the same way.
    const QString clip = QApplication::clipboard()->text().trimmed();
    // Only a file name that the field can hold becomes the sound.
    if (isOnePathComponent(clip) && clip.size() <= PageFile::PicLength && Platform::encodeAnsi(clip).ok())
        TextSoundFileName->setText(clip);
}

// Turns each "?" in the meaning into the Arabic letter yeh, U+064A. The Arabic question mark is a
// different character and stays.
void FormSoundScript::CmdReplaceCharForVerbena_Click()
{
    QString t = TextMeaning->text();
    t.replace(u'?', QChar(0x064A));
    TextMeaning->setText(t);
}

void FormSoundScript::CmdHelp_Click()
{
    say(QStringLiteral("F8 : Set Graph and Press Ok Button\nF7,Z : Zoom Selected Area\nR : Back to wave normal veiw\n"
                       "Pressing Shift + Ctrl + Right Click on sound links, loads this form with 'Gooneye goftary' "
                       "wave form"));
}

// Sees the events of the child widgets, because the constructor installed it on them. Qt asks with
// ShortcutOverride first; accepting it makes the key arrive as an ordinary KeyPress, which
// handleKey then consumes before the focused box gets it.
bool FormSoundScript::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees the keys before its boxes (a box would take Ctrl+Z as undo).
    if (event->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (isWindowKey(k->key(), k->modifiers())) {
            event->accept(); // delivered as a key press, which the filter takes below
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (handleKey(k->key(), k->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// This list must match the keys in handleKey. A key missing here could be taken by a box or a
// shortcut before handleKey sees it.
bool FormSoundScript::isWindowKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    return key == Qt::Key_F8 || key == Qt::Key_F7 || (ctrl && (key == Qt::Key_R || key == Qt::Key_Z));
}

bool FormSoundScript::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    // Takes the selection and confirms in one step. Without a selection the message appears first,
    // and then the boxes are stored as they stand.
    if (key == Qt::Key_F8) {
        CmdSetFromGraph_Click(false);
        CmdOK_Click();
    } else if (key == Qt::Key_F7 || (ctrl && key == Qt::Key_R)) {
        PictureWaveGraph->Command6_Click();
    } else if (ctrl && key == Qt::Key_Z) {
        PictureWaveGraph->Command7_Click();
    } else {
        // Returning false lets the key go on to the focused widget or to the dialog's default
        // handling.
        return false;
    }
    return true;
}

// Handles keys that reach the dialog itself rather than being consumed in eventFilter. Escape goes
// through CmdCancel_Click, so both ways of cancelling share one path.
void FormSoundScript::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        CmdCancel_Click();
    } else {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

void FormSoundScript::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focus is set when the window is shown, so typing starts in the sound name box whichever
    // widget was filled last.
    TextSoundFileName->setFocus();
}

// Registers the function that opens this editor by name. Each opening builds a fresh dialog on the
// stack, so its destructor closes the player as soon as the call ends.
QUENDA_START_CODE void registerSoundScriptEditor()
{
    registerEditorDialog(QStringLiteral("FormSoundScript"), [](PageObjectRecord& exchange, const QString& tag, int shift) {
        FormSoundScript w(exchange, pageWindow());
        w.Tag = tag;
        // Must follow the Tag assignment, which it tests, and precede drawSound, which needs the
        // folder and the names it loads.
        w.Form_Load();
        // A shift of 0 draws the first sound and 3 draws the second; other values open the dialog
        // without drawing.
        if (shift == 0)
            w.drawSound(w.TextSoundFileName->text());
        else if (shift == 3)
            w.drawSound(w.TextSoundFileName2->text());
        w.exec();
    });
}

} // namespace Authoring
