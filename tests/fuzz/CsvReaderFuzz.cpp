// Feeds arbitrary bytes to CsvReader through a file, as the text table is read:
// every encoding, quoting and line ending must end without a crash or overrun.

#include "FuzzSupport.h"
#include "framework/text/CsvReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzsupport::ScratchFolder() + "Text.csv";
    if (!fuzzsupport::WriteBytes(path, data, size))
        return 0;

    CsvReader reader(String(path.c_str()));
    Array<WString> row;
    while (reader.ReadRow(row))
    {
    }
    return 0;
}
