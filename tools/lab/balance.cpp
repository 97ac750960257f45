// swish-lab balance: plays many headless games with the bot, each in a process
// of its own (the game is one process per run), several at once, and prints the
// distribution of what a player gets out of a mode.
#include "balance.h"

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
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
#include <stb_easy_font.h>
#include <stb_image_write.h>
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

struct Game {
    bool ok = false;
    nlohmann::json summary;  // the game's own summary line
    std::string reason;      // why the mode could not be played (e.g. "not enough coins")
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
bool Spawn(const fs::path& bin, const std::vector<std::string>& args, Running* r,
           std::string* why) {
    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], STDERR_FILENO);
    std::vector<char*> argv;
    std::string path = bin.string();
    argv.push_back(path.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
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

Game Finish(Running& r) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(r.out, buf, sizeof buf)) > 0) r.text.append(buf, static_cast<size_t>(n));
    ::close(r.out);
    int status = 0;
    ::waitpid(r.pid, &status, 0);
    Game g;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // Say why in the game's own words: its last line.
        std::string last = r.text.substr(0, r.text.find_last_not_of('\n') + 1);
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
        std::string line =
            r.text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        pos = eol == std::string::npos ? r.text.size() : eol + 1;
        if (line.empty() || line[0] != '{') continue;
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_object()) j = std::move(parsed);
    }
    if (!j.is_object()) {
        g.error = "game " + std::to_string(r.index) + " printed no summary";
        return g;
    }
    if (j.contains("reason") && j["reason"].is_string()) {
        // The bot never got to play (the venue wants more coins than the profile has).
        g.reason = j["reason"].get<std::string>();
        if (j.contains("fee") && j.contains("coins_before"))
            g.reason += " (fee " + j["fee"].dump() + ", coins " + j["coins_before"].dump() + ")";
        g.error = "game " + std::to_string(r.index) + " could not be played: " + g.reason;
        return g;
    }
    g.ok = true;
    g.summary = std::move(j);
    return g;
}

// A profile with the starting balances, made before the game opens it (as the
// game's own store lays it out).
bool SeedProfile(const std::string& path, int coins, int cash, std::string* why) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        *why = "cannot make " + path;
        sqlite3_close(db);
        return false;
    }
    std::string sql =
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
        "INSERT OR REPLACE INTO prefs VALUES('Coin_Count'," +
        std::to_string(coins) + "),('Cash_Count'," + std::to_string(cash) + ");";
    char* err = nullptr;
    bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK;
    if (!ok) *why = "cannot write " + path + ": " + (err ? err : "?");
    sqlite3_free(err);
    sqlite3_close(db);
    return ok;
}

double Num(const nlohmann::json& j, const char* k) {
    return j.contains(k) && j[k].is_number() ? j[k].get<double>() : 0.0;
}

bool Flag(const nlohmann::json& j, const char* k) {
    return j.contains(k) && j[k].is_boolean() && j[k].get<bool>();
}

// What one game gave, whatever the mode: the fields a balance table compares.
struct Figures {
    double score = 0, coins = 0, cash = 0, seconds = 0;
    double shots = -1, goals = 0;  // aimed throws and their goals; shots < 0: not reported
    bool capped = false;
    double x2Seconds = 0, firstX2 = -1;  // time in X2; when it first lit (-1: never)
    int won = -1;                        // versus: 1 won, 0 lost; -1 not a versus game
    double levels = -1;                  // challenge: levels cleared
    int lastLevel = 0;                   // challenge: the level failed
    int finished = -1;                   // mission: finished or not
};

