#pragma once

// The framework's 2-D drawing surface. Widgets, fonts and screens draw
// images, lines, rectangles and circles on it in game coordinates; the canvas
// applies its current transform and collects the results into a batch of
// quads (one texture at a time) or a batch of lines, handed to the graphics
// interface when something forces it: another texture, another blend or
// colour mode, a line after quads or a quad after lines, a restored state, or
// Finish. A stack of drawing states lets a widget change the transform or the
// modes and put them back (usually through a CanvasStateGuard).
//
// Transforms use row vectors (p' = p M). Each of Translate, Rotate, Scale and
// their "Around" forms replaces the transform T by M x T, so the new M acts
// first, in the local coordinates of the transform already in force.
//
// Corner order everywhere: top-left, bottom-left, bottom-right, top-right of
// the rectangle, for destination and source alike. A negative width or height
// mirrors the picture.

#include "framework/core/Array.h"
#include "framework/core/Color.h"
#include "framework/core/IntRect.h"
#include "framework/core/Matrix3.h"
#include "framework/core/Rect.h"
#include "framework/core/Vector2.h"
#include "framework/graphics/CanvasQuad.h"
#include "framework/graphics/GraphicsInterface.h"

#include <cstdint>

class GameAppBase;
class Material;

// One drawing state, copied whole by PushState and PopState.
struct CanvasState
{
    int alphaTestFunction = AlphaTestOff;
    uint8_t alphaReference = 0;
    int blendMode = BlendAlpha;
    int colorMode = ColorModeModulate;
    // Kept with the state; no canvas operation reads it.
    Color color = Color::White();
    // Copied into each quad while the colour mode is not 0.
    Color secondaryColor = Color(0, 0, 0, 0);
    // Handed to the graphics interface at every flush.
    Material* maskTexture = nullptr;
    Matrix3 transform = Matrix3::Identity();
    // State only: no drawing clips to it (the widget tree saves and restores it).
    IntRect viewRect;
};

class Canvas
{
public:
    // Draws through `graphics` (the application's graphics object; null draws
    // nothing) on a logical screen of gameWidth x gameHeight.
    Canvas(GraphicsInterface* graphics, int gameWidth, int gameHeight);
    // Draws through the application's graphics object on its game size.
    explicit Canvas(GameAppBase* application);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // State.
    void PushState();
    // Finish, then the last pushed state comes back. With nothing pushed it
    // logs an error and does nothing.
    void PopState();
    void SetViewRect(const IntRect& rect);
    void ResetViewRect();
    IntRect GetViewRect() const { return state.viewRect; }
    // Applies to the whole pending batch at the next flush; no flush.
    void SetAlphaTest(int function, uint8_t reference);
    void SetBlendMode(int mode);
    void SetColorMode(int mode);
    int GetColorMode() const { return state.colorMode; }
    int GetBlendMode() const { return state.blendMode; }
    // Each quad takes the value in force when it is added.
    void SetSecondaryColor(Color color);

    // Transform.
    void Translate(float x, float y);
    // With y pointing down the screen, a positive angle turns clockwise.
    void Rotate(float degrees);
    void RotateAround(float degrees, float x, float y);
    void Scale(float sx, float sy);
    void ScaleAround(float sx, float sy, float x, float y);
    void ResetTransform();
    void SetTransform(const Matrix3& transform);
    Matrix3 GetTransform() const { return state.transform; }

    // Drawing.
    void DrawLine(Color color, float x1, float y1, float x2, float y2);
    void DrawRect(const Rect& rect, Color color);
    // Closed polygon whose segments stray at most 0.3 units from the circle;
    // nothing for a radius of 0.5 or less.
    void DrawCircle(const Vector2& center, Color color, float radius);
    // The whole image at its own size, white; a null image draws nothing.
    void DrawImage(Material* image, float x, float y);
    void DrawImageColored(Material* image, Color color, float x, float y);
    // A source rectangle in texels of the image into a destination rectangle.
    // A null image gives an untextured quad in the colour.
    void DrawImagePart(const Rect& source, Material* image, const Rect& destination);
    void DrawImagePartColored(const Rect& source, const Rect& destination, Material* image,
                              Color color);
    // The whole image into (x, y, w, h); a null image gives a filled rectangle.
    void DrawImageStretched(Material* image, Color color, float x, float y, float w, float h);
    // The image over `local` (relative to (x, y)) turned by degrees about
    // (x, y). A positive angle turns the image counter-clockwise, the opposite
    // sense to Rotate.
    void DrawImageRotated(Material* image, float x, float y, const Rect& local, float degrees);
    void DrawImageRotatedColored(Material* image, Color color, float x, float y, const Rect& local,
                                 float degrees);
    // Turned about its own centre, which lies at (x, y).
    void DrawImageRotatedCentered(Material* image, Color color, float x, float y, float degrees);
    void DrawImagePartRotated(const Rect& local, const Rect& source, Material* image, Color color,
                              float x, float y, float degrees);
    // Mode 0 cross-fades from the image to the mask by the colour's alpha;
    // mode 1 cuts the image by the mask's alpha. Drawn at once, alone.
    void DrawMaskedImage(Material* image, int mode, Material* mask, Color color, float x, float y);

    // The batching primitives: corners in local coordinates (they go through
    // the transform), source corners in texels.
    void AddQuad(Material* image, const Vector2 destination[4], Color color,
                 const Vector2 source[4]);
    void AddLine(Color color, const Vector2& from, const Vector2& to);
    // Hands the pending batch to the graphics interface.
    void Finish();

    GraphicsInterface* GetGraphics() const { return graphics; }
    int GetStateDepth() const { return stack.GetCount(); }

private:
    GraphicsInterface* graphics;
    int gameWidth;
    int gameHeight;
    Array<CanvasQuad> quads;
    Array<CanvasLine> lines;
    Array<CanvasState> stack;
    CanvasState state;
    // The texture of the pending quads; null also while lines or untextured
    // quads are pending.
    Material* batchTexture = nullptr;
};
