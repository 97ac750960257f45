/*
 * Writes a run's settings and starting profile rows as tagged JSON lines and reads them back from
 * a recording's whole text. Each line opens with one of two fixed tags; the reader skips untagged
 * lines, so input commands can stand among them. The settings line also names the number of rows,
 * which the reader compares with what it collected once the text has ended. Any tagged line that
 * does not parse ends the reading with its line number.
 */
#include "platform/app/recording.h"

#include <sstream>

#include "platform/core/utf8.h"
#include "platform/services/json_reader.h"

namespace eng {

namespace {
constexpr const char* kRunTag = "# replay-run ";
constexpr const char* kRowTag = "# profile-row ";

// Two lowercase digits per byte, high half first: byte 0xAF gives "af". The loop variable is
// unsigned because a negative char would index before the digit table.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Takes only what Hex writes: an odd length or an uppercase digit is refused. "4a" gives 4 * 16 +
// 10 = 74. Empty input gives an empty string, which differs from the nullopt of a failure.
std::optional<std::string> FromHex(const std::string& hex) {
    if (hex.size() % 2) return std::nullopt;
    auto val = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = val(hex[i]), lo = val(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// Text that is valid UTF-8 is written as it reads; any other bytes as hex, so that
// the replay's profile holds the very same bytes.
void PutBytes(nlohmann::ordered_json& j, const char* name, const std::string& bytes) {
    // The suffix on the name tells GetBytes which of the two forms to undo, so both must keep the
    // same "_hex" ending.
    if (IsValidUtf8(bytes))
        j[name] = bytes;
    else
        j[std::string(name) + "_hex"] = Hex(bytes);
}

// The plain name wins over the "_hex" one. Nothing comes back when neither holds a string or the
// hex is malformed.
std::optional<std::string> GetBytes(const nlohmann::json& j, const char* name) {
    if (auto it = j.find(name); it != j.end() && it->is_string()) return it->get<std::string>();
    if (auto it = j.find(std::string(name) + "_hex"); it != j.end() && it->is_string())
        return FromHex(*it);
    return std::nullopt;
}

// The first value that fits decides the row's type, tried in the order integer, real, blob, text.
// An "integer" holding 3.5 is passed over and the later names are still tried.
std::optional<StoreRow> ReadRow(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    StoreRow r;
    std::optional<std::string> key = GetBytes(j, "key");
    if (!key) return std::nullopt;
    r.key = *key;
    if (auto it = j.find("integer"); it != j.end() && it->is_number_integer()) {
        r.type = StoreRow::Type::Integer;
        r.integer = it->get<long long>();
    } else if (auto f = j.find("real"); f != j.end() && f->is_number()) {
        r.type = StoreRow::Type::Real;
        r.real = f->get<double>();
    } else if (auto b = GetBytes(j, "blob")) {
        // RecordingLines writes blobs as "blob_hex" only, but GetBytes accepts a plain "blob"
        // string as well.
        r.type = StoreRow::Type::Blob;
        r.bytes = *b;
    } else if (auto t = GetBytes(j, "text")) {
        r.type = StoreRow::Type::Text;
        r.bytes = *t;
    } else {
        return std::nullopt;
    }
    return r;
}
}  // namespace

std::vector<std::string> RecordingLines(const RecordedRun& run) {
    std::vector<std::string> lines;
    nlohmann::ordered_json s;
    s["seed"] = run.seed;
    s["size"] = {run.width, run.height};
    // Empty entry and scene are left out; the reader then keeps its empty defaults.
    if (!run.entry.empty()) s["entry"] = run.entry;
    if (!run.scene.empty()) s["scene"] = run.scene;
    s["headless"] = run.headless;
    s["build"] = run.build;
    s["rows"] = run.rows.size();
    // Entry, scene and build are not checked for UTF-8, and a strict dump throws on invalid bytes.
    // The replace handler writes a substitute character instead, so these texts may change where
    // row bytes may not.
    lines.push_back(kRunTag + s.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    for (const StoreRow& r : run.rows) {
        nlohmann::ordered_json j;
        PutBytes(j, "key", r.key);
        switch (r.type) {
            case StoreRow::Type::Integer:
                j["integer"] = r.integer;
                break;
            case StoreRow::Type::Real:
                j["real"] = r.real;
                break;
            case StoreRow::Type::Text:
                PutBytes(j, "text", r.bytes);
                break;
            case StoreRow::Type::Blob:
                j["blob_hex"] = Hex(r.bytes);
                break;
        }
        // The strict dump is enough here, since each string in a row has gone through PutBytes or
        // Hex.
        lines.push_back(kRowTag + j.dump());
    }
    return lines;
}

// `why` is written without a null check, so the caller must pass a real string. It is set only on
// failure.
std::optional<RecordedRun> ReadRecordedRun(const std::string& text, std::string* why) {
    RecordedRun run;
    bool settings = false;
    size_t expectedRows = 0;
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        // getline leaves the carriage return of a CRLF file on the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        const bool isRun = line.rfind(kRunTag, 0) == 0, isRow = line.rfind(kRowTag, 0) == 0;
        if (!isRun && !isRow) continue;
        auto fail = [&](const std::string& what) {
            *why = "line " + std::to_string(n) + ": " + what;
            return std::nullopt;
        };
        std::string jsonWhy;
        std::optional<nlohmann::json> j =
            ReadJson(line.substr(isRun ? std::string(kRunTag).size() : std::string(kRowTag).size()),
                     &jsonWhy);
        if (!j) return fail(jsonWhy);
        // Rows are gathered whether or not the settings line has come yet, so the two kinds may
        // stand in any order.
        if (isRow) {
            std::optional<StoreRow> r = ReadRow(*j);
            if (!r)
                return fail(
                    "a profile row needs \"key\" and one of \"integer\", \"real\", \"text\", "
                    "\"blob_hex\"");
            run.rows.push_back(std::move(*r));
            continue;
        }
        if (settings) return fail("a second replay-run line");
        settings = true;
        const nlohmann::json& s = *j;
        // A missing or non-string value reads as empty, so scene and build are optional.
        auto text = [&](const char* k) {
            auto it = s.find(k);
            return it != s.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        // The order of these tests matters: indexing a const JSON object by a missing key is
        // undefined, so each key is checked before it is read. A negative seed is refused because
        // it is not unsigned.
        if (!s.is_object() || !s.contains("seed") || !s["seed"].is_number_unsigned() ||
            !s.contains("size") || !s["size"].is_array() || s["size"].size() != 2 ||
            !s["size"][0].is_number_integer() || !s["size"][1].is_number_integer())
            return fail("the replay-run line needs \"seed\" and \"size\"");
        run.seed = s["seed"].get<unsigned long long>();
        // The range is checked in the wide type before narrowing: 4294967360 cut to 32 bits would
        // become 64 and pass.
        long long w = s["size"][0].get<long long>(), h = s["size"][1].get<long long>();
        if (w < 64 || h < 64 || w > 8192 || h > 8192)
            return fail("the size must be 64..8192 on each side");
        run.width = static_cast<int>(w);
        run.height = static_cast<int>(h);
        if (auto e = s.find("entry"); e != s.end() && e->is_object())
            for (auto& [k, v] : e->items())
                if (v.is_string()) run.entry[k] = v.get<std::string>();
        run.scene = text("scene");
        run.build = text("build");
        if (s.contains("headless") && s["headless"].is_boolean())
            run.headless = s["headless"].get<bool>();
        // Without a count the expected number stays 0, so a recording that has rows must name it.
        if (s.contains("rows") && s["rows"].is_number_unsigned())
            expectedRows = s["rows"].get<size_t>();
    }
    if (!settings) {
        *why = "it is no recording made with --record (it has no replay-run line)";
        return std::nullopt;
    }
    // This has to wait for the end of the text, as rows may follow the settings. Two rows under
    // "rows": 3 are refused, so a replay does not start from part of a profile.
    if (run.rows.size() != expectedRows) {
        *why = "it holds " + std::to_string(run.rows.size()) + " profile rows of the " +
               std::to_string(expectedRows) + " it names (the file was cut or edited)";
        return std::nullopt;
    }
    return run;
}

}  // namespace eng
