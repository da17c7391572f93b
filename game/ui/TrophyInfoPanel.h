#pragma once
// The small panel that describes the trophy under the mouse in the trophies
// dialog: the trophy's text for the grade the current profile holds.
#include "framework/core/Rect.h"
#include "framework/core/WString.h"
#include "framework/gui/ButtonListener.h"
#include "game/ui/HoverPanel.h"
#include "game/ui/TrophyHost.h"

// The description of trophy 0 to 11 at a grade: the ".None" text before it
// is won, else its text with the silver or gold threshold put in.
WString TrophyDescription(int type, int grade);

class TrophyInfoPanel : public HoverPanel, public ButtonListener
{
public:
    TrophyInfoPanel(GameServices& services, TrophyHost* host);

    void Show(int trophy);

    void OnDraw(Canvas* canvas) override;

    const WString& GetDescription() const { return description; }

private:
    TrophyHost* host = nullptr;
    Rect panelRect{0.0f, 0.0f, 200.0f, 90.0f};
    Rect textRect{0.0f, 0.0f, 200.0f, 65.0f};
    WString description;
    int trophy = -1;
};
