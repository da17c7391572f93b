/*
 * Turns a scene file into one HiddenObjectSceneFile holding the scene's settings, the costs of its
 * packs and its objects. The main loop walks the elements after the root and hands each known
 * section to a helper that moves the same reader forward, so the sections may come in any order.
 * Objects are looked up in the catalogue while they are read, so the catalogue must be loaded
 * first. A file that yields no elements gives a scene with its default values and no objects.
 */
#include "game/hiddenobjects/HiddenObjectScene.h"

#include "framework/core/Log.h"
#include "framework/core/TextConversion.h"
#include "framework/text/XmlReader.h"
#include "game/app/common/ValueParsers.h"
#include "game/hiddenobjects/HiddenObjectSceneObject.h"

// These four are defined where HiddenObjectSceneObject is a complete type, since destroying the
// owned objects needs it.
HiddenObjectSceneFile::HiddenObjectSceneFile() = default;
HiddenObjectSceneFile::~HiddenObjectSceneFile() = default;
HiddenObjectSceneFile::HiddenObjectSceneFile(HiddenObjectSceneFile&&) noexcept = default;
HiddenObjectSceneFile& HiddenObjectSceneFile::operator=(HiddenObjectSceneFile&&) noexcept = default;

namespace
{

// Only the attributes present are written, so a missing one keeps its earlier value. A refused
// background likewise leaves backgroundPath as it was.
void ReadParam(XmlReader& reader, HiddenObjectSceneFile& scene)
{
    for (const XmlAttribute& attribute : reader.attributes)
    {
        if (attribute.name == u"name")
            scene.name = attribute.value;
        else if (attribute.name == u"background")
        {
            const String picture = NarrowPictureName(attribute.value);
            if (IsSafePictureName(picture))
                scene.backgroundPath = String("Images/HiddenObjects/") + picture;
            else
                LogPrintf("warning: '%s'(%i): the scene background '%s' lies outside the data "
                          "folder; it is refused\n",
                          reader.path.c_str(), reader.lineNumber, picture.c_str());
        }
        else if (attribute.name == u"bonusReward")
            scene.bonusReward = ParseResourceList(attribute.value);
        else if (attribute.name == u"bonusTime")
            scene.bonusTime = WideToFloat(attribute.value);
        else if (attribute.name == u"changeRandomObject")
            scene.changeRandomObject = ParseBool(attribute.value);
    }
}

// A missing attribute gives 0, the same as a written "0"; use FindAttribute where the two must be
// told apart.
int ReadInt(const XmlReader& reader, const char16_t* name)
{
    for (const XmlAttribute& attribute : reader.attributes)
        if (attribute.name == name)
            return WideToInt(attribute.value);
    return 0;
}

// Null means the attribute is missing, while an empty one gives a pointer to empty text. The
// pointer leads into the reader's own list, so use it before the next Read().
const WString* FindAttribute(const XmlReader& reader, const char16_t* name)
{
    for (const XmlAttribute& attribute : reader.attributes)
        if (attribute.name == name)
            return &attribute.value;
    return nullptr;
}

void ReadObject(XmlReader& reader, HiddenObjectSceneFile& scene, GameServices& services,
                HiddenObjectScreen* screen)
{
    const WString* name = FindAttribute(reader, u"name");
    const HiddenObjectDefinition* definition =
        name != nullptr ? FindHiddenObjectDefinition(NarrowPictureName(*name)) : nullptr;
    // An object without a name, or with one the catalogue lacks, is left out without a log line,
    // and its pack number does not count towards maxPackId.
    if (definition == nullptr)
        return;
    auto object = std::make_unique<HiddenObjectSceneObject>(services, definition, screen);
    if (const WString* pos = FindAttribute(reader, u"pos"))
        object->position = ParsePoint(*pos);
    if (const WString* special = FindAttribute(reader, u"specialValues"))
    {
        AmountList values = ParseResourceList(*special);
        // A list that parses to nothing does not wipe the values the object already has.
        if (values.GetCount() > 0)
            object->values = values;
    }
    const WString* type = FindAttribute(reader, u"type");
    // A missing type is parsed as empty text, which makes the object part of the picture and never
    // hit.
    object->kind = ParseHiddenObjectKind(type != nullptr ? *type : WString());
    object->packId = ReadInt(reader, u"packID");
    object->count = ReadInt(reader, u"count");
    object->width = ReadInt(reader, u"width");
    object->height = ReadInt(reader, u"height");
    object->speedMin = ReadInt(reader, u"speedMin");
    object->speedMax = ReadInt(reader, u"speedMax");
    object->lightSpeed = ReadInt(reader, u"lightSpeed");
    object->alpha = ReadInt(reader, u"alpha");
    object->sunAngle = ReadInt(reader, u"sunAngle");
    object->sunAlphaMax = ReadInt(reader, u"sunAlphaMax");
    object->sunAlphaSpeed = ReadInt(reader, u"sunAlphaSpeed");
    object->sunAngleOffset = ReadInt(reader, u"sunAngleOffset");
    object->sunAngleSpeed = ReadInt(reader, u"sunAngleSpeed");
    // Must come before the move below, which leaves object null.
    if (object->packId > scene.maxPackId)
        scene.maxPackId = object->packId;
    scene.objects.push_back(std::move(object));
}

// After an element of a container: its end must come next (white space and
// comments aside). False, with the reader's error, when the element has
// content; the reader then stops.
bool ExpectEmptyElementEnd(XmlReader& reader)
{
    // Nodes that are neither a start nor an end are passed over. The error below is reported both
    // for a nested element and when the input runs out before the end is found.
    while (reader.Read())
    {
        if (reader.nodeType == XmlNodeEndElement)
            return true;
        if (reader.nodeType == XmlNodeStartElement)
            break;
    }
    reader.ReportError("End of an element expected.");
    return false;
}

// Reads the elements of a container up to its first end element; each
// element named `child` goes to `handle`.
template <typename Handle>
void ReadContainer(XmlReader& reader, const char16_t* child, Handle handle)
{
    while (reader.Read())
    {
        // No depth is counted, so the first end element seen here closes the container. With
        // Object, Note, Object inside Objects, the end of Note returns to the main loop, which
        // knows no element called Object and skips the last one.
        if (reader.nodeType == XmlNodeEndElement)
            return;
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        // Another element is passed over; its own end then ends the container,
        // as it always did.
        if (reader.name != child)
            continue;
        // The handler reads the attributes of the current element, so it must run before the
        // reader moves on to look for the end.
        handle();
        if (!ExpectEmptyElementEnd(reader))
            return;
    }
}

} // namespace

