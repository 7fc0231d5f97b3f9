/*
 * Walks the user through a list of text entries in a dialog, showing words that Hunspell rejects
 * and writing the chosen replacements back into m_entries. runSpellCheck opens a checker and runs
 * the dialog; cmdStart_Click loads the next entry into the editor, and scan splits it into pieces
 * and stops at the first one checkPiece reports. Change replaces the selected word and scans the
 * same text again, while Ignore goes on to the next entry; stepping past the last entry ends the
 * dialog. Words from the custom dictionary file are given to the checker when the dialog is built
 * and again as they are added.
 */
#include "dictionary/SpellCheck.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "platform/SystemLibrary.h"

#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>

#include <hunspell/hunspell.h>

namespace Dictionary {
namespace {

// Hunspell's C interface (the same checker as its C++ class), opened when the spell check first
// runs rather than at every start; only its header is used.
#define QUENDA_HUNSPELL_FUNCTIONS(F) \
    F(Hunspell_create) F(Hunspell_destroy) F(Hunspell_get_dic_encoding) F(Hunspell_spell) \
    F(Hunspell_suggest) F(Hunspell_free_list) F(Hunspell_add)
// The member list and the resolving step in hunspellLibrary both expand the same macro, so another
// Hunspell function has to be named there before HunspellBackend can call it.
struct HunspellLibrary {
    QUENDA_LIBRARY_FUNCTIONS(QUENDA_HUNSPELL_FUNCTIONS)
};

const HunspellLibrary* hunspellLibrary(QString* error)
{
    // Never closed.
    const HunspellLibrary* library = Platform::loadOnce<HunspellLibrary>(error, [](auto& table) {
        QUENDA_RESOLVE_FUNCTIONS(table.open(QStringLiteral("hunspell-1.7"), 0), table.api, QUENDA_HUNSPELL_FUNCTIONS);
    });
    // The loader's own reason is kept behind the general sentence, so the user sees both in one
    // message.
    if (!library && error)
        *error = QStringLiteral("The spell checker cannot start. ") + *error;
    return library;
}

// Owns one Hunspell handle but not the function table, which must outlive it because the
// destructor still calls through it. Words go in and suggestions come out in the dictionary's
// encoding.
class HunspellBackend : public SpellBackend {
public:
    HunspellBackend(const HunspellLibrary* lib, const QString& aff, const QString& dic)
        : m_lib(lib), m_hunspell(lib->Hunspell_create(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData()))
    {
        const char* encoding = m_lib->Hunspell_get_dic_encoding(m_hunspell);
        // Any other name, or none at all, selects Latin-1 for both directions. encode and suggest
        // must agree on this flag, or accented letters would be garbled on one side.
        m_utf8 = QString::fromLatin1(encoding ? encoding : "").compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0;
    }
    ~HunspellBackend() override { m_lib->Hunspell_destroy(m_hunspell); }
    // A copy would hold the same handle and destroy it a second time.
    HunspellBackend(const HunspellBackend&) = delete;
    HunspellBackend& operator=(const HunspellBackend&) = delete;

    bool spell(const QString& word) override { return m_lib->Hunspell_spell(m_hunspell, encode(word).constData()) != 0; }
    QStringList suggest(const QString& word) override
    {
        QStringList out;
        char** list = nullptr;
        // Hunspell allocates the list and its strings. They are copied into QStrings first, then
        // released with the same count n that came back here.
        const int n = m_lib->Hunspell_suggest(m_hunspell, &list, encode(word).constData());
        for (int i = 0; i < n; ++i)
            out << (m_utf8 ? QString::fromUtf8(list[i]) : QString::fromLatin1(list[i]));
        if (list)
            m_lib->Hunspell_free_list(m_hunspell, &list, n);
        return out;
    }
    void add(const QString& word) override { m_lib->Hunspell_add(m_hunspell, encode(word).constData()); }

private:
    QByteArray encode(const QString& w) const { return m_utf8 ? w.toUtf8() : w.toLatin1(); }
    const HunspellLibrary* m_lib;
    Hunhandle* m_hunspell;
    bool m_utf8 = true;
};

// Tells which characters may begin or end a word. spellPieces tests only the ends of a piece with
// it, so "don't" would stay whole even without the apostrophe here, but a trailing hyphen or tilde
// stays because it is listed.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'~' || c == u'-' || c == u'\'' || c == u'`';
}

} // namespace

