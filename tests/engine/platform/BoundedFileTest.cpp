/*
 * Checks that a size-limited read either returns a file's whole content or throws an error that
 * sorts the failure into a problem kind and names the file. Each refusal case builds its own path
 * inside the running test, reads it with the case's cap and compares kind and message. A separate
 * test covers what must be accepted: a file exactly at the cap, an empty one, a symlink and a
 * /proc file.
 */
#include "engine/platform/BoundedFile.h"
#include "engine/services/TempDir.h"

#include <sys/stat.h>

#include <gmock/gmock.h>

namespace pp::test {
namespace {

using ::testing::HasSubstr;
using Problem = BoundedFile::Problem;

struct Refusal {
    const char* what;
    // Makes the file under test in the folder and names it.
    std::function<std::filesystem::path(const TempDir&)> make;
    uintmax_t cap;
    Problem problem;
    const char* says;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.what;
}

class BoundedFileRefusals : public ::testing::TestWithParam<Refusal> {};

// Each is refused before it can stall the start or fill the memory, in one line naming the file.
TEST_P(BoundedFileRefusals, RefusesInOneLineNamingTheFile) {
    const Refusal& c = GetParam();
    TempDir dir;
    const std::filesystem::path file = c.make(dir);
    try {
        BoundedFile::Read(file, c.cap);
        // FAIL records the failure and returns, so the handler below sees only what Read throws.
        // An exception of another type leaves the body and gtest fails the test.
        FAIL() << c.what << " was read";
    } catch (const BoundedFile::Error& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind(file.string() + ": ", 0), 0u) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        EXPECT_THAT(what, HasSubstr(c.says));
        // The message is the path, then ": ", then why(); the 2 skips that separator.
        EXPECT_EQ(e.why(), what.substr(file.string().size() + 2));
        EXPECT_EQ(e.problem, c.problem) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundedFileRefusals,
    ::testing::Values(
        Refusal{"missing", [](const TempDir& d) { return d / "gone.json"; }, 100, Problem::Missing,
                "no such file"},
        Refusal{"folder", [](const TempDir& d) { return d.Path(); }, 100, Problem::NotRegular, "a folder"},
        Refusal{"endless device", [](const TempDir&) { return std::filesystem::path("/dev/zero"); },
                BoundedFile::kJsonBytes, Problem::NotRegular, "not a regular file"},
        Refusal{"pipe with no writer",
                [](const TempDir& d) {
                    // Opening a FIFO for reading normally blocks until a writer opens it, so a
                    // reader that did not refuse it by type would hang here.
                    const auto p = d / "fifo";
                    if (mkfifo(p.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
                    return p;
                },
                100, Problem::NotRegular, "not a regular file"},
        Refusal{"over the cap",
                [](const TempDir& d) {
                    // One byte over the cap of 2048, the smallest size that must be refused.
                    WriteFile(d / "big.json", std::string(2049, 'x'));
                    return d / "big.json";
                },
                2048, Problem::TooLarge, "larger than the limit of 2 KB"},
        // /proc reports 0 bytes for files that hold more: the cap holds while reading too.
        Refusal{"more than its size says",
                [](const TempDir&) { return std::filesystem::path("/proc/self/maps"); }, 16,
                Problem::TooLarge, "larger than the limit of 16 bytes"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        std::string name = info.param.what;
        // gtest accepts only letters, digits and underscores in parameter names, so "over the cap"
        // becomes "over_the_cap".
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(BoundedFile, ReadsAFileUpToItsCapWholeAndASymlinkToOne) {
    TempDir dir;
    std::string bytes(200000, '\0');
    // Since 7 is odd, the pattern runs through all 256 byte values, zero and newline included, so
    // a read that stops at or converts one of them would show.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    WriteFile(dir / "exact.bin", bytes);
    EXPECT_EQ(BoundedFile::Read(dir / "exact.bin", bytes.size()), bytes);
    WriteFile(dir / "empty.json", "");
    EXPECT_EQ(BoundedFile::Read(dir / "empty.json", 10), "");
    std::filesystem::create_symlink(dir / "exact.bin", dir / "link.bin");
    EXPECT_EQ(BoundedFile::Read(dir / "link.bin", bytes.size()), bytes);
    EXPECT_FALSE(BoundedFile::Read("/proc/self/status", BoundedFile::kJsonBytes).empty());
}

}  // namespace
}  // namespace pp::test
