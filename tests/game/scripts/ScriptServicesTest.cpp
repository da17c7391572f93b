// What level scripts steer on the level: flags, level and entity variables,
// interactive entities, the pause, the level command, and the goals only a
// script starts.
#include "game/creatures/LevelCreatures.h"
#include "game/creatures/LevelDecor.h"
#include "game/creatures/Stovik.h"
#include "game/decor/WeatherOverlay.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelPointer.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelSound.h"
#include "game/level/goals/LevelGoals.h"
#include "game/scripts/LevelScript.h"
#include "game/scripts/LevelScriptServices.h"
#include "game/scripts/Npc.h"
#include "game/ui/LevelFlow.h"
#include "tests/game/level/goals/GoalsTestSupport.h"

namespace
{

// Stands in for a level entity and writes down each variable it is handed, as "name=value" in
// order of arrival, so a test can compare the whole list. The base class is not called, so a
// variable such as IsHidden is recorded here but never acted on.
class NamedEntity : public LevelEntity
{
public:
    explicit NamedEntity(const char* name) : LevelEntity(EntityPlain) { SetName(String(name)); }
    void SetVariable(const String& variable, const String& value) override
    {
        variables.emplace_back(std::string(variable.c_str()) + "=" + value.c_str());
    }
    std::vector<std::string> variables;
};

struct ServicesFixture : GoalsFixture
{
    // The entity goes to the level, and the test keeps a plain pointer for looking at it later;
    // nothing here deletes it. An empty name is allowed and gives an entity without one.
    NamedEntity* Named(const char* name)
    {
        auto* entity = new NamedEntity(name);
        level.AddEntity(entity);
        return entity;
    }
};

// The case table holds narrow text so that SCOPED_TRACE can print it, while SetLevelVar takes wide
// strings.
WString Wide(const char* text)
{
    return Utf8ToWide(String(text));
}

} // namespace

TEST_F(ServicesFixture, FlagsIgnoreCase)
{
    level.GetScriptServices().SetFlag("HutBuilt");
    level.GetScriptServices().SetFlag("hutbuilt");
    EXPECT_TRUE(level.GetScriptServices().HasFlag("HUTBUILT"));
    // The second spelling must not add an entry of its own: "HutBuilt" and "hutbuilt" count as one
    // flag.
    EXPECT_EQ(level.GetScriptServices().GetFlags().size(), 1u);
    level.GetScriptServices().SetFlag("Other");
    // Unsetting under a spelling other than the one first stored must still remove the flag, and
    // must leave "Other" alone.
    level.GetScriptServices().UnsetFlag("hutbuilt");
    EXPECT_FALSE(level.GetScriptServices().HasFlag("HutBuilt"));
    EXPECT_TRUE(level.GetScriptServices().HasFlag("other"));
}

