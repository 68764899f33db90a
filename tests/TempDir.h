#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// A file system path from UTF-8 text, the encoding the program's own paths are in.
inline std::filesystem::path utf8Path(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A scratch folder that is removed with everything in it when the test ends.
class TempDir {
public:
    TempDir() {
        std::random_device seed;
        std::mt19937_64 random(seed());
        do {
            path_ = std::filesystem::temp_directory_path() /
                    ("lift-test-" + std::to_string(random() % 1'000'000'000));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The full path of `name` inside the folder, in UTF-8.
    std::string path(std::string_view name) const {
        const std::u8string full = (path_ / utf8Path(name)).u8string();
        return {full.begin(), full.end()};
    }

    // Writes `bytes` to `name` and returns its full path.
    std::string write(std::string_view name, std::string_view bytes) const {
        std::ofstream(utf8Path(path(name)), std::ios::binary)
            .write(bytes.data(), std::ssize(bytes));
        return path(name);
    }

    // The bytes of `name`.
    std::string read(std::string_view name) const {
        std::ifstream in(utf8Path(path(name)), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The sorted names in `folder` of the scratch folder.
    std::vector<std::string> names(std::string_view folder = "") const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(utf8Path(path(folder)))) {
            const std::u8string name = entry.path().filename().u8string();
            found.emplace_back(name.begin(), name.end());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    std::filesystem::path path_;
};
