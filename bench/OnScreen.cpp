// Starts a program under X and times, from outside, how long its window takes to reach the
// screen; then reads its memory and, if asked, its CPU and wake-ups while it sits idle, and closes
// it the way a window manager's close box does.
//
// The X server tells us everything without polling: we watch the root window for new top-level
// windows before the program starts, follow each one's map and exposure, and take the one whose
// _NET_WM_PID is the program's. Its first MapNotify and Expose are "mapped" and "on screen"; the
// first drawing into it that the DAMAGE extension reports is "painted". The program's end is
// waited for on a pidfd, so a hang is seen at once and ended after a time limit.
//
// Output, one "key=value" line each: mapped_ms, exposed_ms, painted_ms (from the fork),
// painted_cpu_ms (CPU of all the program's threads, ended ones too, until its first paint was
// seen), hwm_kb (VmHWM just before the close), maxrss_kb (wait4), close_ms (close request to exit),
// exit, and with --idle-s: idle_cpu_ms, idle_switches (voluntary and involuntary, all threads),
// threads. Exit status 0 only when the window appeared and was painted and the program closed by
// itself when asked; 3 when the window was mapped before it could be watched (a busy machine), and
// 4 when it was not painted within the time limit (a hang, or a machine too busy), so the run is
// to be repeated.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "bench_onscreen: %s\n", message.c_str());
    std::exit(2);
}

struct Options {
    int settleMs = 500;
    int idleS = 0;
    int timeoutS = 20;
    char** command = nullptr;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    int i = 1;
    auto number = [&](const char* name) {
        if (i + 1 >= argc)
            Fail(std::string("missing value after ") + name);
        return std::atoi(argv[++i]);
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--settle-ms")
            options.settleMs = number("--settle-ms");
        else if (arg == "--idle-s")
            options.idleS = number("--idle-s");
        else if (arg == "--timeout-s")
            options.timeoutS = number("--timeout-s");
        else if (arg == "--") {
            ++i;
            break;
        } else
            break;
    }
    if (i >= argc)
        Fail("usage: bench_onscreen [--settle-ms N] [--idle-s N] [--timeout-s N] -- PROGRAM "
             "[ARGS...]");
    options.command = argv + i;
    return options;
}

// ---- /proc readings -------------------------------------------------------------------------

std::optional<long> StatusField(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() &&
            line[key.size()] == ':')
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    return std::nullopt;
}

// utime + stime of the whole process, in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text; // one line
    std::getline(in, text);
    // The command name may hold blanks and parentheses; fields are counted after the last ')'.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::vector<std::string> fields;
    std::size_t at = close + 2;
    while (at < text.size()) {
        const std::size_t end = text.find(' ', at);
        fields.push_back(text.substr(at, end == std::string::npos ? end : end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    // Field 3 (state) is fields[0]; utime and stime are fields 14 and 15.
    if (fields.size() < 13)
        return -1;
    return std::atol(fields[11].c_str()) + std::atol(fields[12].c_str());
}

// CPU time of the whole process so far, in ms, to the nanosecond: its process CPU clock, which
// counts the threads that have already ended too. The threads' own schedstat figures, where the
// clock cannot be read, count only the threads still running.
double CpuMs(pid_t pid) {
    clockid_t clock{};
    timespec ts{};
    if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &ts) == 0)
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(tasks.c_str()), closedir);
    if (!dir)
        return -1;
    while (const dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        double nanoseconds = 0;
        if (in >> nanoseconds)
            total += nanoseconds / 1e6;
    }
    return total;
}

struct Switches {
    long total = 0;
    int threads = 0;
};

Switches ContextSwitches(pid_t pid) {
    Switches result;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(tasks.c_str()), closedir);
    if (!dir)
        return result;
    while (const dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string status = tasks + "/" + entry->d_name + "/status";
        result.total += StatusField(status, "voluntary_ctxt_switches").value_or(0) +
                        StatusField(status, "nonvoluntary_ctxt_switches").value_or(0);
        ++result.threads;
    }
    return result;
}

// ---- X ----------------------------------------------------------------------------------------

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    if (!reply)
        Fail(std::string("cannot intern ") + name);
    return reply->atom;
}

