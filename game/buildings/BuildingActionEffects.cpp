// What a finished action leaves in the village beyond the building itself:
// the crop, the fee bonus, the neighbours' cheer and the builders' voice, the
// fireworks over the village, and the smoke, steam, butterflies and sparkles
// that stand over a site.
#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/PropsLibrary.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingLevelRecords.h"
#include "game/decor/BuildingEffect.h"
#include "game/decor/ButterflySwarm.h"
#include "game/decor/ParticleEmitter.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelEnemiesLink.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelScreen.h"
#include "game/level/StovikCodes.h"
#include "game/level/VillagerLink.h"
#include "game/level/Worker.h"

#include <algorithm>

namespace
{

constexpr float kSiteEffectSize = 0.07f;

// A firework colour: a bright mix with one channel, sometimes two, left out.
Color FireworkColour()
{
    // RandomInt(3) is used as an index below, so a draw stays under its argument, and each channel
    // starts between 100 and 249.
    int channels[3] = {100 + RandomInt(150), 100 + RandomInt(150), 100 + RandomInt(150)};
    channels[RandomInt(3)] = 0;
    // One colour in three gets a second draw, which may hit the channel already dark. So two
    // channels are out in two colours of nine, and at least one always stays bright.
    if (RandomInt(3) == 0)
        channels[RandomInt(3)] = 0;
    return Color(channels[0], channels[1], channels[2], 255);
}

// A small smoke or steam effect standing on the level at a map point, kept
// in `holder`.
void MakeSmoke(LevelScreen& level, int kind, const Vector2& at, BuildingEffect** holder)
{
    auto* effect = new BuildingEffect(kSiteEffectSize, kSiteEffectSize, kind, &level);
    *holder = effect;
    // The effect gets the address of the pointer, not its value, so callers pass members of the
    // building and not local variables.
    effect->SetHolder(holder);
    level.AddEntity(effect);
    effect->SetMapPosition(at.x, at.y);
}

// Takes the pointer by reference and clears it, so a second call does nothing and the null tests
// elsewhere can rely on it.
void TakeOffLevel(BuildingEffect*& effect)
{
    if (effect == nullptr)
        return;
    // Removed with false because the delete follows here. RemoveButterflies passes true and
    // deletes nothing itself.
    if (effect->GetLevel() != nullptr)
        effect->GetLevel()->RemoveEntity(effect, false);
    delete effect;
    effect = nullptr;
}

// Only breaks the link to the parent widget. The building's unique_ptr still owns the emitter, so
// MakeEmitters can attach the same one again.
void Detach(std::unique_ptr<ParticleEmitter>& emitter)
{
    if (emitter != nullptr && emitter->GetParent() != nullptr)
        emitter->GetParent()->RemoveChild(emitter.get());
}

} // namespace

// ---- the crop and the fee

AmountList Building::TakeHarvest(Worker*& carrier)
{
    // Cleared first, so the caller gets a carrier only when products are taken at once and the
    // building has a member.
    carrier = nullptr;
    AmountList pile;
    const int resource = GetProducedResource();
    if (resource >= 0 && resourceDeposit > 0)
        pile.Add(resource, resourceDeposit);
    // Berries are eaten where they grow.
    if (type == BuildingType::BerryBush)
        pile = AmountList();
    else if (!Balance::humanTakeProductAtOnce)
    {
        // A gem vein drops nothing on the ground, but its pile is still returned. For the others
        // the pile is both dropped and returned, with no carrier.
        if (type != BuildingType::GemVein)
            SpawnCollectables(pile, false);
    }
    else if (!members.IsEmpty())
        carrier = members[0];
    // The deposit is emptied only after the pile has taken its amount, and before OnExhausted
    // runs.
    resourceDeposit = 0;
    OnExhausted();
    if (type == BuildingType::AppleTree)
        StartAction(BuildingAction::Regrow, false);
    return pile;
}

