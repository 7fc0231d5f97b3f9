// Start-up: the time from starting the installed program, with an empty home, to its first window
// on the screen, against a bare Qt Widgets window built by the project with the same Qt. Both run on
// a virtual X display and a session bus of this benchmark's own, one right after the other in pairs
// (the order turning from pair to pair), so that a busy machine slows both alike; the ratio printed
// is the median of the pairs' ratios. A pair before the first one is not counted: it warms the file
// cache and lets the program make what it makes once in its folder.
//
// Arguments: --pairs=N (8 by default); --benchmark_min_time=<seconds> below 0.1 means one pair (the
// test run's brief start); --benchmark_filter=<regex> skips the benchmark when it names neither
// figure.
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kProgramName = "quenda_first_window";
const char* const kBareName = "bare_qt_window";
constexpr int kStartTimeoutMs = 60000;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// Kills the child and waits for it; nothing when it is already gone.
void endChild(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const posix_spawn_file_actions_t* actions = nullptr)
{
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0].c_str(), actions, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

/// Stands for the number of the pipe a server reports on, in startServer()'s arguments.
const char* const kReportFd = "<report-fd>";

/// Starts a server that writes one line on a pipe once it is ready (the pipe's number replaces
/// kReportFd where it stands in `args`); `line` is that line, empty when it never came. Its errors
/// go nowhere.
pid_t startServer(std::vector<std::string> args, std::string& line)
{
    line.clear();
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    for (std::string& a : args)
        if (const size_t at = a.find(kReportFd); at != std::string::npos)
            a.replace(at, std::strlen(kReportFd), std::to_string(fds[1]));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    const pid_t server = spawn(args, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char c = 0;
    pollfd p{fds[0], POLLIN, 0};
    while (server > 0 && poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    return server;
}

void stopServer(pid_t server)
{
    if (server <= 0)
        return;
    kill(server, SIGTERM);
    int status = 0;
    waitpid(server, &status, 0);
}

/// A session bus of our own, as every desktop has one: without it, the first use of the bus (Qt's
/// accessibility bridge, in both programs) tries to start one and fails, which no learner meets.
class SessionBus {
public:
    ~SessionBus() { stopServer(m_server); }

    /// False when dbus-daemon is missing or did not start.
    bool start()
    {
        if (access(kDaemon, X_OK) != 0)
            return false;
        m_server = startServer({kDaemon, "--session", "--nofork", "--nopidfile", "--print-address=" + std::string(kReportFd)},
                               m_address);
        return m_server > 0 && !m_address.empty();
    }
    const std::string& address() const { return m_address; }

private:
    static constexpr const char* kDaemon = "/usr/bin/dbus-daemon";
    pid_t m_server = -1;
    std::string m_address;
};

/// A virtual X display of our own: Xvfb picks a free number and reports it.
class VirtualDisplay {
public:
    ~VirtualDisplay()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        stopServer(m_server);
    }

    bool start()
    {
        std::string number;
        m_server = startServer({"/usr/bin/Xvfb", "-displayfd", kReportFd, "-screen", "0", "1280x1024x24", "-nolisten",
                                "tcp"},
                               number);
        if (m_server <= 0 || number.empty())
            return false;
        m_name = ":" + number;
        m_connection = xcb_connect(m_name.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return false;
        // Every window mapped on the root (a top-level window shown) is reported to us.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            free(error);
            return false;
        }
        return true;
    }

    const std::string& name() const { return m_name; }

    /// Forgets what was reported so far.
    void drain()
    {
        xcb_flush(m_connection);
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_connection))
            free(e);
    }

    /// Waits until a top-level window is mapped; false when `child` ends first or time runs out.
    bool waitForMap(pid_t child, Clock::time_point deadline)
    {
        const int fd = xcb_get_file_descriptor(m_connection);
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(m_connection)) {
                const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
                free(e);
                if (mapped)
                    return true;
            }
            if (xcb_connection_has_error(m_connection))
                return false;
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child)
                return false;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 20);
        }
        return false;
    }

private:
    pid_t m_server = -1;
    std::string m_name;
    xcb_connection_t* m_connection = nullptr;
};

