#pragma once
// JSON that comes from outside the program (files named on the command line,
// native messages, assets) is read with a nesting limit: a value nested deeper
// is refused before it is built, so nothing that walks a parsed value (reading,
// writing it out again) can run out of stack.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Arrays and objects inside one another, at most.
constexpr int kJsonMaxDepth = 64;

struct JsonReadOptions {
    int maxDepth = kJsonMaxDepth;
    bool comments = false;  // allow // and /* */ comments (our own asset files)
};

/// Parses `text`; nothing, and a one-line reason in `why`, when it is not JSON or is
/// nested deeper than the limit.
std::optional<nlohmann::json> ReadJson(std::string_view text, std::string* why,
                                       JsonReadOptions o = {});
/// The same, keeping the members of objects in the order they were written.
std::optional<nlohmann::ordered_json> ReadOrderedJson(std::string_view text, std::string* why,
                                                      JsonReadOptions o = {});

}  // namespace eng

namespace eng {

/// One part of a JSON document as written: an element of the root array (empty key) or a
/// member of the root object (its decoded key), with the value's own text.
struct JsonPart {
    std::string key;
    std::string_view text;
};
/// The parts of a root array or object that ReadJson accepted, in order, found by scanning
/// the text (no value is built or written out again); a scalar root has none.
std::vector<JsonPart> JsonParts(std::string_view text);

}  // namespace eng
