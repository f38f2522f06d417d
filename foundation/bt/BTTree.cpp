// The tree's start, frame and reset.
#include "foundation/bt/BTTree.h"

namespace tolvane::BT {

BTTree::BTTree(std::shared_ptr<Database> database) : _database(database ? std::move(database) : std::make_shared<Database>()) {}

BTTree::~BTTree() = default;

void BTTree::Init() {
    _resetId = _database->GetDataId(RESET);
    _database->SetData<bool>(_resetId, false);
}

void BTTree::Start() {
    Init();
    if (_root) _root->Activate(_database.get());
}

void BTTree::Update() {
    if (!isRunning || !_root) return;
    // The reset id is shared by every tree; look the flag up in this tree's own blackboard.
    const int resetId = _database->GetDataId(RESET);
    if (_database->GetData<bool>(resetId)) {
        _root->Clear();
        _database->SetData<bool>(resetId, false);
    }
    if (_root->Evaluate()) _root->Tick();
}

void BTTree::Reset() {
    if (_root) _root->Clear();
}

void BTTree::OnDestroy() { Reset(); }

}  // namespace tolvane::BT