// Returns null with the reason in `why` when checking is impossible. The first folder holding both
// the .aff and the .dic file decides; if the library then fails to load, the second folder is not
// tried. The library is loaded only after the files are found, so a missing dictionary is reported
// before a missing library.
std::unique_ptr<SpellBackend> openHunspell(bool french, QString* why)
{
    const QString name = french ? QStringLiteral("fr") : QStringLiteral("en_US");
    const QString package = french ? QStringLiteral("hunspell-fr") : QStringLiteral("hunspell-en-us");
    for (const QString& folder : {QStringLiteral("/usr/share/hunspell/"), QStringLiteral("/usr/share/myspell/")}) {
        const QString aff = folder + name + QStringLiteral(".aff"), dic = folder + name + QStringLiteral(".dic");
        if (QFileInfo::exists(aff) && QFileInfo::exists(dic)) {
            const HunspellLibrary* lib = hunspellLibrary(why);
            return lib ? std::make_unique<HunspellBackend>(lib, aff, dic) : nullptr;
        }
    }
    if (why)
        *why = QStringLiteral("The spell checker needs the Hunspell dictionary \"%1\". Install the package %2.")
                   .arg(name, package);
    return nullptr;
}

// Cuts the text at spaces and gives each piece's place plus that of the word inside it, both
// counted from the start of the text. For " (cat), " the piece "(cat)," has start 1 and length 6;
// trimming gives a = 1 and b = 4, so the word "cat" has wordStart 2 and wordLength 3.
QList<SpellPiece> spellPieces(const QString& text)
{
    QList<SpellPiece> pieces;
    int at = 0;
    // Reaching at == size, as after a trailing space or with empty text, yields one empty piece
    // that is skipped; end + 1 then passes the size and ends the loop.
    while (at <= text.size()) {
        int end = text.indexOf(u' ', at);
        if (end < 0)
            end = int(text.size());
        const QString piece = text.mid(at, end - at);
        if (!piece.trimmed().isEmpty()) {
            SpellPiece p;
            p.start = at;
            p.length = end - at;
            p.piece = piece;
            int a = 0, b = int(piece.size());
            // A piece of punctuation alone lets a run up to b, leaving an empty word. It is still
            // listed, and checkPiece passes over it.
            while (a < b && !isWordChar(piece[a]))
                ++a;
            while (b > a && !isWordChar(piece[b - 1]))
                --b;
            p.wordStart = at + a;
            p.wordLength = b - a;
            p.word = piece.mid(a, b - a);
            pieces.append(p);
        }
        at = end + 1;
    }
    return pieces;
}

QString customDictionaryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quenda/custom.dic");
}

// One UTF-8 word per line. An unreadable file gives an empty list; trimming also removes a CR, and
// the empty part after the final line break is dropped.
QStringList readCustomDictionary()
{
    QByteArray bytes;
    if (!Platform::readPlainFile(customDictionaryPath(), &bytes))
        return {};
    QStringList words;
    for (const QByteArray& line : bytes.split('\n')) {
        const QString w = QString::fromUtf8(line).trimmed();
        if (!w.isEmpty())
            words << w;
    }
    return words;
}

// Rewrites the whole file with the word at the end; a word already present is listed twice. A
// blank word counts as success and writes nothing.
bool addToCustomDictionary(const QString& word, QString* why)
{
    const QString w = word.trimmed();
    if (w.isEmpty())
        return true;
    QStringList words = readCustomDictionary();
    words << w;
    Platform::makeFolders(QFileInfo(customDictionaryPath()).absolutePath());
    return Platform::writeFileAtomically(customDictionaryPath(), (words.join(u'\n') + u'\n').toUtf8(), why);
    return true;
}

void runSpellCheck(QList<SpellEntry>& entries, QWidget* owner)
{
    QString why;
    std::unique_ptr<SpellBackend> backend = openHunspell(programState().FrenchDictionary, &why);
    // The backend may be null here. The dialog is still run, and its showEvent shows `why` and
    // closes it.
    frmSpellIt dialog(entries, std::move(backend), why, owner);
    dialog.exec();
}

} // namespace Dictionary

using namespace Dictionary;

