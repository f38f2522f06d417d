// The generated unit figures: one per unit row, each a working unit with its clips and parts.
#include "data/EnemyArmyDefine.h"
#include "data/KnightArmyDefine.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/render/MeshRenderer.h"
#include "UnitTestSupport.h"

#include <fstream>
#include <sstream>

using namespace engine;

namespace {

class UnitPrefabTest : public fmtest::UnitTest {};

// The rows are read straight from the sheets: the same source the figures are built from.
std::vector<std::vector<std::string>> Rows(const std::string& table, std::vector<std::string> columns) {
    // Cells are split at plain commas, with no handling of quotes. A sheet that cannot be opened
    // gives an empty list, not an error.
    std::ifstream in(Paths::ContentDir() + "/tables/" + table);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    std::stringstream hs(line);
    for (std::string h; std::getline(hs, h, ',');) header.push_back(h);
    std::vector<std::vector<std::string>> out;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ls(line);
        for (std::string c; std::getline(ls, c, ',');) cells.push_back(c);
        std::vector<std::string> row;
        for (const auto& col : columns) {
            // A line whose last cell is empty splits into fewer cells than the header has, so the
            // size check below gives empty text there instead of reading past the end.
            const auto it = std::find(header.begin(), header.end(), col);
            const size_t i = static_cast<size_t>(it - header.begin());
            row.push_back(i < cells.size() ? cells[i] : "");
        }
        // The first requested column decides whether a row counts, so callers put the model name
        // there.
        if (!row[0].empty()) out.push_back(row);
    }
    return out;
}

TEST_F(UnitPrefabTest, EveryUnitRowHasAFigureThatFightsAndAnimates) {
    int checked = 0;
    for (const char* table : {"KnightArmy.csv", "EnemyArmy.csv"}) {
        for (const auto& row : Rows(table, {"ModelPrefab", "AnimPreName", "ScaleNum"})) {
            SCOPED_TRACE(row[0]);
            const GameObject* tpl = Resources::LoadTemplate("Prefabs/Character/" + row[0]);
            ASSERT_NE(tpl, nullptr);
            EXPECT_NEAR(tpl->transform().localScale().x, std::stof(row[2]), 1e-4f);
            GameObject* go = GameObject::Instantiate(tpl);
            auto* u = go->GetComponent<SoldierController>();
            ASSERT_NE(u, nullptr);
            ASSERT_NE(u->agent(), nullptr);
            ASSERT_NE(u->animator(), nullptr);
            ASSERT_NE(u->effectAttachNode.Get(), nullptr);
            // The node must lie in the copy's own tree: a reference still pointing into the
            // template would be non-null and pass the check above.
            EXPECT_TRUE(u->effectAttachNode->transform().IsChildOf(&go->transform()));
            // Clip names are the row's AnimPreName followed directly by the action.
            for (const char* clip : {"idle", "run", "attack", "victory", "skill"})
                EXPECT_TRUE(u->animator()->HasClip(row[1] + clip)) << clip;
            EXPECT_GE(go->GetComponentsInChildren<MeshRenderer>().size(), 6u);
            ++checked;
        }
    }
    // Catches sheets that failed to open or lost rows, where the loops above would pass with
    // little or nothing checked.
    EXPECT_GT(checked, 60);
    EXPECT_FALSE(log.Contains("unknown"));
    EXPECT_FALSE(log.Contains("error"));
}

}  // namespace
