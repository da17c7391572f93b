#pragma once
// The small picture of the goods a villager carries, over its head where the
// player sees it. A level the program loaded keeps its own pictures; where a
// slot is empty (a test without the game's files) a picture made in code
// stands in it for as long as this lives. The villager's overlay is drawn on
// a recording device, and the goods are told from the picture it hands over.
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "game/app/common/ItemType.h"
#include "game/app/resources/IngameResources.h"
#include "game/creatures/Stovik.h"
#include "tests/support/RecordingDevice.h"

#include <array>
#include <memory>

class CarriedGoodsIcon
{
public:
    CarriedGoodsIcon()
    {
        for (size_t code = 0; code < kCodes; ++code)
        {
            ResourceBase*& slot = ingameResources.slots[IngameResources::SmallIcons + code];
            if (slot != nullptr)
                continue;
            standIns[code] = std::make_unique<Bitmap>();
            standIns[code]->width = standIns[code]->height = 16;
            slot = standIns[code].get();
        }
    }
    ~CarriedGoodsIcon()
    {
        for (size_t code = 0; code < kCodes; ++code)
            if (standIns[code] != nullptr)
                ingameResources.slots[IngameResources::SmallIcons + code] = nullptr;
    }

    CarriedGoodsIcon(const CarriedGoodsIcon&) = delete;
    CarriedGoodsIcon& operator=(const CarriedGoodsIcon&) = delete;

    // The goods whose picture the villager shows over its head;
    // ItemType::None while it shows none.
    int Shown(Stovik& villager)
    {
        device.RecordAfresh([&](Canvas* canvas) { villager.DrawOverlay(canvas); });
        for (const RecordingDevice::Quad& quad : device.quads)
            for (size_t code = 0; code < kCodes; ++code)
                if (quad.texture != nullptr &&
                    quad.texture ==
                        ingameResources.Image(IngameResources::SmallIcons + static_cast<int>(code)))
                    return static_cast<int>(code);
        return ItemType::None;
    }

private:
    // Goods codes 0 to 7 have a small picture; quest items have none.
    static constexpr size_t kCodes = StovikIcon::CarriedItemCount;
    std::array<std::unique_ptr<Bitmap>, kCodes> standIns;
    RecordingDevice device;
};
