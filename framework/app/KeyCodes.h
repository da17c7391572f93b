#pragma once
// The key codes that OnKeyDown and OnKeyUp pass, as the platform names them:
// the one table of key numbers for the framework and the game, which compare
// against them rather than against numbers of their own.
#include "platform/KeyCodes.h"
