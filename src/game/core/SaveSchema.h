#pragma once

#include "engine/services/KeyValueStore.h"

#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace pp {

// The type a stored key holds; a get of another type answers the default.
enum class SaveType { Int, Float, String };
// What a key's text is indexed by: nothing, a number (pool or station ID) or a name (a pile's).
enum class SaveIndex { None, Number, Name };

// One row of the save's table, for listing and checking the save as a whole.
// An indexed key's text is `before` + the index (a pool ID, a station ID or a
// pile's name) + `after`; a plain key has no index and its text is `before`.
struct SaveKeyInfo {
    std::string_view before;
    std::string_view after;
    SaveIndex index = SaveIndex::None;
    SaveType type = SaveType::Int;
    std::string_view defaultText;
    std::string_view meaning;

    // Whether `key` is this row's text (for an indexed row: with some index).
    bool Matches(std::string_view key) const;
};

namespace save_detail {
template <class T>
constexpr SaveType TypeOf() {
    if constexpr (std::is_same_v<T, int>)
        return SaveType::Int;
    else if constexpr (std::is_same_v<T, float>)
        return SaveType::Float;
    else
        return SaveType::String;
}
// What a get of T answers: strings come back owned.
template <class T>
using Value = std::conditional_t<std::is_same_v<T, std::string_view>, std::string, T>;

template <class T>
Value<T> Read(KeyValueStore& s, std::string_view key, T def) {
    if constexpr (std::is_same_v<T, int>)
        return s.GetInt(key, def);
    else if constexpr (std::is_same_v<T, float>)
        return s.GetFloat(key, def);
    else
        return s.GetString(key, def);
}
template <class T>
void Write(KeyValueStore& s, std::string_view key, T value) {
    if constexpr (std::is_same_v<T, int>)
        s.SetInt(key, value);
    else if constexpr (std::is_same_v<T, float>)
        s.SetFloat(key, value);
    else
        s.SetString(key, value);
}
}  // namespace save_detail

// A key with one fixed text.
template <class T>
struct SaveKey {
    std::string_view text;
    T def;
    std::string_view defaultText;
    std::string_view meaning;

    std::string Text() const { return std::string(text); }
    save_detail::Value<T> Get(KeyValueStore& s) const { return save_detail::Read<T>(s, text, def); }
    void Set(KeyValueStore& s, T value) const { save_detail::Write<T>(s, text, value); }
    bool Has(KeyValueStore& s) const { return s.HasKey(text); }
    constexpr SaveKeyInfo Info() const {
        return {text, {}, SaveIndex::None, save_detail::TypeOf<T>(), defaultText, meaning};
    }
};

// A key per pool, station or pile: `before` + the index + `after`.
template <class T, class Index = int>
struct IndexedSaveKey {
    std::string_view before;
    std::string_view after;
    T def;
    std::string_view defaultText;
    std::string_view meaning;

    // `before` without its last character, the separator ("-" of "eventSent-").
    constexpr std::string_view Stem() const { return before.substr(0, before.size() - 1); }
    std::string Text(const Index& index) const {
        std::string key(before);
        if constexpr (std::is_same_v<Index, int>)
            key += std::to_string(index);
        else
            key += index;
        key += after;
        return key;
    }
    save_detail::Value<T> Get(KeyValueStore& s, const Index& i) const {
        return save_detail::Read<T>(s, Text(i), def);
    }
    void Set(KeyValueStore& s, const Index& i, T value) const { save_detail::Write<T>(s, Text(i), value); }
    bool Has(KeyValueStore& s, const Index& i) const { return s.HasKey(Text(i)); }
    constexpr SaveKeyInfo Info() const {
        return {before,
                after,
                std::is_same_v<Index, int> ? SaveIndex::Number : SaveIndex::Name,
                save_detail::TypeOf<T>(),
                defaultText,
                meaning};
    }
};

// Every key the game stores, each declared once here with its text, type,
// default and meaning. The texts are what saves hold already and must never
// change: an old save opens with all its progress only because they match
// byte for byte (including the two spellings of the per-pool keys).
struct SaveSchema {
    SaveSchema() = delete;

    // Progress.
    static constexpr SaveKey<int> coins{"coins", 0, "0", "coins the player holds"};
    static constexpr SaveKey<int> tutorial{"tutorial", 0, "0", "1 once the first tutorial is done"};
    static constexpr SaveKey<int> level{"level", 0, "0", "cleaning levels won (the HUD shows one more)"};
    static constexpr SaveKey<int> levelRetry{"retrylevel", 0, "0", "level to retry"};
    static constexpr SaveKey<int> waterParkTutorial{"waterParkTutorial", 0, "0",
                                                    "above 0 once the park's tutorial is done"};

