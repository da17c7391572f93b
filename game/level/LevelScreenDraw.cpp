// The level's picture: five depth-sorted draw layers of entities, with the
// ground (background water, footprints, roads, the day tint and the grid
// overlays) between the lowest layer and the others.
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/CanvasStateGuard.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/GameSettings.h"
#include "game/level/LevelBackgroundLayer.h"
#include "game/level/LevelEntity.h"
#include "game/level/LevelFlowLink.h"
#include "game/level/LevelHudLink.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelSound.h"
#include "game/level/LevelView.h"

#include <algorithm>

namespace
{

// The two-square road pieces by road variant, and the plain tiles by the
// four neighbour bits.
constexpr int kPieceTiles[8] = {4, 5, 16, 17, 10, 11, 22, 23};
constexpr int kPlainTiles[16] = {1, 13, 14, 7, 12, 2, 4, 8, 15, 6, 3, 10, 5, 9, 11, 0};

// The footprint pictures by ground-mark variant.
const char* const kFootprintNames[5] = {
    "Images/Peoples/HumanFootstep", "Images/Peoples/EnemyFootstep",   "Images/Peoples/DinoFootstep",
    "Images/Peoples/PigFootstep",   "Images/Peoples/ChickenFootstep",
};

// The developer switches of the two grid overlays.
constexpr int kConstructionGridSwitch = 5;
constexpr int kAreaGridSwitch = 6;

// One road tile of the roads sheet at (x, y), chosen by the road bits and the
// two-square road variant.
void DrawRoadPiece(Canvas* canvas, Bitmap* roadsImage, float x, float y, int roadBits, Color colour,
                   int roadTile)
{
    if (canvas == nullptr || roadsImage == nullptr || (roadBits & RoadHere) == 0)
        return;
    const int tw = roadsImage->GetWidth() / 6;
    const int th = roadsImage->GetHeight() / 4;
    int column = 0;
    int row = 0;
    // Square data may come from a save: both tables are read only inside
    // their bounds.
    if (roadTile >= 0 && roadTile < 8)
    {
        const int t = kPieceTiles[roadTile];
        column = t % 6;
        row = t / 6;
    }
    else
    {
        const int t = kPlainTiles[(roadBits & RoadAllBits) / 2];
        column = t % 4;
        row = t / 4;
    }
    canvas->DrawImagePartColored(Rect(float(column * tw), float(row * th), float(tw), float(th)),
                                 Rect(x, y, float(tw), float(th)), roadsImage, colour);
}

} // namespace

// ---- frame picture

void LevelScreen::Draw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    const Matrix3 transform = canvas->GetTransform();
    const IntRect view = canvas->GetViewRect();
    const LevelView& zoom = *this->view;
    const float scale = zoom.GetZoomScale();
    const float zoomProgress = zoom.GetZoomProgress();
    const Vector2 zoomCenter = zoom.GetZoomCenter();
    for (int list = 0; list < DrawLayerCount; ++list)
    {
        SortDrawLayer(list);
        for (LevelEntity* e = Head(list)->nextInLayer; e != nullptr; e = e->nextInLayer)
        {
            if (!e->IsVisible())
                continue;
            const Vector2 position = e->GetPosition();
            canvas->Translate(position.x, position.y);
            if (zoomProgress > 0.0f)
                canvas->ScaleAround(scale, scale, zoomCenter.x - position.x,
                                    zoomCenter.y - position.y);
            e->Widget::Draw(canvas);
            canvas->SetViewRect(view);
            canvas->SetTransform(transform);
        }
        if (list == 0)
        {
            CanvasStateGuard guard(canvas);
            if (zoomProgress > 0.0f)
                canvas->ScaleAround(scale, scale, zoomCenter.x, zoomCenter.y);
            if (backgroundLayer != nullptr)
                backgroundLayer->DrawBackground(canvas);
            OnDraw(canvas);
        }
    }
    // The entities' overlay pass (progress pies, icons, warnings) lies over
    // every layer; a completed level shows none.
    if (LinkOf(*flow).IsLevelCompleted())
        return;
    for (LevelEntity* e : entities)
    {
        if (!e->IsVisible())
            continue;
        const Vector2 position = e->GetPosition();
        canvas->Translate(position.x, position.y);
        if (zoomProgress > 0.0f)
            canvas->ScaleAround(scale, scale, zoomCenter.x - position.x, zoomCenter.y - position.y);
        e->DrawOverlay(canvas);
        canvas->SetViewRect(view);
        canvas->SetTransform(transform);
    }
    // ---- building info labels: the HUD draws them over its own panels once
    // it exists; until then the level does.
    if (LinkOf(*levelHud).GetWidget() == nullptr)
        DrawEntityInfo(canvas);
}

