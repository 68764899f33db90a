#include "lift/ProfileJoin.h"
#include "Failures.h"
#include "HostileProfiles.h"
#include "TempDir.h"
#include "commands/FileSplitter.h"
#include "commands/ProfileSplit.h"
#include "lift/LiftText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// A lift line with ten decimals, as the halves print it, for `units` ten-billionths.
std::string tenDecimals(std::int64_t units) {
    const std::uint64_t magnitude =
        units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    std::string fraction = std::to_string(magnitude % 10'000'000'000u);
    fraction.insert(0, 10 - fraction.size(), '0');
    return (units < 0 ? "-" : "") + std::to_string(magnitude / 10'000'000'000u) + "." + fraction;
}

constexpr std::nullopt_t none = std::nullopt;

} // namespace

TEST(JoinHalves, GivesBackWhatWasSplitFromItsSecondLine) {
    // Profiles of ten-decimal lines, so that each line prints as it was written: random ones with
    // negative values, flat tops and the peak anywhere, and a few written out.
    std::vector<std::vector<std::int64_t>> profiles{
        {0, 15'000'000'000, 30'000'000'000, 30'000'000'000, 20'000'000'000, 5'000'000'000},
        {70'000'000'000},
        {9, 1, 2},
        {-5, 3, -7, 3, 0},
    };
    std::mt19937_64 random(20261216);
    for (int n = 0; n < 300; ++n) {
        std::vector<std::int64_t> units(1 + random() % 40);
        for (std::int64_t& value : units) {
            value = static_cast<std::int64_t>(random() % 2'000'000'000'000) - 400'000'000'000;
            value = random() % 5 == 0 ? 123'456'789'012 : value; // a flat top now and then
        }
        units[random() % units.size()] = 999'999'999'999; // at least one value of 0 or more
        profiles.push_back(units);
    }
    TempDir dir;
    profile::FileSplitter splitter;
    for (const std::vector<std::int64_t>& units : profiles) {
        std::string text;
        for (const std::int64_t value : units) {
            text += tenDecimals(value) + (value % 2 == 0 ? "\r\n" : "\n");
        }
        SCOPED_TRACE(text);
        // The split's peak: the last of the largest values, all of them 0 or more here.
        std::size_t peak = 0;
        for (std::size_t i = 0; i < units.size(); ++i) {
            peak = units[i] >= units[peak] ? i : peak;
        }
        std::string expected;
        for (std::size_t i = peak == 0 ? 0 : 1; i < units.size(); ++i) {
            expected += tenDecimals(units[i]) + "\r\n";
        }
        valueOf(splitter.split(dir.write("cam.txt", text), "."));
        ASSERT_EQ(messageOf(splitter.save(dir.path("cam"))), "");
        for (const char* name : {"cam", "cam.OPN", "cam.CLS"}) {
            const profile::JoinedProfile joined = valueOf(profile::joinHalves(dir.path(name), "."));
            ASSERT_EQ(joined.text, expected) << name;
            ASSERT_EQ(joined.splitPeak, joined.meeting);
            ASSERT_EQ(joined.meeting, peak == 0 ? 0 : peak - 1);
        }
    }
}

TEST(JoinHalves, HalvesOfHostileProfilesJoinToTheLinesTheyHold) {
    TempDir dir;
    profile::FileSplitter splitter;
    for (const HostileProfile& hostile : hostileProfiles()) {
        SCOPED_TRACE(hostile.name);
        std::string text;
        for (const std::string& line : hostile.lines) {
            text += line + "\r\n";
        }
        valueOf(splitter.split(dir.write("cam.txt", text), "."));
        ASSERT_EQ(messageOf(splitter.save(dir.path("cam"))), "");
        // What the split wrote, read back as bytes: the opening half backwards, then the closing.
        std::string expected;
        const std::string openingText = dir.read("cam.OPN");
        const std::vector<std::string_view> openingLines = profile::cutLines(openingText);
        for (std::size_t i = openingLines.size(); i-- > 1;) {
            expected.append(openingLines[i]).append("\r\n");
        }
        expected += dir.read("cam.CLS");
        // Values that differ beyond the tenth decimal print alike (one ulp apart, subnormals), so
        // a split of the joined profile may find its peak elsewhere: that is what the warning is
        // for.
        EXPECT_EQ(valueOf(profile::joinHalves(dir.path("cam"), ".")).text, expected);
    }
}

TEST(JoinHalves, TakesTheLinesAsTheyStandAndSaysWhereASplitWouldDiffer) {
    TempDir dir;
    const struct {
        const char* name;
        std::string opening;
        std::string closing;
        std::string separator;
        std::string text;
        std::size_t meeting;
        std::optional<std::size_t> splitPeak;
    } cases[] = {
        {"as written", "3\r\n 2.50\r\n1e0\r\n", "3.0\n2\n", ".", "1e0\r\n 2.50\r\n3.0\r\n2\r\n", 2,
         2},
        {"an empty opening half", "", "4\r\n1\r\n", ".", "4\r\n1\r\n", 0, 0},
        {"a comma", "2,5\r\n1\r\n", "2,5\r\n", ",", "1\r\n2,5\r\n", 1, 1},
        {"a larger value in the closing half", "3\r\n1\r\n", "3\r\n4\r\n", ".", "1\r\n3\r\n4\r\n",
         1, 2},
        {"an equal value after the shared one", "3\r\n", "3\r\n3\r\n", ".", "3\r\n3\r\n", 0, 1},
        {"nothing of 0 or more", "-1\r\n-2\r\n", "-1\r\n", ".", "-2\r\n-1\r\n", 1, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("cam.OPN", c.opening);
        dir.write("cam.CLS", c.closing);
        const profile::JoinedProfile joined =
            valueOf(profile::joinHalves(dir.path("cam"), c.separator));
        EXPECT_EQ(joined.text, c.text);
        EXPECT_EQ(joined.meeting, c.meeting);
        EXPECT_EQ(joined.splitPeak, c.splitPeak);
    }
}

TEST(JoinHalves, RefusesHalvesThatAreNotOneProfile) {
    TempDir dir;
    const std::string cam = dir.path("cam");
    const struct {
        const char* name;
        std::optional<std::string> opening; // none: no such file
        std::string closing;
        std::string message;
    } cases[] = {
        {"different first values", "3\r\n1\r\n", "2.5\r\n1\r\n",
         cam + ".OPN starts with 3 but " + cam + ".CLS with 2.5: not the halves of one profile"},
        {"an empty closing half", "3\r\n", "", cam + ".CLS: No lift value in the file"},
        {"a line that is no value", "3\r\nx\r\n", "3\r\n",
         cam + ".OPN: 'x' is not a valid floating point value"},
        {"a comma under a full stop", "3\r\n", "3\r\n2,5\r\n",
         cam + ".CLS: '2,5' is not a valid floating point value"},
        {"no opening half", none, "3\r\n", cam + ".OPN: Cannot open file " + cam + ".OPN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(utf8Path(cam + ".OPN"));
        if (c.opening) {
            dir.write("cam.OPN", *c.opening);
        }
        dir.write("cam.CLS", c.closing);
        EXPECT_EQ(messageOf(profile::joinHalves(cam, ".")), c.message);
    }
}
