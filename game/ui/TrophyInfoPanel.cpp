/*
 * Builds the text for a trophy and draws it in a small panel that fades. Show asks the host for
 * the grade once and stores the finished description. OnDraw only paints that stored text, so a
 * changed grade appears at the next Show.
 */
#include "game/ui/TrophyInfoPanel.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "framework/text/TextTable.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/ui/AwardPopup.h"

#include <algorithm>

WString TrophyDescription(int type, int grade)
{
    const String key = TrophyTextKey(type);
    if (grade <= 0)
        return TextTable::GetByString(key + ".None");
    // The table holds the silver thresholds first and the gold ones twelve places later: type 3
    // reads entry 3 for silver and entry 15 for gold.
    const int index = grade == 2 ? type + 12 : type;
    const int threshold =
        type >= 0 && type < 12 && index < TrophyNeedTable.GetCount() ? TrophyNeedTable[index] : 0;
    return FormatAwardText(TextTable::GetByString(key), threshold);
}

TrophyInfoPanel::TrophyInfoPanel(GameServices& services, TrophyHost* host)
    : HoverPanel(services, 200.0f, 90.0f), host(host)
{
}

void TrophyInfoPanel::Show(int number)
{
    // A number outside 0 to 11 leaves the panel and its last text as they were.
    if (number < 0 || number > 11)
        return;
    panelRect = Rect(0.0f, 0.0f, 200.0f, 90.0f);
    textRect = Rect(0.0f, 0.0f, 200.0f, 65.0f);
    trophy = number;
    description = TrophyDescription(number, host != nullptr ? host->GetTrophyGrade(number) : 0);
    Appear();
}

void TrophyInfoPanel::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    // Picture and text share this alpha so that they fade together; a fade of 0.5 gives 127.
    const uint8_t alpha = static_cast<uint8_t>(std::clamp(static_cast<int>(fade * 255.0f), 0, 255));
    canvas->DrawImageColored(services.GetImage("Images/Hud/ConstructionTipMedium"),
                             Color(255, 255, 255, alpha), panelRect.x - 10.0f, panelRect.y - 5.0f);
    if (Font* font = services.GetFont("Fonts/TrebuchetMSBold10"))
        font->DrawTextInRect(description, textRect, canvas, Color(0, 0, 0, alpha), 15, 0.0f);
}
