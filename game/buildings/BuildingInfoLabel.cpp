// The info label of a building the pointer rests on: a tooltip that names
// what a click would do with what it costs and brings (red when the village
// cannot pay, with the missing amount after a refused click), or for
// buildings that produce or decorate, a cloud with the building's name, the
// village's people and the income per day, or the bonus a decoration gives.
#include "game/buildings/BuildingInfoLabel.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "framework/graphics/Font.h"
#include "framework/text/TextTable.h"
#include "framework/text/TextUtils.h"
#include "game/app/common/Balance.h"
#include "game/app/common/CommonTexts.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/app/common/MoneyFormat.h"
#include "game/buildings/Building.h"
#include "game/buildings/BuildingLevelRecords.h"
#include "game/buildings/WheatFieldBuilding.h"
#include "game/level/LevelEconomy.h"
#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace
{

// Everything here only reads the values that Building::UpdateHover and UpdatePresentation advance
// each frame. DrawInfo starts up to two drawings from two clocks: infoTime leads to
// DrawRequestInfo, which turns iconCode into a text, a cost list and a gain list for
// DrawRequestTooltip to lay out; hoverTime leads to DrawInformationCloud, which hands buildings
// with a givenBonus on to DrawDecorationTip. Positions are relative to the building, and rect.x or
// rect.y is added where a place on the screen has to be checked. A missing picture or font leaves
// out what depends on it.
constexpr const char* kFont = "Fonts/TrebuchetMSBold10";
const Color kTextColour(97, 63, 15);
const Color kRed(255, 0, 0);
// The same number that BuildingIndicators.cpp uses for a GemVein's product; the two must stay
// equal, because both are compared with GetProducedResource.
constexpr int kGems = 4;
// Common texts of the labels.
constexpr int kTextIncome = 42;
constexpr int kTextPerDay = 43;
// A format that takes the amount, unlike kTextPerDay, which is set behind the amount as a word of
// its own.
constexpr int kTextPerDayCut = 44;
constexpr int kTextPerVillager = 45;
constexpr int kTextNotEnough = 46;

Color WithAlpha(Color colour, uint8_t alpha)
{
    colour.alpha = alpha;
    return colour;
}

// Null means that no picture is to be drawn, so callers must test the name before they load it.
// Gems and happiness have no red form, and items not listed here, such as people, show their
// number alone.
const char* SmallItemPicture(int item, bool red)
{
    switch (item)
    {
    case ItemType::Food:
        return red ? "Images/Items/Food_Small_Red" : "Images/Items/Food_Small";
    case ItemType::Gold:
        return red ? "Images/Items/Gold_Small_Red" : "Images/Items/Gold_Small";
    case ItemType::Wood:
        return red ? "Images/Items/Wood_Small_Red" : "Images/Items/Wood_Small";
    case kGems:
        return red ? nullptr : "Images/Items/Gem_Small";
    case ItemType::Happiness:
        return red ? nullptr : "Images/Items/Happiness_ToolTip";
    default:
        return nullptr;
    }
}

float Width(const Bitmap* picture)
{
    return static_cast<float>(picture->GetWidth());
}
float Height(const Bitmap* picture)
{
    return static_cast<float>(picture->GetHeight());
}

// A shake of a lacking item after a refused click: the scale, 1 at rest.
float ShakeScale(float phase)
{
    constexpr float kPi = 3.14159265358979f;
    const float degrees =
        phase < 0.1f ? phase / 0.1f * 180.0f : (phase - 0.1f) / 0.9f * 180.0f + 180.0f;
    return (1.0f - (std::cos(degrees * kPi / 180.0f) + 1.0f) / 2.0f) * 0.2f + 1.0f;
}

// Leaves the scale, the secondary colour and the colour mode changed on the canvas, so it must be
// called inside a CanvasStateGuard. The brightness follows the scale: at the peak of 1.2 it is
// about 51 of 255, at rest 0.
void Shake(Canvas* canvas, float s, float x, float y)
{
    canvas->ScaleAround(s, s, x, y);
    const uint8_t bright = static_cast<uint8_t>(std::clamp((s - 1.0f) * 255.0f, 0.0f, 255.0f));
    canvas->SetSecondaryColor(Color(bright, bright, bright, 255));
    canvas->SetColorMode(2);
}

} // namespace

