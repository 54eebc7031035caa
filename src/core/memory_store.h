#pragma once
#include <map>

#include "core/platform_if.h"

// Files kept in memory only: the headless mode's store when no --data-dir is given.
class MemoryFileStore final : public FileStore {
public:
    std::optional<std::string> Read(const std::string& name) const override {
        auto it = files_.find(name);
        if (it == files_.end()) return std::nullopt;
        return it->second;
    }
    bool Write(const std::string& name, const std::string& content) override {
        files_[name] = content;
        return true;
    }
    bool Copy(const std::string& from, const std::string& to) override {
        auto it = files_.find(from);
        if (it == files_.end()) return false;
        files_[to] = it->second;
        return true;
    }
    std::string Where(const std::string& name) const override { return "(memory)/" + name; }

private:
    std::map<std::string, std::string> files_;
};
