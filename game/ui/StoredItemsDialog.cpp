/*
 * Fills and draws the box for one item. Show turns the item code into texts and an icon cell and
 * then calls Appear; OnDraw only reads what Show stored, with `fade` as the opacity. Layout puts
 * the box at 0, 0, and the other positions follow from it.
 */
#include "game/ui/StoredItemsDialog.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "framework/text/TextTable.h"
#include "game/app/common/Balance.h"
#include "game/app/common/GameServices.h"
#include "game/app/common/ItemType.h"
#include "game/ui/AwardPopup.h"

#include <algorithm>

StoredItemsDialog::StoredItemsDialog(GameServices& services) : HoverPanel(services, 267.0f, 105.0f)
{
}

void StoredItemsDialog::Layout()
{
    boxRect = Rect(0.0f, 0.0f, 267.0f, 105.0f);
    titleRect = Rect(boxRect.x, boxRect.y + 8.0f, boxRect.w, 28.0f);
    infoRect = Rect(boxRect.x, boxRect.y + 36.0f, boxRect.w, boxRect.h - 36.0f);
}

void StoredItemsDialog::Show(int code)
{
    item = code;
    Layout();
    const String name = ItemTypeName(code);
    title = TextTable::GetByString(String("ItemsInfo.StoredItem.") + name);
    // The value is a fraction shown as a whole percentage: 0.25 gives 25.
    info = FormatAwardText(TextTable::GetByString(String("ItemsInfo.Info.") + name),
                           static_cast<int>(Balance::GetItemValue(code) * 100.0f));
    // The same building icons as the award popup shows for new items.
    iconRect = AwardPopup::ItemIconCell(code);
    Appear();
}

void StoredItemsDialog::OnShow()
{
    HoverPanel::OnShow();
    shown = true;
    Layout();
}

void StoredItemsDialog::OnDraw(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    // Clamped because a fade above 1 would leave the byte range: 1.1 would give 280.
    const Color W(255, 255, 255, std::clamp(static_cast<int>(fade * 255.0f), 0, 255));
    canvas->DrawImageColored(services.GetImage("Images/Interface/NewItemDialog/DialogInfo"), W,
                             boxRect.x - 25.0f, boxRect.y - 30.0f);
    if (Font* font = services.GetFont("Fonts/TrebuchetMSBold10"))
    {
        font->DrawTextInRect(title, titleRect, canvas, W, 15, 0.0f);
        font->DrawTextInRect(info, infoRect, canvas, Color(156, 255, 0, W.alpha), 15, 0.0f);
    }
    // An icon cell without width means there is no icon to draw.
    if (iconRect.w > 0.0f)
    {
        canvas->PushState();
        // Shrinks the icon towards 26, 29: its corner at 135, -53 moves to 113.2, -36.6 and its 60
        // pixels become 48.
        canvas->ScaleAround(0.8f, 0.8f, boxRect.x + 26.0f, boxRect.y + 29.0f);
        canvas->DrawImagePartColored(iconRect,
                                     Rect(boxRect.x + 135.0f, boxRect.y - 53.0f, 60.0f, 60.0f),
                                     services.GetImage("Images/Constructions/ActionIcons"), W);
        canvas->PopState();
    }
}
