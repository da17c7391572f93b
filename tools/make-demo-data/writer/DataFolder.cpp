#include "tools/make-demo-data/writer/DataFolder.h"

#include <fstream>
#include <stdexcept>

namespace demodata
{

DataFolder::DataFolder(std::filesystem::path root) : root(std::move(root))
{
    std::filesystem::create_directories(this->root);
}

std::filesystem::path DataFolder::PrepareFile(std::string_view relativePath)
{
    // Names come from our own tables, never from outside; still, a name that climbs out of
    // the data folder is a mistake in a table and stops the run.
    std::filesystem::path rel(relativePath);
    if (rel.is_absolute() || relativePath.find("..") != std::string_view::npos ||
        relativePath.empty())
        throw std::runtime_error("bad data file name: " + std::string(relativePath));
    std::filesystem::path full = root / rel;
    std::filesystem::create_directories(full.parent_path());
    written.emplace_back(relativePath);
    return full;
}

void DataFolder::Write(std::string_view relativePath, const Bytes& bytes)
{
    std::filesystem::path full = PrepareFile(relativePath);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The last bytes reach the file only when it is closed (a full disk shows then).
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + full.string());
    totalBytes += bytes.size();
}

void DataFolder::WriteText(std::string_view relativePath, std::string_view text)
{
    Write(relativePath, Bytes(text.begin(), text.end()));
}

} // namespace demodata
