/*
 * Splits a text once, on construction, into a run of pieces that refer to byte ranges of the
 * stored string. Prefix then replays those pieces up to the cut, copying the source bytes and
 * keeping a list of the tags still open. Malformed or unknown tags become ordinary characters, so
 * they count towards the length.
 */
#include "platform/tween/typing.h"

#include <algorithm>
#include <cctype>

namespace eng {
namespace {

// Tags the text widgets understand; anything else in angle brackets is text.
bool KnownTag(const std::string& name) {
    return name == "color" || name == "b" || name == "i" || name == "size";
}

// Length of the UTF-8 sequence starting at `i`; a stray byte counts alone.
size_t CodePointSize(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xE2 >> 4 is 0xE, so three bytes.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

TypedText::TypedText(std::string text, bool richText) : text_(std::move(text)) {
    const std::string& s = text_;
    for (size_t i = 0; i < s.size();) {
        if (richText && s[i] == '<') {
            size_t close = s.find('>', i + 1);
            size_t nextOpen = s.find('<', i + 1);
            // Another '<' before the '>' makes this one plain text: in "a < <b>" the first bracket
            // is a character and the second starts the tag.
            if (close != std::string::npos && (nextOpen == std::string::npos || nextOpen > close)) {
                bool closing = i + 1 < close && s[i + 1] == '/';
                size_t nameBegin = i + (closing ? 2 : 1);
                size_t nameEnd = nameBegin;
                while (nameEnd < close && std::isalpha(static_cast<unsigned char>(s[nameEnd])))
                    ++nameEnd;
                std::string name = s.substr(nameBegin, nameEnd - nameBegin);
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                // "<name>" or "<name=value>" opens, "</name>" closes.
                bool shape = closing
                                 ? nameEnd == close
                                 : nameEnd == close || (s[nameEnd] == '=' && nameEnd + 1 < close);
                // "</>" passes the shape test with an empty name and is turned down here;
                // "<color=>" fails earlier for want of a value.
                if (shape && KnownTag(name)) {
                    pieces_.push_back({closing ? Kind::Close : Kind::Open, i, close + 1 - i, name});
                    i = close + 1;
                    continue;
                }
            }
        }
        size_t n = CodePointSize(s, i);
        pieces_.push_back({Kind::Char, i, n, {}});
        ++length_;
        i += n;
    }
}

std::string TypedText::Prefix(int count) const {
    if (count >= length_) return text_;
    if (count <= 0) return {};
    std::string out;
    std::vector<std::string> open;
    int shown = 0;
    for (const Piece& p : pieces_) {
        if (p.kind == Kind::Char) {
            // Stops at the next character, not at the count itself, so closing tags right after
            // the last shown one are still copied.
            if (shown == count) break;
            ++shown;
        } else if (p.kind == Kind::Open) {
            // A tag opened after the last shown character would show nothing.
            if (shown == count) break;
            open.push_back(p.tag);
        } else {
            auto it = std::find(open.rbegin(), open.rend(), p.tag);
            // Drops the innermost open tag of that name; next(it).base() is the forward iterator
            // to the element `it` refers to.
            if (it != open.rend()) open.erase(std::next(it).base());
        }
        out.append(text_, p.begin, p.size);
    }
    // Closes innermost first: "<b><i>Hi" cut at 1 gives "<b><i>H</i></b>".
    for (auto it = open.rbegin(); it != open.rend(); ++it) out += "</" + *it + ">";
    return out;
}

}  // namespace eng
