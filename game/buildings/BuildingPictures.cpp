// Which pictures a building shows and how big it is, where it takes clicks,
// what the mouse does to it, and its work sound and the villagers' voices.
#include "game/buildings/Building.h"

#include "game/buildings/BuildingLevelRecords.h"

#include "framework/audio/SoundChannel.h"
#include "framework/core/Log.h"
#include "framework/core/MathUtils.h"
#include "framework/core/Random.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/ImageData.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/resources/BuildingKindResources.h"
#include "game/level/LevelHintOverlay.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/VillagerLink.h"

#include <cmath>

namespace
{

// Turns the degrees given to GetEdgePoint into radians.
constexpr float kPi = 3.14159265358979f;

// The work sound of a type; null for types that work silently.
const char* WorkSoundName(int type)
{
    // A type missing from this list stays silent, because PlayWorkSound stops when it gets no
    // name. Several dwellings share one sound, as do the two mined deposits.
    switch (type)
    {
    case BuildingType::MainBuilding:
        return "Sounds/BLD_MainBuilding";
    case BuildingType::Hut:
    case BuildingType::ModernHut:
    case BuildingType::House:
    case BuildingType::BigHouse:
    case BuildingType::SavageHut:
        return "Sounds/BLD_House";
    case BuildingType::Windmill:
        return "Sounds/BLD_Windmill";
    case BuildingType::Well:
        return "Sounds/BLD_Well";
    case BuildingType::ForesterHut:
        return "Sounds/BLD_ForesterHut";
    case BuildingType::PigFarm:
        return "Sounds/BLD_PigFarm";
    case BuildingType::Theatre:
        return "Sounds/BLD_Theatre";
    case BuildingType::BathHouse:
        return "Sounds/BLD_Bath";
    case BuildingType::CocktailLounge:
        return "Sounds/BLD_Bar";
    case BuildingType::DefensiveTower:
        return "Sounds/BLD_DefensiveTower";
    case BuildingType::GoldField:
    case BuildingType::GemVein:
        return "Sounds/BLD_Mine";
    default:
        return nullptr;
    }
}

} // namespace

// ---- pictures

