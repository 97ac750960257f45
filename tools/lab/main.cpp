// swish-lab: throws shots with the real shooter code in the real venue and
// prints one JSON line per shot.
//
//   swish-lab throw --distance D [--angle A] [--yaw PSI] [--seed N] [--triggers]
//   swish-lab sweep --distances FROM:TO:COUNT --yaws FROM:TO:COUNT [--angle A] [--seed N]
//   [--triggers] [--jobs J] swish-lab competitor --offset DEG --distances FROM:TO:COUNT --shots N
//   [--seed N] swish-lab balance --mode MODE --games N (--skill S | --skills LIST) [--coins N]
//   [--cash N] [--table] ...
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "balance.h"
#include "platform/core/log.h"
#include "platform/physics/cloth.h"
#include "scenes/competitor_lab.h"
#include "scenes/player_settings.h"
#include "scenes/shot_lab.h"
#include "shooting/shot_analysis.h"
#include "sweep.h"

namespace {

// Printed on stdout by Run for --help or -h, with exit code 0; a bad command line prints only its
// own reason. The defaults quoted here, such as the yaws -1.5:1.5:7, are copied by hand from Power
// and Balance, so change both together.
const char* kUsage =
    "usage: swish-lab throw --distance D [--angle A] [--yaw PSI] [--seed N] [--triggers] "
    "[--cloth]\n"
    "       swish-lab sweep --distances FROM:TO:COUNT --yaws FROM:TO:COUNT [--angle A] [--seed N] "
    "[--triggers] [--cloth]\n"
    "                       [--jobs J]\n"
    "       swish-lab competitor --offset DEG --distances FROM:TO:COUNT --shots N [--seed N]\n"
    "       swish-lab power --distances FROM:TO:COUNT --swipes FROM:TO:COUNT [--yaws "
    "FROM:TO:COUNT] [--angle A]\n"
    "                       [--force-factor F] [--jobs J]\n"
    "       swish-lab balance --mode MODE --games N (--skill S | --skills S1,S2,..) [--coins N] "
    "[--cash N]\n"
    "                         [--bot-max-shots N] [--jobs J] [--seed N] [--histogram PNG] "
    "[--table]\n"
    "--triggers adds the trigger volumes each ball entered to its line; --cloth simulates the net "
    "too.\n"
    "sweep throws its shots on J worker processes at once (default: the cores); the output is the "
    "same.\n"
    "competitor throws with the computer competitor's shooter and prints one line per distance.\n"
    "power throws the player's shot for each distance and swipe length (fraction of the screen "
    "height,\n"
    "0.3 = the spot's planned speed) over the yaws (default -1.5:1.5:7) and prints what share "
    "scored.\n"
    "balance plays N headless bot games of an --autoplay MODE (J at once, default: the cores) on "
    "fresh\n"
    "profiles holding --coins/--cash, and prints one JSON line a skill: score, goals, hit rate of "
    "aimed\n"
    "throws, game length, coins a game, coins a minute (all coins over all minutes), X2 (share of "
    "games,\n"
    "share of time, first lit), games that reached the throw cap, wins, levels cleared, missions "
    "finished;\n"
    "--table prints one Markdown table instead; a mode that cannot be played says why and exits "
    "1;\n"
    "--histogram writes a PNG of coins per game (default balance-MODE.png, one a skill; \"\" for "
    "none).\n";

// Thrown for a mistake in the command line, from any depth of the parsing; main catches it, prints
// why on stderr and returns 2. Runs that fail after parsing return 1 instead and do not use this
// type.
struct BadArgs {
    std::string why;
};

// Reads the whole text as one finite number within lo and hi, both included; name appears only in
// the messages. "12abc" is refused because strtod stops at the "a", before the end of the text.
double Number(const std::string& name, const std::string& text, double lo, double hi) {
    // strtod sets errno when a value is out of range but does not clear it on success, so an old
    // error would otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod also accepts "nan" and "inf". The isfinite test must come before the range check,
    // since NaN compares false with both bounds and would pass it.
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(v))
        throw BadArgs{name + " needs a number, not \"" + text + "\""};
    if (v < lo || v > hi) {
        char b[160];
        // A very long argument is cut to fit the buffer, which shortens the message but does not
        // overrun it.
        std::snprintf(b, sizeof b, "%s must lie between %g and %g, not %s", name.c_str(), lo, hi,
                      text.c_str());
        throw BadArgs{b};
    }
    return v;
}

