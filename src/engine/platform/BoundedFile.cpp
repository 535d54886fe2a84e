#include "engine/platform/BoundedFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pp {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string BoundedFile::SizeText(uintmax_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string BoundedFile::Read(const std::filesystem::path& file, uintmax_t maxBytes) {
    const std::string name = file.string();
    const auto fail = [&](const std::string& why, Problem problem = Problem::Unreadable) {
        return Error(name, problem, why);
    };
    Descriptor d;
    // Non-blocking, so that opening a pipe does not wait for a writer; fstat then refuses it.
    d.fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (d.fd < 0) {
        if (errno == ENOENT) throw fail("no such file", Problem::Missing);
        throw fail(std::string("cannot read the file (") + std::strerror(errno) + ")");
    }
    struct stat st {};
    if (::fstat(d.fd, &st) != 0)
        throw fail(std::string("cannot read the file (") + std::strerror(errno) + ")");
    if (S_ISDIR(st.st_mode)) throw fail("a folder, not a file", Problem::NotRegular);
    if (!S_ISREG(st.st_mode)) throw fail("not a regular file", Problem::NotRegular);
    if (st.st_size < 0 || static_cast<uintmax_t>(st.st_size) > maxBytes)
        throw fail("larger than the limit of " + SizeText(maxBytes), Problem::TooLarge);
    // A regular file in /proc says 0 bytes and has more, and a file may grow while it is read,
    // so the cap is kept while reading, not only by the size it reports.
    std::string bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(d.fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw fail(std::string("cannot read the file (") + std::strerror(errno) + ")");
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<size_t>(n) > maxBytes)
            throw fail("larger than the limit of " + SizeText(maxBytes), Problem::TooLarge);
        bytes.append(chunk, static_cast<size_t>(n));
    }
    return bytes;
}

}  // namespace pp
