/*
 * The resources of the common record are loaded through LoadCommonResources and compared with name
 * lists written out by hand. SplitList and Prefixed turn those comma-separated lists into resource
 * names, which the tests match against the recorded request order, the instance limits and the
 * filled commonResources record. The fixture supplies the manager, the request recorder and a data
 * folder. Only the hover sound test puts a file there, so the other tests run on what the loader
 * makes of missing files. That test also plays through an audio object, which forces a fixed order
 * of release at its end.
 */
#include "tests/game/app/resources/ResourceGroupsTestSupport.h"

#include "framework/audio/AudioAudiere.h"
#include "framework/audio/AudioAudiereImpl.h"
#include "framework/audio/Music.h"
#include "framework/audio/Sound.h"
#include "framework/graphics/Font.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "tests/platform/audio/OggTestFile.h"

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace groupstest;

namespace
{
using CommonResourcesTest = GroupsTest;

// Cuts at commas and trims spaces and newlines at both ends, so "Fire, Click" gives "Fire" and
// "Click". Order and duplicates are kept, which the request order test needs for the two
// Constructions.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ','))
    {
        const size_t first = item.find_first_not_of(" \n");
        const size_t last = item.find_last_not_of(" \n");
        // An item of blanks only has no first character to keep and is dropped; substr would throw
        // if it were given npos as its start.
        if (first != std::string::npos)
            items.push_back(item.substr(first, last - first + 1));
    }
    return items;
}

// The request order as the design lists it, sounds before and after music.
const char* const kSoundsBeforeMusic =
    "MouseEnter, dialogAppear, invalidAction, goalNew, goalChecked, goalUnchecked, speechAppear, "
    "LevelComplete, LevelCompleteExpert, fireworkLaunch, fireworkExplode, ScreamFrog, "
    "ScreamLizard, ScreamRabbit, BreakWork, WoodIncome, FoodIncome, SpawnResources, EnemyStrike, "
    "DefenceTowerLaunch, HomeGiveGold, OpenChest, ItemCheked, ItemUncheked, DemolishGarbage, "
    "Seeding, Plucking, Extinction, PullOutPumpkin, EndedExpertTime, EnemyWarning, "
    "EnemyWarningIcon, EnemyScream, EnemyGotHit1, Bonfire, NPCShowIcon, ShowHappy, ShowWant, "
    "FoundBonusObject, ConstructionFinish, ConstructionUpgrade1, ConstructionUpgrade2, "
    "GoldField, ShowProgressBar, ClickChicken, ClickPig, DinoScream, ForesterHutIn, "
    "ForesterHutOut, SmileAppeared, BackgroundWaterfall, BackgroundSea, BackgroundFarm, "
    "BackgroundRain, BackgroundThunder, BackgroundRiver, BackgroundForest, BackgroundBird, "
    "BackgroundSeagull, HumanStrikeMale, HumanStrikeFemale, HumanEat, HumanCelebrate, "
    "HumanSleep, HumanStepSnow";
// Construction stands here twice in a row: two slots of the record ask for the same sound. With
// the 65 names before the music, these 55 make 120 requests for 119 different sounds.
const char* const kSoundsAfterMusic =
    "Fire, Click, ClickDisabled, Construction, Construction, BuildingSelect, BuildingPlaced, "
    "ResourcePickup, GoldIncome, Hammer1, Hammer2, Hache, DragMan, DragWoman, DragDino, "
    "ScreamMan, ScreamWoman, WorkStartMan01, WorkStartMan02, WorkStartWoman01, "
    "WorkStartWoman02, WorkFinishMan01, WorkFinishMan02, WorkFinishWoman01, WorkFinishWoman02, "
    "WorkFinish, WorkStart, NPCClick, NPCTalkGreetings, NPCTalkHeyYou, NPCTalkHi, "
    "BLD_DefensiveTower, BLD_ForesterHut, BLD_House, BLD_MainBuilding, BLD_Mine, BLD_PigFarm, "
    "BLD_Well, BLD_Windmill, BLD_Bath, BLD_Theatre, BLD_Cave, BLD_Bar, clickHiddenObject_1, "
    "clickHiddenObject_2, clickHiddenObject_3, clickHiddenObject_4, clickHiddenObject_5, "
    "HOClickMoney, HOUseHint, HOFlyingStars, HOZoomIn, HOShowBuilding, Excellent, Wooooow";