void Building::UpdateSprites()
{
    // The picture is cleared first because the steps below test it for null to decide whether a
    // fallback is needed.
    picture = nullptr;
    // The dummy keeps no picture and leaves before the sizes and rectangles are touched.
    if (kindType == BuildingType::CauldronDummy)
        return;
    const int season =
        level != nullptr ? level->GetProperties().GetDecorSetting() : BuildingSeason::Forest;
    // kindType is used as an index directly, so it must be a valid kind by the time this runs.
    const BuildingKindResources& kind = buildingKindResources[kindType];
    pictureList = &kind.StillImages(season);
    const Array<Bitmap*>& list = *pictureList;
    const int count = list.GetCount();
    // A level outside the list leaves the picture null, which lets the animation frames or the
    // first still picture step in.
    if (upgradeLevel >= 0 && upgradeLevel < count)
        picture = list[upgradeLevel];
    // Index 0 means no override, and an index past the list is ignored, leaving the picture of the
    // level in place.
    if (pictureOverride > 0 && pictureOverride < count)
        picture = list[pictureOverride];
    // Four levels at most: the fifth picture of a list is never an upgrade.
    if (upgradeLevel + 1 < 4 && upgradeLevel + 1 < count && upgradeLevel + 1 >= 0)
        nextLevelPicture = list[upgradeLevel + 1];

    const Array<Bitmap*>& frames = kind.animationFrames;
    const int frameCount = frames.GetCount();
    // The frame index comes from the update; one past the list shows the first.
    const int frame = frameIndex >= 0 && frameIndex < frameCount ? frameIndex : 0;
    if (frameCount > 0)
    {
        // Without a still picture the frame becomes the building's main picture. With one, the
        // frame is kept apart in framePicture, so both are available for drawing.
        if (picture == nullptr)
        {
            picture = frames[frame];
            // The big wheat field treats its frames as stages of growth and offers the following
            // one as the next picture. The last frame is left out: with five frames, frame 2
            // offers frame 3, but frame 3 offers nothing.
            if (kindType == BuildingType::BigWheatField && frame + 1 < frameCount - 1)
                nextLevelPicture = frames[frame + 1];
        }
        else
            framePicture = frames[frame];
    }
    // The ruin picture is chosen after the others because it has to win over both the still
    // picture and the animation frame.
    if (isRuin && kind.constructionFrames.GetCount() > 0)
        picture = kind.constructionFrames[0];

    burnOutPicture = kind.burnOut;
    toBuildPicture = kind.toBuild;
    toBuildGrayPicture = kind.toBuildGray;
    pitSignPicture = kind.pitSign;
    pitSignGrayPicture = kind.pitSignGray;
    if (level != nullptr)
    {
        GameServices& services = level->GetServices();
        // A kind without its own sign uses the common one. That needs a level, since pictures are
        // loaded through its services.
        if (pitSignPicture == nullptr)
            pitSignPicture = services.GetImage("Images/Constructions/PitSign");
        if (pitSignGrayPicture == nullptr)
            pitSignGrayPicture = services.GetImage("Images/Constructions/PitSignGray");
    }
    // The last resort for a building whose level has no picture and whose kind has no frames: the
    // first still picture gives it a size.
    if (picture == nullptr && count > 0)
        picture = list[0];

    // Without a picture the building has no extent: nothing to click or draw.
    const float width = picture != nullptr ? static_cast<float>(picture->GetWidth()) : 0.0f;
    const float height = picture != nullptr ? static_cast<float>(picture->GetHeight()) : 0.0f;
    // The size has to be set before ChoosePitSignRect runs, as that works out its rectangle from
    // rect.w and rect.h.
    SetSize(width, height);
    // The whole picture is the starting value. The level record may replace it, and an unbuilt
    // site may narrow it afterwards, so these steps must keep their order.
    interfaceRect = Rect(0.0f, 0.0f, width, height);
    const BuildingLevelParams* params = NearestLevelRecord(type, upgradeLevel);
    // An origin of (0, 0) in the record counts as not set, and the hotspot goes to the middle of
    // the picture, rounded down: a width of 45 gives 22.
    if (params != nullptr && (params->origin.x != 0 || params->origin.y != 0))
        SetHotspot(static_cast<float>(params->origin.x), static_cast<float>(params->origin.y));
    else
        SetHotspot(std::floor(width / 2.0f), std::floor(height / 2.0f));
    // A width of zero marks a rectangle the record does not define.
    if (params != nullptr && params->interfaceRect.w != 0.0f)
        interfaceRect = params->interfaceRect;
    // In this selection mode an unbuilt site is clicked on its sign, not on the whole picture.
    // This comes last so that it replaces the record's rectangle.
    if (isConstructionRequired && state == BuildingAction::Idle &&
        Balance::NotConstructedBuildingSelectMode == 2)
        ChoosePitSignRect();
    // The hit mask is copied when the pixel test first needs it.
}

// Places the interface rectangle over the sign of an unbuilt site, in the building's own
// coordinates. A footprint not handled here keeps the rectangle UpdateSprites has just set.
void Building::ChoosePitSignRect()
{
    const float w = rect.w, h = rect.h;
    if (toBuildPicture == nullptr)
    {
        // With no site picture to measure, a fixed 38 by 53 box is placed around the footprint's
        // centre. That centre is a map position, so the building's own position is subtracted.
        const Vector2 centre = FootprintCentre();
        interfaceRect = Rect(centre.x - rect.x - 16.0f, centre.y - rect.y - 44.0f, 38.0f, 53.0f);
    }
    else if (footprintWidth == 1 && footprintHeight == 1)
        interfaceRect = Rect(29.0f, 5.0f, 27.0f, 38.0f);
    else if ((footprintWidth == 2 && footprintHeight == 2) ||
             (footprintWidth == 3 && footprintHeight == 2))
        interfaceRect = Rect(w / 2 - w / 6.6f, h / 2 - h / 4 - 7.0f, w / 3.3f, h / 2);
    else if (footprintWidth == 3 && footprintHeight == 3)
        interfaceRect = Rect(w / 2 - w / 7 + 12.0f, h / 2 - h / 4 - 15.0f, w / 3.5f, h / 2);
}

Vector2 Building::FootprintCentre() const
{
    // A building that stands on no square, or has no level, has no footprint to measure, so its
    // map position stands in.
    if (level == nullptr || anchorSquare == nullptr)
        return GetMapPosition();
    // Half squares are kept: column 4 with a width of 3 gives 5.5, the middle of the middle
    // square.
    return level->GetGrid().GridToScreen(
        static_cast<float>(anchorSquare->column) + footprintWidth / 2.0f,
        static_cast<float>(anchorSquare->row) + footprintHeight / 2.0f);
}

// ---- hit test

