// The table file reader: bounds, header check, rows and the decoding of whole files, good and bad.
#include "data/DataManager.h"
#include "data/TableReader.h"
#include "data/TableRecordCodec.h"
#include "data/TableWriter.h"
#include "platform/Log.h"
#include "tests/data/TableTestFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using fmtest::RawRow;
using fmtest::TableFile;

std::vector<std::uint8_t> Bytes(std::initializer_list<int> b) { return std::vector<std::uint8_t>(b.begin(), b.end()); }

// A body with two units and a stage, written field by field from records.
std::vector<std::uint8_t> SmallBody() {
    TableWriter w;
    KnightArmyDefine a;
    a.ID = 1;
    a.ModelPrefab = "Knight_Infantry_1";
    a.LevelUpId = 2;
    a.ArmyNum = 1;
    a.MoveSpeed = 3.5f;
    w.Row(a);
    KnightArmyDefine b;
    b.ID = 2;
    b.SoldierName = "Swordsman";
    w.Row(b);
    BattleStageDefine s;
    s.ID = 1;
    s.DropKnightIDs = {1, 2};
    s.DropKnightRates = {7, 3};
    s.EnemyBornPos = {"-4;0;1", ""};
    w.Row(s);
    return std::move(w.Bytes());
}

TEST(TableReaderTest, ReadsLittleEndianValuesWithinTheBound) {
    const auto bytes = Bytes({0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F, 0x02, 0x05, 0x00, 0x00, 0x00, 'h', 'e', 'l', 'l', 'o'});
    TableByteReader br(bytes);
    TableReader r(br);
    EXPECT_EQ(r.ReadInt32(), 0x12345678);
    EXPECT_EQ(r.ReadFloat(), 1.0f);
    EXPECT_TRUE(r.ReadBool()) << "any non-zero byte is true";
    EXPECT_EQ(r.ReadString(), "hello");
    EXPECT_EQ(r.ReadTag(), -1) << "no bytes left";
    EXPECT_EQ(br.Position(), 18);

    // An inner reader ends at its own bound even though the stream goes on.
    TableByteReader br2(bytes);
    TableReader outer(br2);
    TableReader inner(outer, 6);
    EXPECT_EQ(inner.ReadInt32(), 0x12345678);
    EXPECT_EQ(inner.ReadTag(), -1) << "only 2 bytes before the bound";
    EXPECT_EQ(br2.Position(), 4) << "a missing tag consumes nothing";
    try {
        inner.ReadInt32();
        FAIL() << "read past the bound";
    } catch (const TableReadError& e) {
        EXPECT_STREQ(e.what(), "Out of struct bound");
    }
    // A string whose count runs past the bound, and one with a negative count.
    for (int count : {100, -1}) {
        TableWriter w;
        w.Int32(count);
        w.Int32(0);
        TableByteReader b(w.Bytes());
        TableReader s(b);
        EXPECT_THROW(s.ReadString(), TableReadError) << count;
    }
}

TEST(TableReaderTest, NewlineOptionConvertsBackslashN) {
    TableWriter w;
    w.String("a\\nb\\\\n\\");
    for (bool on : {false, true}) {
        TableByteReader b(w.Bytes());
        TableReader r(b);
        r.SetNewline(on);
        TableReader inner(r, b.Length());
        EXPECT_EQ(inner.ReadString(), on ? "a\nb\\\n\\" : "a\\nb\\\\n\\") << "the option is shared with inner readers";
    }
}

TEST(TableReaderTest, HeaderCheckResults) {
    const auto body = SmallBody();
    const std::string id = TableData::GetBuildID();
    ASSERT_EQ(id.size(), 32u);
    auto check = [&](const std::vector<std::uint8_t>& file, const std::string& expected = TableData::GetBuildID()) {
        TableByteReader b(file);
        TableReader r(b);
        return static_cast<int>(r.CheckHeader(expected));
    };
    auto withMagic = [&](const char* magic) {
        TableWriter w;
        w.String(magic);
        w.Int32(4);
        w.String(id);
        w.String("");
        return w.Bytes();
    };
    auto withVersion = [&](int version) {
        auto f = TableFile(body);
        std::memcpy(f.data() + 6, &version, 4);
        return f;
    };
    auto upper = TableFile(body);
    for (std::size_t i = 10 + 4 + 32 + 4; i < 10 + 4 + 32 + 4 + 32; ++i) upper[i] = static_cast<std::uint8_t>(std::toupper(upper[i]));

    EXPECT_EQ(check(TableFile(body)), 0);
    EXPECT_EQ(check(TableFile({})), 0) << "a header alone is a valid file";
    EXPECT_EQ(check(withMagic("TX")), 1);
    EXPECT_EQ(check(withMagic("TTT")), 1);
    EXPECT_EQ(check(withVersion(3)), 2);
    EXPECT_EQ(check(withVersion(5)), 2);
    EXPECT_EQ(check(TableFile(body, std::string(32, '0'))), 3);
    EXPECT_EQ(check(TableFile(body, std::string(32, '0')), ""), 0) << "no expected id: any id passes";
    EXPECT_EQ(check(upper), 4) << "the checksum text is compared case-sensitively";

    // The body is what the checksum covers: any flipped byte after it fails.
    const auto good = TableFile(body);
    const std::size_t bodyStart = good.size() - body.size();
    for (std::size_t i = bodyStart; i < good.size(); ++i) {
        auto bad = good;
        bad[i] ^= 0x01;
        EXPECT_EQ(check(bad), 4) << "byte " << i;
    }
}

