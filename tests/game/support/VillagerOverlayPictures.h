#pragma once
// What a villager shows over its head where the player sees it: pictures
// made in code stand in the slots the villager draws its head icon and its
// bubbles from, and its overlay is drawn on a recording device, so that a
// test reads which of them the villager shows, and how large, from what it
// hands over to draw.
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/resources/IngameResources.h"
#include "game/creatures/Stovik.h"
#include "tests/support/RecordingDevice.h"

#include <algorithm>
#include <memory>
#include <vector>

class VillagerOverlayPictures
{
public:
    VillagerOverlayPictures()
    {
        noFood->width = noFood->height = 32;
        talk->width = 80;
        talk->height = 50;
        humanResources.slots[HumanResources::IconNoFood] = noFood.get();
        humanResources.slots[HumanResources::IconTalk] = talk.get();
        thought->width = 80;
        thought->height = 50;
        humanResources.slots[HumanResources::ThoughtBubble] = thought.get();
        wantTheatre->width = wantTheatre->height = 24;
        humanResources.slots[HumanResources::IconWantTheatre] = wantTheatre.get();
    }
    ~VillagerOverlayPictures()
    {
        humanResources.slots[HumanResources::IconNoFood] = nullptr;
        humanResources.slots[HumanResources::IconTalk] = nullptr;
        humanResources.slots[HumanResources::ThoughtBubble] = nullptr;
        humanResources.slots[HumanResources::IconWantTheatre] = nullptr;
    }

    VillagerOverlayPictures(const VillagerOverlayPictures&) = delete;
    VillagerOverlayPictures& operator=(const VillagerOverlayPictures&) = delete;

    // How large the overlay shows the picture against its own width (0: not
    // shown).
    float ShownScale(Stovik& villager, const Bitmap& picture)
    {
        device.RecordAfresh([&](Canvas* canvas) { villager.DrawOverlay(canvas); });
        float scale = 0.0f;
        for (const RecordingDevice::Quad& quad : device.quads)
            if (quad.texture == &picture)
                scale = std::max(scale, (quad.Right() - quad.Left()) /
                                            static_cast<float>(picture.GetWidth()));
        return scale;
    }
    // The hunger icon over its head.
    float NoFoodShown(Stovik& villager) { return ShownScale(villager, *noFood); }
    // The bubble of a talk.
    float TalkShown(Stovik& villager) { return ShownScale(villager, *talk); }
    // The theatre it wishes for, in the middle of its thought bubble.
    float WantTheatreShown(Stovik& villager) { return ShownScale(villager, *wantTheatre); }

private:
    std::unique_ptr<Bitmap> noFood = std::make_unique<Bitmap>();
    std::unique_ptr<Bitmap> talk = std::make_unique<Bitmap>();
    std::unique_ptr<Bitmap> thought = std::make_unique<Bitmap>();
    std::unique_ptr<Bitmap> wantTheatre = std::make_unique<Bitmap>();
    RecordingDevice device;
};