WString BuildingDisplayName(int type)
{
    return TextTable::GetWide(WString(u"Hud.BuildingName.") + BuildingTypeWideName(type));
}

// Fades in over a quarter of a second after appearTime: 0.125 s past it gives 127, and from 0.25 s
// on the min holds it at 255. UpdateHover caps its clocks at that same quarter second, so the fade
// out starts as soon as the pointer leaves; whoever changes the factor 4 must change the cap too.
uint8_t InfoLabelAlpha(float time, float appearTime)
{
    if (time < appearTime)
        return 0;
    return static_cast<uint8_t>(
        std::min(255, static_cast<int>((time - appearTime) * 255.0f * 4.0f)));
}

// Takes and returns the tip's centre on the screen; 70 and 40 are half its width and height. Each
// rule moves the tip just far enough that its own test fails afterwards, and later rules see the
// place as already moved, so their order matters. From (100, 50) the first rule gives x = 141, the
// second then finds the left edge at 71 and gives y = 107, and the others leave (141, 107) alone.
IntPoint KeepDecorationTipClearOfHud(int x, int y)
{
    if (x - 70 < 71 && y - 40 < 128)
        x = 141;
    if (x - 70 < 95 && y - 40 < 67)
        y = 107;
    if (x - 70 < 123 && y - 40 < 25)
        y = 65;
    if (y - 40 < 9)
        y = 49;
    if (x - 70 < 33 && y - 40 < 377)
        x = 103;
    if (x + 70 > 406 && y - 40 < 42)
        y = 82;
    return IntPoint(x, y);
}

// The distance between neighbouring figures, each 45 wide. They stand 30 apart while there is room
// and then close up, so that the row never grows beyond 145 + 45 = 190: five figures give 30, six
// give 29, seven give 24. A count below 2 is answered first, as it would divide by zero at 1.
int InfoCloudFigureStep(int count)
{
    return count < 2 ? 0 : std::min(30, 145 / (count - 1));
}

// Goes by kindType, which also selects the level records, and not by type, which the switches
// below test.
WString Building::GetNameText() const
{
    return BuildingDisplayName(kindType);
}

// The null checks here also cover DrawRequestInfo and DrawInformationCloud, which use level
// without asking again. While a villager is dragged over the building UpdateHover advances
// infoTime but not hoverTime, so a drag brings up the request's tip without starting the cloud.
void Building::DrawInfo(Canvas* canvas)
{
    if (canvas == nullptr || level == nullptr)
        return;
    if (infoTime >= Balance::InfoAppearTime)
        DrawRequestInfo(canvas);
    if (IsProductive() && hoverTime > Balance::InfoAppearTime)
        DrawInformationCloud(canvas);
}

