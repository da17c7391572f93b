// The world map's file "Data/GlobalMap.xml" and the fog of war laid from its
// way points.
#include "framework/core/IntRange.h"
#include "framework/core/Log.h"
#include "framework/core/Random.h"
#include "framework/core/TextConversion.h"
#include "framework/graphics/Material.h"
#include "framework/text/XmlReader.h"
#include "game/app/common/Balance.h"
#include "game/app/common/DataFileReading.h"
#include "game/app/common/ValueParsers.h"
#include "game/app/worldmap/GlobalMapObject.h"
#include "game/app/worldmap/GlobalMapScreen.h"

#include <cmath>

namespace
{
// The attributes of one Object element. A field whose attribute is absent keeps its default, so an
// object without a scale is drawn at 1.
struct ObjectElement
{
    String name;
    IntPoint mapPos;
    IntRange speed;
    IntPoint spawnRect;
    float rotation = 0;
    float scale = 1.0f;
};

// "%i": an unreadable value gives 0.
int32_t ReadInt(const WString& text)
{
    int32_t value = 0;
    ScanInts(text, &value, 1);
    return value;
}

float ReadFloat(const WString& text)
{
    float value = 0;
    ScanFloats(text, &value, 1);
    return value;
}

ObjectElement ReadObject(const XmlReader& reader)
{
    ObjectElement object;
    // Attribute names match in any letter case and may come in any order; unknown ones are
    // ignored.
    for (const XmlAttribute& attribute : reader.attributes)
    {
        const WString& key = attribute.name;
        if (key.CompareNoCase(u"name") == 0)
            object.name = WideToNarrow(attribute.value);
        else if (key.CompareNoCase(u"mapPos") == 0)
            object.mapPos = ParsePoint(attribute.value);
        else if (key.CompareNoCase(u"speed") == 0)
            object.speed.Parse(attribute.value);
        else if (key.CompareNoCase(u"spawnRect") == 0)
            object.spawnRect = ParsePoint(attribute.value);
        else if (key.CompareNoCase(u"rotation") == 0)
            object.rotation = ReadFloat(attribute.value);
        else if (key.CompareNoCase(u"scale") == 0)
            object.scale = ReadFloat(attribute.value);
    }
    return object;
}

} // namespace

// Takes over the object: it is either listed and made a child, or deleted here. A caller may go on
// using its pointer only for a kind that is sure to be accepted.
void GlobalMapScreen::AddObject(GlobalMapObject* object)
{
    // An object of no known kind is discarded at once: keeping it in the list
    // while also handing it to the deferred deletion would delete it twice.
    if (object->dead)
    {
        LogPrintf("warning: world map object '%s' is of no known kind; it is left out.\n",
                  object->name);
        delete object;
        return;
    }
    objects.Add(object);
    AddChild(object);
}

// Makes one of two passes over the same file. The full pass creates the objects other than sun
// beams and fills the pins, way points and path normals; the other creates the sun beams alone. If
// the root element cannot be entered, nothing is added.
void GlobalMapScreen::ReadMapFile(bool sunBeamsOnly)
{
    XmlReader reader(host.GetGlobalMapFilePath());
    if (!EnterRootElement(reader))
        return;
    // Raised before use, so the first hidden object gets number 0.
    int32_t hiddenObjectCounter = -1;
    while (reader.Read())
    {
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        const WString& element = reader.name;
        if (element.CompareNoCase(u"Object") == 0)
        {
            const ObjectElement object = ReadObject(reader);
            // True when both sides agree, so an Object element is created in exactly one of the
            // two passes.
            if ((object.name == "SunBeam") == sunBeamsOnly)
                AddObject(new GlobalMapObject(*this, object.name, object.mapPos,
                                              static_cast<float>(object.speed.GetRandom()),
                                              Rect(0, 0, static_cast<float>(object.spawnRect.x),
                                                   static_cast<float>(object.spawnRect.y)),
                                              object.rotation, object.scale));
        }
        else if (sunBeamsOnly)
        {
            // These three are not stored in the sun-beam pass, but they go on to the skip below as
            // in the full pass. Other elements are left open so that Objects nested in them are
            // still found.
            if (element.CompareNoCase(u"Point") != 0 && element.CompareNoCase(u"HObject") != 0 &&
                element.CompareNoCase(u"WayNormal") != 0)
                continue;
        }
        else if (element.CompareNoCase(u"HObject") == 0)
        {
            GlobalMapMarker pin;
            pin.kind = GlobalMapMarkerHiddenObject;
            pin.number = ++hiddenObjectCounter;
            pin.time = RandomFloat(0, 5);
            for (const XmlAttribute& attribute : reader.attributes)
                if (attribute.name.CompareNoCase(u"mapPos") == 0)
                    pin.position = ParsePoint(attribute.value);
            pins.Add(pin);
        }
        else if (element.CompareNoCase(u"Point") == 0)
        {
            GlobalMapPoint point;
            for (const XmlAttribute& attribute : reader.attributes)
            {
                if (attribute.name.CompareNoCase(u"mapPos") == 0)
                    point.position = ParseVector(attribute.value);
                else if (attribute.name.CompareNoCase(u"radius") == 0)
                    point.radius = ReadInt(attribute.value);
                else if (attribute.name.CompareNoCase(u"hideWithLvl") == 0)
                    point.hideWithLvl = ReadInt(attribute.value);
            }
            wayPoints.Add(point);
        }
        else if (element.CompareNoCase(u"WayNormal") == 0)
        {
            GlobalMapWayNormal normal;
            for (const XmlAttribute& attribute : reader.attributes)
            {
                if (attribute.name.CompareNoCase(u"normal1") == 0)
                    normal.normal1 = ParsePoint(attribute.value);
                else if (attribute.name.CompareNoCase(u"normal2") == 0)
                    normal.normal2 = ParsePoint(attribute.value);
            }
            wayNormals.Add(normal);
        }
        else
            continue; // other elements are passed over; their children are still looked at
        // Passes over the content of an element handled above, so nothing nested inside it is read
        // as an entry of its own.
        SkipElementContent(reader);
    }
}