bool Building::HitTest(float x, float y)
{
    // x and y count from the building's top left corner. An unbuilt site counts as one only while
    // nothing is being done to it.
    const bool site = isConstructionRequired && state == BuildingAction::Idle;
    const bool decoration = type >= BuildingType::Well && type <= BuildingType::Bush;
    // In mode 1 a site is hit through the grid, so any square it occupies takes the click.
    // Windmills, decorations and towers go on to the ordinary test below.
    if (site && Balance::NotConstructedBuildingSelectMode == 1 && type != BuildingType::Windmill &&
        !decoration && type != BuildingType::DefensiveTower)
    {
        if (level == nullptr)
            return false;
        // The grid expects map coordinates, so the building's position is added back.
        const LevelSquare* square = level->GetGrid().GetSquareAt(x + rect.x, y + rect.y);
        return square != nullptr && square->building == this;
    }
    if (!Balance::selectionBuildingOfPixels)
        return interfaceRect.Contains(x, y);

    // Written as a negated range test, so coordinates that are not numbers are turned away too.
    if (!(0.0f <= x && x <= rect.w && 0.0f <= y && y <= rect.h))
        return false;
    // The wheat field base has to pass both tests: the interface rectangle here and the pixel test
    // below.
    if (type == BuildingType::WheatFieldBase && !interfaceRect.Contains(x, y))
        return false;
    // A mask made for the kind goes before the visible picture.
    Bitmap* source = buildingKindResources[kindType].mask;
    if (source == nullptr)
        source = picture;
    if (source == nullptr)
        return false;
    // The pixels are copied once and kept until another bitmap becomes the source, for example
    // after UpdateSprites has chosen a new picture. The comparison is by pointer, so new content
    // in the same bitmap does not cause a new copy.
    if (hitMask == nullptr || hitMaskSource != source)
    {
        hitMask = std::make_unique<ImageData>();
        source->CopyImage(*hitMask);
        hitMaskSource = source;
    }
    // Only four-byte pixels carry an alpha byte at +3; a mask of another
    // format takes no clicks rather than reading past its rows.
    if (GetBytesPerPixel(hitMask->format) != 4)
        return false;
    const int px = static_cast<int>(x);
    const int py = static_cast<int>(y);
    // The range test above admits x equal to rect.w, which is one column past the picture; such a
    // point is refused here.
    if (px < 0 || py < 0 || px >= hitMask->width || py >= hitMask->height)
        return false;
    // The position of the pixel's alpha byte, worked out in 64 bits so that a large picture cannot
    // overflow. With a width of 100, pixel (3, 2) gives 203 * 4 + 3 = 815.
    const int64_t at = (static_cast<int64_t>(py) * hitMask->width + px) * 4 + 3;
    if (at >= hitMask->pixels.GetCount())
        return false;
    // Faint edges and shadows with an alpha below 50 of 255 let the click through.
    return hitMask->pixels[static_cast<int>(at)] >= 50;
}

// Gives a map position on the ellipse that fits the interface rectangle. The angle is in degrees,
// runs counter-clockwise and starts at the top: 0 is the top and 90 the left side.
Vector2 Building::GetEdgePoint(float angle) const
{
    // For an unbuilt site without an icon the top point lies 40 pixels above the footprint's
    // centre, independent of the picture's size. Only an angle of exactly 0 is treated this way.
    if (angle == 0.0f && isConstructionRequired && !iconButtonShown && iconCode == 0)
    {
        const Vector2 centre = FootprintCentre();
        return Vector2(centre.x, centre.y - 40.0f);
    }
    const float cx = interfaceRect.x + interfaceRect.w / 2.0f + rect.x;
    const float cy = interfaceRect.y + interfaceRect.h / 2.0f + rect.y;
    const float d = (angle + 90.0f) * kPi / 180.0f;
    // The sine is subtracted because screen y grows downwards.
    Vector2 point(cx + std::cos(d) * interfaceRect.w * 0.5f,
                  cy - std::sin(d) * interfaceRect.h * 0.5f);
    // The top point moves up by another 35 pixels when an icon or its button is there.
    if (angle == 0.0f && (iconCode != 0 || iconButtonShown))
        point.y -= 35.0f;
    return point;
}

