// The full dictionary window on the demo's dictionary, pressed as a learner presses it: the links of
// a meaning page ("See also" and "Listen", word and icon), Enter on a word the list holds and on one
// it does not, and a word's sound heard on the sound server.
#include "TestEnv.h"
#include "WindowLabels.h"

#include "audio/AudioBackend.h"
#include "audio/AudioDevice.h"
#include "audio/WavFile.h"
#include "controls/FarsiShaper.h"
#include "controls/InternetNavigator1.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "dictionary/DictionaryFiles.h"
#include "dictionary/FormQuendaDic.h"
#include "dictionary/WordPlayer.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QPainter>
#include <QTextLayout>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

class DictionaryLinksTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (!demoEditionBuilt("Res/Far/DataIdx.Far"))
            GTEST_SKIP() << "the demo edition is not built";
        useDemoEdition(dir(), "T1", "U01", {});
        ProgramState& s = programState();
        s.ProgramFolder = demoEditionFolder(); // the page pictures ("Gif", "jpg") beside the program
        s.UseFullDictionary = true;
        s.DicNotFoundText = QString::fromUtf8("یافت نشد");
        QFile tables(demoEditionFolder() + "123.tzh/bin/CharMicrosoft.bin");
        Module3::FarsiGlyphTableRecord record;
        ASSERT_TRUE(tables.open(QIODevice::ReadOnly) && Module3::ParseCharTables(tables.readAll(), record));
        Module3::SetCharTables(record);
    }
    void TearDown() override
    {
        Module3::SetCharTables({});
        Dictionary::wordPlayer().close();
        leaveDemoEdition();
        QuendaTest::TearDown();
    }

    /// The window opened on a word, as the page window's word box opens it.
    std::unique_ptr<FormQuendaDic> openOn(const QString& word)
    {
        programState().DicLookupPending = !word.isEmpty();
        programState().DicLookupWord = word;
        auto f = std::make_unique<FormQuendaDic>();
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }

    /// What the meaning label shows for a text, in the label's own font.
    static QString labelFor(const FormQuendaDic& f, const QString& text)
    {
        QFont font = f.LabelMeaning->font();
        return Dictionary::meaningDisplayText(Module1::GetFarsiMeaning(text), font);
    }

    static QStringList rows(const FormQuendaDic& f)
    {
        QStringList r;
        for (int i = 0; i < f.ListEntry->count(); ++i)
            r << f.ListEntry->item(i)->text();
        return r;
    }
    static QString selectedRow(const FormQuendaDic& f)
    {
        return f.ListEntry->currentItem() && f.ListEntry->currentItem()->isSelected() ? f.ListEntry->currentItem()->text()
                                                                                        : QString();
    }
};

/// Clicks the page where document position `at` is drawn, scrolled into view first; with `slip`, the
/// pointer moves that far between press and release, as a hand's does.
void clickAt(QTextBrowser* browser, int at, QPoint slip = {})
{
    QTextCursor c(browser->document());
    c.setPosition(at);
    browser->setTextCursor(c);
    browser->ensureCursorVisible();
    QTextCursor next(browser->document());
    next.setPosition(at + 1);
    // The middle of the character: between its left edge and the next one's, on its line.
    const QRect left = browser->cursorRect(c), right = browser->cursorRect(next);
    const QPoint p((left.center().x() + right.center().x()) / 2, left.center().y());
    if (slip.isNull()) {
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, p);
    } else {
        QTest::mousePress(browser->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseMove(browser->viewport(), p + slip);
        QTest::mouseRelease(browser->viewport(), Qt::LeftButton, {}, p + slip);
    }
    QCoreApplication::processEvents();
}

/// The document position of the middle of the first `text` after `after` (-1 when absent).
int positionOf(QTextBrowser* browser, const QString& text, const QString& after = {})
{
    QTextDocument* d = browser->document();
    int from = 0;
    if (!after.isEmpty()) {
        const QTextCursor a = d->find(after);
        if (a.isNull())
            return -1;
        from = a.selectionEnd();
    }
    const QTextCursor c = d->find(text, from, QTextDocument::FindCaseSensitively);
    return c.isNull() ? -1 : (c.selectionStart() + c.selectionEnd()) / 2;
}

