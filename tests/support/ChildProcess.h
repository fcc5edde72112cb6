#pragma once
// Runs a program as a child process with a changed environment, its output
// caught in files, and a time limit.
#include "support/TempDir.h"
#include "support/Timing.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace TestSupport {

struct ChildResult {
    bool timedOut = false;
    int exitCode = -1; // -1 when the child did not exit normally
    std::string out;
    std::string err;
};

class ChildProcess {
public:
    // `environment`: variables to set; a value of std::nullopt removes the variable.
    ChildProcess(const std::vector<std::string>& arguments,
        const std::map<std::string, std::optional<std::string>>& environment = {})
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!environment.count(entry.substr(0, entry.find('='))))
                env.push_back(entry);
        }
        for (const auto& [name, value] : environment)
            if (value)
                env.push_back(name + "=" + *value);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, dir.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int failed = posix_spawn(&pid, arguments.at(0).c_str(), &actions, nullptr,
            pointers(arguments).data(), pointers(env).data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed)
            throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(failed));
    }

    ~ChildProcess()
    {
        if (!finished()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // True once the child has ended.
    bool finished()
    {
        if (!ended && waitpid(pid, &status, WNOHANG) == pid)
            ended = true;
        return ended;
    }

    // Sends `signal` to the processes that the child has started (the program
    // that a launcher such as a tracer runs).
    void signalItsChildren(int signal) const
    {
        std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
        for (pid_t child; children >> child;)
            kill(child, signal);
    }

    // Waits for the child to end; kills it when the limit passes first.
    ChildResult wait(std::chrono::milliseconds limit)
    {
        ChildResult result;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!finished()) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ended = true;
                result.timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!result.timedOut && WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
        result.out = TempDir::readFile(dir.file("out"));
        result.err = TempDir::readFile(dir.file("err"));
        return result;
    }

private:
    static std::vector<char*> pointers(const std::vector<std::string>& strings)
    {
        std::vector<char*> result;
        for (const std::string& s : strings)
            result.push_back(const_cast<char*>(s.c_str()));
        result.push_back(nullptr);
        return result;
    }

    TempDir dir;
    pid_t pid = 0;
    int status = 0;
    bool ended = false;
};

// Runs a child to its end, within the limit.
inline ChildResult runChild(const std::vector<std::string>& arguments,
    const std::map<std::string, std::optional<std::string>>& environment = {},
    std::chrono::milliseconds limit = kHangLimit)
{
    return ChildProcess(arguments, environment).wait(limit);
}

} // namespace TestSupport
