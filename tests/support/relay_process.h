#pragma once
// The tests' UDP relay (tools/net_relay.cpp, target tf_net_relay) run as a
// child process between the test's machines and one host:
//
//     RelayProcess relay(TF_NET_RELAY_BINARY, hostPort, {"--delay", "80", "--jitter", "20", "--loss", "5"});
//     ... join 127.0.0.1:relay.Port() ...
//     relay.Signal(SIGUSR1);                 // kill its --kill-client
//     EXPECT_EQ(relay.Stop(), 0);            // relay.Output(): its line of counts
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"

class RelayProcess {
public:
    RelayProcess(const std::string& binary, int upstreamPort, const std::vector<std::string>& options)
        : dir_(std::filesystem::temp_directory_path() /
               ("tf_relay_" + std::to_string(getpid()) + "_" + std::to_string(Count()++))) {
        std::filesystem::create_directories(dir_);
        std::vector<std::string> argv = {binary, "--upstream", "127.0.0.1:" + std::to_string(upstreamPort),
                                         "--listen", "0"};
        argv.insert(argv.end(), options.begin(), options.end());
        child_ = std::make_unique<Child>(argv, std::vector<std::string>{}, (dir_ / "out").string(),
                                         (dir_ / "err").string());
        if (child_->Started())
            child_->WaitFor([&] { return std::sscanf(Output().c_str(), "listening on %d", &port_) == 1; }, 5);
    }
    ~RelayProcess() {
        child_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    RelayProcess(const RelayProcess&) = delete;
    RelayProcess& operator=(const RelayProcess&) = delete;

    // The port the machines send to; 0 when the relay did not start (Errors() says why).
    int Port() const { return port_; }
    void Signal(int sig) { child_->Signal(sig); }
    // Ends it as a test's end would (SIGTERM): its exit code.
    int Stop() {
        child_->Signal(SIGTERM);
        return child_->Wait(5);
    }
    std::string Output() const { return Read(dir_ / "out"); }
    std::string Errors() const { return Read(dir_ / "err"); }

private:
    static int& Count() {
        static int n = 0;
        return n;
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
    std::unique_ptr<Child> child_;
    int port_ = 0;
};
