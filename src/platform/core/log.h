#pragma once
// Developer log on standard error. Quiet by default in tests.
#include <string>

namespace eng {

class Log {
public:
    enum class Level { Debug, Info, Warning, Error, Off };
    static void SetLevel(Level l);
    static Level level();
    static void Debug(const std::string& m);
    static void Info(const std::string& m);
    static void Warning(const std::string& m);
    static void Error(const std::string& m);
    /// Last message written at warning level or above (for tests).
    static const std::string& last();
};

}  // namespace eng
