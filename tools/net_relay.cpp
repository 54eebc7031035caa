// A UDP relay for the online tests: the clients send to it as if it were the
// host, and it forwards every datagram between them and the one host
// (upstream) after a delay of D ± J ms (uniform) and dropping L % of them,
// each direction on its own seeded random stream. Every client gets its own
// socket towards the host, so the host sees each one as a machine of its own.
// One client can be killed (everything from and to it dropped from then on)
// after a number of its datagrams, by SIGUSR1, or by "kill K" on stdin, to
// play a machine that stops answering. It prints "listening on PORT" when
// ready and one line of counts when it ends (SIGINT, SIGTERM, "quit" on
// stdin, or after --for seconds).
//
// The relay drops any datagram, ENet's reliable ones too: ENet sends those
// again, which is what a test through it wants to see.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

constexpr size_t kMaxClients = 16;
constexpr size_t kMaxDatagram = 65536;
constexpr int kIdlePollMs = 50;  // how often the loop looks at signals and the clock with nothing due

volatile sig_atomic_t gStop = 0, gKill = 0;
void OnStop(int) { gStop = 1; }
void OnKill(int) { gKill = 1; }

struct Options {
    std::string bind = "127.0.0.1";
    int listenPort = 0;  // 0: any free port (printed)
    sockaddr_in upstream{};
    double delayMs = 0, jitterMs = 0, lossPercent = 0;
    uint64_t seed = 1;
    size_t killClient = 1;     // 1: the first client heard from
    long killAfterPackets = -1;
    double forSeconds = 0;     // 0: until stopped
};

const char kUsage[] =
    "usage: tf_net_relay --upstream IP:PORT [--listen PORT] [--bind IP] [--delay MS] [--jitter MS]\n"
    "                    [--loss PERCENT] [--seed N] [--kill-client K] [--kill-after-packets N] [--for SECONDS]\n";

bool ParseIpPort(const std::string& text, sockaddr_in& out) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    std::string ip = text.substr(0, colon);
    if (ip == "localhost") ip = "127.0.0.1";
    char* end = nullptr;
    const long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (*end || port < 1 || port > 65535) return false;
    out = {};
    out.sin_family = AF_INET;
    out.sin_port = htons(uint16_t(port));
    return inet_pton(AF_INET, ip.c_str(), &out.sin_addr) == 1;
}

bool ParseNumber(const char* text, double lo, double hi, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && !*end && out >= lo && out <= hi;
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    bool haveUpstream = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) {
            error = "missing a value after " + a;
            return false;
        }
        const char* v = argv[++i];
        double n = 0;
        bool ok = true;
        if (a == "--upstream") ok = haveUpstream = ParseIpPort(v, o.upstream);
        else if (a == "--bind") o.bind = v;
        else if (a == "--listen") ok = ParseNumber(v, 0, 65535, n), o.listenPort = int(n);
        else if (a == "--delay") ok = ParseNumber(v, 0, 10000, o.delayMs);
        else if (a == "--jitter") ok = ParseNumber(v, 0, 10000, o.jitterMs);
        else if (a == "--loss") ok = ParseNumber(v, 0, 100, o.lossPercent);
        else if (a == "--seed") ok = ParseNumber(v, 0, 1e18, n), o.seed = uint64_t(n);
        else if (a == "--kill-client") ok = ParseNumber(v, 1, double(kMaxClients), n), o.killClient = size_t(n);
        else if (a == "--kill-after-packets") ok = ParseNumber(v, 0, 1e15, n), o.killAfterPackets = long(n);
        else if (a == "--for") ok = ParseNumber(v, 0, 1e6, o.forSeconds);
        else {
            error = "unknown option " + a;
            return false;
        }
        if (!ok) {
            error = "not a value for " + a + ": " + v;
            return false;
        }
    }
    if (!haveUpstream) error = "--upstream IP:PORT is needed";
    return haveUpstream;
}

// One direction's conditions and counts.
struct Way {
    std::mt19937_64 rng;
    double delayMs = 0, jitterMs = 0, lossPercent = 0;
    long forwarded = 0, lost = 0, killed = 0;

    bool Lose() { return lossPercent > 0 && double(rng() % 1000000) < lossPercent * 10000; }
    Clock::duration Delay() {
        const double unit = double(rng() % 1000001) / 1000000.0;  // 0 .. 1, evenly
        const double ms = delayMs + jitterMs * (2 * unit - 1);
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms < 0 ? 0 : ms));
    }
};

struct Client {
    sockaddr_in address{};
    int socket = -1;  // connected to the host
    bool killed = false;
    long sent = 0;    // datagrams it sent
};

struct Pending {
    Clock::time_point due;
    uint64_t order = 0;
    size_t client = 0;
    bool up = true;  // towards the host
    std::vector<uint8_t> bytes;
    bool operator>(const Pending& o) const { return due != o.due ? due > o.due : order > o.order; }
};

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

int NonBlockingUdp() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s >= 0) fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK);
    return s;
}

class Relay {
public:
    explicit Relay(const Options& o) : o_(o) {
        up_ = {std::mt19937_64(o.seed), o.delayMs, o.jitterMs, o.lossPercent};
        down_ = {std::mt19937_64(o.seed ^ 0x9e3779b97f4a7c15ull), o.delayMs, o.jitterMs, o.lossPercent};
    }

