// A folder other users may write (the learners' "Res/", and the book's own folders the installation
// keeps in it) has one door: no code of the program opens, copies, lists to act, renames, removes,
// links or changes the mode of a file by path; it goes through the shared-folder layer, which holds
// the folder and never follows another user's link. This check reads every folder of the program's
// code (everything built into the program and its tools) and names every file call that takes a path
// instead; each one allowed stands in path_calls_allowed.txt with the reason its path cannot lie in a
// shared folder, matched by its file and a text of its line, so a new call is caught even in a file
// that has exceptions, and an exception whose call is gone is named so the list stays short.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

/// Top folders of the source tree that hold no code of the program or its tools: the tests,
/// benchmarks and fuzzers, and the demo edition's builder (it runs at build time and writes into the
/// build tree only). Every other top folder with sources is read, so a new folder cannot be missed.
const QStringList kNotProgramFolders = {"tests", "bench", "fuzz", "demo", "cmake", "scripts"};

struct PathCall {
    QString file; ///< relative to the source folder
    int line = 0; ///< from 1
    qsizetype at = 0; ///< position in the file
    QString call; ///< what is called ("QFile::remove", "::unlink", "QDir.entryList", ...)
    QString text; ///< the line as written, trimmed
};

/// The source with comments and the insides of string and character literals blanked (line breaks
/// kept), so that a call's name in a message or a comment is no call and positions keep their lines.
QString codeOnly(const QString& src)
{
    QString out = src;
    const qsizetype n = src.size();
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to && i < n; ++i)
            if (out[i] != u'\n')
                out[i] = u' ';
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = src[i];
        const QChar next = i + 1 < n ? src[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            qsizetype end = src.indexOf(u'\n', i);
            end = end < 0 ? n : end;
            blank(i, end);
            i = end;
        } else if (c == u'/' && next == u'*') {
            qsizetype end = src.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == u'"') {
            // A raw string: R"delim( ... )delim"
            if (i > 0 && src[i - 1] == u'R') {
                const qsizetype open = src.indexOf(u'(', i);
                const QString close = u')' + src.mid(i + 1, open - i - 1) + u'"';
                qsizetype end = src.indexOf(close, open);
                end = end < 0 ? n : end + close.size();
                blank(i + 1, end - 1);
                i = end;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && src[j] != u'"' && src[j] != u'\n')
                j += src[j] == u'\\' ? 2 : 1;
            blank(i + 1, j);
            i = j + 1;
        } else if (c == u'\'' && !(i > 0 && src[i - 1].isLetterOrNumber())) { // 1'000 is a number
            qsizetype j = i + 1;
            while (j < n && src[j] != u'\'' && src[j] != u'\n')
                j += src[j] == u'\\' ? 2 : 1;
            blank(i + 1, j);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

/// The position after the bracket that closes the one at `open` ("(", "{", "["), or -1.
qsizetype afterClosing(const QString& code, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'(' || c == u'{' || c == u'[')
            ++depth;
        else if ((c == u')' || c == u'}' || c == u']') && --depth == 0)
            return i + 1;
    }
    return -1;
}

/// The number of arguments of the call whose "(" is at `open` (commas at its own level, plus one;
/// none for "()").
int argumentCount(const QString& code, qsizetype open)
{
    const qsizetype end = afterClosing(code, open);
    if (end < 0)
        return 0;
    const QString inside = code.mid(open + 1, end - open - 2);
    if (inside.trimmed().isEmpty())
        return 0;
    int depth = 0, count = 1;
    for (const QChar c : inside) {
        if (c == u'(' || c == u'{' || c == u'[')
            ++depth;
        else if (c == u')' || c == u'}' || c == u']')
            --depth;
        else if (c == u',' && depth == 0)
            ++count;
    }
    return count;
}

/// The kinds of object whose own calls take the path they were made with, and those calls.
const QHash<QString, QStringList>& pathObjectCalls()
{
    static const QHash<QString, QStringList> calls{
        {"QFile", {"open", "remove", "rename", "copy", "link", "setPermissions", "resize", "moveToTrash"}},
        {"QDir", {"remove", "rename", "rmdir", "removeRecursively", "mkpath", "mkdir", "entryList", "entryInfoList"}},
        {"QImage", {"load", "save"}},
        {"QPixmap", {"load", "save"}},
    };
    return calls;
}

/// A QFile opened with one argument (a mode) opens its name; opened with a descriptor or a FILE* it
/// opens what the layer handed over.
bool takesAPath(const QString& type, const QString& call, int arguments)
{
    return !(type == "QFile" && call == "open" && arguments >= 2);
}

