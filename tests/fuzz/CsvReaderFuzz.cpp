// Feeds arbitrary bytes to CsvReader through a file, as the text table is read:
// every encoding, quoting and line ending must end without a crash or overrun.

#include "framework/text/CsvReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path =
        (std::filesystem::temp_directory_path() /
         ("tumbleroot_fuzz_csv_" + std::to_string(std::random_device()()) + ".csv"))
            .string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    CsvReader reader(String(path.c_str()));
    Array<WString> row;
    while (reader.ReadRow(row))
    {
    }
    return 0;
}