// Chooses what the tip says by iconCode, the icon that ChooseWantedIcon or ChooseActivityIcon
// picked. Cases that fill neither list end up in the small box with the text alone; cases that
// return draw nothing. UpdateHover keeps the code until the icon's glow has sunk to its rest, so
// the tip can still fade out with its text after the request has gone.
void Building::DrawRequestInfo(Canvas* canvas)
{
    const uint8_t alpha = InfoLabelAlpha(infoTime, Balance::InfoAppearTime);
    const Color colour(255, 255, 255, alpha);
    const Vector2 percent = Balance::ConstrTooltipPercentOffset;
    const IntPoint pixel = Balance::ConstrTooltipPixelOffset;
    // The offsets place the tip relative to the building, so rect.x has to be added before
    // comparing with the screen width. When the right half of the tip, 70 wide, would not fit,
    // only the sign of the pixel offset changes; the place on the other side is not checked again.
    int x = static_cast<int>(interfaceRect.w * percent.x + interfaceRect.x +
                             static_cast<float>(pixel.x) + iconOffset.x);
    const int y = static_cast<int>(interfaceRect.h * percent.y + interfaceRect.y +
                                   static_cast<float>(pixel.y) + iconOffset.y - 28.0f);
    // Near the right edge of the screen the tip opens to the left.
    if (static_cast<float>(level->GetServices().GetScreenWidth()) <
        static_cast<float>(x) + rect.x + 70.0f)
        x = static_cast<int>(interfaceRect.w * percent.x + interfaceRect.x -
                             static_cast<float>(pixel.x) + iconOffset.x);

    AmountList cost, gain;
    WString text;
    bool perVillager = false;
    int dx = 0, dy = 0;
    const BuildingLevelParams* current = FindLevelRecord(kindType, upgradeLevel);
    // Adds the income of the building's present level. A negative item means that it produces
    // nothing, and a level without a record has no income to show; in both cases the list stays as
    // it was.
    auto produced = [&](AmountList& out)
    {
        const int item = GetProducedResource();
        if (item >= 0 && current != nullptr)
            out.Add(item, current->income);
    };
    switch (iconCode)
    {
    case 1:
    case 2:
        text = GetCommonText(0);
        break;
    case 3:
        text = GetCommonText(1);
        // The price of one meal, the same amount below which BuildingIconButton draws the
        // Cauldron's icon in grey. DrawRequestTooltip adds the per villager text to it.
        cost.Add(ItemType::Food, Balance::HumanGluttony);
        gain = Balance::HumanFoodWishReward;
        break;
    case 4:
        text = GetCommonText(2);
        // The reward is scaled by a bonus the economy keeps for the village's items, as in the
        // cocktail and bath cases; the dragon nest's reward is taken as it stands.
        gain = Balance::HumanTheatreWishReward * level->GetEconomy().GetItemBonuses().maskBonus;
        break;
    case 5:
        text = GetCommonText(5);
        gain =
            Balance::HumanCocktailWishReward * level->GetEconomy().GetItemBonuses().wineBottleBonus;
        break;
    case 6:
        text = GetCommonText(3);
        gain = Balance::HumanBathWishReward * level->GetEconomy().GetItemBonuses().rubberDuckBonus;
        break;
    case 7:
        text = GetCommonText(4);
        gain = Balance::HumanDinoWishReward;
        break;
    case 8:
        switch (type)
        {
        case BuildingType::AppleTree:
            // An empty tree has nothing to offer: without cost and gain the tip becomes the small
            // box with another text.
            if (resourceDeposit < 1)
                text = GetCommonText(10);
            else
            {
                text = GetCommonText(9);
                GetCost(cost, BuildingAction::Harvest);
                gain.Add(ItemType::Food, resourceDeposit);
            }
            break;
        case BuildingType::BerryBush:
            text = GetCommonText(9);
            GetCost(cost, BuildingAction::Harvest);
            break;
        case BuildingType::GoldField:
        case BuildingType::GemVein:
            text = GetCommonText(type == BuildingType::GoldField ? 11 : 12);
            GetCost(cost, BuildingAction::Harvest);
            gain.Add(ItemType::Gold, resourceDeposit);
            break;
        case BuildingType::TreeBase:
            text = GetCommonText(13);
            GetCost(cost, BuildingAction::Harvest);
            gain.Add(ItemType::Wood, resourceDeposit);
            break;
        case BuildingType::WheatFieldBase:
            // A growing field tells how ripe its cells are, not how far an
            // action has come: it runs none.
            if (state == BuildingAction::WheatFieldIdle)
            {
                // The cast gives null for a building of this type that is not a
                // WheatFieldBuilding; it then reads 0 percent.
                const auto* field = dynamic_cast<const WheatFieldBuilding*>(this);
                text = FormatWideChecked(GetCommonText(14),
                                         field != nullptr ? field->GetRipenessPercent() : 0);
            }
            else
            {
                text = GetCommonText(15);
                GetCost(cost, BuildingAction::Harvest);
                gain.Add(ItemType::Food, resourceDeposit);
            }
            break;
        default:
            return;
        }
        break;
    case 9:
        // This tip hangs 45 lower than the others. With fullClicked set it has only a text, which
        // DrawRequestTooltip puts into the medium box, and it moves 30 to the right as well.
        dy = 45;
        if (fullClicked)
        {
            text = GetCommonText(8);
            dx = 30;
        }
        else
        {
            text = GetCommonText(6);
            produced(gain);
            perVillager = true;
        }
        break;
    case 10:
        text = GetCommonText(20);
        break;
    case 13:
        text = GetCommonText(16);
        GetCost(cost, BuildingAction::Repair);
        break;
    case 14:
        text = GetCommonText(17);
        GetCost(cost, BuildingAction::PutOutFire);
        break;
    case 15:
    {
        // Nothing to tell at the last level.
        const BuildingLevelParams* next = FindLevelRecord(kindType, upgradeLevel + 1);
        if (next == nullptr)
            return;
        text = GetCommonText(18);
        GetCost(cost, BuildingAction::Upgrade);
        gain = next->feeBonus;
        break;
    }
    case 16:
        text = GetCommonText(type == BuildingType::BrokenIdol ? 16
                             : type == BuildingType::UFO      ? 27
                                                              : 19);
        GetCost(cost, BuildingAction::Construct);
        break;
    case 17:
        switch (type)
        {
        case BuildingType::UFO:
        case BuildingType::Stonehenge:
        case BuildingType::BrokenIdol:
        case BuildingType::Raft:
        case BuildingType::Bridge:
        case BuildingType::BridgePendant:
        case BuildingType::BridgePendantWithoutShadow:
        case BuildingType::Sphinx:
            // These types show how far the work has come instead of a price. The cast cuts the
            // fraction off, so a progress of 0.375 reads 37 and 100 appears only once progress
            // reaches 1.
            text = FormatWideChecked(GetCommonText(14), static_cast<int>(progress * 100.0f));
            break;
        default:
            text = GetCommonText(type == BuildingType::WheatFieldBase ? 21 : 19);
            GetCost(cost, BuildingAction::Construct);
            // The gain depends on what the building is for: houses and wheat fields show the fee
            // bonus of their level, buildings with a givenBonus a single happiness sign whose
            // amount of 1 is never written out, and the rest their income.
            if ((type >= BuildingType::Hut && type <= BuildingType::House) ||
                type == BuildingType::WheatFieldBase)
            {
                if (current != nullptr)
                    gain = current->feeBonus;
            }
            else if (givenBonus > 0.0f)
                gain.Add(ItemType::Happiness, 1);
            else
                produced(gain);
            break;
        }
        break;
    case 18:
        if (type != BuildingType::GarbageBase)
            return;
        text = GetCommonText(22);
        GetCost(cost, BuildingAction::Demolish);
        break;
    case 19:
        text = GetCommonText(23);
        // Asks for the price of kindType at level 0, whatever level this building has.
        GetBuildingCost(cost, kindType, 0);
        break;
    case 20:
    case 21:
        text = GetCommonText(25);
        GetCost(cost, iconCode == 20 ? BuildingAction::Explore : BuildingAction::OpenCave);
        break;
    case 22:
        text = GetCommonText(26);
        break;
    case 27:
        if (type != BuildingType::LeaderHouse && type != BuildingType::MengirHouse &&
            type != BuildingType::SavageHutEnemy)
            return;
        if (state == BuildingAction::HutSecondAction)
            text = FormatWideChecked(GetCommonText(14), static_cast<int>(progress * 100.0f));
        else
        {
            text = GetCommonText(24);
            GetCost(cost, BuildingAction::HutSecondAction);
        }
        break;
    // Also taken for code 0, when there is no icon over the building and so nothing to explain.
    default:
        return;
    }
    DrawRequestTooltip(canvas, x + dx, y + dy, text, colour, cost, gain, perVillager);
}

