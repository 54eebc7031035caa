#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "core/file_read.h"

// The window the game runs in (or the headless stand-in).
class Window {
public:
    virtual ~Window() = default;
    virtual bool Fullscreen() const = 0;
    virtual void SetFullscreen(bool on) = 0;
    virtual void DisplaySize(int& w, int& h) const = 0;
    // The largest window that fits the display's free area (without the
    // desktop's panels and the window's frame); a window without a desktop
    // around it has the whole display.
    virtual void UsableSize(int& w, int& h) const { DisplaySize(w, h); }
    virtual void SetSize(int w, int h) = 0;
    virtual void Size(int& w, int& h) const = 0;
    virtual void Center() = 0;
    virtual bool HasFocus() const = 0;
    virtual void OpenUrl(const std::string& url) = 0;
    // Presents each picture in step with the display's refresh, or as soon as it is drawn.
    virtual void SetVsync(bool on) = 0;
    // The name the keyboard's layout gives the key of a virtual-key code (the
    // key at that code's place on a US keyboard: "Q" for A on an AZERTY
    // layout), for showing the bindings; empty for a code with no key.
    virtual std::string KeyLabel(int virtualKey) const = 0;
};

// How a write that a store carried out behind the frame went.
struct WriteOutcome {
    std::string name;
    bool ok = true;
    std::string error;  // why not, when !ok
};

// A small text file store (the save file lives here).
class FileStore {
public:
    // The largest file the store reads; a larger one is unreadable.
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    virtual ~FileStore() = default;
    virtual FileRead Read(const std::string& name) const = 0;
    // Replaces the file whole and durably; a file that is a symbolic link is
    // replaced at the link's target. On failure the file is as it was, no
    // temporary file is left behind, and `error` says why.
    virtual bool Write(const std::string& name, const std::string& content, std::string& error) = 0;
    bool Write(const std::string& name, const std::string& content) {
        std::string error;
        return Write(name, content, error);
    }
    virtual bool Remove(const std::string& name) = 0;
    // The names of the files beginning with `prefix`.
    virtual std::vector<std::string> Names(const std::string& prefix) const = 0;
    // Claims the store for this run. Empty when this run may write; otherwise
    // why not (another copy of the game is using it). Asked again, it gives
    // the same answer.
    virtual std::string Claim() = 0;
    virtual std::string Where(const std::string& name) const = 0;

    // A store with a writer behind the game takes the file's new content
    // without waiting for the disk and returns true: from then on reads give
    // that content, the frame's last content of each file is handed to the
    // writer at EndFrame, and the outcome comes back through TakeOutcomes.
    // A store that only writes at once returns false (use Write).
    virtual bool WriteLater(const std::string& name, const std::string& content) {
        (void)name;
        (void)content;
        return false;
    }
    virtual void EndFrame() {}
    // The outcomes of the writes carried out since the last call, in order.
    virtual void TakeOutcomes(std::vector<WriteOutcome>& out) { out.clear(); }
};

// Files in one folder. Writes go to a unique temporary file beside the
// target ("NAME.XXXXXX"), which is flushed to the disk and renamed over it,
// so that an interrupted write never leaves a half-written file behind. A
// rewritten file keeps its permissions and owner; a new "NAME.bak" or
// "NAME.damaged-N" takes NAME's. The claim is an advisory lock on a file in
// the folder, held while the store lives and taken again before a write when
// the folder was removed meanwhile; with it taken, the temporary files that
// interrupted writes of `ownFiles` (and of their backups and damaged copies)
// left in the folder are removed, and, for such a file that is a link, those
// left beside the file it leads to.
class DirFileStore final : public FileStore {
public:
    explicit DirFileStore(std::string dir, std::vector<std::string> ownFiles = {})
        : dir_(std::move(dir)), ownFiles_(std::move(ownFiles)) {}
    ~DirFileStore() override;
    DirFileStore(const DirFileStore&) = delete;
    DirFileStore& operator=(const DirFileStore&) = delete;

    using FileStore::Write;
    FileRead Read(const std::string& name) const override;
    bool Write(const std::string& name, const std::string& content, std::string& error) override;
    bool Remove(const std::string& name) override;
    std::vector<std::string> Names(const std::string& prefix) const override;
    std::string Claim() override;
    std::string Where(const std::string& name) const override;

    static constexpr const char* kLockFile = "tiltfeather.lock";

    // Whether `name` is a temporary file an interrupted write of one of ownFiles left.
    bool IsLeftover(const std::string& name) const;

private:
    bool TakeLock();  // false when another copy holds the folder
    bool KeepLock(std::string& error);
    void RemoveLeftovers();

    std::string dir_;
    std::vector<std::string> ownFiles_;
    int lockFd_ = -1;
    bool claimed_ = false;
    std::string claim_;
};
