// The level's creatures: the lists that every walker and every villager join
// and leave, the path search they share, the villagers a level file names,
// and what the level and its script ask of all villagers at once.
#include "game/creatures/LevelCreatures.h"

#include "framework/audio/SoundChannel.h"
#include "framework/core/Random.h"
#include "game/app/common/Balance.h"
#include "game/buildings/Building.h"
#include "game/creatures/Stovik.h"
#include "game/level/EntityLists.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelParts.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/PathSearch.h"
#include "game/level/StovikCodes.h"

#include <algorithm>

template class LevelPartOf<LevelCreatures>;
template struct LevelPartFace<LevelCreatures, VillagerLink>;
template struct LevelPartFace<LevelCreatures, LevelSaveBlock>;

LevelCreatures::LevelCreatures(LevelScreen& level) : level(level) {}

LevelCreatures::~LevelCreatures() = default;

void LevelCreatures::Add(Creature* creature)
{
    AddOnce(creatures, creature);
}

void LevelCreatures::Remove(Creature* creature)
{
    RemoveFrom(creatures, creature);
}

void LevelCreatures::Add(Stovik* villager)
{
    // The search must come before AddOnce, after which the villager would always be found and
    // never reach the workers. A null or repeated villager is added to neither list, which keeps
    // both in the same order.
    if (villager != nullptr &&
        std::find(villagers.begin(), villagers.end(), villager) == villagers.end())
        workers.push_back(villager);
    AddOnce(villagers, villager);
}

void LevelCreatures::Remove(Stovik* villager)
{
    RemoveFrom(villagers, villager);
    RemoveFrom(workers, static_cast<Worker*>(villager));
}

// Returns the first match in joining order, not the nearest: with radius 50 and villagers at
// distances 40 and 10, the one who joined earlier wins. A distance equal to the radius does not
// count.
LevelEntity* LevelCreatures::FindVillagerNear(const Vector2& at, float radius,
                                              bool skipDragged) const
{
    for (Stovik* villager : villagers)
    {
        if (skipDragged && villager->IsInDragState())
            continue;
        if ((villager->GetMapPosition() - at).Length() < radius)
            return villager;
    }
    return nullptr;
}

bool LevelCreatures::FindCreaturePath(Array<Vector2>& path, const Vector2& from, const Vector2& to,
                                      const GridBuilding* passA, const GridBuilding* passB)
{
    // Built on the first request and kept for all later ones.
    if (pathSearch == nullptr)
        pathSearch = std::make_unique<PathSearch>(level.GetGrid());
    return pathSearch->FindPath(path, from, to, passA, passB);
}

void LevelCreatures::AddNamedVillagers()
{
    // Records are matched to the main building's residents by index. With one resident and three
    // records, record 0 takes resident 0, while records 1 and 2 each bring in a newcomer.
    auto* home = dynamic_cast<Building*>(level.GetMainBuilding());
    if (home == nullptr)
        return;
    const std::vector<LevelProperties::NamedPoint>& records =
        level.GetProperties().GetHumanRecords();
    for (size_t i = 0; i < records.size(); ++i)
    {
        const LevelProperties::NamedPoint& record = records[i];
        // The main building's own people take the names first.
        auto* villager = static_cast<int>(i) < home->GetResidentCount()
                             ? dynamic_cast<Stovik*>(home->GetResident(static_cast<int>(i)))
                             : nullptr;
        if (villager == nullptr)
        {
            // A homeless villager or a character waiting for a house is taken
            // before anybody new is made, as for any home. The record's place
            // among the main building's people keeps its second a woman
            // although the newcomers come one at a time.
            const int before = home->GetResidentCount();
            AddResidents(1, home, true, static_cast<int>(i));
            // The count before the call is the index the newcomer gets, so a higher count means
            // that resident `before` is the new one. If nobody moved in, the record is skipped.
            if (home->GetResidentCount() > before)
                villager = dynamic_cast<Stovik*>(home->GetResident(before));
            if (villager == nullptr)
                continue;
        }
        // A record without a name still places its villager, who keeps the name it has.
        if (!record.name.IsEmpty())
            villager->SetName(record.name);
        villager->SetMoveSpeed(Balance::HumanMovementSpeed);
        villager->SetMapPosition(static_cast<float>(record.point.x),
                                 static_cast<float>(record.point.y));
        // The task is set first and the wait laid on top of it. Its random length, 0.5 to 3
        // seconds, keeps the villagers from all setting off at once.
        villager->SetTask(CreatureTask::Idle, nullptr);
        villager->PushCommand(CreatureCommand(CreatureTask::Idle, nullptr, false,
                                              CreatureAction::Wait, RandomFloat(0.5f, 3.0f), 0,
                                              false, 0.0f, 0.0f));
        villager->ProcessCommand();
    }
}

void LevelCreatures::StartCreatures()
{
    // A creature may leave the level or bring others while it starts.
    const std::vector<Creature*> starting = creatures;
    // The copy may hold creatures that an earlier start has removed, so each pointer is looked up
    // in the live list before it is used. Creatures that join during the walk are not started
    // here.
    for (Creature* creature : starting)
        if (std::find(creatures.begin(), creatures.end(), creature) != creatures.end())
            creature->OnLevelStart();
}

void LevelCreatures::Celebrate()
{
    // Walks a copy, so a villager who leaves the list on taking the new task cannot upset the
    // loop.
    for (Stovik* villager : std::vector<Stovik*>(villagers))
        villager->SetTask(StovikTask::Celebrate, nullptr);
}

void LevelCreatures::BeginStarvation()
{
    for (Stovik* villager : std::vector<Stovik*>(villagers))
    {
        const Building* home = villager->GetHome();
        // Residents of the main building are spared; the homeless, whose home is null, are not.
        if (home != nullptr && home->GetKindType() == BuildingType::MainBuilding)
            continue;
        // A strike already running keeps its time instead of starting over.
        if (!villager->HasTimedEffect(EffectStrike))
            villager->StartTimer(EffectStrike);
    }
}

void LevelCreatures::SendOutOf(const Rect& area)
{
    for (Stovik* villager : std::vector<Stovik*>(villagers))
    {
        // The empty test stands before GetTopCommand, which needs a command to return. Hidden
        // villagers and those on a Fetch task are left alone.
        if (!villager->IsVisible() || villager->GetCommands().IsEmpty() ||
            villager->GetTopCommand().task == StovikTask::Fetch)
            continue;
        const LevelSquare* square = villager->GetSquare();
        if (square == nullptr)
            continue;
        const float column = static_cast<float>(square->column);
        const float row = static_cast<float>(square->row);
        // Both edges count as inside: x 4 with width 3 covers columns 4 to 7, four in all.
        if (column >= area.x && column <= area.x + area.w && row >= area.y &&
            row <= area.y + area.h)
            villager->SetTask(StovikTask::LeaveScriptRect, nullptr);
    }
}