frmSpellIt::frmSpellIt(QList<SpellEntry>& entries, std::unique_ptr<SpellBackend> backend, const QString& noBackendReason,
                       QWidget* parent)
    : QDialog(parent), m_entries(entries), m_backend(std::move(backend)), m_noBackend(noBackendReason)
{
    setObjectName(QStringLiteral("frmSpellIt"));
    setWindowTitle(QStringLiteral("Spell Check"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(720, 270);

    rtfSpell = new QTextEdit(this);
    rtfSpell->setGeometry(8, 16, 249, 169);
    rtfSpell->setAcceptRichText(false);
    lblInfo0 = new QLabel(this);
    lblInfo0->setGeometry(16, 192, 169, 17);
    prgCount = new QProgressBar(this);
    prgCount->setGeometry(16, 240, 441, 17);
    auto* l0 = new QLabel(QStringLiteral("Not In Dictionary"), this);
    l0->setGeometry(272, 6, 185, 16);
    lblFind = new QLabel(this);
    lblFind->setGeometry(272, 24, 185, 20);
    lblFind->setFrameShape(QFrame::Box);
    auto* l1 = new QLabel(QStringLiteral("Change To"), this);
    l1->setGeometry(272, 46, 185, 16);
    txtSpell = new QLineEdit(this);
    txtSpell->setGeometry(272, 64, 185, 21);
    auto* l2 = new QLabel(QStringLiteral("Suggestions"), this);
    l2->setGeometry(272, 88, 185, 16);
    lstCorrect = new QListWidget(this);
    lstCorrect->setGeometry(272, 104, 185, 77);
    cmdStart = new QPushButton(QStringLiteral("Start"), this);
    cmdStart->setGeometry(200, 200, 64, 25);
    cmdChange = new QPushButton(QStringLiteral("Change"), this);
    cmdChange->setGeometry(272, 200, 60, 25);
    cmdChange->setEnabled(false);
    cmdIgnore = new QPushButton(QStringLiteral("Ignore"), this);
    cmdIgnore->setGeometry(336, 200, 60, 25);
    cmdIgnore->setEnabled(false);
    cmdIgnore->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setGeometry(400, 200, 60, 25);
    CmdAddToDic = new QPushButton(QStringLiteral("Add"), this);
    CmdAddToDic->setGeometry(462, 22, 48, 25);
    ListDictionaries = new QListWidget(this);
    ListDictionaries->setGeometry(514, 20, 199, 225);

    connect(cmdStart, &QPushButton::clicked, this, &frmSpellIt::cmdStart_Click);
    connect(cmdChange, &QPushButton::clicked, this, &frmSpellIt::cmdChange_Click);
    connect(lstCorrect, &QListWidget::itemDoubleClicked, this, &frmSpellIt::cmdChange_Click);
    connect(cmdIgnore, &QPushButton::clicked, this, &frmSpellIt::cmdIgnore_Click);
    connect(CmdAddToDic, &QPushButton::clicked, this, &frmSpellIt::CmdAddToDic_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSpellIt::cmdCancel_Click);
    // Picking a suggestion copies it to the change box. The placeholder must match the text
    // checkPiece adds, and the empty text that comes when the list is cleared is ignored.
    connect(lstCorrect, &QListWidget::currentTextChanged, this, [this](const QString& t) {
        if (t != u"(No Suggestion)" && !t.isEmpty())
            txtSpell->setText(t);
    });
    // Text set by the program arrives here too, so checkPiece switches both buttons off by
    // clearing the box and on again by filling it.
    connect(txtSpell, &QLineEdit::textChanged, this, [this](const QString& t) {
        cmdChange->setEnabled(!t.isEmpty());
        cmdIgnore->setEnabled(!t.isEmpty());
    });

    Module1::FitFormToPicture(this, true);
    ReadCustomDic();
    // Hunspell keeps added words only as long as its handle lives, so each new dialog has to hand
    // them over again.
    if (m_backend)
        for (const QString& w : readCustomDictionary())
            m_backend->add(w);
    prgCount->setMinimum(1);
    // With no entries a maximum of 0 would pull the minimum down to 0 as well, and Qt would show a
    // busy indicator.
    prgCount->setMaximum(std::max<int>(1, int(m_entries.size())));
    // Qt's "%m" is the number of steps (maximum less minimum), one short of the count here.
    prgCount->setFormat(QStringLiteral("%v of %1").arg(m_entries.size()));
}

frmSpellIt::~frmSpellIt() = default;

// The zero timer waits until the show event is over and the event loop runs, so the dialog is not
// closed while it is still being shown.
void frmSpellIt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_backend) {
        // Nothing can check: say what to install and leave the texts as they are.
        QTimer::singleShot(0, this, [this] {
            Services::hooks().plainMessageBox(m_noBackend);
            reject();
        });
    }
}

void frmSpellIt::ReadCustomDic()
{
    ListDictionaries->clear();
    ListDictionaries->addItems(readCustomDictionary());
}

