#pragma once
#include <memory>
#include <string>

// ENet's library, set up while anything of the game's network needs it: the
// factory opens it and every link and search it makes keeps a share, so the
// library is shut down after the last of them (never by a static after main).
class EnetRuntime {
public:
    // Null with a one-line `error` when ENet cannot start.
    static std::shared_ptr<EnetRuntime> Open(std::string& error);
    ~EnetRuntime();
    EnetRuntime(const EnetRuntime&) = delete;
    EnetRuntime& operator=(const EnetRuntime&) = delete;

private:
    EnetRuntime() = default;
};
