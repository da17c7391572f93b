// Feeds arbitrary bytes to XmlReader: the node walk, the typed reads and the
// attribute lookups must end without a crash, an overrun or a hang.

#include "framework/core/Log.h"
#include "framework/text/XmlReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{

// Errors are formatted and handed over as in the game, then dropped.
class DiscardLog : public LogWriter
{
public:
    void WriteLog(const String&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static DiscardLog log;
    SetLogWriter(&log);
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    Array<std::uint8_t> bytes;
    bytes.SetSize(static_cast<int>(size - 1));
    if (size > 1)
        std::memcpy(bytes.GetData(), data + 1, size - 1);
    XmlReader reader(bytes);
    if (mode & 1)
    {
        // The way loaders walk a file: typed element reads and skips.
        for (int step = 0; step < 10000 && !reader.HasFailed(); ++step)
        {
            switch (((mode >> 1) + step) & 7)
            {
            case 0:
                reader.ReadStartElement();
                break;
            case 1:
                reader.ReadElementInt();
                break;
            case 2:
                reader.ReadElementFloat();
                break;
            case 3:
                reader.ReadElementBool();
                break;
            case 4:
                reader.ReadElementString();
                break;
            case 5:
                reader.Skip();
                break;
            case 6:
                reader.ReadEndElement();
                break;
            default:
                if (!reader.Read())
                    return 0;
                break;
            }
        }
        return 0;
    }
    while (reader.Read())
    {
        reader.GetAttributeIndex(u"name");
        reader.GetAttributeIndexNoCase(u"NAME");
    }
    return 0;
}
