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
    return bytes % 1024 == 0 ? std::to_string(bytes / 1024) + " KB" : std::to_string(bytes) + " bytes";
}
}  // namespace

std::string ErrnoText(int e) {
    std::string s = std::strerror(e);
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = char(s[0] - 'A' + 'a');
    return s;
}

FileRead ReadRegularFile(const std::string& path, size_t maxBytes) {
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return FileRead::NotThere();
        return FileRead::Failed(ErrnoText(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        return FileRead::Failed(ErrnoText(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileRead::Failed("not a regular file: " + KindOf(st.st_mode));
    }
    if (st.st_size < 0 || size_t(st.st_size) > maxBytes) {
        ::close(fd);
        return FileRead::Failed("larger than " + SizeText(maxBytes));
    }
    // One byte more than fstat said tells a file that grew meanwhile.
    std::string text(size_t(st.st_size) + 1, '\0');
    size_t got = 0;
    while (got <= maxBytes) {
        if (got == text.size()) text.resize(std::min(maxBytes + 1, text.size() * 2));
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