/// One start with an empty home: milliseconds to the first mapped window, or nothing when the
/// program ended or showed nothing in time (its output then goes to our error stream).
std::optional<double> timeFirstWindow(VirtualDisplay& display, const std::string& busAddress, const std::string& program,
                                      const fs::path& scratch)
{
    const fs::path home = scratch / "home";
    fs::remove_all(home);
    fs::create_directories(home / "tmp");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string key = entry.substr(0, entry.find('='));
        if (key == "DBUS_SESSION_BUS_ADDRESS" && !busAddress.empty())
            continue;
        if (key != "HOME" && key != "DISPLAY" && key != "TMPDIR" && key != "QT_QPA_PLATFORM" && key.rfind("XDG_", 0) != 0)
            env.push_back(entry);
        else if (key == "XDG_RUNTIME_DIR")
            env.push_back(entry); // the sound server is found there
    }
    env.push_back("HOME=" + home.string());
    env.push_back("TMPDIR=" + (home / "tmp").string());
    env.push_back("DISPLAY=" + display.name());
    env.push_back("QT_QPA_PLATFORM=xcb");
    if (!busAddress.empty())
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);

    const fs::path log = scratch / "output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);

    display.drain();
    const Clock::time_point started = Clock::now();
    const pid_t child = spawn({program}, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (child <= 0) {
        std::fprintf(stderr, "%s could not be started\n", program.c_str());
        return std::nullopt;
    }
    const bool mapped = display.waitForMap(child, started + std::chrono::milliseconds(kStartTimeoutMs));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    endChild(child);
    if (!mapped) {
        std::fprintf(stderr, "%s showed no window; its output:\n", program.c_str());
        if (FILE* f = std::fopen(log.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, f))
                std::fputs(line, stderr);
            std::fclose(f);
        }
        return std::nullopt;
    }
    return ms;
}

struct Options {
    int pairs = 8;
    std::string filter;
};

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* prefix) -> std::optional<std::string> {
            const std::string p(prefix);
            return a.rfind(p, 0) == 0 ? std::optional(a.substr(p.size())) : std::nullopt;
        };
        if (auto v = value("--pairs="))
            o.pairs = std::max(1, std::atoi(v->c_str()));
        else if (auto v = value("--benchmark_min_time="); v && std::atof(v->c_str()) < 0.1)
            o.pairs = 1;
        else if (auto v = value("--benchmark_filter="))
            o.filter = *v;
    }
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    if (!options.filter.empty()) {
        const std::regex filter(options.filter);
        if (!std::regex_search(kProgramName, filter) && !std::regex_search(kBareName, filter))
            return 0;
    }
    const std::string program = QUENDA_INSTALLED_PROGRAM;
    const std::string bare = QUENDA_BARE_WINDOW;
    for (const std::string& p : {program, bare})
        if (access(p.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "%s is missing: build and install the tree first (cmake --install)\n", p.c_str());
            return 1;
        }
    VirtualDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "no virtual X display: Xvfb (package xvfb) did not start\n");
        return 1;
    }
    SessionBus bus;
    if (!bus.start())
        std::fprintf(stderr, "no session bus of our own (dbus-daemon, package dbus-daemon): the programs use the "
                             "environment's, if any\n");
    char pattern[] = "/tmp/quenda-first-window-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path scratch(pattern);

    std::vector<double> programTimes, bareTimes, ratios;
    bool failed = false;
    std::printf("%-6s %12s %12s %8s\n", "pair", "quenda ms", "bare Qt ms", "ratio");
    for (int pair = 0; pair <= options.pairs && !failed; ++pair) {
        // The order turns from pair to pair, so that neither always runs on the warmer machine.
        const bool programFirst = pair % 2 == 0;
        std::optional<double> p, b;
        if (programFirst) {
            p = timeFirstWindow(display, bus.address(), program, scratch);
            b = p ? timeFirstWindow(display, bus.address(), bare, scratch) : std::nullopt;
        } else {
            b = timeFirstWindow(display, bus.address(), bare, scratch);
            p = b ? timeFirstWindow(display, bus.address(), program, scratch) : std::nullopt;
        }
        if (!p || !b) {
            failed = true;
            break;
        }
        if (pair == 0)
            continue; // the warm-up pair
        programTimes.push_back(*p);
        bareTimes.push_back(*b);
        ratios.push_back(*p / *b);
        std::printf("%-6d %12.1f %12.1f %8.2f\n", pair, *p, *b, *p / *b);
    }
    fs::remove_all(scratch);
    if (failed)
        return 1;
    std::printf("%-6s %12.1f %12.1f %8.2f\n", "median", median(programTimes), median(bareTimes), median(ratios));
    std::printf("%-20s %.2f x %s\n", kProgramName, median(ratios), kBareName);
    return 0;
}
