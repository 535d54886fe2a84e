/*
 * Lists the save's keys in one table fixed at compile time and finds the row that a stored key's
 * text belongs to. Find asks the rows in order, and the first whose Matches accepts the text wins.
 */
#include "game/core/SaveSchema.h"

#include <algorithm>
#include <array>

namespace pp {

namespace {

// Accepts "12" and "-3", refuses "", "-" and "+3"; the number's size is not checked.
bool IsIntIndex(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

using S = SaveSchema;
constexpr std::array kTable{
    S::coins.Info(),
    S::tutorial.Info(),
    S::level.Info(),
    S::levelRetry.Info(),
    S::waterParkTutorial.Info(),
    S::playerSpeed.Info(),
    S::playerCapacity.Info(),
    S::trashHolderCapacityLevel.Info(),
    S::vibration.Info(),
    S::sound.Info(),
    S::sfxVolume.Info(),
    S::musicVolume.Info(),
    S::fullscreen.Info(),
    S::quality.Info(),
    S::firstTimeEntry.Info(),
    S::firstLoginDate.Info(),
    S::loginDate.Info(),
    S::playTimeSeconds.Info(),
    S::trackTimer.Info(),
    S::launchCount.Info(),
    S::lockerItemMoneyRequired.Info(),
    S::lockFirstOpen.Info(),
    S::eventSent.Info(),
    S::trashesInHolder.Info(),
    S::robotLevel.Info(),
    S::magnetLevel.Info(),
    S::chunkID.Info(),
    S::poolClean.Info(),
    S::poolUnlocked.Info(),
    S::poolPrice.Info(),
    S::playerMissedMoneyBag.Info(),
    S::moneyCollector.Info(),
};

}  // namespace

bool SaveKeyInfo::Matches(std::string_view key) const {
    if (index == SaveIndex::None) return key == before;
    // Must come before the cut below: "poolID_isClean" starts with "poolID_" and ends with
    // "_isClean" by sharing one "_", and its 14 characters less 7 and 8 would wrap around.
    if (key.size() <= before.size() + after.size()) return false;
    if (!key.starts_with(before) || !key.ends_with(after)) return false;
    const std::string_view id = key.substr(before.size(), key.size() - before.size() - after.size());
    return index == SaveIndex::Name || IsIntIndex(id);
}

std::span<const SaveKeyInfo> SaveSchema::Table() {
    return kTable;
}

const SaveKeyInfo* SaveSchema::Find(std::string_view key) {
    for (const SaveKeyInfo& row : kTable)
        if (row.Matches(key)) return &row;
    return nullptr;
}

}  // namespace pp
