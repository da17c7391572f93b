#pragma once
// A layer of the hidden-object screen that draws for it: the scene layer
// (mode 0) above everything else of the scene (the panel, the effects and
// the objects being found, which are its children) and the bar layer
// (mode 1) under the buttons. Its size stays 0, so the mouse never hits it.
#include "framework/gui/Widget.h"

class HiddenObjectScreen;

class HiddenObjectDrawLayer : public Widget
{
public:
    static constexpr int kSceneLayer = 0;
    static constexpr int kBarLayer = 1;

    HiddenObjectDrawLayer(int mode, HiddenObjectScreen& screen) : mode(mode), screen(screen) {}
    void OnDraw(Canvas* canvas) override;

private:
    int mode;
    HiddenObjectScreen& screen;
};
