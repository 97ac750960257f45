#pragma once
// Typed, checked reading of one configuration file (assets/*.json). Values are
// found by path: keys joined by dots ("ring.height"). A value that is absent
// leaves its target as it was (the built-in value) unless it is required; a
// value of the wrong type or out of its range leaves it as well, and the reader
// keeps a message that names the file, the path and what is allowed:
//
//   venue.json: "ring.height" must be a number from 1 to 6
//   balls.json: in balls[2], "price" is missing: it must be a whole number from 0 to 100000000
//
// What a bad value means for the rest of the file (the built-in value for that
// key, the entry left out, the whole file replaced) is the caller's decision.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace eng {

struct Color;

class ConfigReader {
public:
    enum Need { Optional, Required };

    /// Reads `root`, parsed from `file`. A root that is not an object is the first error.
    ConfigReader(const nlohmann::json& root, std::string file);
    /// Loads and parses assets/<file>; a missing or malformed file is the first error.
    static ConfigReader Load(const std::string& file);

    /// The file could be read and held an object.
    bool Readable() const { return readable_; }
    /// No value has been found bad so far.
    bool Ok() const { return errors_.empty(); }
    /// The first message, or "".
    std::string Error() const { return errors_.empty() ? std::string() : errors_.front(); }
    const std::vector<std::string>& Errors() const { return errors_; }
    /// Logs every message, each followed by "; " and `consequence` (what the game does instead).
    void LogErrors(const std::string& consequence) const;

    bool Has(const std::string& path) const;
    /// Each returns true when the value was present and good and has been stored.
    bool Int(const std::string& path, int& out, int lo, int hi, Need need = Optional);
    /// `lo` and `hi` may be infinite: "any number".
    bool Float(const std::string& path, float& out, float lo, float hi, Need need = Optional);
    /// As Float, with `lo` itself excluded.
    bool FloatAbove(const std::string& path, float& out, float lo, float hi, Need need = Optional);
    /// true or false.
    bool Bool(const std::string& path, bool& out, Need need = Optional);
    /// A text that is not empty.
    bool Text(const std::string& path, std::string& out, Need need = Optional);
    /// Any text, the empty one too.
    bool AnyText(const std::string& path, std::string& out, Need need = Optional);
    /// One of `words`.
    bool Word(const std::string& path, std::string& out, const std::vector<std::string>& words,
              Need need = Optional);
    bool Colour(const std::string& path, Color& out, Need need = Optional);
    /// Exactly `n` numbers in lo..hi.
    bool Floats(const std::string& path, float* out, int n, float lo, float hi,
                Need need = Optional);
    /// At least `minCount` numbers in lo..hi.
    bool FloatList(const std::string& path, std::vector<float>& out, size_t minCount, float lo,
                   float hi, Need need = Optional);
    /// At least `minCount` whole numbers in lo..hi.
    bool Ints(const std::string& path, std::vector<int>& out, size_t minCount, int lo, int hi,
              Need need = Optional);
    /// No upper bound on the length of a list.
    static constexpr size_t kAnyCount = static_cast<size_t>(-1);
    /// The number of entries of the list at `path`, checked to lie in minCount..maxCount
    /// (0 when absent or bad).
    size_t List(const std::string& path, size_t minCount, size_t maxCount = kAnyCount,
                Need need = Optional);
    /// A reader of the object at entry `index` of the list at `path`; its messages say
    /// where in the file they are ("in balls[2], ..."), and it keeps its own messages.
    ConfigReader Entry(const std::string& path, size_t index) const;
    /// Takes the messages of an entry's reader as this reader's own.
    void Absorb(const ConfigReader& entry);

    /// Records that the value at `path` must be `want` (a rule between values, say).
    void Fail(const std::string& path, const std::string& want);
    /// Records a message of the caller's own wording; it is prefixed with the file.
    void Complain(const std::string& text);

private:
    ConfigReader(std::shared_ptr<const nlohmann::json> doc, const nlohmann::json* root,
                 std::string file, std::string where);
    /// The value at `path`, or null when absent (an error when required, or when a
    /// key on the way is not an object).
    const nlohmann::json* Find(const std::string& path, Need need, const std::string& want);
    bool Number(const std::string& path, float& out, float lo, float hi, bool above, Need need);
    /// The list at `path` when it has at least `minCount` entries and each is `good`.
    const nlohmann::json* Elements(const std::string& path, size_t minCount,
                                   const std::string& want,
                                   const std::function<bool(const nlohmann::json&)>& good,
                                   Need need);

    std::shared_ptr<const nlohmann::json> doc_;
    const nlohmann::json* root_ = nullptr;
    std::string file_, where_;
    bool readable_ = false;
    std::vector<std::string> errors_;
};

}  // namespace eng
