#pragma once
// The tiptoe program run to its end with a script of driver commands: its exit
// status, its answers (one JSON value per line) and what it wrote to stderr.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

struct ProgramRun {
    int status = -1;
    std::vector<nlohmann::json> answers;  // a line that is no JSON reads as discarded
    std::string err;
};

// Runs `launcher` (the program, maybe behind xvfb-run, with its fixed options) with
// `--data DIR/data`, `args` and, when given, `script` as its command file. Files go
// into `dir`.
inline ProgramRun runProgram(const std::string& launcher, const std::filesystem::path& dir,
                             const std::string& args, const std::string& script = {}) {
    std::ofstream(dir / "script.txt") << script;
    std::string cmd = launcher + " --data " + (dir / "data").string() + " " + args +
                      (script.empty() ? "" : " --script " + (dir / "script.txt").string()) + " 2>" +
                      (dir / "err.txt").string();
    ProgramRun run;
    FILE* out = popen(cmd.c_str(), "r");
    if (!out) return run;
    std::string text;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, out)) text.append(buf, n);
    int rc = pclose(out);
    run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        run.answers.push_back(nlohmann::json::parse(line, nullptr, false));
    std::ifstream errFile(dir / "err.txt");
    run.err.assign(std::istreambuf_iterator<char>(errFile), {});
    return run;
}

// The program in a virtual display, for runs that draw.
inline std::string underXvfb(const std::string& launcher) {
    return "xvfb-run -a -s '-screen 0 1280x1024x24' " + launcher;
}