    // Player upgrades.
    static constexpr SaveKey<int> playerSpeed{"playerSpeed", 8, "8", "the player's speed level"};
    static constexpr SaveKey<int> playerCapacity{"playerCapacity", 8, "8", "the player's carrying level"};
    static constexpr SaveKey<int> trashHolderCapacityLevel{"TrashHolderCapacityLevel", 0, "0",
                                                           "the trash holder's capacity level"};

    // Settings.
    static constexpr SaveKey<int> vibration{"vibration", 1, "1", "1 when haptics are on"};
    static constexpr SaveKey<int> sound{"sound", 1, "1", "1 when sound is on"};
    static constexpr SaveKey<float> sfxVolume{"sfxVolume", 1.0f, "1", "effects volume, 0 to 1"};
    static constexpr SaveKey<float> musicVolume{"musicVolume", 1.0f, "1", "music volume, 0 to 1"};
    static constexpr SaveKey<int> fullscreen{"fullscreen", 0, "0", "1 when the window opens fullscreen"};
    static constexpr SaveKey<std::string_view> quality{"quality", "auto", "auto",
                                                       "the drawing quality: \"low\", \"high\" or \"auto\""};

    // Dates and play time. An absent date reads as the current moment.
    static constexpr SaveKey<int> firstTimeEntry{"firstTimeEntry", 0, "0",
                                                 "1 after the first launch's setup"};
    static constexpr SaveKey<std::string_view> firstLoginDate{
        "firstLoginDate", "", "(now)", "local time of the first launch, \"YYYY-MM-DD hh:mm:ss\""};
    static constexpr SaveKey<std::string_view> loginDate{"loginDate", "", "(now)",
                                                         "local time of the latest session's save"};
    static constexpr SaveKey<int> playTimeSeconds{"playTimeSeconds", 0, "0", "seconds played in all"};
    static constexpr SaveKey<int> trackTimer{"trackTimer", 0, "0", "the play-time tracker's last mark"};
    static constexpr SaveKey<int> launchCount{"launchCount", 0, "0",
                                              "launches so far (the events file's marker)"};

    // Stations, by building ID: "<key>-<id>".
    static constexpr IndexedSaveKey<int> lockerItemMoneyRequired{"lockerItemMoneyRequired-", "", 0, "0",
                                                                 "a station's price still to pay"};
    static constexpr IndexedSaveKey<int> lockFirstOpen{"lockFirstOpen-", "", 0, "0",
                                                       "1 once a station was first opened"};
    static constexpr IndexedSaveKey<int> eventSent{"eventSent-", "", 0, "0",
                                                   "present once a station's unlock event was sent"};

    // Pools, by pool ID. The trash count's key has no "_" after "poolID".
    static constexpr IndexedSaveKey<int> trashesInHolder{"poolID", "_trashsSavedInHolder", 0, "0",
                                                         "trash bags waiting in the pool's holder"};
    static constexpr IndexedSaveKey<int> robotLevel{"poolID_", "_RobotLevel", 0, "0",
                                                    "the pool's vacuum length level"};
    static constexpr IndexedSaveKey<int> magnetLevel{"poolID_", "_magnetLevel", 0, "0",
                                                     "the pool's vacuum power level"};
    static constexpr IndexedSaveKey<int> chunkID{"poolID_", "_chunk_ID", 0, "0",
                                                 "the pool's dirt chunks cleaned so far"};
    static constexpr IndexedSaveKey<int> poolClean{"poolID_", "_isClean", 0, "0",
                                                   "above 0 when the pool is clean"};
    static constexpr IndexedSaveKey<int> poolUnlocked{"poolID_", "_isUnlocked", 0, "0",
                                                      "above 0 when the pool is open"};
    static constexpr IndexedSaveKey<int> poolPrice{"poolPrice_", "", 0, "0", "coins paid toward the pool"};
    static constexpr IndexedSaveKey<int> playerMissedMoneyBag{"PlayerMissedMoneyBag_", "", 0, "0",
                                                              "1 once the pool's money bag was let go"};

    // Money piles, by the pile's object name.
    static constexpr IndexedSaveKey<int, std::string> moneyCollector{"moneyCollector", "", 0, "0",
                                                                     "money items lying on the pile"};

    // The whole table, in the order above.
    static std::span<const SaveKeyInfo> Table();
    // The row whose text `key` is, or nullptr for a key the game does not know.
    static const SaveKeyInfo* Find(std::string_view key);
};

}  // namespace pp
