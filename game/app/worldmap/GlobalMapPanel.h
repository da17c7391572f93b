#pragma once
// The parts of the world map that other screens will provide: the level
// panel over the map and the story dialogs of its stages. Nothing implements
// them yet; the map runs without them (a part not given is left out), and
// its owner hands them over with GlobalMapScreen::SetPanel and SetStory once
// they exist.
class Widget;

// The level panel over the map: Play, Back, the rank bar and the zooms.
class GlobalMapPanel
{
public:
    virtual ~GlobalMapPanel() = default;
    virtual Widget* GetWidget() = 0;
    virtual bool IsLeaving() const = 0;
    virtual bool IsTrophiesDialogShown() const = 0;
    virtual void StartPlay() = 0;
    virtual void StartZoomIn(float x, float y) = 0;
    virtual void StartZoomOut(float x, float y) = 0;
    virtual void ClearArrows() = 0;
    // The score the rank bar shows becomes the profile's total, so that the
    // next showing counts up from there.
    virtual void ResetShownScore() = 0;
};

// The story dialogs and tutorial arrows of the map's stages.
class GlobalMapStory
{
public:
    virtual ~GlobalMapStory() = default;
    // The map is shown: the dialog manager joins the panel, the lists empty.
    virtual void OnMapShown() = 0;
    // The map is hidden: the dialog manager leaves its parent.
    virtual void OnMapHidden() = 0;
    // The lines of the stage just opened are queued.
    virtual void QueueStageLines() = 0;
    virtual void Step(float dt) = 0;
    // A line is queued or shown.
    virtual bool IsPending() const = 0;
};
