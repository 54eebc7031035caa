#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "core/platform_if.h"

namespace fs = std::filesystem;

namespace {
// The end of a chain of symbolic links (a link may point to a file that does
// not exist yet). False on a loop or a link that cannot be read.
bool FollowLinks(fs::path p, fs::path& out, std::string& error) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        fs::file_status st = fs::symlink_status(p, ec);
        if (ec || !fs::is_symlink(st)) {
            out = p;
            return true;
        }
        fs::path target = fs::read_symlink(p, ec);
        if (ec) {
            error = "cannot follow the link: " + ec.message();
            return false;
        }
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    error = ErrnoText(ELOOP);
    return false;
}

bool WriteAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Flushes a folder's entries, so that a rename in it outlives a power cut.
// Some file systems cannot sync a folder (EINVAL): their renames are as safe
// as they get.
bool SyncFolder(const fs::path& dir, std::string& error) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    if (!ok) error = "cannot flush the folder " + dir.string() + ": " + ErrnoText(errno);
    ::close(fd);
    return ok;
}
}  // namespace

DirFileStore::~DirFileStore() {
    if (lockFd_ >= 0) ::close(lockFd_);
}

std::string DirFileStore::Where(const std::string& name) const {
    return (fs::path(dir_) / name).string();
}

FileRead DirFileStore::Read(const std::string& name) const { return ReadRegularFile(Where(name), kMaxFileBytes); }

bool DirFileStore::Write(const std::string& name, const std::string& content, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    fs::path target;
    if (!FollowLinks(fs::path(dir_) / name, target, error)) return false;
    struct stat st {};
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        error = ErrnoText(errno);
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // Never rename over a folder, a pipe or a device node.
        error = "not a regular file";
        return false;
    }
    std::string tmp = target.string() + ".XXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot create a temporary file beside it: " + ErrnoText(errno);
        return false;
    }
    auto fail = [&](const std::string& what) {
        error = what + ": " + ErrnoText(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    // The new file keeps the old one's permissions (mkstemp makes it private);
    // a file system without permissions refuses, which does no harm.
    (void)::fchmod(fd, exists ? (st.st_mode & 07777) : 0644);
    if (!WriteAll(fd, content)) return fail("cannot write");
    if (::fsync(fd) != 0) return fail("cannot flush to the disk");
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("cannot write");
    if (::rename(tmp.c_str(), target.c_str()) != 0) return fail("cannot replace the file");
    return SyncFolder(target.parent_path(), error);
}

bool DirFileStore::Remove(const std::string& name) { return ::unlink(Where(name).c_str()) == 0; }

std::vector<std::string> DirFileStore::Names(const std::string& prefix) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (n.compare(0, prefix.size(), prefix) == 0) out.push_back(n);
    }
    return out;
}

std::string DirFileStore::Claim() {
    if (claimed_) return claim_;
    claimed_ = true;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    lockFd_ = ::open(Where(kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Without a lock file (a read-only folder) no other copy can claim the
    // folder either; the writes themselves will fail and say so.
    if (lockFd_ < 0) return claim_;
    while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) claim_ = "another copy of Tiltfeather is using " + dir_;
        ::close(lockFd_);
        lockFd_ = -1;
        break;
    }
    return claim_;
}
