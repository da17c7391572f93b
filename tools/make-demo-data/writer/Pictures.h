#pragma once
// Ready-made procedural pictures in a few looks (panels, buttons, icons, soft particles, bars,
// frame strips, backdrops), each labelled with its name so that a viewer can tell them apart
// on screen. Content files describe pictures in tables and call these.

#include "tools/make-demo-data/writer/Context.h"
#include "tools/make-demo-data/writer/Image.h"

#include <string>
#include <string_view>

namespace demodata
{

enum class Look
{
    Panel,     // rounded panel with a border: dialogs, captions, tooltips
    Button,    // raised rounded button
    Icon,      // round badge: items, signs, small interface icons
    Particle,  // soft round blob, white-ish, for pictures drawn with alpha blending
    Particles, // a sheet of soft blobs, one a cell (columns x rows), for particle strips
    Glow,      // soft round blob on black, for pictures drawn additively (light adds its colour)
    Bar,       // flat horizontal bar
    Strip,     // frames of a button in a grid: columns across, states down
    Backdrop,  // opaque full picture (JPEG)
    Shape,     // a plain silhouette with an outline: props, decor, body parts
    // ---- Decor
    GlowCells, // a sheet of soft blobs on black, one a cell, for sheets drawn additively
};

struct PictureDesc
{
    std::string name; // resource name without extension
    int width = 64, height = 64;
    Look look = Look::Panel;
    Rgba colour{200, 170, 110, 255};
    int columns = 1, rows = 1; // frames of a Strip or Particles sheet
    bool labelled = true;      // false for panels and buttons the game writes its own text on
    // The words a player reads on a picture that carries its own text (menu buttons, dialog
    // captions, the game's name): drawn large and centred in place of the resource name.
    std::string caption = {};
};

// The last part of a resource name ("Images/Hud/GoalTip" gives "GoalTip").
std::string ShortName(std::string_view name);

Image DrawPicture(Context& context, const PictureDesc& desc);

// Draws the picture and writes it: JPEG for backdrops, RGBA PNG for everything else (the
// game hit-tests many pictures on their alpha, and the callers expect four bytes a pixel).
void WritePicture(Context& context, const PictureDesc& desc);

} // namespace demodata