void Building::OnMoved()
{
    if (type == BuildingType::CauldronDummy || level == nullptr)
        return;
    // A building that stands on no square has no place of its own in the draw order. It is entered
    // two squares past the far corner of the grid, with no extent.
    if (isOffMap || anchorSquare == nullptr)
    {
        const LevelGrid& grid = level->GetGrid();
        AddToDrawLayer(static_cast<float>(grid.GetWidth() + 2),
                       static_cast<float>(grid.GetHeight() + 2), 0, 0.0f, 0.0f);
        return;
    }
    const float column = static_cast<float>(anchorSquare->column);
    const float row = static_cast<float>(anchorSquare->row);
    // The bridge pendants are entered slightly further left and up, and enlarged by the same
    // amount, so the far edge stays put: column 4 with a width of 2 runs from 3.7 to 6.
    if (type == BuildingType::BridgePendant || type == BuildingType::BridgePendantWithoutShadow)
        AddToDrawLayer(column - 0.3f, row - 0.2f, 0, footprintWidth + 0.3f, footprintHeight + 0.2f);
    else
        AddToDrawLayer(column, row, type == BuildingType::GarbageBase ? -1 : 0,
                       static_cast<float>(footprintWidth), static_cast<float>(footprintHeight));
}

// ---- mouse

void Building::OnMouseEnter()
{
    if (level == nullptr)
        return;
    GameServices& services = level->GetServices();
    const bool standing = !isConstructionRequired && !isBurnOut;
    // The cave makes its sound before the test for isActive, so an inactive cave is heard as well.
    if (standing && type == BuildingType::Cave)
        services.PlaySound("Sounds/BLD_Cave");
    if (!isActive)
        return;
    if (standing && type == BuildingType::Well)
        services.PlaySound("Sounds/BLD_Well");
    else if (standing && type == BuildingType::Windmill)
        services.PlaySound("Sounds/BLD_Windmill");
    // A request the building can have now shows the drag cursor.
    int request = 0;
    // The answer matters here, not just the request: a request that cannot be met now leaves the
    // ordinary cursor.
    const bool can = GetNeededTask(request, nullptr);
    services.SetCursor(can && IsInteractive() ? kCursorDrag : kCursorOver);
}

void Building::OnMouseLeave()
{
    if (!isActive || level == nullptr)
        return;
    level->GetServices().SetCursor(kCursorStandard);
    // Clearing the pressed flags cancels a click whose button is released after the pointer has
    // left, since OnRelease asks for them. Clearing bouncing lets the next refused click start a
    // new bounce.
    leftPressed = false;
    rightPressed = false;
    bouncing = false;
}

void Building::OnClick(float x, float y, int button)
{
    if (!isActive)
        return;
    LevelEntity::OnClick(x, y, button);
    clicked = true;
    int task = 0;
    // The returned answer is not used, so the building shudders even for a request that cannot be
    // met at the moment.
    GetNeededTask(task, nullptr);
    if (Balance::ShudderEffectAfterClickForBuild && task != 0)
        shudderTime = 0.4f;
    // Records a click on a forester hut or pig farm that already has all the workers it needs.
    if ((type == BuildingType::ForesterHut || type == BuildingType::PigFarm) &&
        CountWorkers(false) >= GetWorkersNeeded())
        fullClicked = true;
}

void Building::OnRelease(float x, float y, int button)
{
    if (!isActive)
        return;
    // A left click counts if it was also pressed on this building and no action is waiting
    // already. The flags are read here, before the base class handles the release at the end.
    const bool asking = button == 1 && leftPressed && !actionRequested && level != nullptr;
    // A request the village cannot have now (one it cannot pay for, a
    // cauldron short of a meal) is refused like none at all: the building
    // bounces and its label shows what is missing.
    int task = 0;
    // The needed task is looked up only for a click that counts; otherwise task stays 0.
    const bool granted = asking && GetNeededTask(task, nullptr);
    // A right click sends the people inside out.
    int residentTask = 0;
    if (button == 2 && rightPressed && !actionRequested && level != nullptr &&
        GetResidentTask(residentTask))
    {
        // The click is counted before the event is sent, here and for a granted request below.
        LinkOf(level->GetCreatures()).CountBuildingClick();
        OnCreatureEvent(residentTask, nullptr);
    }
    if (granted)
    {
        LinkOf(level->GetCreatures()).CountBuildingClick();
        OnCreatureEvent(task, nullptr);
    }
    else if (asking)
    {
        // No request: the click is refused, the building bounces and
        // explains itself.
        level->GetServices().PlaySound("Sounds/invalidAction");
        // The ripple is placed on the map, so the building's position is added to the local click
        // point.
        if (LevelHintOverlay* hints = level->GetHintOverlay())
            hints->AddRipple(rect.x + x, rect.y + y);
        // Raises the hover time to the appear time so the label comes at once. A time already past
        // it is left alone, which keeps the label from fading in again.
        if (infoTime < Balance::InfoAppearTime && iconCode == 0)
            infoTime = Balance::InfoAppearTime;
        // A bounce that is still running is not restarted by further clicks. The negative start
        // gives a short pause before the visible part, which begins at 0.
        if (!bouncing)
        {
            bouncePhase = -0.25f;
            bouncing = true;
        }
    }
    LevelEntity::OnRelease(x, y, button);
}

