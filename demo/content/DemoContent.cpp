#include "DemoContent.h"

#include "content/ArchivePacker.h"
#include "content/IndexedStringFile.h"
#include "content/MessageTexts.h"
#include "core/ProgramState.h"
#include "page/PageObjectRecord.h"
#include "platform/CodePage.h"
#include "platform/SafeSave.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Demo {
namespace {

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString why;
    if (Platform::writeFileAtomically(path, bytes, &why))
        return true;
    if (error)
        *error = why + u' ' + path;
    return false;
}

/// Stages the files in a folder of their own and packs them with the given packing command.
template <typename Pack>
bool packFolder(const QMap<QString, QByteArray>& files, const QString& outputFolder, Pack pack, QString* error)
{
    QTemporaryDir stage;
    if (!stage.isValid()) {
        *error = QStringLiteral("cannot make a staging folder");
        return false;
    }
    QStringList names;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!writeFile(stage.path() + u'/' + it.key(), it.value(), error))
            return false;
        names << it.key();
    }
    QDir().mkpath(outputFolder);
    Packer::Options options;
    options.notice = [](const QString& text) {
        if (!text.contains(QStringLiteral("PCM format"))) // the placeholder sounds are PCM on purpose
            std::fprintf(stderr, "%s\n", qPrintable(text));
    };
    const Packer::Result r = pack(stage.path(), Packer::FileList(stage.path(), QStringLiteral("*")), outputFolder, options);
    if (!r.ok)
        *error = r.error;
    return r.ok;
}

void appendLe16(QByteArray& b, int v)
{
    char x[2];
    qToLittleEndian<int16_t>(int16_t(v), x);
    b.append(x, 2);
}

void appendLe32(QByteArray& b, int v)
{
    char x[4];
    qToLittleEndian<int32_t>(v, x);
    b.append(x, 4);
}

QString pageKey(const QString& book, const QString& unit, const QString& letter, int page)
{
    return book + unit + letter + QStringLiteral("%1").arg(page, 2, 10, QLatin1Char('0'));
}

} // namespace

QStringList contentsLines(const Lessons& lessons)
{
    QStringList lines{QStringLiteral("Contents: press a unit to open it")};
    for (const Unit& u : lessons.units)
        lines << QStringLiteral("Unit %1: %2").arg(u.number, u.title);
    // The unit after the lessons is linked too. A book opened in four parts shows this page in its
    // first part (units 1 to 4), so the later units are named by no number that part lacks.
    lines << QStringLiteral("Unit %1: one page").arg(lessons.units.size() + 1, 2, 10, QLatin1Char('0'))
          << QStringLiteral("Each later unit has one page too.");
    return lines;
}

QList<PageObjectRecord> contentsLinks(const QString& book, const Lessons& lessons)
{
    // pagePicture() writes line i at y = 110 + 40 i; line 0 is the heading of the list.
    QList<PageObjectRecord> links;
    const int units = int(lessons.units.size()) + 1; // the lessons' units and the first unit past them
    for (int i = 0; i < units; ++i) {
        const int top = 110 + 40 * (i + 1);
        PageObjectRecord link = pageObject(PageFileCon, OTHyperlink, 24, top - 2, 520, top + 32);
        link.Text = pageKey(book, QStringLiteral("U%1").arg(i + 1, 2, 10, QLatin1Char('0')), QStringLiteral("L"), 1);
        links << link;
    }
    return links;
}

QList<int> Unit::speakers() const
{
    QList<int> roles;
    for (const DialogueLine& l : dialogue)
        if (!roles.contains(l.role))
            roles.append(l.role);
    return roles;
}

QString Lessons::rolePlayNames(const Unit& u) const
{
    QString names;
    for (int role : u.speakers())
        names += characters.value(role) + u',';
    return names;
}

bool Lessons::load(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString() + u' ' + path;
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parse);
    if (!doc.isObject()) {
        *error = path + QStringLiteral(": ") + parse.errorString();
        return false;
    }
    const QJsonObject root = doc.object();
    const QJsonObject chars = root.value(QStringLiteral("characters")).toObject();
    for (auto it = chars.begin(); it != chars.end(); ++it)
        characters.insert(it.key().toInt(), it.value().toString());
    for (const QJsonValue& v : root.value(QStringLiteral("units")).toArray()) {
        const QJsonObject o = v.toObject();
        Unit u;
        u.number = o.value(QStringLiteral("unit")).toString();
        u.title = o.value(QStringLiteral("title")).toString();
        for (const QJsonValue& l : o.value(QStringLiteral("dialogue")).toArray()) {
            const QJsonObject lo = l.toObject();
            u.dialogue.append({lo.value(QStringLiteral("role")).toInt(), lo.value(QStringLiteral("en")).toString(),
                               lo.value(QStringLiteral("fa")).toString()});
        }
        u.json = o;
        units.append(u);
    }
    grammar = root.value(QStringLiteral("grammar")).toArray();
    dictionary = root.value(QStringLiteral("dictionary")).toArray();
    if (units.isEmpty()) {
        *error = path + QStringLiteral(": no units");
        return false;
    }
    return true;
}