Figures Read(const nlohmann::json& j, int maxShots) {
    Figures f;
    f.seconds = Num(j, "play_seconds");
    f.capped = Flag(j, "capped");
    if (j.contains("player_score"))
        f.score = Num(j, "player_score");
    else if (j.contains("total_score"))
        f.score = Num(j, "total_score");
    else
        f.score = Num(j, "score");
    if (j.contains("coins_before") && j.contains("coins_after")) {
        // Versus: the fee paid and the pot or prize won, net.
        f.coins = Num(j, "coins_after") - Num(j, "coins_before");
    } else {
        f.coins = Num(j, "coins_paid");
    }
    if (j.contains("mission")) {
        f.finished = Flag(j, "finished") ? 1 : 0;
        // A finished mission's reward is the player's to collect from the list.
        if (f.finished && j.contains("reward_type") && j["reward_type"].is_string()) {
            if (j["reward_type"] == "Coin") f.coins += Num(j, "reward_count");
            if (j["reward_type"] == "Cash") f.cash += Num(j, "reward_count");
        }
    }
    if (j.contains("won")) f.won = Flag(j, "won") ? 1 : 0;
    if (j.contains("champion")) f.won = Flag(j, "champion") ? 1 : 0;
    if (j.contains("levels_cleared")) f.levels = Num(j, "levels_cleared");
    if (j.contains("last_level")) f.lastLevel = static_cast<int>(Num(j, "last_level"));
    if (j.contains("shots")) {
        // Past the cap the bot misses on purpose: those throws are not aimed.
        f.shots = Num(j, "shots");
        if (f.capped && maxShots > 0) f.shots = std::min<double>(f.shots, maxShots);
        f.goals = Num(j, "goals");
    }
    if (j.contains("x2") && j["x2"].is_array()) {
        for (const auto& p : j["x2"]) {
            double lit = Num(p, "lit_at_s");
            double out = p.contains("out_at_s") ? Num(p, "out_at_s") : f.seconds;
            if (f.firstX2 < 0) f.firstX2 = lit;
            f.x2Seconds += std::max(0.0, out - lit);
        }
    }
    return f;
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

double Round2(double x) {
    return std::round(x * 100) / 100;
}

// A "nice" step for axis ticks: 1, 2 or 5 times a power of ten, about `span / count`.
double NiceStep(double span, int count) {
    double raw = std::max(1e-9, span / count);
    double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw) return m * p;
    return 10 * p;
}