void GlobalMapScreen::LoadMapXml()
{
    wayPoints.RemoveAll();
    // The path control points are read again at every showing; emptied here
    // so that they do not pile up showing after showing.
    wayNormals.RemoveAll();
    ReadMapFile(false);
}

// Adds the sun beams. This pass stores no way points, so the list is empty afterwards, and a fog
// build that is to use them needs LoadMapXml run after this.
void GlobalMapScreen::LoadObjects()
{
    wayPoints.RemoveAll();
    ReadMapFile(true);
}

// Lays fog pieces on a jittered grid and leaves gaps around pins and opened way points. Pins are
// tested first, way points only for cells still covered. fogLevel holds the level count of the
// previous build: when it differs from last + 1, the newly opened area still gets its fog, which
// then fades; when it is equal, that area is left clear from the start.
void GlobalMapScreen::BuildFogOfWar()
{
    const float screenWidth = GetWidth();
    const float screenHeight = GetHeight();
    const int32_t last = lastAvailableLevel;

    float cw = 0;
    float ch = 0;
    if (images.fog[0])
    {
        for (Material* image : images.fog)
        {
            if (!image)
                continue;
            cw += static_cast<float>(image->GetWidth());
            ch += static_cast<float>(image->GetHeight());
        }
        // A cell is half the average picture size: widths of 180, 200 and 220 add up to 600 and
        // give 100. Neighbouring pieces therefore overlap, and corner plus cell size is the middle
        // of an average picture.
        cw = cw / 3 / 2;
        ch = ch / 3 / 2;
    }
    // Without the fog pictures there is no cell size; the grid below would
    // never end.
    if (cw <= 0 || ch <= 0)
    {
        static bool logged = false;
        if (!logged)
            LogPrintf("warning: the world map has no fog pictures; no fog of war is laid.\n");
        logged = true;
        fogLevel = last + 1;
        return;
    }

    const float radius = static_cast<float>(Balance::LevelRadiusFogWar);
    // Starts one column left of the screen and runs to twice its width: with a width of 1000 and
    // cells of 100, c goes from -1 to 19.
    for (int c = -1; static_cast<float>(c) < 2 * screenWidth / cw; ++c)
    {
        for (int r = 0; static_cast<float>(r) < screenHeight / ch; ++r)
        {
            // The shifted position is also what the distance tests use, so the outline of a
            // clearing varies a little from build to build.
            const float cornerX = static_cast<float>(c) * cw + RandomFloat(-10, 10);
            const float cornerY = static_cast<float>(r) * ch + RandomFloat(-10, 10);
            const Vector2 corner(cornerX, cornerY);
            const Vector2 centre(cornerX + cw, cornerY + ch);
            bool visible = true;
            bool reveal = false;

            for (int i = 0; i < pins.GetCount(); ++i)
            {
                const GlobalMapMarker& pin = pins[i];
                Vector2 pinCentre(pin.position);
                float pinRadius = radius;
                if (pin.kind == GlobalMapMarkerHiddenObject)
                {
                    // A hidden object clears only a small spot, one cell width in radius, around a
                    // point moved half a cell right and one cell down from its position.
                    pinCentre = Vector2(pinCentre.x + cw / 2, pinCentre.y + ch);
                    pinRadius = cw;
                }
                if (Distance(pinCentre, centre) >= pinRadius)
                    continue;
                visible = false;
                // The index is compared with the level, so the pin of the last available level
                // must stand at that index in the list.
                if (i == last && pin.kind != GlobalMapMarkerHiddenObject && last + 1 != fogLevel)
                {
                    visible = true;
                    reveal = true;
                }
                // The first pin in reach decides. A cell also covered by an earlier pin is
                // therefore left clear and does not fade again for the newest level.
                break;
            }

            if (visible)
            {
                for (const GlobalMapPoint& point : wayPoints)
                {
                    if (Distance(point.position, corner) >= static_cast<float>(point.radius))
                        continue;
                    // With last = 4 and fogLevel = 4, a point with hideWithLvl 5 lays fog that
                    // fades, one with 3 leaves the cell clear and one with 7 changes nothing.
                    // There is no break, so among points in reach that have an effect the last in
                    // file order decides.
                    if (point.hideWithLvl == last + 1)
                    {
                        visible = last + 1 != fogLevel;
                        reveal = visible;
                    }
                    else if (point.hideWithLvl < last + 1)
                        visible = false;
                }
            }

            if (!visible)
                continue;
            auto* fog = new GlobalMapObject(
                *this, "FogWar", IntPoint(static_cast<int>(cornerX), static_cast<int>(cornerY)), 0,
                Rect(0, 0, 0, 0), 0, 1.0f);
            AddObject(fog);
            // Started only after AddObject has put the piece into the tree and the list.
            if (reveal)
                fog->StartFade();
        }
    }
    // Set after the loops, because the tests in them compare against the previous build's value.
    fogLevel = last + 1;
}
