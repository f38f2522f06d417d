// One event for the reporting server.
#pragma once

#include <cstdint>
#include <string>

/// The fields of one report, each sent under its query key (in brackets).
struct GMSEvent {
    std::string uid;          // id: the player's reporting id
    std::string ad_id;        // ad: the device advertising id
    int32_t pf = 0;           // pf: platform code
    int32_t abtest_id = -1;   // ab: contrast group
    std::string game_ver;     // gv: application version
    int32_t evt_code = 0;     // ec
    std::string evt_data;     // ed: payload, may be empty
    int32_t addtime = 0;      // ts: event time, Unix seconds (server-corrected)
    int32_t gms_ver = 1;      // gm: protocol version
};
