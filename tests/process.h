#pragma once
// Starts the game binary as a child process, for tests that need to signal it
// or give it its own environment.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class Child {
public:
    // Runs `argv` with this process's environment changed by `env`:
    // "NAME=value" sets a variable, a bare "NAME" removes it. stdout and
    // stderr go to the given files.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out,
          const std::string& err) {
        auto name = [](const std::string& s) { return s.substr(0, s.find('=')); };
        std::vector<std::string> envs;
        for (auto& mine : env)
            if (mine.find('=') != std::string::npos) envs.push_back(mine);
        for (char** e = environ; *e; ++e) {
            std::string s = *e;
            bool changed = false;
            for (auto& mine : env) changed |= name(s) == name(mine);
            if (!changed) envs.push_back(s);
        }
        std::vector<char*> a, e;
        for (auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        for (auto& s : envs) e.push_back(const_cast<char*>(s.c_str()));
        e.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Child() {
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return pid_ > 0; }
    void Signal(int sig) { ::kill(pid_, sig); }
    // Waits until `ready` holds or the child ends; false on timeout or end.
    bool WaitFor(const std::function<bool()>& ready, double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (ready()) return true;
            if (Exited()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // The exit status: the exit code, 128 + signal when killed by a signal,
    // -1 when it did not end in time (it is killed then).
    int Wait(double seconds) {
        if (!WaitFor([] { return false; }, seconds) && !Exited()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            done_ = true;
            return -1;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }

private:
    bool Exited() {
        if (done_) return true;
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) done_ = true;
        return done_;
    }
    pid_t pid_ = -1;
    int status_ = 0;
    bool done_ = false;
};
