// The level's weather: made after loading when the level file asks for rain,
// switched by the level script, kept in the widget tree under the HUD.
#include "framework/gui/WidgetManager.h"
#include "game/decor/WeatherOverlay.h"
#include "game/level/LevelScreen.h"

namespace
{

// The decor setting of snowy levels.
constexpr int kSnowSetting = 2;

} // namespace

WeatherOverlay* LevelScreen::GetWeatherOverlay() const
{
    return dynamic_cast<WeatherOverlay*>(weather.get());
}

void LevelScreen::SetUpWeather()
{
    if (weather != nullptr || rainProbability <= 0)
        return;
    weather = std::make_unique<WeatherOverlay>(this, decorSetting != kSnowSetting, rainProbability);
    AttachWeather();
}

void LevelScreen::AttachWeather()
{
    WidgetManager* manager = GetManager();
    if (weather == nullptr || manager == nullptr)
        return;
    if (weather->GetParent() != manager)
        manager->AddChild(weather.get());
    if (hud != nullptr && hud->GetParent() == manager)
        manager->MoveChildBefore(weather.get(), hud.get());
}

void LevelScreen::SetPrecipitations(bool on)
{
    if (on && weather == nullptr)
    {
        weather =
            std::make_unique<WeatherOverlay>(this, decorSetting != kSnowSetting, rainProbability);
        AttachWeather();
    }
    if (WeatherOverlay* overlay = GetWeatherOverlay())
    {
        if (on)
            overlay->Start();
        else
            overlay->Stop();
    }
}
