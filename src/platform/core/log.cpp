/*
 * Filters messages by one global level and prints those that pass to standard error, with a prefix
 * for warnings and errors.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace eng {
namespace {
Log::Level g_level = Log::Level::Info;
std::string g_last;
void Write(Log::Level l, const char* tag, const std::string& m) {
    // Kept before the level test, so last() returns a warning or error even when the level is Off
    // and nothing is printed.
    if (l >= Log::Level::Warning) g_last = m;
    if (l < g_level) return;
    std::fprintf(stderr, "[swish] %s%s\n", tag, m.c_str());
}
}  // namespace

void Log::SetLevel(Level l) {
    g_level = l;
}
Log::Level Log::level() {
    return g_level;
}
void Log::Debug(const std::string& m) {
    Write(Level::Debug, "", m);
}
void Log::Info(const std::string& m) {
    Write(Level::Info, "", m);
}
void Log::Warning(const std::string& m) {
    Write(Level::Warning, "warning: ", m);
}
void Log::Error(const std::string& m) {
    Write(Level::Error, "error: ", m);
}
const std::string& Log::last() {
    return g_last;
}

}  // namespace eng
