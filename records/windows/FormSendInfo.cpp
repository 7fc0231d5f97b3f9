/*
 * Shows the current learner's profile in five text boxes, checks what is typed and writes it back
 * to the score document, or exports that document in scrambled form. Form_Load fills the boxes and
 * keeps a snapshot of them in m_loaded; a later difference from it is how the export knows of
 * unsaved edits. No document is held between calls: loading and saving each read the file named in
 * the program state afresh. The export works from the file on disk, so edits reach it only after
 * Saveinformation has succeeded.
 */
#include "records/windows/FormSendInfo.h"
#include "platform/SafeSave.h"

#include "core/CommonDialogs.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "platform/PersianLetters.h"
#include "records/LearnerProfile.h"
#include "records/LearnerList.h"
#include "records/ModuleXML.h"
#include "platform/SharedFolder.h"
#include "records/windows/NamesByDirection.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Records;

namespace {

void say(const QString& text)
{
    Services::hooks().showMessageForm(text, 1, false, 0, QString());
}

QFont arialBold()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

} // namespace

// Returns a reference to one function object shared by every window, so assigning to it replaces
// the dialog for the rest of the run. A replacement must keep the rule that an empty string means
// no target was chosen.
std::function<QString(QWidget*, const QString&)>& FormSendInfo::chooseTarget()
{
    static std::function<QString(QWidget*, const QString&)> f = [](QWidget* owner, const QString& proposed) {
        QString file = proposed, title, filter = QStringLiteral("All (*.apc)| *.apc");
        int32_t index = 1, flags = mCommonDialog::OFN_OVERWRITEPROMPT | mCommonDialog::OFN_HIDEREADONLY;
        if (!mCommonDialog::ShowSaveDialog(file, title, true, filter, index, QString(), QString(), QString(), owner, flags))
            return QString();
        return file;
    };
    return f;
}

FormSendInfo::FormSendInfo(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormSendInfo"));
    setWindowTitle(QStringLiteral("Current User Profile"));
    setFixedSize(334, 284);
    setAutoFillBackground(true);
    // The labels are children of this window and take its palette, so the colour set here is also
    // what their opaque backgrounds are painted with.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(193, 214, 185));
    setPalette(pal);
    // Created before the other children, because later siblings are stacked above earlier ones;
    // made last, the picture would cover the boxes and buttons.
    auto* back = new QLabel(this);
    back->setObjectName(QStringLiteral("PictureBackground"));
    back->setGeometry(-136, -76, 469, 361);
    back->setPixmap(Module1::LoadPictureFromResDll(this, programState().ResourceDllHandle,
                                                   QStringLiteral("Mainform_BackGroundBig"), false));
    const QFont font = arialBold();
    // Moves the text 4 pixels below the given y, so a label and a box given the same row line up:
    // for row 84 the label starts at 88, beside a box reaching from 84 to 109.
    const auto label = [&](const QString& text, int x, int y) {
        auto* l = new QLabel(text, this);
        l->setFont(font);
        // Opaque, in the window's colour, so they read on any background picture.
        l->setAutoFillBackground(true);
        l->move(x, y + 4);
        l->adjustSize();
        return l;
    };
    label(QStringLiteral("Current User Profile"), 100, 8);
    label(QStringLiteral("User Name:"), 12, 56);
    textusername = label(QString(), 100, 56);
    textusername->setObjectName(QStringLiteral("textusername"));
    label(QStringLiteral("*Name:"), 6, 84);
    label(QStringLiteral("*Family:"), 6, 116);
    label(QStringLiteral("*E-mail:"), 6, 148);
    label(QStringLiteral("Telephone:"), 10, 180);
    label(QStringLiteral("Mobile:"), 10, 212);
    const auto box = [&](const QString& name, int y, int limit) {
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        b->setFont(font);
        b->setGeometry(98, y, 213, 25);
        // The limit also applies to setText, so a longer stored value is cut when Form_Load fills
        // the box.
        b->setMaxLength(limit);
        // Sends the box's key presses through eventFilter before the box itself sees them.
        b->installEventFilter(this);
        return b;
    };
    TextName = box(QStringLiteral("TextName"), 84, 20);
    TextFamily = box(QStringLiteral("TextFamily"), 116, 20);
    Textemail = box(QStringLiteral("Textemail"), 148, 50);
    TextTelephone = box(QStringLiteral("TextTelephone"), 180, 15);
    TextMobile = box(QStringLiteral("TextMobile"), 212, 15);
    const auto button = [&](const QString& text, int x) {
        auto* b = new QPushButton(text, this);
        b->setFont(font);
        b->setGeometry(x, 244, 66, 28);
        return b;
    };
    CmdSave = button(QStringLiteral("Save"), 56);
    CmdCancel = button(QStringLiteral("Cancel"), 128);
    CmdExport = button(QStringLiteral("Export"), 204);
    connect(CmdSave, &QPushButton::clicked, this, &FormSendInfo::CmdSave_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CmdExport, &QPushButton::clicked, this, &FormSendInfo::CmdExport_Click);
    setTabOrder(TextName, TextFamily);
    setTabOrder(TextFamily, Textemail);
    setTabOrder(Textemail, TextTelephone);
    setTabOrder(TextTelephone, TextMobile);
    // Must come last: it writes into the label and boxes made above.
    Form_Load();
}

