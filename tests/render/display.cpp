/*
 * Settles once per process whether window tests can run, and keeps the verdict and its reason in
 * statics so later calls repeat the first answer. A non-empty DISPLAY is taken as it is. Otherwise
 * a child Xvfb is forked on an unused number, its socket file is polled until it appears, and
 * DISPLAY is then exported for whatever opens a window next. Ensure must therefore run before the
 * first window is made. The child's pid is kept for the exit handler.
 */
#include "display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testdisplay {

namespace {

// Stays 0 unless this process started a server that came up, so a display found in DISPLAY is
// never stopped.
pid_t g_xvfb = 0;

void StopXvfb() {
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = 0;
    }
}

std::string FindXvfb() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        std::string p = std::string(dir) + "/Xvfb";
        if (access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

bool Ensure(std::string* why) {
    static int state = 0;  // 0 unknown, 1 ready, -1 unavailable
    static std::string reason;
    if (state != 0) {
        *why = reason;
        return state > 0;
    }
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        state = 1;
        return true;
    }
    std::string xvfb = FindXvfb();
    if (xvfb.empty()) {
        state = -1;
        reason = "no DISPLAY and no Xvfb installed; skipping tests that need a window";
        *why = reason;
        return false;
    }
    // A free display number in :90..:153, different for concurrent test processes
    // (ctest runs each test in a process of its own, as many at once as there are
    // cores: ten numbers were too few, and the last tests to start skipped).
    constexpr int kFirst = 90, kCount = 64;
    // The process id picks the start and the step wraps: pid 1000 gives 1000 % 64 = 40, so :130
    // first, then up to :153, then :90. 64 tries visit each number once.
    for (int n = kFirst + static_cast<int>(getpid() % kCount), tries = 0; tries < kCount;
         ++tries, n = kFirst + (n - kFirst + 1) % kCount) {
        std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (Exists(sock) || Exists(lock)) continue;
        pid_t pid = fork();
        if (pid == 0) {
            std::string disp = ":";
            disp += std::to_string(n);
            int devnull = open("/dev/null", 0);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execl(xvfb.c_str(), "Xvfb", disp.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                  "tcp", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and stdio buffers the
            // child inherited from the test process.
            _exit(127);
        }
        if (pid < 0) break;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool up = false;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Exists(sock)) {
                up = true;
                break;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) break;  // it gave up (display taken)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!up) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            continue;
        }
        g_xvfb = pid;
        std::atexit(StopXvfb);
        std::string name = ":";
        name += std::to_string(n);
        // The 1 overwrites, which matters when DISPLAY is set but empty.
        setenv("DISPLAY", name.c_str(), 1);
        state = 1;
        return true;
    }
    state = -1;
    reason = "could not start Xvfb on :90..:153; skipping tests that need a window";
    *why = reason;
    return false;
}

}  // namespace testdisplay