// m_entry counts from one, hence the index m_entry - 1. With three entries, the step from 3 to 4
// shows "Finished" and accepts the dialog.
void frmSpellIt::cmdStart_Click()
{
    ++m_entry;
    if (m_entry > m_entries.size()) {
        Services::hooks().plainMessageBox(QStringLiteral("Finished"));
        accept();
        return;
    }
    cmdStart->setEnabled(false);
    prgCount->setValue(m_entry);
    const SpellEntry& e = m_entries[m_entry - 1];
    if (!e.mainText.trimmed().isEmpty())
        lblInfo0->setText(e.mainText);
    rtfSpell->setPlainText(e.text);
    // cmdChange_Click does nothing while this label is empty, so the last entry's word cannot be
    // changed in the new text.
    lblFind->clear();
    scan();
}

// Starts from the first piece each time, so a replacement that is itself rejected is reported
// again. When nothing is reported it calls cmdStart_Click, which calls back here for the next
// entry.
void frmSpellIt::scan()
{
    // The pieces must come from the editor's text, not the entry's: a CR LF pair is one position
    // in the editor, and offsets counted in the entry would select the wrong letters.
    const QString text = rtfSpell->toPlainText();
    if (!m_backend || text.isEmpty()) {
        if (m_backend)
            cmdStart_Click();
        return;
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
    for (const SpellPiece& p : spellPieces(text)) {
        if (checkPiece(p) >= 1 && lstCorrect->count() > 0) {
            m_reported = p;
            lblFind->setText(p.word);
            QTextCursor c = rtfSpell->textCursor();
            // The selection marks the word for the user and is also what cmdChange_Click replaces.
            c.setPosition(p.wordStart);
            c.setPosition(p.wordStart + p.wordLength, QTextCursor::KeepAnchor);
            rtfSpell->setTextCursor(c);
            QApplication::restoreOverrideCursor();
            return;
        }
    }
    QApplication::restoreOverrideCursor();
    cmdStart_Click();
}

// Returns -1 for a piece that is accepted or skipped, otherwise the number of rows put in the
// suggestion list, where the placeholder counts as 1. scan stops on 1 or more.
int frmSpellIt::checkPiece(const SpellPiece& p)
{
    lstCorrect->clear();
    txtSpell->clear();
    if (p.piece.contains(QStringLiteral("~-")) || p.word.isEmpty())
        return -1;
    // Hunspell also suggests for correct words: only a rejected word is reported.
    if (m_backend->spell(p.word))
        return -1;
    const QStringList suggestions = m_backend->suggest(p.word);
    if (suggestions.isEmpty()) {
        lstCorrect->addItem(QStringLiteral("(No Suggestion)"));
        lstCorrect->setEnabled(false);
        // Filling the box with the word itself enables Change and Ignore; selecting it lets typing
        // replace it.
        txtSpell->setText(p.word);
        txtSpell->selectAll();
        return 1;
    }
    lstCorrect->addItems(suggestions);
    lstCorrect->setEnabled(true);
    // Making the first row current also copies that suggestion into the change box, through the
    // list's signal.
    lstCorrect->setCurrentRow(0);
    return int(suggestions.size());
}

void frmSpellIt::cmdChange_Click()
{
    if (m_entry < 1 || m_entry > m_entries.size() || lblFind->text().isEmpty())
        return;
    QTextCursor c = rtfSpell->textCursor();
    c.insertText(txtSpell->text());
    // The editor holds line breaks as LF; the page's text keeps the CR LF breaks it had.
    QString text = rtfSpell->toPlainText();
    // The old text is looked at before it is overwritten below. If it had any CR LF, every break
    // is written back as CR LF.
    if (m_entries[m_entry - 1].text.contains(QStringLiteral("\r\n")))
        text.replace(u'\n', QStringLiteral("\r\n"));
    m_entries[m_entry - 1].text = text;
    m_entries[m_entry - 1].checked = true;
    scan();
}

void frmSpellIt::cmdIgnore_Click()
{
    cmdStart_Click();
}

void frmSpellIt::CmdAddToDic_Click()
{
    const QString word = lblFind->text();
    if (word.isEmpty())
        return;
    QString why;
    if (!addToCustomDictionary(word, &why))
        Services::hooks().plainMessageBox(QStringLiteral("The word could not be added to %1: %2").arg(customDictionaryPath(), why));
    // Done even when saving failed, so the word is accepted for the rest of this dialog.
    if (m_backend)
        m_backend->add(word);
    ReadCustomDic();
}

// Texts that cmdChange_Click has already written into m_entries are not put back.
void frmSpellIt::cmdCancel_Click()
{
    reject();
}