// Lays the tip out around its centre (x, y): the title on top, the costs in the left half, the
// gain in the right half and an arrow between them. With both lists at zero only a small box with
// the text is drawn.
void Building::DrawRequestTooltip(Canvas* canvas, int x, int y, const WString& text, Color colour,
                                  const AmountList& cost, const AmountList& gain, bool perVillager)
{
    if (canvas == nullptr || level == nullptr)
        return;
    GameServices& services = level->GetServices();
    Font* font = services.GetFont(kFont);
    const uint8_t alpha = colour.alpha;
    const Color base(255, 255, 255, alpha);
    const Color textColour = WithAlpha(kTextColour, alpha);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    auto textWidth = [&](const WString& t)
    { return font != nullptr ? static_cast<float>(font->GetTextWidth(t)) : 0.0f; };
    auto drawText = [&](const WString& t, float tx, float ty, Color c)
    {
        if (font != nullptr)
            font->DrawText(canvas, t, tx, ty, c);
    };

    if (cost.IsZero() && gain.IsZero())
    {
        Bitmap* small = services.GetImage(fullClicked ? "Images/Hud/ConstructionTipMedium"
                                                      : "Images/Hud/ConstructionTipSmall");
        if (small == nullptr)
            return;
        const float top = fy - Height(small) / 2.0f;
        canvas->DrawImageColored(small, base, fx - Width(small) / 2.0f, top);
        const float fontHeight = font != nullptr ? static_cast<float>(font->height) : 0.0f;
        drawText(text, fx - textWidth(text) / 2.0f, top + Height(small) / 2.0f - fontHeight / 2.0f,
                 textColour);
        return;
    }

    Bitmap* box = services.GetImage("Images/Hud/ConstructionTip");
    if (box == nullptr)
        return;
    const float boxWidth = Width(box);
    float top = fy - Height(box) / 2.0f;

    // The cost labels, people first; after a refused click only what is
    // missing.
    static constexpr int kCostItems[] = {ItemType::People, ItemType::Gold, ItemType::Wood,
                                         ItemType::Food};
    struct CostLabel
    {
        int item;
        int amount;
        WString label;
        bool lacking;
    };
    CostLabel labels[4];
    // The underscore is there because short is a C++ keyword. It becomes true when at least one
    // item is lacking, and it reddens the box and, while bouncing, replaces the title and hides
    // the gain.
    bool short_ = false;
    for (int i = 0; i < 4; ++i)
    {
        const int item = kCostItems[i];
        const int amount = cost.GetAmount(item);
        const int stock = level->GetEconomy().GetResourceAmount(item);
        // With a price of 50 and a stock of 30 the label reads 50, but 20 while bouncing. An item
        // that costs nothing gets an empty label, which the drawing loop below takes as a sign to
        // skip it.
        const int shown = stock < amount && bouncing ? amount - stock : amount;
        WString label = amount < 1 ? WString() : FormatMoney(shown, true);
        if (type == BuildingType::Cauldron && !label.empty())
            label = FormatWide(u"%ls %ls", label, GetCommonText(kTextPerVillager));
        // Once the request has been carried out, a stock below the price no longer counts as
        // lacking. UpdateHover keeps actionRequested set until the pointer leaves or a pile is
        // dropped, so the tip does not turn red under the pointer in the meantime.
        labels[i] = {item, amount, label, stock < amount && !actionRequested};
        if (stock < amount)
            short_ = !actionRequested;
    }

    // The red box is optional: if its picture is missing, the normal one stays. Position and
    // columns are measured on the normal box in either case, so the content does not jump when the
    // colour changes.
    Bitmap* shownBox = box;
    if (short_ || !BordersArea(0))
        if (Bitmap* red = services.GetImage("Images/Hud/ConstructionTipRed"))
            shownBox = red;
    canvas->DrawImageColored(shownBox, base, fx - boxWidth / 2.0f, top);
    if (short_ && bouncing)
    {
        const WString notEnough = GetCommonText(kTextNotEnough);
        drawText(notEnough, fx - textWidth(notEnough) / 2.0f, top + 7.0f, kRed);
    }
    else
        drawText(text, fx - textWidth(text) / 2.0f, top + 7.0f, textColour);
    // From here on top is the upper edge of the row of amounts, below the title.
    top += 40.0f;

    // Both columns lie at the same distance from the middle: in a box 140 wide the gain is centred
    // 33 to the right of fx and the costs 33 to the left.
    const float gainX = fx - 2.0f + boxWidth / 4.0f;
    const float costX = fx - boxWidth / 4.0f + 2.0f;
    auto drawItem = [&](int item, bool red, float cx, float cy, Color c)
    {
        const char* name = SmallItemPicture(item, red);
        if (name == nullptr)
            return;
        if (Bitmap* picture = services.GetImage(name))
            canvas->DrawImageColored(picture, c, cx - Width(picture) / 2.0f,
                                     cy - Height(picture) / 2.0f);
    };
    Bitmap* arrow = services.GetImage("Images/Hud/ConstructionTipArrow");
    if (!gain.IsZero() && !(short_ && bouncing) && gain.GetCount() > 0)
    {
        if (arrow != nullptr)
            canvas->DrawImageColored(arrow, base, fx - Width(arrow) / 2.0f, top);
        // Only the first entry of the gain is shown, however many the list holds; the count tested
        // above keeps this index valid.
        const int item = gain[0].id;
        int amount = gain[0].amount;
        // Counts one villager more than work there now: a listed amount of 10 with two workers
        // reads 30.
        if (type == BuildingType::ForesterHut || type == BuildingType::PigFarm)
            amount *= CountWorkers(false) + 1;
        WString label = FormatMoney(amount, true);
        if (perVillager)
            label = FormatWideChecked(GetCommonText(kTextPerDayCut), label);
        drawItem(item, false, gainX, top + 9.0f, base);
        if (item != ItemType::Happiness)
            drawText(label, gainX - textWidth(label) / 2.0f, top + 17.0f, textColour);
        // Without any cost entry the left side would be bare, so the first figure of the people's
        // sheet takes the place of the price.
        if (cost.GetCount() == 0)
            if (Bitmap* humans = services.GetImage("Images/Hud/ConstructionInfoHumans"))
                canvas->DrawImagePartColored(Rect(0.0f, 0.0f, 45.0f, 45.0f),
                                             Rect(costX - 22.0f, top - 9.0f, 45.0f, 45.0f), humans,
                                             base);
    }
    if (type == BuildingType::GemVein)
    {
        if (arrow != nullptr)
            canvas->DrawImageColored(arrow, base, fx - Width(arrow) / 2.0f, top);
        drawItem(kGems, false, gainX, top + 9.0f, base);
    }

    // Columns are 48 apart. Starting 24 to the left centres two costs on costX: at 100 they stand
    // at 76 and 124. A third would follow at 172.
    float column = costX - (cost.GetCount() > 1 ? 24.0f : 0.0f);
    for (const CostLabel& entry : labels)
    {
        if (entry.label.empty())
            continue;
        // While bouncing with something lacking, only the lacking items are drawn. The column
        // below advances all the same, so each of them keeps the place it had among the full
        // costs.
        if ((entry.lacking && bouncing) || !bouncing || !short_)
        {
            // UpdatePresentation sets bouncePhase to -0.5 when the pointer arrives, lets it climb
            // with time and wraps it from past 1 to 0.001. So the shake begins about half a second
            // after the pointer comes and then repeats about once a second.
            const bool shake = entry.lacking && bouncePhase > 0.0f && bouncePhase < 1.0f;
            const float s = shake ? ShakeScale(bouncePhase) : 1.0f;
            {
                // The picture and the number shake about different points. Each has its own guard,
                // and the inner block closes the first before the second opens, so that the two
                // scales do not multiply.
                CanvasStateGuard guard(canvas);
                if (shake)
                    Shake(canvas, s, column, top + 20.0f);
                drawItem(entry.item, entry.lacking, column, top + 9.0f, base);
            }
            CanvasStateGuard guard(canvas);
            if (shake)
                Shake(canvas, s, column, top + 29.0f);
            drawText(entry.label, column - textWidth(entry.label) / 2.0f, top + 17.0f,
                     entry.lacking ? WithAlpha(kRed, alpha) : textColour);
        }
        column += 48.0f;
    }
}

