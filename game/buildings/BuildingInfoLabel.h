#pragma once
// The pieces of a building's info label that do not need a building: the
// localised name of a building type, the label's fade-in, where a name tip
// stands clear of the HUD and how the village's figures are spaced.
#include "framework/core/IntPoint.h"
#include "framework/core/WString.h"

#include <cstdint>

// "Hud.BuildingName." and the type's name, from the text table (the key
// itself when the table lacks it).
WString BuildingDisplayName(int type);

// The label's alpha `time` seconds into the hover: transparent until the
// appear time, opaque a quarter of a second later.
uint8_t InfoLabelAlpha(float time, float appearTime);

// A decoration's tip centred at (x, y) on the screen, moved out of the
// corner of the HUD's panels.
IntPoint KeepDecorationTipClearOfHud(int x, int y);

// The pixels between two villager figures of the information cloud for
// `count` villagers (0 for fewer than two).
int InfoCloudFigureStep(int count);