TEST(TableReaderTest, DecodesRowsAndBuildsIndexes) {
    engine::LogCapture log;
    auto data = DataManager::Stream2Config(TableFile(SmallBody()));
    ASSERT_TRUE(data);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    ASSERT_EQ(data->KnightArmy.size(), 2u);
    const KnightArmyDefine* a = data->GetKnightArmyByID(1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->ModelPrefab, "Knight_Infantry_1");
    EXPECT_EQ(a->LevelUpId, 2);
    EXPECT_EQ(a->MoveSpeed, 3.5f);
    EXPECT_EQ(data->GetKnightArmyByID(2)->SoldierName, "Swordsman");
    EXPECT_EQ(data->KnightArmy[1]->ID, 2) << "rows keep file order";
    const BattleStageDefine* s = data->GetBattleStageByID(1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->DropKnightIDs, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(s->DropKnightRates, (std::vector<std::int32_t>{7, 3}));
    EXPECT_EQ(s->EnemyBornPos, (std::vector<std::string>{"-4;0;1", ""}));
    EXPECT_TRUE(s->UnlockGridIndex.empty()) << "a list without entries is empty";
    EXPECT_TRUE(data->Trap.empty());
}

// Rows written by hand with the tags of the file format, so a field out of place in a record's
// declaration shows here and not only in a round trip through our own writer.
TEST(TableReaderTest, FieldTagsFollowTheFileFormat) {
    TableWriter row;
    row.Int32(0x20000); row.Int64(7);                   // ID
    row.Int32(0x60001); row.String("Knight_Archer_1");  // ModelPrefab
    row.Int32(0x10014); row.Int32(4);                   // ArmyNum
    row.Int32(0x20013); row.Int64(8);                   // LevelUpId
    row.Int32(0x50010); row.Float(2.5f);                // MoveSpeed
    row.Int32(0x60019); row.String("desc");             // SoldierDesc
    TableWriter skill;
    skill.Int32(0x20000); skill.Int64(5);
    skill.Int32(0x20016); skill.Int64(31);  // BulletIDs
    skill.Int32(0x20016); skill.Int64(32);
    skill.Int32(0x5000B); skill.Float(1.25f);  // SkillDuring
    skill.Int32(0x2001C); skill.Int64(9);      // CallID
    TableWriter box;
    box.Int32(0x10000); box.Int32(3);    // ID, int32
    box.Int32(0x20003); box.Int64(600);  // CoolTime
    TableWriter body;
    RawRow(body, 0xA0007, row.Bytes());
    RawRow(body, 0xA0000, skill.Bytes());
    RawRow(body, 0xA0009, box.Bytes());
    auto data = DataManager::Stream2Config(TableFile(body.Bytes()));
    ASSERT_TRUE(data);
    const KnightArmyDefine* k = data->GetKnightArmyByID(7);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->ModelPrefab, "Knight_Archer_1");
    EXPECT_EQ(k->ArmyNum, 4);
    EXPECT_EQ(k->LevelUpId, 8);
    EXPECT_EQ(k->MoveSpeed, 2.5f);
    EXPECT_EQ(k->SoldierDesc, "desc");
    const ArmySkillDefine* sk = data->GetArmySkillByID(5);
    ASSERT_TRUE(sk);
    EXPECT_EQ(sk->BulletIDs, (std::vector<std::int64_t>{31, 32}));
    EXPECT_EQ(sk->SkillDuring, 1.25f);
    EXPECT_EQ(sk->CallID, 9);
    const RewardBoxDefine* b = data->GetRewardBoxByID(3);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->CoolTime, 600);
}

