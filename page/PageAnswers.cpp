/*
 * Checks the answers shown on a page against the page's key and paints the outcome into the page
 * buffer. The key file is found, read into box records and its extracted copy deleted, while the
 * answers come from the model's own objects. CheckAnswers does the comparison; the code here turns
 * its marks, colours and scores into drawing and a score entry. The page model reaches the
 * answer-file functions through callbacks, which have to be installed before it calls them.
 */
#include "page/PageAnswers.h"

#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/SharedFolder.h"

#include <QFile>
#include <QFileInfo>

namespace AnswerCheck {

namespace {

const QString kPageIndex = QStringLiteral("index.COX");
const QString kPageData = QStringLiteral("Joined.COD");

/// The boxes as the check reads them: texts without their padding (or the NULs of an unset field).
QList<AnswerBox> toBoxes(const QList<PageObjectRecord>& records)
{
    QList<AnswerBox> boxes;
    for (const PageObjectRecord& r : records) {
        AnswerBox b = toAnswerBox(r);
        b.Text = trimField(r.Text);
        boxes << b;
    }
    return boxes;
}

// Gives one entry per object in the same order, so an index into the model's objects is also valid
// in this list.
QList<uint8_t> objectTypes(const QList<PageObjectRecord>& objects)
{
    QList<uint8_t> types;
    types.reserve(objects.size());
    for (const PageObjectRecord& o : objects)
        types << o.ObjectType;
    return types;
}

/// The key boxes of the page, the extracted copy of the archive removed again. `damage` (when
/// given) gets the words that tell the learner the key is damaged, or stays empty.
QList<PageObjectRecord> readKey(const QString& pageKey, QString* damage = nullptr)
{
    bool temporary = false;
    const QString path = AnswerKeyPath(pageKey, &temporary);
    // Has to be read straight after AnswerKeyPath, because it reports the latest extraction.
    // Design mode extracts nothing, so the outcome may then belong to something earlier; that is
    // why the tests below exclude it.
    const Archive::ExtractOutcome outcome = Archive::lastExtractOutcome();
    QString why;
    // Damage shows in two places: the archive yields no copy at all, or a key file is there but
    // its content fails the test. For an extracted copy the words name the archive, since the
    // temporary file name would mean nothing to the learner.
    if (path.isEmpty() && !temporary && !programState().DesignMode
        && outcome.failure == Archive::ExtractFailure::Damaged)
        why = QStringLiteral("the content file %1 is damaged").arg(outcome.archiveFile);
    else if (!path.isEmpty() && Page::isDamagedAnswerKey(path))
        why = temporary ? QStringLiteral("in the content file %1").arg(outcome.archiveFile) : QFileInfo(path).fileName();
    const bool leftAlone = path.isEmpty() && !temporary && !programState().DesignMode
                           && outcome.failure == Archive::ExtractFailure::LeftAlone;
    QList<PageObjectRecord> key = why.isEmpty() && !leftAlone ? ReadAnswerBoxes(path) : QList<PageObjectRecord>();
    // The copy goes whether or not it was read, but only after the damage test and the read, which
    // both need it.
    if (temporary)
        Platform::removeFile(path);
    // leftAlone is tested first because `why` is empty in that case too, and the next branch would
    // report no damage.
    if (damage)
        *damage = leftAlone      ? Page::leftAloneKeyWords(outcome.problem)
                  : why.isEmpty() ? QString()
                                  : QStringLiteral("The answer key of this page is damaged (%1), so its answers cannot "
                                                   "be checked.")
                                        .arg(why);
    return key;
}

/// The learner's answer boxes as the page shows them, with their place among the page objects.
QList<qsizetype> shownAnswerBoxes(const Page::PageModel& model)
{
    QList<qsizetype> at;
    for (qsizetype i = 0; i < model.PageObjects.size(); ++i) {
        const PageObjectRecord& o = model.PageObjects[i];
        // Locked boxes are left out, as PrintObjects2PictureBox does not draw them either. The
        // collected positions hold only while the model's object list is unchanged.
        if (o.FileType == PageFileCav && o.Lock != VbTrue && isAnswerBox(o))
            at.append(i);
    }
    return at;
}

} // namespace

QString AnswerKeyPath(const QString& pageKey, bool* temporary)
{
    // Cleared before the first return, so a caller that deletes on this flag cannot act on an old
    // value.
    if (temporary)
        *temporary = false;
    if (pageKey.isEmpty())
        return QString();
    const QString name = pageKey + QStringLiteral(".Can");
    if (programState().DesignMode) {
        // The flag stays false here: this is the author's own file, and readKey would delete it
        // otherwise.
        const QString p = Module1::PathManager(name, false, 0);
        return !p.isEmpty() && QFileInfo(p).isFile() ? p : QString();
    }
    // The target name is fixed, so a copy must be read and removed before the next key is
    // extracted.
    const QString target = programState().TempFolder + QStringLiteral("Temp134~5.Can");
    const QString got = Module1::ExtractPageFile(name, target, kPageIndex, kPageData);
    if (got.isEmpty() || !QFileInfo(got).isFile())
        return QString();
    if (temporary)
        *temporary = true;
    return got;
}

QList<PageObjectRecord> ReadAnswerBoxes(const QString& path)
{
    QList<PageObjectRecord> records, boxes;
    if (path.isEmpty() || !Page::readPageFile(path, records))
        return boxes;
    for (PageObjectRecord& r : records)
        if (isAnswerBox(r))
            boxes << std::move(r);
    return boxes;
}

bool CompareCavandCanFile(const QString& keyPath, const QString& answerPath)
{
    QList<PageObjectRecord> key;
    if (keyPath.isEmpty() || !Page::readPageFile(keyPath, key))
        return true; // nothing to compare with: the learner's answers stay
    QList<PageObjectRecord> answers;
    Page::readPageFile(answerPath, answers);
    // Calls the overload that takes box lists; this one only does the reading.
    return CompareCavandCanFile(answerBoxes(key), answerBoxes(answers));
}

void CreateCavFile(Page::PageModel& model, const QString& keyPath)
{
    QList<PageObjectRecord> key;
    if (!keyPath.isEmpty())
        Page::readPageFile(keyPath, key);
    // New boxes go behind the existing objects, whose indexes therefore stay the same. The save
    // follows once, after the loop, and also runs when the key gave no records.
    for (const PageObjectRecord& r : CreateCavRecords(key, programState().AnswerTextColor)) {
        PageObjectRecord copy;
        Module1::CopyPageObjectRecord(copy, r);
        model.PageObjects.append(copy);
    }
    model.SaveObjects2File();
}

void installAnswerFileServices(Page::PageModel& model)
{
    model.CompareCavandCanFile = [](const QString& keyPath, const QString& answerPath) {
        return CompareCavandCanFile(keyPath, answerPath);
    };
    // The model is captured by reference and the callback is stored in that same model, so a copy
    // of the model would still fill the original.
    model.CreateCavFile = [&model](const QString& keyPath) { CreateCavFile(model, keyPath); };
}

int MarkOffset(Page::PageSurface& surface)
{
    const QImage mask = surface.bitmap(QStringLiteral("AnswerTrue3Mask"));
    return mask.isNull() ? kDefaultMarkOffset : mask.width();
}

QString ShowPageAnswers(Page::PageModel& model, Page::PageBuffer& buffer, int hoverIndex)
{
    QString damage;
    const QList<PageObjectRecord> key = readKey(model.PageKey, &damage);
    if (!damage.isEmpty()) {
        // Marks against a damaged key would be wrong marks, and wrong scores.
        if (hoverIndex < 0)
            Services::hooks().plainMessageBox(damage);
        buffer.BitbltPicture();
        return QString();
    }
    const QList<AnswerBox> keyBoxes = toBoxes(key);
    if (hoverIndex >= 0) {
        // A hit returns the key text without touching the buffer. Without a text the code falls
        // through and marks the page again.
        const int k = HoveredBoxNumber(objectTypes(model.PageObjects), hoverIndex);
        if (const std::optional<QString> text = HoverKeyText(keyBoxes, k))
            return *text;
    }

    // The answers the page shows are the ones checked: after a failed save they are newer than
    // the answer file.
    const QString answerPath = model.pageFilePath(PageFileCav);
    const QList<qsizetype> shown = shownAnswerBoxes(model);
    // An empty answer file counts as no answers, unless the model holds unsaved ones.
    const bool answersThere = (!answerPath.isEmpty() && QFileInfo(answerPath).isFile() && QFileInfo(answerPath).size() > 0)
                              || model.answersUnsaved();
    if (answersThere) {
        QList<PageObjectRecord> answers;
        for (qsizetype i : shown)
            answers << model.PageObjects[i];
        // toBoxes keeps order and length, so AnswerIndex in the results below refers to `answers`,
        // not to the model's object list.
        PageCheck check = CheckAnswers(keyBoxes, toBoxes(answers), MarkOffset(buffer.surface));
        for (const AnswerMark& m : check.Marks)
            buffer.PrintTrueOrFalse(m.Right ? QStringLiteral("AnswerTrue3") : QStringLiteral("AnswerFalse3"),
                                    m.Position.x(), m.Position.y());
        buffer.surface.image = &buffer.PictureTemp;
        for (const BoxResult& b : check.Boxes) {
            // The result colour is set on a copy; set on the model's record, it would end up in
            // the learner's answers at the next save.
            PageObjectRecord drawnBox = answers[b.AnswerIndex];
            drawnBox.Color = b.Color;
            Module1::DrawPageObject(drawnBox, buffer.surface, b.RightPart);
        }
        // Redrawing for a hover must not hand in the same scores again.
        if (hoverIndex < 0)
            SaveCheckScores(check.Scores);
    }
    buffer.BitbltPicture();
    return QString();
}

QString GetTextBoxpossibleAnswers(const Page::PageModel& model, int boxIndex)
{
    // Only a key that lies unpacked (an author's copy) is read: the page archive is not searched,
    // so typing into a box never hands the learner the key's rule phrase.
    QList<PageObjectRecord> key;
    const QString path =
        model.PageKey.isEmpty() ? QString() : Module1::PathManager(model.PageKey + QStringLiteral(".Can"), false, 0);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        key = ReadAnswerBoxes(path);
    QList<AnswerBox> boxes;
    // Converted without toBoxes, which would trim the text.
    for (const PageObjectRecord& r : key)
        boxes << toAnswerBox(r);
    return AnswerCheck::GetTextBoxpossibleAnswers(objectTypes(model.PageObjects), boxIndex, boxes);
}

} // namespace AnswerCheck
