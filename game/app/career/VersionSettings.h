#pragma once
// What one build of the game is and how it behaves, from "Data/Version.xml":
// product name and window title, text language, statistics, the hand-set
// resource counts of the progress bars, the developer switch, the loading
// mode, the log's place, the profile-name rule, the exit behaviour and the
// loading screen's splash images. The application reads it once, before the
// framework starts, so that the product name already names the per-user
// data folder and the log file's place; it then takes these values into its
// own members.
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"

class Bitmap;

struct SplashImage
{
    String image;
    Bitmap* bitmap = nullptr; // loaded by the loading screen
};

struct VersionSettings
{
    String productName = "Product";
    WString windowTitle;
    String language = "english";
    bool submitStats = false;
    bool statsActive = false;
    int32_t numCommonResoures = 0;
    int32_t numTotalResources = 0;
    bool cheatsEnabled = false;
    bool memoryEfficientLoading = false;
    bool writeLogToGameFolder = false;
    bool latinLettersOnlyInProfileName = false;
    bool showDemoTrailerOnExit = false;
    String demoTrailerPath;
    bool showExitButton = true;
    String shellCommandOnExit;
    Array<SplashImage> splashImages;
};

// Reads the file into the settings; a missing file changes nothing, a damaged
// one keeps what was read before the damage. Returns what was wrong (a
// missing or damaged file, no product element), empty when nothing was.
String ReadVersionXml(VersionSettings& settings, const String& path = "Data/Version.xml");

// True when the text can stand as one component of a path: not empty, not
// "." or "..", and without '/', '\', ':' or control characters.
bool IsSinglePathComponent(const String& name);
