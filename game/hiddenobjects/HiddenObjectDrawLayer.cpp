/*
 * Forwards each draw to the screen; a mode other than these two draws nothing.
 */
#include "game/hiddenobjects/HiddenObjectDrawLayer.h"

#include "game/hiddenobjects/HiddenObjectScreen.h"

void HiddenObjectDrawLayer::OnDraw(Canvas* canvas)
{
    if (mode == kSceneLayer)
        screen.DrawScene(canvas);
    else if (mode == kBarLayer)
        screen.DrawBottomPanel(canvas);
}