// Evenly spaced values with both ends included. -1.5:1.5:7 has steps of 0.5: at(0) is -1.5, at(3)
// is 0 and at(6) is 1.5. The values may also run downwards, as from need not be the smaller end.
struct Range {
    double from = 0, to = 0;
    int count = 1;
    // A count of 1 gives from and ignores to; the general formula would divide by zero there.
    double at(int i) const { return count == 1 ? from : from + (to - from) * i / (count - 1); }
};

// Splits FROM:TO:COUNT at exactly two colons; lo and hi bound both ends. "1:8:15" has its colons
// at 1 and 3, giving "1", "8" and "15".
Range ParseRange(const std::string& name, const std::string& text, double lo, double hi) {
    size_t a = text.find(':');
    size_t b = a == std::string::npos ? a : text.find(':', a + 1);
    // The order of the tests matters: the search for a third colon uses b + 1, which means
    // something only once both colons are found.
    if (a == std::string::npos || b == std::string::npos ||
        text.find(':', b + 1) != std::string::npos)
        throw BadArgs{name + " needs FROM:TO:COUNT, not \"" + text + "\""};
    Range r;
    r.from = Number(name + " FROM", text.substr(0, a), lo, hi);
    r.to = Number(name + " TO", text.substr(a + 1, b - a - 1), lo, hi);
    double c = Number(name + " COUNT", text.substr(b + 1), 1, 10000);
    // The count is read as a double, so 2.5 has to be refused here or the cast would quietly make
    // it 2. The limit of 10000 keeps the cast within int.
    if (c != std::floor(c)) throw BadArgs{name + " COUNT must be a whole number"};
    r.count = static_cast<int>(c);
    return r;
}

// Distances the shooting code is meant for stay well inside the court.
constexpr double kMinDistance = 0.5, kMaxDistance = 12.0;
// kMaxYaw also bounds the --offset of the competitor command, there from 0 upwards.
constexpr double kMaxYaw = 60.0, kMaxAngle = 180.0;