// ---- site pictures

namespace
{

// The unload notification lets the texture cache drop its copy; the reload
// notification has it made again from the picture.
void NotifySitePictures(const BuildingKindResources& record, bool reload)
{
    // A kind need not have every site picture, so null entries are skipped.
    auto notify = [reload](Bitmap* picture)
    {
        if (picture == nullptr)
            return;
        if (reload)
            picture->NotifyReloaded();
        else
            picture->NotifyUnloaded();
    };
    for (Bitmap* picture : record.constructionFrames)
        notify(picture);
    for (Bitmap* picture : {record.toBuild, record.toBuildGray, record.pitSign, record.pitSignGray})
        notify(picture);
}

} // namespace

void Building::ReleaseConstructionPictures()
{
    // Besides the level, the kind is checked, because it is used as an index into the shared
    // records below.
    if (level == nullptr || kindType < 0 || kindType >= BuildingKindCount)
        return;
    // The site pictures belong to the kind and are shared by its buildings. They are let go only
    // if no other building of the kind is unbuilt or in ruins; this building itself does not
    // count.
    for (GridBuilding* standing : level->GetBuildings())
    {
        // The level's list holds the more general grid buildings, so entries that are not a
        // Building come out as null and are passed over.
        const auto* other = dynamic_cast<const Building*>(standing);
        if (other != nullptr && other != this && other->kindType == kindType &&
            (other->isConstructionRequired || other->isRuin))
            return;
    }
    BuildingKindResources& record = buildingKindResources[kindType];
    NotifySitePictures(record, false);
    // TakeBackConstructionPictures acts only when this flag is set, so it must go along with the
    // notification.
    record.sitePicturesReleased = true;
}

void Building::TakeBackConstructionPictures()
{
    if (kindType < 0 || kindType >= BuildingKindCount)
        return;
    BuildingKindResources& record = buildingKindResources[kindType];
    // Nothing was released, so there is nothing to take back; this keeps repeated calls cheap.
    if (!record.sitePicturesReleased)
        return;
    // The pictures are needed by a site or a ruin, and also while the building is being
    // constructed, demolished, rolled back or removed.
    const bool showsThem = isConstructionRequired || isRuin || state == BuildingAction::Construct ||
                           state == BuildingAction::Demolish || state == BuildingAction::RollBack ||
                           state == BuildingAction::BeingRemoved;
    if (!showsThem)
        return;
    // Until the cache loads a dropped copy again it would draw the picture
    // with no texture at all.
    NotifySitePictures(record, true);
    // With the flag cleared the reload is announced once, by the first building of the kind that
    // needs the pictures, and the others find the work done.
    record.sitePicturesReleased = false;
}

// ---- sounds

void Building::PlayWorkSound(bool flag)
{
    // A sound that is still playing is left to finish, so repeated calls do not pile up or restart
    // it.
    if (workSound != nullptr && !workSound->IsStopped())
        return;
    // The finished channel is dropped before the name is looked up, so it goes even when no new
    // sound follows.
    workSound.reset();
    const char* name = WorkSoundName(type);
    if (name == nullptr || level == nullptr)
        return;
    // workSound owns the new channel and releases it when it is replaced.
    workSound.reset(level->GetServices().CreateSoundChannel(name));
    if (workSound == nullptr)
        return;
    workSound->Play(false, true);
    // The flag is stored only once a sound has really started; the earlier returns leave the old
    // value.
    soundStarted = flag;
}

void Building::PlayWorkFinishVoice(int idleMen, int idleWomen)
{
    // Somebody has to be idle to speak, and the menu's level stays quiet.
    if (level == nullptr || level->IsMenuLevel() || (idleMen <= 0 && idleWomen <= 0))
        return;
    // When only one group has idle people, it speaks; when both do, a coin toss decides. With 2
    // men and no women the voice is always a man's, and the random number is not drawn.
    const bool man = idleWomen <= 0 || (idleMen > 0 && RandomInt(2) == 0);
    // A second toss picks one of the two recordings for the chosen voice.
    const bool first = RandomInt(2) == 0;
    const char* voice = man ? (first ? "Sounds/WorkFinishMan01" : "Sounds/WorkFinishMan02")
                            : (first ? "Sounds/WorkFinishWoman01" : "Sounds/WorkFinishWoman02");
    level->GetServices().PlaySound(voice);
}
