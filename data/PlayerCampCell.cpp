// Saved form of a camp cell.
#include "data/PlayerCampCell.h"

#include "platform/SaveFile.h"

#include <nlohmann/json.hpp>

// Converts one camp cell to and from a JSON object. Both directions use the same four keys, so a
// key renamed on one side no longer matches.
nlohmann::json PlayerCampCell::ToJson() const {
    return {{"armyID", armyID}, {"armyKind", armyKind}, {"armyStar", armyStar}, {"isLock", isLock}};
}

void PlayerCampCell::ReadJson(const nlohmann::json& j) {
    engine::SaveFile::ReadField(j, "armyID", armyID);
    engine::SaveFile::ReadField(j, "armyKind", armyKind);
    engine::SaveFile::ReadField(j, "armyStar", armyStar);
    engine::SaveFile::ReadField(j, "isLock", isLock);
}
