#pragma once
// The catalogue of every picture a hidden-object scene can place: one entry
// per name with its picture, the picture shown while it is found or pointed
// at, and what finding it is worth. It is read once by the loading thread
// from "Data/HiddenObjects/Objects.xml"; the scene files name its entries.
// Names are compared with case, and a later entry of a name hides an earlier
// one.
#include "framework/core/AmountList.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"

#include <cstdint>

// What a click on a scene object means.
enum HiddenObjectKind : int32_t
{
    HiddenObjectBonus = 0,     // found once, never listed; pays at the end of its flight
    HiddenObjectTask = 1,      // found only while the panel lists it
    HiddenObjectInterface = 2, // part of the picture: never hit
    HiddenObjectLight = 3,     // hit but never counted; drawn by its named effect
    HiddenObjectSpecial = 4,   // animated decoration: never hit
};
inline constexpr int HiddenObjectKindCount = 5;

// "bonus", "task", "interface", "light", "special" compared exactly; any
// other text (and an empty one) is an interface object.
HiddenObjectKind ParseHiddenObjectKind(const WString& text);

// One catalogue entry. Entries live until the program ends, so scene
// objects keep plain pointers to them.
struct HiddenObjectDefinition
{
    String name;
    String image;        // appended to "Images/HiddenObjects"
    String interfaceImg; // empty: the same as image
    AmountList defaultValues;
};

// Empties the catalogue and fills it from the file. Entries whose picture
// names would leave the data folder are refused with a log line; an entry
// without a name is skipped. A file that cannot be read leaves the
// catalogue empty (the reader logs why).
void LoadHiddenObjectCatalogue(const String& path);
// The entry of that exact name, or null.
const HiddenObjectDefinition* FindHiddenObjectDefinition(const String& name);
// Forgets every name (the entries themselves stay valid).
void ClearHiddenObjectCatalogue();

// The files name pictures as 16-bit text; resource names keep the low byte of
// each unit, as the reader of these files always did.
String NarrowPictureName(const WString& text);
// A picture name that stays inside the data folder once put after its
// folder: no ".." part, no backslash, no drive colon, no control character.
// Checked after narrowing, because narrowing can make '/' or '.' out of other
// characters.
bool IsSafePictureName(const String& name);
