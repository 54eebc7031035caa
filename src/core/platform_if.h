#pragma once
#include <optional>
#include <string>

// The window the game runs in (or the headless stand-in).
class Window {
public:
    virtual ~Window() = default;
    virtual bool Fullscreen() const = 0;
    virtual void SetFullscreen(bool on) = 0;
    virtual void DisplaySize(int& w, int& h) const = 0;
    virtual void SetSize(int w, int h) = 0;
    virtual void Size(int& w, int& h) const = 0;
    virtual void Center() = 0;
    virtual bool HasFocus() const = 0;
    virtual void OpenUrl(const std::string& url) = 0;
    // Presents each picture in step with the display's refresh, or as soon as it is drawn.
    virtual void SetVsync(bool on) = 0;
};

// A small text file store (the save file lives here).
class FileStore {
public:
    virtual ~FileStore() = default;
    virtual std::optional<std::string> Read(const std::string& name) const = 0;
    // Replaces the file whole; false when it could not be written.
    virtual bool Write(const std::string& name, const std::string& content) = 0;
    // Keeps a copy of a file under a new name (used before replacing an unreadable file).
    virtual bool Copy(const std::string& from, const std::string& to) = 0;
    virtual std::string Where(const std::string& name) const = 0;
};

// Files in one directory, written through a temporary file and a rename so
// that an interrupted write never leaves a half-written file behind.
class DirFileStore final : public FileStore {
public:
    explicit DirFileStore(std::string dir) : dir_(std::move(dir)) {}
    std::optional<std::string> Read(const std::string& name) const override;
    bool Write(const std::string& name, const std::string& content) override;
    bool Copy(const std::string& from, const std::string& to) override;
    std::string Where(const std::string& name) const override;

private:
    std::string dir_;
};
