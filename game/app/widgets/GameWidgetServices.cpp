/*
 * Keeps the one pointer through which GetGameWidgetServices answers. It starts at a do-nothing
 * object and returns there when null is installed, so the getter can dereference it without a
 * check.
 */
#include "game/app/widgets/GameWidgetServices.h"

namespace
{

class NoGameWidgetServices final : public GameWidgetServices
{
public:
    void PlaySound(const String&) override {}
    void SetCursor(int) override {}
    Bitmap* GetImage(const String&) override { return nullptr; }
    Font* GetFont(const String&) override { return nullptr; }
};

NoGameWidgetServices noServices;
GameWidgetServices* currentServices = &noServices;

} // namespace

GameWidgetServices& GetGameWidgetServices()
{
    return *currentServices;
}

void SetGameWidgetServices(GameWidgetServices* services)
{
    currentServices = services ? services : &noServices;
}