TEST_F(ServicesFixture, LevelVariables)
{
    struct Case
    {
        const char* name;
        const char* value;
        std::function<bool(const LevelScreen&)> holds;
    };
    // The cases run in this order on one level and build on each other. "0x3" is read as
    // hexadecimal and leaves the upgrade level at 3, which the unknown variable at the end must
    // find unchanged; moving or dropping that case breaks the last one.
    const Case cases[] = {
        {"MaxUpgradeLevel", "2",
         [](const LevelScreen& l) { return l.GetEconomy().GetMaxUpgradeLevel() == 2; }},
        {"maxupgradelevel", "0x3",
         [](const LevelScreen& l) { return l.GetEconomy().GetMaxUpgradeLevel() == 3; }},
        {"CanDemolishBuildings", "false",
         [](const LevelScreen& l) { return !l.GetProperties().CanDemolishBuildings(); }},
        {"CanCancelConstruction", "false",
         [](const LevelScreen& l) { return !l.GetPointer().CanCancelConstruction(); }},
        {"AllowDropCreaturesTo", "Theatre",
         [](const LevelScreen& l)
         {
             // One variable feeds two holders, the pointer and the creatures, and both must follow
             // it.
             return l.GetPointer().GetAllowDropCreaturesTo() == u"Theatre" &&
                    l.GetCreatures().GetCreatureDropFilter() == "Theatre";
         }},
        {"AllowDropCreaturesTo", "any",
         [](const LevelScreen& l)
         {
             // "any" is not kept as a word but empties both filters. The case before has left
             // "Theatre" in them, so an "any" that did nothing would fail here.
             return l.GetPointer().GetAllowDropCreaturesTo().IsEmpty() &&
                    l.GetCreatures().GetCreatureDropFilter().IsEmpty();
         }},
        {"DoNotCompleteLevel", "true",
         [](const LevelScreen& l) { return l.GetFlow().IsCompletionHeldByScript(); }},
        {"HumansCanWish", "false",
         [](const LevelScreen& l) { return !l.GetCreatures().CanVillagersWish(); }},
        {"NoSuchVariable", "5",
         [](const LevelScreen& l) { return l.GetEconomy().GetMaxUpgradeLevel() == 3; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        level.GetScriptServices().SetLevelVar(Wide(c.name), Wide(c.value));
        EXPECT_TRUE(c.holds(level));
    }
}

TEST_F(ServicesFixture, PrecipitationSwitchesOneOverlay)
{
    // On, it rains from the next frame with the rain loop up; off, the rain
    // and its loop stop and do not come back on the next frame.
    const auto raining = [&](WeatherOverlay& weather)
    {
        weather.OnUpdate(0.05f);
        // Counts the holders of the rain loop. Comparing that with IsFalling on every call checks
        // that sound and picture agree in both states.
        const bool loop = level.GetSound().GetAmbientRefCount(WeatherOverlay::RainLoop) > 0;
        EXPECT_EQ(loop, weather.IsFalling());
        return weather.IsFalling();
    };
    level.GetScriptServices().SetLevelVar(u"Precipitations", u"true");
    WeatherOverlay* weather = level.GetDecor().GetWeather();
    // An assertion that ends the test, since the lines below dereference the overlay.
    ASSERT_NE(weather, nullptr);
    EXPECT_TRUE(raining(*weather));
    level.GetScriptServices().SetLevelVar(u"Precipitations", u"true");
    // A repeated "true" must keep the overlay there is, not lay a second one. Switching off keeps
    // the object too, which is why the same pointer serves to the end of the test.
    EXPECT_EQ(level.GetDecor().GetWeather(), weather);
    level.GetScriptServices().SetLevelVar(u"precipitations", u"false");
    EXPECT_EQ(level.GetDecor().GetWeather(), weather);
    EXPECT_FALSE(raining(*weather));
    level.GetScriptServices().SetLevelVar(u"Precipitations", u"true");
    EXPECT_TRUE(raining(*weather));
}

TEST_F(ServicesFixture, DoNotCompleteLevelHoldsTheLevelOpen)
{
    // A count of 0 is met from the start, so only the script's hold can keep the level open at the
    // first Update.
    Add("Population", {{"count", "0"}});
    level.GetScriptServices().SetLevelVar(u"DoNotCompleteLevel", u"true");
    level.GetGoals().Update();
    EXPECT_FALSE(level.GetFlow().IsLevelCompleted());
    level.GetScriptServices().SetLevelVar(u"DoNotCompleteLevel", u"false");
    // The goals are updated again after the hold is lifted, and it is this pass that must find the
    // level completed.
    level.GetGoals().Update();
    EXPECT_TRUE(level.GetFlow().IsLevelCompleted());
}

TEST_F(ServicesFixture, EntityVariablesReachTheNamedEntities)
{
    NamedEntity* hut = Named("Hut1");
    // Differs from the first hut only in case, so a variable sent to "HUT1" must reach both and
    // not stop at the first match.
    NamedEntity* twin = Named("hut1");
    NamedEntity* other = Named("Other");
    NamedEntity* unnamed = Named("");
    level.GetScriptServices().SetEntityVar("HUT1", "IsHidden", u"true");
    EXPECT_EQ(hut->variables, std::vector<std::string>{"IsHidden=true"});
    EXPECT_EQ(twin->variables, std::vector<std::string>{"IsHidden=true"});
    EXPECT_TRUE(other->variables.empty());
    // An empty name must not match the entity without a name. That is proved further down, where
    // its list holds IsActive=false and nothing before it.
    level.GetScriptServices().SetEntityVar("", "IsHidden", u"true");
    level.GetScriptServices().SetEntityVar("Hut1", "", u"true");
    // Still one entry: the call with an empty variable name was dropped.
    EXPECT_EQ(hut->variables.size(), 1u);
    level.GetScriptServices().SetEntityVar("all", "IsActive", u"false");
    EXPECT_EQ(unnamed->variables, std::vector<std::string>{"IsActive=false"});
    EXPECT_EQ(other->variables, std::vector<std::string>{"IsActive=false"});
}

TEST_F(ServicesFixture, InteractiveEntitiesByName)
{
    NamedEntity* a = Named("a");
    NamedEntity* b = Named("B");
    NamedEntity* c = Named("c");
    NamedEntity* unnamed = Named("");
    struct Case
    {
        const char* names;
        bool a, b, c, unnamed;
    };
    // Each list replaces the one before, so the order matters. In "a, b" the second piece is " b",
    // which matches nothing, and B, switched on by the first case, must go off again. The empty
    // pieces around ",c," must not match the unnamed entity, which "All" has just switched on.
    const Case cases[] = {
        {"a,b", true, true, false, false},
        {"a, b", true, false, false, false}, // pieces are not trimmed
        {"All", true, true, true, true},
        {",c,", false, false, true, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.names);
        level.GetScriptServices().SetInteractiveEntities(k.names);
        EXPECT_EQ(a->IsInteractive(), k.a);
        EXPECT_EQ(b->IsInteractive(), k.b);
        EXPECT_EQ(c->IsInteractive(), k.c);
        EXPECT_EQ(unnamed->IsInteractive(), k.unnamed);
    }
    level.GetScriptServices().SetInteractiveEntities("");
    // c is on and a is off because ",c," was the last case to run.
    EXPECT_TRUE(c->IsInteractive()) << "an empty list changes nothing";
    EXPECT_FALSE(a->IsInteractive());
}

TEST_F(ServicesFixture, PauseKeepsItsBandChoiceOverAResume)
{
    level.GetFlow().PauseGame(true);
    EXPECT_TRUE(level.GetEffects().IsGamePaused());
    EXPECT_TRUE(level.GetFlow().HasPauseLetterbox());
    level.GetFlow().ResumeGame();
    EXPECT_FALSE(level.GetEffects().IsGamePaused());
    // The HUD's bars fade out with the band the pause chose.
    EXPECT_TRUE(level.GetFlow().HasPauseLetterbox());
    level.GetFlow().PauseGame(false);
    // The next pause brings its own choice and replaces the one kept over the resume.
    EXPECT_FALSE(level.GetFlow().HasPauseLetterbox());
}

TEST_F(ServicesFixture, BeginStarvationSparesTheMainBuildingsPeople)
{
    struct Villager : Stovik
    {
        Villager(Building* home) : Stovik(WString(u"V"), 0, home) {}
        // Notes the kind, then adds the effect itself because the base is not called. The second
        // BeginStarvation therefore meets villagers who already have the effect.
        void StartTimer(int32_t kind) override
        {
            started.push_back(kind);
            GetTimedEffects().Add(TimedEffect(kind, 10.0f, 0));
        }
        std::vector<int32_t> started;
    };
    // The level takes the building as a plain pointer, so the owner that CreateBuilding returns
    // has to let go of it.
    Building* main = CreateBuilding(BuildingType::MainBuilding).release();
    level.AddEntity(main);
    Building* hut = CreateBuilding(BuildingType::Hut).release();
    level.AddEntity(hut);
    auto* homeless = new Villager(nullptr);
    auto* inHut = new Villager(hut);
    auto* inMain = new Villager(main);
    for (Villager* v : {homeless, inHut, inMain})
        level.AddEntity(v);
    level.GetScriptServices().ExecuteLevelCommand(u"StartParty");
    // Another command starts no timer, so whatever the lists hold below comes from the starvation
    // commands alone.
    EXPECT_TRUE(homeless->started.empty());
    level.GetScriptServices().ExecuteLevelCommand(u"beginstarvation");
    level.GetScriptServices().ExecuteLevelCommand(u"BeginStarvation"); // once per villager
    // One entry after two commands, the first in lower case. A villager with no home at all is
    // struck like one living in a hut.
    EXPECT_EQ(homeless->started, std::vector<int32_t>{EffectStrike});
    EXPECT_EQ(inHut->started, std::vector<int32_t>{EffectStrike});
    EXPECT_TRUE(inMain->started.empty());
}

TEST_F(ServicesFixture, GoalsOnlyAScriptStartsStayWhileAScriptNamesThem)
{
    Add("Population", {{"id", "named"}, {"dontAutoStart", "true"}});
    Add("Population", {{"id", "linked"}, {"dontAutoStart", "true"}});
    Add("Population", {{"id", "orphan"}, {"dontAutoStart", "true"}});
    auto* npc = new Npc(NpcClass::Farmer);
    level.AddEntity(npc);
    // The script is only parsed, and no update runs it past waitclick, so being named in its text
    // is enough to keep a goal. Either command counts, and "NAMED" matches "named" whatever the
    // case. Parsing has to come before RemoveOrphans, which looks for these names.
    npc->ParseScript(u"waitclick\nactivategoal NAMED\nlinknpctogoal linked");
    level.GetGoals().RemoveOrphans();
    EXPECT_NE(level.GetGoals().FindById("named"), nullptr);
    EXPECT_NE(level.GetGoals().FindById("linked"), nullptr);
    EXPECT_EQ(level.GetGoals().FindById("orphan"), nullptr);
}
