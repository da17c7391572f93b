#pragma once
// The small panel that describes the trophy under the mouse in the trophies
// dialog: the trophy's text for the grade the current profile holds.
#include "framework/core/Rect.h"
#include "framework/core/WString.h"
#include "framework/gui/ButtonListener.h"
#include "game/ui/HoverPanel.h"

class Animation;

// What the trophies dialog and panel need of the game: the trophy pictures,
// the current profile's grades and the world map's clickability.
class TrophyHost
{
public:
    virtual ~TrophyHost() = default;
    // "Animation/Interface/Trophies" of the world-map group, or null.
    virtual Animation* GetTrophiesAnimation() { return nullptr; }
    // 0 none, 1 silver, 2 gold; 0 without a profile.
    virtual int GetTrophyGrade(int type)
    {
        (void)type;
        return 0;
    }
    virtual void SetMapHitTestable(bool on) { (void)on; }
};

// The description of trophy 0 to 11 at a grade: the ".None" text before it
// is won, else its text with the silver or gold threshold put in.
WString TrophyDescription(int type, int grade);

class TrophyInfoPanel : public HoverPanel, public ButtonListener
{
public:
    TrophyInfoPanel(GameServices& services, TrophyHost* host);

    void Show(int trophy);

    void OnDraw(Canvas* canvas) override;

    int GetTrophy() const { return trophy; }
    const WString& GetDescription() const { return description; }

private:
    TrophyHost* host = nullptr;
    Rect panelRect{0.0f, 0.0f, 200.0f, 90.0f};
    Rect textRect{0.0f, 0.0f, 200.0f, 65.0f};
    WString description;
    int trophy = -1;
};
