#include "OutputNames.h"

#include "platform/Platform.h"

#include <filesystem>
#include <map>

namespace batch {

namespace {

std::size_t baseNameStart(const std::string& path) {
    const std::size_t separator = path.find_last_of(profile::pathSeparators());
    return separator == std::string::npos ? 0 : separator + 1;
}

// The path without its last extension; a name whose only dot leads it has none.
std::string withoutExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || dot <= baseNameStart(path) ? path : path.substr(0, dot);
}

std::string joined(const std::string& folder, const std::string& name) {
    const bool endsWithSeparator =
        !folder.empty() && profile::pathSeparators().find(folder.back()) != std::string::npos;
    return endsWithSeparator ? folder + name : folder + "/" + name;
}

// What identifies each file that writing halves under `name` replaces, however the path is spelt:
// the folder's identity with the name as the file system compares it, and where a file exists
// already, its own identity (which sees links); the spelling itself where the folder cannot be
// asked.
std::vector<std::string> targetKeys(const std::string& name) {
    std::vector<std::string> keys;
    const std::string folder = name.substr(0, baseNameStart(name));
    const std::optional<std::string> folderIdentity = profile::fileIdentity(folder + ".");
    for (const char* extension : {".OPN", ".CLS"}) {
        const std::string target = name + extension;
        const std::string leaf = target.substr(folder.size());
        keys.push_back(folderIdentity
                           ? "in " + *folderIdentity + ": " + profile::comparedName(leaf)
                           : "named " + std::filesystem::path(target).lexically_normal().string());
        if (const std::optional<std::string> own = profile::fileIdentity(target)) {
            keys.push_back("file " + *own);
        }
    }
    return keys;
}

} // namespace

std::string outputName(const std::string& file, const std::optional<std::string>& outputDir) {
    const std::string name = withoutExtension(file);
    return outputDir ? joined(*outputDir, name.substr(baseNameStart(name))) : name;
}

std::optional<std::pair<std::string, std::string>>
findNameClash(const std::vector<std::string>& files, const std::optional<std::string>& outputDir) {
    std::map<std::string, const std::string*> seen;
    for (const std::string& file : files) {
        for (const std::string& key : targetKeys(outputName(file, outputDir))) {
            const auto [place, added] = seen.emplace(key, &file);
            if (!added && place->second != &file) {
                return std::pair(*place->second, file);
            }
        }
    }
    return std::nullopt;
}

} // namespace batch