void Edition::addBookMember(const QString& bookCode, const QString& fileName, const QByteArray& bytes)
{
    m_bookMembers[bookCode].insert(fileName, bytes);
}

void Edition::addPageMember(const QString& fileName, const QByteArray& bytes)
{
    m_pageMembers.insert(fileName, bytes);
}

void Edition::addMessage(int code, const QString& text)
{
    m_messages.insert(code, text);
}

bool Edition::write(QString* error) const
{
    for (auto it = m_bookMembers.begin(); it != m_bookMembers.end(); ++it) {
        if (!packFolder(it.value(), m_root + QStringLiteral("/123.tzh/") + it.key(), Packer::JoinMedia, error))
            return false;
        // The combined pack reads the edition's books part by part ("Index1.idx" + "joined1.dlx" ...).
        bool edition10 = false;
        for (int b = 0; b < 4; ++b)
            edition10 = edition10 || it.key() == BookCatalogue::edition10BookCode(b);
        if (!edition10)
            continue;
        QMap<QString, QByteArray> parts = it.value();
        const QMap<QString, QByteArray> own = m_partsMembers.value(it.key());
        for (auto m = own.cbegin(); m != own.cend(); ++m)
            parts.insert(m.key(), m.value());
        if (!packFolder(parts, m_root + QStringLiteral("/123.tzh/") + it.key(), Packer::JoinCorvane, error))
            return false;
    }
    // The sentence sounds with their long names, complemented as edition 14 (the edition that reads
    // them from its script lines and word links) keeps them; an end marker closes the last member.
    if (!m_sentenceMembers.isEmpty()) {
        QMap<QString, QByteArray> sentences = m_sentenceMembers;
        sentences.insert(QStringLiteral("zzz.wav"), QByteArray(4, '\0'));
        programState().LauncherProgram = 14;
        if (!packFolder(sentences, m_root + QStringLiteral("/123.tzh/A"), Packer::JoinMediaLarge, error))
            return false;
    }
    // Edition 10 keeps its page archive complemented, as the packing tool's edition button sets it.
    programState().LauncherProgram = 10;
    programState().PageArchiveInverted = true;
    if (!m_pageMembers.isEmpty()
        && !packFolder(m_pageMembers, m_root + QStringLiteral("/Res/UNI"), Packer::JoinPageFiles, error))
        return false;
    if (!m_messages.isEmpty()) {
        QByteArray text;
        for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
            const Platform::AnsiText line = Platform::encodeAnsi(QString::number(it.key()) + it.value());
            if (!line.ok()) {
                *error = QStringLiteral("message %1 holds characters the code page lacks: %2").arg(it.key()).arg(line.unmappable);
                return false;
            }
            text += line.bytes + "\r\n";
        }
        if (!writeFile(m_root + QStringLiteral("/123.tzh/bin/msg.bin"), text, error))
            return false;
    }
    return true;
}

QByteArray jpegBytes(const QImage& image, int quality)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return jpeg;
}

QString pagePlace(const QString& pageKey)
{
    // Book code (letters and a digit), "U", the unit (digits, or letters for a part's start), the
    // part's letter, the page number.
    static const QRegularExpression key(QStringLiteral("^([A-Za-z]{1,2}\\d)U([A-Za-z]{2,3}|\\d{2,3})([A-Za-z])(\\d{2})$"));
    const QRegularExpressionMatch m = key.match(pageKey);
    if (!m.hasMatch())
        return QString();
    QString book = Module1::GetBookTitle(m.captured(1));
    if (book.isEmpty())
        book = QStringLiteral("Book %1").arg(m.captured(1).right(1));
    const QString unitCode = m.captured(2);
    bool digits = false;
    const int unitNumber = unitCode.toInt(&digits);
    QString unit;
    if (digits)
        unit = QStringLiteral("Unit %1").arg(unitNumber);
    else if (unitCode.toUpper().startsWith(QStringLiteral("UA")) || unitCode.toUpper() == u"AA" || unitCode.toUpper() == u"AAA")
        unit = QStringLiteral("Start");
    else
        unit = QStringLiteral("Part %1").arg(unitCode.at(0).toUpper().unicode() - u'A' + 1);
    static const QHash<QChar, QString> parts = {
        {u'L', QStringLiteral("Lesson")},     {u'A', QStringLiteral("Activities")}, {u'G', QStringLiteral("Grammar")},
        {u'W', QStringLiteral("Work Book")},  {u'q', QStringLiteral("Start")},      {u'E', QStringLiteral("Exercises")},
        {u'M', QStringLiteral("Lesson 2")},   {u'R', QStringLiteral("Review")},     {u'S', QStringLiteral("Story")},
        {u'B', QStringLiteral("Vocabulary")},
    };
    const QString part = parts.value(m.captured(3).at(0), QStringLiteral("Page"));
    return QStringLiteral("%1 - %2 - %3, page %4").arg(book, unit, part).arg(m.captured(4).toInt());
}

