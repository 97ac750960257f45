#pragma once
// Runs a program of this build (the game, the shot lab) with arguments and returns its
// standard output.
#include <sys/wait.h>

#include <cstdio>
#include <string>

// The standard output of a shell command line; `status` its exit status.
inline std::string RunCommand(const std::string& cmd, int* status) {
    std::FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    int st = p ? ::pclose(p) : -1;
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

inline std::string RunProgram(const std::string& program, const std::string& args, int* status) {
    return RunCommand(std::string(SWISH_BUILD_DIR) + "/" + program + " " + args + " 2>/dev/null",
                      status);
}

inline std::string RunSwish(const std::string& args, int* status) {
    return RunProgram("swish", args, status);
}
