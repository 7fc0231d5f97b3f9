#include "platform/JournaledMoves.h"
#include "platform/JournaledMoves_p.h"

#include "platform/LockFile.h"
#include "platform/Registry.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cstdio>

namespace Platform {
namespace {

// What a note says about its folder: the stage is being filled (the folder untouched), moves may
// be under way (finish them), the folder is being put back (finish that), or it is whole (only the
// working folders are left to remove).
const QString kStaging = QStringLiteral("staging");
const QString kMoving = QStringLiteral("moving");
const QString kBack = QStringLiteral("back");
const QString kDone = QStringLiteral("done");

std::function<void(JournaledMovesDetail::Step)>& stepFunction()
{
    static std::function<void(JournaledMovesDetail::Step)> f;
    return f;
}

std::function<void(int)>& moveCountFunction()
{
    static std::function<void(int)> f;
    return f;
}

void step(JournaledMovesDetail::Step s)
{
    if (const auto& f = stepFunction())
        f(s);
}

QString notesFolder()
{
    return QFileInfo(registry().userFile()).absolutePath() + QStringLiteral("/unfinished-moves/");
}

struct Note {
    QString path;
    QString folder, stage, aside, state;
    QStringList toAside;
    QList<QPair<QString, QString>> toPlace;
};

bool writeNote(const Note& n, QString* error)
{
    QJsonArray aside, place;
    for (const QString& p : n.toAside)
        aside.append(p);
    for (const auto& [from, to] : n.toPlace)
        place.append(QJsonArray{from, to});
    const QJsonObject o{{QStringLiteral("folder"), n.folder}, {QStringLiteral("stage"), n.stage},
                        {QStringLiteral("aside"), n.aside},   {QStringLiteral("state"), n.state},
                        {QStringLiteral("toAside"), aside},   {QStringLiteral("toPlace"), place}};
    QDir().mkpath(QFileInfo(n.path).absolutePath());
    return writeFileAtomically(n.path, QJsonDocument(o).toJson(), error);
}

bool readNote(const QString& path, Note& n)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    n.path = path;
    n.folder = o.value(QStringLiteral("folder")).toString();
    n.stage = o.value(QStringLiteral("stage")).toString();
    n.aside = o.value(QStringLiteral("aside")).toString();
    n.state = o.value(QStringLiteral("state")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("toAside")).toArray())
        n.toAside.append(v.toString());
    for (const QJsonValue& v : o.value(QStringLiteral("toPlace")).toArray())
        n.toPlace.append({v.toArray().at(0).toString(), v.toArray().at(1).toString()});
    // Only a whole note is acted on: three absolute folders and paths that stay inside them.
    const auto inside = [](const QString& p) {
        return !p.isEmpty() && !QDir::isAbsolutePath(p) && !QDir::cleanPath(p).startsWith(QStringLiteral(".."));
    };
    if (!QDir::isAbsolutePath(n.folder) || !QDir::isAbsolutePath(n.stage) || !QDir::isAbsolutePath(n.aside))
        return false;
    for (const QString& p : n.toAside)
        if (!inside(p))
            return false;
    for (const auto& [from, to] : n.toPlace)
        if (!inside(from) || !inside(to))
            return false;
    return n.state == kStaging || n.state == kMoving || n.state == kBack || n.state == kDone;
}

bool exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

int& moveCount()
{
    static int n = 0;
    return n;
}

bool move(const QString& from, const QString& to)
{
    if (const auto& f = moveCountFunction())
        f(moveCount()++);
    const auto& hook = JournaledMovesDetail::moveFunction();
    return hook ? hook(from, to) : JournaledMovesDetail::renameFile(from, to);
}

/// Removes the working folders and then the note: the folder is whole.
void clear(Note& n)
{
    n.state = kDone;
    writeNote(n, nullptr);
    step(JournaledMovesDetail::Step::DoneNoted);
    QDir(n.aside).removeRecursively();
    QDir(n.stage).removeRecursively();
    step(JournaledMovesDetail::Step::Cleared);
    QFile::remove(n.path);
}