/// Variables, parameters and members of the kinds above declared in `code`: name, kind, where the
/// name is, and whether it is a parameter (in scope only in the body that follows).
struct Declaration {
    QString name;
    QString type;
    qsizetype at;
    bool parameter;
};

std::vector<Declaration> declarationsIn(const QString& code)
{
    static const QRegularExpression re(
        QStringLiteral(R"((?<![\w:])(QFile|QDir|QImage|QPixmap)\b\s*(?:[*&]\s*)?(?:const\s+)?([A-Za-z_]\w*)\s*([(){};=,\[]))"));
    std::vector<Declaration> out;
    for (auto it = re.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString after = m.captured(3);
        out.push_back({m.captured(2), m.captured(1), m.capturedStart(2), after == "," || after == ")"});
    }
    return out;
}

/// The brace depth before each position of `code`.
std::vector<int> braceDepths(const QString& code)
{
    std::vector<int> depth(size_t(code.size()) + 1, 0);
    int d = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        depth[size_t(i)] = d;
        if (code[i] == u'{')
            ++d;
        else if (code[i] == u'}')
            --d;
    }
    depth[size_t(code.size())] = d;
    return depth;
}

/// Whether the declaration `d` still names the variable at position `at`.
bool inScope(const Declaration& d, qsizetype at, const QString& code, const std::vector<int>& depth)
{
    if (d.at >= at)
        return false;
    int own = depth[size_t(d.at)];
    qsizetype from = d.at;
    if (d.parameter) {
        // The body that follows the parameter list: its first "{" before a ";" ends the declaration.
        qsizetype p = d.at;
        while (p < at && code[p] != u'{' && !(code[p] == u';' && depth[size_t(p)] == own))
            ++p;
        if (p >= at || code[p] != u'{')
            return false;
        from = p + 1;
        own += 1;
    }
    for (qsizetype i = from; i < at; ++i)
        if (depth[size_t(i)] < own)
            return false;
    return true;
}