void LevelScreen::DrawEntityInfo(Canvas* canvas)
{
    if (canvas == nullptr || view->GetZoomProgress() > 0.0f)
        return;
    for (LevelEntity* e : entities)
    {
        if (!e->IsVisible())
            continue;
        CanvasStateGuard guard(canvas);
        const Vector2 position = e->GetPosition();
        canvas->Translate(position.x, position.y);
        e->DrawInfo(canvas);
    }
}

void LevelScreen::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    DrawGroundTraces(canvas);
    for (const LevelSquare& square : grid.GetSquares())
        DrawRoadPiece(canvas, sound->GetRoadsImage(), square.x, square.y, square.roadBits,
                      Color::White(), square.roadTile);
    const Color& ambientColor = properties->GetAmbientColor();
    if (ambientColor.red != 255 || ambientColor.green != 255 || ambientColor.blue != 255)
    {
        // Multiplies the background, the lowest layer, the footprints and the
        // roads; the entities drawn later are not darkened.
        CanvasStateGuard guard(canvas);
        canvas->SetBlendMode(BlendMultiply);
        canvas->DrawImagePartColored(Rect(0, 0, 1024, 768), Rect(0, 0, 1024, 768), nullptr,
                                     ambientColor);
    }
    DrawGridOverlays(canvas);
    DrawTopPass(canvas);
}

void LevelScreen::DrawGroundTraces(Canvas* canvas)
{
    const Array<GroundTrace>& traces = grid.GetGroundTraces();
    if (traces.GetCount() == 0)
        return;
    // Each picture is looked up by name the first time a trace asks for it:
    // most frames' traces use one or two of the five.
    Bitmap* pictures[5] = {};
    bool looked[5] = {};
    const int decorSetting = properties->GetDecorSetting();
    const int frame = decorSetting == 2 ? 1 : (decorSetting == 4 ? 2 : 0);
    const Color& ambientColor = properties->GetAmbientColor();
    for (int i = 0; i < traces.GetCount(); ++i)
    {
        const GroundTrace& trace = traces[i];
        if (trace.variant < 0 || trace.variant >= 5)
            continue;
        if (!looked[trace.variant])
        {
            pictures[trace.variant] = services.GetImage(kFootprintNames[trace.variant]);
            looked[trace.variant] = true;
        }
        Bitmap* picture = pictures[trace.variant];
        if (picture == nullptr)
            continue;
        const int fw = picture->GetWidth() / 3;
        const int h = picture->GetHeight();
        const int alpha = static_cast<int>(trace.alpha * Balance::FootStepsAlfa * 0.7f) & 0xFF;
        const float sourceX = float(frame * fw + (trace.kind != 0 ? fw / 2 : 0));
        const float destinationX = trace.kind != 0 ? 0.0f : -float(fw / 2);
        canvas->DrawImagePartRotated(Rect(destinationX, -float(h / 2), float(fw / 2), float(h)),
                                     Rect(sourceX, 0, float(fw / 2), float(h)), picture,
                                     Color(ambientColor, alpha), trace.x, trace.y,
                                     trace.direction - 90.0f);
    }
}

void LevelScreen::DrawGridOverlays(Canvas* canvas)
{
    const bool construction = settings.IsDeveloperSwitchOn(kConstructionGridSwitch);
    const bool areas = settings.IsDeveloperSwitchOn(kAreaGridSwitch);
    if (!construction && !areas)
        return;
    Bitmap* green = services.GetImage("Images/Grid/DebugGridGreen");
    Bitmap* red = services.GetImage("Images/Grid/DebugGridRed");
    Bitmap* yellow = services.GetImage("Images/Grid/DebugGridYellow");
    const IntRect& constructionArea = properties->GetConstructionArea();
    for (const LevelSquare& square : grid.GetSquares())
    {
        if (!square.onScreen)
            continue;
        if (construction)
        {
            // A level may allow building on part of its buildable ground only.
            const bool inArea =
                constructionArea.w <= 0 || constructionArea.Contains(square.column, square.row);
            Bitmap* marker = yellow;
            if (square.buildable && inArea)
                marker = green;
            else if (square.forbidden || square.area > 0)
                marker = red;
            canvas->DrawImage(marker, square.x, square.y);
        }
        if (areas)
            canvas->DrawImage(square.area == 0 ? green : (square.area > 0 ? yellow : red), square.x,
                              square.y);
    }
}

void LevelScreen::DrawTopPass(Canvas* canvas)
{
    const Matrix3 transform = canvas->GetTransform();
    const float scale = view->GetZoomScale();
    const float zoomProgress = view->GetZoomProgress();
    const Vector2 zoomCenter = view->GetZoomCenter();
    for (LevelEntity* e : entities)
    {
        if (!e->IsVisible())
            continue;
        const Vector2 position = e->GetPosition();
        canvas->Translate(position.x, position.y);
        if (zoomProgress > 0.0f)
            canvas->ScaleAround(scale, scale, zoomCenter.x - position.x, zoomCenter.y - position.y);
        e->DrawTopPass(canvas);
        canvas->SetTransform(transform);
    }
}
