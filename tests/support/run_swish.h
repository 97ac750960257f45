#pragma once
// Runs the game program of this build with arguments and returns its standard output.
#include <sys/wait.h>

#include <cstdio>
#include <string>

inline std::string RunSwish(const std::string& args, int* status) {
    std::string cmd = std::string(SWISH_BUILD_DIR) + "/swish " + args + " 2>/dev/null";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    int st = p ? ::pclose(p) : -1;
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}
