// Saved form of a formation cell.
#include "data/PlayerFormationCell.h"

#include "platform/SaveFile.h"

#include <nlohmann/json.hpp>

// Writes a formation cell as a JSON object and reads it back under the same three keys, which must
// match for values to survive a reload.
nlohmann::json PlayerFormationCell::ToJson() const {
    return {{"armyID", armyID}, {"armyNum", armyNum}, {"isLock", isLock}};
}

void PlayerFormationCell::ReadJson(const nlohmann::json& j) {
    engine::SaveFile::ReadField(j, "armyID", armyID);
    engine::SaveFile::ReadField(j, "armyNum", armyNum);
    engine::SaveFile::ReadField(j, "isLock", isLock);
}