    bool Open(std::string& error) {
        listen_ = NonBlockingUdp();
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(uint16_t(o_.listenPort));
        if (listen_ < 0 || inet_pton(AF_INET, o_.bind.c_str(), &at.sin_addr) != 1 ||
            bind(listen_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
            error = "cannot listen on " + o_.bind + ":" + std::to_string(o_.listenPort) + ": " + std::strerror(errno);
            return false;
        }
        socklen_t len = sizeof at;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&at), &len);
        std::printf("listening on %d\n", ntohs(at.sin_port));
        std::fflush(stdout);
        return true;
    }

    void Run() {
        const Clock::time_point end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o_.forSeconds));
        bool stdinOpen = true;
        std::string line;
        while (!gStop && (o_.forSeconds <= 0 || Clock::now() < end)) {
            if (gKill) {
                gKill = 0;
                Kill(o_.killClient);
            }
            int timeout = kIdlePollMs;
            if (!pending_.empty()) {
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(pending_.top().due - Clock::now());
                timeout = int(std::max<long>(0, std::min<long>(wait.count(), kIdlePollMs)));
            }
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            for (const Client& c : clients_) fds.push_back({c.socket, POLLIN, 0});
            if (stdinOpen) fds.push_back({0, POLLIN, 0});
            if (poll(fds.data(), fds.size(), timeout) > 0) {
                const size_t polled = clients_.size();  // a client heard from now was not polled
                if (fds[0].revents & POLLIN) FromClients();
                for (size_t i = 0; i < polled; ++i)
                    if (fds[1 + i].revents & POLLIN) FromHost(i);
                if (stdinOpen && fds.back().revents & (POLLIN | POLLHUP)) stdinOpen = Command(line);
            }
            Deliver();
        }
        std::printf(
            "relay: %zu clients; up %ld forwarded, %ld lost, %ld killed; down %ld forwarded, %ld lost, %ld killed; "
            "delay %g+/-%g ms, loss %g %%\n",
            clients_.size(), up_.forwarded, up_.lost, up_.killed, down_.forwarded, down_.lost, down_.killed, o_.delayMs,
            o_.jitterMs, o_.lossPercent);
        std::fflush(stdout);
    }

private:
    void Kill(size_t number) {
        if (number >= 1 && number <= clients_.size()) clients_[number - 1].killed = true;
        else killLater_ = number;  // not heard from yet: killed when it comes
    }

    // One line of stdin, if whole; false at its end.
    bool Command(std::string& line) {
        char buf[256];
        const ssize_t n = read(0, buf, sizeof buf);
        if (n <= 0) return false;
        line.append(buf, size_t(n));
        for (size_t nl; (nl = line.find('\n')) != std::string::npos; line.erase(0, nl + 1)) {
            const std::string cmd = line.substr(0, nl);
            if (cmd == "quit") gStop = 1;
            else if (cmd.rfind("kill ", 0) == 0) Kill(size_t(std::atoi(cmd.c_str() + 5)));
        }
        return true;
    }

    void FromClients() {
        for (;;) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = recvfrom(listen_, buf_, sizeof buf_, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) return;
            size_t i = 0;
            while (i < clients_.size() && !SameAddress(clients_[i].address, from)) ++i;
            if (i == clients_.size()) {
                if (clients_.size() == kMaxClients) continue;
                Client c;
                c.address = from;
                c.socket = NonBlockingUdp();
                if (c.socket < 0 || connect(c.socket, reinterpret_cast<const sockaddr*>(&o_.upstream), sizeof o_.upstream) != 0) {
                    if (c.socket >= 0) close(c.socket);
                    continue;
                }
                c.killed = killLater_ == clients_.size() + 1;
                clients_.push_back(c);
            }
            Client& c = clients_[i];
            ++c.sent;
            if (o_.killAfterPackets >= 0 && i + 1 == o_.killClient && c.sent > o_.killAfterPackets) c.killed = true;
            Queue(up_, i, true, size_t(n));
        }
    }

    void FromHost(size_t i) {
        for (;;) {
            const ssize_t n = recv(clients_[i].socket, buf_, sizeof buf_, 0);
            if (n < 0) return;
            Queue(down_, i, false, size_t(n));
        }
    }

    void Queue(Way& way, size_t client, bool up, size_t size) {
        if (clients_[client].killed) {
            ++way.killed;
            return;
        }
        if (way.Lose()) {
            ++way.lost;
            return;
        }
        pending_.push({Clock::now() + way.Delay(), order_++, client, up, std::vector<uint8_t>(buf_, buf_ + size)});
    }

    void Deliver() {
        const Clock::time_point now = Clock::now();
        while (!pending_.empty() && pending_.top().due <= now) {
            const Pending& p = pending_.top();
            Client& c = clients_[p.client];
            Way& way = p.up ? up_ : down_;
            // What a client sent before it was killed was on the wire already and arrives;
            // what the host sends it after goes nowhere.
            if (!p.up && c.killed) {
                ++way.killed;
            } else {
                ++way.forwarded;
                if (p.up) send(c.socket, p.bytes.data(), p.bytes.size(), 0);
                else sendto(listen_, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&c.address),
                            sizeof c.address);
            }
            pending_.pop();
        }
    }

    Options o_;
    Way up_, down_;
    int listen_ = -1;
    std::vector<Client> clients_;
    size_t killLater_ = 0;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<Pending>> pending_;
    uint64_t order_ = 0;
    uint8_t buf_[kMaxDatagram];
};
}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "tf_net_relay: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    struct sigaction stop {}, kill {};
    stop.sa_handler = OnStop;
    kill.sa_handler = OnKill;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGUSR1, &kill, nullptr);
    auto relay = std::make_unique<Relay>(o);
    if (!relay->Open(error)) {
        std::fprintf(stderr, "tf_net_relay: %s\n", error.c_str());
        return 1;
    }
    relay->Run();
    return 0;
}
