// What the start, the cancel and the end of a building's work do to the
// villagers and the level around it: the fireworks over the village and the
// celebration under them, who is sent away by a cancel or an upgrade, the
// wishes that end with the last leisure building of their kind, the smoke,
// steam, butterflies and sparkles over the sites, and the delayed sound.
#include "VillagerWorkFixture.h"

#include "game/app/common/ItemType.h"
#include "game/buildings/BuildingRequest.h"
#include "game/decor/BuildingEffect.h"
#include "game/decor/ButterflySwarm.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelSound.h"
#include "tests/game/support/BuildingOverlayView.h"
#include "tests/game/support/VillageFireworks.h"
#include "tests/support/WidgetSearch.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// The costTime values of 2 and 4 are small on purpose of the loops below: WorkUntilDone gives up
// after 2000 frames of 0.1 s, or 200 s. The footprints matter as well, because expected points are
// computed from them. The Brand's 1 by 1 puts its smoke at 4.5, 4.5 when it stands at 4, 4, and
// the Cauldron's 2 by 2 enters the place of its steam.
const char* const kEffectsBalance =
    "<?xml version=\"1.0\"?>\n"
    "<Balance>\n"
    "<Constructions>\n"
    "  <MainBuilding squaresOccupied=\"3 3\" maxTenants=\"0\"/>\n"
    "  <House squaresOccupied=\"2 2\" cost=\"Wood:5\" costTime=\"4\" maxConstructors=\"2\" "
    "maxTenants=\"2\"><Upgrade cost=\"Wood:5\" costTime=\"4\" maxTenants=\"3\"/></House>\n"
    "  <ForesterHut squaresOccupied=\"2 2\" maxWorkers=\"2\" costTime=\"4\" maxConstructors=\"2\">"
    "<Upgrade costTime=\"4\"/></ForesterHut>\n"
    "  <Cauldron squaresOccupied=\"2 2\" maxWorkers=\"2\" incomeTime=\"2\"/>\n"
    "  <Theatre squaresOccupied=\"3 2\" maxWorkers=\"2\"/>\n"
    "  <BathHouse squaresOccupied=\"2 2\" maxWorkers=\"2\" costTime=\"4\" "
    "maxConstructors=\"2\"/>\n"
    "  <Brand squaresOccupied=\"1 1\" costTime=\"2\" maxConstructors=\"1\"/>\n"
    "  <Idol squaresOccupied=\"2 2\" costTime=\"2\" maxConstructors=\"1\"/>\n"
    "  <Mine squaresOccupied=\"2 2\" costTime=\"2\" maxConstructors=\"1\"/>\n"
    "  <DragonNest squaresOccupied=\"2 2\" maxWorkers=\"1\" costTime=\"2\" "
    "maxConstructors=\"1\"/>\n"
    "</Constructions>\n"
    "</Balance>\n";

