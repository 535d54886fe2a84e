// The contract every KeyValueStore keeps, run against each implementation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>

#include "engine/services/MemoryKeyValueStore.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/services/TempDir.h"

namespace pp {
namespace {

using Entry = KeyValueStore::Entry;

// One row of the suite's parameters. The factory is handed the fixture's directory, so a store
// that keeps a file can put it in a place that belongs to the running test alone.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<KeyValueStore>(const test::TempDir&)> make;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of StoreKind;
// without it a failure would show the struct as raw bytes.
void PrintTo(const StoreKind& k, std::ostream* os) {
    *os << k.name;
}

class KeyValueStoreContract : public testing::TestWithParam<StoreKind> {
  protected:
    test::TempDir dir;
    // Must stay below dir: members are built in order and destroyed in reverse, so the directory
    // exists before the factory uses it and outlives the store. gtest sets the parameter before it
    // constructs the fixture, which is why GetParam() works in an initializer.
    std::unique_ptr<KeyValueStore> store = GetParam().make(dir);
};

TEST_P(KeyValueStoreContract, RoundTripsEveryTypeIncludingEdgeValues) {
    // The length is given because the constructor would otherwise stop at the NUL and keep just
    // "a".
    const std::string withNul("a\0b", 3);
    store->SetInt("min", std::numeric_limits<int32_t>::min());
    store->SetInt("max", std::numeric_limits<int32_t>::max());
    store->SetFloat("small", 1.0e-30f);
    store->SetFloat("negative", -2.75f);
    store->SetFloat("infinite", std::numeric_limits<float>::infinity());
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store->SetString("empty", std::string_view());
    store->SetString("nul", withNul);
    store->SetString("utf8", "Schwimmbad \xF0\x9F\x8F\x8A");
    store->SetInt(std::string_view(), 7);  // the empty key is a key like any other

    EXPECT_EQ(store->GetInt("min", 0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetInt("max", 0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->GetFloat("small", 0), 1.0e-30f);
    EXPECT_EQ(store->GetFloat("negative", 0), -2.75f);
    EXPECT_EQ(store->GetFloat("infinite", 0), std::numeric_limits<float>::infinity());
    // NaN compares unequal to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 0)));
    EXPECT_TRUE(store->HasKey("empty"));
    // The default differs from the stored value, so "" can only be the stored empty string and not
    // the answer for a missing key.
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("nul", ""), withNul);
    EXPECT_EQ(store->GetString("utf8", ""), "Schwimmbad \xF0\x9F\x8F\x8A");
    EXPECT_EQ(store->GetInt("", 0), 7);
}

TEST_P(KeyValueStoreContract, AGetOfAnotherTypeOrAMissingKeyAnswersTheDefault) {
    store->SetInt("coins", 5);
    store->SetFloat("volume", 0.5f);
    store->SetString("name", "Pia");

    // The defaults are values that no conversion would yield: 5 read as a float would be 5, and
    // 0.5 cut to an int would be 0, neither of them -1.
    EXPECT_EQ(store->GetFloat("coins", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("coins", "none"), "none");
    EXPECT_EQ(store->GetInt("volume", -1), -1);
    EXPECT_EQ(store->GetString("volume", "none"), "none");
    EXPECT_EQ(store->GetInt("name", -1), -1);
    EXPECT_EQ(store->GetFloat("name", -1.0f), -1.0f);
    EXPECT_EQ(store->GetInt("missing", 42), 42);
    EXPECT_FALSE(store->HasKey("missing"));

    // A set of another type replaces the value and its type.
    store->SetString("coins", "many");
    EXPECT_EQ(store->GetInt("coins", -1), -1);
    EXPECT_EQ(store->GetString("coins", ""), "many");
    store->SetInt("coins", 6);
    EXPECT_EQ(store->GetInt("coins", -1), 6);
    EXPECT_EQ(store->GetString("coins", "none"), "none");
}

TEST_P(KeyValueStoreContract, AllListsEntriesSortedByKeyAndDeletesRemoveThem) {
    // Set out of order on purpose: a store that listed its entries in order of insertion would
    // begin with "b" and fail below.
    store->SetString("b", "two");
    store->SetInt("a", 1);
    store->SetFloat("c", 3.5f);
    store->SetInt("B", 0);  // byte order puts capitals first
    EXPECT_EQ(store->All(), (std::vector<Entry>{{"B", 0}, {"a", 1}, {"b", "two"}, {"c", 3.5f}}));

    store->DeleteKey("a");
    // Deleting a key that was never set has to leave the other entries as they are.
    store->DeleteKey("never-set");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", -1), -1);
    EXPECT_EQ(store->All(), (std::vector<Entry>{{"B", 0}, {"b", "two"}, {"c", 3.5f}}));

    store->DeleteAll();
    EXPECT_TRUE(store->All().empty());
    EXPECT_FALSE(store->HasKey("b"));
    // The store stays usable after DeleteAll, and no old entry comes back with the new one.
    store->SetInt("after", 1);
    EXPECT_EQ(store->All(), (std::vector<Entry>{{"after", 1}}));
}

// Another implementation joins the contract with one more StoreKind row. The name becomes part of
// the test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Stores, KeyValueStoreContract,
    testing::Values(StoreKind{"Memory",
                              [](const test::TempDir&) -> std::unique_ptr<KeyValueStore> {
                                  return std::make_unique<MemoryKeyValueStore>();
                              }},
                    StoreKind{"Sqlite",
                              [](const test::TempDir& dir) -> std::unique_ptr<KeyValueStore> {
                                  return SqliteKeyValueStore::Open(dir / "save.db");
                              }}),
    [](const testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pp