/// Every path-taking file call in `source` (the text of `file`); `members` are the variables of the
/// kinds above that the file's own headers declare (a class's members), known in the whole file.
QList<PathCall> pathCallsIn(const QString& file, const QString& source, const std::vector<Declaration>& members = {})
{
    const QString code = codeOnly(source);
    const QStringList lines = source.split(u'\n');
    QList<PathCall> out;
    QSet<qsizetype> seen;
    auto add = [&](qsizetype at, const QString& call) {
        if (seen.contains(at))
            return;
        seen.insert(at);
        const int line = int(code.left(at).count(u'\n')) + 1;
        out.append({file, line, at, call, lines.value(line - 1).trimmed()});
    };

    // Static calls by name, and types that act on a path as they are made or used.
    static const QRegularExpression staticCalls(QStringLiteral(
        R"((?<![\w:])QFile\s*::\s*(remove|rename|copy|link|setPermissions|resize|moveToTrash)\s*\()"));
    for (auto it = staticCalls.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        add(m.capturedStart(), "QFile::" + m.captured(1));
    }
    static const QRegularExpression pathTypes(QStringLiteral(
        R"((?<![\w:])(QSaveFile|QTemporaryFile|QTemporaryDir|QDirIterator|QSettings|QLockFile|QImageReader|QImageWriter)\b(?!\s*::))"));
    for (auto it = pathTypes.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        // Its header named in an #include is no use of it.
        const qsizetype lineStart = code.lastIndexOf(u'\n', m.capturedStart()) + 1;
        if (code.mid(lineStart, m.capturedStart() - lineStart).trimmed().startsWith(u'#'))
            continue;
        add(m.capturedStart(), m.captured(1));
    }

    // The C library's and the system's calls by path (their *at forms act on a held folder).
    static const QRegularExpression cCalls(QStringLiteral(
        R"((?:(?<![\w.>:])std\s*::\s*|(?<![\w.>:])::\s*)(rename|remove|unlink|chmod|chown|lchown|link|symlink|open|open64|fopen|freopen|mkdir|rmdir|creat|truncate|mkfifo|mknod|opendir|utime|utimes|lutimes)\s*\()"));
    for (auto it = cCalls.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const bool viaStd = m.captured(0).startsWith(QStringLiteral("std"));
        // std::remove(first, last, value) is the algorithm.
        if (viaStd && m.captured(1) == "remove" && argumentCount(code, m.capturedEnd() - 1) != 1)
            continue;
        add(m.capturedStart(), (viaStd ? "std::" : "::") + m.captured(1));
    }
    static const QRegularExpression bareCalls(QStringLiteral(
        R"((?<![\w.>:])(unlink|chmod|chown|lchown|symlink|fopen|creat|mkfifo|opendir)\s*\()"));
    for (auto it = bareCalls.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        add(m.capturedStart(), m.captured(1));
    }
    static const QRegularExpression streams(QStringLiteral(
        R"((?<![\w:])std\s*::\s*(ifstream|ofstream|fstream|basic_ifstream|basic_ofstream|basic_fstream|filebuf)\b)"));
    for (auto it = streams.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        add(m.capturedStart(), "std::" + m.captured(1));
    }
    static const QRegularExpression filesystem(QStringLiteral(
        R"((?<![\w:])(?:std\s*::\s*filesystem|fs)\s*::\s*(remove|remove_all|rename|copy|copy_file|copy_symlink|create_directory|create_directories|create_symlink|create_directory_symlink|create_hard_link|permissions|resize_file|directory_iterator|recursive_directory_iterator)\b)"));
    for (auto it = filesystem.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        add(m.capturedStart(), "std::filesystem::" + m.captured(1));
    }

    // A QDir or QFile made on the spot and acted on at once: QDir(path).remove(...), QDir().mkpath(...).
    static const QRegularExpression madeOnTheSpot(QStringLiteral(
        R"((?<![\w:])(QDir|QFile|QImage|QPixmap)\b\s*(?:::\s*(?:root|current|home|temp)\s*\(\s*\)|(?=[({])))"));
    for (auto it = madeOnTheSpot.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        qsizetype after = m.capturedEnd();
        if (after < code.size() && (code[after] == u'(' || code[after] == u'{'))
            after = afterClosing(code, after);
        if (after < 0)
            continue;
        static const QRegularExpression member(QStringLiteral(R"(^\s*(?:\.|->)\s*(\w+)\s*\()"));
        const auto c = member.match(code.mid(after, 200));
        if (!c.hasMatch() || !pathObjectCalls().value(m.captured(1)).contains(c.captured(1)))
            continue;
        const qsizetype open = after + c.capturedEnd() - 1;
        if (takesAPath(m.captured(1), c.captured(1), argumentCount(code, open)))
            add(after + c.capturedStart(1), m.captured(1) + u'.' + c.captured(1));
    }

    // Calls on variables, parameters and members of those kinds: f.open(QIODevice::ReadOnly),
    // folder.entryList(...). The nearest declaration in scope tells the variable's kind.
    std::vector<Declaration> declared = declarationsIn(code);
    const std::vector<int> depth = braceDepths(code);
    static const QRegularExpression onVariable(QStringLiteral(R"((?<![\w:.>])([A-Za-z_]\w*)\s*(?:\.|->)\s*(\w+)\s*\()"));
    for (auto it = onVariable.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(1), call = m.captured(2);
        QString type;
        qsizetype nearest = -1;
        for (const Declaration& d : declared)
            if (d.name == name && d.at > nearest && inScope(d, m.capturedStart(), code, depth)) {
                nearest = d.at;
                type = d.type;
            }
        if (type.isEmpty())
            for (const Declaration& d : members)
                if (d.name == name)
                    type = d.type;
        if (type.isEmpty() || !pathObjectCalls().value(type).contains(call))
            continue;
        if (takesAPath(type, call, argumentCount(code, m.capturedEnd() - 1)))
            add(m.capturedStart(2), type + u'.' + call);
    }
    std::sort(out.begin(), out.end(), [](const PathCall& a, const PathCall& b) { return a.at < b.at; });
    return out;
}

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

/// The folders of the program's code below `root`: every top folder with sources, less the ones
/// above and build trees (they hold generated code).
QStringList programFolders(const QString& root)
{
    QStringList out;
    for (const QString& folder : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (kNotProgramFolders.contains(folder) || folder.startsWith(u'.')
            || QFileInfo::exists(root + u'/' + folder + QStringLiteral("/CMakeCache.txt")))
            continue;
        QDirIterator it(root + u'/' + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext())
            out << folder;
    }
    return out;
}

