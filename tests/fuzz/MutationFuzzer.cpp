/*
 * Turns a list of sample inputs into a repeatable stream of damaged ones. Next() copies a sample,
 * usually passes it through one to eight calls of Mutate(), and leaves the stored samples as they
 * were. Both draw from one generator seeded in the constructor, so an input depends on the calls
 * before it and on the order of samples and tokens. The static helpers touch no instance, so a
 * caller can use them to prepare the constructor's arguments.
 */
#include "fuzz/MutationFuzzer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace pp::test {

namespace {

// Byte values parsers trip on: quotes, brackets, escapes, NUL, bytes that are not UTF-8.
constexpr unsigned char kSpecial[] = {'"', '\\', '[', ']', '{', '}', ',', ':',  '\n', '\r', '\t', ' ',
                                      '#', '=',  '-', '.', 'e', '0', '9', 0x00, 0x7f, 0x80, 0xc3, 0xff};

// Numbers at and past every limit the inputs hold.
const char* const kNumbers[] = {"1e999",       "-1e999",
                                "2147483647",  "2147483648",
                                "-2147483648", "-2147483649",
                                "4294967296",  "1e18",
                                "-0",          "0.0",
                                "nan",         "inf",
                                "1e-999",      "18446744073709551616",
                                "3.4e38",      "9999999999999999999999"};

}  // namespace

MutationFuzzer::MutationFuzzer(std::vector<std::string> corpus, std::vector<std::string> tokens,
                               uint64_t seed)
    : corpus_(std::move(corpus)), tokens_(std::move(tokens)), rng_(seed) {
    // Next() takes a remainder by the corpus size, which must therefore not be zero.
    if (corpus_.empty()) corpus_.emplace_back();
}

std::vector<std::string> MutationFuzzer::ReadCorpus(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file()) files.push_back(e.path());
    // Directory order is unspecified; sorting makes a seed pick the same files on every machine.
    std::sort(files.begin(), files.end());
    std::vector<std::string> out;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

long MutationFuzzer::Iterations(long fallback) {
    if (const char* v = std::getenv("POOLPARK_FUZZ_ITERATIONS")) {
        // Text without a leading number gives 0 and so the fallback, as do 0 and negative counts;
        // "5k" counts as 5.
        const long n = std::strtol(v, nullptr, 10);
        if (n > 0) return n;
    }
    return fallback;
}

uint64_t MutationFuzzer::Seed() {
    // Unlike the count, a variable that is set but holds no number is used, as seed 0.
    if (const char* v = std::getenv("POOLPARK_FUZZ_SEED")) return std::strtoull(v, nullptr, 10);
    return 1;
}

std::string MutationFuzzer::Next() {
    std::string s = corpus_[rng_() % corpus_.size()];
    if (rng_() % 16 == 0) return s;
    const int rounds = 1 + static_cast<int>(rng_() % 8);
    for (int i = 0; i < rounds; ++i) Mutate(s);
    return s;
}

void MutationFuzzer::Mutate(std::string& s) {
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng_() % n); };
    // Ranges from 0 to the size inclusive, so insertions can also land at the very end.
    const size_t at = pick(s.size() + 1);
    switch (rng_() % 10) {
        case 0:  // flip a bit
            if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1u << (rng_() % 8));
            break;
        case 1:  // a byte parsers care about
            if (!s.empty()) s[pick(s.size())] = static_cast<char>(kSpecial[pick(std::size(kSpecial))]);
            break;
        case 2:  // insert a token of the format
            if (!tokens_.empty()) s.insert(at, tokens_[pick(tokens_.size())]);
            break;
        case 3:  // insert a number at a limit, or replace a number with one
        {
            const std::string number = kNumbers[pick(std::size(kNumbers))];
            const size_t digit = s.find_first_of("0123456789", at);
            if (digit != std::string::npos && rng_() % 2 == 0) {
                // Replaces the whole number, not one digit. The search starts at a digit, so a
                // minus sign before it stays: "-5" with 1e999 becomes "-1e999".
                const size_t end = s.find_first_not_of("0123456789.eE+-", digit);
                s.replace(digit, (end == std::string::npos ? s.size() : end) - digit, number);
            } else {
                s.insert(at, number);
            }
            break;
        }
        case 4:  // delete a stretch
            // At the very end pick(0) gives 0 and the erase removes nothing; elsewhere erase stops
            // at the end of the string.
            if (!s.empty()) s.erase(at, 1 + pick(std::min<size_t>(64, s.size() - std::min(at, s.size()))));
            break;
        case 5:  // repeat a stretch (nesting, long lines)
            if (!s.empty()) {
                const size_t from = pick(s.size());
                const std::string piece = s.substr(from, 1 + pick(32));
                // One time in eight the limit is 600 repeats, so a 32-byte piece can grow to 19200
                // bytes.
                const size_t times = 1 + pick(rng_() % 8 == 0 ? 600 : 8);
                std::string run;
                for (size_t k = 0; k < times && run.size() < 100000; ++k) run += piece;
                s.insert(at, run);
            }
            break;
        case 6:  // truncate
            s.resize(at);
            break;
        case 7:  // splice: this one's head, another's tail
        {
            const std::string& other = corpus_[pick(corpus_.size())];
            // Either part may be empty, and the other sample may be the one this input came from.
            s = s.substr(0, at) + other.substr(pick(other.size() + 1));
            break;
        }
        case 8:  // random bytes
        {
            const size_t n = 1 + pick(8);
            // Each byte goes in at the same position, ahead of the one before it.
            for (size_t k = 0; k < n; ++k)
                s.insert(s.begin() + static_cast<long>(std::min(at, s.size())), static_cast<char>(rng_()));
            break;
        }
        default:  // swap two bytes
            if (s.size() > 1) std::swap(s[pick(s.size())], s[pick(s.size())]);
            break;
    }
    // Keep inputs small enough for many runs a second.
    if (s.size() > 200000) s.resize(200000);
}

}  // namespace pp::test
