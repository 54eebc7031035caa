#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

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

namespace {
// mkstemp's six characters: letters and digits.
bool IsTempTail(std::string_view t) {
    if (t.size() != 7 || t[0] != '.') return false;
    for (char c : t.substr(1))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// The file `name` is made from: "X" for "X.bak" and "X.damaged-N"; empty
// for a name that is not a copy of another.
std::string_view CopiedFrom(std::string_view name) {
    constexpr std::string_view bak = ".bak", damaged = ".damaged-";
    if (name.size() > bak.size() && name.substr(name.size() - bak.size()) == bak)
        return name.substr(0, name.size() - bak.size());
    size_t at = name.rfind(damaged);
    if (at == std::string_view::npos || at == 0 || at + damaged.size() == name.size()) return {};
    for (char c : name.substr(at + damaged.size()))
        if (c < '0' || c > '9') return {};
    return name.substr(0, at);
}

// Whether the store writes a file of this name: one of `own`, its backup or a damaged copy.
bool IsWritten(std::string_view name, const std::vector<std::string>& own) {
    std::string_view base = CopiedFrom(name);
    for (const std::string& o : own)
        if (name == o || base == o) return true;
    return false;
}

void RemoveLeftover(const fs::directory_entry& e) {
    std::error_code kind;
    // A folder or a link of that name is not one the writer made.
    if (!e.is_regular_file(kind) || e.is_symlink(kind)) return;
    if (::unlink(e.path().c_str()) != 0 && errno != ENOENT)
        std::fprintf(stderr, "tiltfeather: cannot remove the leftover temporary file %s: %s\n", e.path().c_str(),
                     ErrnoText(errno).c_str());
}

// The writer's temporary files of `target`, a file a link leads to: they are
// made beside it, wherever that is, and named after it, not after the link.
void RemoveLeftoversBeside(const fs::path& target) {
    // The writer refuses a target that is not a file, and makes nothing beside it.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return;
    const std::string name = target.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (n.size() == name.size() + 7 && n.compare(0, name.size(), name) == 0 &&
            IsTempTail(std::string_view(n).substr(name.size())))
            RemoveLeftover(*it);
    }
}
}  // namespace

bool DirFileStore::IsLeftover(const std::string& name) const {
    if (name.size() <= 7 || !IsTempTail(std::string_view(name).substr(name.size() - 7))) return false;
    return IsWritten(std::string_view(name).substr(0, name.size() - 7), ownFiles_);
}

void DirFileStore::RemoveLeftovers() {
    std::vector<fs::path> linked;
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        std::error_code kind;
        if (IsLeftover(n)) RemoveLeftover(*it);
        else if (it->is_symlink(kind) && IsWritten(n, ownFiles_)) linked.push_back(it->path());
    }
    for (const fs::path& link : linked) {
        fs::path target;
        std::string unused;
        if (FollowLinks(link, target, unused) && !target.filename().empty()) RemoveLeftoversBeside(target);
    }
}

bool DirFileStore::TakeLock() {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    lockFd_ = ::open(Where(kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Without a lock file (a read-only folder) no other copy can claim the
    // folder either; the writes themselves will fail and say so.
    if (lockFd_ < 0) return true;
    while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        bool held = errno == EWOULDBLOCK;
        ::close(lockFd_);
        lockFd_ = -1;
        return !held;
    }
    return true;
}

bool DirFileStore::KeepLock(std::string& error) {
    if (!claimed_ || !claim_.empty() || lockFd_ < 0) return true;
    // The folder (or the lock file alone) was removed while the game ran:
    // the lock went with it, and another copy could take the new folder.
    struct stat held {}, now {};
    if (::fstat(lockFd_, &held) == 0 && ::stat(Where(kLockFile).c_str(), &now) == 0 && held.st_dev == now.st_dev &&
        held.st_ino == now.st_ino)
        return true;
    ::close(lockFd_);
    lockFd_ = -1;
    if (TakeLock()) return true;
    claim_ = "another copy of Tiltfeather is using " + dir_;
    error = claim_;
    return false;
}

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
    if (!KeepLock(error)) return false;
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
    // A backup or a damaged file's copy is as private as the file it copies
    // (a link's target, when the file is a link); any other file stays as
    // private as it was.
    struct stat source = st;
    bool hasSource = exists;
    if (std::string_view from = CopiedFrom(name); !from.empty()) {
        struct stat original {};
        if (::stat(Where(std::string(from)).c_str(), &original) == 0 && S_ISREG(original.st_mode)) {
            source = original;
            hasSource = true;
        }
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
    // mkstemp makes the file private: it takes its source's permissions and,
    // where this process may give them, its owner and group. A file system
    // without either refuses, which does no harm.
    (void)::fchmod(fd, hasSource ? (source.st_mode & 07777) : 0644);
    if (hasSource && (source.st_uid != ::geteuid() || source.st_gid != ::getegid()))
        if (::fchown(fd, source.st_uid, source.st_gid) == 0) (void)::fchmod(fd, source.st_mode & 07777);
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
    if (!TakeLock()) claim_ = "another copy of Tiltfeather is using " + dir_;
    // An interrupted write (a kill, a power cut) leaves its temporary file;
    // with the folder held, no write of another copy can be under way.
    else if (lockFd_ >= 0) RemoveLeftovers();
    return claim_;
}
