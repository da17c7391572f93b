// Sounds and music, synthesised and encoded with vorbisenc. Every name the game asks for gets
// a short sound of a fitting kind (a click, a chime, a thud, a voice-like chirp, an ambient
// loop), varied by a seed made from its name; the music names get loops of a few seconds.

#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/OggFiles.h"
#include "tools/make-demo-data/writer/Random.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace demodata
{

namespace
{

// Samples per second for both generators. It turns a length in seconds into a sample count, a
// sample index back into time, and a frequency into a phase step, so pitch and duration stay right
// only while the sound's own rate field is set from it too.
constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;

// The sound names of the common sound list, of the level objects and of the intro scenes.
constexpr const char* kSoundNames[] = {
    "MouseEnter",
    "SmileAppeared",
    "DefenceTowerLaunch",
    "ShowWant",
    "dialogAppear",
    "invalidAction",
    "goalNew",
    "goalChecked",
    "goalUnchecked",
    "speechAppear",
    "fireworkLaunch",
    "fireworkExplode",
    "BreakWork",
    "EnemyStrike",
    "OpenChest",
    "ItemCheked",
    "ItemUncheked",
    "PullOutPumpkin",
    "EnemyGotHit1",
    "FoundBonusObject",
    "ClickChicken",
    "ClickPig",
    "Click",
    "ClickDisabled",
    "BuildingSelect",
    "BuildingPlaced",
    "ResourcePickup",
    "Hammer1",
    "Hammer2",
    "Hache",
    "NPCClick",
    "clickHiddenObject_1",
    "clickHiddenObject_2",
    "clickHiddenObject_3",
    "clickHiddenObject_4",
    "clickHiddenObject_5",
    "HOClickMoney",
    "HOUseHint",
    "HOFlyingStars",
    "HOZoomIn",
    "HOShowBuilding",
    "ShowProgressBar",
    "ConstructionFinish",
    "ConstructionUpgrade1",
    "ConstructionUpgrade2",
    "ScreamFrog",
    "ScreamLizard",
    "ScreamRabbit",
    "SpawnResources",
    "NPCShowIcon",
    "DinoScream",
    "HumanStepSnow",
    "LevelComplete",
    "LevelCompleteExpert",
    "WoodIncome",
    "FoodIncome",
    "HomeGiveGold",
    "DemolishGarbage",
    "Seeding",
    "Plucking",
    "Extinction",
    "EndedExpertTime",
    "EnemyWarning",
    "EnemyWarningIcon",
    "EnemyScream",
    "Bonfire",
    "ShowHappy",
    "GoldField",
    "ForesterHutIn",
    "ForesterHutOut",
    "BackgroundWaterfall",
    "BackgroundSea",
    "BackgroundFarm",
    "BackgroundRain",
    "BackgroundThunder",
    "BackgroundRiver",
    "BackgroundForest",
    "BackgroundBird",
    "BackgroundSeagull",
    "HumanStrikeMale",
    "HumanStrikeFemale",
    "HumanEat",
    "HumanCelebrate",
    "HumanSleep",
    "Fire",
    "Construction",
    "GoldIncome",
    "DragMan",
    "DragWoman",
    "DragDino",
    "ScreamMan",
    "ScreamWoman",
    "WorkStartMan01",
    "WorkStartMan02",
    "WorkStartWoman01",
    "WorkStartWoman02",
    "WorkFinishMan01",
    "WorkFinishMan02",
    "WorkFinishWoman01",
    "WorkFinishWoman02",
    "WorkFinish",
    "WorkStart",
    "NPCTalkGreetings",
    "NPCTalkHeyYou",
    "NPCTalkHi",
    "BLD_DefensiveTower",
    "BLD_ForesterHut",
    "BLD_House",
    "BLD_MainBuilding",
    "BLD_Mine",
    "BLD_PigFarm",
    "BLD_Well",
    "BLD_Windmill",
    "BLD_Bath",
    "BLD_Theatre",
    "BLD_Cave",
    "BLD_Bar",
    "Excellent",
    "Wooooow",
    "scenes/park",
    "scenes/wagonroll",
    "scenes/fall_scream",
    "scenes/fall_boom",
    "scenes/fall_waterfall",
    "scenes/bush_leaves",
    "scenes/bush_wonder",
    "scenes/talks1",
};

// The spelling counts, lower-case "music5" included: each string is both the path under "Sounds/"
// and the source of the seed, so renaming an entry also changes its tune.
constexpr const char* kMusicNames[] = {
    "Music0", "Music1", "Music2", "Music3", "Music4", "music5", "musicEnemy", "MusicMainMenu",
};

// The kind picks both the length range and the waveform. A new one needs a branch in KindOf and a
// case in each of the two switches in MakeSound.
enum class Kind
{
    Click,
    Chime,
    Thud,
    Voice,
    Ambient,
    Blip,
};

// A case-sensitive substring test: "Fire" is found in "Bonfire Fire" but not in "fireworkLaunch".
// An empty list gives false.
bool Has(std::string_view name, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (name.find(w) != std::string_view::npos)
            return true;
    return false;
}

// The first matching group wins, so the order of the tests matters. "HumanStrikeMale" holds both
// "Strike" and "Human" and becomes a Thud because that test runs before Voice; "ItemCheked" is a
// Click, although "Item" alone would make it a Chime.
Kind KindOf(std::string_view name)
{
    if (Has(name, {"Background", "Bonfire", "Fire", "park", "waterfall", "wagonroll", "talks1"}))
        return Kind::Ambient;
    if (Has(name,
            {"Click", "click", "MouseEnter", "Cheked", "Select", "Seeding", "Plucking", "leaves"}))
        return Kind::Click;
    if (Has(name, {"Hammer", "Hache", "Strike", "Hit", "Explode", "Demolish", "Construction",
                   "Break", "boom", "Placed", "Extinction", "Launch"}))
        return Kind::Thud;
    if (Has(name, {"Scream", "Drag", "Work", "NPCTalk", "Human", "Wooooow", "Excellent", "wonder",
                   "Dino"}))
        return Kind::Voice;
    if (Has(name, {"goal", "Item", "Level", "Income", "Gold", "Chest", "Found", "Happy", "Smile",
                   "Stars", "Show", "Spawn", "Pickup", "Zoom", "Hint", "Appear", "Expert"}))
        return Kind::Chime;
    // Names that match no group, such as "BLD_House" or "invalidAction", end up here.
    return Kind::Blip;
}

// Gain for time t: a straight rise over the attack, 1 in the middle, a straight fall over the
// release. With length 2 and both edges 0.2, t = 0.1 and t = 1.9 each give 0.5. If the two edges
// overlap, the attack wins.
float Envelope(float t, float length, float attack, float release)
{
    if (t < attack)
        return t / attack;
    // The max keeps the gain from turning negative, and so flipping the wave, when t runs past the
    // length.
    if (t > length - release)
        return std::max(0.0f, (length - t) / release);
    return 1.0f;
}

// A one-pole low-pass filter over white noise; "brightness" 0..1 is the filter's openness.
struct Noise
{
    Random random;
    // The previous output, carried from sample to sample; this memory is what does the smoothing.
    float state = 0;
    float Next(float brightness)
    {
        // Moves the state part of the way to a new random value: 1 would pass the noise unchanged,
        // 0 would freeze it. Each call advances the filter, so call it once per sample.
        state += (random.Signed() - state) * brightness;
        return state;
    }
};

// The draws are taken in a fixed order: length, then base pitch, then brightness. An extra draw in
// between would alter the later values, and with them the existing sounds.
Sound MakeSound(std::string_view name)
{
    Random random(SeedFromName(name));
    // The changed seed gives the noise its own stream, apart from the one that picks length and
    // pitch.
    Noise noise{Random(SeedFromName(name) ^ 0x5eed), 0};
    Kind kind = KindOf(name);
    float length = 0.3f;
    switch (kind)
    {
    case Kind::Click:
        length = 0.06f + random.Unit() * 0.04f;
        break;
    case Kind::Chime:
        length = 0.45f + random.Unit() * 0.3f;
        break;
    case Kind::Thud:
        length = 0.2f + random.Unit() * 0.15f;
        break;
    case Kind::Voice:
        length = 0.35f + random.Unit() * 0.25f;
        break;
    case Kind::Ambient:
        length = 2.0f;
        break;
    case Kind::Blip:
        length = 0.15f + random.Unit() * 0.15f;
        break;
    }
    // Each step of the draw is a semitone above 220 Hz: 12 gives 440 Hz, 24 would give 880 Hz.
    const float base = 220.0f * std::pow(2.0f, random.Range(0, 24) / 12.0f);
    const float brightness = 0.05f + random.Unit() * 0.5f;
    Sound sound;
    sound.rate = kRate;
    sound.channels = 1;
    const int count = static_cast<int>(length * kRate);
    sound.samples.resize(static_cast<std::size_t>(count));
    // A running sum of phase steps, so that kinds whose frequency moves during the sound glide
    // without jumps in the wave.
    float phase = 0;
    for (int i = 0; i < count; ++i)
    {
        float t = static_cast<float>(i) / kRate;
        float u = t / length; // 0..1 through the sound
        float v = 0;
        switch (kind)
        {
        case Kind::Click:
            phase += 2 * kPi * base * 4 / kRate;
            v = (std::sin(phase) * 0.5f + noise.Next(0.8f) * 0.5f) * std::exp(-t * 60);
            break;
        case Kind::Chime:
        {
            // Three notes of a major arpeggio, each ringing on.
            const float ratios[] = {1.0f, 1.26f, 1.5f};
            for (int n = 0; n < 3; ++n)
            {
                // Notes start at 0, a quarter and half of the length: for 0.6 s at 0, 0.15 and 0.3
                // s. Time is counted from each note's own start, so its sine begins at zero.
                float start = n * length / 4;
                if (t >= start)
                {
                    float tt = t - start;
                    v += std::sin(2 * kPi * base * 2 * ratios[n] * tt) * std::exp(-tt * 6) * 0.3f;
                }
            }
            break;
        }
        case Kind::Thud:
            // The pitch falls from half the base to a fifth of it: for 440 Hz, from 220 down to 88
            // Hz.
            phase += 2 * kPi * (base * 0.5f * (1.0f - 0.6f * u)) / kRate;
            v = (std::sin(phase) * 0.6f + noise.Next(brightness) * 0.8f) * std::exp(-t * 14);
            break;
        case Kind::Voice:
        {
            // A glide with vibrato through a rough "vowel": a few harmonics of falling weight.
            float f = base * (1.0f + 0.3f * std::sin(kPi * u)) *
                      (1.0f + 0.02f * std::sin(2 * kPi * 6 * t));
            phase += 2 * kPi * f / kRate;
            v = (std::sin(phase) + 0.5f * std::sin(2 * phase) + 0.25f * std::sin(3 * phase)) *
                0.35f;
            break;
        }
        case Kind::Ambient:
            v = noise.Next(brightness * 0.5f) * 1.5f;
            // Adds a wavering whistle. The max lets it through only in the positive half of a 1.5
            // Hz sine, which makes three separate calls in the two seconds.
            if (name.find("Bird") != std::string_view::npos ||
                name.find("Seagull") != std::string_view::npos)
                v += std::sin(2 * kPi * (base * 4 + 300 * std::sin(2 * kPi * 3 * t)) * t) * 0.15f *
                     std::max(0.0f, std::sin(2 * kPi * 1.5f * t));
            break;
        case Kind::Blip:
            // The pitch rises by an octave, from the base to twice the base.
            phase += 2 * kPi * base * (1.0f + u) / kRate;
            v = std::sin(phase) * 0.5f;
            break;
        }
        // Loops fade in and out over their whole length's first and last tenth, so that the
        // seam is quiet; short sounds get a few milliseconds against clicks.
        float edge = kind == Kind::Ambient ? length * 0.1f : 0.004f;
        // Clamping comes before the scaling, so no sample goes beyond 0.8 either way.
        sound.samples[static_cast<std::size_t>(i)] =
            std::clamp(v * Envelope(t, length, edge, edge), -1.0f, 1.0f) * 0.8f;
    }
    return sound;
}

// A loop of four bars at a tempo and in a key chosen by the seed: a bass note on every beat,
// a pentatonic melody in eighths and a soft noise tick on the off-beats.
Sound MakeMusic(std::string_view name)
{
    Random random(SeedFromName(name));
    const float bpm = 100.0f + random.Range(0, 40);
    const float beat = 60.0f / bpm;
    // Four bars of four beats; at 120 bpm a beat lasts 0.5 s and the loop 8 s.
    const int beats = 16;
    const float length = beat * beats;
    const float root = 110.0f * std::pow(2.0f, random.Range(0, 11) / 12.0f);
    const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    const bool minor = name.find("Enemy") != std::string_view::npos;
    // One scale index per eighth note, 32 in all, drawn before the sample loop so that each sample
    // within a note reads the same pitch. The range 0 to 7 must stay within the eight entries of
    // the scale.
    std::vector<int> melody;
    for (int i = 0; i < beats * 2; ++i)
        melody.push_back(random.Range(0, 7));
    const int count = static_cast<int>(length * kRate);
    Sound sound;
    sound.rate = kRate;
    sound.channels = 2;
    // Two values per frame, left then right; count is in frames.
    sound.samples.resize(static_cast<std::size_t>(count) * 2);
    Noise noise{Random(SeedFromName(name) ^ 0xbeef), 0};
    for (int i = 0; i < count; ++i)
    {
        float t = static_cast<float>(i) / kRate;
        // The min guards against rounding at the very end, where the division could give beat 16.
        // The same guard on the eighths below keeps the melody index in bounds.
        int b = std::min(static_cast<int>(t / beat), beats - 1);
        float tb = t - b * beat;
        // The bass holds the root in bars 0 and 2 and moves up in bars 1 and 3: beat 5 lies in bar
        // 1, so it plays 5 semitones higher, or 3 for a name with "Enemy".
        int bassStep = (b / 4) % 2 == 0 ? 0 : (minor ? 3 : 5);
        float bassF = root * std::pow(2.0f, bassStep / 12.0f);
        float bass = std::sin(2 * kPi * bassF * t) * std::exp(-tb * 3) * 0.35f;
        int e = std::min(static_cast<int>(t / (beat / 2)), beats * 2 - 1);
        float te = t - e * beat / 2;
        int semis = scale[melody[static_cast<std::size_t>(e)]] - (minor ? 1 : 0);
        float mf = root * 4 * std::pow(2.0f, semis / 12.0f);
        float lead = (std::sin(2 * kPi * mf * te) + 0.3f * std::sin(4 * kPi * mf * te)) *
                     std::exp(-te * 5) * 0.22f;
        // Odd eighths are the off-beats. The filter advances only there and keeps its state in
        // between.
        float tick = (e % 2 == 1) ? noise.Next(0.9f) * std::exp(-te * 40) * 0.15f : 0.0f;
        // Every note dies away within its own beat, and the loop fades over its last 30 ms, so
        // the jump from the end back to the start is silent.
        float fade = Envelope(t, length, 0.005f, 0.03f);
        // The bass is equal on both sides, while the melody leans right and the tick left.
        float left = (bass + lead * 0.7f + tick) * fade;
        float right = (bass + lead * 1.0f + tick * 0.7f) * fade;
        sound.samples[static_cast<std::size_t>(i) * 2] = std::clamp(left, -1.0f, 1.0f);
        sound.samples[static_cast<std::size_t>(i) * 2 + 1] = std::clamp(right, -1.0f, 1.0f);
    }
    return sound;
}

} // namespace

// Builds and writes one sound at a time. Both lists share the "Sounds/" folder, so a name must not
// appear in both; a name with a slash, such as "scenes/park", goes to a path below it.
void WriteSounds(Context& context)
{
    for (const char* name : kSoundNames)
        WriteVorbis(context.data, std::string("Sounds/") + name, MakeSound(name), 0.0f);
    for (const char* name : kMusicNames)
        WriteVorbis(context.data, std::string("Sounds/") + name, MakeMusic(name), 0.1f);
}

} // namespace demodata
