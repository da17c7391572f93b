// Raiders and their emitters: the emitter's element, the lead and warning
// phases before an enemy appears, damage, and what an enemy steals.
#include "EnemyFixture.h"

#include "framework/graphics/Animation.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/ItemType.h"
#include "game/app/resources/IngameResources.h"
#include "game/collectables/Collectable.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/LevelEnemies.h"
#include "game/decor/BuildingEffect.h"
#include "game/level/DialogEventCondition.h"
#include "game/level/LevelDialogs.h"
#include "game/level/LevelEconomy.h"
#include "game/level/goals/GoalKinds.h"
#include "game/level/goals/LevelGoals.h"
#include "tests/game/support/RaiderHealthBar.h"
#include "tests/support/RecordingDevice.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Attributes = std::vector<XmlAttribute>;

// Whether one step of time moves the emitter on: a frozen one, or one that
// waits for a period it does not have, stays as it is.
bool Runs(EnemyEmitter& emitter)
{
    const float countdown = emitter.GetCountdown();
    const bool pending = emitter.IsPending();
    emitter.OnUpdate(0.05f);
    return emitter.GetCountdown() != countdown || emitter.IsPending() != pending ||
           emitter.IsLeadPhase();
}

// Whether the emitter, once its lead phase has begun, holds its countdown
// while the phase runs: it lets one enemy out at a time. An emitter that
// never begins a phase, or has no period to count down again, holds nothing.
bool HoldsItsCountdownInAPhase(EnemyEmitter& emitter)
{
    for (int step = 0; step < 1200 && !emitter.IsLeadPhase(); ++step)
        emitter.OnUpdate(0.05f);
    if (!emitter.IsLeadPhase() || emitter.IsPending())
        return false;
    const float countdown = emitter.GetCountdown();
    emitter.OnUpdate(0.05f);
    return emitter.GetCountdown() == countdown;
}

// How long the emitter waits from the start of one raider's lead phase to
// the next, for as many phases: what its countdown rises by as each begins.
// Fewer when none begins within a minute, or when it waits for a period it
// does not have.
std::vector<float> Periods(EnemyEmitter& emitter, int count)
{
    const float dt = 0.05f;
    std::vector<float> periods;
    for (int step = 0; step < 1200 && static_cast<int>(periods.size()) < count; ++step)
    {
        const float before = emitter.GetCountdown();
        emitter.OnUpdate(dt);
        if (emitter.GetCountdown() > before)
        {
            periods.push_back(emitter.GetCountdown() - before + dt);
            step = 0;
        }
    }
    return periods;
}

