/*
 * Parses role-play texts, names and finds the learner's recordings of a sound, deletes them, and
 * rewrites sentences for speech recognition. A recording is tied to its sound by name alone:
 * isRecordingOf holds that rule, recordingNames filters a folder listing with it, and both the
 * listing and the deletion go through recordingNames, so they agree on what counts. Nothing is
 * kept between calls; file look-ups and dictionary answers that depend on the caller come in as
 * functions.
 */
#include "movies/RolePlayChoice.h"

#include "platform/SharedFolder.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RolePlayChoice {

// For "a.wav:Tom,Mary," the list is "Tom,Mary,": the comma at 3 gives "Tom", the one at 8 gives
// "Mary", and the search from 9 finds none and ends the loop.
QStringList roleNames(const QString& rolePlayText)
{
    const QString text = rolePlayText.trimmed();
    const qsizetype colon = text.indexOf(u':');
    QStringList names;
    if (colon < 0)
        return names;
    const QString list = text.mid(colon + 1);
    qsizetype start = 0;
    for (;;) {
        // Offsets count from the start of the whole list, so only a leading comma gives 0. A
        // doubled comma further on gives an empty name instead: "Tom,,Mary," lists "Tom", "" and
        // "Mary".
        const qsizetype comma = list.indexOf(u',', start);
        // A comma at the very start of the list ends it, as does a missing one.
        if (comma <= 0)
            break;
        names << list.mid(start, comma - start);
        start = comma + 1;
    }
    return names;
}

QString soundName(const QString& rolePlayText)
{
    const QString text = rolePlayText.trimmed();
    const qsizetype colon = text.indexOf(u':');
    return colon < 0 ? QString() : text.left(colon).trimmed();
}

QString MyReplace(const QString& name)
{
    QString out = name;
    for (QChar c : {QChar(u' '), QChar(u'\''), QChar(u'.'), QChar(96), QChar(u'-')})
        out.remove(c);
    return out;
}

QString GetMediaFileName(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return slash < 0 ? QString() : path.mid(slash + 1);
}

// With the base "film", the entry "Mary-Ann O'Neil" gives "film_MaryAnnONeil". The comparison with
// "All" is made after the clean-up and minds letter case.
QString characterBitmap(const QString& movieBase, const QString& entry, bool allByName)
{
    const QString clean = MyReplace(entry).trimmed();
    if (allByName && clean == u"All")
        return clean;
    return movieBase + u'_' + clean;
}

bool isRecordingOf(const QString& fileName, const QString& sound)
{
    // The last four characters are taken for the extension. A shorter name would leave an empty
    // base, and then any "_12.wav" would pass as its recording.
    if (sound.size() <= 4)
        return false;
    const QString base = sound.chopped(4);
    // The 6 is the shortest possible tail: "_", one digit and ".wav". For "scene.wav" the base is
    // "scene", so "scene_1500.wav" passes, while "scene_2_1500.wav" fails the digits test below.
    if (fileName.size() < base.size() + 6 || !fileName.startsWith(base + u'_', Qt::CaseInsensitive))
        return false;
    static const QRegularExpression digitsWav(QStringLiteral("^[0-9]+\\.wav$"),
                                              QRegularExpression::CaseInsensitiveOption);
    return digitsWav.match(fileName.mid(base.size() + 1)).hasMatch();
}

namespace {

QStringList recordingNames(const QList<QByteArray>& names, const QString& sound)
{
    QStringList out;
    for (const QByteArray& n : names)
        if (const QString name = QFile::decodeName(n); isRecordingOf(name, sound))
            out << name;
    out.sort();
    return out;
}

} // namespace

QStringList recordingsOf(const QString& folder, const QString& sound)
{
    QList<QByteArray> names;
    if (folder.isEmpty() || sound.isEmpty() || !Platform::listFolder(folder, &names))
        return {};
    return recordingNames(names, sound);
}