namespace {

/// Every page picture's key and the words at its head, as drawn.
QMap<QString, QString>& pageHeadings()
{
    static QMap<QString, QString> headings;
    return headings;
}

/// Every page picture's key and the title and lines drawn below its head.
QMap<QString, QStringList>& pageTexts()
{
    static QMap<QString, QStringList> texts;
    return texts;
}

/// Draws a one-line text in `box`, its font made smaller where the text is wider than the box, so a
/// long book title is read whole.
void drawFitted(QPainter& p, QFont font, const QRect& box, const QString& text)
{
    p.setFont(font);
    while (font.pixelSize() > 12 && p.fontMetrics().horizontalAdvance(text) > box.width()) {
        font.setPixelSize(font.pixelSize() - 1);
        p.setFont(font);
    }
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace

QString pageHeading(const QString& pageKey)
{
    const QString place = pagePlace(pageKey);
    pageHeadings().insert(pageKey, place);
    return place;
}

void notePageTexts(const QString& key, const QStringList& texts)
{
    pageTexts().insert(key, texts);
}

bool writePageHeadings(const QString& folder, QString* error)
{
    QByteArray list;
    for (auto it = pageHeadings().cbegin(); it != pageHeadings().cend(); ++it)
        list += (it.key() + u'\t' + it.value() + u'\n').toUtf8();
    QByteArray texts;
    for (auto it = pageTexts().cbegin(); it != pageTexts().cend(); ++it)
        texts += (it.key() + u'\t' + it.value().join(u'\t') + u'\n').toUtf8();
    return writeFile(folder + QStringLiteral("/page-headings.txt"), list, error)
           && writeFile(folder + QStringLiteral("/page-texts.txt"), texts, error);
}

QByteArray pagePicture(const QString& pageKey, const QString& heading, const QStringList& lines, int height)
{
    QImage image(kWidePageWidth, std::max(height, kWidePageHeight), QImage::Format_RGB32);
    image.fill(QColor(250, 246, 232));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 110, 160), 6));
    p.drawRect(image.rect().adjusted(3, 3, -4, -4));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(QColor(120, 120, 120));
    // Where the page stands, at the left: the page area shows the page's left 680 pixels first.
    p.drawText(QRect(20, 14, 720, 24), Qt::AlignLeft | Qt::AlignVCenter, pageHeading(pageKey));
    font.setPixelSize(30);
    font.setBold(true);
    p.setPen(QColor(40, 60, 110));
    drawFitted(p, font, QRect(20, 44, 720, 44), heading);
    font.setPixelSize(20);
    font.setBold(false);
    p.setFont(font);
    p.setPen(Qt::black);
    pageTexts().insert(pageKey, QStringList{heading} + lines);
    int y = 110;
    for (const QString& line : lines) {
        p.drawText(QRect(30, y, 700, 30), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 40;
    }
    p.end();
    return jpegBytes(image, 85);
}

QByteArray captionedPagePicture(const QString& pageKey, const QByteArray& jpeg, int left, int top, int width,
                                int height, const QString& caption, int alignment)
{
    QImage image = QImage::fromData(jpeg, "JPEG");
    if (image.isNull())
        return jpeg;
    image = image.convertToFormat(QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(left, top, width, height), alignment, caption);
    p.end();
    pageTexts()[pageKey] << caption;
    return jpegBytes(image, 85);
}

QByteArray smallPagePicture(const QString& pageKey, const QString& heading, const QString& line)
{
    // Dark grey on flat light grey at a low quality: the blank blocks cost next to nothing.
    QImage image(kWidePageWidth, kWidePageHeight, QImage::Format_Grayscale8);
    image.fill(QColor(236, 236, 236));
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(QColor(110, 110, 110));
    p.drawText(QRect(20, 14, 720, 24), Qt::AlignLeft | Qt::AlignVCenter, pageHeading(pageKey));
    font.setPixelSize(24);
    font.setBold(true);
    p.setPen(Qt::black);
    drawFitted(p, font, QRect(20, 44, 720, 40), heading);
    font.setPixelSize(18);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(30, 110, 700, 30), Qt::AlignLeft | Qt::AlignVCenter, line);
    pageTexts().insert(pageKey, {heading, line});
    p.end();
    return jpegBytes(image, 50);
}

