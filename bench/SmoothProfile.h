#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

// A lift curve rising from 0 to 10.5 and back, printed with ten decimals per CR LF line.
inline std::string smoothProfile(int lines) {
    std::string text;
    char buffer[32];
    for (int i = 0; i < lines; ++i) {
        const double angle = 2 * std::numbers::pi * i / lines;
        std::snprintf(buffer, sizeof buffer, "%.10f\r\n", 5.25 * (1 - std::cos(angle)));
        text += buffer;
    }
    return text;
}

// Writes smoothProfile(lines) to a file in the temporary folder and returns its path.
inline std::string smoothProfileFile(int lines) {
    const auto path =
        std::filesystem::temp_directory_path() / ("lift-bench-" + std::to_string(lines) + ".txt");
    std::ofstream(path, std::ios::binary) << smoothProfile(lines);
    return path.string();
}
