// The villagers' block of the level save, list 3: per villager its gender and
// the id of its home, then its identity block; the states follow in the same
// order once every list has written its records.
#include "framework/core/Exception.h"
#include "framework/text/TextUtils.h"
#include "game/buildings/Building.h"
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/Stovik.h"
#include "game/level/GameStateDump.h"
#include "game/level/LevelScreen.h"

namespace
{

// The identity block of an entity: name count, id, position and five bytes.
constexpr int kIdentityBytes = 2 + 4 + 8 + 5;

[[noreturn]] void Damaged(const String& what)
{
    throw Exception(String("Error reading game state dump: ") + what);
}

// The villagers made from their records, owned here until they join the
// level, so that a damaged save leaves none behind. Their homes are found
// once the buildings stand.
class VillagerRestore final : public LevelSaveBlock::Restore
{
public:
    explicit VillagerRestore(LevelScreen& level) : level(level) {}

    void ReadRecords(GameStateDump& in, std::vector<LevelEntity*>& made) override
    {
        const int32_t count = in.ReadCount(8 + kIdentityBytes);
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t gender = 0;
            in.ReadInt(gender);
            if (gender < 0 || gender > 1)
                Damaged(FormatString("a villager's gender %i is out of range.", gender));
            int32_t homeId = -1;
            in.ReadInt(homeId);
            auto villager = std::make_unique<Stovik>(WString(), gender, nullptr);
            villager->ReadDump(in, true);
            made.push_back(villager.get());
            records.push_back({std::move(villager), homeId});
        }
    }

    // All join before any reads its state, so that a command may name a
    // villager later in the list.
    void Join() override
    {
        for (Record& record : records)
        {
            Building* home = nullptr;
            if (record.homeId >= 0)
            {
                home = dynamic_cast<Building*>(level.FindEntityById(record.homeId));
                if (home == nullptr)
                    Damaged(FormatString("a villager's home %i is no building.", record.homeId));
            }
            Stovik* villager = record.villager.release();
            villager->SetHome(home);
            level.AddEntity(villager);
            joined.push_back(villager);
        }
        records.clear();
    }

    void ReadStates(GameStateDump& in) override
    {
        Join();
        for (Stovik* villager : joined)
            villager->ReadDump(in, false);
        joined.clear();
        // ---- Arrivals: the buildings' villager lists in their saved order.
        for (GridBuilding* standing : level.GetBuildings())
            if (auto* building = dynamic_cast<Building*>(standing))
                building->RestoreSavedListOrder();
    }

private:
    struct Record
    {
        std::unique_ptr<Stovik> villager;
        int32_t homeId;
    };
    LevelScreen& level;
    std::vector<Record> records;
    std::vector<Stovik*> joined;
};

} // namespace

void LevelCreatures::WriteRecords(GameStateDump& out) const
{
    out.WriteInt(static_cast<int32_t>(villagers.size()));
    for (const Stovik* villager : villagers)
    {
        out.WriteInt(villager->GetGender());
        out.WriteInt(LevelScreen::GetEntityId(villager->GetHome()));
        villager->WriteDump(out, true);
    }
}

void LevelCreatures::WriteStates(GameStateDump& out) const
{
    for (const Stovik* villager : villagers)
        villager->WriteDump(out, false);
}

std::unique_ptr<LevelSaveBlock::Restore> LevelCreatures::StartRestore()
{
    return std::make_unique<VillagerRestore>(level);
}
