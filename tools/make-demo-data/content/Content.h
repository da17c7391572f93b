#pragma once
// One writer per kind of content. A subsystem that needs data adds its own file here (levels,
// maps, pictures) with one function, and one line to the table in main.cpp.

#include "tools/make-demo-data/writer/Context.h"

#include <filesystem>

namespace demodata
{

void WriteTextTable(Context& context);  // Local/Text.csv from data/text/*.txt
void WriteFonts(Context& context);      // Fonts/*.xml with their atlases
void WriteAnimations(Context& context); // Animation/**/*.apk
void WriteImages(Context& context);     // Images/**, Local/Images/**
void WriteCursors(Context& context);    // Images/Interface/Cursors/*.cur
void WriteSounds(Context& context);     // Sounds/**/*.ogg, music included
void WriteVideo(Context& context);      // Video/*.ogv
void WriteSettings(Context& context);   // Version.xml
void WriteGameData(Context& context);   // Levels, balance, props, presets, catalogue, map
void WriteBuildings(Context& context);  // Images/Constructions/<Kind>/** and the extras
void WriteCreatures(Context& context);  // Animation/Peoples/**, Enemies/**, Animals/**
void WriteLevelFiles(Context& context); // Levels/*.xml, their backgrounds, the road sheets
// ---- Hidden objects
void WriteHiddenObjectScenes(Context& context); // HiddenObjects/*.xml with their pictures
// ---- Special buildings
void WriteSpecialBuildings(Context& context); // wheat growth, tower bullets, bridge railing

// The demo's other settings, each a game folder of its own under "variants/" beside the
// finished data folder, sharing its files; `marker` marks a data folder as the generator's.
void WriteSettingsVariants(const std::filesystem::path& data, const char* marker);

// The y of the world map's shore at map x (0..3072): the land above it, the sea below. The map
// pictures draw it and the map's coast waves stand on it.
float WorldMapShoreY(float mapX);

} // namespace demodata
