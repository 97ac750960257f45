/*
 * Opens the first candidate file that loads and looks functions up in it, recording why it is
 * unusable.
 */
#include "platform/core/library.h"

#include <dlfcn.h>

#include <utility>

namespace eng {

RuntimeLibrary::RuntimeLibrary(std::initializer_list<const char*> files, std::string name,
                               std::string absent)
    : name_(std::move(name)) {
    for (const char* f : files)
        if ((handle_ = dlopen(f, RTLD_NOW | RTLD_LOCAL))) break;
    if (!handle_) missing_ = std::move(absent);
}

void* RuntimeLibrary::Symbol(const char* symbol) {
    if (!handle_) return nullptr;
    void* p = dlsym(handle_, symbol);
    // The first missing symbol stays the reason; later ones still return null.
    if (!p && missing_.empty()) missing_ = name_ + " lacks " + symbol;
    return p;
}

}  // namespace eng
