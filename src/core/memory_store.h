#pragma once
#include <functional>
#include <map>

#include "core/platform_if.h"

// Files kept in memory only: the headless mode's store when no --data-dir is
// given, and the tests' store, which can also be told to fail.
class MemoryFileStore final : public FileStore {
public:
    using FileStore::Write;
    FileRead Read(const std::string& name) const override {
        auto bad = unreadable.find(name);
        if (bad != unreadable.end()) return FileRead::Failed(bad->second);
        auto it = files_.find(name);
        if (it == files_.end()) return FileRead::NotThere();
        if (it->second.size() > kMaxFileBytes) return FileRead::Failed("larger than 64 KB");
        return FileRead::Found(it->second);
    }
    bool Write(const std::string& name, const std::string& content, std::string& error) override {
        if ((failWrite && failWrite(name)) || unreadable.count(name)) {
            error = writeError;
            return false;
        }
        files_[name] = content;
        ++writes;
        return true;
    }
    bool Remove(const std::string& name) override { return files_.erase(name) > 0; }
    std::vector<std::string> Names(const std::string& prefix) const override {
        std::vector<std::string> out;
        for (auto& [n, text] : files_)
            if (n.compare(0, prefix.size(), prefix) == 0) out.push_back(n);
        return out;
    }
    std::string Claim() override { return heldElsewhere; }
    std::string Where(const std::string& name) const override { return "(memory)/" + name; }

    // The content of a file, empty when there is none (for tests).
    std::string Text(const std::string& name) const {
        auto it = files_.find(name);
        return it == files_.end() ? std::string() : it->second;
    }
    bool Has(const std::string& name) const { return files_.count(name) > 0; }

    // Faults to act out: files that cannot be read (name -> why), writes that
    // fail (by name), another copy of the game holding the store.
    std::map<std::string, std::string> unreadable;
    std::function<bool(const std::string&)> failWrite;
    std::string writeError = "no space left on device";  // what a failed write says
    std::string heldElsewhere;
    int writes = 0;

private:
    std::map<std::string, std::string> files_;
};