// A bar chart of coins per game on a white card: axes with ticks and their values,
// the mean (blue) and the 10th, 50th and 90th percentiles (grey) marked.
bool WriteHistogram(const std::string& path, const std::string& title,
                    const std::vector<double>& coins, std::string* why) {
    const int W = 720, H = 440, left = 56, right = 24, top = 78, bottom = 46;
    std::vector<unsigned char> px(static_cast<size_t>(W * H * 3), 255);
    auto put = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
        if (x < 0 || y < 0 || x >= W || y >= H) return;
        size_t i = static_cast<size_t>((y * W + x) * 3);
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
    };
    auto text = [&](int x, int y, const std::string& t) {
        static char buf[60000];
        std::string copy = t;
        int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buf, sizeof buf);
        const float* v = reinterpret_cast<const float*>(buf);
        for (int q = 0; q < quads; ++q) {
            // Each vertex is x, y, z and a packed colour: 16 bytes; scaled up twice.
            const float* a = v + q * 16;
            int qx0 = static_cast<int>(a[0]) * 2, qy0 = static_cast<int>(a[1]) * 2;
            int qx1 = static_cast<int>(a[8]) * 2, qy1 = static_cast<int>(a[9]) * 2;
            for (int yy = qy0; yy < qy1; ++yy)
                for (int xx = qx0; xx < qx1; ++xx) put(x + xx, y + yy, 30, 30, 30);
        }
    };
    auto width = [](const std::string& t) {
        std::string copy = t;
        return stb_easy_font_width(copy.data()) * 2;
    };
    double lo = coins.empty() ? 0 : *std::min_element(coins.begin(), coins.end());
    double hi = coins.empty() ? 1 : *std::max_element(coins.begin(), coins.end());
    lo = std::min(0.0, lo);  // a versus loss is negative
    double xStep = NiceStep(hi - lo + 1, 8);
    double x0 = std::floor(lo / xStep) * xStep, x1 = std::ceil((hi + 1) / xStep) * xStep;
    if (x1 <= x0) x1 = x0 + xStep;
    int plotW = W - left - right, plotH = H - top - bottom;
    auto X = [&](double c) { return left + static_cast<int>((c - x0) / (x1 - x0) * plotW); };
    // Bars: at most 40, of whole coins.
    int buckets = std::max(1, std::min(40, static_cast<int>(std::ceil(x1 - x0))));
    double bw = (x1 - x0) / buckets;
    std::vector<int> counts(static_cast<size_t>(buckets), 0);
    for (double c : coins)
        counts[static_cast<size_t>(std::clamp(static_cast<int>((c - x0) / bw), 0, buckets - 1))]++;
    int tallest = coins.empty() ? 1 : std::max(1, *std::max_element(counts.begin(), counts.end()));
    double yStep = std::max(1.0, NiceStep(tallest, 5));
    double yTop = std::ceil(tallest / yStep) * yStep;
    auto Y = [&](double n) { return H - bottom - static_cast<int>(n / yTop * plotH); };
    for (int b = 0; b < buckets; ++b) {
        int bx0 = X(x0 + b * bw) + 1, bx1 = X(x0 + (b + 1) * bw) - 1;
        for (int x = bx0; x < std::max(bx0 + 1, bx1); ++x)
            for (int y = Y(counts[static_cast<size_t>(b)]); y < H - bottom; ++y)
                put(x, y, 240, 130, 30);
    }
    // Axes with ticks and their values.
    for (int x = left; x <= W - right; ++x) put(x, H - bottom, 40, 40, 40);
    for (int y = top; y <= H - bottom; ++y) put(left, y, 40, 40, 40);
    char label[200];
    for (double c = x0; c <= x1 + xStep * 0.01; c += xStep) {
        int x = X(c);
        for (int d = 0; d < 6; ++d) put(x, H - bottom + d, 40, 40, 40);
        std::snprintf(label, sizeof label, "%g", c);
        text(x - width(label) / 2, H - bottom + 9, label);
    }
    for (double n = 0; n <= yTop + 0.01; n += yStep) {
        int y = Y(n);
        for (int d = 0; d < 6; ++d) put(left - d, y, 40, 40, 40);
        std::snprintf(label, sizeof label, "%g", n);
        text(left - 8 - width(label), y - 6, label);
    }
    text(left + plotW / 2 - width("coins a game") / 2, H - 18, "coins a game");
    text(4, H - bottom - plotH / 2 - 6, "games");
    // The mean and the percentiles, as vertical lines over the bars.
    Stats s = Describe(coins);
    // Each line is named above the plot; the mean's name sits a row higher so that
    // it never covers the median's.
    auto mark = [&](double c, unsigned char r, unsigned char g, unsigned char b, bool dashed,
                    const char* name, int row) {
        int x = X(c);
        for (int y = top - 4 - row * 14; y < H - bottom; ++y)
            if (!dashed || (y / 4) % 2 == 0) {
                put(x, y, r, g, b);
                put(x + 1, y, r, g, b);
            }
        text(x + 4, top - 16 - row * 14, name);
    };
    if (!coins.empty()) {
        mark(s.p10, 120, 120, 120, true, "p10", 0);
        mark(s.p50, 60, 60, 60, true, "p50", 0);
        mark(s.p90, 120, 120, 120, true, "p90", 0);
        mark(s.mean, 30, 90, 220, false, "mean", 1);
    }
    std::snprintf(label, sizeof label, "%s: %zu games", title.c_str(), coins.size());
    text(left, 4, label);
    std::snprintf(label, sizeof label,
                  "mean %.1f (blue), p10 %.0f, p50 %.0f, p90 %.0f (grey, dashed)", s.mean, s.p10,
                  s.p50, s.p90);
    text(left, 22, label);
    if (!stbi_write_png(path.c_str(), W, H, 3, px.data(), W * 3)) {
        *why = "cannot write " + path;
        return false;
    }
    return true;
}

// The games of one skill, played `jobs` at a time.
std::vector<Game> PlayAll(const BalanceOptions& o, double skill, const fs::path& bin,
                          const fs::path& dir, std::string* why) {
    char skillText[32];
    std::snprintf(skillText, sizeof skillText, "%g", skill);
    std::vector<Game> games(static_cast<size_t>(o.games));
    std::vector<Running> running;
    int next = 0;
    while (next < o.games || !running.empty()) {
        while (next < o.games && static_cast<int>(running.size()) < o.jobs) {
            Running r;
            r.index = next;
            // Every game on a fresh profile with the starting balances, and its own seed.
            std::string profile =
                (dir / ("g" + std::string(skillText) + "-" + std::to_string(next) + ".db"))
                    .string();
            if (!SeedProfile(profile, o.coins, o.cash, why)) return {};
            std::vector<std::string> args = {
                "--headless",
                "--autoplay",
                o.mode,
                "--bot-skill",
                skillText,
                "--bot-max-shots",
                std::to_string(o.maxShots),
                "--seed",
                std::to_string(o.seed + static_cast<unsigned long long>(next)),
                "--profile",
                profile};
            if (!Spawn(bin, args, &r, why)) return {};
            running.push_back(r);
            ++next;
        }
        // Collect the oldest game; the others keep playing meanwhile.
        Running r = running.front();
        running.erase(running.begin());
        games[static_cast<size_t>(r.index)] = Finish(r);
    }
    return games;
}