/// Puts the folder back: the placed files go back to the stage, the put-aside ones back to their
/// places. Returns the files that could not go back (they stay in the aside folder, and the note
/// with them); without any, the working folders and the note are gone.
QStringList putBack(Note& n)
{
    if (n.state != kBack) {
        n.state = kBack;
        writeNote(n, nullptr);
    }
    // A staged file that is no longer in the stage was moved in (moves are renames).
    for (const auto& [from, to] : n.toPlace)
        if (!exists(n.stage + u'/' + from) && exists(n.folder + u'/' + to))
            move(n.folder + u'/' + to, n.stage + u'/' + from);
    QStringList stranded;
    for (const QString& p : n.toAside) {
        if (!exists(n.aside + u'/' + p))
            continue;
        if (exists(n.folder + u'/' + p) || !move(n.aside + u'/' + p, n.folder + u'/' + p))
            stranded.append(p);
    }
    if (stranded.isEmpty())
        clear(n);
    return stranded;
}

/// Finishes noted moves: what is still in the folder of the files to put aside goes aside (a file
/// already aside was moved), then what is still in the stage moves in. False when a move fails.
bool finish(Note& n)
{
    for (const QString& p : n.toAside)
        if (!exists(n.aside + u'/' + p) && exists(n.folder + u'/' + p) && !move(n.folder + u'/' + p, n.aside + u'/' + p))
            return false;
    for (const auto& [from, to] : n.toPlace)
        if (exists(n.stage + u'/' + from) && !move(n.stage + u'/' + from, n.folder + u'/' + to))
            return false;
    return true;
}

} // namespace

namespace JournaledMovesDetail {

std::function<bool(const QString&, const QString&)>& moveFunction()
{
    static std::function<bool(const QString&, const QString&)> f;
    return f;
}

bool renameFile(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void setStepFunction(std::function<void(Step)> f)
{
    stepFunction() = std::move(f);
}

void setMoveCountFunction(std::function<void(int)> f)
{
    moveCountFunction() = std::move(f);
    moveCount() = 0;
}

} // namespace JournaledMovesDetail

JournaledMoves::JournaledMoves(QString folder, QString stage, QString aside)
    : m_folder(std::move(folder)), m_stage(std::move(stage)), m_aside(std::move(aside))
{
}

JournaledMoves::~JournaledMoves() = default;

bool JournaledMoves::begin(QString* error)
{
    m_note = notesFolder() + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".json");
    QDir().mkpath(notesFolder());
    // Held while this run works, so that a second copy starting meanwhile leaves the note alone.
    m_lock = std::make_unique<LockFile>(m_note + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (error)
            *error = m_lock->errorString();
        m_lock.reset();
        m_note.clear();
        return false;
    }
    Note n{m_note, m_folder, m_stage, m_aside, kStaging, {}, {}};
    if (!writeNote(n, error)) {
        m_lock.reset();
        m_note.clear();
        return false;
    }
    return true;
}

bool JournaledMoves::run(const QStringList& toAside, const QList<QPair<QString, QString>>& toPlace, QString* failed,
                         QStringList* stranded)
{
    Note n{m_note, m_folder, m_stage, m_aside, kMoving, toAside, toPlace};
    if (failed)
        failed->clear();
    if (m_note.isEmpty() || !writeNote(n, nullptr)) {
        abandon(); // nothing has moved
        return false;
    }
    step(JournaledMovesDetail::Step::Noted);
    const auto fail = [&](const QString& file) {
        if (failed)
            *failed = file;
        const QStringList left = putBack(n);
        if (stranded)
            *stranded = left;
        return false;
    };
    for (const QString& p : toAside)
        if (!move(m_folder + u'/' + p, m_aside + u'/' + p))
            return fail(p);
    step(JournaledMovesDetail::Step::AsideMoved);
    for (const auto& [from, to] : toPlace)
        if (!move(m_stage + u'/' + from, m_folder + u'/' + to))
            return fail(from);
    step(JournaledMovesDetail::Step::Placed);
    clear(n);
    return true;
}

void JournaledMoves::abandon()
{
    QDir(m_stage).removeRecursively();
    if (!m_note.isEmpty())
        QFile::remove(m_note);
}

int finishUnfinishedMoves()
{
    return forEachNoteOfAnEndedRun(notesFolder(), [](const QString& path) {
        Note n;
        if (!readNote(path, n))
            return false;
        if (n.state == kStaging) {
            // Nothing moved: the folder is as it was.
            QDir(n.stage).removeRecursively();
            QFile::remove(path);
        } else if (n.state == kDone) {
            clear(n);
        } else if (n.state == kMoving && finish(n)) {
            clear(n);
        } else {
            putBack(n);
        }
        return true;
    });
}

} // namespace Platform
