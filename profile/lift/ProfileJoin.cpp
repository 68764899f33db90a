/*
 * Rebuilds one profile from two text halves that both start at the same point. Each half is cut
 * into lines and converted to values, and the first failure ends the join, the opening half's
 * before the closing half's. The opening half is then walked backwards and the closing half
 * forwards, so the shared first value stands once, between them. Line text and values stay in step
 * by index throughout: the text goes into the result, the values serve the comparison and the peak
 * search.
 */
#include "lift/ProfileJoin.h"

#include "lift/LiftLines.h"
#include "lift/LiftText.h"
#include "platform/Platform.h"

#include <vector>

namespace profile {

namespace {

// The lines of one half and their values.
struct HalfLines {
    // The text must outlive this struct; joinHalves keeps both file texts in locals until the join
    // returns.
    std::vector<std::string_view> lines; // views into the half's text
    std::vector<double> values;
};

// A half's failure, the file named first.
ProfileError inFile(const std::string& path, const ProfileError& error) {
    return ProfileError(path + ": " + error.what());
}

// Converts one half's lines as Open File does; its failures name the file first.
Result<HalfLines> halfLines(const std::string& path, std::string_view text,
                            std::string_view decimalSeparator) {
    HalfLines half;
    half.lines = cutLines(text);
    half.values.reserve(half.lines.size());
    std::size_t next = 0;
    // Hands out the lines in file order, then nullopt as the end.
    const auto nextLine = [&] {
        return next < half.lines.size() ? std::optional(half.lines[next++]) : std::nullopt;
    };
    // The join indexes both vectors with the same i, so it relies on one value for each line, in
    // order.
    if (Failure failure = convertLines(nextLine, decimalSeparator,
                                       [&](double value) { half.values.push_back(value); })) {
        return Unexpected{inFile(path, *failure)};
    }
    return half;
}

// Reads one half's text; its failures name the file first.
Result<std::string> halfText(const std::string& path) {
    Result<std::string> text = readTextFile(path, kLargestTextFile);
    if (!text) {
        return Unexpected{inFile(path, text.error())};
    }
    return text;
}

} // namespace

std::string halvesName(const std::string& name) {
    // Case matters and one ending goes: "A.OPN.CLS" gives "A.OPN", while "a.opn" stays whole.
    const bool half = name.ends_with(".OPN") || name.ends_with(".CLS");
    return half ? name.substr(0, name.size() - 4) : name;
}

Result<JoinedProfile> joinHalves(const std::string& name, std::string_view decimalSeparator) {
    const std::string stem = halvesName(name);
    const Result<std::string> opening = halfText(stem + ".OPN");
    if (!opening) {
        return Unexpected{opening.error()};
    }
    const Result<std::string> closing = halfText(stem + ".CLS");
    if (!closing) {
        return Unexpected{closing.error()};
    }
    // Passes `name`, not `stem`, because the callee strips the ending itself; a second strip would
    // turn "A.OPN.OPN" into "A".
    return joinHalfTexts(name, *opening, *closing, decimalSeparator);
}

Result<JoinedProfile> joinHalfTexts(const std::string& name, std::string_view openingText,
                                    std::string_view closingText,
                                    std::string_view decimalSeparator) {
    const std::string stem = halvesName(name);
    const Result<HalfLines> openingRead = halfLines(stem + ".OPN", openingText, decimalSeparator);
    if (!openingRead) {
        return Unexpected{openingRead.error()};
    }
    const Result<HalfLines> closingRead = halfLines(stem + ".CLS", closingText, decimalSeparator);
    if (!closingRead) {
        return Unexpected{closingRead.error()};
    }
    const HalfLines& opening = *openingRead;
    const HalfLines& closing = *closingRead;
    // Must precede the front() calls below. An empty opening half is accepted, and the result is
    // then the closing half alone.
    if (closing.lines.empty()) {
        return Unexpected{ProfileError(stem + ".CLS: No lift value in the file")};
    }
    // Compares values, not spelling, so "1.0" meets "1.00"; the closing half's spelling is the one
    // kept.
    if (!opening.lines.empty() && opening.values.front() != closing.values.front()) {
        return Unexpected{ProfileError(stem + ".OPN starts with " +
                                       utf8FromText(opening.lines.front()) + " but " + stem +
                                       ".CLS with " + utf8FromText(closing.lines.front()) +
                                       ": not the halves of one profile")};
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
    // The test runs before the decrement: three lines add indexes 2 and 1, while one line or none
    // adds nothing.
    for (std::size_t i = opening.lines.size(); i-- > 1;) {
        add(opening.lines[i], opening.values[i]);
    }
    // Zero-based: opening 0, 1, 2 and closing 0, 3 join to 2, 1, 0, 3, with the meeting at 2.
    joined.meeting = values.size();
    for (std::size_t i = 0; i < closing.lines.size(); ++i) {
        add(closing.lines[i], closing.values[i]);
    }
    joined.lines = values.size();
    joined.splitPeak = findPeak(values);
    return joined;
}

} // namespace profile
