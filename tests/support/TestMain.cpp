#include "TestMain.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The test classes linked into this program, by the name of their file without its ending.
std::map<std::string, TestMain::Runner> &runners()
{
    static std::map<std::string, TestMain::Runner> registered;
    return registered;
}

std::string testName(const char *file)
{
    const char *slash = std::strrchr(file, '/');
    const char *backslash = std::strrchr(file, '\\');
    const char *name = slash > backslash ? slash + 1 : backslash ? backslash + 1 : file;
    const char *dot = std::strrchr(name, '.');
    return dot ? std::string(name, dot) : std::string(name);
}

} // namespace

bool TestMain::add(const char *file, Runner runner)
{
    const bool added = runners().emplace(testName(file), runner).second;
    if (!added)
        std::fprintf(stderr, "Two test classes are registered as %s\n", testName(file).c_str());
    return added;
}

int main(int argc, char *argv[])
{
    const auto found = argc >= 2 ? runners().find(argv[1]) : runners().end();
    if (found == runners().end()) {
        std::fprintf(stderr, "Usage: %s <test> [QtTest options]\nTests:\n", argv[0]);
        for (const auto &runner : runners())
            std::fprintf(stderr, "  %s\n", runner.first.c_str());
        return 2;
    }
    // The test sees the command line its own program saw: its name (beside this program, so the
    // application name, and with it the settings and data folders, stay the test's own), then the options.
    std::string program(argv[0]);
    const std::string::size_type slash = program.find_last_of("/\\");
    program = (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + found->first;
    std::vector<char *> arguments{program.data()};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return found->second(argc - 1, arguments.data());
}