// Names are compared as exact text, so the mixed case of Music4 and music5 has to stay as it is.
const char* const kMusic = "Music0, Music1, Music2, Music3, Music4, music5, musicEnemy, "
                           "MusicMainMenu";
const char* const kFonts = "Resource, TrebuchetMSBold10, Goal, Video";
const char* const kImages =
    "Images/Interface/LoadingScreen/ProgressBar, Levels/menu/Background_highlight, "
    "Images/Interface/OptionDialog/Dialog, Local/Images/Interface/OptionDialog/Caption, "
    "Images/Interface/Credits/Dialog, Local/Images/Interface/Credits/Caption, "
    "Images/Interface/OptionDialog/IlluminateButton, Images/Interface/OptionDialog/SliderBar, "
    "Images/Interface/OptionDialog/SliderPin_active, "
    "Images/Interface/OptionDialog/SliderPin_inactive, "
    "Images/Interface/OptionDialog/SliderButtons, Images/Hud/ConstructionTipSmall, "
    "Images/Hud/ConstructionTipMedium, Images/Interface/QuestionDialog, "
    "Images/Interface/TutorialArrow, Images/Characters/DialogCloud, "
    "Images/Characters/FrameRight, Images/Characters/FrameLeft, "
    "Images/Characters/WaitingPoint, Images/Interface/NewItemDialog/Dialog, "
    "Local/Images/Interface/NewItemDialog/Caption, Local/Images/Interface/NewItemDialog/Wow, "
    "Images/Interface/NewItemDialog/Glow, Images/Interface/NewItemDialog/Glow2, "
    "Images/Interface/Video_Dialog, Images/Interface/TextBox, Images/Interface/TextBoxCursor, "
    "Images/Interface/CheckBox_normal, Images/Interface/CheckBox_checked, "
    "Images/Interface/CheckBox_normal_over, Images/Interface/CheckBox_checked_over, "
    "Images/Particles/ItemStars";

// The instance limits, by limit.
const std::map<int, const char*> kLimits = {
    {25, "MouseEnter, SmileAppeared"},
    {10, "DefenceTowerLaunch, ShowWant"},
    {5, "dialogAppear, invalidAction, goalNew, goalChecked, goalUnchecked, speechAppear, "
        "fireworkLaunch, fireworkExplode, BreakWork, EnemyStrike, OpenChest, ItemCheked, "
        "ItemUncheked, PullOutPumpkin, EnemyGotHit1, FoundBonusObject, ClickChicken, ClickPig, "
        "Click, ClickDisabled, BuildingSelect, BuildingPlaced, ResourcePickup, Hammer1, Hammer2, "
        "Hache, NPCClick, clickHiddenObject_5, HOClickMoney, HOUseHint, HOFlyingStars, HOZoomIn, "
        "HOShowBuilding"},
    {4, "ShowProgressBar"},
    {3, "ConstructionFinish, ConstructionUpgrade1, ConstructionUpgrade2"},
    {2, "ScreamFrog, ScreamLizard, ScreamRabbit, SpawnResources, NPCShowIcon, DinoScream, "
        "HumanStepSnow, clickHiddenObject_1, clickHiddenObject_2, clickHiddenObject_3, "
        "clickHiddenObject_4"},
    {1, "LevelComplete, LevelCompleteExpert, WoodIncome, FoodIncome, HomeGiveGold, "
        "DemolishGarbage, Seeding, Plucking, Extinction, EndedExpertTime, EnemyWarning, "
        "EnemyWarningIcon, EnemyScream, Bonfire, ShowHappy, GoldField, ForesterHutIn, "
        "ForesterHutOut, BackgroundWaterfall, BackgroundSea, BackgroundFarm, BackgroundRain, "
        "BackgroundThunder, BackgroundRiver, BackgroundForest, BackgroundBird, "
        "BackgroundSeagull, HumanStrikeMale, HumanStrikeFemale, HumanEat, HumanCelebrate, "
        "HumanSleep, Fire, Construction, GoldIncome, DragMan, DragWoman, DragDino, ScreamMan, "
        "ScreamWoman, WorkStartMan01, WorkStartMan02, WorkStartWoman01, WorkStartWoman02, "
        "WorkFinishMan01, WorkFinishMan02, WorkFinishWoman01, WorkFinishWoman02, WorkFinish, "
        "WorkStart, NPCTalkGreetings, NPCTalkHeyYou, NPCTalkHi, BLD_DefensiveTower, "
        "BLD_ForesterHut, BLD_House, BLD_MainBuilding, BLD_Mine, BLD_PigFarm, BLD_Well, "
        "BLD_Windmill, BLD_Bath, BLD_Theatre, BLD_Cave, BLD_Bar, Excellent, Wooooow"},
};