struct Row {
    nlohmann::ordered_json json;
    std::vector<double> coins;
    int played = 0;
};

Row Summarise(const BalanceOptions& o, double skill, const std::vector<Game>& games) {
    std::vector<double> score, goals, coins, perMinute, seconds, firstX2, levels;
    double totalCoins = 0, totalCash = 0, totalSeconds = 0, aimed = 0, scored = 0, x2Seconds = 0;
    int failed = 0, capped = 0, withX2 = 0, versus = 0, wins = 0, missions = 0, finished = 0,
        withShots = 0;
    std::map<int, int> failedAt;  // challenge: games that ended at each level
    for (const Game& g : games) {
        if (!g.ok) {
            ++failed;
            continue;
        }
        Figures f = Read(g.summary, o.maxShots);
        score.push_back(f.score);
        coins.push_back(f.coins);
        seconds.push_back(f.seconds);
        totalCoins += f.coins;
        totalCash += f.cash;
        totalSeconds += f.seconds;
        if (f.seconds > 0) perMinute.push_back(f.coins * 60.0 / f.seconds);
        if (f.shots >= 0) {
            ++withShots;
            goals.push_back(f.goals);
            aimed += f.shots;
            scored += f.goals;
        }
        capped += f.capped;
        x2Seconds += f.x2Seconds;
        if (f.firstX2 >= 0) {
            ++withX2;
            firstX2.push_back(f.firstX2);
        }
        if (f.won >= 0) {
            ++versus;
            wins += f.won;
        }
        if (f.levels >= 0) levels.push_back(f.levels);
        if (f.lastLevel > 0) ++failedAt[f.lastLevel];
        if (f.finished >= 0) {
            ++missions;
            finished += f.finished;
        }
    }
    Row row;
    row.coins = coins;
    row.played = static_cast<int>(score.size());
    auto& out = row.json;
    out["mode"] = o.mode;
    out["skill"] = skill;
    out["games"] = row.played;
    if (failed) out["failed"] = failed;
    auto put = [&](const char* name, const std::vector<double>& v) {
        Stats s = Describe(v);
        out[name] = {{"mean", Round2(s.mean)},
                     {"p10", Round2(s.p10)},
                     {"p50", Round2(s.p50)},
                     {"p90", Round2(s.p90)}};
    };
    double n = std::max(1, row.played);
    put("score", score);
    if (withShots) {
        put("goals", goals);
        // Goals over aimed throws, all games together.
        out["hit_rate"] = Round2(aimed > 0 ? scored / aimed : 0);
    }
    put("seconds", seconds);
    put("coins_paid", coins);
    put("coins_per_minute", perMinute);
    // What a designer compares between modes: all the coins over all the minutes played
    // (the percentiles stay those of the games' own rates).
    out["coins_per_minute"]["mean"] =
        Round2(totalSeconds > 0 ? totalCoins * 60.0 / totalSeconds : 0);
    if (totalCash > 0)
        out["cash_per_minute"] = Round2(totalSeconds > 0 ? totalCash * 60.0 / totalSeconds : 0);
    out["capped"] = Round2(capped / n);
    out["x2_games"] = Round2(withX2 / n);
    out["x2_time_share"] = Round2(totalSeconds > 0 ? x2Seconds / totalSeconds : 0);
    if (!firstX2.empty()) put("first_x2_s", firstX2);
    if (versus) out["wins"] = Round2(wins / static_cast<double>(versus));
    if (!levels.empty()) put("levels_cleared", levels);
    if (missions) out["finished"] = Round2(finished / static_cast<double>(missions));
    if (!failedAt.empty()) {
        // Of the games that reached a level, the share that failed it.
        nlohmann::ordered_json rates = nlohmann::ordered_json::object();
        int reached = row.played;
        for (int level = failedAt.begin()->first; reached > 0 && level <= failedAt.rbegin()->first;
             ++level) {
            int here = failedAt.count(level) ? failedAt[level] : 0;
            rates[std::to_string(level)] = Round2(here / static_cast<double>(reached));
            reached -= here;
        }
        out["fail_rate_by_level"] = rates;
    }
    return row;
}