void Building::SpawnFeeBonus()
{
    // A kind and level without a record simply give no bonus.
    const BuildingLevelParams* record = FindLevelRecord(kindType, upgradeLevel);
    if (record != nullptr)
        SpawnCollectables(record->feeBonus, Balance::bonusDropWay == 0);
}

// ---- voices and the neighbours

void Building::PlayWorkFinishVoice()
{
    // Counts only the idle members, with gender 0 as men and anything else as women, and leaves
    // the choice of voice to the overload that takes the two counts.
    int men = 0;
    int women = 0;
    for (const Worker* member : members)
        if (member->IsIdle())
            ++(member->GetGender() == 0 ? men : women);
    PlayWorkFinishVoice(men, women);
}

void Building::CheerNearbyIdlers()
{
    if (level == nullptr || anchorSquare == nullptr)
        return;
    // The reach is added on each side of the footprint, bounds included. With the anchor at column
    // 10, a width of 3 and a reach of 2, columns 8 to 14 count.
    const int reach = Balance::HumanApproveBuidingMaxRadius;
    const int left = anchorSquare->column - reach;
    const int right = anchorSquare->column + footprintWidth + reach - 1;
    const int top = anchorSquare->row - reach;
    const int bottom = anchorSquare->row + footprintHeight + reach - 1;
    // Held by value, so a SetTask that changes the level's list cannot upset this loop.
    const std::vector<Worker*> villagers = LinkOf(level->GetCreatures()).GetWorkers();
    for (Worker* villager : villagers)
    {
        const LevelSquare* square = villager->GetSquare();
        const int action = villager->GetCurrentAction();
        // Villagers off the grid or busy with a job are left alone. Only those idly waiting or
        // walking may be given the new task.
        if (square == nullptr || villager->GetCurrentTask() != StovikTask::Idle ||
            (action != StovikAction::Wait && action != StovikAction::Walk))
            continue;
        if (square->column >= left && square->column <= right && square->row >= top &&
            square->row <= bottom)
            villager->SetTask(StovikTask::AdmireHome, this);
    }
}

void Building::GiveLoneAnimalTask(int task)
{
    // With two or more animals, or none, the task is dropped.
    if (animals.GetCount() == 1 && level != nullptr)
        LinkOf(level->GetEnemies()).SetAnimalTask(*animals[0], task, this);
}

void Building::EndWorkersFright()
{
    // The loop does not run over members itself, so a member leaving as its timer stops does not
    // shift the ones still to come.
    const Array<Worker*> copy = members;
    for (Worker* member : copy)
        if (member->HasTimedEffect(EffectFirePanic))
            member->StopTimer(EffectFirePanic, false, false);
}

// ---- fireworks

void Building::StartFireworks()
{
    if (level == nullptr)
        return;
    level->GetEconomy().SetFireworksOn(true);
    const std::vector<Worker*> villagers = LinkOf(level->GetCreatures()).GetWorkers();
    // Only idle villagers get the celebration task, so running jobs are not broken off. The happy
    // timer below goes to everybody, busy or not.
    for (Worker* villager : villagers)
        if (villager->GetCurrentTask() == StovikTask::Idle)
            villager->SetTask(StovikTask::ShortCelebration, nullptr);
    for (Worker* villager : villagers)
        villager->StartTimer(EffectHappy);
    GameServices& services = level->GetServices();
    // Keeps a margin of 100 on every side: on a screen 1024 wide, x falls between 100 and 923. On
    // a screen of 200 or less the draw below uses 1 and x is 100.
    const int width = services.GetScreenWidth() - 200;
    const int height = services.GetScreenHeight() - 200;
    for (int i = 0; i < FireworkCount; ++i)
    {
        ParticleEmitter* emitter = fireworks[static_cast<size_t>(i)].get();
        if (emitter == nullptr)
            continue;
        // The rockets burst over everything on the level, in its interface
        // layer (the level itself draws only its entities).
        Widget* sky = LinkOf(level->GetLevelHud()).GetWidget();
        // An emitter hanging elsewhere is taken off its old parent first, so it never has two. The
        // fireworks array remains its owner.
        if (sky != nullptr && emitter->GetParent() != sky)
        {
            if (emitter->GetParent() != nullptr)
                emitter->GetParent()->RemoveChild(emitter);
            sky->AddChild(emitter);
        }
        const int y = 100 + RandomInt(height > 0 ? height : 1);
        const int x = 100 + RandomInt(width > 0 ? width : 1);
        emitter->SetPosition(static_cast<float>(x), static_cast<float>(y));
        emitter->Start();
        // The rockets go up one after the other.
        emitter->SetElapsed(-static_cast<float>(i) * RandomFloat(0.2f, 1.5f));
        emitter->SetColor(FireworkColour());
        emitter->SetRepeat(100, 0.1f);
    }
}

