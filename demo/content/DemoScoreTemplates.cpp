// The score-document templates of the edition-10 books ("Res/xml/"), made by the packing tool's
// writers from the demo's answer keys and sounds, as an author makes them before shipping a book.
#include "DemoContent.h"

#include "content/ArchivePacker.h"
#include "packer/ScoreTemplate.h"
#include "core/EditionTable.h"
#include "page/PageObjectRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace Demo {
namespace {

bool stageFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

/// The page element of a unit, made with its unit and label when the answer keys gave none.
QDomElement pageElement(QDomDocument& doc, const QString& unitName, const QString& name)
{
    QDomElement unit = doc.documentElement().firstChildElement(unitName);
    if (unit.isNull())
        unit = doc.documentElement().appendChild(doc.createElement(unitName)).toElement();
    QDomElement page = unit.firstChildElement(name);
    if (page.isNull()) {
        page = unit.appendChild(doc.createElement(name)).toElement();
        page.appendChild(doc.createElement(QStringLiteral("P"))).appendChild(doc.createTextNode(u'<' + name + u'>'));
    }
    return page;
}

/// What an author does by hand before placing a template: a page whose groups the writer put in
/// separate elements of the same name becomes one element with its exercises numbered in order.
void joinSplitPages(QDomElement root)
{
    for (QDomElement unit = root.firstChildElement(); !unit.isNull(); unit = unit.nextSiblingElement()) {
        for (QDomElement page = unit.firstChildElement(); !page.isNull(); page = page.nextSiblingElement()) {
            QDomElement twin = page.nextSiblingElement(page.tagName());
            while (!twin.isNull()) {
                const QDomElement next = twin.nextSiblingElement(page.tagName());
                int n = 1;
                while (!page.firstChildElement(QStringLiteral("Exercise%1").arg(n)).isNull())
                    ++n;
                QDomElement exercise = twin.firstChildElement(QStringLiteral("Exercise1"));
                QDomElement total = twin.firstChildElement(QStringLiteral("ExerciseTotal1"));
                exercise.setTagName(QStringLiteral("Exercise%1").arg(n));
                total.setTagName(QStringLiteral("ExerciseTotal%1").arg(n));
                page.appendChild(exercise);
                page.appendChild(total);
                unit.removeChild(twin);
                twin = next;
            }
        }
    }
}

/// One audio entry per sound of the book's sound pages, under the page's element (book data that
/// the template carries before the packing tool writes the lengths).
void addAudioEntries(QDomDocument& doc, const QString& folder, const QStringList& pages)
{
    for (const QString& name : pages) {
        QFile f(folder + name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString unitName = QStringLiteral("Unit") + name.mid(3, 2);
        QDomElement page;
        int n = 0;
        for (const PageObjectRecord& r : PageFile::decodeRecords(f.readAll())) {
            if (r.ObjectType != OTSound || !r.Text.toUpper().contains(QStringLiteral("WAV")))
                continue;
            if (page.isNull())
                page = pageElement(doc, unitName, name.mid(5, 1) + QString::number(name.mid(6, 2).toInt()));
            page.appendChild(doc.createElement(QStringLiteral("Audio%1").arg(++n)))
                .appendChild(doc.createTextNode(trimField(r.Text) + QStringLiteral(",,0,0")));
        }
    }
}

/// What an author writes as each page's "P" text, the label of its bar in the progress charts: the
/// lesson part's words and the page's number ("Work Book page 1") in place of the element name.
void nameThePages(QDomElement root)
{
    static const struct {
        char letter;
        const char* words;
    } parts[] = {
        {'L', "Lesson"}, {'A', "Activities"}, {'S', "Self Study"}, {'F', "Video"}, {'W', "Work Book"},
        {'P', "Progress Check"}, {'E', "Expressions"}, {'B', "Vocabulary"}, {'G', "Grammar"}, {'Z', "Quiz"},
    };
    for (QDomElement unit = root.firstChildElement(); !unit.isNull(); unit = unit.nextSiblingElement()) {
        for (QDomElement page = unit.firstChildElement(); !page.isNull(); page = page.nextSiblingElement()) {
            const QString name = page.tagName();
            QDomElement p = page.firstChildElement(QStringLiteral("P"));
            if (p.isNull() || name.size() < 2)
                continue;
            for (const auto& part : parts) {
                if (name.at(0) != QLatin1Char(part.letter))
                    continue;
                bool number = false;
                const int n = name.mid(1).toInt(&number);
                if (!number)
                    break;
                while (p.hasChildNodes())
                    p.removeChild(p.firstChild());
                p.appendChild(root.ownerDocument().createTextNode(
                    QStringLiteral("%1 page %2").arg(QLatin1String(part.words)).arg(n)));
                break;
            }
        }
    }
}

} // namespace

bool writeScoreTemplates(const Edition& edition, QString* error)
{
    QTemporaryDir stage;
    if (!stage.isValid()) {
        *error = QStringLiteral("no temporary folder for the score templates");
        return false;
    }
    const QString folder = stage.path() + u'/';
    for (auto it = edition.pageMembers().begin(); it != edition.pageMembers().end(); ++it)
        if ((it.key().endsWith(QStringLiteral(".Con"), Qt::CaseInsensitive) || it.key().endsWith(QStringLiteral(".Can"), Qt::CaseInsensitive))
            && !stageFile(folder + it.key(), it.value(), error))
            return false;
    for (const auto& book : edition.bookMembers())
        for (auto it = book.begin(); it != book.end(); ++it)
            if (it.key().endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive) && !stageFile(folder + it.key(), it.value(), error))
                return false;

    QDir().mkpath(edition.root() + QStringLiteral("/Res/xml"));
    // The score documents belong to the books of the packs that keep scores.
    for (int16_t pack = 6; pack <= 9; ++pack) {
        const Module1::LindmoorPack* row = Module1::LindmoorPackRow(pack);
        if (!row || !*row->xmlRootTag)
            continue;
        const QString book = QString::fromLatin1(row->bookCode), rootTag = QString::fromLatin1(row->xmlRootTag);
        // The template carries the date of the book, not of the build.
        QDomDocument doc = ScoreTemplate::CreateXMLFile(rootTag, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        const ScoreTemplate::Exercises e = ScoreTemplate::AddExercises(
            doc, rootTag, folder, Packer::FileList(folder, ScoreTemplate::AnswerKeyPattern(book)), {},
            ScoreTemplate::PageSaving::DocumentOnly);
        // What the writers report is the author's to mend; the template is written all the same.
        for (const QString& line : e.invalid)
            std::fprintf(stderr, "%s: %s\n", qPrintable(book), qPrintable(QString(line).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
        joinSplitPages(doc.documentElement());
        const QStringList pages = Packer::FileList(folder, ScoreTemplate::SoundPagePattern(book));
        addAudioEntries(doc, folder, pages);
        const QStringList problems = ScoreTemplate::FillSoundLengths(
            doc, rootTag, folder, pages, [&](const QString& sound) { return folder + sound; });
        for (const QString& line : problems)
            std::fprintf(stderr, "%s: %s\n", qPrintable(book), qPrintable(line.trimmed()));
        nameThePages(doc.documentElement());
        const QString path = edition.root() + QStringLiteral("/Res/xml/") + QString::fromLatin1(row->xmlFileName);
        if (!ScoreTemplate::SaveDocument(doc, path, error))
            return false;
    }
    return true;
}

} // namespace Demo
