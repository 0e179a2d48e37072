#pragma once
// Runs a step that might block forever (opening a pipe, reading a device) in a
// child process: the test gets what the child wrote, or nothing if it had to be
// killed after the time allowed, and so fails instead of hanging.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

// `step` returns the text the test checks; nullopt when it did not end in time.
inline std::optional<std::string> withinSeconds(double seconds,
                                                const std::function<std::string()>& step) {
    auto file = std::filesystem::temp_directory_path() /
                ("watchdog-" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(file);
    pid_t pid = ::fork();
    if (pid == 0) {
        std::string text = step();
        std::ofstream(file, std::ios::binary) << text;
        std::fflush(nullptr);
        ::_exit(0);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    return text.str();
}