void Building::StopFireworks()
{
    // Without a level there are no villagers to calm, but the emitters and the cooldown below are
    // still dealt with.
    if (level != nullptr)
        for (Worker* villager : LinkOf(level->GetCreatures()).GetWorkers())
            if (villager->HasTimedEffect(EffectHappy))
                villager->StopTimer(EffectHappy, false, false);
    // The emitters stay attached and keep their place. They only lose their remaining repeats, and
    // StartFireworks hands out new ones.
    for (auto& emitter : fireworks)
        if (emitter != nullptr)
            emitter->SetRepeat(0, 0.0f);
    // Set when the show ends, not when it starts, so the reload time does not overlap the show.
    fireworksCooldown = Balance::FireworkBoostReloadTime;
    if (level != nullptr)
        level->GetEconomy().SetFireworksOn(false);
}

// ---- smoke, steam, butterflies and sparkles over the site

void Building::MakeSiteEffects()
{
    // An existing effect is kept, so repeated calls do not stack smoke on one site.
    if (level == nullptr || anchorSquare == nullptr || siteEffect != nullptr)
        return;
    // Kept as floats so that the effect can stand between squares: column 4 with a width of 3
    // gives 5.5, the middle of the footprint.
    const float column = static_cast<float>(anchorSquare->column);
    const float row = static_cast<float>(anchorSquare->row);
    const float width = static_cast<float>(footprintWidth);
    const float height = static_cast<float>(footprintHeight);
    if (type == BuildingType::Brand || type == BuildingType::BrandDecor)
    {
        MakeSmoke(*level, BuildingEffect::Brand,
                  level->GetGrid().GridToScreen(column + width * 0.5f, row + height * 0.5f),
                  &siteEffect);
        // The fire is lit once the brand is built.
        siteEffect->SetVisible(!isConstructionRequired);
    }
    else if (type == BuildingType::Cauldron)
        MakeSmoke(*level, BuildingEffect::CauldronFire,
                  level->GetGrid().GridToScreen(column + width * 0.5f, row + height * 0.4f),
                  &siteEffect);
}

void Building::ShowSiteEffect()
{
    // The early return for a visible effect keeps AgeParticles from running again on smoke that is
    // already showing.
    if (siteEffect == nullptr || siteEffect->IsVisible())
        return;
    siteEffect->SetVisible(true);
    siteEffect->AgeParticles();
}

void Building::MakeMineSmoke()
{
    if (level == nullptr)
        return;
    // Over the two chimneys of the picture.
    const Vector2 at = GetPosition();
    // Unlike MakeSiteEffects this replaces what is there. Both old effects must go first, or their
    // pointers would be overwritten and the effects left on the level.
    TakeOffLevel(siteEffect);
    TakeOffLevel(secondSmoke);
    // Offsets from the building's own position: at 300, 200 the two smokes stand at 402, 370 and
    // 500, 354.
    MakeSmoke(*level, BuildingEffect::Brand, Vector2(at.x + 102.0f, at.y + 170.0f), &siteEffect);
    MakeSmoke(*level, BuildingEffect::Brand, Vector2(at.x + 200.0f, at.y + 154.0f), &secondSmoke);
}

