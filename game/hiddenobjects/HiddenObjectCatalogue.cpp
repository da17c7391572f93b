/*
 * Reads the hidden-object pictures into one table shared by the whole process and answers lookups
 * by name. A load parses the file into a private list first and takes the lock only to put the new
 * names in, so a lookup on another thread meets either the old table or the new one. The name map
 * holds plain pointers, while a second list owns the entries and only grows; that keeps a pointer
 * handed out earlier usable after a reload or a clear.
 */
#include "game/hiddenobjects/HiddenObjectCatalogue.h"
#include "game/hiddenobjects/HiddenObjectSceneObject.h"

#include "framework/core/Log.h"
#include "framework/text/XmlReader.h"
#include "game/app/common/ValueParsers.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{

struct Catalogue
{
    std::mutex lock;
    std::unordered_map<String, const HiddenObjectDefinition*> byName;
    // Every entry ever read: scene objects point at them, so a new load only
    // forgets the names.
    std::vector<std::unique_ptr<HiddenObjectDefinition>> kept;
};

Catalogue& TheCatalogue()
{
    // Built on the first call, which the language makes thread-safe, so the lock inside exists
    // before two threads can compete for it.
    static Catalogue catalogue;
    return catalogue;
}

bool Is(const WString& text, const char16_t* expected)
{
    return text == expected;
}

} // namespace

HiddenObjectKind ParseHiddenObjectKind(const WString& text)
{
    if (Is(text, u"bonus"))
        return HiddenObjectBonus;
    if (Is(text, u"task"))
        return HiddenObjectTask;
    if (Is(text, u"light"))
        return HiddenObjectLight;
    if (Is(text, u"special"))
        return HiddenObjectSpecial;
    return HiddenObjectInterface;
}

String NarrowPictureName(const WString& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    // A unit of 0x012F, for instance, becomes 0x2F, which is '/'.
    for (char16_t unit : text)
        narrow.push_back(static_cast<char>(unit & 0xFF));
    return String(narrow.data(), static_cast<int>(narrow.size()));
}

bool IsSafePictureName(const String& name)
{
    const char* text = name.c_str();
    const int length = name.GetLength();
    int partStart = 0;
    // Runs one step past the end, where a made-up '/' closes the last part, so a trailing ".." is
    // caught too: in "a/.." the step i = 4 finds partStart = 2 and two dots. An empty name passes,
    // as an entry without interfaceImg needs.
    for (int i = 0; i <= length; ++i)
    {
        const unsigned char c = i < length ? static_cast<unsigned char>(text[i]) : '/';
        if (i < length && (c < 0x20 || c == '\\' || c == ':'))
            return false;
        if (c == '/')
        {
            if (i - partStart == 2 && text[partStart] == '.' && text[partStart + 1] == '.')
                return false;
            partStart = i + 1;
        }
    }
    return true;
}

void LoadHiddenObjectCatalogue(const String& path)
{
    ResetGlowBlinkPhase();
    std::vector<std::unique_ptr<HiddenObjectDefinition>> read;
    XmlReader reader(path);
    bool rootSeen = false;
    while (reader.Read())
    {
        if (reader.nodeType != XmlNodeStartElement)
            continue;
        // The first element is the root and is skipped whatever its name.
        if (!rootSeen)
        {
            rootSeen = true;
            continue;
        }
        if (reader.name != u"Object")
            continue;
        auto entry = std::make_unique<HiddenObjectDefinition>();
        for (const XmlAttribute& attribute : reader.attributes)
        {
            if (attribute.name == u"name")
                entry->name = NarrowPictureName(attribute.value);
            else if (attribute.name == u"image")
                entry->image = NarrowPictureName(attribute.value);
            else if (attribute.name == u"interfaceImg")
                entry->interfaceImg = NarrowPictureName(attribute.value);
            else if (attribute.name == u"defaultValues")
                entry->defaultValues = ParseResourceList(attribute.value);
        }
        if (entry->name.IsEmpty())
            continue;
        if (!IsSafePictureName(entry->image) || !IsSafePictureName(entry->interfaceImg))
        {
            LogPrintf("warning: '%s'(%i): hidden object '%s' names a picture outside the data "
                      "folder; the entry is refused\n",
                      path.c_str(), reader.lineNumber, entry->name.c_str());
            continue;
        }
        read.push_back(std::move(entry));
    }

    Catalogue& catalogue = TheCatalogue();
    std::lock_guard<std::mutex> guard(catalogue.lock);
    catalogue.byName.clear();
    // The map takes the raw pointer before the move empties the unique_ptr; the definition itself
    // stays where it is. When nothing was read, the table is left empty.
    for (std::unique_ptr<HiddenObjectDefinition>& entry : read)
    {
        // Later entries of a name hide the earlier ones.
        catalogue.byName[entry->name] = entry.get();
        catalogue.kept.push_back(std::move(entry));
    }
}

const HiddenObjectDefinition* FindHiddenObjectDefinition(const String& name)
{
    Catalogue& catalogue = TheCatalogue();
    std::lock_guard<std::mutex> guard(catalogue.lock);
    const auto found = catalogue.byName.find(name);
    // The pointer is used after the lock is gone, which works because kept never drops an entry.
    return found != catalogue.byName.end() ? found->second : nullptr;
}

void ClearHiddenObjectCatalogue()
{
    Catalogue& catalogue = TheCatalogue();
    std::lock_guard<std::mutex> guard(catalogue.lock);
    catalogue.byName.clear();
}
