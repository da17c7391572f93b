#include "tools/make-demo-data/writer/FolderSwap.h"

#include <system_error>

namespace demodata
{

void RenameFolder(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::rename(from, to);
}

void ReplaceFolder(const std::filesystem::path& made, const std::filesystem::path& target,
                   const RenameFunction& rename)
{
    namespace fs = std::filesystem;
    const fs::path aside = target.string() + ".old";
    // A swap interrupted between its two renames left the old folder aside
    // and none in its place: it goes back first.
    if (!fs::exists(target) && fs::exists(aside))
        rename(aside, target);
    fs::remove_all(aside); // a leftover of an interrupted run, ours by its name
    const bool hadTarget = fs::exists(target);
    if (hadTarget)
        rename(target, aside);
    try
    {
        rename(made, target);
    }
    catch (...)
    {
        if (hadTarget)
        {
            std::error_code ignored;
            fs::rename(aside, target, ignored);
        }
        throw;
    }
    std::error_code ignored;
    fs::remove_all(aside, ignored);
}

} // namespace demodata
