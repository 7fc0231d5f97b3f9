#pragma once
// The full dictionary window: a search box and a twelve-row window onto the headword list on the
// left, the composed meaning page on the right, the small dictionary's meaning of the typed text
// below. Shown modally; it looks up DicLookupWord when DicLookupPending is set.
#include <QDialog>
#include <QPoint>
#include <QStringList>
#include <QTextBrowser>

class Button;
class NewVScrollBar;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

namespace Dictionary {

/// The meaning browser: runs no scripts, reads pages in the charset they declare and hands every
/// link to the window.
class DicBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit DicBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
    /// Shows a local page file (the address is kept as the page's source).
    void navigate(const QString& path);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// Shows the page, its tables that leave their width open as wide as the page.
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QString m_pressedAnchor;
    QPoint m_pressedAt;
    bool m_taken = false;
};

/// The meaning label's text and font: glyph text in the display font "Quend" when that family is
/// registered, else the glyphs' Arabic presentation forms in DejaVu Sans.
QString meaningDisplayText(const QString& glyphText, QFont& font);
/// Shows a meaning in a right-aligned meaning label in `font` (or the fallback meaningDisplayText
/// picks), a space's width clear of the label's right edge: the first letter's ink reaches past its
/// advance, and set flush against the edge it was cut.
void showMeaning(QLabel* label, const QString& glyphText, QFont font);

} // namespace Dictionary

class FormQuendaDic : public QDialog {
    Q_OBJECT
public:
    explicit FormQuendaDic(QWidget* parent = nullptr);
    ~FormQuendaDic() override;

    QLineEdit* TextSearch = nullptr;
    QListWidget* ListEntry = nullptr;
    NewVScrollBar* VScroll1 = nullptr;
    Dictionary::DicBrowser* WebBrowser1 = nullptr;
    QLabel* LabelMeaning = nullptr;
    QWidget* Picture2 = nullptr;
    Button* MyButton0 = nullptr;
    QTimer* TimerMove = nullptr;
    QTimer* TimerListBox = nullptr;

    QStringList List1;       ///< references of the last look-up (sorted)
    QStringList List2;       ///< headwords whose search form was not found
    QString TextMeaning;     ///< the references, each after a line break
    QString DicIndexFile;

    int32_t findaword(const QString& aWord, bool& movedDown, const QString& SOrg);
    QString SearchaWord(const QString& headword);
    QString ShowHTML(const QString& headword = QString());
    void FillListBox();
    void SetVScroll(int32_t aMax);
    void SetIndexFile(const QString& aFile);
    QString GetFrenchMeaningbyIndex();
    int32_t mysndPlaySound(const QString& path);
    void SetPictures2Controls();
    /// Handles a link of the meaning page; true when the window took it.
    bool WebBrowser1_BeforeNavigate2(const QString& address);
    /// The start page copied to TempFolder and shown.
    void showStartPage();
    bool dictionarySkin() const { return m_dictionarySkin; }

public slots:
    void TextSearch_Change();
    void TextSearch_KeyPress(int key);
    void ListEntry_DblClick();
    void MyButton_Click(int index);
    void VScroll1_Change();
    void TimerListBox_Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    /// Every way out (Esc, the exit button, closing) ends here: Form_Unload.
    void done(int result) override;

private:
    void Form_Load();
    void Form_Activate();
    void preparePagePictures();
    void ListEntry_KeyDown(int key);
    void showFrenchPage();
    void showPage(const QString& target, const QByteArray& page);
    void followLocalLink(const QUrl& url);
    int32_t listCount() const;
    /// The headword list's entry at (or nearest before) a text, as the search box finds it.
    int32_t headwordEntry(const QString& text, bool& found) const;
    /// Selects the row of the headword the text names, moving the list to it; false (and no row
    /// selected) when the list lacks it.
    bool selectHeadwordRow(const QString& text);
    /// After a cross-reference: the search box, list and label on the headword now shown.
    void showHeadwordOf(const QString& reference);
    QString listPath() const;
    /// SearchaWord's look-up; true when it showed the headword's page.
    bool lookUpHeadword(const QString& headword);
    /// The meaning browser shows an empty page.
    void blankPage();

    bool m_writing = false;
    bool m_mouseHeld = false;
    int m_pointerY = 0;
    QPoint m_grab;
    bool m_activated = false;
    bool m_dictionarySkin = false;
};

namespace Dictionary {
/// Puts the dictionary windows behind the page window's hooks.
void install();
}
