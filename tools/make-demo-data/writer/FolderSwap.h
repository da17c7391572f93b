#pragma once
// Puts a newly made folder in the place of the old one without ever leaving
// no folder behind: the old one is moved aside, the new one renamed into its
// place, and only then is the old one deleted. A step that fails puts the old
// folder back and throws.
#include <filesystem>
#include <functional>

namespace demodata
{

// Renames `from` to `to`, throwing std::filesystem::filesystem_error on
// failure; tests pass one that fails on purpose.
using RenameFunction =
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;

void RenameFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// `made` (complete) replaces `target`; the old target is kept as
// `target` + ".old" while the swap runs.
void ReplaceFolder(const std::filesystem::path& made, const std::filesystem::path& target,
                   const RenameFunction& rename = RenameFolder);

} // namespace demodata
