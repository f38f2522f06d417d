// Table file progress as a share of the loading bar.
#include "app/TableLoadJob.h"

#include "data/DataManager.h"

bool TableLoadJob::IsDone() { return DataManager::Instance().downloadProgress == 1.0f; }

float TableLoadJob::CompeltedQuata() { return DataManager::Instance().downloadProgress * MyQuata; }
