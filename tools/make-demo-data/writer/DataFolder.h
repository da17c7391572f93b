#pragma once
// The output side of the generator: every content writer hands its files to one DataFolder,
// which creates the folders on the way and remembers what was written.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace demodata
{

using Bytes = std::vector<std::uint8_t>;

class DataFolder
{
public:
    explicit DataFolder(std::filesystem::path root);

    // relativePath uses '/' and keeps the exact case the game asks for ("Fonts/Goal.xml").
    void Write(std::string_view relativePath, const Bytes& bytes);
    void WriteText(std::string_view relativePath, std::string_view text);

    // Where a writer that needs a real file (the zip writer) puts it; the folders exist.
    std::filesystem::path PrepareFile(std::string_view relativePath);

    const std::filesystem::path& Root() const { return root; }
    const std::vector<std::string>& Written() const { return written; }
    std::uintmax_t TotalBytes() const { return totalBytes; }

private:
    std::filesystem::path root;
    std::vector<std::string> written;
    std::uintmax_t totalBytes = 0;
};

} // namespace demodata