void Building::RemoveSiteEffects()
{
    TakeOffLevel(siteEffect);
    TakeOffLevel(secondSmoke);
}

void Building::RestartSteam()
{
    if (siteEffect == nullptr || level == nullptr || type != BuildingType::Cauldron)
        return;
    // Steam already running is left as it is, so this can be called repeatedly without restarting
    // it.
    if (siteEffect->GetLevel() != nullptr && siteEffect->IsEmitting())
        return;
    // The effect can be held here while off the level, and then has to be put back before it
    // emits.
    if (siteEffect->GetLevel() == nullptr)
        level->AddEntity(siteEffect);
    siteEffect->StartEmitting();
    siteEffect->AgeParticles();
}

void Building::StopSteam()
{
    // Only the emission ends. The effect and its pointer stay, which is what RestartSteam needs to
    // resume.
    if (siteEffect != nullptr && siteEffect->GetLevel() != nullptr && siteEffect->IsEmitting())
        siteEffect->StopEmitting();
}

void Building::MakeButterflies(int radiusY)
{
    if (level == nullptr || butterflies != nullptr)
        return;
    butterflies = new ButterflySwarm(3, 15, radiusY, 20, 30, 1.0f, 1.0f,
                                     FindProp("Common.Effect.Butterfly"), false);
    butterflies->SetMapPosition(rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f);
    level->AddEntity(butterflies);
}

void Building::RemoveButterflies()
{
    // The level may have taken the swarm already (it deletes its entities
    // one by one when it closes): only a swarm still on it is removed.
    if (butterflies != nullptr && level != nullptr)
    {
        // The search compares addresses only and never reads through the pointer, which may refer
        // to a swarm already deleted.
        const auto& entities = level->GetEntities();
        if (std::find(entities.begin(), entities.end(), butterflies) != entities.end())
            level->RemoveEntity(butterflies, true);
    }
    // Cleared whether or not the swarm was found, so MakeButterflies can make a new one.
    butterflies = nullptr;
}

void Building::MakeEmitters()
{
    if (level == nullptr || anchorSquare == nullptr)
        return;
    Widget* hud = LinkOf(level->GetLevelHud()).GetWidget();
    // Creates an emitter only once and attaches it only while it has no parent, so calling
    // MakeEmitters again just refreshes the positions.
    auto make = [this, hud](std::unique_ptr<ParticleEmitter>& emitter, int preset)
    {
        if (emitter == nullptr)
            emitter = std::make_unique<ParticleEmitter>(level->GetServices(), level->GetEffects(),
                                                        preset);
        if (hud != nullptr && emitter->GetParent() == nullptr)
            hud->AddChild(emitter.get());
    };
    make(smileEmitter, PlacementSwirl);
    LevelGrid& grid = level->GetGrid();
    // The last square of the footprint, hence the minus one: from column 4 with a width of 3 it is
    // column 6. If the grid has no such square, the emitter keeps its position.
    if (const LevelSquare* corner = grid.FindSquare(anchorSquare->column + footprintWidth - 1,
                                                    anchorSquare->row + footprintHeight - 1))
    {
        const Vector2 box = grid.GetSquareBox();
        smileEmitter->SetPosition(static_cast<float>(static_cast<int>(corner->x + box.x / 2.0f)),
                                  static_cast<float>(static_cast<int>(corner->y + box.y / 2.0f)));
    }
    // Gets no position here, since StartUpgradeSparkle sets it anew for each upgrade.
    make(upgradeEmitter, PlacementSparkle);
    if (type == BuildingType::Cauldron)
    {
        make(cauldronEmitter, PlacementRise);
        cauldronEmitter->SetPosition(rect.x + rect.w / 2.0f, rect.y + 50.0f);
    }
}

