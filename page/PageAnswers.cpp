#include "page/PageAnswers.h"

#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "core/ProgramState.h"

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

QList<uint8_t> objectTypes(const QList<PageObjectRecord>& objects)
{
    QList<uint8_t> types;
    types.reserve(objects.size());
    for (const PageObjectRecord& o : objects)
        types << o.ObjectType;
    return types;
}

/// The key boxes of the page, the extracted copy of the archive removed again.
QList<PageObjectRecord> readKey(const QString& pageKey)
{
    bool temporary = false;
    const QString path = AnswerKeyPath(pageKey, &temporary);
    QList<PageObjectRecord> key = ReadAnswerBoxes(path);
    if (temporary)
        QFile::remove(path);
    return key;
}

} // namespace

QString AnswerKeyPath(const QString& pageKey, bool* temporary)
{
    if (temporary)
        *temporary = false;
    if (pageKey.isEmpty())
        return QString();
    const QString name = pageKey + QStringLiteral(".Can");
    if (programState().DesignMode) {
        const QString p = Module1::PathManager(name, false, 0);
        return !p.isEmpty() && QFileInfo(p).isFile() ? p : QString();
    }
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
    return CompareCavandCanFile(answerBoxes(key), answerBoxes(answers));
}

void CreateCavFile(Page::PageModel& model, const QString& keyPath)
{
    QList<PageObjectRecord> key;
    if (!keyPath.isEmpty())
        Page::readPageFile(keyPath, key);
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
    model.CreateCavFile = [&model](const QString& keyPath) { CreateCavFile(model, keyPath); };
}

int MarkOffset(Page::PageSurface& surface)
{
    const QImage mask = surface.bitmap(QStringLiteral("AnswerTrue3Mask"));
    return mask.isNull() ? kDefaultMarkOffset : mask.width();
}

QString ShowPageAnswers(Page::PageModel& model, Page::PageBuffer& buffer, int hoverIndex)
{
    const QList<PageObjectRecord> key = readKey(model.PageKey);
    const QList<AnswerBox> keyBoxes = toBoxes(key);
    if (hoverIndex >= 0) {
        const int k = HoveredBoxNumber(objectTypes(model.PageObjects), hoverIndex);
        if (const std::optional<QString> text = HoverKeyText(keyBoxes, k))
            return *text;
    }

    const QString answerPath = model.pageFilePath(PageFileCav);
    if (!answerPath.isEmpty() && QFileInfo(answerPath).isFile() && QFileInfo(answerPath).size() > 0) {
        const QList<PageObjectRecord> answers = ReadAnswerBoxes(answerPath);
        PageCheck check = CheckAnswers(keyBoxes, toBoxes(answers), MarkOffset(buffer.surface));
        for (const AnswerMark& m : check.Marks)
            buffer.PrintTrueOrFalse(m.Right ? QStringLiteral("AnswerTrue3") : QStringLiteral("AnswerFalse3"),
                                    m.Position.x(), m.Position.y());
        buffer.surface.image = &buffer.PictureTemp;
        for (const BoxResult& b : check.Boxes) {
            PageObjectRecord shown = answers[b.AnswerIndex];
            shown.Color = b.Color;
            Module1::DrawPageObject(shown, buffer.surface, b.RightPart);
        }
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
    for (const PageObjectRecord& r : key)
        boxes << toAnswerBox(r);
    return AnswerCheck::GetTextBoxpossibleAnswers(objectTypes(model.PageObjects), boxIndex, boxes);
}

} // namespace AnswerCheck
