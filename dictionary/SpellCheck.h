#pragma once
// The spell check of page texts in design mode: the texts of a page are checked one after the
// other, piece by piece (the text between single blanks), against Hunspell (en_US, or fr in the
// French editions) and the author's custom dictionary; a rejected piece is shown with suggestions
// and can be changed, the rest of its text skipped, or the word added to the custom dictionary.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace Dictionary {

/// One text to check: the exchange list's entry (main text, the text, its checked mark).
struct SpellEntry {
    QString mainText;
    QString text;
    bool checked = false; ///< set when Change wrote a corrected text
};

/// What the check asks of a spelling back end.
class SpellBackend {
public:
    virtual ~SpellBackend() = default;
    virtual bool spell(const QString& word) = 0;
    virtual QStringList suggest(const QString& word) = 0;
    /// Accepts the word for the rest of the run.
    virtual void add(const QString& word) = 0;
};

/// Hunspell with the system's dictionary of the edition's language; null with the reason (naming the
/// package to install) when its files are missing.
std::unique_ptr<SpellBackend> openHunspell(bool french, QString* why);

/// A piece of text between single blanks: its place, and the word inside it with the punctuation
/// around it set aside.
struct SpellPiece {
    int start = 0, length = 0;
    int wordStart = 0, wordLength = 0;
    QString piece, word;
};
QList<SpellPiece> spellPieces(const QString& text);

/// The custom dictionary "custom.dic" (UTF-8, a word a line) in the user's configuration folder.
QString customDictionaryPath();
QStringList readCustomDictionary();
/// Adds the word as a line; the file is rewritten whole through a temporary file.
bool addToCustomDictionary(const QString& word, QString* why = nullptr);

} // namespace Dictionary

class frmSpellIt : public QDialog {
    Q_OBJECT
public:
    /// Works on entries in place; backend null means none could be started (the dialog says so and
    /// closes when shown).
    frmSpellIt(QList<Dictionary::SpellEntry>& entries, std::unique_ptr<Dictionary::SpellBackend> backend,
               const QString& noBackendReason, QWidget* parent = nullptr);
    ~frmSpellIt() override;

    QTextEdit* rtfSpell = nullptr;
    QLabel* lblInfo0 = nullptr;
    QProgressBar* prgCount = nullptr;
    QLabel* lblFind = nullptr;
    QLineEdit* txtSpell = nullptr;
    QListWidget* lstCorrect = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdChange = nullptr;
    QPushButton* cmdIgnore = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* CmdAddToDic = nullptr;
    QListWidget* ListDictionaries = nullptr;

    void ReadCustomDic();
    int currentEntry() const { return m_entry; }

public slots:
    void cmdStart_Click();
    void cmdChange_Click();
    void cmdIgnore_Click();
    void CmdAddToDic_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scan();
    int checkPiece(const Dictionary::SpellPiece& piece);

    QList<Dictionary::SpellEntry>& m_entries;
    std::unique_ptr<Dictionary::SpellBackend> m_backend;
    QString m_noBackend;
    int m_entry = 0;
    Dictionary::SpellPiece m_reported;
};

namespace Dictionary {
/// The spell check over the entries, modal; corrected entries come back checked.
void runSpellCheck(QList<SpellEntry>& entries, QWidget* owner);
}
