#pragma once
// A fresh, empty folder for the running test, named after the process, the suite and the
// test, so that tests running side by side never share one. It is left in place afterwards
// for a look at what the test wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path TempDir() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path d = std::filesystem::temp_directory_path() /
                              ("swish-" + std::string(test->test_suite_name()) + "-" +
                               std::to_string(::getpid()) + "-" + test->name());
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}
