/*
 * Fills the settings from the version file in one pass: ReadVersionXml walks the elements, hands
 * the attributes of a product element to ReadProductAttribute and appends one splash image per
 * splash element. Element and attribute names are matched ignoring case, and a setting whose
 * attribute is not given stays as it was. Values go into the caller's settings as they are read,
 * so a returned error text does not mean that nothing was changed.
 */
#include "game/app/career/VersionSettings.h"

#include "framework/core/FileHelpers.h"
#include "framework/core/Format.h"
#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "framework/text/XmlReader.h"
#include "game/app/common/ValueParsers.h"

namespace
{
// An unknown attribute is ignored without a message. submitStats sets two settings at once, and
// noExitButton is stored inverted, since the setting says whether the button is shown.
void ReadProductAttribute(VersionSettings& settings, const XmlAttribute& attribute,
                          const String& path)
{
    const WString& name = attribute.name;
    const WString& value = attribute.value;
    if (name.CompareNoCase(u"productName") == 0)
    {
        // The product name becomes a folder below the per-user data folder,
        // where profiles and saves are written and deleted: only a single
        // folder name is accepted, so the file cannot point them elsewhere.
        const String productName = WideToNarrow(value);
        if (IsSinglePathComponent(productName))
            settings.productName = productName;
        else
            LogPrintf("warning: '%s': the product name '%s' is no folder name and is ignored.\n",
                      path, productName);
    }
    else if (name.CompareNoCase(u"title") == 0)
        settings.windowTitle = value;
    else if (name.CompareNoCase(u"lang") == 0)
        settings.language = WideToNarrow(value);
    else if (name.CompareNoCase(u"submitStats") == 0)
        settings.submitStats = settings.statsActive = ParseBool(value);
    else if (name.CompareNoCase(u"numCommonResoures") == 0)
        settings.numCommonResoures = WideToInt(value);
    else if (name.CompareNoCase(u"numTotalResources") == 0)
        settings.numTotalResources = WideToInt(value);
    else if (name.CompareNoCase(u"cheatsEnabled") == 0)
        settings.cheatsEnabled = ParseBool(value);
    else if (name.CompareNoCase(u"memoryEfficientLoading") == 0)
        settings.memoryEfficientLoading = ParseBool(value);
    else if (name.CompareNoCase(u"writeLogToGameFolder") == 0)
        settings.writeLogToGameFolder = ParseBool(value);
    else if (name.CompareNoCase(u"latinLettersOnlyInProfileName") == 0)
        settings.latinLettersOnlyInProfileName = ParseBool(value);
    else if (name.CompareNoCase(u"showDemoTrailerOnExit") == 0)
        settings.showDemoTrailerOnExit = ParseBool(value);
    else if (name.CompareNoCase(u"demoTrailerPath") == 0)
        settings.demoTrailerPath = WideToNarrow(value);
    else if (name.CompareNoCase(u"noExitButton") == 0)
        settings.showExitButton = !ParseBool(value);
    else if (name.CompareNoCase(u"shellCommandOnExit") == 0)
        settings.shellCommandOnExit = WideToNarrow(value);
}
} // namespace

// Judges the text alone and never looks at the disk, so a folder of that name need not exist.
bool IsSinglePathComponent(const String& name)
{
    // The two dot names would mean the folder itself and its parent, not a folder below it.
    if (name.IsEmpty() || name == "." || name == "..")
        return false;
    for (int i = 0; i < name.GetLength(); ++i)
    {
        // Where char is signed, a byte above 127 would be negative and fall under the
        // control-character test; the cast lets names with such bytes pass.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}

String ReadVersionXml(VersionSettings& settings, const String& path)
{
    if (!FileExists(path))
        return Format("'%s' is missing.", path);
    XmlReader reader(path);
    bool productFound = false;
    // Once set this stays set: a later product element with a usable name does not take the error
    // back.
    bool productNameRejected = false;
    while (reader.Read())
    {
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        if (reader.name.CompareNoCase(u"product") == 0)
        {
            productFound = true;
            // ReadProductAttribute only logs a bad product name and returns nothing, so the same
            // test is made here to have the result for the caller.
            for (const XmlAttribute& attribute : reader.attributes)
                if (attribute.name.CompareNoCase(u"productName") == 0 &&
                    !IsSinglePathComponent(WideToNarrow(attribute.value)))
                    productNameRejected = true;
            for (const XmlAttribute& attribute : reader.attributes)
                ReadProductAttribute(settings, attribute, path);
        }
        else if (reader.name.CompareNoCase(u"splash") == 0)
        {
            // A splash element without an image attribute still adds an entry, with an empty image
            // name. The entries keep the order of the file.
            SplashImage splash;
            for (const XmlAttribute& attribute : reader.attributes)
            {
                if (attribute.name.CompareNoCase(u"image") == 0)
                    splash.image = WideToNarrow(attribute.value);
            }
            settings.splashImages.Add(std::move(splash));
        }
    }
    // Asked before productFound: reading stops at the damage, so a product element behind it would
    // otherwise be reported as missing.
    if (reader.HasFailed())
        return Format("'%s' is damaged.", path);
    if (!productFound)
        return Format("'%s' has no product element.", path);
    // The product name names the player's folder: without it the profiles
    // would be looked for elsewhere and seem lost.
    if (productNameRejected)
        return Format("'%s' names no usable product.", path);
    return String();
}
