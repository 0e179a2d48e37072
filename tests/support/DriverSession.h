#pragma once
// A running tiptoe program driven line by line through its automation driver:
// each command is written to its standard input and its one-line JSON answer read
// back, so a test can decide the next command from the last answer.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class DriverSession {
  public:
    // Starts `binary` with `args` (and --script -); stderr goes to `errFile`.
    DriverSession(const std::string& binary, std::vector<std::string> args,
                  const std::string& errFile) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) dup2(err, 2);
            close(toChild[1]);
            close(fromChild[0]);
            args.insert(args.begin(), binary);
            args.push_back("--script");
            args.push_back("-");
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = fdopen(toChild[1], "w");
        out_ = fdopen(fromChild[0], "r");
    }
    ~DriverSession() {
        if (in_) fclose(in_);
        if (out_) fclose(out_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;

    bool running() const { return in_ && out_; }

    // One command, one answer; a discarded JSON value when the program went away.
    nlohmann::json send(const std::string& command) {
        if (!running()) return nlohmann::json::value_t::discarded;
        std::fprintf(in_, "%s\n", command.c_str());
        std::fflush(in_);
        std::string line;
        for (int c; (c = std::fgetc(out_)) != EOF && c != '\n';) line.push_back(char(c));
        if (std::getenv("TIPTOE_DRIVER_ECHO"))  // to follow a failing run by eye
            std::fprintf(stderr, "> %s\n< %s\n", command.c_str(), line.c_str());
        return nlohmann::json::parse(line, nullptr, false);
    }

    // Ends the run and gives its exit status.
    int quit() {
        send("quit");
        fclose(in_);
        in_ = nullptr;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};
