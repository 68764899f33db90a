// Joining any pair of halves: either the message of a ProfileError, or the opening half's lines
// from its last back to its second and then all of the closing half's, each as it stands and ended
// by CR LF, with the halves' meeting line where they belong.
// Input: the opening half's text, a 0x1E byte, the closing half's text.

#include "FuzzCheck.h"
#include "ProfileError.h"
#include "lift/LiftText.h"
#include "lift/ProfileJoin.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\x1e');
    const std::string_view opening = input.substr(0, cut);
    const std::string_view closing =
        cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    const profile::Result<profile::JoinedProfile> result =
        profile::joinHalfTexts("cam", opening, closing, ".");
    if (!result) {
        FUZZ_CHECK(std::string_view(result.error().what()).starts_with("cam."));
        return 0;
    }
    const profile::JoinedProfile& joined = *result;
    const std::vector<std::string_view> openingLines = profile::cutLines(opening);
    const std::vector<std::string_view> closingLines = profile::cutLines(closing);
    std::string expected;
    for (std::size_t i = openingLines.size(); i-- > 1;) {
        expected.append(openingLines[i]).append("\r\n");
    }
    for (const std::string_view line : closingLines) {
        expected.append(line).append("\r\n");
    }
    FUZZ_CHECK(joined.text == expected);
    FUZZ_CHECK(!closingLines.empty());
    FUZZ_CHECK(joined.meeting == (openingLines.empty() ? 0 : openingLines.size() - 1));
    FUZZ_CHECK(joined.lines == joined.meeting + closingLines.size());
    FUZZ_CHECK(!joined.splitPeak || *joined.splitPeak < joined.lines);
    return 0;
}
