#pragma once
// The decor a level file places: its "Decor" elements, each made into what
// its prop is (a still or animated decor, moving animals, flyers crossing
// the level, a swarm or a waterfall's spray), and its "SeaWave" and
// "CoastWave" elements.
#include "framework/core/String.h"

class LevelScreen;
class PropsLibrary;
struct LevelDecorRecord;
struct LevelFileData;

// Every decor and wave record of the file, in that order; returns how many
// entities were added. A decor naming a prop the library lacks is logged
// with the level file's path and makes nothing.
int AddDecorFromRecords(LevelScreen& level, const LevelFileData& data, const PropsLibrary& props,
                        const String& levelFile);

// One "Decor" record; returns how many entities it added.
int AddDecorFromRecord(LevelScreen& level, const LevelDecorRecord& record,
                       const PropsLibrary& props, const String& levelFile);
