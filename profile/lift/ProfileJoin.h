#pragma once

#include "ProfileError.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The opposite of the split: the profile that a pair of halves holds.
namespace profile {

// The profile NAME.OPN and NAME.CLS hold, and where a split of it would find its peak.
struct JoinedProfile {
    // The opening half's lines from its last back to its second, then all of the closing half's,
    // each as it stands in its file, each followed by CR LF.
    std::string text;
    std::size_t lines = 0;
    std::size_t meeting = 0;              // the line of the halves' shared first value
    std::optional<std::size_t> splitPeak; // the line findPeak gives for the joined values
};

// `name` without a final ".OPN" or ".CLS": the name both halves are written under.
std::string halvesName(const std::string& name);

// Joins halvesName(name) + ".OPN" and + ".CLS", or fails, the file named first: as
// Open File fails for a file that cannot be read or a line that is not a lift value under
// `decimalSeparator` ("NAME.OPN: MESSAGE"); "NAME.CLS: No lift value in the file" for an empty
// closing half; "NAME.OPN starts with A but NAME.CLS with B: not the halves of one profile" when
// the first lines' values differ.
Result<JoinedProfile> joinHalves(const std::string& name, std::string_view decimalSeparator);

// The same for the halves' texts, as read from halvesName(name) + ".OPN" and + ".CLS" (each up to
// its first NUL), the messages naming those files.
Result<JoinedProfile> joinHalfTexts(const std::string& name, std::string_view opening,
                                    std::string_view closing, std::string_view decimalSeparator);

} // namespace profile