// Parses its own options instead of using the map in Run. A repeated option is therefore not
// refused: the last value wins, except that a second --skills adds to the first.
int Balance(int argc, char** argv) {
    swish::lab::BalanceOptions o;
    // hardware_concurrency may return 0 when the number of cores is unknown, hence the floor of 1.
    // This replaces the default of 2 in BalanceOptions.
    o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // The values alone cannot show whether an option was given: games and skill have usable
    // defaults, and an empty histogram is a real choice meaning no picture.
    bool histogramGiven = false, gamesGiven = false, skillGiven = false;
    for (int i = 2; i < argc; ++i) {
        std::string k = argv[i];
        if (k == "--table") {
            o.table = true;
            continue;
        }
        if (k != "--mode" && k != "--games" && k != "--skill" && k != "--skills" && k != "--jobs" &&
            k != "--seed" && k != "--histogram" && k != "--coins" && k != "--cash" &&
            k != "--bot-max-shots")
            throw BadArgs{"unknown option \"" + k + "\" for balance"};
        if (i + 1 >= argc) throw BadArgs{k + " needs a value"};
        std::string v = argv[++i];
        // Reads the current option's value as a whole number. The upper limits passed by the
        // callers below fit the type each result is cast to; 2000000000, for one, is still within
        // a 32-bit int.
        auto whole = [&](double lo, double hi) {
            double n = Number(k, v, lo, hi);
            if (n != std::floor(n)) throw BadArgs{k + " must be a whole number"};
            return n;
        };
        if (k == "--mode") {
            // The mode goes to the game as one argument; the game checks it.
            if (v.empty() || v[0] == '-')
                throw BadArgs{"--mode needs a mode name, not \"" + v + "\""};
            // With the leading dash refused, "--mode --games 5" is reported as a missing mode name
            // instead of taking "--games" as the mode.
            o.mode = v;
        } else if (k == "--games") {
            o.games = static_cast<int>(whole(1, 1000000));
            gamesGiven = true;
        } else if (k == "--skill") {
            o.skill = Number(k, v, 0, 1);
            skillGiven = true;
        } else if (k == "--skills") {
            // A comma-separated row of skills, e.g. 0,0.25,0.5,0.75,1.
            size_t from = 0;
            // The <= lets a trailing comma be noticed: for "0.5," the second pass starts at 4, the
            // end of the text, gets an empty piece, and Number refuses it. "0,0.5" gives "0", then
            // "0.5", and stops as no comma is left.
            while (from <= v.size()) {
                size_t comma = v.find(',', from);
                std::string one =
                    v.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
                o.skills.push_back(Number(k, one, 0, 1));
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
            skillGiven = true;
        } else if (k == "--coins") {
            o.coins = static_cast<int>(whole(0, 2000000000));
        } else if (k == "--cash") {
            o.cash = static_cast<int>(whole(0, 2000000000));
        } else if (k == "--bot-max-shots") {
            o.maxShots = static_cast<int>(whole(1, 100000));
        } else if (k == "--jobs") {
            o.jobs = static_cast<int>(whole(1, 256));
        } else if (k == "--seed") {
            o.seed = static_cast<unsigned long long>(whole(0, 4294967295.0));
        } else {
            // This branch can only be --histogram, because the name check above let nothing else
            // through. A new option needs both an entry in that check and a branch before this
            // one.
            o.histogram = v;
            histogramGiven = true;
        }
    }
    if (o.mode.empty()) throw BadArgs{"balance needs --mode"};
    if (!gamesGiven) throw BadArgs{"balance needs --games"};
    if (!skillGiven) throw BadArgs{"balance needs --skill or --skills"};
    // Built after the loop because --mode may come after other options. An explicit empty
    // --histogram is kept as it is.
    if (!histogramGiven) o.histogram = "balance-" + o.mode + ".png";
    return swish::lab::RunBalance(o);
}

// The --jobs value shared by power and sweep, from 1 to 256, or one job a core when the option is
// absent.
int Jobs(std::map<std::string, std::string>& opts) {
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (opts.count("--jobs")) {
        double j = Number("--jobs", opts["--jobs"], 1, 256);
        if (j != std::floor(j)) throw BadArgs{"--jobs must be a whole number"};
        jobs = static_cast<int>(j);
    }
    return jobs;
}

// How much the length of the swipe matters: for each spot distance and swipe length
// (a fraction of the screen height; 0.3 keeps the spot's planned speed), the player's
// throws over a spread of small sideways errors, and how many of them scored.
int Power(std::map<std::string, std::string>& opts, double angle, uint64_t seed) {
    if (!opts.count("--distances")) throw BadArgs{"power needs --distances"};
    if (!opts.count("--swipes")) throw BadArgs{"power needs --swipes"};
    Range d = ParseRange("--distances", opts["--distances"], kMinDistance, kMaxDistance);
    Range v = ParseRange("--swipes", opts["--swipes"], 0.21, 2.0);
    Range y = opts.count("--yaws") ? ParseRange("--yaws", opts["--yaws"], -kMaxYaw, kMaxYaw)
                                   : Range{-1.5, 1.5, 7};
    // Without --force-factor the value comes from a default-constructed PlayerSettings, so this
    // command follows a change of that default.
    double factor = opts.count("--force-factor")
                        ? Number("--force-factor", opts["--force-factor"], 0, 100)
                        : static_cast<double>(swish::PlayerSettings().forceFactor);
    // Three counts of up to 10000 each can reach 10^12, too much for int, so the product is
    // widened before multiplying. The cap below then makes the cast for RunShots fit.
    long long total = static_cast<long long>(d.count) * v.count * y.count;
    if (total > 100000) throw BadArgs{"power may throw at most 100000 shots"};
    int jobs = Jobs(opts);
    // One index stands for three nested loops, with yaw fastest, then swipe, then distance. With 3
    // swipes and 7 yaws, index 30 is distance 30 / 21 = 1, swipe 30 / 7 % 3 = 1 and yaw 30 % 7 =
    // 2.
    auto shoot = [&](int index) {
        swish::ShotSpec s;
        s.distance = static_cast<float>(d.at(index / (v.count * y.count)));
        s.angle = static_cast<float>(angle);
        double swipe = v.at(index / y.count % v.count);
        // Speed added to the planned one: a swipe of 0.3 adds nothing, a shorter one gives a
        // negative value, and 0.5 with a factor of 10 adds 2.
        s.speed = static_cast<float>((swipe - 0.3) * factor);
        s.yaw = static_cast<float>(y.at(index % y.count));
        swish::ShotOutcome o = swish::ThrowShot(s, seed);
        // The JSON stays empty because emit below prints one row for a whole set of yaws and needs
        // only the result.
        return swish::lab::ShotLine{o.result, ""};
    };
    // Results of the current distance and swipe only; emit clears it after each row.
    std::map<std::string, int> tally;
    auto emit = [&](int index, const swish::lab::ShotLine& line) {
        ++tally[line.result.empty() ? "UNRESOLVED" : line.result];
        // A row is complete at its last yaw, for 7 yaws at indexes 6, 13, 20 and so on. This needs
        // the results to arrive in index order; otherwise throws would be counted in the wrong
        // row.
        if (index % y.count != y.count - 1) return;
        double swipe = v.at(index / y.count % v.count);
        // Looking up an outcome that did not occur inserts a zero, so absent outcomes need no
        // special case. Unresolved throws count as MISS in the row, and 5 goals in 7 throws print
        // as 0.714.
        int goals = tally["CLEAR"] + tally["NORMAL"] + tally["HOOP"];
        std::printf(
            "{\"distance\":%.2f,\"angle\":%.1f,\"swipe\":%.3f,\"of_nominal\":%.2f,\"speed_added\":%"
            ".3f,"
            "\"throws\":%d,\"CLEAR\":%d,\"NORMAL\":%d,\"HOOP\":%d,\"MISS\":%d,\"scored\":%.3f}\n",
            d.at(index / (v.count * y.count)), angle, swipe, swipe / 0.3, (swipe - 0.3) * factor,
            y.count, tally["CLEAR"], tally["NORMAL"], tally["HOOP"],
            tally["MISS"] + tally["UNRESOLVED"], static_cast<double>(goals) / y.count);
        // Output to a pipe or file is normally held in a buffer; flushing lets a reader see each
        // row as soon as it is done.
        std::fflush(stdout);
        tally.clear();
    };
    std::string why;
    if (!swish::lab::RunShots(static_cast<int>(total), jobs, shoot, emit, &why)) {
        std::fprintf(stderr, "swish-lab: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

// Picks the command and returns the exit code: 0 when done, 1 when the shots could not be run.
// Balance leaves early with its own parser; the other four share one option map and one seed, and
// sweep is what remains at the end.
int Run(int argc, char** argv) {
    if (argc < 2) throw BadArgs{"missing command (throw, sweep or balance)"};
    std::string cmd = argv[1];
    if (cmd == "--help" || cmd == "-h") {
        std::printf("%s", kUsage);
        return 0;
    }
    if (cmd == "balance") return Balance(argc, argv);
    if (cmd != "throw" && cmd != "sweep" && cmd != "competitor" && cmd != "power")
        throw BadArgs{"unknown command \"" + cmd + "\""};
    std::map<std::string, std::string> opts;
    // Options that take a value, for each command. --triggers and --cloth take none and are
    // handled in the loop before this list is consulted.
    const std::vector<std::string> known =
        cmd == "throw" ? std::vector<std::string>{"--distance", "--angle", "--yaw", "--seed"}
        : cmd == "sweep"
            ? std::vector<std::string>{"--distances", "--yaws", "--angle", "--seed", "--jobs"}
        : cmd == "power"
            ? std::vector<std::string>{"--distances", "--swipes", "--yaws",        "--angle",
                                       "--seed",      "--jobs",   "--force-factor"}
            : std::vector<std::string>{"--offset", "--distances", "--shots", "--seed"};
    bool triggers = false;
    for (int i = 2; i < argc; ++i) {
        std::string k = argv[i];
        // For competitor the flag falls through to the list below and is refused as unknown, since
        // its lines sum up many shots.
        if (k == "--triggers" && cmd != "competitor") {
            triggers = true;
            continue;
        }
        if (k == "--cloth") {
            // A program-wide switch that undoes the default set in main. It is set during parsing,
            // before any shot is thrown.
            eng::Cloth::simulated = true;
            continue;
        }
        bool ok = false;
        for (auto& n : known) ok = ok || n == k;
        if (!ok) throw BadArgs{"unknown option \"" + k + "\" for " + cmd};
        if (i + 1 >= argc) throw BadArgs{k + " needs a value"};
        // The next argument is taken as the value whatever it looks like, so negative numbers such
        // as --yaw -5 work.
        if (opts.count(k)) throw BadArgs{k + " given twice"};
        opts[k] = argv[++i];
    }
    uint64_t seed = 1;
    if (opts.count("--seed")) {
        // A double holds every whole number up to this limit exactly, so the seed loses nothing on
        // its way through Number.
        double s = Number("--seed", opts["--seed"], 0, 4294967295.0);
        if (s != std::floor(s)) throw BadArgs{"--seed must be a whole number"};
        seed = static_cast<uint64_t>(s);
    }
    if (cmd == "competitor") {
        if (!opts.count("--offset")) throw BadArgs{"competitor needs --offset"};
        if (!opts.count("--distances")) throw BadArgs{"competitor needs --distances"};
        if (!opts.count("--shots")) throw BadArgs{"competitor needs --shots"};
        double offset = Number("--offset", opts["--offset"], 0, kMaxYaw);
        Range d = ParseRange("--distances", opts["--distances"], kMinDistance, kMaxDistance);
        double shots = Number("--shots", opts["--shots"], 1, 10000);
        if (shots != std::floor(shots)) throw BadArgs{"--shots must be a whole number"};
        // The cap is on the total: 15 distances with 10000 shots each make 150000 and are refused,
        // though each number alone is allowed.
        if (static_cast<long long>(d.count) * static_cast<long long>(shots) > 100000)
            throw BadArgs{"competitor may throw at most 100000 shots"};
        for (int i = 0; i < d.count; ++i) {
            // Each distance gets its own seed, so a seed of 1 with three distances uses 1, 2 and
            // 3. They run one after another here, without --jobs.
            swish::CompetitorTally t =
                swish::ThrowCompetitor(static_cast<float>(d.at(i)), static_cast<float>(offset),
                                       static_cast<int>(shots), seed + static_cast<uint64_t>(i));
            std::printf("%s\n", swish::CompetitorJson(t).c_str());
            std::fflush(stdout);
        }
        return 0;
    }
    double angle =
        opts.count("--angle") ? Number("--angle", opts["--angle"], -kMaxAngle, kMaxAngle) : 0.0;

    if (cmd == "throw") {
        if (!opts.count("--distance")) throw BadArgs{"throw needs --distance"};
        swish::ShotSpec s;
        s.distance = static_cast<float>(
            Number("--distance", opts["--distance"], kMinDistance, kMaxDistance));
        s.angle = static_cast<float>(angle);
        s.yaw = opts.count("--yaw")
                    ? static_cast<float>(Number("--yaw", opts["--yaw"], -kMaxYaw, kMaxYaw))
                    : 0.f;
        std::string line = swish::ShotJson(s, swish::ThrowShot(s, seed), triggers);
        // What the miss explainer would tell a player who threw this (the lab throws at the planned
        // speed).
        swish::ThrowRecord t;
        t.valid = true;
        t.yawDeg = s.yaw;
        // Equal speeds leave no difference in strength, so from one throw to the next only the yaw
        // changes in this record.
        t.speed = t.idealSpeed = 1.f;
        swish::ThrowAnalysis a = swish::AnalyseThrow(t);
        char tail[256];
        std::snprintf(tail, sizeof tail,
                      ",\"analysis\":{\"strength_pct\":%.1f,\"yaw_deg\":%.2f,\"text\":\"%s\"}}",
                      static_cast<double>(a.strengthPct), static_cast<double>(a.yawDeg),
                      a.text.c_str());
        // Dropping the brace reopens the shot's object so that the analysis becomes its last
        // member; the two braces ending tail close the analysis and then the shot. This relies on
        // ShotJson ending with that brace and nothing after it.
        line.pop_back();  // the closing brace
        std::printf("%s%s\n", line.c_str(), tail);
        return 0;
    }
    if (cmd == "power") return Power(opts, angle, seed);
    if (!opts.count("--distances")) throw BadArgs{"sweep needs --distances"};
    if (!opts.count("--yaws")) throw BadArgs{"sweep needs --yaws"};
    Range d = ParseRange("--distances", opts["--distances"], kMinDistance, kMaxDistance);
    Range y = ParseRange("--yaws", opts["--yaws"], -kMaxYaw, kMaxYaw);
    if (static_cast<long long>(d.count) * y.count > 100000)
        throw BadArgs{"a sweep may hold at most 100000 shots"};
    int jobs = Jobs(opts);
    // The four names are filled in beforehand because emit uses them as the list of known results,
    // and so that outcomes that never occur print as 0.
    std::map<std::string, int> summary{{"CLEAR", 0}, {"NORMAL", 0}, {"HOOP", 0}, {"MISS", 0}};
    int unresolved = 0;
    // Yaw varies fastest: with 5 yaws, index 12 is distance 2 and yaw 2, both counted from 0.
    auto spec = [&](int index) {
        swish::ShotSpec s;
        s.distance = static_cast<float>(d.at(index / y.count));
        s.angle = static_cast<float>(angle);
        s.yaw = static_cast<float>(y.at(index % y.count));
        return s;
    };
    // Every shot uses the same seed whatever its index, so lines differ through distance and yaw,
    // and the split into jobs has no part in the choice of seed.
    auto shoot = [&](int index) {
        swish::ShotSpec s = spec(index);
        swish::ShotOutcome o = swish::ThrowShot(s, seed);
        return swish::lab::ShotLine{o.result, swish::ShotJson(s, o, triggers)};
    };
    // Counting belongs here and not in shoot: the shots run in worker processes, whose changes to
    // summary would not come back to this one.
    auto emit = [&](int, const swish::lab::ShotLine& line) {
        if (summary.count(line.result))
            ++summary[line.result];
        else
            ++unresolved;
        std::printf("%s\n", line.json.c_str());
        std::fflush(stdout);
    };
    std::string why;
    // On failure the summary is left out, but lines already printed stay in the output, so callers
    // must check the exit code.
    if (!swish::lab::RunShots(d.count * y.count, jobs, shoot, emit, &why)) {
        std::fprintf(stderr, "swish-lab: %s\n", why.c_str());
        return 1;
    }
    std::printf("{\"summary\":{\"CLEAR\":%d,\"NORMAL\":%d,\"HOOP\":%d,\"MISS\":%d",
                summary["CLEAR"], summary["NORMAL"], summary["HOOP"], summary["MISS"]);
    // The extra member appears only when some result was none of the four names; the closing
    // braces are printed separately so that it can fit in before them.
    if (unresolved) std::printf(",\"UNRESOLVED\":%d", unresolved);
    std::printf("}}\n");
    return 0;
}

}  // namespace

// Sets the program-wide defaults before Run, because --cloth may turn the net back on while
// parsing. Exit code 2 means a bad command line; 0 and 1 come from the command itself.
int main(int argc, char** argv) {
    eng::Log::SetLevel(eng::Log::Level::Error);
    // The net never pushes a ball, so a shot's outcome is the same without it.
    eng::Cloth::simulated = false;
    try {
        return Run(argc, argv);
    } catch (const BadArgs& e) {
        std::fprintf(stderr, "swish-lab: %s\n", e.why.c_str());
        return 2;
    }
}