class Watcher {
public:
    Watcher() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            Fail("cannot open the display named by DISPLAY");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(connection_, &xcb_damage_id);
        if (damage == nullptr || damage->present == 0)
            Fail("the X server has no DAMAGE extension");
        damageEvent_ = static_cast<std::uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
        std::free(xcb_damage_query_version_reply(
            connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        pidAtom_ = Atom(connection_, "_NET_WM_PID");
        protocolsAtom_ = Atom(connection_, "WM_PROTOCOLS");
        deleteAtom_ = Atom(connection_, "WM_DELETE_WINDOW");
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        // In force before the program starts.
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    ~Watcher() { xcb_disconnect(connection_); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    int Fd() const { return xcb_get_file_descriptor(connection_); }
    bool Broken() const { return xcb_connection_has_error(connection_) != 0; }

    // Handles what the server has sent so far. Nothing here waits for the server: a reply is
    // taken when it has come, so every event is timed when it arrives.
    void Drain(pid_t pid, double t0) {
        pid_ = pid;
        bool handled = true;
        while (handled) {
            handled = false;
            while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
                Handle(raw, NowMs() - t0);
                std::free(raw);
            }
            for (auto& [window, seen] : windows_)
                Resolve(window, seen, pid);
            xcb_flush(connection_);
            // Looking for replies reads the events that came with them.
            while (xcb_generic_event_t* raw = xcb_poll_for_queued_event(connection_)) {
                Handle(raw, NowMs() - t0);
                std::free(raw);
                handled = true;
            }
        }
    }

    void RequestClose() {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = target_;
        message.type = protocolsAtom_;
        message.data.data32[0] = deleteAtom_;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, target_, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    bool HasTarget() const { return target_ != XCB_WINDOW_NONE; }
    std::optional<double> MappedMs() const { return Target().mapped; }
    std::optional<double> ExposedMs() const { return Target().exposed; }
    std::optional<double> PaintedMs() const { return Target().painted; }
    std::optional<double> PaintedCpuMs() const { return Target().paintedCpu; }
    // The program's window was mapped before we could listen to it: the run tells nothing.
    bool Missed() const { return Target().late; }

private:
    // What we saw of one top-level window, before we know whose it is.
    struct Seen {
        std::optional<double> mapped, exposed, painted, paintedCpu;
        std::optional<unsigned int> attributesRequest, pidRequest;
        bool late = false;
    };

    const Seen& Target() const {
        static const Seen none;
        const auto found = windows_.find(target_);
        return found == windows_.end() ? none : found->second;
    }

    void Follow(xcb_window_t window) {
        if (windows_.count(window) != 0)
            return;
        Seen& seen = windows_[window];
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
        // Drawing is reported from the window's creation on, so the first paint cannot slip by
        // before we know the window's owner.
        xcb_damage_create(connection_, xcb_generate_id(connection_), window,
                          XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        // Requests are handled in order: a window found mapped by this one was mapped before
        // we listened, and its map and exposure went by unseen.
        seen.attributesRequest = xcb_get_window_attributes(connection_, window).sequence;
        xcb_flush(connection_);
    }

    void Handle(xcb_generic_event_t* raw, double now) {
        const std::uint8_t type = raw->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* event = reinterpret_cast<xcb_create_notify_event_t*>(raw);
            if (event->parent == root_)
                Follow(event->window);
        } else if (type == XCB_MAP_NOTIFY) {
            // A client window is seen mapping through its own events, or through the root's
            // when no window manager has reparented it.
            const auto* event = reinterpret_cast<xcb_map_notify_event_t*>(raw);
            const auto found = windows_.find(event->window);
            if (found != windows_.end() && !found->second.mapped) {
                found->second.mapped = now;
                found->second.pidRequest = xcb_get_property(connection_, 0, event->window, pidAtom_,
                                                            XCB_ATOM_CARDINAL, 0, 1)
                                               .sequence;
            }
        } else if (type == XCB_EXPOSE) {
            const auto* event = reinterpret_cast<xcb_expose_event_t*>(raw);
            const auto found = windows_.find(event->window);
            if (found != windows_.end() && !found->second.exposed)
                found->second.exposed = now;
        } else if (type == damageEvent_) {
            const auto* event = reinterpret_cast<xcb_damage_notify_event_t*>(raw);
            const auto found = windows_.find(event->drawable);
            if (found != windows_.end() && found->second.exposed && !found->second.painted) {
                found->second.painted = now;
                found->second.paintedCpu = CpuMs(pid_);
            }
            // Acknowledged, so that the next drawing is reported too.
            xcb_damage_subtract(connection_, event->damage, XCB_NONE, XCB_NONE);
        }
    }

    void Resolve(xcb_window_t window, Seen& seen, pid_t pid) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (seen.attributesRequest &&
            xcb_poll_for_reply(connection_, *seen.attributesRequest, &reply, &error) != 0) {
            seen.attributesRequest.reset();
            if (reply != nullptr)
                seen.late = static_cast<xcb_get_window_attributes_reply_t*>(reply)->map_state !=
                            XCB_MAP_STATE_UNMAPPED;
            std::free(reply);
            std::free(error);
            reply = nullptr;
            error = nullptr;
        }
        if (seen.pidRequest && !seen.attributesRequest &&
            xcb_poll_for_reply(connection_, *seen.pidRequest, &reply, &error) != 0) {
            seen.pidRequest.reset();
            auto* property = static_cast<xcb_get_property_reply_t*>(reply);
            if (property != nullptr && property->format == 32 &&
                xcb_get_property_value_length(property) == 4 && !HasTarget()) {
                std::uint32_t owner = 0;
                std::memcpy(&owner, xcb_get_property_value(property), sizeof owner);
                if (owner == static_cast<std::uint32_t>(pid))
                    target_ = window;
            }
            std::free(reply);
            std::free(error);
        }
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t target_ = XCB_WINDOW_NONE;
    std::uint8_t damageEvent_ = 0;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    xcb_atom_t protocolsAtom_ = XCB_ATOM_NONE;
    xcb_atom_t deleteAtom_ = XCB_ATOM_NONE;
    std::map<xcb_window_t, Seen> windows_;
    pid_t pid_ = 0;
};

// Waits on the X connection and the child's pidfd until the deadline or until done() holds;
// returns false when the child ended first.
template <class Done>
bool Wait(Watcher& watcher, int pidfd, pid_t pid, double t0, double untilMs, Done done) {
    for (;;) {
        watcher.Drain(pid, t0);
        if (done())
            return true;
        const double left = untilMs - (NowMs() - t0);
        if (left <= 0)
            return true;
        pollfd fds[2] = {{watcher.Fd(), POLLIN, 0}, {pidfd, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left) + 1) < 0)
            continue;
        if ((fds[1].revents & POLLIN) != 0)
            return false;
        if (watcher.Broken())
            Fail("lost the X connection");
    }
}

void Print(const char* key, const std::optional<double>& value) {
    if (value)
        std::printf("%s=%.2f\n", key, *value);
    else
        std::printf("%s=none\n", key);
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    Watcher watcher;

    const double t0 = NowMs();
    const pid_t pid = fork();
    if (pid < 0)
        Fail("fork failed");
    if (pid == 0) {
        execvp(options.command[0], options.command);
        std::perror(options.command[0]);
        _exit(127);
    }
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0)
        Fail("pidfd_open failed");

    const double limit = options.timeoutS * 1e3;
    bool alive =
        Wait(watcher, pidfd, pid, t0, limit, [&] { return watcher.PaintedMs().has_value(); });
    // Still running, unpainted, at the time limit: a hang or a machine too busy, not a program
    // that ended (or never started) without a window.
    const bool unpaintedInTime = alive && !watcher.PaintedMs();
    if (alive && watcher.PaintedMs())
        alive = Wait(watcher, pidfd, pid, t0, *watcher.PaintedMs() + options.settleMs,
                     [] { return false; });

    long hwm = -1;
    if (alive)
        hwm = StatusField("/proc/" + std::to_string(pid) + "/status", "VmHWM").value_or(-1);

    if (alive && options.idleS > 0) {
        const long ticksPerSecond = sysconf(_SC_CLK_TCK);
        const long cpuBefore = CpuTicks(pid);
        const Switches before = ContextSwitches(pid);
        const double start = NowMs() - t0;
        alive = Wait(watcher, pidfd, pid, t0, start + options.idleS * 1e3, [] { return false; });
        const long cpuAfter = CpuTicks(pid);
        const Switches after = ContextSwitches(pid);
        std::printf("idle_cpu_ms=%.0f\n", static_cast<double>(cpuAfter - cpuBefore) * 1e3 /
                                              static_cast<double>(ticksPerSecond));
        std::printf("idle_switches=%ld\n", after.total - before.total);
        std::printf("threads=%d\n", after.threads);
    }

    bool closedByItself = false;
    std::optional<double> closeMs;
    if (alive && watcher.HasTarget()) {
        const double asked = NowMs();
        watcher.RequestClose();
        const bool timedOut =
            Wait(watcher, pidfd, pid, t0, NowMs() - t0 + 5000, [] { return false; });
        closedByItself = !timedOut;
        if (closedByItself)
            closeMs = NowMs() - asked;
    }
    if (!closedByItself)
        kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0)
        Fail("wait4 failed");

    Print("mapped_ms", watcher.MappedMs());
    Print("exposed_ms", watcher.ExposedMs());
    Print("painted_ms", watcher.PaintedMs());
    Print("painted_cpu_ms", watcher.PaintedCpuMs());
    std::printf("hwm_kb=%ld\n", hwm);
    std::printf("maxrss_kb=%ld\n", usage.ru_maxrss);
    Print("close_ms", closeMs);
    std::printf("exit=%d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    if (watcher.Missed()) {
        std::puts("missed=1");
        return 3;
    }
    if (unpaintedInTime)
        return 4;
    const bool ok = watcher.ExposedMs() && watcher.PaintedMs() && closedByItself &&
                    WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ok ? 0 : 1;
}