// The searches here walk the widget tree instead of asking a building for its effects, so they
// count what really hangs in the level or in one of its layers.
struct ActionEffects : VillagerWorkFixture
{
    ActionEffects()
    {
        // The balance must be loaded before a test body places its buildings, since their
        // footprints and work times come from it. The wood pays for the upgrades, which cost 5
        // each.
        balance.Load(kEffectsBalance);
        level.GetEconomy().ChangeResources(AmountList(ItemType::Wood, 100), nullptr, false);
    }
    // A builder comes and works on the action until it is over, then leaves
    // the level.
    void WorkUntilDone(Building& building, int action)
    {
        // Only this building is updated, not the level, so the clocks of the level stand still
        // meanwhile. The builders are kept in a list so that exactly these are sent away again. A
        // failing assertion ends this helper alone; the calling test goes on.
        const std::vector<Stovik*> builder = SendBuilders(level, &building, 1);
        for (int frame = 0; frame < 2000 && building.GetState() == action; ++frame)
            building.OnUpdate(0.1f);
        SendAway(level, builder);
        ASSERT_NE(building.GetState(), action);
    }
    // Counts only lines that equal the text as a whole; a longer line that contains it does not
    // count.
    int Count(const std::string& line) const
    {
        return static_cast<int>(std::count(services.log.begin(), services.log.end(), line));
    }
    // The smoke or steam of the kind that the level draws at the map point.
    std::vector<BuildingEffect*> EffectsAt(int kind, const Vector2& at)
    {
        // Kind and map point must both match, so smoke of the same kind over a neighbouring
        // building is left out.
        return FindInTree<BuildingEffect>(
            &level, [&](const BuildingEffect& effect)
            { return effect.GetEffectKind() == kind && effect.GetMapPosition() == at; });
    }
    std::vector<BuildingEffect*> Effects(int kind)
    {
        return FindInTree<BuildingEffect>(&level, [kind](const BuildingEffect& effect)
                                          { return effect.GetEffectKind() == kind; });
    }
    // The one effect of the kind at the point, emitting on the level; null
    // (with a failure) for none or more than one.
    BuildingEffect* EmittingAt(int kind, const Vector2& at)
    {
        // The count is checked with EXPECT and an early return, because a gtest ASSERT cannot be
        // used in a function that returns a value. Callers therefore have to check for null before
        // they use the result.
        const std::vector<BuildingEffect*> found = EffectsAt(kind, at);
        EXPECT_EQ(found.size(), 1u);
        if (found.size() != 1)
            return nullptr;
        EXPECT_TRUE(found[0]->IsEmitting());
        return found[0];
    }
    // The sparkles of the preset that the given layer draws.
    static std::vector<ParticleEmitter*> EmittersIn(const Widget* layer, int kind)
    {
        // The search starts at the given layer, so callers choose by the argument whether they
        // look at the interface layer or at the hint overlay.
        return FindInTree<ParticleEmitter>(layer, [kind](const ParticleEmitter& emitter)
                                           { return emitter.GetKind() == kind; });
    }
    // The middle of a building's picture, where its swarm flies.
    static Vector2 Middle(const Building& building)
    {
        const Rect& r = building.GetRect();
        return Vector2(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
    }
};

// One villager is free and one is at work when the show starts. Both become happy, but only the
// free one gets the celebration as a task. The second half follows the end of the show and the
// reload time after it.
TEST_F(ActionEffects, FireworksLightFiveRocketsAndTheVillageCelebratesUntilTheyEnd)
{
    RecordingVillager* idle = AddVillagerAt(5, 5);
    Building* house = Place(BuildingType::House, 4, 8);
    RecordingVillager* busy = AddVillagerAt(6, 6);
    // Put sets the villager's task without adding it to the recorded ones, so the -1 expected from
    // LastTask below means that the show gave this worker nothing to do.
    busy->Put(StovikTask::Work, house);

    main->OnCreatureEvent(BuildingRequest::Fireworks, nullptr);
    ASSERT_EQ(main->GetState(), BuildingAction::Fireworks);
    EXPECT_TRUE(level.GetEconomy().IsFireworksOn());
    EXPECT_EQ(idle->LastTask(), StovikTask::ShortCelebration);
    EXPECT_EQ(busy->LastTask(), -1) << "the worker keeps at it";
    EXPECT_TRUE(idle->HasTimedEffect(EffectHappy));
    EXPECT_TRUE(busy->HasTimedEffect(EffectHappy));
    // The pointers are taken during the show and used again after it, so the emitters have to
    // outlive the action; at its end their repeat count drops to 0 while they still exist.
    const std::vector<ParticleEmitter*> rockets = VillageFireworks(level);
    ASSERT_EQ(rockets.size(), size_t{Building::FireworkCount});
    for (int i = 0; i < Building::FireworkCount; ++i)
    {
        SCOPED_TRACE(i);
        const ParticleEmitter* rocket = rockets[static_cast<size_t>(i)];
        ASSERT_NE(rocket, nullptr);
        EXPECT_TRUE(rocket->IsActive());
        EXPECT_GE(rocket->GetRepeatCount(), ParticleEmitter::kRepeatForever);
        const Vector2 at = rocket->GetPosition();
        // The rockets keep a margin of 100 on each side of a 1024 by 768 area: 1024 - 100 = 924
        // and 768 - 100 = 668. The lower bounds are included, the upper ones are not.
        EXPECT_TRUE(at.x >= 100.0f && at.x < 924.0f && at.y >= 100.0f && at.y < 668.0f);
        // The first goes up at once, the others wait their turn.
        if (i == 0)
            EXPECT_GE(rocket->GetSystem().clock, 0.0f);
        else
            EXPECT_LT(rocket->GetSystem().clock, 0.0f);
        const Color colour = rocket->GetSystem().color;
        // The colour is picked at random among strong ones, so the test asks only for the property
        // they share: at least one channel is 0.
        EXPECT_TRUE(colour.red == 0 || colour.green == 0 || colour.blue == 0);
        EXPECT_EQ(colour.alpha, 255);
    }

    // The loop allows 100 s and stops in the frame in which the show ends. Since only the main
    // building is updated, the happiness checked below is taken from the villagers by the building
    // and does not simply run out.
    for (int frame = 0; frame < 1000 && main->GetState() == BuildingAction::Fireworks; ++frame)
        main->OnUpdate(0.1f);
    EXPECT_EQ(main->GetState(), BuildingAction::Idle);
    EXPECT_FALSE(level.GetEconomy().IsFireworksOn());
    EXPECT_FALSE(idle->HasTimedEffect(EffectHappy));
    EXPECT_FALSE(busy->HasTimedEffect(EffectHappy));
    for (int i = 0; i < Building::FireworkCount; ++i)
        EXPECT_EQ(rockets[static_cast<size_t>(i)]->GetRepeatCount(), 0) << i;
    // They reload for the balance's whole time before the player (who owns
    // them) can set them off again.
    services.Profile().SetItem(ItemType::ItemFireworks, true);
    level.GetEconomy().ApplyItemBonuses();
    // Adding 0.5 rounds to the nearest frame; a quotient such as 299.99 would otherwise be cut to
    // 299. For a reload time of 30 s this gives 300 frames: 299 run first and must not be enough,
    // then two more make 301, so small float errors in the summed steps cannot decide the result.
    const int reloadFrames = static_cast<int>(Balance::FireworkBoostReloadTime / 0.1f + 0.5f);
    int request = 0;
    for (int frame = 0; frame < reloadFrames - 1; ++frame)
        main->OnUpdate(0.1f);
    // The main building may ask for something else while it reloads, so a true answer alone is no
    // failure. The call stands on the left of the && because it fills in request, which the right
    // side reads.
    EXPECT_FALSE(main->GetNeededTask(request, nullptr) && request == BuildingRequest::Fireworks)
        << "still reloading";
    for (int frame = 0; frame < 2; ++frame)
        main->OnUpdate(0.1f);
    EXPECT_TRUE(main->GetNeededTask(request, nullptr));
    EXPECT_EQ(request, BuildingRequest::Fireworks);
}

struct CancelCase
{
    const char* what;
    int type;
    int action;
    // True when the cancel must send the builder to his next job; false when he must get no new
    // task at all.
    bool evicts;
};

// Both kinds of upgrade are listed for the same hut, because the outcome depends on the action and
// not on the building: the plain one sends its builder off, the one by its own workers leaves him
// alone.
const CancelCase kCancels[] = {
    {"upgrade", BuildingType::ForesterHut, BuildingAction::Upgrade, true},
    {"demolition", BuildingType::House, BuildingAction::Demolish, true},
    {"putting out a fire", BuildingType::House, BuildingAction::PutOutFire, true},
    {"upgrade by its own workers", BuildingType::ForesterHut, BuildingAction::UpgradeByOwnWorkers,
     false},
    {"exploring", BuildingType::House, BuildingAction::Explore, false},
};

TEST_F(ActionEffects, ACancelStopsTheDustAndSendsTheBuildersOffOnlyFromBuildingWork)
{
    for (int frame = 0; frame < 3; ++frame)
        services.AddImage("Images/Particles/ConstructSmoke" + std::to_string(frame), 16, 16);
    // The buildings of earlier cases stay on the map, so each case takes a new place. The columns
    // are 2, 5, 8, 11 and 14, which leaves one free column between footprints two squares wide.
    int column = 2;
    for (const CancelCase& c : kCancels)
    {
        SCOPED_TRACE(c.what);
        Building* building = Place(c.type, column, 4);
        column += 3;
        ASSERT_TRUE(building->StartAction(c.action, false));
        // The column has already moved on to the next case, so 3 is taken off again: in the first
        // case it is 5 and the villager stands at 2, 7, below his building at 2, 4.
        RecordingVillager* builder = AddVillagerAt(column - 3, 7);
        builder->Put(StovikTask::Build, building);
        building->StartDust(1);
        // The dust is checked before the cancel too; without this the 0 afterwards would also hold
        // for a building that never raised any.
        ASSERT_EQ(BuildingOverlayView().DustShown(*building), 15);
        ASSERT_TRUE(building->StartAction(BuildingAction::Cancel, false));
        EXPECT_EQ(BuildingOverlayView().DustShown(*building), 0);
        EXPECT_EQ(builder->LastTask(), c.evicts ? StovikTask::NextJob : -1);
    }
}

// The house and the hut are upgraded in the same way, but only the resident of the house is told
// to leave. The worker of the hut keeps his place and hears nothing.
TEST_F(ActionEffects, AHomeSendsItsIdleFamilyOutBeforeTheUpgradeStarts)
{
    Building* house = Place(BuildingType::House, 4, 4);
    RecordingVillager* resident = AddVillagerAt(4, 7);
    resident->Put(StovikTask::GoHome, house);
    Building* hut = Place(BuildingType::ForesterHut, 8, 4);
    RecordingVillager* worker = AddVillagerAt(8, 7);
    worker->Put(StovikTask::Work, hut);

    ASSERT_TRUE(house->StartAction(BuildingAction::Upgrade, false));
    EXPECT_EQ(resident->LastTask(), StovikTask::Idle);
    EXPECT_EQ(resident->LastTarget(), house);
    ASSERT_TRUE(hut->StartAction(BuildingAction::Upgrade, false));
    EXPECT_EQ(worker->LastTask(), -1);
}

// The bather is the control: his wish has to survive both demolitions, which shows that only
// wishes for the vanished kind of building are ended. His bath house must stand for that.
TEST_F(ActionEffects, TheLastTheatreTakenAwayEndsEveryTheatreWish)
{
    Building* first = Place(BuildingType::Theatre, 4, 4);
    Building* second = Place(BuildingType::Theatre, 4, 8);
    Place(BuildingType::BathHouse, 8, 4);
    RecordingVillager* fan = AddVillagerAt(9, 9);
    fan->SetWish(WishTheatre);
    RecordingVillager* bather = AddVillagerAt(10, 9);
    bather->SetWish(WishBath);
    ASSERT_TRUE(fan->HasTimedEffect(EffectTheatreWish));

    // Demolished in the usual way: the update ends the demolition.
    ASSERT_TRUE(first->StartAction(BuildingAction::Demolish, false));
    // One update of 0.1 s ends the demolition without a builder; the Theatre's entry in the
    // balance gives no costTime.
    first->OnUpdate(0.1f);
    EXPECT_TRUE(fan->HasTimedEffect(EffectTheatreWish)) << "another theatre still stands";
    ASSERT_TRUE(second->StartAction(BuildingAction::Demolish, false));
    second->OnUpdate(0.1f);
    EXPECT_FALSE(fan->HasTimedEffect(EffectTheatreWish));
    EXPECT_TRUE(bather->HasTimedEffect(EffectBathWish));
}

TEST_F(ActionEffects, AFirePutOutEndsTheFrightOfTheFirefighters)
{
    Building* house = Place(BuildingType::House, 4, 4);
    house->SetOnFire();
    ASSERT_TRUE(house->StartAction(BuildingAction::PutOutFire, false));
    RecordingVillager* firefighter = AddVillagerAt(4, 7);
    firefighter->Put(StovikTask::Build, house);
    // The panic is given for 30 s and the level is not updated while the fire is fought, so its
    // absence at the end comes from the finished action and not from its own clock.
    firefighter->AddEffect(EffectFirePanic, 30.0f);
    WorkUntilDone(*house, BuildingAction::PutOutFire);
    EXPECT_FALSE(house->IsBurning());
    EXPECT_FALSE(firefighter->HasTimedEffect(EffectFirePanic));
}

TEST_F(ActionEffects, TheCauldronSteamsWhileItHasGuestsAndBubblesWithItsEatingSound)
{
    level.GetEconomy().ChangeResources(AmountList(ItemType::Food, 50), nullptr, false);
    Building* cauldron = Place(BuildingType::Cauldron, 4, 4);
    // The steam rises over the pot, a little behind the footprint's middle.
    const Vector2 pot = level.GetGrid().GridToScreen(4.0f + 2 * 0.5f, 4.0f + 2 * 0.4f);
    // The pot is at grid point 5.0, 4.8, while the middle of the footprint is 5.0, 5.0. A newly
    // placed cauldron steams before its first guest has come. The pointer is kept to ask the same
    // effect again after the meal.
    BuildingEffect* steam = EmittingAt(BuildingEffect::CauldronFire, pot);
    ASSERT_NE(steam, nullptr);
    // The bubbles over the pot, drawn in the interface layer.
    const std::vector<ParticleEmitter*> bubbles =
        EmittersIn(LinkOf(level.GetLevelHud()).GetWidget(), PlacementRise);
    ASSERT_EQ(bubbles.size(), 1u);
    ParticleEmitter* bubbling = bubbles[0];
    EXPECT_EQ(bubbling->GetParent(), LinkOf(level.GetLevelHud()).GetWidget());
    const Rect& box = cauldron->GetRect();
    EXPECT_EQ(bubbling->GetPosition(), Vector2(box.x + box.w / 2.0f, box.y + 50.0f));
    EXPECT_FALSE(bubbling->IsActive()) << "nobody eats yet";

    RecordingVillager* guest = AddVillagerAt(4, 7);
    guest->AddEffect(EffectFoodWish, 60.0f);
    cauldron->OnCreatureEvent(BuildingRequest::Food, guest);
    ASSERT_EQ(cauldron->GetMembers().GetCount(), 1);
    // The guest is a member as soon as the event is handled, but sound and bubbles are checked
    // only after an update, in which the building reacts to having members.
    cauldron->OnUpdate(0.1f);
    EXPECT_EQ(level.GetSound().GetAmbientRefCount(1), 1);
    EXPECT_TRUE(bubbling->IsActive());
    EXPECT_GE(bubbling->GetRepeatCount(), ParticleEmitter::kRepeatForever);

    // The meal is over and nobody waits: the fire dies down, the pot falls
    // silent.
    for (int frame = 0; frame < 100 && !cauldron->GetMembers().IsEmpty(); ++frame)
        cauldron->OnUpdate(0.1f);
    ASSERT_TRUE(cauldron->GetMembers().IsEmpty());
    // The steam must have stopped by the update that emptied the cauldron, so it is checked before
    // the next one. The sound and the bubbles are given one more update.
    EXPECT_FALSE(steam->IsEmitting());
    cauldron->OnUpdate(0.1f);
    EXPECT_EQ(level.GetSound().GetAmbientRefCount(1), 0);
    EXPECT_EQ(bubbling->GetRepeatCount(), 0);

    // A new guest lights it again.
    RecordingVillager* next = AddVillagerAt(5, 7);
    next->AddEffect(EffectFoodWish, 60.0f);
    cauldron->OnCreatureEvent(BuildingRequest::Food, next);
    // EmittingAt accepts exactly one effect at the pot, so this also fails if a second steam were
    // added beside the old one.
    EXPECT_NE(EmittingAt(BuildingEffect::CauldronFire, pot), nullptr);
}

TEST_F(ActionEffects, ABrandSmokesOnceBuiltAndARepairedMineFromTwoChimneys)
{
    Building* lit = Place(BuildingType::Brand, 4, 4);
    const Vector2 litFire = level.GetGrid().GridToScreen(4.5f, 4.5f);
    ASSERT_EQ(EffectsAt(BuildingEffect::Brand, litFire).size(), 1u);
    EXPECT_TRUE(EffectsAt(BuildingEffect::Brand, litFire)[0]->IsVisible());

    Building* site = PlaceSite(BuildingType::Brand, 6, 4);
    // The site already has its fire, only invisible. The list is kept over the construction, so
    // the last check on it shows that this same effect is made visible and not replaced.
    const std::vector<BuildingEffect*> siteFire =
        EffectsAt(BuildingEffect::Brand, level.GetGrid().GridToScreen(6.5f, 4.5f));
    ASSERT_EQ(siteFire.size(), 1u);
    EXPECT_FALSE(siteFire[0]->IsVisible());
    ASSERT_TRUE(site->StartAction(BuildingAction::Construct, false));
    WorkUntilDone(*site, BuildingAction::Construct);
    EXPECT_TRUE(siteFire[0]->IsVisible());

    // A mine smokes only once it has been repaired.
    Building* mine = PlaceBurntOut(BuildingType::Mine, 8, 8);
    EXPECT_EQ(Effects(BuildingEffect::Brand).size(), 2u) << "the two brands' alone";
    ASSERT_TRUE(mine->StartAction(BuildingAction::Repair, false));
    WorkUntilDone(*mine, BuildingAction::Repair);
    const Vector2 at = mine->GetPosition();
    // The two chimneys are fixed offsets from the mine's position. With the two brands they make
    // four effects, and three once the first brand is taken away.
    EXPECT_NE(EmittingAt(BuildingEffect::Brand, Vector2(at.x + 102.0f, at.y + 170.0f)), nullptr);
    EXPECT_NE(EmittingAt(BuildingEffect::Brand, Vector2(at.x + 200.0f, at.y + 154.0f)), nullptr);
    EXPECT_EQ(Effects(BuildingEffect::Brand).size(), 4u);

    // Taken off the map, the smoke goes with it.
    lit->RemoveFromMap(false);
    EXPECT_TRUE(EffectsAt(BuildingEffect::Brand, litFire).empty());
    EXPECT_EQ(Effects(BuildingEffect::Brand).size(), 3u);
}

TEST_F(ActionEffects, AnIdolBringsButterfliesWhenBuiltOrPlacedBuilt)
{
    Building* standing = Place(BuildingType::Idol, 4, 4);
    const std::vector<ButterflySwarm*> first = FindInTree<ButterflySwarm>(&level);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->GetLevel(), &level);
    EXPECT_EQ(first[0]->GetMapPosition(), Middle(*standing));
    // Swarms differ by how the idol came to stand: one placed finished has a half height of 35,
    // one built from a site has 25.
    EXPECT_EQ(first[0]->GetCount(), 3);
    EXPECT_EQ(first[0]->GetHalfHeight(), 35);
    EXPECT_FALSE(first[0]->IsSaved());