// The large box is used when there is a line to write or the building gives a bonus, otherwise the
// small one with the title alone. A line takes precedence over the bonus signs. Here (x, y) is the
// tip's centre relative to the building, already moved clear of the HUD by the caller.
void Building::DrawDecorationTip(Canvas* canvas, int x, int y, const WString& title, Color colour,
                                 const WString& line)
{
    if (canvas == nullptr || level == nullptr)
        return;
    GameServices& services = level->GetServices();
    Font* font = services.GetFont(kFont);
    const Color textColour = WithAlpha(kTextColour, colour.alpha);
    const Color white(255, 255, 255, colour.alpha);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    auto centred = [&](const WString& t, float ty)
    {
        if (font != nullptr)
            font->DrawText(canvas, t, fx - static_cast<float>(font->GetTextWidth(t)) / 2.0f, ty,
                           textColour);
    };
    Bitmap* box = services.GetImage("Images/Hud/ConstructionTip");
    if ((line.empty() && givenBonus > 0.0f) || !line.empty())
    {
        if (box == nullptr)
            return;
        const float top = fy - Height(box) / 2.0f;
        canvas->DrawImageColored(box, colour, fx - Width(box) / 2.0f, top);
        centred(title, top + 7.0f);
        if (!line.empty())
        {
            centred(line, top + 42.0f);
            return;
        }
        // A Well also protects from fire, so its sign sits 25 higher than the others' to leave
        // room for that text.
        if (type == BuildingType::Well)
        {
            if (Bitmap* sign = services.GetImage("Images/Constructions/HappinessFlying1"))
                canvas->DrawImageColored(sign, white, fx - Width(sign) / 2.0f,
                                         top + 37.0f - Height(sign) / 2.0f);
            if (font != nullptr)
                font->DrawTextInRect(TextTable::GetWide(u"Tooltip.ProtectionFromFire"),
                                     Rect(fx - Width(box) / 2.0f, top + 40.0f, Width(box), 40.0f),
                                     canvas, textColour, 7, -4.0f);
        }
        else if (Bitmap* sign = services.GetImage("Images/Constructions/HappinessSign1"))
            canvas->DrawImageColored(sign, white, fx - Width(sign) / 2.0f,
                                     top + 62.0f - Height(sign) / 2.0f);
        return;
    }
    Bitmap* small = services.GetImage("Images/Hud/ConstructionTipSmall");
    if (small == nullptr)
        return;
    const float top = fy - Height(small) / 2.0f;
    canvas->DrawImageColored(small, colour, fx - Width(small) / 2.0f, top);
    const float fontHeight = font != nullptr ? static_cast<float>(font->height) : 0.0f;
    centred(title.empty() ? line : title, top + Height(small) / 2.0f - fontHeight / 2.0f);
}