TEST_F(RaidFixture, EmitterReadsItsElement)
{
    struct Case
    {
        const char* name;
        Attributes attributes;
        int enemyClass, type, periodMin, periodMax;
        bool pending, allowMany, needActivate, canSteal;
    };
    const Case cases[] = {
        {"defaults: random class and type, stays pending",
         {},
         -1,
         -1,
         0,
         0,
         true,
         true,
         false,
         false},
        {"two numbers make the period",
         {{u"period", u"20 40"}, {u"class", u"wizard"}, {u"type", u"OGRE"}},
         2,
         1,
         20,
         40,
         false,
         true,
         false,
         false},
        {"one number is both ends",
         {{u"PERIOD", u"30"}},
         -1,
         -1,
         30,
         30,
         false,
         true,
         false,
         false},
        {"a hyphen ends the first number",
         {{u"period", u"20-40"}},
         -1,
         -1,
         20,
         20,
         false,
         true,
         false,
         false},
        {"unknown words change nothing",
         {{u"class", u"Pirate"}, {u"type", u"Dragon"}, {u"colour", u"red"}},
         -1,
         -1,
         0,
         0,
         true,
         true,
         false,
         false},
        {"a delay without a period is not pending",
         {{u"delay", u"5"}},
         -1,
         -1,
         0,
         0,
         false,
         true,
         false,
         false},
        {"flags",
         {{u"type", u"Fireraiser"},
          {u"class", u"Incendiary"},
          {u"allowManyEnemies", u"false"},
          {u"needActivate", u"true"},
          {u"enemyCanStealLivestock", u"true"}},
         1,
         3,
         0,
         0,
         true,
         false,
         true,
         true},
        {"frozen, one enemy at a time, after a delay",
         {{u"delay", u"1"},
          {u"period", u"30"},
          {u"allowManyEnemies", u"false"},
          {u"needActivate", u"true"}},
         -1,
         -1,
         30,
         30,
         false,
         false,
         true,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EnemyEmitter* emitter = Emitter(c.attributes);
        EXPECT_EQ(emitter->GetEnemyClass(), c.enemyClass);
        EXPECT_EQ(emitter->GetEnemyType(), c.type);
        EXPECT_EQ(emitter->IsPending(), c.pending);
        EXPECT_EQ(emitter->CanStealLivestock(), c.canSteal);
        // Frozen, it waits for the level script; a pending one waits anyway.
        EXPECT_EQ(Runs(*emitter), !c.needActivate && !c.pending);
        // One that counts down from a period lets one enemy out at a time
        // only when it does not allow many.
        emitter->SetNeedActivate(false);
        // Raiders come a random whole number of seconds of the period apart,
        // both ends included.
        const std::vector<float> periods = Periods(*emitter, 8);
        ASSERT_EQ(periods.size(), c.periodMax > 0 ? 8u : 0u);
        for (float period : periods)
        {
            EXPECT_GE(period, static_cast<float>(c.periodMin) - 0.01f);
            EXPECT_LE(period, static_cast<float>(c.periodMax) + 0.01f);
        }
        if (c.periodMin < c.periodMax)
        {
            EXPECT_GT(*std::max_element(periods.begin(), periods.end()) -
                          *std::min_element(periods.begin(), periods.end()),
                      0.5f);
        }
        EXPECT_EQ(HoldsItsCountdownInAPhase(*emitter), !c.allowMany && c.periodMin > 0);
        level.RemoveEntity(emitter, true);
    }
}

// When the lead phase, the warning phase and the enemy start, in seconds.
struct PhaseTimes
{
    float lead = -1.0f;
    float warning = -1.0f;
    float enemy = -1.0f;
};

// The warning is timed by what the player meets of it: the sound its marker
// makes when it is first drawn.
PhaseTimes RunEmitter(LevelScreen& level, const FakeGameServices& services, EnemyEmitter& emitter,
                      float seconds)
{
    PhaseTimes times;
    const size_t warnings = services.Only("sound Sounds/EnemyWarning").size();
    RecordingDevice device;
    const float dt = 0.05f;
    for (int step = 1; step * dt <= seconds; ++step)
    {
        emitter.OnUpdate(dt);
        Canvas canvas(&device, 1024, 768);
        emitter.DrawOverlay(&canvas);
        canvas.Finish();
        const float t = static_cast<float>(step) * dt;
        if (times.lead < 0.0f && emitter.IsLeadPhase())
            times.lead = t;
        if (times.warning < 0.0f && services.Only("sound Sounds/EnemyWarning").size() > warnings)
            times.warning = t;
        if (times.enemy < 0.0f && !level.GetEnemies().GetRaiders().empty())
            times.enemy = t;
    }
    return times;
}

TEST_F(RaidFixture, TheEnemyAppearsAfterTheLeadTimeAndTheWarning)
{
    Place(BuildingType::MainBuilding, 4, 4);
    for (float delay : {3.0f, 1.5f})
    {
        SCOPED_TRACE(delay);
        Balance::EnemyAppearanceDelay = delay;
        EnemyEmitter* emitter = Emitter({{u"position", u"900 600"},
                                         {u"delay", u"2"},
                                         {u"period", u"100"},
                                         {u"type", u"Bear"},
                                         {u"enemyId", u"raider"}});
        const PhaseTimes times = RunEmitter(level, services, *emitter, 12.0f);
        EXPECT_NEAR(times.lead, 2.0f, 0.06f);
        EXPECT_NEAR(times.warning, 2.0f + delay, 0.11f);
        EXPECT_NEAR(times.enemy, 2.0f + delay + EnemyEmitter::WarningSeconds, 0.16f);
        ASSERT_EQ(level.GetEnemies().GetRaiders().size(), 1u);
        Enemy* enemy = level.GetEnemies().GetRaiders()[0];
        EXPECT_STREQ(enemy->GetName().c_str(), "raider");
        EXPECT_EQ(enemy->GetEnemyType(), EnemyType::Bear);
        EXPECT_EQ(enemy->GetEmitter(), emitter);
        // The next lead phase is a whole period after this one's start.
        EXPECT_NEAR(emitter->GetCountdown(), 100.0f - (12.0f - 2.0f), 0.1f);
        level.RemoveEntity(enemy, true);
        level.RemoveEntity(emitter, true);
    }
}

TEST_F(RaidFixture, AFrozenEmitterResumesWhereItStopped)
{
    EnemyEmitter* emitter = Emitter({{u"delay", u"2"}, {u"period", u"100"}});
    RunEmitter(level, services, *emitter, 1.0f);
    const float left = emitter->GetCountdown();
    level.GetEnemies().SetEmittersActive(String(""), false);
    emitter->SetNeedActivate(true);
    RunEmitter(level, services, *emitter, 10.0f);
    EXPECT_FLOAT_EQ(emitter->GetCountdown(), left);
    EXPECT_FALSE(emitter->IsLeadPhase());
    emitter->SetNeedActivate(false);
    const PhaseTimes times = RunEmitter(level, services, *emitter, 2.0f);
    EXPECT_NEAR(times.lead, 1.0f, 0.06f);
}

TEST_F(RaidFixture, TheLevelScriptFreezesEmittersByName)
{
    EnemyEmitter* named = Emitter({{u"id", u"North"}, {u"delay", u"2"}});
    EnemyEmitter* other = Emitter({{u"id", u"South"}, {u"delay", u"2"}});
    level.GetEnemies().SetEmittersActive(String("north"), false);
    EXPECT_FALSE(Runs(*named));
    EXPECT_TRUE(Runs(*other));
    level.GetEnemies().SetEmittersActive(String("NORTH"), true);
    EXPECT_TRUE(Runs(*named));
}

TEST_F(RaidFixture, TheMarkerStaysOnTheScreenAlongTheWayIn)
{
    // Far off to the right, coming in level with itself: only x moves.
    Vector2 p = EnemyEmitter::ComputeMarkerPoint(Vector2(1500, 300), Vector2(800, 300), 60, 60);
    EXPECT_FLOAT_EQ(p.x, 1024 - 40);
    EXPECT_FLOAT_EQ(p.y, 300);
    // Straight below the screen: only y moves, no division by zero.
    p = EnemyEmitter::ComputeMarkerPoint(Vector2(500, 1000), Vector2(500, 500), 60, 60);
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_FLOAT_EQ(p.x, 500);
    EXPECT_LT(p.y, 768);
    // Along the line from the emitter to the way point.
    p = EnemyEmitter::ComputeMarkerPoint(Vector2(1200, 400), Vector2(800, 200), 60, 60);
    EXPECT_FLOAT_EQ(p.x, 984);
    EXPECT_FLOAT_EQ(p.y, 400 + (984 - 1200) * (200 - 400) / (800.0f - 1200));
    EXPECT_EQ(EnemyEmitter::MarkerImageIndex(1.6f), 0);
    EXPECT_EQ(EnemyEmitter::MarkerImageIndex(1.7f), 1);
    EXPECT_EQ(EnemyEmitter::MarkerImageIndex(2.4f), 2);
}

TEST_F(RaidFixture, DamageToZeroFiresTheKilledEventOnce)
{
    Place(BuildingType::MainBuilding, 4, 4);
    level.GetEconomy().SetResourceAmount(ItemType::Gold, 50);
    services.Profile(); // the player whose trophies count
    Enemy* enemy = Raider(EnemyType::Bear, 20, 20);
    ASSERT_FLOAT_EQ(enemy->GetSpeedFactor(), 1.0f);
    // The player's pointer rests on it, its health bar showing.
    RaiderHealthBar bar;
    enemy->OnMouseEnter();
    // Of its three points of health each hit takes one, and it slows to
    // match.
    enemy->TakeDamage(1.0f);
    EXPECT_FLOAT_EQ(enemy->GetSpeedFactor(), 2.0f / 3.0f);
    enemy->TakeDamage(1.0f);
    EXPECT_TRUE(counter.events.empty());
    EXPECT_FALSE(enemy->IsFleeing());
    enemy->TakeDamage(1.0f);
    ASSERT_EQ(counter.events.size(), 1u);
    EXPECT_EQ(counter.events[0], 0);
    EXPECT_EQ(counter.last, enemy);
    EXPECT_TRUE(enemy->IsFleeing());
    EXPECT_FALSE(enemy->IsHitTestable());
    // Beaten: its bar shows nothing left; it heals, but no hit reaches it
    // any more.
    EXPECT_EQ(bar.Filled(*enemy), 0.0f);
    enemy->OnUpdate(1.0f);
    EXPECT_GT(enemy->GetHealth(), 0.0f);
    enemy->TakeDamage(10.0f);
    enemy->TakeDamage(10.0f);
    EXPECT_EQ(counter.events.size(), 1u);
    // One enemy counts once for the Enemy trophy.
    EXPECT_EQ(services.Profile().trophies[TrophyType::Enemy], 1);
}

TEST_F(RaidFixture, StolenAmountsFollowTheBalance)
{
    struct Case
    {
        const char* name;
        int type, food, gold, wood;
        int item, least, most;
    };
    const Case cases[] = {
        {"gold first, drawn from 5..8", EnemyType::Bear, 50, 50, 50, ItemType::Gold, 5, 8},
        {"no more than the stock", EnemyType::Bear, 50, 3, 50, ItemType::Gold, 3, 3},
        {"wood when there is no gold", EnemyType::Ogre, 50, 0, 20, ItemType::Wood, 4, 4},
        {"food last", EnemyType::Zombie, 1, 0, 0, ItemType::Food, 1, 1},
        {"an empty village gives nothing", EnemyType::Bear, 0, 0, 0, ItemType::None, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StockLevel(level, c.food, c.gold, c.wood);
        // Without a main building to walk to it steals where it came in.
        Enemy* enemy = Raider(c.type, 10, 10);
        const AmountList& stolen = enemy->GetStolenGoods();
        if (c.item == ItemType::None)
        {
            EXPECT_TRUE(stolen.IsZero());
        }
        else
        {
            const int taken = stolen.GetAmount(c.item);
            EXPECT_GE(taken, c.least);
            EXPECT_LE(taken, c.most);
            const int before = c.item == ItemType::Gold   ? c.gold
                               : c.item == ItemType::Wood ? c.wood
                                                          : c.food;
            EXPECT_EQ(level.GetEconomy().GetResourceAmount(c.item), before - taken);
        }
        ASSERT_FALSE(enemy->GetCommands().IsEmpty());
        EXPECT_EQ(enemy->GetTopCommand().task, EnemyTask::RunHome);
        level.RemoveEntity(enemy, true);
    }
}

TEST_F(RaidFixture, ABeatenThiefLeavesItsLootBehind)
{
    level.GetEconomy().SetResourceAmount(ItemType::Gold, 6);
    Enemy* enemy = Raider(EnemyType::Bear, 10, 10);
    const int taken = enemy->GetStolenGoods().GetAmount(ItemType::Gold);
    ASSERT_GT(taken, 0);
    for (int hit = 0; hit < 3; ++hit)
        enemy->TakeDamage(1.0f);
    EXPECT_TRUE(enemy->GetStolenGoods().IsZero());
    ASSERT_EQ(level.GetCollectables().GetItems().size(), 1u);
    EXPECT_EQ(level.GetCollectables().GetItems()[0]->GetContents().GetAmount(ItemType::Gold),
              taken);
}

TEST_F(RaidFixture, AFireRaiserSetsAlightOnItsWayTheBuildingsItsKindReachesThatCanBurn)
{
    // Houses are set alight from 150 pixels; huts have no such reach.
    std::string withReach = kRaidBalance;
    withReach.replace(withReach.find("</Constructions>"), 0,
                      "  <House squaresOccupied=\"2 2\" maxTenants=\"2\" "
                      "radiusForFireraiser=\"150\"/>\n"
                      "  <Hut squaresOccupied=\"2 2\" maxTenants=\"2\"/>\n");
    balance.Load(withReach);
    Place(BuildingType::MainBuilding, 4, 4);
    Building* house = Place(BuildingType::House, 10, 7);
    Building* hut = Place(BuildingType::Hut, 13, 7);
    Building* fireproof = CreateBuilding(BuildingType::House).release();
    level.AddEntity(fireproof);
    LevelElement element;
    element.attributes.push_back({u"isFireproof", u"true"});
    fireproof->ReadXml(element);
    ASSERT_TRUE(fireproof->PlaceAt(10, 2));
    fireproof->FinishPlacement();

    // A bear walking the same way sets nothing alight.
    Enemy* bear = Raider(EnemyType::Bear, 16.5f, 5.5f);
    Run(bear, 10.0f);
    EXPECT_FALSE(house->IsBurning());

    Enemy* raiser = Raider(EnemyType::Fireraiser, 16.5f, 5.5f);
    for (int frame = 0; frame < 400 && !house->IsBurning(); ++frame)
        raiser->OnUpdate(0.05f);
    EXPECT_TRUE(house->IsBurning());
    Run(raiser, 10.0f);
    EXPECT_FALSE(hut->IsBurning());
    EXPECT_FALSE(fireproof->IsBurning());
}

TEST_F(RaidFixture, WoundsSlowWalkingOnlyDownToAFloor)
{
    Place(BuildingType::MainBuilding, 4, 4);
    level.GetEconomy().SetResourceAmount(ItemType::Gold, 0);
    Enemy* enemy = Raider(EnemyType::Ogre, 20, 20);
    ASSERT_EQ(enemy->GetTopCommand().task, EnemyTask::Steal);
    EXPECT_FLOAT_EQ(enemy->GetMoveSpeed(), 20.0f);
    enemy->TakeDamage(5.7f); // 0.3 of 6 left: a twentieth, below the floor
    EXPECT_NEAR(enemy->GetMoveSpeed(), 20.0f * 0.15f, 1e-4);
    enemy->SetTask(EnemyTask::RunHome, nullptr);
    // Running home with loot is slowed in full proportion.
    EXPECT_NEAR(enemy->GetMoveSpeed(), 30.0f * (0.3f / 6.0f), 1e-4);
    level.GetEnemies().PanicAll();
    EXPECT_FLOAT_EQ(enemy->GetMoveSpeed(), 50.0f);
}

TEST_F(RaidFixture, AnEnemyWalksItsWayPointsThenGoesForTheMainBuilding)
{
    Place(BuildingType::MainBuilding, 4, 4);
    auto* enemy = new Enemy(0, EnemyType::Zombie, false);
    level.AddEntity(enemy);
    const Vector2 start = level.GetGrid().GridToScreen(20, 20);
    const Vector2 way = level.GetGrid().GridToScreen(15, 20);
    Array<IntPoint> points;
    points.Add(IntPoint(int(way.x), int(way.y)));
    enemy->StartAtEmitter(IntPoint(int(start.x), int(start.y)), points);
    EXPECT_EQ(enemy->GetCommands()[0].action, EnemyAction::WayPointReached);
    // It passes through the way point on its way.
    float nearest = (enemy->GetMapPosition() - way).Length();
    for (int step = 0; step < 2000 && enemy->GetTopCommand().task == EnemyTask::WayPoints; ++step)
    {
        enemy->OnUpdate(0.05f);
        nearest = std::min(nearest, (enemy->GetMapPosition() - way).Length());
    }
    EXPECT_LT(nearest, 2.0f);
    EXPECT_EQ(enemy->GetTopCommand().task, EnemyTask::Steal);
    EXPECT_EQ(enemy->GetCommands()[0].action, EnemyAction::StealHere);
}

} // namespace

namespace
{
// A hammer pointer of six frames at 10 frames a second, frame i in a picture
// i + 10 pixels wide, its anchor 3 pixels right and 5 down of its corner.
struct HammerCursor
{
    HammerCursor()
    {
        auto* sequence = new AnimationSequence();
        sequence->name = "Default";
        sequence->fps = 10;
        for (int i = 0; i < 6; ++i)
        {
            ImageData image;
            image.width = 10 + i;
            image.height = 10;
            image.format = PixelFormatA8R8G8B8;
            animation.textures.Add(new Bitmap(image, false));
            AnimationFrame frame;
            frame.image = animation.textures[i];
            frame.rectangle = IntRect(0, 0, 10 + i, 10);
            frame.offset = Vector2(-3.0f, -5.0f);
            sequence->frames.Add(frame);
        }
        animation.sequences.Add(sequence);
        ingameResources.slots[IngameResources::CursorHammer] = &animation;
    }
    ~HammerCursor() { ingameResources.slots[IngameResources::CursorHammer] = nullptr; }
    // The frame the pointer shows, by its width; -1 for the window's pointer.
    static int Shown(const FakeGameServices& services)
    {
        return services.customCursor != nullptr ? int(services.customCursorPart.w) - 10 : -1;
    }

    Animation animation;
};
} // namespace

// Over a raider the pointer is the hammer: it strikes (frame 4) on a click,
// swings on through its frames, rests on release and goes when the pointer
// leaves or the raider leaves the level.
TEST_F(RaidFixture, TheHammerPointerFollowsThePlayersBlows)
{
    HammerCursor hammer;
    Place(BuildingType::MainBuilding, 4, 4);
    Enemy* enemy = Raider(EnemyType::Ogre, 20, 20);
    EXPECT_EQ(HammerCursor::Shown(services), -1);
    enemy->OnMouseEnter();
    EXPECT_EQ(HammerCursor::Shown(services), 0);
    EXPECT_FLOAT_EQ(services.customCursorHotspot.x, 3.0f);
    EXPECT_FLOAT_EQ(services.customCursorHotspot.y, 5.0f);
    enemy->OnClick(0.0f, 0.0f, 1);
    EXPECT_EQ(HammerCursor::Shown(services), 4);
    enemy->OnUpdate(0.25f);
    EXPECT_EQ(HammerCursor::Shown(services), 2);
    enemy->OnRelease(0.0f, 0.0f, 1);
    EXPECT_EQ(HammerCursor::Shown(services), 0);
    enemy->OnMouseLeave();
    EXPECT_EQ(HammerCursor::Shown(services), -1);

    enemy->OnMouseEnter();
    level.RemoveEntity(enemy, true);
    EXPECT_EQ(HammerCursor::Shown(services), -1);
}

// The Savage and the Fireraiser carry a burning torch that walks with them;
// it goes out when they turn for home, flee or leave the level.
TEST_F(RaidFixture, TorchBearersCarryTheirTorchUntilTheyTurnBack)
{
    Place(BuildingType::MainBuilding, 4, 4);
    auto onLevel = [&](const LevelEntity* entity)
    {
        const auto& all = level.GetEntities();
        return std::find(all.begin(), all.end(), entity) != all.end();
    };
    // The torch an enemy carries, where the player sees it burn: the one
    // torch flame on the level at the enemy's feet (null: none, or no one).
    auto torchOf = [&](const Enemy* enemy) -> BuildingEffect*
    {
        BuildingEffect* found = nullptr;
        for (BuildingEffect* flames : EntitiesOn<BuildingEffect>(level))
        {
            const Vector2 offset = flames->GetMapPosition() - enemy->GetMapPosition();
            if (flames->GetEffectKind() != BuildingEffect::Torch || std::abs(offset.x) > 0.5f ||
                std::abs(offset.y - 5.0f) > 0.5f)
                continue;
            if (found != nullptr)
                return nullptr;
            found = flames;
        }
        return found;
    };
    struct Case
    {
        int type;
        bool torch;
    };
    for (const Case& c : {Case{EnemyType::Bear, true}, Case{EnemyType::Ogre, false},
                          Case{EnemyType::Zombie, false}, Case{EnemyType::Fireraiser, true}})
    {
        SCOPED_TRACE(c.type);
        Enemy* enemy = Raider(c.type, 20, 20);
        ASSERT_EQ(torchOf(enemy) != nullptr, c.torch);
        if (!c.torch)
            continue;
        BuildingEffect* torch = torchOf(enemy);
        EXPECT_EQ(torch->GetEffectKind(), BuildingEffect::Torch);
        EXPECT_TRUE(onLevel(torch));
        Run(enemy, 0.5f);
        ASSERT_EQ(torchOf(enemy), torch);
        EXPECT_FLOAT_EQ(torch->GetMapPosition().x, enemy->GetMapPosition().x);
        EXPECT_FLOAT_EQ(torch->GetMapPosition().y, enemy->GetMapPosition().y + 5.0f);
    }
    const std::vector<Enemy*> raiders = level.GetEnemies().GetRaiders();
    ASSERT_EQ(raiders.size(), 4u);
    // Beaten, the Savage flees without its torch.
    BuildingEffect* savageTorch = torchOf(raiders[0]);
    ASSERT_NE(savageTorch, nullptr);
    raiders[0]->TakeDamage(10.0f);
    EXPECT_EQ(torchOf(raiders[0]), nullptr);
    EXPECT_FALSE(onLevel(savageTorch));
    // Taken off the level, the Fireraiser's goes with it.
    BuildingEffect* fireTorch = torchOf(raiders[3]);
    ASSERT_NE(fireTorch, nullptr);
    level.RemoveEntity(raiders[3], true);
    EXPECT_FALSE(onLevel(fireTorch));
}

// ---- Named conditions: the level names an enemy by its entity name, so a
// script can wait for one raider to be beaten.
TEST_F(RaidFixture, ABeatenEnemyEndsTheConditionsThatNameItOnly)
{
    Place(BuildingType::MainBuilding, 4, 4);
    Enemy* wolf = Raider(EnemyType::Bear, 20, 20);
    wolf->SetName("wolf");
    Raider(EnemyType::Bear, 22, 20)->SetName("bear");
    struct Case
    {
        const char* name;
        bool fired;
    };
    const Case cases[] = {{"Enemy.Killed.Wolf", true},
                          {"Enemy.Killed.bear", false},
                          {"Enemy.Killed", true},
                          {"Human.MoveFinished.wolf", false}};
    std::vector<DialogEventCondition*> conditions;
    for (const Case& c : cases)
        conditions.push_back(level.GetDialogs().CreateEventCondition(String(c.name)));
    wolf->TakeDamage(10.0f);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(conditions[i]->HasFired(), cases[i].fired) << cases[i].name;
}

// ---- Highlighting: the raiders a kill goal wants blink until they flee, and
// every one stops once the goal is met.
TEST_F(RaidFixture, AKillGoalMakesTheRaidersThatStillAttackBlink)
{
    Place(BuildingType::MainBuilding, 4, 4);
    auto made = std::make_unique<KillEnemiesGoal>(level);
    KillEnemiesGoal* goal = made.get();
    goal->ParseAttribute(u"count", u"2");
    goal->Start();
    level.GetGoals().Add(std::move(made));
    const std::vector<Enemy*> raiders = {Raider(EnemyType::Bear, 20, 20),
                                         Raider(EnemyType::Bear, 22, 20),
                                         Raider(EnemyType::Bear, 24, 20)};
    auto blinking = [&](bool synced)
    {
        std::string out;
        for (size_t i = 0; i < raiders.size(); ++i)
            if (raiders[i]->IsBlinking() && raiders[i]->IsBlinkSynced() == synced)
                out += std::to_string(i);
        return out;
    };
    EXPECT_EQ(blinking(false) + blinking(true), "") << "no raider blinks before a goal wants it";
    level.GetGoals().Update();
    EXPECT_EQ(blinking(false), "012");
    goal->SetHovered(true);
    level.GetGoals().Update();
    EXPECT_EQ(blinking(true), "012");
    raiders[0]->TakeDamage(10.0f);
    level.GetGoals().Update();
    EXPECT_EQ(blinking(true), "12") << "a fleeing raider stops";
    raiders[1]->TakeDamage(10.0f);
    level.GetGoals().Update();
    ASSERT_TRUE(goal->IsMetNow());
    EXPECT_EQ(blinking(true) + blinking(false), "") << "the goal is met";
}
