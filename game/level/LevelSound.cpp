/*
 * Runs the level's ambient loops, its random background calls and its music, and holds the roads
 * and background pictures. Other code only raises or lowers a use count per loop;
 * UpdateAmbientLoops later turns the counts into volumes and creates or drops the sound channels.
 * Pictures are borrowed from the game services and must be released there, except a background
 * combined with its alpha mask, which this object owns itself. Loading a new background first
 * gives back the previous set. Services, properties and clocks are all reached through the level,
 * which must outlive this object.
 */
#include "game/level/LevelSound.h"

#include "framework/audio/SoundChannel.h"
#include "framework/core/Log.h"
#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/ImageData.h"
#include "game/app/common/GameServices.h"
#include "game/app/resources/CombineImageWithAlpha.h"
#include "game/level/LevelClocks.h"
#include "game/level/LevelPartOf.h"
#include "game/level/LevelParts.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cstring>

namespace
{

// The position in this table is the loop's index everywhere, so reordering it changes what callers
// start. UpdateAmbientLoops also names indices 5 and 7 directly.
const char* const kAmbientSounds[LevelSound::AmbientLoopCount] = {
    "Sounds/DemolishGarbage", "Sounds/Bonfire",        "Sounds/Fire",
    "Sounds/Extinction",      "Sounds/Plucking",       "Sounds/BLD_Bath",
    "Sounds/BLD_Bar",         "Sounds/BLD_Theatre",    "Sounds/GoldField",
    "Sounds/HumanEat",        "Sounds/HumanCelebrate", "Sounds/BackgroundWaterfall",
    "Sounds/BackgroundRain",  "Sounds/BackgroundSea",  "Sounds/BackgroundRiver",
    "Sounds/LevelComplete",
};

// Matched with case, so a level must spell "music5" and "musicEnemy" with a small m. The random
// choice in PlayLevelMusic repeats the size 7.
const char* const kMusicTracks[7] = {"Music0", "Music1", "Music2",    "Music3",
                                     "Music4", "music5", "musicEnemy"};

const char* const kBackgroundGroup = "LVL_BACKGROUND";

// A background name comes from a level file or a save; it becomes part of
// resource paths, so it must stay a relative name inside the data folder.
bool IsSafeResourceName(const String& name)
{
    const char* text = name.c_str();
    if (text[0] == '\0' || text[0] == '/' || text[0] == '\\')
        return false;
    if (std::strchr(text, ':') != nullptr)
        return false;
    // Two dots in a row are refused anywhere, even inside a longer name such as "a..b". At the
    // last character p[1] is the terminator, so the read stays in bounds.
    for (const char* p = text; *p != '\0'; ++p)
        if (p[0] == '.' && p[1] == '.')
            return false;
    return true;
}

float RandomCallDelay()
{
    return RandomFloat(10.0f, 20.0f);
}

} // namespace

// The three call timers are drawn in this order as the level is made.
LevelSound::LevelSound(LevelScreen& level)
    : level(level), calls{BackgroundCall{false, RandomCallDelay()},
                          BackgroundCall{false, RandomCallDelay()},
                          BackgroundCall{false, RandomCallDelay()}}
{
}

// The pictures go back through the level's services, so those must still be reachable when this
// runs.
LevelSound::~LevelSound()
{
    for (auto& channel : ambientChannels)
        channel.reset();
    ReleaseBackgroundImages();
    SetRoadsImage(nullptr);
}

// Changes the count only; the sound follows at the next UpdateAmbientLoops. A lowering at 0 stays
// at 0, so one surplus call does not swallow the next raise.
void LevelSound::ChangeAmbientSound(int index, bool raise)
{
    if (index < 0 || index >= AmbientLoopCount)
    {
        LogPrintf("warning: ambient sound %d does not exist", index);
        return;
    }
    int& count = ambientRefCounts[static_cast<size_t>(index)];
    count = std::max(0, count + (raise ? 1 : -1));
}

float LevelSound::GetAmbientVolume(int index) const
{
    return index >= 0 && index < AmbientLoopCount ? ambientVolumes[static_cast<size_t>(index)]
                                                  : 0.0f;
}