// The prefix goes before each trimmed name, so "Goal" with "Fonts/" becomes "Fonts/Goal". The
// image list does not pass through here because its entries already carry their full names.
std::vector<std::string> Prefixed(const char* prefix, const char* list)
{
    std::vector<std::string> names;
    for (const std::string& name : SplitList(list))
        names.push_back(prefix + name);
    return names;
}
} // namespace

TEST_F(CommonResourcesTest, EverythingIsRequestedInItsOrderInTheEmptyGroupEvenWithNoFiles)
{
    // Cleared first, so the later check can only pass if LoadCommonResources sets the pointer
    // itself.
    ResourceListsManager = nullptr;
    std::vector<std::string> expected;
    for (const std::string& name : Prefixed("Fonts/", kFonts))
        expected.push_back(name);
    for (const std::string& name : SplitList(kImages))
        expected.push_back(name);
    for (const std::string& name : Prefixed("Sounds/", kSoundsBeforeMusic))
        expected.push_back(name);
    for (const std::string& name : Prefixed("Sounds/", kMusic))
        expected.push_back(name);
    for (const std::string& name : Prefixed("Sounds/", kSoundsAfterMusic))
        expected.push_back(name);
    // Guards the hand-written lists: a lost comma would join two names and lower the total of 164.
    // The assertion stops the test before a wrong list is compared with the recorder.
    ASSERT_EQ(expected.size(), 4u + 32u + 65u + 8u + 55u);

    std::vector<RequestRecorder::Candidate> watched;
    std::vector<std::string> firstSeen;
    for (const std::string& name : expected)
    {
        // A recorded key is the group, a bar and the name, and the group is empty here. Only the
        // first request of a key has a place in the order, so the second Construction is left out
        // and 163 names are watched, while recorder.requests still counts 164.
        if (std::find(firstSeen.begin(), firstSeen.end(), "|" + name) != firstSeen.end())
            continue;
        watched.push_back({"", name});
        firstSeen.push_back("|" + name);
    }
    // Watching has to begin before the load, and Finish has to run before the recorded order is
    // read.
    recorder.Watch(watched);

    LoadCommonResources(&manager);
    recorder.Finish(manager);

    EXPECT_EQ(ResourceListsManager.load(), &manager) << "set even though every file is missing";
    EXPECT_EQ(recorder.order, firstSeen);
    EXPECT_EQ(recorder.requests, int(expected.size())) << "Construction is asked for twice";

    // Every reference is stored: empty fonts, placeholder images, sounds and
    // music that will report their missing files when played.
    for (Font* font : commonResources.fonts)
        EXPECT_NE(font, nullptr);
    for (Bitmap* image : commonResources.images)
    {
        ASSERT_NE(image, nullptr);
        // No image file exists, so a width of 128 is that of the placeholder.
        EXPECT_EQ(image->GetWidth(), 128);
        EXPECT_EQ(image->GetGroup(), String(""));
    }
    for (Music* music : commonResources.music)
        EXPECT_NE(music, nullptr);
    EXPECT_EQ(NameOf(commonResources.music[CommonResources::MusicMainMenu]),
              "Sounds/MusicMainMenu");
    EXPECT_EQ(NameOf(commonResources.fonts[CommonResources::FontTrebuchetMSBold10]),
              "Fonts/TrebuchetMSBold10");

    // The check box reads its four images by index from the first.
    const char* boxes[] = {"normal", "checked", "normal_over", "checked_over"};
    // Relies on the four check box images having consecutive indexes in the order of `boxes`;
    // another image put between them would break the check box.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(NameOf(commonResources.images[CommonResources::ImageCheckBoxNormal + i]),
                  std::string("Images/Interface/CheckBox_") + boxes[i]);
}

