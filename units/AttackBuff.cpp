/*
 * Raises attack once on start and keeps the amount, so that stopping takes back exactly what was
 * requested.
 */
#include "units/AttackBuff.h"

#include "units/SoldierController.h"

void AttackBuff::OnStart() {
    BaseBuff::OnStart();
    if (IsDead()) return;
    mAddDamage = Amount(static_cast<float>(mSoldier->sData.atk));
    mSoldier->AddATK(mAddDamage);
}

void AttackBuff::OnStop() {
    if (!IsDead()) mSoldier->ReduceATK(mAddDamage);
    mAddDamage = 0;
    BaseBuff::OnStop();
}