int LevelSound::GetAmbientRefCount(int index) const
{
    return index >= 0 && index < AmbientLoopCount ? ambientRefCounts[static_cast<size_t>(index)]
                                                  : 0;
}

void LevelSound::UpdateAmbientLoops(float dt, bool blocked)
{
    for (int i = 0; i < AmbientLoopCount; ++i)
    {
        const size_t at = static_cast<size_t>(i);
        const int n = ambientRefCounts[at];
        float& v = ambientVolumes[at];
        const bool completeLoop = i == LevelCompleteLoop;
        // Blocking leaves the counts alone: a loop in use fades out while blocked and comes back
        // by itself afterwards. The level-complete loop ignores the block.
        if (n > 0 && v < 1.0f && (!blocked || completeLoop))
        {
            // A normal loop needs 2 units of dt from silence to full volume; loops 5 and 7 and the
            // level-complete loop rise at 1.5 per unit, so in about 0.67.
            v += dt * 0.5f;
            if (i == 5 || i == 7 || completeLoop)
                v += dt;
            v = std::min(v, 1.0f);
        }
        else if ((n < 1 || (blocked && !completeLoop)) && v > 0.0f)
        {
            // Only the level-complete loop also falls at the faster rate; loops 5 and 7 fade out
            // like the others.
            v -= dt * 0.5f;
            if (completeLoop)
                v -= dt;
            v = std::max(v, 0.0f);
        }
        std::unique_ptr<SoundChannel>& channel = ambientChannels[at];
        if (v <= 0.0f)
        {
            channel.reset();
            continue;
        }
        if (channel == nullptr)
        {
            // The level-complete jingle is chosen once, when its loop starts.
            String name = kAmbientSounds[i];
            // The expert jingle needs a played time strictly below the expert time: with 300, a
            // time of 299 earns it and 300 does not.
            if (completeLoop &&
                level.GetProperties().GetExpertTime() > level.GetClocks().GetPlayedTime())
                name = "Sounds/LevelCompleteExpert";
            channel.reset(level.GetServices().CreateSoundChannel(name));
        }
        // If no channel could be made, the pointer stays null and the next update tries again
        // while the volume is above 0.
        if (channel != nullptr)
        {
            if (channel->IsStopped())
                channel->Play(true, true);
            channel->SetVolume(v);
        }
    }
}

void LevelSound::PlayBackgroundCalls(float dt)
{
    static const char* const kCallSounds[BackgroundCallCount] = {
        "Sounds/BackgroundSeagull", "Sounds/BackgroundForest", "Sounds/BackgroundBird"};
    for (int i = 0; i < BackgroundCallCount; ++i)
    {
        BackgroundCall& call = calls[static_cast<size_t>(i)];
        // A call that is off keeps its remaining delay and goes on from there when switched on
        // again.
        if (!call.on)
            continue;
        call.timer -= dt;
        if (call.timer < 0.0f)
        {
            level.GetServices().PlaySound(kCallSounds[i]);
            call.timer = RandomCallDelay();
        }
    }
}

// A music name that matches no track exactly, an empty one included, gets a random track.
void LevelSound::PlayLevelMusic()
{
    const char* chosen = nullptr;
    for (const char* track : kMusicTracks)
        if (std::strcmp(musicName.c_str(), track) == 0)
            chosen = track;
    if (chosen == nullptr)
        chosen = kMusicTracks[RandomInt(7)];
    level.GetServices().PlayMusic(level.GetServices().GetMusic(String("Sounds/") + chosen));
}

void LevelSound::LoadRoadsImage()
{
    const int roads = level.GetProperties().GetRoadsSetting();
    const char* name = "Images/Grid/RoadsForest";
    if (roads == 0 || roads == 3)
        name = "Images/Grid/RoadsRock";
    else if (roads == 2)
        name = "Images/Grid/RoadsSnow";
    else if (roads == 4)
        name = "Images/Grid/RoadsDesert";
    SetRoadsImage(level.GetServices().LoadImage(name, kBackgroundGroup, true));
    // Must follow SetRoadsImage, which clears the flag. The flag marks a picture loaded here,
    // which the next SetRoadsImage has to release; a picture set directly is not released.
    roadsImageLoaded = roadsImage != nullptr;
    if (roadsImage == nullptr)
        LogPrintf("warning: the roads picture %s is missing; roads are not drawn", name);
}