/// The document position of the speaker picture of the page.
int speakerPosition(QTextBrowser* browser)
{
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()
                && it.fragment().charFormat().toImageFormat().name().endsWith("pron.jpg"))
                return it.fragment().position();
    return -1;
}

QByteArray shownPage()
{
    QFile f(programState().TempFolder + "Temp.htm");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Stands for the desktop's handler of web addresses: what reaches it would open a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST_F(DictionaryLinksTest, SeeAlsoShowsTheWordAndTheBoxListAndLabelFollowIt)
{
    // Each word's page leads to the next word: cut anchors ("breakfas"), two-word headwords and the
    // wrap from the last word to the first are followed alike, also when the pointer slips a little.
    const struct {
        const char* from;
        const char* to;
        QPoint slip;
    } cases[] = {{"hello", "meet", {}},  {"bread", "breakfast", {}}, {"from", "get up", {}},
                 {"woman", "boy", {}}, {"sister", "teacher", QPoint(6, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        auto f = openOn(c.from);
        ASSERT_EQ(f->TextSearch->text().toStdString(), c.from);
        const QString before = f->LabelMeaning->text();
        const int link = positionOf(f->WebBrowser1, c.to, "See also:");
        ASSERT_GE(link, 0) << f->WebBrowser1->toPlainText().toStdString();
        clickAt(f->WebBrowser1, link, c.slip);

        const QByteArray page = shownPage();
        EXPECT_TRUE(page.contains(QByteArray("NAME=\"") + QByteArray(c.to).left(8))) << page.toStdString();
        EXPECT_EQ(page.count("<TABLE>"), 1) << "one entry";
        EXPECT_EQ(f->TextSearch->text().toStdString(), c.to);
        EXPECT_EQ(f->LabelMeaning->text(), labelFor(*f, c.to));
        EXPECT_NE(f->LabelMeaning->text(), before);
        EXPECT_TRUE(rows(*f).contains(c.to)) << rows(*f).join(", ").toStdString();
        EXPECT_EQ(selectedRow(*f).toStdString(), c.to);

        // Enter now opens the word the box shows, not the one it showed before.
        QTest::keyClick(f->TextSearch, Qt::Key_Return);
        EXPECT_TRUE(shownPage().contains(QByteArray("NAME=\"") + QByteArray(c.to).left(8)));
        EXPECT_EQ(f->TextSearch->text().toStdString(), c.to);
    }
}

TEST_F(DictionaryLinksTest, EnterOpensTheTypedWordAndNothingElse)
{
    auto f = openOn("hello");
    const QByteArray hello = shownPage();
    ASSERT_TRUE(hello.contains("NAME=\"hello\""));
    const QString notFound = labelFor(*f, QString()); // the small dictionary's text for an unknown word

    // Words the dictionary has, near its end too, where the list shows its last twelve entries and
    // the typed word stands below the first row.
    for (const char* word : {"teacher", "woman", "cheese", "get up", "Mother"}) {
        SCOPED_TRACE(word);
        f->TextSearch->selectAll();
        QTest::keyClicks(f->TextSearch, word);
        EXPECT_TRUE(rows(*f).contains(QString(word).toLower()));
        QTest::keyClick(f->TextSearch, Qt::Key_Return);
        EXPECT_TRUE(shownPage().contains(QByteArray("NAME=\"") + QByteArray(word).toLower() + '"')) << shownPage().toStdString();
        EXPECT_EQ(selectedRow(*f).toStdString(), QString(word).toLower().toStdString());
        EXPECT_EQ(f->TextSearch->text().toStdString(), QString(word).toLower().toStdString()) << "the box shows the headword opened";
    }

    // Words it lacks: the list stands at the nearest headword before the word (or, near the end,
    // shows the last twelve), the label says "not found", and Enter opens no other word.
    const QByteArray mother = shownPage();
    const struct {
        const char* typed;
        const char* topRow;
        const char* nearest;
    } missing[] = {{"cat", "brother", "brother"}, {"tea", "meet", "sister"}, {"zebra", "meet", "woman"}, {"aa", "boy", "boy"}};
    for (const auto& m : missing) {
        SCOPED_TRACE(m.typed);
        f->TextSearch->selectAll();
        QTest::keyClicks(f->TextSearch, m.typed);
        EXPECT_EQ(f->LabelMeaning->text(), notFound);
        ASSERT_EQ(f->ListEntry->count(), 12);
        EXPECT_EQ(f->ListEntry->item(0)->text().toStdString(), m.topRow);
        EXPECT_TRUE(rows(*f).contains(m.nearest));
        QTest::keyClick(f->TextSearch, Qt::Key_Return);
        EXPECT_EQ(shownPage(), mother) << "no other word's page";
        EXPECT_EQ(f->WebBrowser1->toPlainText().trimmed().toStdString(), "") << "the page is blanked";
        EXPECT_EQ(f->TextSearch->text().toStdString(), m.typed);
        EXPECT_EQ(f->LabelMeaning->text(), notFound);
        EXPECT_TRUE(selectedRow(*f).isEmpty()) << selectedRow(*f).toStdString();
    }
}

// The page and the label below it tell one story: a word found nowhere leaves no page of another
// word beside "not found". The label follows every change of the search box, the window's own
// opening "A" too: it shows the small dictionary's text for it.
TEST_F(DictionaryLinksTest, ThePageAndTheLabelAgree)
{
    auto f = openOn("");
    const QString notFound = labelFor(*f, QString());
    ASSERT_FALSE(notFound.isEmpty());
    EXPECT_EQ(f->TextSearch->text().toStdString(), "A");
    EXPECT_TRUE(f->WebBrowser1->toPlainText().contains("Quenda Dictionary")) << "the welcome page";
    // The demo's small dictionary has no "A": the label says so.
    EXPECT_EQ(f->LabelMeaning->text(), notFound) << "the label of the box's opening text";

    const struct {
        const char* first;
        const char* then;
    } walks[] = {{"teacher", "xyzzy"}, {"mother", "zebra"}, {"get up", "cat"}, {"teacher", " "}};
    for (const auto& w : walks) {
        SCOPED_TRACE(std::string(w.first) + " then \"" + w.then + "\"");
        f->TextSearch->selectAll();
        QTest::keyClicks(f->TextSearch, w.first);
        QTest::keyClick(f->TextSearch, Qt::Key_Return);
        ASSERT_TRUE(f->WebBrowser1->toPlainText().contains(w.first));
        EXPECT_EQ(f->LabelMeaning->text(), labelFor(*f, w.first));
        f->TextSearch->selectAll();
        QTest::keyClicks(f->TextSearch, w.then);
        QTest::keyClick(f->TextSearch, Qt::Key_Return);
        EXPECT_EQ(f->LabelMeaning->text(), notFound);
        EXPECT_EQ(f->WebBrowser1->toPlainText().trimmed().toStdString(), "") << "no page of another word";
    }

    // Opened on a word the dictionary lacks: the label says so, and no page stands beside it.
    auto g = openOn("xyzzy");
    EXPECT_EQ(g->LabelMeaning->text(), notFound);
    EXPECT_EQ(g->WebBrowser1->toPlainText().trimmed().toStdString(), "");
}

// The Farsi meaning of a meaning page stands at the page's right edge, whatever the width of the
// English lines beside it.
TEST_F(DictionaryLinksTest, TheFarsiMeaningStandsAtThePagesRightEdge)
{
    for (const char* word : {"teacher", "hello", "get up", "woman"}) {
        SCOPED_TRACE(word);
        auto f = openOn(word);
        QTextDocument* d = f->WebBrowser1->document();
        // The block of Arabic letters: the meaning.
        QTextBlock meaning;
        for (QTextBlock b = d->begin(); b.isValid() && !meaning.isValid(); b = b.next())
            for (QChar c : b.text())
                if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) {
                    meaning = b;
                    break;
                }
        ASSERT_TRUE(meaning.isValid()) << f->WebBrowser1->toPlainText().toStdString();
        const QRectF block = d->documentLayout()->blockBoundingRect(meaning);
        const QTextLine line = meaning.layout()->lineAt(0);
        ASSERT_TRUE(line.isValid());
        // A right-to-left line: its first letter stands at the right end of its text.
        const qreal inkRight = block.left() + std::max(line.cursorToX(0), line.cursorToX(meaning.length() - 1));
        const qreal pageRight = f->WebBrowser1->viewport()->width() - d->documentMargin();
        if (qEnvironmentVariableIsSet("QUENDA_GRAB_DIR"))
            f->grab().save(qEnvironmentVariable("QUENDA_GRAB_DIR") + QStringLiteral("/dictionary_meaning_%1.png").arg(word));
        EXPECT_GT(inkRight, pageRight - 16) << "ends at " << inkRight << " of " << pageRight;
        EXPECT_LE(inkRight, pageRight + 1);
    }
}

// A web address on a meaning page opens only through the program's one check of addresses: one
// whose host is not set ("invalid") is never handed to a browser.
TEST_F(DictionaryLinksTest, AMeaningPagesWebLinkOpensOnlyASetAddress)
{
    UrlCatcher system;
    QList<QUrl> handed;
    // Both the desktop's handler and the program's opener are watched: nothing reaches either.
    QDesktopServices::setUrlHandler("http", &system, "open");
    QDesktopServices::setUrlHandler("https", &system, "open");
    InternetNavigator1::setOpener([&handed](const QUrl& u) {
        handed << u;
        return true;
    });
    auto f = openOn("teacher");
    const struct {
        const char* address;
        bool opens;
    } links[] = {{"http://www.quenda.invalid/QuendaWeb/word.htm", false},
                 {"https://dictionary.invalid./teacher", false},
                 {"http://INVALID/teacher", false},
                 {"https://example.org/words/teacher", true}};
    for (const auto& l : links) {
        SCOPED_TRACE(l.address);
        handed.clear();
        system.opened.clear();
        emit f->WebBrowser1->anchorClicked(QUrl(QString::fromLatin1(l.address)));
        QCoreApplication::processEvents();
        EXPECT_TRUE(system.opened.isEmpty());
        EXPECT_EQ(handed.size(), l.opens ? 1 : 0);
        EXPECT_TRUE(f->WebBrowser1->toPlainText().contains("teacher")) << "the page stays";
    }
    InternetNavigator1::setOpener({});
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
}

// The search box shows its words whole in every look: descenders ("g", "y") are not cut.
TEST_F(DictionaryLinksTest, TheSearchBoxShowsItsTextWholeInEveryLook)
{
    // Rows where `ink` holds pixels darker than the same place of `blank`.
    auto inkRows = [](const QImage& ink, const QImage& blank) {
        int first = -1, last = -1;
        for (int y = 0; y < ink.height(); ++y)
            for (int x = 0; x < ink.width(); ++x)
                if (qGray(ink.pixel(x, y)) < 110 && qGray(blank.pixel(x, y)) >= 110) {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
        return std::pair{first, last};
    };
    for (int pack : {2, 6, 7, 8, 9, 11}) {
        SCOPED_TRACE(pack);
        programState().PackNumber = int16_t(pack);
        auto f = openOn("");
        EXPECT_EQ(f->dictionarySkin(), pack != 2);
        f->TextSearch->clearFocus(); // no text cursor among the letters
        f->TextSearch->setText(QString());
        QCoreApplication::processEvents();
        const QImage empty = f->TextSearch->grab().toImage();
        f->TextSearch->setText("gy");
        f->TextSearch->deselect();
        QCoreApplication::processEvents();
        const QImage box = f->TextSearch->grab().toImage();
        if (qEnvironmentVariableIsSet("QUENDA_GRAB_DIR"))
            f->grab().save(qEnvironmentVariable("QUENDA_GRAB_DIR") + QStringLiteral("/dictionary_search_box_%1.png").arg(pack));
        // The same letters drawn with room all round: how tall their ink is.
        QImage free(200, 120, QImage::Format_RGB32);
        free.fill(Qt::white);
        {
            QPainter p(&free);
            p.setFont(f->TextSearch->font());
            p.setPen(Qt::black);
            p.drawText(20, 80, QStringLiteral("gy"));
        }
        QImage white(free.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        const auto [freeTop, freeBottom] = inkRows(free, white);
        ASSERT_GE(freeTop, 0);
        const auto [top, bottom] = inkRows(box, empty);
        ASSERT_GE(top, 0) << "no letters in the box";
        EXPECT_GT(top, 0) << "ink at the box's top edge";
        EXPECT_LT(bottom, box.height() - 1) << "ink at the box's bottom edge";
        EXPECT_GE(bottom - top, freeBottom - freeTop - 1) << "the letters are cut: " << bottom - top + 1 << " of "
                                                          << freeBottom - freeTop + 1 << " rows";
    }
    programState().PackNumber = 2;
}

TEST_F(DictionaryLinksTest, TheListenWordAndItsPicturePlayTheWordsSound)
{
    QSignalSpy started(&Dictionary::wordPlayer(), &Dictionary::WordPlayer::started);
    for (const char* word : {"meet", "get up", "woman"}) {
        SCOPED_TRACE(word);
        auto f = openOn(word);
        const QString expected = Module1::PlayWordPronunciation(word, false); // the word's own sound
        ASSERT_FALSE(expected.isEmpty());
        QFile want(expected);
        ASSERT_TRUE(want.open(QIODevice::ReadOnly));
        const QByteArray wantBytes = want.readAll();
        want.close();

        // The word and the picture, each clicked still and with the pointer slipping a few pixels
        // (across a letter or two) between press and release.
        for (const auto& [onPicture, slip] : {std::pair{false, QPoint()}, std::pair{true, QPoint()},
                                              std::pair{false, QPoint(5, 1)}, std::pair{true, QPoint(-4, 2)}}) {
            SCOPED_TRACE(onPicture ? "picture" : "word");
            SCOPED_TRACE(slip.x());
            started.clear();
            const int at = onPicture ? speakerPosition(f->WebBrowser1) : positionOf(f->WebBrowser1, "Listen");
            ASSERT_GE(at, 0);
            clickAt(f->WebBrowser1, at, slip);
            if (qEnvironmentVariableIsSet("QUENDA_GRAB_DIR"))
                f->grab().save(qEnvironmentVariable("QUENDA_GRAB_DIR") + QStringLiteral("/dictionary_listen_%1_%2.png").arg(word, onPicture ? "picture" : "word"));
            ASSERT_EQ(started.size(), 1);
            QFile played(started.at(0).at(0).toString());
            ASSERT_TRUE(played.open(QIODevice::ReadOnly));
            EXPECT_EQ(played.readAll(), wantBytes) << "the word's own sound";
            EXPECT_FALSE(Dictionary::wordPlayer().playing().isEmpty());
            EXPECT_TRUE(shownPage().contains(QByteArray("NAME=\"") + QByteArray(word).left(8))) << "the page stays";
        }
    }
}

TEST_F(DictionaryLinksTest, TheMeaningLabelShowsFarsiPunctuation)
{
    // The small dictionary's meanings with the Farsi comma: the label shows it, not the Latin letter
    // of the same code.
    auto f = openOn("");
    for (const char* word : {"meet", "get up", "time", "name"}) {
        SCOPED_TRACE(word);
        f->TextSearch->setText(word);
        const QString shown = f->LabelMeaning->text();
        EXPECT_TRUE(shown.contains(QChar(0x060C))) << shown.toStdString();
        for (QChar c : shown)
            EXPECT_FALSE(c.unicode() >= 0x80 && c.unicode() <= 0xFF) << shown.toStdString();
    }
}

// The meaning label below the page shows each meaning whole, its first (rightmost) letter clear of
// the label's edge, in the display font and without it; so does the not-found text.
TEST_F(DictionaryLinksTest, EveryMeaningStandsWholeInsideItsLabel)
{
    for (bool displayFont : {true, false}) {
        const int id = displayFont ? QFontDatabase::addApplicationFont(demoEditionFolder() + "123.tzh/Fon/Quend.fon") : -1;
        ASSERT_TRUE(!displayFont || id >= 0);
        auto f = openOn("");
        for (const char* word : {"mother", "father", "teacher", "zzzz"}) {
            SCOPED_TRACE(std::string(word) + (displayFont ? " in the display font" : " without the display font"));
            f->TextSearch->setText(word);
            EXPECT_EQ(WindowLabels::cutAtTheRight(f.get(), f->LabelMeaning).toStdString(), "");
        }
        f.reset();
        if (displayFont)
            QFontDatabase::removeApplicationFont(id);
    }
}

// Runs in a process of its own: this test program otherwise plays silently, keeping time only.
TEST_F(DictionaryLinksTest, TheListenWordIsHeardOnTheSoundServer)
{
    if (qEnvironmentVariableIsEmpty("QUENDA_DIC_HEARD_CHILD")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QUENDA_AUDIO_SILENT");
        env.insert("QUENDA_DIC_HEARD_CHILD", "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=DictionaryLinksTest.TheListenWordIsHeardOnTheSoundServer"});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray out = child.readAll();
        if (out.contains("[  SKIPPED ]"))
            GTEST_SKIP() << out.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        return;
    }
    if (QMediaDevices::audioOutputs().isEmpty() || QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "no audio device (start the test sound server)";
    Audio::setAudioBackend(nullptr);
    auto f = openOn("teacher");
    // The picture first, heard to its end: the word after it must be heard as well.
    clickAt(f->WebBrowser1, speakerPosition(f->WebBrowser1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dictionary::wordPlayer().playing().isEmpty(); }, 10000));

    // Record what the sink plays, from before the press until after the word.
    Audio::PcmBuffer empty;
    empty.sampleRate = 22050;
    empty.channels = 1;
    const QString target = dir() + "heard.wav";
    ASSERT_TRUE(Audio::writeWavFile(target, empty));
    Audio::MMControl recorder;
    recorder.FileName = target;
    recorder.setCommand("open");
    recorder.setUpdateInterval(50);
    recorder.setCommand("Record");
    ASSERT_EQ(recorder.Error(), 0) << recorder.ErrorMessage().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.Position() > 100; }, 10000));

    clickAt(f->WebBrowser1, positionOf(f->WebBrowser1, "Listen"));
    EXPECT_FALSE(Dictionary::wordPlayer().playing().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Dictionary::wordPlayer().playing().isEmpty(); }, 10000))
        << "the device closes when the word ends";
    QTest::qWait(300);
    recorder.setCommand("Stop");
    recorder.setCommand("Save");
    QFile heard(target);
    ASSERT_TRUE(heard.open(QIODevice::ReadOnly));
    const QByteArray data = heard.readAll().mid(44);
    int loud = 0;
    for (int i = 0; i + 1 < data.size(); i += 2)
        loud += std::abs(int16_t(uint8_t(data[i]) | (uint8_t(data[i + 1]) << 8))) > 1500;
    EXPECT_GT(loud, 22050 / 20) << "the spoken word reached the sink";
}