std::string Cell(const nlohmann::ordered_json& j, const char* k, const char* sub = nullptr,
                 bool percent = false) {
    if (!j.contains(k)) return "–";
    const auto& v = sub ? j[k][sub] : j[k];
    if (!v.is_number()) return "–";
    char buf[32];
    if (percent)
        std::snprintf(buf, sizeof buf, "%.0f %%", v.get<double>() * 100);
    else
        std::snprintf(buf, sizeof buf, "%g", v.get<double>());
    return buf;
}

void PrintTable(const std::vector<Row>& rows) {
    std::printf(
        "| mode | skill | games | score mean | hit rate | length s (p50) | coins a game | coins a "
        "minute | "
        "X2 games | X2 time | first X2 s | capped | wins | levels | finished |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& r : rows) {
        const auto& j = r.json;
        std::printf(
            "| %s | %s | %d | %s | %s | %s (%s) | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n",
            j["mode"].get<std::string>().c_str(), Cell(j, "skill").c_str(), r.played,
            Cell(j, "score", "mean").c_str(), Cell(j, "hit_rate", nullptr, true).c_str(),
            Cell(j, "seconds", "mean").c_str(), Cell(j, "seconds", "p50").c_str(),
            Cell(j, "coins_paid", "mean").c_str(), Cell(j, "coins_per_minute", "mean").c_str(),
            Cell(j, "x2_games", nullptr, true).c_str(),
            Cell(j, "x2_time_share", nullptr, true).c_str(), Cell(j, "first_x2_s", "mean").c_str(),
            Cell(j, "capped", nullptr, true).c_str(), Cell(j, "wins", nullptr, true).c_str(),
            Cell(j, "levels_cleared", "mean").c_str(), Cell(j, "finished", nullptr, true).c_str());
    }
}

}  // namespace

int RunBalance(const BalanceOptions& o) {
    fs::path bin = o.binary.empty() ? GameBinary() : fs::path(o.binary);
    std::error_code ec;
    fs::path dir = fs::temp_directory_path() / ("swish-balance-" + std::to_string(::getpid()));
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "swish-lab: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    std::vector<double> skills = o.skills.empty() ? std::vector<double>{o.skill} : o.skills;
    std::vector<Row> rows;
    int status = 0;
    for (double skill : skills) {
        std::string why;
        std::vector<Game> games = PlayAll(o, skill, bin, dir, &why);
        if (games.empty()) {
            std::fprintf(stderr, "swish-lab: %s\n", why.c_str());
            fs::remove_all(dir, ec);
            return 1;
        }
        Row row = Summarise(o, skill, games);
        int failed = o.games - row.played;
        std::string firstError, reason;
        for (const Game& g : games) {
            if (g.ok) continue;
            if (firstError.empty()) firstError = g.error;
            if (reason.empty()) reason = g.reason;
        }
        if (row.played == 0) {
            // Nothing to summarise: say why instead of printing zeros.
            if (!reason.empty())
                std::fprintf(stderr,
                             "swish-lab: %s cannot be played at skill %g: %s; start with more, "
                             "e.g. --coins N\n",
                             o.mode.c_str(), skill, reason.c_str());
            else
                std::fprintf(stderr, "swish-lab: every game of %s failed (first: %s)\n",
                             o.mode.c_str(), firstError.c_str());
            fs::remove_all(dir, ec);
            return 1;
        }
        if (failed)
            std::fprintf(stderr, "swish-lab: %d of %d games at skill %g failed (first: %s)\n",
                         failed, o.games, skill, firstError.c_str());
        if (!o.table) std::printf("%s\n", row.json.dump().c_str());
        if (!o.histogram.empty()) {
            std::string path = o.histogram;
            if (skills.size() > 1) {
                // One chart a skill, named after it.
                char suffix[32];
                std::snprintf(suffix, sizeof suffix, "-%g", skill);
                fs::path p(path);
                path = (p.parent_path() / (p.stem().string() + suffix + p.extension().string()))
                           .string();
            }
            char title[96];
            std::snprintf(title, sizeof title, "%s, skill %g", o.mode.c_str(), skill);
            if (!WriteHistogram(path, title, row.coins, &why)) {
                std::fprintf(stderr, "swish-lab: %s\n", why.c_str());
                status = 1;
            }
        }
        rows.push_back(std::move(row));
    }
    fs::remove_all(dir, ec);
    if (o.table) PrintTable(rows);
    std::fflush(stdout);
    return status;
}

}  // namespace swish::lab
