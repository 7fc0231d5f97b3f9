// The dialogue pages of the later units: what the learner's pointer shows and does. Every dialogue
// line is a script line over its printed line (hover shows the Farsi translation while the
// translate button is down; a press plays the line), with a dictionary line, hints that give its words'
// Farsi meanings, a message, links and role plays below the dialogue.
#include "DemoContent.h"

#include "content/BookCatalogue.h"
#include "page/PageObjectRecord.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace Demo {

namespace {

QByteArray messagePicture(const QString& text)
{
    QImage image(320, 120, QImage::Format_RGB32);
    image.fill(QColor(255, 250, 220));
    QPainter p(&image);
    p.setPen(QColor(120, 80, 0));
    p.drawRect(0, 0, 319, 119);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    p.end();
    return jpegBytes(image, 90);
}

/// The Farsi meaning of a word of the lessons' dictionary; empty when it has none.
QString farsiMeaning(const Lessons& lessons, const QString& word)
{
    for (const QJsonValue& v : lessons.dictionary)
        if (v.toObject().value(QStringLiteral("word")).toString() == word)
            return v.toObject().value(QStringLiteral("fa")).toString();
    return QString();
}

} // namespace

void addPointerDemoPages(const Lessons& lessons, Edition& edition)
{
    QMap<QString, QByteArray> wordSounds;
    for (int b = 0; b < 4; ++b) {
        const QString book = BookCatalogue::edition10BookCode(b);
        edition.addBookMember(book, QStringLiteral("MsgHello.jpg"), messagePicture(QStringLiteral("Well done!")));
        const QString firstPage = book + QStringLiteral("U01L01");
        for (int n = 1; n < lessons.units.size(); ++n) {
            const Unit& u = lessons.units[n];
            const QString unit = u'U' + u.number;
            QList<PageObjectRecord> page;
            // The page picture prints line i at (30, 110 + 40 i), 30 pixels high, in 20-pixel type.
            // A line's number is its place in the dialogue, its character the speaker's place in the
            // role plays' name list.
            const QString roles = lessons.rolePlayNames(u);
            for (int i = 0; i < u.dialogue.size(); ++i) {
                const DialogueLine& l = u.dialogue[i];
                const QString speaker = lessons.characters.value(l.role);
                const int width = 12 * int((speaker + QStringLiteral(": ") + l.english).size());
                PageObjectRecord line = pageObject(PageFileCon, OTSoundHyperlink, 28, 110 + 40 * i, 30 + std::min(width, 700),
                                                      140 + 40 * i);
                line.Associate = 14;
                line.PicID = u'1' + book + unit + QStringLiteral("S%1.wav").arg(i + 1, 2, 10, QLatin1Char('0'));
                line.PicDown = QStringLiteral("0");
                line.PicMove = QString::number(300 + 40 * int(l.english.size()));
                line.Picmask = QString::number(i + 1);
                line.Color = u.speakerNumber(i);
                line.Text = l.farsi + QStringLiteral("//") + l.english;
                page << line;
            }
            const int y = 110 + 40 * int(u.dialogue.size()) + 20;
            // A dictionary line: its words are looked up (meaning label, word sounds).
            const QJsonArray words = u.json.value(QStringLiteral("words")).toArray();
            if (!words.isEmpty()) {
                PageObjectRecord dict = pageObject(PageFileCon, OTSoundHyperlink, 30, y, 330, y + 30);
                dict.Associate = 14;
                dict.Solid = VbTrue;
                QStringList list;
                for (const QJsonValue& w : words)
                    list << (w.isObject() ? w.toObject().value(QStringLiteral("word")).toString() : w.toString());
                dict.PicID = list.mid(0, 3).join(u'*').left(PageFile::PicLength);
                dict.Text = dict.PicID;
                page << dict;
            }
            // Hints beside the dictionary line: each of its words with its Farsi meaning.
            for (int k = 0; k < std::min<qsizetype>(3, words.size()); ++k) {
                const QString word = words[k].toString();
                const QString meaning = farsiMeaning(lessons, word);
                if (meaning.isEmpty())
                    continue;
                PageObjectRecord tip = pageObject(PageFileCon, OTshapeTip, 360 + 40 * k, y, 390 + 40 * k, y + 30);
                tip.Color = 0x800080;
                tip.BackColor = 0xFFD0FF;
                tip.Text = word + QStringLiteral(": ") + meaning;
                page << tip;
            }

            // Word links beside the hints: a word of the unit to say and compare with its sound from
            // the sentence archive (the book's archive holds it too, for a plain press).
            for (int k = 0; k < std::min<qsizetype>(2, words.size() - 3); ++k) {
                const QString word = words[3 + k].toString();
                if (!wordSounds.contains(word)) {
                    wordSounds.insert(word, spokenWord(word));
                    edition.addSentenceMember(word + QStringLiteral(".wav"), wordSounds.value(word));
                }
                edition.addBookMember(book, word + QStringLiteral(".wav"), wordSounds.value(word));
                PageObjectRecord link = pageObject(PageFileCon, OTSoundHyperlink, 520 + 76 * k, y, 590 + 76 * k, y + 30);
                link.PicID = word + QStringLiteral(".wav");
                link.PicDown = QStringLiteral("0");
                link.PicMove = QStringLiteral("0");
                link.Text = word;
                page << link;
            }

            const int row = y + 60;
            PageObjectRecord note = pageObject(PageFileCon, OTMessageText, 30, row, 86, row + 44);
            note.Solid = VbTrue;
            note.PicID = QStringLiteral("Page_Message");
            note.PicDown = QStringLiteral("Page_Message_Down");
            note.PicMove = QStringLiteral("Page_Message_Move");
            note.Text = QStringLiteral("Listen to the dialogue, then play each role.");
            page << note;
            PageObjectRecord message = pageObject(PageFileCon, OTMessage, 96, row, 152, row + 44);
            message.PicID = QStringLiteral("Page_Message");
            message.PicDown = QStringLiteral("Page_Message_Down");
            message.PicMove = QStringLiteral("Page_Message_Move");
            message.Text = QStringLiteral("MsgHello.jpg");
            page << message;
            PageObjectRecord back = pageObject(PageFileCon, OTHyperlinkIcon, 162, row, 218, row + 44);
            back.PicID = QStringLiteral("Page_Link");
            back.PicDown = QStringLiteral("Page_Link_Down");
            back.PicMove = QStringLiteral("Page_Link_Move");
            back.Text = firstPage;
            page << back;
            PageObjectRecord web = pageObject(PageFileCon, OTHyperlink, 228, row, 330, row + 30);
            web.Solid = VbTrue;
            web.Text = QStringLiteral("www2.demo/unit") + u.number;
            page << web;
            PageObjectRecord movie = pageObject(PageFileCon, OTMovie, 340, row, 396, row + 44);
            movie.PicID = QStringLiteral("Page_Movie");
            movie.PicDown = QStringLiteral("Page_Movie_Down");
            movie.PicMove = QStringLiteral("Page_Movie_Move");
            movie.Text = book + unit + QStringLiteral(".avi");
            movie.Picmask = book + unit + QStringLiteral(".tit");
            page << movie;
            if (n == 1) {
                // A Flash movie of the unit, opened from design mode (in the row, right of the role
                // plays: the page picture ends below it).
                PageObjectRecord flash = pageObject(PageFileCon, OTHyperlink, 538, row, 638, row + 24);
                flash.Solid = VbTrue;
                flash.Text = QStringLiteral("Welcome.swf");
                page << flash;
                const QString folder = edition.root() + QStringLiteral("/123.tzh/") + book;
                QDir().mkpath(folder);
                QFile swf(folder + QStringLiteral("/Welcome.swf"));
                if (swf.open(QIODevice::WriteOnly))
                    swf.write(QByteArray("FWS\x06", 4) + QByteArray(4, '\0'));
            }
            const QString sound = u'1' + book + unit + QStringLiteral("S01.wav");
            for (int kind = 0; kind < 2; ++kind) {
                PageObjectRecord role = pageObject(PageFileCon, OTRolePlay, 406 + 66 * kind, row, 462 + 66 * kind, row + 44);
                role.PicID = QStringLiteral("Page_RolePlay");
                role.PicDown = QStringLiteral("Page_RolePlay_Down");
                role.PicMove = QStringLiteral("Page_RolePlay_Move");
                role.Text = sound + u':' + roles;
                role.BackColor = 1;
                role.ExtraValue = kind;
                page << role;
            }
            edition.addPageMember(book + unit + QStringLiteral("L01.Con"), PageFile::encodeRecords(page));
        }
    }
}

} // namespace Demo
