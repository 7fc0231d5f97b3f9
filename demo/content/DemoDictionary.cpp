// The demo edition's dictionary, from the lessons' dictionary words: the search index and its
// references, the meaning pages (meaning, dialogue lines using the word, a sound link, a
// cross-reference) in their complemented archive, the word sounds spoken by eSpeak NG in the
// complemented archive "123.tzh/D/" and again in the small dictionary's plain archive "123.tzh/d/",
// the small dictionary's records and glyph-coded meanings, the start page and the page pictures.
#include "DemoContent.h"

#include "content/ArchiveFormat.h"
#include "content/IndexedStringFile.h"
#include "controls/FarsiShaper.h"
#include "platform/CodePage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>

namespace Demo {
namespace {

// One dictionary entry. word and farsi come from the lessons; page, anchor and sound stay empty
// until the whole list is sorted, because they are made from the entry's place in it.
struct Word {
    QString word;
    QString farsi;
    QString page;   ///< meaning-page key, 4 characters
    QString anchor; ///< at most 8 characters
    QString sound;  ///< word-sound key, 4 characters
};

// Makes the folder first, then writes the whole file over any earlier one. A short write counts as
// a failure like a failed open, and both put the path and the reason in error, which must not be
// null.
bool save(const QString& path, const QByteArray& bytes, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// The byte order is fixed here, so the files come out the same whatever machine builds them.
QByteArray le32(int32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Gives exactly width bytes: longer text is cut, shorter text is filled with blanks. The
// fixed-width index records below depend on this, since one record of another length would shift
// those after it.
QByteArray padded(const QByteArray& text, int width)
{
    return text.left(width) + QByteArray(std::max<qsizetype>(0, width - text.size()), ' ');
}

/// An archive of the dictionary's form: members sorted by key, each stored split and (when asked)
/// complemented, and a last record that only closes the member before it.
bool writeArchive(const QMap<QString, QByteArray>& members, const QString& folder, const QString& indexName,
                  const QString& dataName, bool complemented, QString* error)
{
    // The map hands out its keys in plain string order; they are sorted again by lookupKey so that
    // the index follows the order of the keys in their lookup form.
    QList<QString> keys = members.keys();
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return Archive::lookupKey(a) < Archive::lookupKey(b); });
    QByteArray index, data;
    for (const QString& key : keys) {
        const QByteArray member = members.value(key);
        // The last third of a member is stored in front of the rest. Ten bytes ABCDEFGHIJ give a
        // split of 3 and are stored as HIJABCDEFG; a member of one or two bytes has a split of 0
        // and stays as it is. The index record carries the split, so a reader can turn the parts
        // back.
        const int32_t split = int32_t(member.size() / 3);
        QByteArray stored = member.right(split) + member.left(member.size() - split);
        if (complemented)
            Archive::complement(stored.data(), stored.size());
        // Positions count from 1 and are taken before the member is appended: after a first member
        // of 10 bytes the second is recorded at 11. Moving the append above this line would make
        // each record point past its own member.
        index += Archive::encodeRecord(Platform::toAnsi(key), int32_t(data.size() + 1),
                                       Archive::encodeSplitLength(split), Archive::RecordForm::Short);
        data += stored;
    }
    // Added after the sorted keys, with the position just past the data. Records hold a start but
    // no full length, so this one gives the last member its end.
    index += Archive::encodeRecord(QByteArrayLiteral("~END"), int32_t(data.size() + 1), Archive::encodeSplitLength(0),
                                   Archive::RecordForm::Short);
    return save(folder + u'/' + dataName, data, error) && save(folder + u'/' + indexName, index, error);
}

QByteArray tone(int ms, int hz)
{
    return toneWave(ms, hz);
}

} // namespace

QByteArray spokenWord(const QString& word)
{
    // Looked up once per run and kept, as this function is called for each word.
    static const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    if (!espeak.isEmpty()) {
        // The folder is deleted when dir goes out of scope, so the sound is read into memory
        // before the return.
        QTemporaryDir dir;
        const QString out = dir.path() + QStringLiteral("/w.wav");
        QProcess p;
        // The word is passed as its own argument with no shell between, so an entry of several
        // words reaches the program whole.
        p.start(espeak, {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"), QStringLiteral("140"),
                         QStringLiteral("-w"), out, word});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
            QFile f(out);
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray wav = f.readAll();
                // A file no longer than a plain WAV header holds no speech, so it falls through to
                // the tone.
                if (wav.size() > 44)
                    return wav;
            }
        }
    }
    // Reached when the program is absent, fails, takes over 30 seconds or leaves no usable file.
    // The caller thus gets a sound for each word and no key is left without a member.
    return tone(400, 440);
}