    Building* site = PlaceSite(BuildingType::Idol, 8, 4);
    EXPECT_EQ(FindInTree<ButterflySwarm>(&level).size(), 1u) << "none over the site";
    ASSERT_TRUE(site->StartAction(BuildingAction::Construct, false));
    WorkUntilDone(*site, BuildingAction::Construct);
    const std::vector<ButterflySwarm*> built =
        FindInTree<ButterflySwarm>(&level, [&](const ButterflySwarm& swarm)
                                   { return swarm.GetMapPosition() == Middle(*site); });
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0]->GetHalfHeight(), 25);
    EXPECT_EQ(FindInTree<ButterflySwarm>(&level).size(), 2u);
}

TEST_F(ActionEffects, TheBathHouseStartsItsSoundAMomentAfterItIsBuilt)
{
    Building* bath = PlaceSite(BuildingType::BathHouse, 4, 4);
    ASSERT_TRUE(bath->StartAction(BuildingAction::Construct, false));
    // The log is emptied after the start of the construction, so that only sounds from the work
    // itself and later are counted.
    services.log.clear();
    WorkUntilDone(*bath, BuildingAction::Construct);
    EXPECT_EQ(Count("channel Sounds/BLD_Bath"), 0);
    for (int frame = 0; frame < 6; ++frame)
        bath->OnUpdate(0.1f);
    EXPECT_EQ(Count("channel Sounds/BLD_Bath"), 0) << "0.6 s";
    // After 0.6 s there must be silence and after 0.9 s exactly one start. The gap leaves room for
    // rounding in the summed steps, and the count of 1 also rules out a start in every frame.
    for (int frame = 0; frame < 3; ++frame)
        bath->OnUpdate(0.1f);
    EXPECT_EQ(Count("channel Sounds/BLD_Bath"), 1);
}