QByteArray toneWave(int milliseconds, int hertz)
{
    constexpr int rate = 22050;
    const int samples = rate * milliseconds / 1000;
    QByteArray pcm;
    pcm.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const double fade = std::min(1.0, std::min(i, samples - i) / (rate * 0.02));
        appendLe16(pcm, int(3000 * fade * std::sin(2 * M_PI * hertz * i / rate)));
    }
    QByteArray wav = "RIFF";
    appendLe32(wav, 36 + pcm.size());
    wav += "WAVEfmt ";
    appendLe32(wav, 16);
    appendLe16(wav, 1); // PCM
    appendLe16(wav, 1);
    appendLe32(wav, rate);
    appendLe32(wav, rate * 2);
    appendLe16(wav, 2);
    appendLe16(wav, 16);
    wav += "data";
    appendLe32(wav, pcm.size());
    return wav + pcm;
}

bool writeRecordingTemplates(const QString& root, QString* error)
{
    const auto silence = [](int rate, int bits) {
        const int bytes = rate * bits / 8; // one second, mono
        QByteArray wav("RIFF");
        appendLe32(wav, 36 + bytes);
        wav += "WAVEfmt ";
        appendLe32(wav, 16);
        appendLe16(wav, 1);
        appendLe16(wav, 1);
        appendLe32(wav, rate);
        appendLe32(wav, bytes);
        appendLe16(wav, bits / 8);
        appendLe16(wav, bits);
        wav += "data";
        appendLe32(wav, bytes);
        return wav + QByteArray(bytes, bits == 8 ? char(0x80) : '\0'); // 8-bit silence is the middle value
    };
    const QString folder = root + QStringLiteral("/123.tzh/Wav/");
    return writeFile(folder + QStringLiteral("Sample44k.wav"), silence(44100, 16), error)
           && writeFile(folder + QStringLiteral("sample22K8.wav"), silence(22050, 8), error);
}