void LevelSound::SetRoadsImage(Bitmap* image)
{
    if (roadsImageLoaded)
        level.GetServices().ReleaseImage(roadsImage);
    roadsImageLoaded = false;
    roadsImage = image;
}

void LevelSound::LoadBackgroundImages(const String& name)
{
    ReleaseBackgroundImages();
    backgroundName = name;
    if (!IsSafeResourceName(name))
    {
        LogPrintf("warning: the background name \"%s\" is not a resource name; the level has no "
                  "background",
                  name.c_str());
        return;
    }
    backgroundImage = level.GetServices().LoadImage(name, kBackgroundGroup, true);
    waterfallImage = level.GetServices().LoadImage(name + "_waterfall", kBackgroundGroup, true);
    splayImage = level.GetServices().LoadImage(name + "_splay", kBackgroundGroup, true);
    hadSplayImage = splayImage != nullptr;
    if (backgroundImage != nullptr && splayImage != nullptr)
    {
        // The pixels are copied now because the splay picture may be released below, either for
        // the menu level or after serving as the mask.
        splayPixels = std::make_unique<ImageData>();
        splayImage->CopyImage(*splayPixels);
        if (std::strcmp(level.GetProperties().GetLevelName().c_str(), "menu") == 0)
        {
            level.GetServices().ReleaseImage(splayImage);
            splayImage = nullptr;
        }
    }
    if (backgroundImage == nullptr)
        return;
    if (backgroundImage->HasAlpha())
    {
        backgroundHasAlpha = true;
        return;
    }
    // Only a background without its own alpha gets here; the result is either the same picture or
    // the combined one.
    backgroundImage = AttachBackgroundAlpha(backgroundImage, name);
}

// Uses the splay picture as the mask, or else the picture named with a trailing underscore. If
// there is no mask or combining fails, the plain background is returned and stays borrowed from
// the services.
Bitmap* LevelSound::AttachBackgroundAlpha(Bitmap* background, const String& name)
{
    Bitmap* mask = splayImage;
    if (mask == nullptr)
        mask = level.GetServices().LoadImage(name + "_", kBackgroundGroup, true);
    if (mask == nullptr)
        return background;
    Bitmap* combined = CombineImageWithAlpha(background, mask);
    // The mask is not needed again; a splay picture that served as the mask
    // is given back too, and only the flag of its existence stays.
    level.GetServices().ReleaseImage(mask);
    // Clearing the pointer keeps ReleaseBackgroundImages from releasing the same picture a second
    // time.
    if (mask == splayImage)
        splayImage = nullptr;
    if (combined == nullptr)
        return background;
    // The plain background is given back only once the combined picture exists, as it is the
    // fallback until then.
    level.GetServices().ReleaseImage(background);
    combinedBackground.reset(combined);
    backgroundHasAlpha = true;
    return combined;
}

void LevelSound::ReleaseBackgroundImages()
{
    // A combined background did not come from the services; combinedBackground deletes it below
    // instead.
    if (backgroundImage != nullptr && backgroundImage != combinedBackground.get())
        level.GetServices().ReleaseImage(backgroundImage);
    level.GetServices().ReleaseImage(waterfallImage);
    level.GetServices().ReleaseImage(splayImage);
    backgroundImage = nullptr;
    waterfallImage = nullptr;
    splayImage = nullptr;
    hadSplayImage = false;
    combinedBackground.reset();
    splayPixels.reset();
    backgroundHasAlpha = false;
}

// The order must match kCallSounds in PlayBackgroundCalls.
void LevelSound::SetBackgroundCalls(bool seagull, bool forest, bool bird)
{
    calls[0].on = seagull;
    calls[1].on = forest;
    calls[2].on = bird;
}

// Instantiates the base template's members here, where LevelSound is a complete type.
template class LevelPartOf<LevelSound>;