TEST_F(ActionEffects, AnUpgradeDuringPlaySparklesOnItsNewStar)
{
    services.AddImage("Images/Constructions/Star", 20, 16);
    Building* house = Place(BuildingType::House, 4, 4);
    // The level has to be running before the upgrade, as the sparkle belongs to one that happens
    // during play. At this point the emitters exist but are idle.
    level.OnUpdate(2.0f);
    EXPECT_EQ(EmittersIn(LinkOf(level.GetLevelHud()).GetWidget(), PlacementSparkle).size(), 2u)
        << "the main building's and the house's, ready";
    for (const ParticleEmitter* idle :
         EmittersIn(LinkOf(level.GetLevelHud()).GetWidget(), PlacementSparkle))
        EXPECT_FALSE(idle->IsActive());
    ASSERT_TRUE(house->StartAction(BuildingAction::Upgrade, false));
    WorkUntilDone(*house, BuildingAction::Upgrade);
    const std::vector<ParticleEmitter*> sparkles = FindInTree<ParticleEmitter>(
        LinkOf(level.GetLevelHud()).GetWidget(), [](const ParticleEmitter& emitter)
        { return emitter.GetKind() == PlacementSparkle && emitter.IsActive(); });
    ASSERT_EQ(sparkles.size(), 1u);
    EXPECT_EQ(sparkles[0]->GetParent(), LinkOf(level.GetLevelHud()).GetWidget());
    EXPECT_TRUE(LinkOf(level.GetLevelHud()).GetWidget()->IsAttached())
        << "the interface layer is on the screen";
    // On the first star, in the footprint's front-left square.
    const LevelSquare* corner = level.GetGrid().GetSquare(4, 5);
    ASSERT_NE(corner, nullptr);
    // The star starts 10 to the right of and 10 below the square's corner, and half its picture of
    // 20 by 16 adds 10 and 8. The sum is cut to whole pixels: a corner at 100.6, 50.6 gives 120,
    // 68.
    EXPECT_EQ(sparkles[0]->GetPosition(),
              Vector2(std::trunc(corner->x + 10.0f + 10.0f), std::trunc(corner->y + 10.0f + 8.0f)));
}

TEST_F(ActionEffects, ANestStillToBeBuiltGlowsAsItIsRevealed)
{
    Building* nest = PlaceSite(BuildingType::DragonNest, 4, 4);
    nest->SetHidden(true);
    // The overlay must be empty while the nest is hidden, so that the one ring found afterwards is
    // known to come from revealing it.
    EXPECT_TRUE(EmittersIn(level.GetHintOverlay(), BuildingRing).empty());
    nest->SetHidden(false);
    const std::vector<ParticleEmitter*> glows = EmittersIn(level.GetHintOverlay(), BuildingRing);
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_TRUE(glows[0]->IsActive());
    EXPECT_EQ(glows[0]->GetParent(), level.GetHintOverlay());
    const Rect& box = nest->GetRect();
    EXPECT_EQ(glows[0]->GetPosition(),
              Vector2(std::trunc(box.x + box.w / 2.0f), std::trunc(box.y + box.h / 2.0f)));
}

} // namespace
