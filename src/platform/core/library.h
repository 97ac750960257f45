#pragma once
// A shared library opened while the game runs rather than linked: for features
// that bring many libraries of their own and that many runs never use. It stays
// open for the life of the process.
#include <initializer_list>
#include <string>

namespace eng {

class RuntimeLibrary {
public:
    /// Opens the first of `files` that loads; `name` is how reasons call it
    /// ("libcurl"), `absent` the reason when none loads.
    RuntimeLibrary(std::initializer_list<const char*> files, std::string name, std::string absent);
    /// Points `fn` at the library's function `symbol` (null when missing, which
    /// makes the library unusable).
    template <class F>
    void Get(F*& fn, const char* symbol) {
        fn = reinterpret_cast<F*>(Symbol(symbol));
    }
    bool ok() const { return missing_.empty(); }
    /// Why the library cannot be used; empty when it can.
    const std::string& missing() const { return missing_; }

private:
    void* Symbol(const char* symbol);
    void* handle_ = nullptr;
    std::string name_, missing_;
};

}  // namespace eng
