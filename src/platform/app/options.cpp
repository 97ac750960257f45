/*
 * Turns the command line, and the text of an input script, into checked data, and picks where the
 * profile is kept by default. Both parsers stop at the first problem, put one message in the
 * caller's error string and hand back no partial result. They share the strict number readers at
 * the top, which accept a string only if all of it is a number; range limits are left to the code
 * that calls them. Checks that involve two options wait until the whole command line has been
 * read, so the order of the options does not matter.
 */
#include "platform/app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace eng {

namespace {
// Reads the full unsigned 64-bit range in decimal. from_chars skips no blanks and takes no plus
// sign, so " 7" and "+7" fail, as does a number too large for the type.
bool ParseU64(const std::string& s, unsigned long long* out) {
    if (s.empty() || s[0] == '-') return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

// The end pointer must reach the end of the string: "12px" stops after "12" and is refused. A
// minus sign is accepted, so callers that need a lower bound test it themselves.
bool ParseIntArg(const std::string& s, long long* out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Unlike the integer readers, this goes through strtod, which skips leading blanks and also
// accepts exponents, "inf" and "nan". The isfinite test turns away the last two and values that
// overflow, such as 1e999. *out is written even when the result is false.
bool ParseNumberArg(const std::string& s, double* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    *out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(*out);
}

namespace {
// A replay takes its seed, size, entry and profile from the recording, and its input from
// nothing else: the options that would set them are refused with it.
std::string ReplayConflict(int argc, char** argv) {
    static const char* const kNotWithReplay[] = {"--profile",  "--seed",   "--size",   "--play",
                                                 "--autoplay", "--scene",  "--script", "--record",
                                                 "--native",   "--friends"};
    bool replay = false;
    // Keeps the first clashing option in command-line order, so "--seed 5 --size 640x480 --replay
    // r" names --seed. An empty string means no clash.
    std::string clash;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--replay") replay = true;
        for (const char* o : kNotWithReplay)
            if (a == o && clash.empty()) clash = a;
    }
    if (!replay || clash.empty()) return {};
    return "--replay plays the recording's own seed, size, entry, input and profile; it cannot be "
           "combined with " +
           clash;
}
}  // namespace

// Fills a local AppOptions and moves it to *out only after every check has passed, so a failed
// call leaves *out as it was. --help merely sets a field: parsing goes on, and a later bad
// argument still fails.
bool ParseArgs(int argc, char** argv, AppOptions* out, const std::vector<ExtraFlag>& extra,
               std::string* error) {
    AppOptions o;
    auto fail = [&](const std::string& m) {
        *error = m;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advancing i consumes the next argument, which the loop then won't see as an option. The
        // out here is the lambda's own parameter and hides the function's.
        auto value = [&](std::string* out) -> bool {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        const ExtraFlag* flag = nullptr;
        // If two extra flags share a name, the later one wins.
        for (const ExtraFlag& f : extra)
            if (f.name == a) flag = &f;
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--summary")
            o.summary = true;
        else if (a == "--cloth")
            o.cloth = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (flag && !flag->takesValue) {
            // The flag's read runs at once, during the scan, so its effects remain even if a later
            // argument fails. On failure it gets the error string directly, since fail is not
            // called here.
            if (!flag->read({}, error)) return false;
        } else if (flag || a == "--profile" || a == "--scene" || a == "--script" ||
                   a == "--screenshot" || a == "--dump-ui" || a == "--bridge-log" ||
                   a == "--analytics-log" || a == "--record" || a == "--replay" || a == "--seed" ||
                   a == "--size" || a == "--frames" || a == "--seconds" || a == "--msaa") {
            if (!value(&v) || v.empty()) return fail(a + " needs a value");
            if (flag) {
                if (!flag->read(v, error)) return false;
            } else if (a == "--profile")
                o.profile = v;
            else if (a == "--scene")
                o.scene = v;
            else if (a == "--script")
                o.script = v;
            else if (a == "--screenshot")
                o.screenshot = v;
            else if (a == "--dump-ui")
                o.dumpUi = v;
            else if (a == "--bridge-log")
                o.bridgeLog = v;
            else if (a == "--analytics-log")
                o.analyticsLog = v;
            else if (a == "--record")
                o.record = v;
            else if (a == "--replay")
                o.replay = v;
            else if (a == "--seed") {
                unsigned long long s;
                if (!ParseU64(v, &s))
                    return fail("--seed takes a non-negative integer, not '" + v + "'");
                o.seed = s;
            } else if (a == "--size") {
                // For "1280x720" x is 4, giving 1280 and 720. "1280x720x2" fails because the
                // second part, "720x2", is not wholly a number. The npos test must come first, and
                // w and h are compared only once both have parsed.
                auto x = v.find('x');
                long long w, h;
                if (x == std::string::npos || !ParseIntArg(v.substr(0, x), &w) ||
                    !ParseIntArg(v.substr(x + 1), &h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                    return fail("--size takes WxH with each side 64..8192, not '" + v + "'");
                o.width = static_cast<int>(w);
                o.height = static_cast<int>(h);
            } else if (a == "--msaa") {
                long long n;
                if (!ParseIntArg(v, &n) || (n != 0 && n != 2 && n != 4 && n != 8))
                    return fail("--msaa takes 0, 2, 4 or 8, not '" + v + "'");
                o.msaa = static_cast<int>(n);
            } else if (a == "--frames") {
                long long n;
                if (!ParseIntArg(v, &n) || n < 0)
                    return fail("--frames takes a non-negative integer, not '" + v + "'");
                o.frames = n;
            } else if (a == "--seconds") {
                double s;
                if (!ParseNumberArg(v, &s) || s < 0)
                    return fail("--seconds takes a non-negative number, not '" + v + "'");
                o.seconds = s;
            }
        } else {
            return fail("unknown argument '" + a + "' (see --help)");
        }
    }
    if (o.frames && o.seconds) return fail("--frames and --seconds cannot be combined");
    // Scans argv rather than o, so an option given with its default value still counts as a clash.
    if (std::string clash = ReplayConflict(argc, argv); !clash.empty()) return fail(clash);
    *out = std::move(o);
    return true;
}

// Returns the commands in file order, or nullopt at the first bad line. Text with only blank lines
// and comments yields an empty list, which is a success.
std::optional<std::vector<ScriptCommand>> ParseScript(const std::string& text,
                                                      const std::string& file, std::string* error) {
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    double last = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in the file.
        ++n;
        // Without this, a file with CRLF line ends would leave a carriage return at the end of a
        // bridge payload.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        auto fail = [&](const std::string& why) {
            *error = "script " + file + ":" + std::to_string(n) + ": " + why;
            return std::nullopt;
        };
        std::istringstream ls(line);
        std::string t, verb;
        ls >> t >> verb;
        ScriptCommand c;
        c.line = n;
        if (!ParseNumberArg(t, &c.time) || c.time < 0)
            return fail("'" + t + "' is not a time in seconds");
        // Equal times are allowed, so several commands can share one moment; 2 followed by 1.5 is
        // refused.
        if (c.time < last) return fail("times must not go backwards");
        last = c.time;
        c.verb = verb;
        std::vector<std::string> rest;
        for (std::string w; ls >> w;) rest.push_back(w);
        if (verb == "down" || verb == "move" || verb == "up") {
            double x, y;
            if (rest.size() != 2 || !ParseNumberArg(rest[0], &x) || !ParseNumberArg(rest[1], &y))
                return fail(verb + " takes X Y in screen pixels");
            c.x = static_cast<float>(x);
            c.y = static_cast<float>(y);
        } else if (verb == "click") {
            if (rest.size() != 1) return fail("click takes one object name");
            c.arg = rest[0];
        } else if (verb == "key") {
            if (rest.size() != 1 || rest[0] != "back") return fail("key takes 'back'");
            c.arg = rest[0];
        } else if (verb == "bridge") {
            if (rest.empty()) return fail("bridge takes HANDLER [PAYLOAD]");
            c.arg = rest[0];
            // The payload is the rest of the line after the handler, spaces kept.
            auto pos = line.find(rest[0], line.find(verb, line.find(t) + t.size()) + verb.size()) +
                       rest[0].size();
            // In "1.5 bridge onMsg a  b" the time ends at 3, the verb at 10 and the handler at 16,
            // so the payload is "a  b". Searching in stages matters when the handler's name also
            // occurs earlier in the line, as in "1 bridge bridge x".
            auto p0 = line.find_first_not_of(" \t", pos);
            c.payload = p0 == std::string::npos ? "" : line.substr(p0);
        } else if (verb == "size") {
            long long w, h;
            if (rest.size() != 2 || !ParseIntArg(rest[0], &w) || !ParseIntArg(rest[1], &h) ||
                w < 1 || h < 1 || w > 8192 || h > 8192)
                return fail("size takes W H in pixels, each 1..8192");
            // x and y carry the width and height for this verb; a float holds whole numbers up to
            // 8192 exactly.
            c.x = static_cast<float>(w);
            c.y = static_cast<float>(h);
        } else if (verb == "screenshot" || verb == "dump-ui") {
            if (rest.size() != 1) return fail(verb + " takes one path");
            c.arg = rest[0];
        } else if (verb == "quit") {
            if (!rest.empty()) return fail("quit takes nothing");
        } else {
            return fail("unknown command '" + verb + "'");
        }
        out.push_back(c);
    }
    return out;
}

// A variable that is set but empty counts as unset. The last resort is a relative path, which
// depends on the working directory.
std::string DefaultProfilePath() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/swish/profile.db";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/swish/profile.db";
    return "swish-profile.db";
}

}  // namespace eng
