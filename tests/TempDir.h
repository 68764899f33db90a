#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// A scratch folder that is removed with everything in it when the test ends.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lift-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The full path of `name` inside the folder.
    std::string path(std::string_view name) const { return (path_ / name).string(); }

    // Writes `bytes` to `name` and returns its full path.
    std::string write(std::string_view name, std::string_view bytes) const {
        const std::string full = path(name);
        std::ofstream(full, std::ios::binary).write(bytes.data(), std::ssize(bytes));
        return full;
    }

    // The bytes of `name`.
    std::string read(std::string_view name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The sorted names in `folder` of the scratch folder.
    std::vector<std::string> names(std::string_view folder = "") const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path(folder))) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    std::filesystem::path path_;
};
