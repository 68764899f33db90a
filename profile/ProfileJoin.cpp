/*
 * Puts the two halves of a split profile back together in the order of the source. joinHalves
 * reads both files, and joinHalfTexts takes texts already in memory. Both halves are cut and
 * converted before anything is joined; then the opening half is laid down backwards and the
 * closing half forwards. The joined text keeps the lines as they were written, while the values
 * serve for the checks and the peak.
 */
#include "ProfileJoin.h"

#include "LiftText.h"
#include "Platform.h"
#include "ProfileError.h"
#include "ProfileSplit.h"
#include "TextList.h"
#include "number/NearestRounding.h"

#include <vector>

namespace profile {

namespace {

// The lines of one half and their values.
struct HalfLines {
    std::vector<std::string_view> lines; // views into the half's text
    std::vector<double> values;
};

// Converts one half's lines as Open File does; its errors name the file first.
HalfLines halfLines(const std::string& path, std::string_view text,
                    std::string_view decimalSeparator) {
    HalfLines half;
    try {
        half.lines = cutLines(text);
        half.values.reserve(half.lines.size());
        // Held for the whole loop, as each conversion in it counts on round-to-nearest.
        const NearestRounding nearest;
        for (const std::string_view line : half.lines) {
            half.values.push_back(
                liftValueOf(line, readLiftRoundingToNearest(line, decimalSeparator)));
        }
    } catch (const ProfileError& error) {
        throw ProfileError(path + ": " + error.what());
    }
    return half;
}

// Reads one half's text; its errors name the file first.
std::string halfText(const std::string& path) {
    try {
        return readTextFile(path, kMemoryListCapacity.bytes);
    } catch (const ProfileError& error) {
        throw ProfileError(path + ": " + error.what());
    }
}

} // namespace

// Takes off one exact upper-case ending: "cam.OPN" gives "cam", while "cam.opn" stays whole.
std::string halvesName(const std::string& name) {
    const bool half = name.ends_with(".OPN") || name.ends_with(".CLS");
    return half ? name.substr(0, name.size() - 4) : name;
}

JoinedProfile joinHalves(const std::string& name, std::string_view decimalSeparator) {
    const std::string stem = halvesName(name);
    // Both texts are temporaries that live until joinHalfTexts returns, as long as its views need
    // them.
    return joinHalfTexts(name, halfText(stem + ".OPN"), halfText(stem + ".CLS"), decimalSeparator);
}

JoinedProfile joinHalfTexts(const std::string& name, std::string_view openingText,
                            std::string_view closingText, std::string_view decimalSeparator) {
    const std::string stem = halvesName(name);
    const HalfLines opening = halfLines(stem + ".OPN", openingText, decimalSeparator);
    const HalfLines closing = halfLines(stem + ".CLS", closingText, decimalSeparator);
    if (closing.lines.empty()) {
        throw ProfileError(stem + ".CLS: No lift value in the file");
    }
    // The peak heads both halves, so their first values must be equal; the values are compared,
    // not the spelling. A profile with its peak at index 0 has an empty opening half and nothing
    // to compare.
    if (!opening.lines.empty() && opening.values.front() != closing.values.front()) {
        throw ProfileError(stem + ".OPN starts with " + utf8FromText(opening.lines.front()) +
                           " but " + stem + ".CLS with " + utf8FromText(closing.lines.front()) +
                           ": not the halves of one profile");
    }
    JoinedProfile joined;
    joined.text.reserve(openingText.size() + closingText.size() +
                        2 * (opening.lines.size() + closing.lines.size()));
    std::vector<double> values;
    values.reserve(opening.lines.size() + closing.lines.size());
    const auto add = [&](std::string_view line, double value) {
        joined.text.append(line).append("\r\n");
        values.push_back(value);
    };
    // Stops at index 1 because the closing half brings the peak. Opening 5, 3 and closing 5, 5, 2
    // give 3, 5, 5, 2 with meeting 1, while splitPeak is 2, the last of the equal peaks.
    for (std::size_t i = opening.lines.size(); i-- > 1;) {
        add(opening.lines[i], opening.values[i]);
    }
    joined.meeting = values.size();
    for (std::size_t i = 0; i < closing.lines.size(); ++i) {
        add(closing.lines[i], closing.values[i]);
    }
    joined.lines = values.size();
    joined.splitPeak = findPeak(values);
    return joined;
}

} // namespace profile