// A building with a givenBonus gets the decoration tip and leaves early; the others get the cloud
// with name, people and income. It relies on DrawInfo for a canvas and a level that are not null.
void Building::DrawInformationCloud(Canvas* canvas)
{
    GameServices& services = level->GetServices();
    const uint8_t alpha = InfoLabelAlpha(hoverTime, Balance::InfoAppearTime);
    const Color white(255, 255, 255, alpha);
    if (givenBonus > 0.0f)
    {
        const Vector2 percent = Balance::ConstrAloneTooltipPercentOffset;
        const IntPoint pixel = Balance::ConstrAloneTooltipPixelOffset;
        // The HUD lies in screen coordinates, so the building's position is added for the check
        // and taken off again for drawing. It is cut to an integer by itself both times, so a tip
        // that need not move returns to exactly its own place: 20 with rect.x at 300.7 becomes 320
        // and then 20 again.
        const int sx = static_cast<int>(interfaceRect.w * percent.x + interfaceRect.x +
                                        static_cast<float>(pixel.x)) +
                       static_cast<int>(rect.x);
        const int sy = static_cast<int>(interfaceRect.h * percent.y + interfaceRect.y +
                                        static_cast<float>(pixel.y) - 28.0f) +
                       static_cast<int>(rect.y);
        const IntPoint at = KeepDecorationTipClearOfHud(sx, sy);
        DrawDecorationTip(canvas, at.x - static_cast<int>(rect.x), at.y - static_cast<int>(rect.y),
                          GetNameText(), white, WString());
        return;
    }
    Bitmap* cloud = services.GetImage("Images/Hud/ConstructionInfoCloud");
    if (cloud == nullptr)
        return;
    float cx = std::trunc(interfaceRect.w / 2.0f + interfaceRect.x);
    float cy = std::trunc(interfaceRect.y - 55.0f);
    // Too close to the top of the screen: beside the building instead.
    if (cy + rect.y - 55.0f < 47.0f)
    {
        // The cloud goes to the right if 190 fit there, twice the 95 its centre is moved by,
        // otherwise to the left without a further check. On a screen 1024 wide a building ending
        // at 800 has it on the right, as 990 fits; one ending at 850 would need 1040 and has it on
        // the left.
        if (static_cast<float>(services.GetScreenWidth()) >
            rect.x + interfaceRect.x + interfaceRect.w + 190.0f)
            cx = std::trunc(interfaceRect.x + interfaceRect.w + 95.0f);
        else
            cx = std::trunc(interfaceRect.x - 95.0f);
        cy = std::trunc(interfaceRect.h / 2.0f + interfaceRect.y);
    }
    const float left = cx - Width(cloud) / 2.0f;
    const float top = cy - Height(cloud) / 2.0f;
    const float middle = left + Width(cloud) / 2.0f;
    canvas->DrawImageColored(cloud, white, left, top);
    Font* font = services.GetFont(kFont);
    const Color textColour = WithAlpha(kTextColour, alpha);
    auto textWidth = [&](const WString& t)
    { return font != nullptr ? static_cast<float>(font->GetTextWidth(t)) : 0.0f; };
    const WString name = GetNameText();
    if (font != nullptr)
        font->DrawText(canvas, name, middle - textWidth(name) / 2.0f, top + 7.0f, textColour);

    // The village's people. (Each shows the figure of its gender once
    // villagers are on the level; until then the first figure.)
    const int villagers = level->CountEntitiesOfKind(EntityVillager);
    if (villagers > 0)
        if (Bitmap* humans = services.GetImage("Images/Hud/ConstructionInfoHumans"))
        {
            const int step = InfoCloudFigureStep(villagers);
            // Centres the whole row: three villagers stand 30 apart and take 2 * 30 + 45 = 105, so
            // the first starts 52 to the left of the middle.
            float fx = middle - static_cast<float>(((villagers - 1) * step + 45) / 2);
            for (int i = 0; i < villagers; ++i, fx += static_cast<float>(step))
                canvas->DrawImagePartColored(Rect(0.0f, 0.0f, 45.0f, 45.0f),
                                             Rect(fx, top + 34.0f, 45.0f, 45.0f), humans, white);
        }

    const char* pictureName = SmallItemPicture(GetProducedResource(), false);
    Bitmap* picture = pictureName != nullptr ? services.GetImage(pictureName) : nullptr;
    // A product without a picture ends the cloud here, so anything meant for every building must
    // be drawn before this point.
    if (picture == nullptr)
        return;
    const WString first = GetCommonText(kTextIncome);
    const WString second = FormatWide(u"%i %ls", GetProductionAmount(), GetCommonText(kTextPerDay));
    // The income line is laid out as text, picture, text with a gap of 5 on either side of the
    // picture, which makes the 10, and is then centred as one piece.
    const float total = textWidth(first) + textWidth(second) + Width(picture) + 10.0f;
    const float start = middle - total / 2.0f;
    if (font != nullptr)
    {
        font->DrawText(canvas, first, start, top + 77.0f, textColour);
        font->DrawText(canvas, second, start + textWidth(first) + 5.0f + Width(picture) + 5.0f,
                       top + 77.0f, textColour);
    }
    canvas->DrawImageColored(picture, white, start + textWidth(first) + 5.0f,
                             top + 92.0f - Height(picture) / 2.0f);
}
