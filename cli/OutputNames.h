#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Where a batch writes each file's halves.
namespace batch {

// The name the halves of `file` are written under, NAME.OPN and NAME.CLS: the file's path without
// its last extension, or, with `outputDir`, that folder and the file's base name without it.
std::string outputName(const std::string& file, const std::optional<std::string>& outputDir);

// The first pair of files whose halves would replace the same file, if any: the same folder
// however it is reached (symbolic links; on Windows also letter case and short names) and the
// same name as the file system compares names, or an existing half that both would replace.
// Folders that cannot be asked are compared by spelling.
std::optional<std::pair<std::string, std::string>>
findNameClash(const std::vector<std::string>& files, const std::optional<std::string>& outputDir);

} // namespace batch