TEST_F(CommonResourcesTest, SoundsHaveTheirInstanceLimitsFullVolumeAndBothConstructionsAreOne)
{
    LoadCommonResources(&manager);
    std::map<std::string, int> limitOf;
    for (const auto& [limit, list] : kLimits)
    {
        for (const std::string& name : Prefixed("Sounds/", list))
            limitOf[name] = limit;
    }
    // The 65 + 55 sounds less the repeated Construction give 119. A name put under two limits
    // would overwrite its first entry and leave the count short.
    ASSERT_EQ(limitOf.size(), 119u);
    for (Sound* sound : commonResources.sounds)
    {
        ASSERT_NE(sound, nullptr);
        const std::string name = NameOf(sound);
        // Checked with count first, because operator[] would insert an unknown name with a limit
        // of 0.
        ASSERT_EQ(limitOf.count(name), 1u) << name;
        EXPECT_EQ(sound->maxInstances, limitOf[name]) << name;
        EXPECT_EQ(sound->volume, 1.0f) << name;
    }
    // Compares pointers, not names: both slots must hold the very same Sound, so one instance
    // limit covers both.
    EXPECT_EQ(commonResources.sounds[CommonResources::SoundConstruction],
              commonResources.sounds[CommonResources::SoundConstructionAgain]);
    EXPECT_EQ(NameOf(commonResources.sounds[CommonResources::SoundConstruction]),
              "Sounds/Construction");
    EXPECT_EQ(NameOf(commonResources.sounds[CommonResources::SoundClickHiddenObject5]),
              "Sounds/clickHiddenObject_5");
    EXPECT_EQ(NameOf(commonResources.sounds[CommonResources::SoundBLDBar]), "Sounds/BLD_Bar");

    // Loaded once more (a restarted loading thread), nothing new is made.
    const int made = manager.loadedCount;
    // A name that is already held gives back the held resource, so loadedCount stays where it was.
    LoadCommonResources(&manager);
    EXPECT_EQ(manager.loadedCount, made);
}

TEST_F(CommonResourcesTest, AtMostTwentyFiveHoverSoundsPlayAtOnce)
{
    std::filesystem::create_directories(data.folder / "Sounds");
    // A sound reports a missing file only when it is played, so a real Ogg file under the
    // requested name has to be in place before the first PlaySound.
    ASSERT_TRUE(audiotest::WriteOgg((data.folder / "Sounds/MouseEnter.ogg").string(),
                                    audiotest::Tone(22050, 1, 22050, 440.0, 8000.0), 1, 22050));
    auto device = std::make_shared<platform::VirtualAudioDevice>(44100);
    auto audio = std::make_unique<AudioAudiere>(nullptr, device);

    LoadCommonResources(&manager);
    Sound* hover = commonResources.sounds[CommonResources::SoundMouseEnter];
    ASSERT_NE(hover, nullptr);
    // The limit that kLimits gives MouseEnter is 25, so each of these plays still gets a channel
    // of its own.
    for (int i = 0; i < 25; ++i)
        audio->PlaySound(hover);
    EXPECT_EQ(audio->GetImpl().GetChannelCount(), 25u);
    audio->PlaySound(hover);
    EXPECT_EQ(audio->GetImpl().GetChannelCount(), 25u) << "the 26th plays nothing";

    // The sounds must go before the audio that listens to them.
    ResourceListsManager = nullptr;
    // `audio` is a local and dies at the end of this test, while the manager belongs to the
    // fixture and lives on. Left to the fixture, the sounds would outlive the audio. The record is
    // reset afterwards so that it keeps no pointers to released resources.
    manager.ReleaseAll();
    commonResources = CommonResources();
}
