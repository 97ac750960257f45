/*
 * Shots are dealt out by stride to forked workers, each of which writes its results as text lines
 * into its own pipe. The parent polls the pipes, rebuilds whole lines from the chunks it reads,
 * and holds them in a map until their turn to be emitted. No shot number travels with a line: it
 * is worked out from the worker's index and how many lines that worker has sent, so a worker must
 * write its shots in ascending order, one line each.
 */
#include "sweep.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace swish::lab {

namespace {

// A worker's line: the result, a tab, the shot's JSON. Neither holds a tab or
// a newline (the JSON writer escapes control characters away).
std::string Encode(const ShotLine& l) {
    return l.result + '\t' + l.json + '\n';
}

ShotLine Decode(const std::string& s) {
    size_t tab = s.find('\t');
    if (tab == std::string::npos) return {"", s};
    return {s.substr(0, tab), s.substr(tab + 1)};
}

bool WriteAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

struct Worker {
    pid_t pid = -1;
    // -1 once the pipe is closed or before it is opened; the poll loop and stopAll skip such
    // workers.
    int fd = -1;
    int next = 0;  // the k-th line of worker j is shot j + k * jobs
    std::string partial;
};

}  // namespace

bool RunShots(int count, int jobs, const std::function<ShotLine(int)>& shoot,
              const std::function<void(int, const ShotLine&)>& emit, std::string* why) {
    // With 3 shots and 8 jobs this gives 3 workers; with no shots it gives 1, which takes the
    // in-process path and emits nothing.
    jobs = std::clamp(jobs, 1, std::max(1, count));
    if (jobs == 1) {
        for (int i = 0; i < count; ++i) emit(i, shoot(i));
        return true;
    }
    // Text still buffered here would be copied into each child by fork and could be printed twice.
    std::fflush(stdout);
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    auto stopAll = [&] {
        for (auto& w : workers) {
            if (w.fd >= 0) close(w.fd);
            if (w.pid > 0) {
                kill(w.pid, SIGTERM);
                waitpid(w.pid, nullptr, 0);
            }
        }
    };
    for (int j = 0; j < jobs; ++j) {
        int p[2];
        if (pipe(p) != 0) {
            *why = std::string("cannot make a pipe: ") + std::strerror(errno);
            stopAll();
            return false;
        }
        pid_t pid = fork();
        if (pid < 0) {
            *why = std::string("cannot start a worker: ") + std::strerror(errno);
            close(p[0]);
            close(p[1]);
            stopAll();
            return false;
        }
        if (pid == 0) {
            close(p[0]);
            for (auto& w : workers)
                if (w.fd >= 0) close(w.fd);
            // With 10 shots and 4 jobs, worker 1 throws 1, 5 and 9.
            for (int i = j; i < count; i += jobs)
                if (!WriteAll(p[1], Encode(shoot(i)))) _exit(1);
            close(p[1]);
            _exit(0);
        }
        // The parent must drop its write end, or read would never report end of file and the loop
        // below would not finish.
        close(p[1]);
        workers[static_cast<size_t>(j)].pid = pid;
        workers[static_cast<size_t>(j)].fd = p[0];
    }

    // Lines arrive out of order across workers; each is printed once every
    // earlier shot has been.
    std::map<int, ShotLine> waiting;
    int printed = 0;
    int open = jobs;
    std::vector<pollfd> fds;
    char buf[1 << 16];
    while (open > 0) {
        fds.clear();
        for (auto& w : workers)
            if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            *why = std::string("cannot wait for the workers: ") + std::strerror(errno);
            stopAll();
            return false;
        }
        for (size_t j = 0; j < workers.size(); ++j) {
            Worker& w = workers[j];
            if (w.fd < 0) continue;
            auto it =
                std::find_if(fds.begin(), fds.end(), [&](const pollfd& f) { return f.fd == w.fd; });
            // POLLHUP counts as ready so that read gets to see the end of file. Entries are
            // matched by descriptor because closed workers are left out of fds, which shifts its
            // indexes.
            if (it == fds.end() || !(it->revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(w.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(w.fd);
                w.fd = -1;
                --open;
                continue;
            }
            w.partial.append(buf, static_cast<size_t>(n));
            size_t nl;
            while ((nl = w.partial.find('\n')) != std::string::npos) {
                // With 4 jobs, the third line of worker 1 (next is 2) is shot 1 + 2 * 4 = 9.
                waiting[static_cast<int>(j) + w.next * jobs] = Decode(w.partial.substr(0, nl));
                ++w.next;
                w.partial.erase(0, nl + 1);
            }
        }
        for (auto it = waiting.find(printed); it != waiting.end(); it = waiting.find(printed)) {
            emit(printed, it->second);
            waiting.erase(it);
            ++printed;
        }
    }
    bool ok = true;
    for (auto& w : workers) {
        int status = 0;
        if (waitpid(w.pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ok = false;
        w.pid = -1;
    }
    // Shots emitted before a failure stay emitted; the count tells the caller how far the output
    // got.
    if (!ok || printed != count) {
        *why = "a worker stopped before its shots were thrown (" + std::to_string(printed) +
               " of " + std::to_string(count) + " printed)";
        return false;
    }
    return true;
}

}  // namespace swish::lab
