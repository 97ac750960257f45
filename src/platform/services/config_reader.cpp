/*
 * Reads typed settings out of a JSON document and gathers a readable message for each value that
 * does not fit. A typed getter words what it wants, lets Find locate the value, checks it and only
 * then writes to the caller's variable, so a default set beforehand survives absent and bad values
 * alike. Entry opens a sub-reader on one list element, sharing the document but collecting its own
 * errors, which Absorb brings back to the parent. LogErrors comes last, once everything has been
 * read.
 */
#include "platform/services/config_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/assets.h"
#include "platform/ui/widgets.h"

namespace eng {

namespace {
// For messages only: %g drops trailing zeros (0.5 stays "0.5") and keeps six significant digits.
std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// An infinite bound means no limit and is left out of the wording: 0 and infinity with `above`
// give "a number above 0".
std::string Range(float lo, float hi, bool above) {
    const bool low = std::isfinite(lo), high = std::isfinite(hi);
    if (!low && !high) return "a number";
    if (above) return "a number above " + Num(lo) + (high ? " and at most " + Num(hi) : "");
    if (!low) return "a number up to " + Num(hi);
    if (!high) return "a number from " + Num(lo);
    return "a number from " + Num(lo) + " to " + Num(hi);
}

std::string Whole(int lo, int hi) {
    return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

bool InRange(const nlohmann::json& v, double lo, double hi, bool above) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return (above ? d > lo : d >= lo) && d <= hi;
}

// A value written as 3.0 is refused, since the parser stores it as floating point. Comparing as
// long long lets 3000000000 fail the range instead of wrapping in an int.
bool WholeInRange(const nlohmann::json& v, int lo, int hi) {
    return v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi;
}

// The value at `path` below `cur`, or null: keys joined by dots, each key may be
// followed by list indices ("curve[2]"). When a value on the way is not what the
// path needs (an object, a list), `blocked` (if given) is set to the length of
// the path that leads to it.
const nlohmann::json* Walk(const nlohmann::json* cur, const std::string& path,
                           size_t* blocked = nullptr) {
    // For "court.curve[2]" the first round takes "court" and steps over the dot, the second takes
    // "curve", then the inner loop reads index 2 and ends at the path's end. An empty path returns
    // the starting value itself.
    size_t i = 0;
    auto stop = [&](size_t at) -> const nlohmann::json* {
        if (blocked) *blocked = at;
        return nullptr;
    };
    while (i <= path.size()) {
        const size_t end = path.find_first_of(".[", i);
        const std::string key =
            path.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (!key.empty()) {
            // Minus one drops the dot: in "court.curve" the key starts at 6, so a `court` that is
            // a number reports length 5, just "court". Zero is kept for the starting value.
            if (!cur->is_object()) return stop(i == 0 ? 0 : i - 1);
            auto it = cur->find(key);
            if (it == cur->end()) return nullptr;
            cur = &*it;
        }
        i = end == std::string::npos ? path.size() : end;
        while (i < path.size() && path[i] == '[') {
            const size_t close = path.find(']', i);
            if (close == std::string::npos) return stop(i);
            const size_t index = std::strtoul(path.c_str() + i + 1, nullptr, 10);
            if (!cur->is_array()) return stop(i);
            // An index past the end counts as missing, not as blocked, like an absent key.
            if (index >= cur->size()) return nullptr;
            cur = &(*cur)[index];
            i = close + 1;
        }
        if (i >= path.size()) return cur;
        ++i;  // the dot
    }
    return cur;
}
}  // namespace

// Copies the document into shared ownership, so the caller's JSON may go away while this reader or
// its entries live on.
ConfigReader::ConfigReader(const nlohmann::json& root, std::string file)
    : ConfigReader(std::make_shared<const nlohmann::json>(root), nullptr, std::move(file), "") {}

// `root` points into `doc`, or is null for the whole document; holding `doc_` keeps that pointer
// valid. root_ is initialised from doc_, so doc_ has to be declared before it in the class.
ConfigReader::ConfigReader(std::shared_ptr<const nlohmann::json> doc, const nlohmann::json* root,
                           std::string file, std::string where)
    : doc_(std::move(doc)),
      root_(root ? root : doc_.get()),
      file_(std::move(file)),
      where_(std::move(where)) {
    readable_ = root_->is_object();
    if (!readable_)
        Complain(where_.empty() ? "the file is not a JSON object" : "not a JSON object");
}

ConfigReader ConfigReader::Load(const std::string& file) {
    std::string why;
    nlohmann::json j = Assets::Load(file, &why);
    if (why.empty()) return ConfigReader(j, file);
    // The file's own trouble (missing, malformed) is the message; it has been logged.
    ConfigReader r(nlohmann::json::object(), file);
    // The empty object kept the constructor from adding a complaint of its own, so the reader is
    // marked unreadable by hand.
    r.readable_ = false;
    r.errors_.push_back(why);
    return r;
}

void ConfigReader::LogErrors(const std::string& consequence) const {
    for (const std::string& e : errors_) Log::Error(e + "; " + consequence);
}

// Copies the messages the entry has so far: call it after the entry's last read, and once, or
// messages are lost or doubled.
void ConfigReader::Absorb(const ConfigReader& entry) {
    errors_.insert(errors_.end(), entry.errors_.begin(), entry.errors_.end());
}

void ConfigReader::Complain(const std::string& text) {
    // With file "a.json" and place "modes[1]" a message begins: a.json: in modes[1], ...
    errors_.push_back(file_ + ": " + (where_.empty() ? "" : "in " + where_ + ", ") + text);
}

void ConfigReader::Fail(const std::string& path, const std::string& want) {
    Complain("\"" + path + "\" must be " + want);
}

// Null covers both a quiet absence and a reported error, so callers just return false. A path
// blocked by a value of the wrong kind is reported even when the setting is optional.
const nlohmann::json* ConfigReader::Find(const std::string& path, Need need,
                                         const std::string& want) {
    // Three outcomes: npos when the value is merely absent, 0 when the root is unusable, otherwise
    // the length of the part to name in the message.
    size_t blocked = std::string::npos;
    const nlohmann::json* v = Walk(root_, path, &blocked);
    if (v) return v;
    if (blocked == 0) return nullptr;  // the root itself: told when the reader was made
    if (blocked != std::string::npos)
        // A key on the way holds something else: the value cannot be there.
        Complain("\"" + path.substr(0, blocked) + "\" must be " +
                 (path[blocked] == '[' ? "a list" : "an object"));
    else if (need == Required)
        Complain("\"" + path + "\" is missing: it must be " + want);
    return nullptr;
}

// True also for a key that holds null or a wrong type, and it records no error.
bool ConfigReader::Has(const std::string& path) const {
    return Walk(root_, path) != nullptr;
}

// False means `out` is unchanged, whether the value was absent or refused; only the error list
// tells the two apart.
bool ConfigReader::Int(const std::string& path, int& out, int lo, int hi, Need need) {
    const std::string want = Whole(lo, hi);
    const nlohmann::json* v = Find(path, need, want);
    if (!v) return false;
    if (!WholeInRange(*v, lo, hi)) {
        Fail(path, want);
        return false;
    }
    out = v->get<int>();
    return true;
}

// `above` excludes the lower bound itself, for settings where 0 would be as wrong as a negative
// number. The upper bound is included either way.
bool ConfigReader::Number(const std::string& path, float& out, float lo, float hi, bool above,
                          Need need) {
    const std::string want = Range(lo, hi, above);
    const nlohmann::json* v = Find(path, need, want);
    if (!v) return false;
    if (!InRange(*v, lo, hi, above)) {
        Fail(path, want);
        return false;
    }
    out = v->get<float>();
    return true;
}

bool ConfigReader::Float(const std::string& path, float& out, float lo, float hi, Need need) {
    return Number(path, out, lo, hi, false, need);
}

bool ConfigReader::FloatAbove(const std::string& path, float& out, float lo, float hi, Need need) {
    return Number(path, out, lo, hi, true, need);
}

bool ConfigReader::Bool(const std::string& path, bool& out, Need need) {
    const nlohmann::json* v = Find(path, need, "true or false");
    if (!v) return false;
    if (!v->is_boolean()) {
        Fail(path, "true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool ConfigReader::Text(const std::string& path, std::string& out, Need need) {
    // Read into a local first, so an empty text in the file cannot wipe the caller's default.
    std::string got;
    if (!AnyText(path, got, need)) return false;
    if (got.empty()) {
        Fail(path, "a non-empty text");
        return false;
    }
    out = std::move(got);
    return true;
}

bool ConfigReader::AnyText(const std::string& path, std::string& out, Need need) {
    const nlohmann::json* v = Find(path, need, "a text");
    if (!v) return false;
    if (!v->is_string()) {
        Fail(path, "a text");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

bool ConfigReader::Word(const std::string& path, std::string& out,
                        const std::vector<std::string>& words, Need need) {
    // The words double as the message: easy and hard give: one of "easy", "hard". Matching is
    // exact, including case.
    std::string want = "one of";
    for (size_t i = 0; i < words.size(); ++i) want += (i ? ", \"" : " \"") + words[i] + "\"";
    const nlohmann::json* v = Find(path, need, want);
    if (!v) return false;
    for (const std::string& w : words)
        if (v->is_string() && v->get<std::string>() == w) {
            out = w;
            return true;
        }
    Fail(path, want + ", not " + v->dump());
    return false;
}

bool ConfigReader::Colour(const std::string& path, Color& out, Need need) {
    const char* want = "a colour \"#rrggbb\"";
    const nlohmann::json* v = Find(path, need, want);
    if (!v) return false;
    bool ok = false;
    // `ok` starts false, so a value that is not a string fails without being parsed.
    const Color c = v->is_string() ? Color::FromHex(v->get<std::string>(), &ok) : Color{};
    if (!ok) {
        Fail(path, want);
        return false;
    }
    out = c;
    return true;
}

// Takes exactly `n` numbers, and `out` must have room for them. The whole list is checked before
// the first write, so a bad third number does not leave two new values beside old ones.
bool ConfigReader::Floats(const std::string& path, float* out, int n, float lo, float hi,
                          Need need) {
    const std::string want =
        "a list of " + std::to_string(n) + " numbers, each " + Range(lo, hi, false);
    const nlohmann::json* v = Find(path, need, want);
    if (!v) return false;
    bool ok = v->is_array() && static_cast<int>(v->size()) == n;
    for (size_t i = 0; ok && i < v->size(); ++i) ok = InRange((*v)[i], lo, hi, false);
    if (!ok) {
        Fail(path, want);
        return false;
    }
    for (int i = 0; i < n; ++i) out[i] = (*v)[static_cast<size_t>(i)].get<float>();
    return true;
}

// Returns the list only when it is long enough and each element passes `good`, so callers can
// convert the elements without further checks.
const nlohmann::json* ConfigReader::Elements(const std::string& path, size_t minCount,
                                             const std::string& want,
                                             const std::function<bool(const nlohmann::json&)>& good,
                                             Need need) {
    const nlohmann::json* v = Find(path, need, want);
    if (!v) return nullptr;
    bool ok = v->is_array() && v->size() >= minCount;
    for (size_t i = 0; ok && i < v->size(); ++i) ok = good((*v)[i]);
    if (ok) return v;
    Fail(path, want);
    return nullptr;
}

bool ConfigReader::FloatList(const std::string& path, std::vector<float>& out, size_t minCount,
                             float lo, float hi, Need need) {
    const std::string want =
        (minCount == 0 ? std::string("a list") : "a list of at least " + std::to_string(minCount)) +
        " of numbers, each " + Range(lo, hi, false);
    const nlohmann::json* v = Elements(
        path, minCount, want, [&](const nlohmann::json& e) { return InRange(e, lo, hi, false); },
        need);
    if (!v) return false;
    // Cleared only after the check. An empty list is a real value when `minCount` is 0: it empties
    // `out` and returns true, while an absent one keeps the default.
    out.clear();
    for (const auto& e : *v) out.push_back(e.get<float>());
    return true;
}

bool ConfigReader::Ints(const std::string& path, std::vector<int>& out, size_t minCount, int lo,
                        int hi, Need need) {
    const std::string want = "a list of at least " + std::to_string(minCount) +
                             " whole numbers, each from " + std::to_string(lo) + " to " +
                             std::to_string(hi);
    const nlohmann::json* v = Elements(
        path, minCount, want, [&](const nlohmann::json& e) { return WholeInRange(e, lo, hi); },
        need);
    if (!v) return false;
    // Replaces the default list as a whole instead of adding to it.
    out.clear();
    for (const auto& e : *v) out.push_back(e.get<int>());
    return true;
}

// Returns how many entries a caller may open with Entry. Absent, refused and empty lists all give
// 0, so a loop up to the result needs no extra test.
size_t ConfigReader::List(const std::string& path, size_t minCount, size_t maxCount, Need need) {
    std::string want;
    // Tested first so that a fixed count is named exactly; 1 and 8 give "a non-empty list of at
    // most 8 entries".
    if (minCount == maxCount)
        want = "a list of " + std::to_string(minCount) + " entries";
    else if (minCount == 0)
        want = "a list";
    else if (minCount == 1)
        want = "a non-empty list";
    else
        want = "a list of at least " + std::to_string(minCount) + " entries";
    if (minCount != maxCount && maxCount != kAnyCount)
        want += " of at most " + std::to_string(maxCount) + " entries";
    const nlohmann::json* v = Find(path, need, want);
    if (!v) return 0;
    if (!v->is_array() || v->size() < minCount || v->size() > maxCount) {
        Fail(path, want);
        return 0;
    }
    return v->size();
}

ConfigReader ConfigReader::Entry(const std::string& path, size_t index) const {
    const std::string at = path + "[" + std::to_string(index) + "]";
    // Static because the reader keeps a bare pointer to it. Being null and not an object, it makes
    // an entry that does not exist complain on creation.
    static const nlohmann::json kNothing;
    const nlohmann::json* e = Walk(root_, at);
    // Places add up through nested lists: entry 1 of "rules" inside "modes[0]" is named
    // "modes[0].rules[1]" in its messages.
    return ConfigReader(doc_, e ? e : &kNothing, file_, where_.empty() ? at : where_ + "." + at);
}

}  // namespace eng
