/*
 * Changes defence once at the start and remembers the amount, so the stop takes off the same
 * figure.
 */
#include "units/DefenceBuff.h"

#include "units/SoldierController.h"

void DefenceBuff::OnStart() {
    BaseBuff::OnStart();
    if (IsDead()) return;
    mAddDefence = Amount(static_cast<float>(mSoldier->sData.def));
    mSoldier->AddDef(mAddDefence);
}

void DefenceBuff::OnStop() {
    if (!IsDead()) mSoldier->ReduceDef(mAddDefence);
    mAddDefence = 0;
    BaseBuff::OnStop();
}
