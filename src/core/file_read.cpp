/*
 * Reads files under a size limit, whole or only at their two ends, and reports each outcome as
 * found, not there or failed with a reason in words. Reads of regular files start in OpenRegular,
 * which checks type and size on the open descriptor, so the file checked is the file read. Whole
 * reads end in ReadUpTo, which counts the bytes itself and closes the descriptor it is given.
 */
#include "core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
std::string KindOf(mode_t m) {
    if (S_ISDIR(m)) return "a folder";
    if (S_ISFIFO(m)) return "a named pipe";
    if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
    if (S_ISSOCK(m)) return "a socket";
    return "not a plain file";
}

std::string SizeText(size_t bytes) {
    // Exact multiples of 1024 are told in KB: 2048 gives "2 KB", 1500 gives "1500 bytes".
    return bytes % 1024 == 0 ? std::to_string(bytes / 1024) + " KB" : std::to_string(bytes) + " bytes";
}
}  // namespace

std::string ErrnoText(int e) {
    std::string s = std::strerror(e);
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = char(s[0] - 'A' + 'a');
    return s;
}

namespace {
// Opens a regular file of at most `maxBytes`: its descriptor and size, or -1
// with the refusal in `fail`.
int OpenRegular(const std::string& path, size_t maxBytes, size_t& size, FileRead& fail) {
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        fail = errno == ENOENT ? FileRead::NotThere() : FileRead::Failed(ErrnoText(errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close may overwrite errno.
        int e = errno;
        ::close(fd);
        fail = FileRead::Failed(ErrnoText(e));
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        fail = FileRead::Failed("not a regular file: " + KindOf(st.st_mode));
        return -1;
    }
    if (st.st_size < 0 || size_t(st.st_size) > maxBytes) {
        ::close(fd);
        fail = FileRead::Failed("larger than " + SizeText(maxBytes));
        return -1;
    }
    size = size_t(st.st_size);
    return fd;
}

// Reads `n` bytes at `at` into `out` (fewer at the file's end); false with errno set.
bool ReadAt(int fd, size_t at, size_t n, std::string& out) {
    out.resize(n);
    size_t got = 0;
    // pread may return fewer bytes than asked, so the loop goes on from `got`. A file that has
    // shrunk ends it early with a shorter `out`, which still counts as success.
    while (got < n) {
        ssize_t k = ::pread(fd, out.data() + got, n - got, off_t(at + got));
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) return false;
        if (k == 0) break;
        got += size_t(k);
    }
    out.resize(got);
    return true;
}
}  // namespace

FileEnds ReadFileEnds(const std::string& path, size_t maxBytes, size_t headBytes, size_t tailBytes) {
    FileEnds ends;
    size_t size = 0;
    int fd = OpenRegular(path, maxBytes, size, ends.status);
    if (fd < 0) return ends;
    // With 100 head and 50 tail bytes, a file of 150 is read whole into `head` and `tail` stays
    // empty; at 151 the two parts leave out one byte. Past this test size exceeds tailBytes, so
    // the subtraction below cannot wrap.
    ends.whole = size <= headBytes + tailBytes;
    bool ok = ends.whole ? ReadAt(fd, 0, size, ends.head)
                         : ReadAt(fd, 0, headBytes, ends.head) && ReadAt(fd, size - tailBytes, tailBytes, ends.tail);
    int e = errno;
    ::close(fd);
    ends.status = ok ? FileRead::Found({}) : FileRead::Failed(ErrnoText(e));
    return ends;
}

namespace {
// Reads from `fd` until its end or past `maxBytes`, and closes it.
FileRead ReadUpTo(int fd, std::string text, size_t maxBytes) {
    size_t got = 0;
    while (got <= maxBytes) {
        // The buffer doubles from 4096 up to one byte over the limit: for a limit of 5000 it goes
        // 4096, then 5001. That extra byte tells a file exactly at the limit from a longer one. It
        // also leaves room for every read, since a read of zero bytes would look like the end.
        if (got == text.size()) text.resize(std::min(maxBytes + 1, std::max<size_t>(4096, text.size() * 2)));
        ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            ::close(fd);
            return FileRead::Failed(ErrnoText(e));
        }
        if (n == 0) break;
        got += size_t(n);
    }
    ::close(fd);
    if (got > maxBytes) return FileRead::Failed("larger than " + SizeText(maxBytes));
    text.resize(got);
    return FileRead::Found(std::move(text));
}
}  // namespace

// Without O_NONBLOCK, opening a named pipe waits here for a writer.
FileRead ReadStreamFile(const std::string& path, size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? FileRead::NotThere() : FileRead::Failed(ErrnoText(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        int e = errno;
        ::close(fd);
        // `st` starts zeroed, so after a failed fstat it is no folder and the errno text is given.
        return FileRead::Failed(S_ISDIR(st.st_mode) ? "not a regular file: a folder" : ErrnoText(e));
    }
    // Only a regular file is refused by its size up front; anything else is measured as it is
    // read.
    if (S_ISREG(st.st_mode) && st.st_size >= 0 && size_t(st.st_size) > maxBytes) {
        ::close(fd);
        return FileRead::Failed("larger than " + SizeText(maxBytes));
    }
    return ReadUpTo(fd, {}, maxBytes);
}

FileRead ReadRegularFile(const std::string& path, size_t maxBytes) {
    size_t size = 0;
    FileRead fail;
    int fd = OpenRegular(path, maxBytes, size, fail);
    if (fd < 0) return fail;
    // One byte more than fstat said tells a file that grew meanwhile.
    return ReadUpTo(fd, std::string(size + 1, '\0'), maxBytes);
}
