#pragma once

#include <string>
#include <vector>

// Legal profiles at the edges of double: each line converts and each file splits, yet ranges,
// steps and derivatives meet the ends of what double holds. Shared by the plot, facts and report
// tests.
struct HostileProfile {
    const char* name;
    std::vector<std::string> lines;
};

inline std::vector<std::string> repeated(const std::string& line, std::size_t count) {
    return std::vector<std::string>(count, line);
}

inline std::vector<std::string> withLine(std::vector<std::string> lines, std::size_t at,
                                         const std::string& line) {
    lines[at] = line;
    return lines;
}

inline const std::vector<HostileProfile>& hostileProfiles() {
    static const std::vector<HostileProfile> profiles{
        {"one ulp apart", withLine(repeated("0.3", 40), 17, "0.30000000000000004")},
        {"flat", repeated("2.5", 30)},
        {"one line", {"7"}},
        {"largest doubles",
         {"1.7976931348623157e308", "-1.7976931348623157e308", "1.7976931348623157e308",
          "-1.7976931348623157e308", "1.7976931348623157e308", "-1.7976931348623157e308"}},
        {"smallest subnormals",
         {"0", "4.9406564584124654e-324", "9.8813129168249309e-324", "4.9406564584124654e-324",
          "0"}},
        {"huge next to tiny", {"1e-308", "1e308", "1e-308", "-1e308", "1e-308"}},
        {"far from zero, one ulp of spread",
         withLine(repeated("1e300", 20), 9, "1.0000000000000002e300")},
    };
    return profiles;
}

// Options of the facts fields at their ends: steps and starts that every field accepts.
struct HostileOptions {
    const char* step; // empty: by line
    const char* start;
};

inline const std::vector<HostileOptions>& hostileOptions() {
    static const std::vector<HostileOptions> options{
        {"", "0"},
        {"4.9406564584124654e-324", "0"},
        {"1e300", "-1.7976931348623157e308"},
        {"0.1", "1e300"},
        {"1.7976931348623157e308", "1.7976931348623157e308"},
        {"1e-300", "1"},
    };
    return options;
}