DeleteOutcome deleteRecordings(const QString& folder, const QString& sound)
{
    DeleteOutcome out;
    if (folder.isEmpty() || sound.isEmpty())
        return out;
    // One held folder for the listing and every removal: a swap of her folder in between reaches
    // nothing outside it.
    const int dir = Platform::openTrustedFolder(folder);
    if (dir < 0) {
        // errno is read before another call can overwrite it.
        if (errno == ENOENT)
            return out; // no folder, no recordings
        const QString reason = Platform::leftAloneReason(Platform::pathTrust(folder, false));
        out.leftAlone = QStringLiteral("Your recordings of this role play were left alone: your folder could not be "
                                       "opened safely, as %1. Nothing was deleted.")
                            .arg(reason.isEmpty() ? QStringLiteral("it could not be opened") : reason);
        return out;
    }
    bool listed = false;
    // `listed` tells a folder that could not be read from one that holds no recordings; both can
    // give an empty list of names.
    const QStringList names = recordingNames(Platform::namesInFolder(dir, &listed), sound);
    QStringList kept;
    int notRecordings = 0;
    for (const QString& name : names) {
        const QByteArray leaf = QFile::encodeName(name);
        // The check and the removal both name the file relative to the held descriptor. When
        // fstatat itself fails, the removal is still tried and its errno decides the outcome.
        struct stat st {};
        // Only a plain file is a recording the program made: a link (never followed), a pipe or a
        // folder at a recording's name is someone else's and stays where it is.
        if (::fstatat(dir, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
            // A folder is reported by name among those that could not be deleted; links, pipes and
            // the like are only counted, for the general sentence at the end.
            if (S_ISDIR(st.st_mode))
                kept << name;
            else
                ++notRecordings;
            continue;
        }
        // With flags 0 unlinkat does not remove a folder. A file that vanished in the meantime
        // counts as removed, since the result is the one wanted.
        if (::unlinkat(dir, leaf.constData(), 0) == 0 || errno == ENOENT)
            ++out.removed;
        else
            kept << name;
    }
    ::close(dir);
    if (!listed)
        out.leftAlone = QStringLiteral("Your recordings of this role play were left alone: your folder could not be "
                                       "read. Nothing was deleted.");
    else if (!kept.isEmpty())
        out.leftAlone = QStringLiteral("These recordings could not be deleted: %1.").arg(kept.join(QStringLiteral(", ")));
    // Appended rather than assigned, so that the list of undeletable files survives when both
    // cases occur.
    if (listed && notRecordings > 0)
        out.leftAlone = (out.leftAlone.isEmpty() ? QString() : out.leftAlone + u' ')
                        + QStringLiteral("Some of your recordings of this role play were left alone: what stands at "
                                         "their names is not a recording the program made (a link or a pipe, perhaps "
                                         "another user's), so it was not deleted.");
    return out;
}

bool hasRecordedVoices(const QString& sound, int maxLine, const std::function<int32_t(int line)>& startOf,
                       const std::function<bool(const QString& name)>& exists)
{
    if (sound.size() <= 4)
        return false;
    // Builds the name that isRecordingOf recognises: a line starting at 1500 ms in "scene.wav" is
    // looked for as "scene_1500.wav". The first hit ends the search.
    for (int line = 1; line <= maxLine; ++line)
        if (exists(sound.chopped(4) + u'_' + QString::number(startOf(line)) + QStringLiteral(".wav")))
            return true;
    return false;
}

QList<QPair<QString, QString>> learnerSpeechPairs()
{
    return {{QStringLiteral("410"), QStringLiteral("4 10")}, {QStringLiteral("807"), QStringLiteral("8 o 7")},
            {QStringLiteral("510"), QStringLiteral("5 10")}, {QStringLiteral("..."), QString()},
            {QStringLiteral("...."), QString()},          {QStringLiteral("203"), QStringLiteral("2 o 3")},
            {QStringLiteral("302"), QStringLiteral("3 o 2")}};
}

QString CearTextCompletly(const QString& word)
{
    QString out = word;
    out.remove(u'.');
    out.remove(u',');
    out.remove(u';');
    return out;
}

QString ReplaceWordsFromScriptDictionary(const QString& sentence, bool designMode,
                                         const std::function<QString(const QString& word)>& lookUp)
{
    QList<QPair<QString, QString>> pairs;
    if (designMode) {
        const QString spaced = sentence.trimmed() + u' ';
        if (lookUp)
            for (const QString& raw : spaced.split(u' ')) {
                // Doubled blanks and the blank added at the end give empty pieces, and a lone
                // "..." is stripped to nothing; none of these is looked up.
                const QString word = CearTextCompletly(raw);
                if (word.isEmpty())
                    continue;
                const QString answer = lookUp(word);
                if (!answer.isEmpty())
                    pairs.append({word, answer});
            }
    } else {
        pairs = learnerSpeechPairs();
    }
    QString out = sentence;
    // The order of the pairs matters, because each works on the text the earlier ones left. The
    // match is on plain text and minds letter case.
    for (const auto& [word, replacement] : pairs)
        if (!word.isEmpty())
            out.replace(word, replacement);
    return out;
}

} // namespace RolePlayChoice