// The composed meaning page's wrappers, one a section and never closed, so each inside the one
// before, take the page's width; a table an entry holds of its own keeps the width it leaves open.
TEST_F(QuendaTest, OnlyTheComposedPagesEntryWrappersTakeThePagesWidth)
{
    const QString page = writeFile(
        "Temp.htm",
        "<html><head><title>Dictionary</title></head><body><!--end-->"
        "<TABLE><TR><TD><A NAME=\"hello\"></A><h3>hello</h3><p>a greeting</p>"
        "<table border=1><tr><td>hi</td><td>hey</td></tr></table><!--end-->"
        "<TABLE><TR><TD><A NAME=\"name\"></A><h3>name</h3><p>what one is called</p><!--end-->");
    Dictionary::DicBrowser browser;
    browser.resize(500, 400);
    browser.navigate(page);
    QList<QTextTable*> wrappers, ownTables;
    QList<QTextFrame*> frames{browser.document()->rootFrame()};
    while (!frames.isEmpty()) {
        QTextFrame* frame = frames.takeFirst();
        frames += frame->childFrames();
        if (auto* table = qobject_cast<QTextTable*>(frame))
            (table->columns() == 1 ? wrappers : ownTables) << table;
    }
    ASSERT_EQ(wrappers.size(), 2);
    ASSERT_EQ(ownTables.size(), 1);
    for (QTextTable* wrapper : wrappers)
        EXPECT_EQ(wrapper->format().width(), QTextLength(QTextLength::PercentageLength, 100));
    EXPECT_EQ(ownTables[0]->format().width().type(), QTextLength::VariableLength) << "the entry's own table as it was";
}

} // namespace

#include "FormQuendaDicLinksTest.moc"
