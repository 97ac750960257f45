// swish-lab balance: plays many headless games with the bot, each in a process
// of its own (the game is one process per run), several at once, and prints the
// distribution of what a player gets out of a mode.
#include "balance.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A private copy of the PNG writer (the lab links no window library).
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#include <stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Starts headless games as child processes, reads one JSON summary from each and prints the mean
// and percentiles of score, goals and coins as one JSON line. RunBalance() keeps up to `jobs`
// children alive: Spawn() ties a child's output to a pipe, and Finish() drains that pipe before it
// reaps the child. Results are stored by game number, and failed games are left out of the
// figures. Each game gets its own profile file in a temporary directory that is removed before the
// figures are computed. The coin amounts can also be drawn as a PNG histogram.
extern char** environ;

namespace swish::lab {

namespace fs = std::filesystem;

namespace {

// What one game gave. The numbers count only when `ok` is set; otherwise `error` says what
// happened.
struct Game {
    bool ok = false;
    double score = 0, goals = 0, coins = 0, seconds = 0;
    std::string error;
};

// A child that has been started but not yet collected. `out` is the read end of its output pipe,
// which Finish() closes, and `index` is the slot for its result.
struct Running {
    pid_t pid = -1;
    int out = -1;
    std::string text;
    int index = 0;
};

// Looks for the game beside the running tool, through Linux's /proc link. If the link can't be
// read, the plain name is used; posix_spawn does not search PATH, so it then means the current
// directory.
fs::path GameBinary() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "swish";
    return self.parent_path() / "swish";
}

// Starts one game: no shell, the arguments are passed as they are.
bool Spawn(const fs::path& bin, const std::vector<std::string>& args, Running* r, std::string* why) {
    int pipefd[2];
    // Close-on-exec keeps these ends out of the other games. A game that inherited a write end
    // would hold the pipe open, and Finish() would not see the end of its own game's output until
    // that one exited too.
    if (::pipe2(pipefd, O_CLOEXEC) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The copies made by dup2 do not carry close-on-exec, so the child keeps just these two.
    // Errors share the pipe with normal output, which lets Finish() quote them.
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], STDERR_FILENO);
    std::vector<char*> argv;
    std::string path = bin.string();
    argv.push_back(path.data());
    // argv needs writable char pointers, so the strings are copied; `path` and `copy` must outlive
    // the posix_spawn call.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // The error comes back as the return value and not in errno, hence strerror(rc) below.
    int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(pipefd[1]);
    if (rc != 0) {
        ::close(pipefd[0]);
        *why = "cannot start " + path + ": " + std::strerror(rc);
        return false;
    }
    r->pid = pid;
    r->out = pipefd[0];
    return true;
}

// Waits for one game and turns its output into a result. It reads to the end of the pipe before
// waitpid, because a child blocked on a full pipe would never exit.
Game Finish(Running& r) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(r.out, buf, sizeof buf)) > 0) r.text.append(buf, static_cast<size_t>(n));
    ::close(r.out);
    int status = 0;
    ::waitpid(r.pid, &status, 0);
    Game g;
    // A game killed by a signal is reported as 128 plus the signal number, as shells do: signal 9
    // gives 137.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // Say why in the game's own words: its last line.
        std::string last = r.text.substr(0, r.text.find_last_not_of('\n') + 1);
        // Trailing newlines are already cut, so what follows the last remaining newline is the
        // last line with text. Empty output leaves this empty, and the message then ends after the
        // status.
        last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
        g.error = "game " + std::to_string(r.index) + " ended with status " +
                  std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) +
                  (last.empty() ? "" : ": " + last);
        return g;
    }
    // The summary is the last line of the game's output that is a JSON object.
    nlohmann::json j;
    size_t pos = 0;
    while (pos < r.text.size()) {
        size_t eol = r.text.find('\n', pos);
        std::string line = r.text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        pos = eol == std::string::npos ? r.text.size() : eol + 1;
        // Log lines are skipped by their first character before the costlier parse. A line that
        // starts with a brace but is not valid JSON is discarded without an exception.
        if (line.empty() || line[0] != '{') continue;
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_object()) j = std::move(parsed);
    }
    if (!j.is_object()) {
        g.error = "game " + std::to_string(r.index) + " printed no summary";
        return g;
    }
    // A missing or non-numeric field counts as 0 and does not fail the game, as not all modes need
    // to report the same fields.
    auto num = [&](const char* k) { return j.contains(k) && j[k].is_number() ? j[k].get<double>() : 0.0; };
    g.ok = true;
    g.score = num("score");
    g.goals = num("goals");
    g.coins = num("coins_paid");
    g.seconds = num("play_seconds");
    return g;
}