namespace {

QByteArray speakerPicture()
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF4, 0xEC));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2B, 0x4F, 0x7A));
    p.drawRect(3, 7, 4, 6);
    // The cone starts on the box's right edge, x = 7 from y = 7 to 13, so the two shapes join
    // without a gap.
    p.drawPolygon(QPolygon({QPoint(7, 7), QPoint(13, 2), QPoint(13, 18), QPoint(7, 13)}));
    // Painting has to end before the image is encoded.
    p.end();
    return jpegBytes(image, 90);
}

/// A one-pixel GIF, the pages' spacer picture.
QByteArray spacerGif()
{
    static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                        0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00,
                                        0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                        0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    // The length is given because the bytes include zeros, at which a plain C string would stop.
    return QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
}

QString htmlEscaped(const QString& t)
{
    return t.toHtmlEscaped();
}

} // namespace

bool writeDictionaryFiles(const Lessons& lessons, const QString& root, QString* error)
{
    // The shaper's tables of the demo's display font code the small dictionary's meanings.
    {
        // writeFarsiDisplay writes this file, so it has to run first for the new tables to be
        // used. A file that cannot be opened or parsed is no error here: the shaper's tables are
        // then left as they were.
        QFile tables(root + QStringLiteral("/123.tzh/bin/CharMicrosoft.bin"));
        Module3::FarsiGlyphTableRecord record;
        if (tables.open(QIODevice::ReadOnly) && Module3::ParseCharTables(tables.readAll(), record))
            Module3::SetCharTables(record);
    }

    QList<Word> words;
    for (const QJsonValue& v : lessons.dictionary) {
        const QJsonObject o = v.toObject();
        Word w;
        // The word's first letters go unescaped into quoted HTML attributes as the anchor, where a
        // quotation mark would end the attribute early.
        w.word = o.value(QStringLiteral("word")).toString().remove(u'"').trimmed();
        w.farsi = o.value(QStringLiteral("fa")).toString();
        words.append(w);
    }
    // This order decides which words share a page, how the sounds are numbered and which word each
    // entry refers to next.
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return WordList::compareEntries(Platform::toAnsi(a.word), Platform::toAnsi(b.word)) < 0;
    });
    for (int i = 0; i < words.size(); ++i) {
        // Indexes 0 to 3 go to d001 and index 4 starts d002; the sounds count singly, so index 4
        // gets w005. Three digits keep the keys at four characters up to number 999.
        words[i].page = QStringLiteral("d%1").arg(i / 4 + 1, 3, 10, QLatin1Char('0'));
        words[i].anchor = words[i].word.left(8);
        words[i].sound = QStringLiteral("w%1").arg(i + 1, 3, 10, QLatin1Char('0'));
    }

    // Meaning pages: four entries a page, each with its meaning, the dialogue lines that use it, its
    // sound link and a cross-reference to the next word.
    QMap<QString, QByteArray> pages;
    const QByteArray head = QByteArrayLiteral(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1256\">"
        "<title>Dictionary</title></head><body bgcolor=\"#FFFFF4\"><!--end-->");
    for (int i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        // The remainder makes the last word refer to the first, and a lone word to itself.
        const Word& next = words[(i + 1) % words.size()];
        QString entry = QStringLiteral("<A NAME=\"%1\"></A><h3><img src=\"Gif/aacuma.gif\"> %2</h3>"
                                       "<p dir=\"rtl\"><b>%3</b></p>")
                            .arg(w.anchor, htmlEscaped(w.word), htmlEscaped(w.farsi));
        // At most two lines are kept, in unit order. The blanks put around both the line and the
        // word let a match stand at either end of a line and keep "art" from matching inside
        // "party".
        QStringList uses;
        for (const Unit& u : lessons.units)
            for (const DialogueLine& l : u.dialogue)
                if (uses.size() < 2 && (u' ' + l.english.toLower() + u' ').contains(u' ' + w.word.toLower()))
                    uses << QStringLiteral("<i>%1</i> (Unit %2)").arg(htmlEscaped(l.english), u.number);
        if (!uses.isEmpty())
            entry += QStringLiteral("<p>%1</p>").arg(uses.join(QStringLiteral("<br>")));
        // The link names the next word's own page, since it may be another one: index 3 on d001
        // points into d002.htm. The closing marker, with the one that ends the page head, puts
        // each entry between two markers.
        entry += QStringLiteral("<p><a href=\"snd\\%1.wav\"><img src=\"jpg/pron.jpg\"> Listen</a></p>"
                                "<p>See also: <a href=\"%2.htm#%3\">%4</a></p><!--end-->")
                     .arg(w.sound, next.page, next.anchor, htmlEscaped(next.word));
        // One character outside the code page stops the build, before this function has written a
        // file.
        const Platform::AnsiText ansi = Platform::encodeAnsi(entry);
        if (!ansi.ok()) {
            *error = QStringLiteral("dictionary entry \"%1\" holds characters the code page lacks").arg(w.word);
            return false;
        }
        if (!pages.contains(w.page))
            pages.insert(w.page, head);
        pages[w.page] += ansi.bytes;
    }
    // The pages are closed only now, when all their entries have been added.
    for (auto it = pages.begin(); it != pages.end(); ++it)
        it.value() += QByteArrayLiteral("</body></html>");

    QMap<QString, QByteArray> pageMembers, soundMembers, smallSounds;
    for (auto it = pages.begin(); it != pages.end(); ++it)
        pageMembers.insert(it.key(), it.value());
    const QString tzh = root + QStringLiteral("/123.tzh");
    // Search index, references, pronunciation list and sound keys.
    QList<QPair<QByteArray, QByteArray>> search, sounds;
    for (const Word& w : words) {
        const QByteArray form = Platform::toAnsi(w.word.toUpper());
        // Each reference is 17 bytes: the word "apple" at index 4 gives 0001d002apple, filled to
        // 16, and one more blank. The four digits, the page key and an anchor of at most 8 bytes
        // just fit the 16.
        search.append({form, padded("0001" + Platform::toAnsi(w.page) + Platform::toAnsi(w.anchor), 16) + ' '});
        sounds.append({form, padded(Platform::toAnsi(w.sound), 8)});
        const QByteArray wav = spokenWord(w.word);
        soundMembers.insert(w.sound, wav);
        // The small dictionary holds the same sound under its own key, so w005 becomes s005.
        smallSounds.insert(QStringLiteral("s") + w.sound.mid(1), wav);
    }
    auto byForm = [](const QPair<QByteArray, QByteArray>& a, const QPair<QByteArray, QByteArray>& b) {
        return WordList::compareEntries(a.first, b.first) < 0;
    };
    // Upper-casing can change the order, so the lists are sorted again by the form they store.
    // Both sorts are stable and start from the same order, so equal forms stay in step in the two
    // lists.
    std::stable_sort(search.begin(), search.end(), byForm);
    std::stable_sort(sounds.begin(), sounds.end(), byForm);
    QList<QByteArray> searchForms, soundForms;
    QByteArray references, soundKeys;
    // Form and reference are tied by position alone: form n, counted from 0, owns the 17 bytes
    // from 17 * n. The sound keys work the same way in steps of 8.
    for (const auto& s : search) {
        searchForms << s.first;
        references += s.second;
    }
    for (const auto& s : sounds) {
        soundForms << s.first;
        soundKeys += s.second;
    }
    const QString lists = tzh + QStringLiteral("/Data/Index/v/");
    // Needed here because the first file written to this folder does not go through save, which
    // would make it.
    QDir().mkpath(lists);
    if (!WordList::writeIndexedStringFile(lists + QStringLiteral("mwd4.ind"), searchForms, error)
        || !save(lists + QStringLiteral("mwd4ref.ind"), references, error)
        || !WordList::writeIndexedStringFile(lists + QStringLiteral("mwd4c.ind"), soundForms, error)
        || !save(lists + QStringLiteral("mwd4cwav.ind"), soundKeys, error))
        return false;

    // Small dictionary: records sorted by the upper-cased word, meanings as the display font's codes.
    QByteArray dataIdx, dataDic, waveIdx;
    QList<Word> small = words;
    // The entries keep the sound keys given earlier, so sorting them again does not part a word
    // from its sound.
    std::sort(small.begin(), small.end(), [](const Word& a, const Word& b) {
        return WordList::compareEntries(Platform::toAnsi(a.word.toUpper()), Platform::toAnsi(b.word.toUpper())) < 0;
    });
    for (const Word& w : small) {
        const QByteArray meaning = Module3::ShapeFarsiText(Platform::toAnsi(w.farsi), QStringLiteral("Tarkib"), true);
        // A 36-byte record: the word in 32 bytes, then where its meaning starts, counted from 1.
        // If the first meaning takes 5 bytes, the second record says 6. The position must be taken
        // before the meaning is appended.
        dataIdx += padded(Platform::toAnsi(w.word), 32) + le32(int32_t(dataDic.size() + 1));
        // When shaping gives nothing, the plain code-page text is stored instead.
        dataDic += meaning.isEmpty() ? Platform::toAnsi(w.farsi) : meaning;
        // Record n here belongs to record n of dataIdx, so both must be filled in the same pass.
        waveIdx += padded(Platform::toAnsi(QStringLiteral("s") + w.sound.mid(1)), 8);
    }
    const QString far = root + QStringLiteral("/Res/Far/");
    // The first failure ends the chain with its own message in error; files already written stay
    // on disk.
    if (!save(far + QStringLiteral("DataIdx.Far"), dataIdx, error) || !save(far + QStringLiteral("DataDic.Far"), dataDic, error)
        || !save(far + QStringLiteral("WaveIdx.far"), waveIdx, error))
        return false;

    // The archives: meaning pages and word sounds complemented, the small dictionary's sounds plain.
    if (!writeArchive(pageMembers, tzh + QStringLiteral("/htm/all"), QStringLiteral("index.idx"),
                      QStringLiteral("joined.dlx"), true, error)
        || !writeArchive(soundMembers, tzh + QStringLiteral("/D"), QStringLiteral("index.idx"), QStringLiteral("joined.dlx"),
                         true, error)
        || !writeArchive(smallSounds, tzh + QStringLiteral("/d"), QStringLiteral("Index.idx"), QStringLiteral("joined.dlx"),
                         false, error))
        return false;

    // Start page and the pictures the pages show.
    const QByteArray start = QByteArrayLiteral(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1256\">"
        "<title>Dictionary</title></head><body bgcolor=\"#FFFFF4\"><h2>Quenda Dictionary</h2>"
        "<p>Type a word in the box, or choose one from the list, and press Enter to see its meaning.</p>"
        "<p>Click <img src=\"jpg/pron.jpg\"> Listen to hear a word.</p></body></html>");
    // The pictures go under the root itself, not under the 123.tzh folder that holds the pages.
    return save(tzh + QStringLiteral("/htm/a.htm"), start, error)
           && save(root + QStringLiteral("/Gif/aacuma.gif"), spacerGif(), error)
           && save(root + QStringLiteral("/jpg/pron.jpg"), speakerPicture(), error);
}

} // namespace Demo
