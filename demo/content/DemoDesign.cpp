// The design folder: every page file of the page archive as a loose file in "Res/UNI" (the folder
// the packing tool packs, so packing it untouched gives the installed archive again), book 2's
// pictures and sounds of its first two units in "123.tzh/<book>" (the launcher's "Design" switch
// opens them), and the template that new learner recordings start from.
#include "DemoContent.h"

#include "content/BookCatalogue.h"
#include "core/ProgramState.h"
#include "page/PageObjectRecord.h"
#include "page/PageRenderer.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace Demo {

namespace {

bool writeLoose(const QString& path, const QByteArray& bytes, QString* error)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

/// One second of silence, 22,050 Hz mono 16-bit PCM: what a recording is made over.
QByteArray silentWave()
{
    constexpr int rate = 22050;
    QByteArray wav = toneWave(1, 440);
    // toneWave's header with a silent body of one second.
    QByteArray pcm(rate * 2, '\0');
    QByteArray out = wav.left(4);
    const auto le32 = [](QByteArray& b, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    le32(out, uint32_t(36 + pcm.size()));
    out += wav.mid(8, 32);
    le32(out, uint32_t(pcm.size()));
    return out + pcm;
}

/// The canonical WAV at half its rate: the same samples played at half speed.
QByteArray slowerWave(QByteArray wav)
{
    if (wav.size() < 44)
        return wav;
    const auto le32 = [&](int at) {
        return uint32_t(uint8_t(wav[at])) | uint32_t(uint8_t(wav[at + 1])) << 8 | uint32_t(uint8_t(wav[at + 2])) << 16
               | uint32_t(uint8_t(wav[at + 3])) << 24;
    };
    const auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(24, le32(24) / 2);
    put32(28, le32(28) / 2);
    return wav;
}

PageObjectRecord scriptLine(const QString& sound, int left, int top, int from, int to, const QString& english)
{
    PageObjectRecord o = pageObject(1, OTSoundHyperlink, left, top, left + 220, top + 18);
    o.Associate = 14;
    o.Color = 1;                               // the character who speaks it
    o.PageObjectFont.FontName = PageFile::blankText(); // no second sound
    o.PicID = sound;
    o.PicDown = QString::number(from);
    o.PicMove = QString::number(to);
    o.Text = QStringLiteral("//") + english;
    return o;
}

/// The movie object of the design page and the words under it: it plays unit 2's movie (unit 1 has
/// none), on unit 1's page, so the page says whose movie it is.
constexpr int kMovieLeft = 70, kMovieTop = 510, kMovieSize = 40;
const char* const kMovieCaption = "Unit 2's movie";

/// The two check-box groups of the design page: one row a group, one column an answer.
constexpr int kCheckLeft = 500, kCheckTop = 400, kCheckStep = 40, kCheckSize = 22;
/// What each row and column of them answers: the Select box's texts ask her to say two words.
const char* const kCheckQuestion = "Did you say each word aloud?";
const char* const kCheckColumns[] = {"Yes", "No"};
const char* const kCheckRows[] = {"hello", "name"};

/// What an author checks in design mode: a Select box over two texts, two check-box groups and
/// script lines whose segments overlap.
QList<PageObjectRecord> designObjects(const QString& book)
{
    QList<PageObjectRecord> list;
    PageObjectRecord select = pageObject(1, OTSelectMode, 500, 300, 740, 380);
    select.PageObjectFont.FontSize = 8;
    list << select;
    for (int i = 0; i < 2; ++i) {
        PageObjectRecord t = pageObject(1, OTText, 520, 310 + 30 * i, 700, 330 + 30 * i);
        // Words a learner reads: two of the unit's words and what to do with them.
        t.Text = i == 0 ? QStringLiteral("Words: hello, name") : QStringLiteral("Say each word aloud");
        t.PageObjectFont.FontSize = 10;
        list << t;
    }
    for (int group = 1; group <= 2; ++group) {
        for (int i = 0; i < 2; ++i) {
            const int left = kCheckLeft + kCheckStep * i, top = kCheckTop + kCheckStep * (group - 1);
            PageObjectRecord c = pageObject(1, OTCheckBox, left, top, left + kCheckSize, top + kCheckSize);
            c.Text = QString::number(group);
            // What the check-box dialog shows: two boxes of 22 pixels, 18 apart.
            c.Picmask = QStringLiteral("2");
            c.PicMove = QStringLiteral("22");
            c.PersonajID = 18;
            list << c;
        }
    }
    const QString sound = u'1' + book + QStringLiteral("U01S01.wav");
    list << scriptLine(sound, 20, 470, 0, 1200, QStringLiteral("First line"));
    list << scriptLine(sound, 260, 470, 900, 2000, QStringLiteral("Overlaps the first"));
    list << scriptLine(sound, 500, 470, 0, 1200, QStringLiteral("Same as the first"));

    // One object of each kind that has an editor of its own, for the author to open.
    const auto icon = [](PageObjectRecord o, const QString& name) {
        o.PicID = name;
        o.PicDown = name + QStringLiteral("Down");
        o.PicMove = name + QStringLiteral("Move");
        return o;
    };
    PageObjectRecord s0 = icon(pageObject(1, OTSound, 20, 510, 52, 542), QStringLiteral("Sound"));
    s0.Text = sound;
    s0.BackColor = 1500;
    // The book's unit-2 movie: the author's sample of a movie link (the Movie Link dialog lists it).
    PageObjectRecord movie = icon(pageObject(1, OTMovie, kMovieLeft, kMovieTop, kMovieLeft + kMovieSize,
                                             kMovieTop + kMovieSize),
                                  QStringLiteral("Movie"));
    movie.Text = book + QStringLiteral("U02.avi");
    movie.Picmask = book + QStringLiteral("U02.tit");
    PageObjectRecord role = icon(pageObject(1, OTRolePlay, 120, 510, 160, 550), QStringLiteral("RolePlay"));
    role.Text = sound + QStringLiteral(":Anna,Ben,");
    role.BackColor = 2;
    PageObjectRecord link = pageObject(1, OTHyperlink, 170, 510, 250, 535);
    link.Text = book + QStringLiteral("U01L02");
    PageObjectRecord linkIcon = icon(pageObject(1, OTHyperlinkIcon, 260, 510, 300, 550), QStringLiteral("Info1"));
    linkIcon.Text = book + QStringLiteral("Help.htm");
    PageObjectRecord soundLink = pageObject(1, OTSoundHyperlink, 310, 510, 370, 530);
    soundLink.Text = sound;
    PageObjectRecord message = icon(pageObject(1, OTMessage, 380, 510, 420, 550), QStringLiteral("Message"));
    message.Text = book + QStringLiteral("U01L01.jpg");
    PageObjectRecord messageText = icon(pageObject(1, OTMessageText, 430, 510, 470, 550), QStringLiteral("Message1"));
    messageText.Text = QStringLiteral("Remember: the past of go is went.");
    PageObjectRecord tip = pageObject(1, OTshapeTip, 480, 510, 560, 550);
    tip.Text = QStringLiteral("A tip");
    tip.PageObjectFont.FontSize = 16;
    tip.BackColor = 0x80FFFF;
    PageObjectRecord mark = pageObject(1, OTCheckMark, 570, 510, 594, 534);
    // The sign is the symbol font's: in the page's text font the same code is a "ü".
    mark.Text = QString(QChar(0xFC));
    mark.PageObjectFont.FontName = QStringLiteral("Wingdings");
    mark.PageObjectFont.FontSize = 24;
    mark.BackColor = -1;
    list << s0 << movie << role << link << linkIcon << soundLink << message << messageText << tip << mark;
    // A line over the unit's MP3 listening, and one whose second sound is the same sentence spoken
    // slower, with its own stretch.
    list << scriptLine(u'1' + book + QStringLiteral("U02L01.mp3"), 20, 440, 300, 1800, QStringLiteral("Over an MP3 sound"));
    PageObjectRecord slow = scriptLine(sound, 260, 440, 0, 1200, QStringLiteral("Say it slowly"));
    slow.Text = QStringLiteral("Farsi meaning//Say it slowly");
    slow.Picmask = QStringLiteral("4");
    slow.PageObjectFont.FontName = u'1' + book + QStringLiteral("U01S01B.wav");
    slow.StartPos2 = 0;
    slow.EndPos2 = 2400;
    list << slow;
    return list;
}

} // namespace

void addDesignPage(Edition& edition)
{
    const QString book = BookCatalogue::edition10BookCode(2);
    const QString designPage = book + QStringLiteral("U01A01.Con");
    QList<PageObjectRecord> design = PageFile::decodeRecords(edition.pageMember(designPage));
    design << designObjects(book);
    edition.addPageMember(designPage, PageFile::encodeRecords(design));
    const QString designKey = book + QStringLiteral("U01A01");
    QByteArray picture = edition.bookMembers().value(book).value(designKey + QStringLiteral(".jpg"));
    if (!picture.isEmpty()) {
        picture = captionedPagePicture(designKey, picture, kMovieLeft - 40, kMovieTop + kMovieSize + 2,
                                       kMovieSize + 80, 22, QString::fromLatin1(kMovieCaption));
        // The check boxes ask something a learner can answer: the question and its answers over
        // the columns, the word of each row after it.
        const int labelTop = kCheckTop - 19;
        picture = captionedPagePicture(designKey, picture, 150, labelTop, kCheckLeft - 160, 18,
                                       QString::fromLatin1(kCheckQuestion), Qt::AlignRight | Qt::AlignVCenter);
        for (int i = 0; i < 2; ++i)
            picture = captionedPagePicture(designKey, picture, kCheckLeft + kCheckStep * i - 9, labelTop,
                                           kCheckSize + 18, 18, QString::fromLatin1(kCheckColumns[i]));
        for (int row = 0; row < 2; ++row)
            picture = captionedPagePicture(designKey, picture, kCheckLeft + kCheckStep + kCheckSize + 10,
                                           kCheckTop + kCheckStep * row, 100, kCheckSize,
                                           QString::fromLatin1(kCheckRows[row]), Qt::AlignLeft | Qt::AlignVCenter);
        edition.addBookMember(book, designKey + QStringLiteral(".jpg"), picture);
    }

    // What the page's objects open: the slower second sound of a script line (the first sentence at
    // half speed) and a document for the link icons.
    const QMap<QString, QByteArray> bookFiles = edition.bookMembers().value(book);
    const QByteArray first = bookFiles.value(u'1' + book + QStringLiteral("U01S01.wav"));
    if (!first.isEmpty())
        edition.addBookMember(book, u'1' + book + QStringLiteral("U01S01B.wav"), slowerWave(first));
    edition.addBookMember(book, book + QStringLiteral("Help.htm"),
                          "<html><body><h1>Help</h1><p>How to use this unit.</p></body></html>\r\n");
}

bool fitPageFiles(Edition& edition, const QString& resourceLibrary, QString* error)
{
    // The page window draws an author's page in design mode and sizes its icons and texts from what
    // it draws; the files hold those sizes already, so a page opened and left untouched is saved as
    // it was, byte for byte.
    ProgramState& s = programState();
    const ProgramState before = s;
    s.ResourceDllHandle = Platform::loadResourceLibrary(resourceLibrary);
    if (!s.ResourceDllHandle) {
        s = before;
        *error = QStringLiteral("cannot read the resource library %1").arg(resourceLibrary);
        return false;
    }
    s.DesignMode = true;
    s.EditionNumber = 10;
    s.PackNumber = 2;
    QImage scratch(1024, 768, QImage::Format_RGB32);
    Page::PageSurface surface(&scratch);
    for (auto it = edition.pageMembers().begin(); it != edition.pageMembers().end(); ++it) {
        const QString name = it.key();
        if (!name.endsWith(QStringLiteral(".Con"), Qt::CaseInsensitive)
            && !name.endsWith(QStringLiteral(".Can"), Qt::CaseInsensitive))
            continue;
        QList<PageObjectRecord> records = PageFile::decodeRecords(it.value());
        for (PageObjectRecord& o : records)
            if (o.Lock != VbTrue)
                Module1::DrawPageObject(o, surface);
        const QByteArray fitted = PageFile::encodeRecords(records);
        if (fitted != it.value())
            edition.addPageMember(name, fitted);
    }
    Platform::freeResourceLibrary(s.ResourceDllHandle);
    s = before;
    return true;
}

bool writeDesignCopy(const Edition& edition, QString* error)
{
    const QString book = BookCatalogue::edition10BookCode(2);
    const QStringList units = {book + QStringLiteral("UAA"), book + QStringLiteral("U01"), book + QStringLiteral("U02")};
    auto ours = [&](const QString& name) {
        if (name.compare(book + QStringLiteral("Help.htm"), Qt::CaseInsensitive) == 0)
            return true;
        for (const QString& u : units)
            if (name.startsWith(u, Qt::CaseInsensitive) || name.startsWith(u'1' + u, Qt::CaseInsensitive))
                return true;
        return false;
    };
    const QString root = edition.root();
    const QMap<QString, QByteArray> bookFiles = edition.bookMembers().value(book);
    for (auto it = bookFiles.begin(); it != bookFiles.end(); ++it)
        if (ours(it.key()) && !writeLoose(root + QStringLiteral("/123.tzh/") + book + u'/' + it.key(), it.value(), error))
            return false;

    // Every member of the page archive, as the packing tool takes it (subtitles in plain text).
    for (auto it = edition.pageMembers().begin(); it != edition.pageMembers().end(); ++it)
        if (!writeLoose(root + QStringLiteral("/Res/UNI/") + it.key(), it.value(), error))
            return false;

    return writeLoose(root + QStringLiteral("/123.tzh/Wav/STU0L0R000.WAV"), silentWave(), error);
}

} // namespace Demo