void Building::DetachEmitters()
{
    Detach(smileEmitter);
    Detach(upgradeEmitter);
    Detach(revealEmitter);
    Detach(cauldronEmitter);
}

void Building::StartUpgradeSparkle()
{
    if (upgradeEmitter == nullptr || level == nullptr || anchorSquare == nullptr)
        return;
    const LevelSquare* corner =
        level->GetGrid().FindSquare(anchorSquare->column, anchorSquare->row + footprintHeight - 1);
    if (corner == nullptr)
        return;
    // On the star the new level has just lit.
    Bitmap* star = level->GetServices().GetImage("Images/Constructions/Star");
    // A missing star picture counts as size zero, so the sparkle still plays, at the star's
    // corner.
    const float halfWidth = star != nullptr ? static_cast<float>(star->GetWidth()) / 2.0f : 0.0f;
    const float halfHeight = star != nullptr ? static_cast<float>(star->GetHeight()) / 2.0f : 0.0f;
    // Counts from the first star, so upgradeLevel must already hold the new level. Level 3 gives
    // step 2, which is 36 to the right and 14 down from the first star.
    const int step = upgradeLevel - 1;
    upgradeEmitter->SetPosition(
        static_cast<float>(static_cast<int>(corner->x + 10.0f + step * 18.0f + halfWidth)),
        static_cast<float>(static_cast<int>(corner->y + 10.0f + step * 7.0f + halfHeight)));
    upgradeEmitter->Start();
}

void Building::StartRevealEmitter()
{
    // Only for a dragon nest not yet constructed, and only once: the emitter is kept after it
    // starts, so later calls end here.
    if (level == nullptr || type != BuildingType::DragonNest || wasConstructed ||
        revealEmitter != nullptr || level->GetHintOverlay() == nullptr)
        return;
    revealEmitter = std::make_unique<ParticleEmitter>(level->GetServices(), level->GetEffects(),
                                                      BuildingRing, nullptr);
    revealEmitter->SetPosition(static_cast<float>(static_cast<int>(rect.x + rect.w / 2.0f)),
                               static_cast<float>(static_cast<int>(rect.y + rect.h / 2.0f)));
    level->GetHintOverlay()->AddChild(revealEmitter.get());
    revealEmitter->Start();
}

void Building::ShowSiteEffects(bool shown)
{
    // Hiding affects the decorative brand alone, and a reveal emitter already started is not
    // stopped by it.
    if (type == BuildingType::BrandDecor && siteEffect != nullptr)
        siteEffect->SetVisible(shown);
    if (shown)
        StartRevealEmitter();
}

void Building::StartSmileSparkles()
{
    // A running emitter is not started again, so repeated calls do not cut its sparkles short.
    if (smileEmitter != nullptr && !smileEmitter->IsActive())
        smileEmitter->Start();
}

void Building::UpdateCauldronBubbles(bool cooking)
{
    if (cauldronEmitter == nullptr)
        return;
    if (cooking)
    {
        if (!cauldronEmitter->IsActive())
            cauldronEmitter->Start();
        // Topped up on each call while cooking, so the repeats do not run down during a long brew.
        // Once cooking ends they are set to zero and the emitter is left to finish.
        cauldronEmitter->SetRepeat(100, 0.1f);
    }
    else if (cauldronEmitter->IsActive())
        cauldronEmitter->SetRepeat(0, 0.0f);
}

void Building::UpdateSoundDelay(float dt)
{
    // Zero means that no sound is waiting. A small positive value arms the delay, which then
    // counts up: from 0.01 with steps of 0.25 it reaches 0.76 on the third call and plays.
    if (soundDelay <= 0.0f)
        return;
    soundDelay += dt;
    if (soundDelay > 0.75f)
    {
        // Reset before the sound is played, so a delay armed during PlayWorkSound would not be
        // wiped out.
        soundDelay = 0.0f;
        PlayWorkSound(false);
    }
}