// Accepts only ASCII letters, digits and '_', so a name can carry neither a folder nor an
// extension: "Ship_2" passes, while "../Ship" fails at its first dot.
bool IsPlainSceneName(const String& name)
{
    if (name.IsEmpty())
        return false;
    for (const char* p = name.c_str(); *p != '\0'; ++p)
    {
        // Plain range checks don't depend on the locale, and bytes above 127 fail them whether
        // char is signed or not.
        const char c = *p;
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    }
    return true;
}

HiddenObjectSceneFile LoadHiddenObjectScene(const String& path, GameServices& services,
                                            HiddenObjectScreen* screen)
{
    HiddenObjectSceneFile scene;
    XmlReader reader(path);
    bool rootSeen = false;
    while (reader.Read())
    {
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        // The root is passed over under any name; without this step its name would be tested as a
        // section.
        if (!rootSeen)
        {
            rootSeen = true;
            continue;
        }
        if (reader.name == u"Param")
            ReadParam(reader, scene);
        else if (reader.name == u"ExploreCost")
            ReadContainer(reader, u"Pack",
                          [&]
                          {
                              // A Pack without a cost still adds an empty list, so packCosts keeps
                              // one entry for each Pack handled, in file order.
                              const WString* cost = FindAttribute(reader, u"cost");
                              scene.packCosts.push_back(cost != nullptr ? ParseResourceList(*cost)
                                                                        : AmountList());
                          });
        else if (reader.name == u"Objects")
            ReadContainer(reader, u"Object", [&] { ReadObject(reader, scene, services, screen); });
    }
    // A reading error merely ends the loop, so whatever was read before it is still returned.
    return scene;
}
