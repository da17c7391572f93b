/*
 * Binds the functions the application base calls to the real machine. GameAppBase's constructor
 * builds this table each time and takes from it only what its caller left empty, so a replaced
 * service stays replaced. The event source and cursor control stay null here, which makes the
 * application create and own SDL ones.
 */
#include "framework/app/AppServices.h"

#include "framework/app/GameAppBase.h"
#include "framework/audio/AudioAudiere.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/Random.h"
#include "framework/core/SystemHelpers.h"
#include "framework/graphics/GraphicsD3D8.h"
#include "framework/graphics/TextureCache.h"
#include "platform/CommandLine.h"

AppServices AppServices::Default()
{
    AppServices services;
    services.clock = [] { return GetMilliseconds(); };
    services.sleep = [](uint32_t milliseconds) { SleepMilliseconds(milliseconds); };
    services.errorBox = [](const String& text, const String& caption)
    { ShowErrorBox(text, caption); };
    services.seedRandom = [](uint32_t seed) { SeedRandom(seed); };
    services.commandLine = [] { return String(platform::GetProcessCommandLine().c_str()); };
    services.executablePath = [] { return GetExecutablePath(); };
    services.getCurrentFolder = [] { return GetCurrentFolder(); };
    services.setCurrentFolder = [](const String& folder) { SetCurrentFolder(folder); };
    services.appDataFolder = [] { return GetAppDataFolder(); };
    // Nothing installs the game here, so the maker and product folders may not
    // exist yet; without them the log would be lost and no profile could be saved.
    services.setUserDataFolder = [](const String& folder)
    {
        // SystemInitialize opens the log right after this call, by default in this folder, so the
        // folder is made here and not at the first save.
        MakePath(folder);
        SetUserDataFolder(folder);
    };
    services.desktopMode = [](platform::DisplayMode& mode)
    { return platform::GetDesktopDisplayMode(mode); };
    services.registerWindowClass = [](const String& name)
    { return platform::Window::RegisterClass(name.c_str()); };
    services.unregisterWindowClass = [] { platform::Window::UnregisterClass(); };
    services.createWindow = [](const platform::WindowDesc& desc)
    { return platform::Window::Create(desc); };
    // Unlike the functions above, the two device factories are not filled in by the constructor: a
    // caller that leaves them empty runs without graphics or sound. The raw pointer returned
    // passes to the application, which deletes the device.
    services.createGraphics = [](GameAppBase& app) -> GraphicsInterface*
    { return new GraphicsD3D8(&app, app.GetGraphicsHost()); };
    services.createAudio = [](GameAppBase& app) -> AudioInterface*
    { return new AudioAudiere(&app); };
    return services;
}