struct Stats {
    double mean = 0, p10 = 0, p50 = 0, p90 = 0;
};

// Takes its own copy because it sorts. An empty list gives all zeros, which avoids dividing by
// zero.
Stats Describe(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    s.mean = sum / static_cast<double>(v.size());
    // Nearest-rank percentiles: each is a value some game really had.
    auto at = [&](double p) {
        // With four values p10 gives ceil(0.4) = 1, the smallest; p50 gives rank 2; p90 gives
        // ceil(3.6) = 4, the largest. Ranks start at 1, so 1 is taken off for the index, clamped
        // to the list at both ends.
        size_t k = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
        return v[std::min(v.size() - 1, k == 0 ? 0 : k - 1)];
    };
    s.p10 = at(0.10);
    s.p50 = at(0.50);
    s.p90 = at(0.90);
    return s;
}

// A bar chart of coins per game: one bar per coin amount bucket, on a white card.
bool WriteHistogram(const std::string& path, const std::vector<double>& coins, std::string* why) {
    const int W = 640, H = 360, margin = 30;
    std::vector<unsigned char> px(static_cast<size_t>(W * H * 3), 255);
    // Clips at the image's edges, so labels and bars may run over them without writing outside the
    // buffer.
    auto put = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
        if (x < 0 || y < 0 || x >= W || y >= H) return;
        size_t i = static_cast<size_t>((y * W + x) * 3);
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
    };
    double hi = coins.empty() ? 1 : *std::max_element(coins.begin(), coins.end());
    // Whole-coin bars, at most 40 of them.
    double width = std::max(1.0, std::ceil((hi + 1) / 40));
    int buckets = static_cast<int>(std::ceil((hi + 1) / width));
    std::vector<int> counts(static_cast<size_t>(buckets), 0);
    for (double c : coins) counts[static_cast<size_t>(std::min<double>(buckets - 1, std::floor(c / width)))]++;
    // At least 1, so that the bar heights can be divided by it when there are no games.
    int top = std::max(1, *std::max_element(counts.begin(), counts.end()));
    int plotW = W - 2 * margin, plotH = H - 2 * margin;
    for (int x = margin; x < W - margin; ++x) put(x, H - margin, 40, 40, 40);
    for (int y = margin; y <= H - margin; ++y) put(margin, y, 40, 40, 40);
    for (int b = 0; b < buckets; ++b) {
        // Edges are computed from the bar's number and not by adding a rounded width, so rounding
        // does not build up across the plot. With 34 bars the first fills x 31 to 45 and the
        // second starts at 48, which leaves a gap between them.
        int x0 = margin + 1 + b * plotW / buckets, x1 = margin + (b + 1) * plotW / buckets - 1;
        int h = counts[static_cast<size_t>(b)] * plotH / top;
        for (int x = x0; x < x1; ++x)
            for (int y = H - margin - h; y < H - margin; ++y) put(x, y, 240, 130, 30);
    }
    // Labels: the axis ends and what is counted, in a quad font scaled up twice.
    auto text = [&](int x, int y, const std::string& t) {
        // Static to keep 60000 bytes off the stack. At 64 bytes a quad it holds 937 quads, far
        // more than these short labels use.
        static char buf[60000];
        std::string copy = t;
        int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buf, sizeof buf);
        const float* v = reinterpret_cast<const float*>(buf);
        for (int q = 0; q < quads; ++q) {
            // Each vertex is x, y, z and a packed colour: 16 bytes.
            const float* a = v + q * 16;
            // Floats 0 and 1 are the quad's first corner, 8 and 9 the opposite one; the quads are
            // upright rectangles, so two corners are enough to fill them.
            int qx0 = static_cast<int>(a[0]) * 2, qy0 = static_cast<int>(a[1]) * 2;
            int qx1 = static_cast<int>(a[8]) * 2, qy1 = static_cast<int>(a[9]) * 2;
            for (int yy = qy0; yy < qy1; ++yy)
                for (int xx = qx0; xx < qx1; ++xx) put(x + xx, y + yy, 30, 30, 30);
        }
    };
    char label[160];
    std::snprintf(label, sizeof label, "coins a game: %zu games, bars of %.0f coins, tallest %d",
                  coins.size(), width, top);
    text(margin, 6, label);
    text(margin - 4, H - margin + 8, "0");
    // The right-hand label is the upper end of the last bar, not the highest amount: 34 bars of 3
    // coins show 102.
    std::snprintf(label, sizeof label, "%.0f", width * buckets);
    text(W - margin - 24, H - margin + 8, label);
    if (!stbi_write_png(path.c_str(), W, H, 3, px.data(), W * 3)) {
        *why = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

// Returns 0 when at least one game gave figures, even if others failed; the failures are counted
// in the JSON and on stderr. It returns 1 when no game succeeded, or when the directory, a start
// or the histogram failed.
int RunBalance(const BalanceOptions& o) {
    fs::path bin = o.binary.empty() ? GameBinary() : fs::path(o.binary);
    std::error_code ec;
    // The process id in the name keeps two runs at the same time from sharing profiles.
    fs::path dir = fs::temp_directory_path() / ("swish-balance-" + std::to_string(::getpid()));
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "swish-lab: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    char skill[32];
    std::snprintf(skill, sizeof skill, "%g", o.skill);
    std::vector<Game> games(static_cast<size_t>(o.games));
    std::vector<Running> running;
    int next = 0, failures = 0;
    std::string firstError;
    while (next < o.games || !running.empty()) {
        while (next < o.games && static_cast<int>(running.size()) < o.jobs) {
            Running r;
            r.index = next;
            // Every game on a fresh profile that has seen the tutorial, with its own seed.
            std::string profile = (dir / ("g" + std::to_string(next) + ".db")).string();
            std::vector<std::string> args = {"--headless", "--autoplay", o.mode, "--bot-skill", skill, "--seed",
                                             std::to_string(o.seed + static_cast<unsigned long long>(next)),
                                             "--profile", profile};
            std::string why;
            if (!Spawn(bin, args, &r, &why)) {
                std::fprintf(stderr, "swish-lab: %s\n", why.c_str());
                fs::remove_all(dir, ec);
                return 1;
            }
            running.push_back(r);
            ++next;
        }
        // Collect the oldest game; the others keep playing meanwhile.
        Running r = running.front();
        running.erase(running.begin());
        Game g = Finish(r);
        if (!g.ok) {
            ++failures;
            if (firstError.empty()) firstError = g.error;
        }
        // Stored by number, so a failed game keeps its slot and is skipped when the lists are
        // built.
        games[static_cast<size_t>(r.index)] = g;
    }
    fs::remove_all(dir, ec);

    std::vector<double> score, goals, coins, perMinute;
    for (const Game& g : games) {
        if (!g.ok) continue;
        score.push_back(g.score);
        goals.push_back(g.goals);
        coins.push_back(g.coins);
        // 30 coins in 45 seconds make 40 a minute. A game that reports no play time has no rate,
        // so this list can be shorter than the others.
        if (g.seconds > 0) perMinute.push_back(g.coins * 60.0 / g.seconds);
    }
    // The ordered type prints the keys in the order they are added here, not alphabetically.
    nlohmann::ordered_json out;
    out["mode"] = o.mode;
    out["skill"] = o.skill;
    // Counts the games behind the figures, so it is lower than the number asked for when some
    // failed.
    out["games"] = static_cast<int>(score.size());
    if (failures) out["failed"] = failures;
    auto put = [&](const char* name, const std::vector<double>& v) {
        Stats s = Describe(v);
        // Rounds to two decimals for reading; the statistics themselves are computed at full
        // precision.
        auto r = [](double x) { return std::round(x * 100) / 100; };
        out[name] = {{"mean", r(s.mean)}, {"p10", r(s.p10)}, {"p50", r(s.p50)}, {"p90", r(s.p90)}};
    };
    put("score", score);
    put("goals", goals);
    put("coins_paid", coins);
    put("coins_per_minute", perMinute);
    std::printf("%s\n", out.dump().c_str());
    // Goes to stderr so that stdout stays a single JSON line for whatever reads it.
    if (failures) std::fprintf(stderr, "swish-lab: %d of %d games failed (first: %s)\n", failures, o.games,
                               firstError.c_str());
    if (!o.histogram.empty()) {
        std::string why;
        if (!WriteHistogram(o.histogram, coins, &why)) {
            std::fprintf(stderr, "swish-lab: %s\n", why.c_str());
            return 1;
        }
    }
    return score.empty() ? 1 : 0;
}

}  // namespace swish::lab
