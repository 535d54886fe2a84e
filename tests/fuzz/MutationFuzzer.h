#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace pp::test {

// A small deterministic mutation fuzzer: it starts from real inputs (a corpus
// folder) and makes each next input by byte flips, inserted tokens and bytes,
// deleted and repeated stretches, truncations and splices of two corpus files.
// The same seed gives the same inputs, so a failure is found again by its
// iteration number.
class MutationFuzzer {
  public:
    MutationFuzzer(std::vector<std::string> corpus, std::vector<std::string> tokens, uint64_t seed);

    // Every file of the folder, in name order.
    static std::vector<std::string> ReadCorpus(const std::filesystem::path& folder);
    // POOLPARK_FUZZ_ITERATIONS, or `fallback` when unset (the short run of the test command).
    static long Iterations(long fallback);
    // POOLPARK_FUZZ_SEED, or 1.
    static uint64_t Seed();

    // The next input. Every so often it is a corpus file unchanged.
    std::string Next();

  private:
    void Mutate(std::string& s);

    std::vector<std::string> corpus_;
    std::vector<std::string> tokens_;
    std::mt19937_64 rng_;
};

}  // namespace pp::test