// When the document cannot be loaded or prepared, the boxes stay empty and the current learner's
// name from the program state is still shown.
void FormSendInfo::Form_Load()
{
    const ProgramState& s = programState();
    m_userName = s.CurrentUser;
    QDomDocument doc;
    if (ModuleXML::LoadXMLFile(doc, s.XmlFileName) != ModuleXML::XmlLoadResult::Failed && PrepareProfile(doc, s.CurrentUser)) {
        // Kept as the list, her folder and the current learner hold it (a name an earlier save
        // stored in the letters shown is taken back to them).
        m_userName = Platform::storedLetters(ProfileValue(doc, QStringLiteral("UserName")));
        TextName->setText(ProfileValue(doc, QStringLiteral("Name")));
        TextFamily->setText(ProfileValue(doc, QStringLiteral("Family")));
        Textemail->setText(ProfileValue(doc, QStringLiteral("email")));
        TextTelephone->setText(ProfileValue(doc, QStringLiteral("Telephone")));
        TextMobile->setText(ProfileValue(doc, QStringLiteral("Mobile")));
        ModuleXML::SaveXMLFile(doc, s.XmlFileName);
    }
    // Her name as the learner lists show it, cut short before the window's edge.
    textusername->resize(width() - textusername->x() - 12, textusername->height());
    // Needs the width set just before: with the label at x = 100 in a window 334 wide, the name
    // has 334 - 100 - 12 = 222 pixels.
    ShowLearnerName(textusername, m_userName);
    textusername->adjustSize();
    // Taken from the boxes, not from the document, so a value cut by a box's length limit does not
    // count as an edit by the learner.
    m_loaded = currentValues();
    Module1::CenterForm(this);
}

// The order matters only in that both sides of the export's comparison come from here; a new box
// must be added to this list, or its edits go unnoticed.
QStringList FormSendInfo::currentValues() const
{
    return {TextName->text(), TextFamily->text(), Textemail->text(), TextTelephone->text(), TextMobile->text()};
}

bool FormSendInfo::CheckEmailFormat(const QString& text)
{
    return FormSendInfo_::CheckEmailFormat(text);
}

// Codes up to 127 pass, control codes included: 'a' (97) is returned as it is, while 'é' (233)
// brings the message and gives 0.
int FormSendInfo::FilterLetter(int keyCode)
{
    if (keyCode >= 128) {
        say(QStringLiteral("Just Letters a-z, numbers and signs"));
        return 0;
    }
    return keyCode;
}

