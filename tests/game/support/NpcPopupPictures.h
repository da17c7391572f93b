#pragma once
// What a scripted character's popup looks like where the player sees it:
// pictures made in code stand in the slots the character draws its popups
// from, and its overlay is drawn on a recording device, so that a test
// reads which popup the character shows from what it hands over to draw.
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/resources/IngameResources.h"
#include "game/scripts/Npc.h"
#include "tests/support/RecordingDevice.h"

#include <algorithm>
#include <memory>
#include <vector>

class NpcPopupPictures
{
public:
    NpcPopupPictures()
    {
        wantTalk->width = wantTalk->height = 32;
        bubble->width = 120;
        bubble->height = 60;
        humanResources.slots[HumanResources::IconNpcWantTalk] = wantTalk.get();
        // The three bubble sizes and their red forms.
        for (int i = 0; i < 6; ++i)
            humanResources.slots[HumanResources::Bubbles + i] = bubble.get();
    }
    ~NpcPopupPictures() { humanResources.Clear(); }

    NpcPopupPictures(const NpcPopupPictures&) = delete;
    NpcPopupPictures& operator=(const NpcPopupPictures&) = delete;

    // The quads of the character's overlay, where its popup is drawn.
    std::vector<RecordingDevice::Quad> DrawOverlay(Npc& npc)
    {
        device.RecordAfresh([&](Canvas* canvas) { npc.DrawOverlay(canvas); });
        return device.quads;
    }

    // The overlay shows the picture, and at what alpha (0: not shown).
    int ShownAlpha(Npc& npc, const Bitmap& picture)
    {
        int alpha = 0;
        for (const RecordingDevice::Quad& quad : DrawOverlay(npc))
            if (quad.texture == &picture)
                alpha = std::max(alpha, int(quad.GetColor().alpha));
        return alpha;
    }
    int WantTalkShown(Npc& npc) { return ShownAlpha(npc, *wantTalk); }
    int BubbleShown(Npc& npc) { return ShownAlpha(npc, *bubble); }

private:
    std::unique_ptr<Bitmap> wantTalk = std::make_unique<Bitmap>();
    std::unique_ptr<Bitmap> bubble = std::make_unique<Bitmap>();
    RecordingDevice device;
};
