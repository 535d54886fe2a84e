/*
 * Takes an exclusive flock on the lock file in the constructor, without waiting, and gives it up
 * in the destructor. The outcome is settled at construction: held, in use with the holder's
 * process ID if readable, or failed with a problem text.
 */
#include "engine/services/SaveLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace pp {

#ifdef __EMSCRIPTEN__

SaveLock::SaveLock(std::filesystem::path lockFile) : path_(std::move(lockFile)), state_(State::Held) {}

SaveLock::~SaveLock() = default;

#else

SaveLock::SaveLock(std::filesystem::path lockFile) : path_(std::move(lockFile)) {
    bool writable = true;
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A lock file left read-only (a read-only folder or save) still locks: flock asks no write
    // access.
    if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        writable = false;
        // No O_CREAT here: only a file that already exists opens, and a failure now reports this
        // call's errno.
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd_ < 0) {
        problem_ = "cannot make " + path_.filename().string() + " beside it (" + std::strerror(errno) + ")";
        return;
    }
    int rc;
    // A signal can interrupt flock, so EINTR tries again.
    while ((rc = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        // Kept because pread and close below may change errno.
        const int error = errno;
        if (error == EWOULDBLOCK) {
            state_ = State::InUse;
            char text[32] = {};
            // One byte stays zero to end the text for atoi; an empty file leaves holder_ at 0.
            const ssize_t got = ::pread(fd_, text, sizeof text - 1, 0);
            if (got > 0) holder_ = std::atoi(text);
        } else {
            problem_ = "cannot lock " + path_.filename().string() + " (" + std::strerror(error) + ")";
        }
        ::close(fd_);
        fd_ = -1;
        return;
    }
    state_ = State::Held;
    // Who holds it, for the message a second program prints.
    if (writable) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        // Failing to write the ID loses only the message's detail; the lock is held either way.
        if (::ftruncate(fd_, 0) == 0) {
            [[maybe_unused]] const ssize_t put = ::pwrite(fd_, pid.data(), pid.size(), 0);
        }
    }
}

SaveLock::~SaveLock() {
    // Closing the last descriptor releases the lock.
    if (fd_ >= 0) ::close(fd_);
}

#endif

}  // namespace pp
