/*
 * Turns text into nlohmann values under a nesting limit, and separately cuts a document's root
 * into slices of its own text. Both public readers go through one template, which parses twice: a
 * pass that only counts depth, then the pass that builds the value. JsonParts builds no values for
 * its parts; it walks the characters with the Skip helpers, and calls ReadJson only to decode
 * member names. Those helpers check no syntax and know no comments, so they rely on text that
 * already parsed as plain JSON.
 */
#include "platform/services/json_reader.h"

namespace eng {

namespace {

// A first pass that only counts nesting: it stops at the first container over the
// limit, before the document is built, and keeps no values.
class DepthCheck : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit DepthCheck(int maxDepth) : max_(maxDepth) {}
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // Returning false ends the parse, and the message stays in `why` for Read to pass on.
        std::string what = e.what();
        // nlohmann's text starts with its own tag ("[json.exception.parse_error.101] "): keep the
        // reason.
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        why = "not JSON (" + what + ")";
        (void)position;
        return false;
    }

    std::string why;

private:
    // The depth is raised before the test, so with a limit of 64 the 64th open container passes
    // and the 65th is refused.
    bool Enter() {
        if (++depth_ <= max_) return true;
        why = "nested deeper than " + std::to_string(max_) + " levels";
        return false;
    }
    bool Leave() {
        --depth_;
        return true;
    }
    int max_;
    int depth_ = 0;
};

template <class J>
std::optional<J> Read(std::string_view text, std::string* why, JsonReadOptions o) {
    DepthCheck check(o.maxDepth);
    // The `true` asks for strict parsing: anything but white space after the first value is an
    // error, so "1 2" is refused.
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &check,
                                   nlohmann::json::input_format_t::json, true, o.comments)) {
        if (why) *why = check.why.empty() ? "not JSON" : check.why;
        return std::nullopt;
    }
    // With exceptions switched off, a failure comes back as a discarded value, hence the test that
    // follows.
    J j = J::parse(text.begin(), text.end(), nullptr, false, o.comments);
    if (j.is_discarded()) {
        if (why) *why = "not JSON";
        return std::nullopt;
    }
    return j;
}

}  // namespace

std::optional<nlohmann::json> ReadJson(std::string_view text, std::string* why, JsonReadOptions o) {
    return Read<nlohmann::json>(text, why, o);
}

std::optional<nlohmann::ordered_json> ReadOrderedJson(std::string_view text, std::string* why,
                                                      JsonReadOptions o) {
    return Read<nlohmann::ordered_json>(text, why, o);
}

}  // namespace eng

namespace eng {

namespace {
bool Space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

size_t SkipSpace(std::string_view s, size_t i) {
    while (i < s.size() && Space(s[i])) ++i;
    return i;
}

// `s[i]` opens a string; the index after its closing quote.
size_t SkipString(std::string_view s, size_t i) {
    for (++i; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '"')
            return i + 1;
    }
    return s.size();
}

// The index after the value that starts at `i` (valid JSON assumed), counting brackets
// instead of descending into them.
size_t SkipValue(std::string_view s, size_t i) {
    int depth = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '"') {
            // Strings are skipped whole, so brackets inside them do not count: from index 0 of
            // [1,"]"],2 the result is 7, the comma.
            i = SkipString(s, i);
            if (depth == 0) return i;
            continue;
        }
        if (c == '[' || c == '{')
            ++depth;
        else if (c == ']' || c == '}') {
            // A closing bracket at depth 0 belongs to the container around a scalar, so it is left
            // for the caller: 5] gives 1.
            if (depth == 0) return i;
            if (--depth == 0) return i + 1;
        } else if (depth == 0 && (c == ',' || Space(c)))
            return i;
        ++i;
    }
    return i;
}
}  // namespace

std::vector<JsonPart> JsonParts(std::string_view s) {
    std::vector<JsonPart> parts;
    size_t i = SkipSpace(s, 0);
    if (i >= s.size() || (s[i] != '[' && s[i] != '{')) return parts;
    const bool object = s[i] == '{';
    const char close = object ? '}' : ']';
    i = SkipSpace(s, i + 1);
    while (i < s.size() && s[i] != close) {
        JsonPart p;
        if (object) {
            size_t k = SkipString(s, i);
            // The slice keeps its quotes, which makes it a JSON document of its own whose escapes
            // the parser decodes.
            std::optional<nlohmann::json> key = ReadJson(s.substr(i, k - i), nullptr);
            if (key && key->is_string()) p.key = key->get<std::string>();
            i = SkipSpace(s, k);
            if (i < s.size() && s[i] == ':') i = SkipSpace(s, i + 1);
        }
        size_t end = SkipValue(s, i);
        // This is a view into the caller's text, not a copy, so that text must outlive the
        // returned parts. For {"a":[1, 2]} the slice is [1, 2], inner space included.
        p.text = s.substr(i, end - i);
        parts.push_back(std::move(p));
        i = SkipSpace(s, end);
        if (i < s.size() && s[i] == ',')
            i = SkipSpace(s, i + 1);
        else
            break;
    }
    return parts;
}

}  // namespace eng
