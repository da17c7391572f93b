// The creatures that buildings keep: the farm's animals, the nest's dragon
// and the theatre's actor, how they answer their building's fire, repair and
// removal, and how raiders take animals.
#include "EnemyFixture.h"

#include "game/app/common/ItemType.h"
#include "game/collectables/LevelCollectables.h"
#include "game/creatures/Dragon.h"
#include "game/creatures/LevelEnemies.h"
#include "game/creatures/Livestock.h"
#include "game/creatures/TheatreActor.h"
#include "game/level/LevelEconomy.h"

namespace
{

// An empty command stack gives -1, so the top command is read only when there is one.
int TopTask(const Creature* creature)
{
    return creature->GetCommands().IsEmpty() ? -1 : creature->GetTopCommand().task;
}

// The farm gets three animals, two of them swine, and exactly one is marked to stay. After they
// have settled, UpdateAnimals on a farm without a worker must part that one from the other two.
TEST_F(RaidFixture, AFarmFillsWithItsAnimalsAndKeepsSomeWithoutASwineherd)
{
    Building* farm = Place(BuildingType::PigFarm, 4, 4);
    farm->SpawnResidents(true);
    std::vector<Livestock*> animals = AnimalsOf(farm);
    ASSERT_EQ(animals.size(), 3u);
    int pigs = 0;
    int stayers = 0;
    for (Livestock* animal : animals)
    {
        pigs += animal->GetLivestockKind() == LivestockKind::Swine;
        stayers += animal->StaysOnEmptyFarm();
    }
    EXPECT_EQ(pigs, 2);
    EXPECT_EQ(stayers, 1);
    EXPECT_EQ(level.GetEnemies().GetLivestock().size(), 3u);
    // Filling again adds nobody.
    farm->SpawnResidents(true);
    EXPECT_EQ(level.GetEnemies().GetLivestock().size(), 3u);

    // No swineherd: all but the one that stays fade away; it grazes on.
    for (Livestock* animal : animals)
        Run(animal, 4.0f);
    // The animals were run for 4.0 first, so that they have finished appearing before the farm
    // decides who goes; the 1.5 that follows covers the fading.
    farm->UpdateAnimals();
    for (Livestock* animal : animals)
        Run(animal, 1.5f);
    for (Livestock* animal : animals)
    {
        SCOPED_TRACE(animal->StaysOnEmptyFarm() ? "stays" : "goes");
        EXPECT_EQ(animal->IsVisible(), animal->StaysOnEmptyFarm());
        // Both sides are booleans: an animal that goes must still have Disappear on top, and the
        // one that stays must not.
        EXPECT_EQ(TopTask(animal) == LivestockTask::Disappear, !animal->StaysOnEmptyFarm());
    }
}

// Follows the staying animal, since it is the one that still grazes on a farm without a swineherd.
// Fire changes its task at once, and removing the farm first cuts the link to it and then lets the
// animal fade.
TEST_F(RaidFixture, FarmAnimalsRunFromFireAndFadeWhenTheFarmGoes)
{
    Building* farm = Place(BuildingType::PigFarm, 4, 4);
    farm->SpawnResidents(true);
    Livestock* stayer = nullptr;
    for (Livestock* animal : AnimalsOf(farm))
        if (animal->StaysOnEmptyFarm())
            stayer = animal;
    ASSERT_NE(stayer, nullptr);
    Run(stayer, 4.0f);
    ASSERT_EQ(TopTask(stayer), LivestockTask::Graze);

    farm->SetOnFire();
    // Out of the pen through the door, running.
    EXPECT_EQ(TopTask(stayer), LivestockTask::Roam);
    EXPECT_EQ(stayer->GetTopCommand().action, CreatureAction::Run);

    farm->RemoveFromMap(true);
    EXPECT_EQ(stayer->GetFarm(), nullptr);
    EXPECT_EQ(TopTask(stayer), LivestockTask::Remove);
    // A copy of the list is walked because animals leave the level's own list while they run,
    // which would upset a loop over it.
    const std::vector<Livestock*> left = level.GetEnemies().GetLivestock();
    for (Livestock* animal : left)
        Run(animal, 1.5f);
    EXPECT_TRUE(level.GetEnemies().GetLivestock().empty());
}

// The dragon's cycle is driven by direct calls on the nest, with a run after each so that the fade
// can finish before visibility and opacity are checked.
TEST_F(RaidFixture, TheDragonHidesWhenItsNestBurnsOutAndComesBack)
{
    Building* nest = Place(BuildingType::DragonNest, 4, 4);
    nest->SpawnResidents(true);
    Dragon* dragon = DragonOf(nest);
    ASSERT_NE(dragon, nullptr);
    EXPECT_EQ(level.GetEnemies().GetDragons().size(), 1u);
    Run(dragon, 2.0f);
    EXPECT_TRUE(dragon->IsVisible());
    EXPECT_FLOAT_EQ(dragon->GetOpacity(), 1.0f);

    nest->SetOnFire();
    // One step longer than the whole burning time takes the fire to its end, which is the moment
    // the dragon is told to hide.
    nest->UpdateBurning(Balance::BuildingBurnTime + 1.0f);
    EXPECT_EQ(TopTask(dragon), DragonTask::Disappear);
    Run(dragon, 1.5f);
    EXPECT_FALSE(dragon->IsVisible());

    nest->TellAnimalsRepaired();
    Run(dragon, 1.5f);
    EXPECT_TRUE(dragon->IsVisible());
    EXPECT_FLOAT_EQ(dragon->GetOpacity(), 1.0f);

    nest->RemoveFromMap(true);
    EXPECT_EQ(dragon->GetNest(), nullptr);
    // The link to the nest is cleared during the removal itself, but the dragon leaves the level's
    // list only after it has been run.
    Run(dragon, 1.5f);
    EXPECT_TRUE(level.GetEnemies().GetDragons().empty());
}

// Unlike the dragon, the actor begins to hide as soon as the theatre catches fire, without waiting
// for it to burn out.
TEST_F(RaidFixture, TheActorFadesWithItsTheatre)
{
    Building* theatre = Place(BuildingType::Theatre, 4, 4);
    theatre->SpawnResidents(true);
    ASSERT_EQ(level.GetEnemies().GetTheatreActors().size(), 1u);
    TheatreActor* actor = ActorOf(theatre);
    ASSERT_NE(actor, nullptr);
    // Built at the level's set-up: shown at once, no fade.
    EXPECT_TRUE(actor->IsVisible());
    EXPECT_FLOAT_EQ(actor->GetOpacity(), 1.0f);
    EXPECT_EQ(TopTask(actor), TheatreActorTask::Idle);
    EXPECT_FALSE(actor->IsHitTestable());

    theatre->SetOnFire();
    Run(actor, 1.2f);
    EXPECT_FALSE(actor->IsVisible());
    // Hiding a hidden actor does not fade it again.
    actor->SetTask(TheatreActorTask::Hide, nullptr);
    EXPECT_EQ(actor->GetCommands().GetCount(), 1);

    theatre->TellAnimalsRepaired();
    // Visible again before any run, because the fade in starts from a shown actor; full opacity is
    // reached only after the run below.
    EXPECT_TRUE(actor->IsVisible());
    Run(actor, 1.2f);
    EXPECT_FLOAT_EQ(actor->GetOpacity(), 1.0f);
    EXPECT_EQ(TopTask(actor), TheatreActorTask::Idle);
    // Showing a fully shown actor does not fade it again.
    actor->SetTask(TheatreActorTask::Show, nullptr);
    EXPECT_EQ(actor->GetTopCommand().action, CreatureAction::Wait);

    theatre->RemoveFromMap(true);
    // No run comes before this check: the actor leaves the list together with the theatre, while
    // farm animals and the dragon need time to fade.
    EXPECT_TRUE(level.GetEnemies().GetTheatreActors().empty());
}

// Takes the whole way through a builder's work. The test never calls TellAnimalsRepaired, so the
// actor's return must come from the building finishing its action.
TEST_F(RaidFixture, TheActorComesBackOnceTheFireIsPutOut)
{
    Building* theatre = Place(BuildingType::Theatre, 4, 4);
    theatre->SpawnResidents(true);
    ASSERT_EQ(level.GetEnemies().GetTheatreActors().size(), 1u);
    Creature* actor = ActorOf(theatre);
    ASSERT_NE(actor, nullptr);
    theatre->SetOnFire();
    Run(actor, 1.2f);
    ASSERT_FALSE(actor->IsVisible());

    ASSERT_TRUE(theatre->StartAction(BuildingAction::PutOutFire, false));
    SendBuilders(level, theatre, 1);
    // The loop ends when the building leaves the action; the limit of 2000 frames keeps a stuck
    // action from hanging the test, and the check after it then fails.
    for (int frame = 0; frame < 2000 && theatre->GetState() == BuildingAction::PutOutFire; ++frame)
        theatre->OnUpdate(0.1f);
    ASSERT_FALSE(theatre->IsBurning());
    EXPECT_TRUE(actor->IsVisible());
    Run(actor, 1.2f);
    EXPECT_FLOAT_EQ(actor->GetOpacity(), 1.0f);
}

// The stock is set to 4, below the pig's worth, to show that a theft is limited by what the
// village has and that the same amount is given back.
TEST_F(RaidFixture, ARaiderTakesAnAnimalAndDropsItWhenBeaten)
{
    Place(BuildingType::MainBuilding, 4, 4);
    level.GetEconomy().SetResourceAmount(ItemType::Food, 4);
    auto* pig = new Livestock(WString(u"Swine"), LivestockKind::Swine, nullptr);
    level.AddEntity(pig);
    pig->SetStaysOnEmptyFarm(true);
    pig->SetMapPosition(level.GetGrid().GridToScreen(18.5f, 20.0f));
    pig->SetTask(LivestockTask::Roam, nullptr);
    // With no farm to walk about in, the Roam task leaves the pig idle, so it stays near the
    // raider.
    ASSERT_EQ(TopTask(pig), CreatureTask::Idle);

    Enemy* enemy = Raider(EnemyType::Bear, 20, 20, true);
    // Up to 400 steps of 0.05, 20 in all, for the raider to reach the pig and take it.
    for (int step = 0; step < 400 && pig->IsVisible(); ++step)
        enemy->OnUpdate(0.05f);
    // Carried off: the pig leaves the picture, and comes back when the raider
    // is beaten (below).
    ASSERT_FALSE(pig->IsVisible());
    // A pig is worth 10 food; the village held 4.
    EXPECT_EQ(enemy->GetStolenGoods().GetAmount(ItemType::Food), 4);
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food), 0);
    EXPECT_FALSE(pig->IsVisible());
    EXPECT_EQ(TopTask(enemy), EnemyTask::RunHome);

    for (int hit = 0; hit < 3; ++hit)
        enemy->TakeDamage(1.0f);
    // Only what was taken comes back.
    EXPECT_TRUE(pig->IsVisible());
    EXPECT_EQ(pig->GetHunter(), nullptr);
    // The stock goes from 4 to 0 with the theft and back to 4, not to the pig's 10.
    EXPECT_EQ(level.GetEconomy().GetResourceAmount(ItemType::Food), 4);
    EXPECT_TRUE(enemy->GetStolenGoods().IsZero());
    // The goods return straight to the stock, so no pile is left lying on the ground.
    EXPECT_TRUE(level.GetCollectables().GetItems().empty());
}

