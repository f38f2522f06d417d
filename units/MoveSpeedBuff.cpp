/*
 * Adds an amount based on the unit's own speed at the start and takes the same stored amount back
 * at the end.
 */
#include "units/MoveSpeedBuff.h"

#include "units/SoldierController.h"

void MoveSpeedBuff::OnStart() {
    BaseBuff::OnStart();
    if (IsDead()) return;
    mAddSpeed = Amount(static_cast<float>(mSoldier->sData.moveSpeed));
    mSoldier->AddMoveSpeed(mAddSpeed);
}

void MoveSpeedBuff::OnStop() {
    if (!IsDead()) mSoldier->ReduceMoveSpeed(mAddSpeed);
    mAddSpeed = 0;
    BaseBuff::OnStop();
}
