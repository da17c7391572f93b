/*
 * Reads decoration definitions from an XML file and finds them again by exact name through a hash
 * table with chained buckets. Loading creates the definitions, hands them to the owning vector and
 * links them into the buckets by plain pointers, which a lookup then follows. No lock guards the
 * table, so loading has to be finished before another thread looks anything up.
 */
#include "game/app/common/PropsLibrary.h"

#include "framework/core/TextConversion.h"
#include "framework/text/XmlReader.h"
#include "game/app/common/DataFileReading.h"
#include "game/app/common/ValueParsers.h"

namespace
{
// An attribute name that is not listed here is ignored. The branches write separate fields, so the
// order of the attributes in the element does not matter.
void ReadPropAttribute(PropDefinition& prop, const XmlAttribute& attribute)
{
    const WString& name = attribute.name;
    const WString& value = attribute.value;
    if (name.CompareNoCase(u"name") == 0)
        prop.name = WideToNarrow(value);
    else if (name.CompareNoCase(u"image") == 0)
        prop.image = WideToNarrow(value);
    else if (name.CompareNoCase(u"lightImage") == 0)
        prop.lightImage = WideToNarrow(value);
    else if (name.CompareNoCase(u"animation") == 0)
        prop.animation = WideToNarrow(value);
    else if (name.CompareNoCase(u"lightspeed") == 0)
        prop.lightspeed = WideToFloat(value);
    else if (name.CompareNoCase(u"alfa") == 0)
        prop.alfa = WideToFloat(value);
    else if (name.CompareNoCase(u"origin") == 0)
        prop.origin = ParsePoint(value);
    else if (name.CompareNoCase(u"zorder") == 0)
        prop.zorder = WideToInt(value);
    else if (name.CompareNoCase(u"noAmbientLight") == 0)
        prop.noAmbientLight = ParseBool(value);
    else if (name.CompareNoCase(u"additive") == 0)
        prop.additive = ParseBool(value);
    else if (name.CompareNoCase(u"speed") == 0)
        prop.speed = ParseVector(value);
    else if (name.CompareNoCase(u"offsetFlying") == 0)
        prop.offsetFlying = WideToFloat(value);
    else if (name.CompareNoCase(u"type") == 0)
    {
        // At most one of the three flags becomes true; a kind such as "lightfly" leaves them all
        // false and survives only in the text.
        prop.type = value;
        prop.moving = value.CompareNoCase(u"moving") == 0;
        prop.flying = value.CompareNoCase(u"flying") == 0;
        prop.shining = value.CompareNoCase(u"shining") == 0;
    }
}
} // namespace

void PropsLibrary::Load(const String& path)
{
    XmlReader reader(path);
    if (!EnterRootElement(reader))
        return;
    while (reader.Read())
    {
        if (reader.nodeType != XmlNodeStartElement || reader.name.CompareNoCase(u"Decor") != 0)
            continue;
        auto prop = std::make_unique<PropDefinition>();
        for (const XmlAttribute& attribute : reader.attributes)
            ReadPropAttribute(*prop, attribute);
        // The definition is not linked yet at this point, so dropping it leaves no pointer behind.
        if (prop->name.IsEmpty())
            continue;
        // A reference to the bucket itself, so that the assignment below changes the table.
        // Linking at the front is what makes a later definition hide an earlier one.
        PropDefinition*& head = buckets[prop->name.GetHash() % BucketCount];
        prop->next = head;
        head = prop.get();
        // Moving the unique_ptr does not move the definition, so the chain pointers stay valid
        // when the vector grows.
        definitions.push_back(std::move(prop));
    }
}

const PropDefinition* PropsLibrary::Find(const String& name) const
{
    const uint32_t hash = name.GetHash();
    for (const PropDefinition* prop = buckets[hash % BucketCount]; prop != nullptr;
         prop = prop->next)
    {
        // Different hashes can share a chain (5 and 261 both fall into bucket 5); comparing them
        // first avoids most text comparisons.
        if (prop->name.GetHash() == hash && prop->name == name)
            return prop;
    }
    return nullptr;
}

PropsLibrary& GetPropsLibrary()
{
    static PropsLibrary library;
    return library;
}

const PropDefinition* FindProp(const String& name)
{
    return GetPropsLibrary().Find(name);
}