/// The source files of the program's code below `root` (relative, sorted).
QStringList programCodeFiles(const QString& root)
{
    QStringList files;
    for (const QString& folder : programFolders(root))
        for (QDirIterator it(root + u'/' + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

/// Every path-taking file call in the program's code below `root`.
QList<PathCall> pathCallsBelow(const QString& root)
{
    QList<PathCall> out;
    for (const QString& file : programCodeFiles(root)) {
        // A class's members are declared in its headers and used in its .cpp.
        std::vector<Declaration> members;
        if (file.endsWith(".cpp")) {
            const QString base = file.chopped(4);
            for (const QString& header : {base + ".h", base + "_p.h"})
                for (const Declaration& d : declarationsIn(codeOnly(readText(root + u'/' + header))))
                    if (!d.parameter)
                        members.push_back(d);
        }
        out += pathCallsIn(file, readText(root + u'/' + file), members);
    }
    return out;
}

struct Allowed {
    QString file;
    QString pattern;
    QString reason;
    int line = 0; ///< in the list
};

/// The list of exceptions: "file|text of the line|reason" a line, "#" comments and empty lines
/// between. A line that is no entry is a problem.
QList<Allowed> readAllowed(const QString& listPath, QStringList* problems)
{
    QList<Allowed> out;
    const QStringList lines = readText(listPath).split(u'\n');
    if (lines.size() <= 1 && lines.value(0).isEmpty())
        problems->append(listPath + ": missing or empty");
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'|');
        if (parts.size() != 3 || parts[0].trimmed().isEmpty() || parts[1].trimmed().isEmpty() || parts[2].trimmed().isEmpty()) {
            problems->append(QStringLiteral("%1:%2: not \"file|text of the line|reason\": %3").arg(listPath).arg(i + 1).arg(line));
            continue;
        }
        out.append({parts[0].trimmed(), parts[1].trimmed(), parts[2].trimmed(), i + 1});
    }
    return out;
}

/// What the check finds wrong in the program's code below `root` with the exceptions of `listPath`:
/// each call not listed, and each listed exception that names no call (gone: take it off the list).
QStringList checkPathCalls(const QString& root, const QString& listPath)
{
    QStringList problems;
    const QList<Allowed> allowed = readAllowed(listPath, &problems);
    QList<bool> used(allowed.size(), false);
    for (const PathCall& c : pathCallsBelow(root)) {
        bool ok = false;
        for (qsizetype i = 0; i < allowed.size(); ++i)
            if (allowed[i].file == c.file && c.text.contains(allowed[i].pattern)) {
                used[i] = true;
                ok = true;
            }
        if (!ok)
            problems.append(QStringLiteral("%1:%2: %3 takes a path; use the shared-folder layer "
                                           "(platform/SharedFolder.h), or list it with its reason: %4")
                                .arg(c.file)
                                .arg(c.line)
                                .arg(c.call, c.text));
    }
    for (qsizetype i = 0; i < allowed.size(); ++i)
        if (!used[i])
            problems.append(QStringLiteral("%1:%2: the exception \"%3|%4\" names no call any more: take it off the list")
                                .arg(listPath)
                                .arg(allowed[i].line)
                                .arg(allowed[i].file, allowed[i].pattern));
    return problems;
}

const QString kSourceRoot = QStringLiteral(QUENDA_SOURCE_DIR);
const QString kAllowedList = kSourceRoot + QStringLiteral("/tests/platform/path_calls_allowed.txt");

QStringList callsOf(const QString& source)
{
    QStringList out;
    for (const PathCall& c : pathCallsIn("x.cpp", source))
        out << c.call;
    return out;
}

} // namespace