// Returning true swallows the key before the box gets it. Keys that carry no text, such as the
// arrows, skip the loops and pass on.
bool FormSendInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (watched == TextName || watched == TextFamily || watched == Textemail) {
            for (QChar c : text)
                if (FilterLetter(c.unicode()) == 0)
                    return true;
        } else if (watched == TextTelephone || watched == TextMobile) {
            if (key->key() == Qt::Key_Backspace)
                return true;
            // Refuses printable characters other than 0 to 9 without a message, so '5' passes and
            // '+' does not. Control characters are not printable and go through.
            for (QChar c : text)
                if (c.isPrint() && !(c >= u'0' && c <= u'9'))
                    return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Stops at the first failing box and puts the focus there, so one message is shown at a time.
// Trimming serves the test alone: the text is stored as typed. The two phone numbers are optional
// and not checked.
bool FormSendInfo::CheckInfo()
{
    if (TextName->text().trimmed().isEmpty()) {
        say(QStringLiteral("Please Fill 'Name' Box"));
        TextName->setFocus();
        return false;
    }
    if (TextFamily->text().trimmed().isEmpty()) {
        say(QStringLiteral("Please Fill 'Family' Box"));
        TextFamily->setFocus();
        return false;
    }
    if (!CheckEmailFormat(Textemail->text())) {
        say(QStringLiteral("Invalid email format"));
        Textemail->setFocus();
        return false;
    }
    return true;
}

// Checks the boxes before touching the file, then sets the profile values in a freshly loaded
// document, so the rest of it is written back as the file holds it now.
bool FormSendInfo::Saveinformation()
{
    if (!CheckInfo())
        return false;
    const ProgramState& s = programState();
    QDomDocument doc;
    if (ModuleXML::LoadXMLFile(doc, s.XmlFileName) == ModuleXML::XmlLoadResult::Failed || !PrepareProfile(doc, s.CurrentUser)) {
        say(QStringLiteral("The score document cannot be read, so the profile was not saved."));
        return false;
    }
    // Uses the stored form of the name, not the label's text, which may be changed or shortened
    // for display.
    SetProfileValue(doc, QStringLiteral("UserName"), m_userName);
    SetProfileValue(doc, QStringLiteral("Name"), TextName->text());
    SetProfileValue(doc, QStringLiteral("Family"), TextFamily->text());
    SetProfileValue(doc, QStringLiteral("Telephone"), TextTelephone->text());
    SetProfileValue(doc, QStringLiteral("Mobile"), TextMobile->text());
    SetProfileValue(doc, QStringLiteral("email"), Textemail->text());
    if (!ModuleXML::SaveXMLFile(doc, s.XmlFileName)) {
        say(QStringLiteral("The profile could not be saved."));
        return false;
    }
    // Renewed only after a successful write; after a failed one the edits still count as unsaved.
    m_loaded = currentValues();
    return true;
}

// On a refused check or failed write the window stays open with what was typed.
void FormSendInfo::CmdSave_Click()
{
    if (Saveinformation())
        accept();
}

void FormSendInfo::CmdExport_Click()
{
    const ProgramState& s = programState();
    if (currentValues() != m_loaded) {
        const int16_t answer = Services::hooks().showMessageForm(
            QStringLiteral("Do you want to save befor exporting?"), -3355, false, 0, QString());
        // Only 1 saves first, and a failed check or save then ends the export. With another answer
        // the export goes on without the edits, which stay in the boxes.
        if (answer == 1) {
            if (!CheckInfo() || !Saveinformation())
                return;
        }
    }
    QByteArray bytes;
    // Read before a target is asked for, so an unreadable document is reported without the learner
    // choosing a file in vain.
    if (!Platform::readPlainFile(ModuleXML::ScoreDocumentPath(s.XmlFileName), &bytes)) {
        say(QStringLiteral("The score document cannot be read, so nothing was exported."));
        return;
    }
    QString proposed;
    // Packs 6 to 9 of this edition are numbered from 1 in the proposed name: pack 7 gives
    // "CorvanePack2.apc". In other cases the dialog opens with no name.
    if (s.EditionNumber == 10 && s.PackNumber >= 6 && s.PackNumber <= 9)
        proposed = QStringLiteral("CorvanePack%1.apc").arg(s.PackNumber - 5);
    const QString target = chooseTarget()(this, proposed);
    if (target.isEmpty())
        return;
    const QByteArray out = ScrambleExport(bytes);
    QString why;
    if (!Platform::writeFileAtomically(target, out, &why))
        say(QStringLiteral("The progress file %1 could not be written: %2").arg(FileInWords(target), WhyInWords(why, target)));
}
