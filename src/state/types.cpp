/*
 * Converts amounts, modes and booleans to text and reads stored booleans back, with no shared
 * state.
 */
#include "state/types.h"

#include <cctype>

namespace swish {

std::string FormatMoney(long long amount) {
    bool neg = amount < 0;
    // Negating in unsigned arithmetic yields the magnitude even of the lowest long long, whose
    // signed negation would overflow.
    unsigned long long v = neg ? 0ULL - static_cast<unsigned long long>(amount)
                               : static_cast<unsigned long long>(amount);
    std::string digits = std::to_string(v), out;
    int n = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // Digits arrive from the right, so 12345 gives "345", then a comma before the 2, then
        // "12,345". Testing n first prevents a trailing comma.
        if (n && n % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++n;
    }
    return neg ? "-" + out : out;
}

const char* SingleTypeName(SingleType t) {
    switch (t) {
        case SingleType::CHALLENGE:
            return "CHALLENGE";
        case SingleType::ARCADE:
            return "ARCADE";
        case SingleType::TIME_ATTACK:
            return "TIME_ATTACK";
        case SingleType::NOT_MISS:
            return "NOT_MISS";
        case SingleType::FREE_THROW:
            return "FREE_THROW";
        case SingleType::THREE_POINT:
            return "THREE_POINT";
        default:
            return "NONE";
    }
}

const char* BoolText(bool b) {
    return b ? "True" : "False";
}

bool ParseBool(const std::string& s) {
    // The length test keeps the index within the string and rejects longer text such as "true ".
    if (s.size() != 4) return false;
    const char* t = "true";
    for (size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != t[i]) return false;
    return true;
}

}  // namespace swish