// Today's code: every folder of the program is read, every path-taking call is on the list with its
// reason, and every entry of the list still names a call.
TEST(PathCalls, EveryPathTakingCallInTheProgramsCodeIsAListedException)
{
    ASSERT_TRUE(QFileInfo::exists(kSourceRoot + "/records/LearnerList.cpp")) << "no sources at " << kSourceRoot.toStdString();
    // Every folder the build adds as a library of the program or its tools is read.
    const QStringList read = programFolders(kSourceRoot);
    for (const char* folder : {"platform", "core", "content", "controls", "page", "shell", "audio", "authoring", "movies",
                               "records", "dictionary", "online", "skins", "packer", "app"})
        EXPECT_TRUE(read.contains(QLatin1String(folder))) << folder << " is not read";
    const QStringList problems = checkPathCalls(kSourceRoot, kAllowedList);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// What counts as a path-taking call, and what does not: one line each, alone in a file.
TEST(PathCalls, TheCallsThatTakeAPathAreFoundAndLooksAreNot)
{
    const struct Case {
        const char* source;
        QStringList calls;
    } cases[] = {
        // By name, static and on the object.
        {"QFile::remove(path);", {"QFile::remove"}},
        {"ok = QFile::rename(a, b) && QFile::copy(b, c);", {"QFile::rename", "QFile::copy"}},
        {"QFile::link(a, b); QFile::setPermissions(a, p);", {"QFile::link", "QFile::setPermissions"}},
        {"void f(const QString& p) { QFile f(p); if (f.open(QIODevice::ReadOnly)) {} }", {"QFile.open"}},
        {"void f(const QString& p) {\n    QFile f(p);\n    f.remove();\n    f.rename(q);\n}", {"QFile.remove", "QFile.rename"}},
        {"void g(QFile& in) { in.open(QIODevice::ReadOnly); }", {"QFile.open"}},
        {"void f() { QFile* f = new QFile(p); f->open(QIODevice::WriteOnly); }", {"QFile.open"}},
        {"if (QFile(p).open(QIODevice::ReadOnly)) {}", {"QFile.open"}},
        {"QDir(folder).removeRecursively();", {"QDir.removeRecursively"}},
        {"QDir().mkpath(QFileInfo(path).absolutePath());", {"QDir.mkpath"}},
        {"QDir().rmdir(x); QDir{a}.rename(b, c); QDir(a).remove(b); QDir().mkdir(x);",
         {"QDir.rmdir", "QDir.rename", "QDir.remove", "QDir.mkdir"}},
        {"const QStringList l = QDir(Platform::resolvePath(folder)).entryList(filters);", {"QDir.entryList"}},
        {"void f() { QDir xml(res); for (auto n : xml.entryInfoList(QDir::Files)) {} }", {"QDir.entryInfoList"}},
        {"QDir::current().remove(name);", {"QDir.remove"}},
        {"QSaveFile out(path);", {"QSaveFile"}},
        {"QTemporaryDir probe(folder + \"/x-XXXXXX\");", {"QTemporaryDir"}},
        {"QDirIterator it(folder, QDir::Files);", {"QDirIterator"}},
        {"void f() { QPixmap picture; picture.load(path); }", {"QPixmap.load"}},
        // The C library and the system.
        {"std::rename(a, b); std::remove(a);", {"std::rename", "std::remove"}},
        {"::rename(a, b); ::unlink(a); ::remove(a); ::chmod(a, 0600); ::chown(a, 0, 0);",
         {"::rename", "::unlink", "::remove", "::chmod", "::chown"}},
        {"::link(a, b); ::symlink(a, b); int fd = ::open(a, O_RDONLY); FILE* f = ::fopen(a, \"r\");",
         {"::link", "::symlink", "::open", "::fopen"}},
        {"::mkdir(a, 0700); ::rmdir(a); unlink(a); chmod(a, 0);", {"::mkdir", "::rmdir", "unlink", "chmod"}},
        {"std::ifstream in(path); std::ofstream out(path);", {"std::ifstream", "std::ofstream"}},
        {"std::filesystem::remove_all(p);", {"std::filesystem::remove_all"}},
        // Looks, acts on a held folder, and what only looks like a call.
        {"QFileInfo info; info.setFile(path); QFile::exists(path); QFileInfo(p).isDir();", {}},
        {"::unlinkat(fd, n, 0); ::renameat(a, n, b, m); ::openat(fd, n, O_RDONLY); ::fchmod(fd, 0600);", {}},
        {"::mkdirat(fd, n, 0777); ::fchmodat(fd, n, 0600, 0); ::linkat(a, n, b, m, 0);", {}},
        {"void f() { QString t; t.remove(u'<'); t.remove(QStringLiteral(\"//\")); }", {}},
        {"list.erase(std::remove(list.begin(), list.end(), x), list.end());", {}},
        {"void f() { QFile f; if (Platform::openPlainFile(f, path)) {} f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle); }",
         {}},
        {"Platform::removeFile(path); Platform::renameFile(a, b); Platform::copyFile(a, b);", {}},
        {"bool AtomicFileWriter::open() { return true; }", {}},
        {"// QFile::remove(path); ::unlink(p);\n/* QDir(a).removeRecursively(); */", {}},
        {"say(\"QFile::remove(path) and ::unlink(p)\"); const char c = '(';", {}},
        {"#include <QSaveFile>\n#include <QDirIterator>", {}},
        {"QDirIterator::Subdirectories; QSettings::IniFormat;", {}},
        // A variable's kind ends with its scope: a later "f" that is a text removes no file.
        {"void a() { QFile f(p); }\nvoid b() { QString f; f.remove(u'x'); }", {}},
        {"void a(QFile& f);\nvoid b() { QString f; f.remove(u'x'); }", {}},
        {"void a(QDir d) { d.mkpath(x); }\nvoid b() { QString d; d.remove(u'x'); }", {"QDir.mkpath"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(callsOf(QString::fromUtf8(c.source)), c.calls) << c.source;

    // A member declared in the class's header.
    const std::vector<Declaration> members = declarationsIn(codeOnly("class A { QFile m_log; QDir m_folder; };"));
    QStringList found;
    for (const PathCall& c : pathCallsIn("a.cpp", "void A::f() { m_log.open(QIODevice::Append); m_folder.entryList(); }", members))
        found << c.call;
    EXPECT_EQ(found, (QStringList{"QFile.open", "QDir.entryList"}));
}

// The check on a source folder of its own: a call planted in any folder of the program fails it,
// wherever it stands and whatever other calls of that file are listed; listed with its reason it
// passes; a listed call that is gone is named; an entry without a reason is no entry. Tests,
// benchmarks, fuzzers and the demo's builder are not the program.
TEST(PathCalls, APlantedCallFailsTheCheckUntilItIsListedWithItsReason)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    auto write = [&](const QString& relative, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(root.filePath(relative)).absolutePath());
        QFile f(root.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QString list = root.filePath("allowed.txt");
    write("records/A.cpp", "void a(const QString& p)\n{\n    QFile::remove(p); // her old file\n}\n");
    write("audio/windows/B.cpp", "void b() {}\n");
    write("core/LearnerFolder.cpp", "void c() {}\n");
    write("movies/RolePlay.cpp", "void m() {}\n");
    for (const char* notProgram : {"tests/T.cpp", "bench/B.cpp", "fuzz/F.cpp", "demo/D.cpp", "build/core/moc_X.cpp"})
        write(notProgram, "void d() { QFile::remove(p); }\n");
    write("build/CMakeCache.txt", "");
    write("allowed.txt", "# exceptions\nrecords/A.cpp|QFile::remove(p)|a test's reason\n");
    EXPECT_EQ(checkPathCalls(root.path(), list), QStringList());

    // A new call in a file without exceptions, in one with exceptions, and in a folder far from the
    // learners' (the movies).
    write("audio/windows/B.cpp", "void b()\n{\n    std::rename(a, b);\n}\n");
    QStringList problems = checkPathCalls(root.path(), list);
    ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith("audio/windows/B.cpp:3: std::rename takes a path")) << problems[0].toStdString();
    write("audio/windows/B.cpp", "void b() {}\n");
    write("records/A.cpp",
          "void a(const QString& p)\n{\n    QFile::remove(p); // her old file\n    QFile::remove(q);\n}\n");
    problems = checkPathCalls(root.path(), list);
    ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith("records/A.cpp:4: QFile::remove takes a path")) << problems[0].toStdString();
    write("core/LearnerFolder.cpp", "void c() { QDir(res).removeRecursively(); }\n");
    write("movies/RolePlay.cpp", "void m(const QString& f)\n{\n    QFile::remove(f);\n}\n");
    problems = checkPathCalls(root.path(), list);
    ASSERT_EQ(problems.size(), 3) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems.filter("movies/RolePlay.cpp:3: QFile::remove takes a path").size() == 1) << problems.join(u'\n').toStdString();

    // Listed with their reasons: the check passes.
    write("allowed.txt", "records/A.cpp|QFile::remove(p)|a test's reason\nrecords/A.cpp|QFile::remove(q)|another reason\n"
                         "core/LearnerFolder.cpp|QDir(res).removeRecursively()|a third reason\n"
                         "movies/RolePlay.cpp|QFile::remove(f)|a fourth reason\n");
    EXPECT_EQ(checkPathCalls(root.path(), list), QStringList());

    // A listed call gone: its entry is named. An entry without a reason is refused.
    write("core/LearnerFolder.cpp", "void c() {}\n");
    write("movies/RolePlay.cpp", "void m() {}\n");
    problems = checkPathCalls(root.path(), list);
    ASSERT_EQ(problems.size(), 2) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems[0].contains("names no call any more")) << problems[0].toStdString();
    write("allowed.txt", "records/A.cpp|QFile::remove(p)|a test's reason\nrecords/A.cpp|QFile::remove(q)|\n");
    problems = checkPathCalls(root.path(), list);
    EXPECT_EQ(problems.size(), 2) << problems.join(u'\n').toStdString(); // the bad entry, and the call it would list
}
