// Counters of pending resource requests and initialisations, read by the preload jobs.
#pragma once

#include "foundation/Singleton.h"

/// Nothing in the game raises these yet; they stay 0.
class GameResLoader : public tolvane::Singleton<GameResLoader> {
public:
    int CurReqCount = 0;
    int CurInitCount = 0;
};
