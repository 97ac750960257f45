#pragma once
// Letter-by-letter reveal of a text that may hold rich-text tags. Typing
// counts characters only: a tag such as <color=#ff0000> costs no time and is
// always shown whole, and a tag still open at the cut is closed again, so the
// partial text is well formed at every step. A character is a whole UTF-8
// code point, never a part of one.
#include <string>
#include <vector>

namespace eng {

class TypedText {
public:
    TypedText() = default;
    /// With `richText` false every '<' is an ordinary character.
    explicit TypedText(std::string text, bool richText = true);

    /// Characters that typing reveals one by one (tags excluded).
    int length() const { return length_; }
    /// The text with its first `count` characters shown: every tag before them,
    /// closing tags right after them, then closers for the tags left open.
    /// Zero gives "", length() or more gives the whole text exactly.
    std::string Prefix(int count) const;
    const std::string& text() const { return text_; }

private:
    enum class Kind { Char, Open, Close };
    struct Piece {
        Kind kind;
        size_t begin, size;  // bytes of text_
        std::string tag;     // tag name for Open and Close
    };
    std::string text_;
    std::vector<Piece> pieces_;
    int length_ = 0;
};

}  // namespace eng
