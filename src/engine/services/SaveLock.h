#pragma once

#include <filesystem>
#include <string>

namespace pp {

// An exclusive advisory lock on a file beside the save, held for the object's life, so that two
// programs never write one save over each other. The lock file stays when released (removing it
// would let a third program lock a file the second still holds). Where files cannot be locked
// (the browser, whose page keeps a second tab out itself) it holds nothing and always succeeds.
class SaveLock {
  public:
    enum class State {
        Held,
        // Another program holds it.
        InUse,
        // The lock file can be neither made nor opened (a read-only folder without one).
        Failed,
    };

    explicit SaveLock(std::filesystem::path lockFile);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    State GetState() const { return state_; }
    bool Held() const { return state_ == State::Held; }
    // For InUse: the holder's process ID as it wrote it in the file, 0 when unknown. For Failed:
    // why.
    int Holder() const { return holder_; }
    const std::string& Problem() const { return problem_; }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
    [[maybe_unused]] int fd_ = -1;  // unused where files cannot be locked
    State state_ = State::Failed;
    int holder_ = 0;
    std::string problem_;
};

}  // namespace pp