TEST(TableReaderTest, OddRowsAndTags) {
    // An empty row: every field keeps its default.
    {
        TableWriter body;
        RawRow(body, 0xA000B, {});
        auto data = DataManager::Stream2Config(TableFile(body.Bytes()));
        ASSERT_TRUE(data);
        ASSERT_EQ(data->Trap.size(), 1u);
        EXPECT_EQ(data->Trap[0]->ID, 0);
        EXPECT_EQ(data->Trap[0]->TrapPrefab, "");
        EXPECT_EQ(data->GetTrapByID(0), data->Trap[0].get());
    }
    // Unknown tags, and a known field index with the wrong type, carry no value: reading goes on at
    // the next 4 bytes.
    {
        TableWriter row;
        row.Int32(0x20000); row.Int64(4);
        row.Int32(0x7F0003);                    // unknown type code
        row.Int32(0x10001); row.Int32(8);       // BuffType
        row.Int32(0x20002);                     // During is a float: wrong type, passed over
        row.Int32(0x50002); row.Float(6.0f);    // During
        TableWriter body;
        body.Int32(0x12345);                    // unknown top-level tag
        RawRow(body, 0xA0002, row.Bytes());
        auto data = DataManager::Stream2Config(TableFile(body.Bytes()));
        ASSERT_TRUE(data);
        const BuffDefine* b = data->GetBuffByID(4);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->BuffType, 8);
        EXPECT_EQ(b->During, 6.0f);
    }
    // Top-level tags at the int32 limits (found by fuzzing: the row count walk overflowed).
    for (std::int32_t tag : {INT32_MIN, INT32_MAX}) {
        TableWriter body;
        RawRow(body, tag, {});
        RawRow(body, 0xA000B, {});
        engine::LogCapture log;
        auto data = DataManager::Stream2Config(TableFile(body.Bytes()));
        if (data) {
            EXPECT_LE(data->Trap.size(), 1u);
        }
    }
    // 1 to 3 bytes after a row's last entry end that row; the outer reading then starts at those
    // bytes, so the file is malformed and must fail without reading out of bounds.
    for (int extra = 1; extra <= 3; ++extra) {
        TableWriter row;
        row.Int32(0x20000); row.Int64(1);
        for (int i = 0; i < extra; ++i) row.Bytes().push_back(0xAB);
        TableWriter body;
        RawRow(body, 0xA000A, row.Bytes());
        RawRow(body, 0xA000A, row.Bytes());
        engine::LogCapture log;
        auto data = DataManager::Stream2Config(TableFile(body.Bytes()));
        EXPECT_FALSE(data && data->StrikeJump.size() == 2 && data->StrikeJump[1]->ID == 1) << extra << " trailing bytes";
    }
}

TEST(TableReaderTest, DamagedFilesFailWithAnErrorLine) {
    const auto good = TableFile(SmallBody());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* line;
    };
    std::vector<Case> cases;
    {
        TableWriter body;
        KnightArmyDefine k;
        k.ID = 5;
        body.Row(k);
        body.Row(k);
        cases.push_back({"duplicate ID", TableFile(body.Bytes()), "duplicate ID 5 in table KnightArmy"});
    }
    {
        TableWriter body;
        body.Int32(0xA0007);
        body.Int32(1000);  // longer than the file
        body.Int32(0x20000);
        body.Int64(1);
        cases.push_back({"row length beyond the file", TableFile(body.Bytes()), "Out of struct bound"});
    }
    {
        TableWriter body;
        body.Int32(0xA0007);  // a row tag with no length after it
        cases.push_back({"row without length", TableFile(body.Bytes()), "Out of struct bound"});
    }
    {
        TableWriter body;
        body.Int32(0xA0007);
        body.Int32(12);
        body.Int32(0x60001);
        body.Int32(1 << 30);  // a string longer than its row
        body.Int32(0);
        cases.push_back({"string beyond its row", TableFile(body.Bytes()), "Out of struct bound"});
    }
    cases.push_back({"another build id", TableFile(SmallBody(), "0123456789abcdef0123456789abcdef"), "combine file crack!"});
    cases.push_back({"empty stream", {}, "Out of struct bound"});
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(DataManager::Stream2Config(c.file), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(c.line)) << c.what;
    }
    // Every truncation fails cleanly: inside the header by its bounds, in the body by the checksum.
    for (std::size_t n = 0; n < good.size(); ++n) {
        engine::LogCapture log;
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(DataManager::Stream2Config(cut), nullptr) << n;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << n;
    }
}

TEST(TableReaderTest, HeaderOnlyFileHasTwelveEmptyTables) {
    auto data = DataManager::Stream2Config(TableFile({}));
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->ArmySkill.empty() && data->BattleStage.empty() && data->Buff.empty() && data->Bullet.empty() &&
                data->CallMonster.empty() && data->EnemyArmy.empty() && data->GoldOutput.empty() && data->KnightArmy.empty() &&
                data->RandomStage.empty() && data->RewardBox.empty() && data->StrikeJump.empty() && data->Trap.empty());
    EXPECT_TRUE(data->_KnightArmyByID.empty() && data->_GoldOutputByID.empty());
}

}  // namespace