// The raider is given one short step, enough to choose the pig one column away but not to carry it
// off.
TEST_F(RaidFixture, PickingUpAHuntedAnimalSendsTheRaiderBack)
{
    Place(BuildingType::MainBuilding, 4, 4);
    auto* pig = new Livestock(WString(u"Swine"), LivestockKind::Swine, nullptr);
    level.AddEntity(pig);
    pig->SetStaysOnEmptyFarm(true);
    pig->SetMapPosition(level.GetGrid().GridToScreen(19.0f, 20.0f));
    pig->SetTask(LivestockTask::Roam, nullptr);
    Enemy* enemy = Raider(EnemyType::Bear, 20, 20, true);
    enemy->OnUpdate(0.05f);
    ASSERT_EQ(TopTask(enemy), EnemyTask::TakeLivestock);
    EXPECT_EQ(pig->GetHunter(), enemy);
    // This question has an effect: asking whether the pig can be dragged also frees it from its
    // hunter. The hunter must therefore be checked before it, and the cleared links on both sides
    // after it.
    EXPECT_TRUE(pig->CanBeDragged());
    EXPECT_EQ(pig->GetHunter(), nullptr);
    EXPECT_EQ(enemy->GetTargetLivestock(), nullptr);
    EXPECT_NE(TopTask(enemy), EnemyTask::TakeLivestock);
}

} // namespace