void addDemoContent(const Lessons& lessons, Edition& edition)
{
    // Book archives of the four books of edition 10: a start page, one dialogue page per unit with
    // one sound per dialogue line ("1" + page-key style names, which are no pages), an end marker.
    for (int b = 0; b < 4; ++b) {
        const QString book = BookCatalogue::edition10BookCode(b);
        const QString title = Module1::GetBookTitle(book);
        // The book's contents on its unit page, each line a link to the unit's lesson: a look whose
        // page window has no unit buttons (pack 5) reaches the units from here.
        const QString contentsKey = pageKey(book, QStringLiteral("UAA"), QStringLiteral("L"), 1);
        edition.addBookMember(book, contentsKey + ".jpg", pagePicture(contentsKey, title, contentsLines(lessons)));
        edition.addPageMember(contentsKey + ".Con", PageFile::encodeRecords(contentsLinks(book, lessons)));
        for (const Unit& u : lessons.units) {
            const QString unit = u'U' + u.number;
            const QString key = pageKey(book, unit, QStringLiteral("L"), 1);
            QStringList lines;
            for (const DialogueLine& l : u.dialogue)
                lines << lessons.characters.value(l.role) + QStringLiteral(": ") + l.english;
            edition.addBookMember(book, key + ".jpg",
                                  pagePicture(key, QStringLiteral("Unit %1: %2").arg(u.number, u.title), lines));
            for (int i = 0; i < u.dialogue.size(); ++i)
                edition.addBookMember(book, u'1' + book + unit + QStringLiteral("S%1.wav").arg(i + 1, 2, 10, QLatin1Char('0')),
                                      toneWave(300 + 40 * int(u.dialogue[i].english.size()), 330 + 40 * (u.dialogue[i].role % 4)));
        }
        // The openers give each of these books 16 units and the next-unit button walks to the last
        // of them: the units past the lessons have a page too, which says where the lessons are.
        for (int n = int(lessons.units.size()) + 1; n <= kBookUnits; ++n) {
            const QString unit = QStringLiteral("U%1").arg(n, 2, 10, QLatin1Char('0'));
            const QString key = pageKey(book, unit, QStringLiteral("L"), 1);
            edition.addBookMember(book, key + ".jpg",
                                  pagePicture(key, QStringLiteral("Unit %1").arg(n, 2, 10, QLatin1Char('0')),
                                              {QStringLiteral("This unit has no lessons in the demo edition."),
                                               QStringLiteral("The demo edition's lessons are units 1 to %1.")
                                                   .arg(lessons.units.size())}));
        }
        // The single-book packs open parts 2 to 4 (units 5 to 8, 9 to 12, 13 to 16) at their own start
        // page; the demo's lessons stop early, so each part's start page says what it holds.
        static const char* const parts[] = {"UBB", "UCC", "UDD"};
        for (int p = 0; p < 3; ++p) {
            const QString key = pageKey(book, QString::fromLatin1(parts[p]), QStringLiteral("q"), 1);
            edition.addBookMember(book, key + ".jpg",
                                  pagePicture(key, QStringLiteral("%1: part %2").arg(title).arg(p + 2),
                                              {QStringLiteral("Units %1 to %2").arg(4 * p + 5).arg(4 * p + 8),
                                               QStringLiteral("The demo edition's lessons are in part 1 (units 1 to %1).")
                                                   .arg(lessons.units.size())}));
        }
        edition.addBookMember(book, QStringLiteral("zzz.jpg"), pagePicture(QStringLiteral("zzz"), QStringLiteral("end"), {}));
    }

    // Page archive: the grammar pages as HTML members of the first unit's grammar part.
    // Stored as UTF-8, so that the Persian yeh and keheh stay what they are (Windows-1256 has one
    // code for both yehs); Farsi cells read from the right.
    for (const QJsonValue& v : lessons.grammar) {
        const QJsonObject g = v.toObject();
        QString body = g.value(QStringLiteral("html_body")).toString();
        body.replace(QChar(0x064A), QChar(0x06CC)).replace(QChar(0x0643), QChar(0x06A9));
        static const QRegularExpression farsiCell(QStringLiteral("<td>([^<]*[\\x{0600}-\\x{06FF}][^<]*)</td>"));
        body.replace(farsiCell, QStringLiteral("<td align=\"right\" dir=\"rtl\">\\1</td>"));
        const QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                            "<body dir=\"ltr\">%2</body></html>")
                                 .arg(g.value(QStringLiteral("title")).toString(), body);
        for (int b = 0; b < 4; ++b) {
            const QString book = BookCatalogue::edition10BookCode(b);
            edition.addPageMember(pageKey(book, u'U' + g.value(QStringLiteral("unit")).toString(), QStringLiteral("G"), 1) + ".htm",
                                  html.toUtf8());
        }
    }

    addDemoPageFiles(lessons, edition);
    addPointerDemoPages(lessons, edition);
    addDemoExercises(lessons, edition);
    addPageWindowDemoPages(lessons, edition);
    // After every page file: the dialogue pages' sounds retime their script lines.
    addDemoSounds(lessons, edition);
    addCombinedPackContent(lessons, edition);
    addDemoHelpMovie(edition.root());
    if (QString error; !addDemoMovieExtras(lessons, edition.root(), &error))
        qFatal("%s", qPrintable(error));

    // Message texts that override the string table (the wording of this edition's discs).
    edition.addMessage(148, QStringLiteral("You can't put an object on another one; try an empty place."));
    edition.addMessage(150, QStringLiteral("The default learner cannot be deleted."));
    edition.addMessage(151, QStringLiteral("Please choose a learner first."));
    edition.addMessage(152, QStringLiteral("Delete this learner and all of their work?"));
    edition.addMessage(153, QStringLiteral("A learner with this name already exists."));
    edition.addMessage(154, QStringLiteral("Please type the new learner's name."));
}

bool writeDictionaryWords(const Lessons& lessons, const QString& root, QString* error)
{
    QList<QByteArray> words;
    for (const QJsonValue& v : lessons.dictionary) {
        const QString word = v.toObject().value(QStringLiteral("word")).toString().remove(u'"').trimmed();
        const Platform::AnsiText ansi = Platform::encodeAnsi(word, Platform::CodePage::Windows1252);
        if (!ansi.ok()) {
            *error = QStringLiteral("dictionary word \"%1\" holds characters the code page lacks").arg(word);
            return false;
        }
        words << ansi.bytes;
    }
    std::stable_sort(words.begin(), words.end(),
                     [](const QByteArray& a, const QByteArray& b) { return WordList::compareEntries(a, b) < 0; });
    const QString folder = root + QStringLiteral("/123.tzh/Data/Index/v/");
    QDir().mkpath(folder);
    return WordList::writeIndexedStringFile(folder + QStringLiteral("MWD4b.ind"), words, error);
}

} // namespace Demo
