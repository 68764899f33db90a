// The batch run in the same process, on every platform.

#include "BatchSplit.h"
#include "FactsReport.h"
#include "FactsSchema.h"
#include "Failures.h"
#include "HostileProfiles.h"
#include "OutputNames.h"
#include "TempDir.h"
#include "analysis/FactTable.h"
#include "analysis/ProfileReport.h"
#include "commands/ProfileSplit.h"
#include "lift/LiftLines.h"
#include "lift/LiftText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <numbers>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <tuple>

// The expected names show that one extension is dropped and no more, that a dot in a folder's name
// or at the start of a file's name does not begin an extension, and that an output folder takes
// the place of the file's own folder.
TEST(OutputName, DropsTheLastExtension) {
    const struct {
        std::string file;
        // With no value here the halves are named beside the input, so its folder stays in the
        // expected name; with one, only the last part of the path is kept, as in "cams/in1.txt"
        // with "out" giving "out/in1".
        std::optional<std::string> outputDir;
        std::string name;
    } cases[] = {
        {"cams/in1.txt", std::nullopt, "cams/in1"},
        {"cams/in1", std::nullopt, "cams/in1"},
        {"cams.d/in1", std::nullopt, "cams.d/in1"},
        {"in1.old.txt", std::nullopt, "in1.old"},
        {".profile", std::nullopt, ".profile"},
        {"cams/in1.txt", "out", "out/in1"},
        {"cams/in1.txt", "out/", "out/in1"},
#ifdef _WIN32
        {"cams\\in1.txt", std::nullopt, "cams\\in1"},
        {"C:\\cams.d\\in1", std::nullopt, "C:\\cams.d\\in1"},
        {"C:\\cams\\in1.txt", "out\\", "out\\in1"},
        {"C:\\cams\\in1.txt", "D:\\out", "D:\\out/in1"},
#else
        {"cams\\in1.txt", "out", "out/cams\\in1"}, // a backslash is part of a name
#endif
    };
    // Each row prints its input path on failure, since many rows expect the same name and the
    // values alone would not tell them apart.
    for (const auto& c : cases) {
        EXPECT_EQ(batch::outputName(c.file, c.outputDir), c.name) << c.file;
    }
}

// Two inputs clash when their output names come out the same, since the second pair of halves
// would replace the first. The result holds the two inputs as they were spelled, earlier one
// first, or nothing.
TEST(NameClash, FilesThatWouldWriteTheSameHalves) {
    using Files = std::vector<std::string>;
    using Clash = std::optional<std::pair<std::string, std::string>>;
    // Both "a.txt" and "a.dat" drop to "a", so they would both write a.OPN and a.CLS; "b.txt"
    // between them does not hide the clash.
    EXPECT_EQ(batch::findNameClash(Files{"a.txt", "b.txt", "a.dat"}, std::nullopt),
              Clash(std::pair("a.txt", "a.dat")));
    // The "b/.." step and the leading "./" have to be folded away before the names are compared,
    // yet the reported pair keeps the spelling it was given.
    EXPECT_EQ(batch::findNameClash(Files{"cams/a.txt", "./cams/b/../a.txt"}, std::nullopt),
              Clash(std::pair("cams/a.txt", "./cams/b/../a.txt")));
    // The same two files are tried without and with an output folder: beside their inputs they are
    // x/a and y/a, but under "out" both become out/a.
    EXPECT_EQ(batch::findNameClash(Files{"x/a.txt", "y/a.txt"}, std::nullopt), Clash());
    EXPECT_EQ(batch::findNameClash(Files{"x/a.txt", "y/a.txt"}, "out"),
              Clash(std::pair("x/a.txt", "y/a.txt")));
#ifdef _WIN32
    // A backslash parts folders on this platform, so "x\a.txt" loses its folder and becomes out/a
    // like the other file.
    EXPECT_EQ(batch::findNameClash(Files{"x\\a.txt", "y/a.dat"}, "out"),
              Clash(std::pair("x\\a.txt", "y/a.dat")));
#endif
}

// Here the files and folders exist on disk, so a clash can also be found through links or the file
// system's own view of a name, which comparing the text of the paths would miss.
TEST(NameClash, OneFolderOrFileReachedByTwoSpellings) {
    using Files = std::vector<std::string>;
    using Clash = std::optional<std::pair<std::string, std::string>>;
    TempDir dir;
    // The folder "sub" has to exist for the later path through "cams/sub/.." to lead anywhere on
    // systems that resolve each step of a path.
    std::filesystem::create_directories(utf8Path(dir.path("cams/sub")));
    std::filesystem::create_directories(utf8Path(dir.path("other")));
    const std::string first = dir.write("cams/in1.txt", "1\n");
    const std::string other = dir.write("other/in1.txt", "1\n");
    // The baseline: files of the same name in two separate folders must not be reported, or the
    // clashes below would prove nothing.
    EXPECT_EQ(batch::findNameClash(Files{first, other}, std::nullopt), Clash());
    const std::string roundabout = dir.path("cams/sub/../in1.txt");
    EXPECT_EQ(batch::findNameClash(Files{first, roundabout}, std::nullopt),
              Clash(std::pair(first, roundabout)));
#ifdef _WIN32
    // Nothing is written under this spelling. It reaches the file written as cams/in1.txt because
    // the file system ignores case here.
    const std::string capitals = dir.path("CAMS/IN1.TXT");
    EXPECT_EQ(batch::findNameClash(Files{first, capitals}, std::nullopt),
              Clash(std::pair(first, capitals)));
#else
    // A relative link target is resolved from the folder that holds the link, so "cams" means the
    // folder beside "link", not one in the current folder.
    std::filesystem::create_directory_symlink("cams", utf8Path(dir.path("link")));
    const std::string linked = dir.path("link/in1.txt");
    EXPECT_EQ(batch::findNameClash(Files{first, linked}, std::nullopt),
              Clash(std::pair(first, linked)));
    // An existing half that is a link to another file's half: both would replace its target.
    dir.write("other/in1.OPN", "older");
    // The target is read from inside "cams", hence the "../". Splitting b.txt would write
    // cams/b.OPN, which leads to other/in1.OPN, the very half that other/in1.txt writes.
    std::filesystem::create_symlink("../other/in1.OPN", utf8Path(dir.path("cams/b.OPN")));
    const std::string b = dir.write("cams/b.txt", "1\n");
    // The names cams/b and other/in1 differ in both folder and file, so the clash can be found
    // only by following the existing half.
    EXPECT_EQ(batch::findNameClash(Files{b, other}, std::nullopt), Clash(std::pair(b, other)));
#endif
}

// A file name may hold bytes that are not UTF-8, but JSON must be UTF-8, so the writer has to
// replace such bytes instead of copying them.
TEST(FactsJson, NamesThatAreNotUtf8StayValidJson) {
    const std::vector<double> values{1};
    const profile::ProfileReport report = *profile::profileReport({values, {}, {}, 0, 0}, {});
    // The byte 0xFF cannot occur in UTF-8. The expected line shows it as EF BF BD, the UTF-8 form
    // of the replacement character U+FFFD, with the text around it untouched.
    const std::string file = "cam\xff.txt";
    const std::string line = batch::factsJson({file, {}, {}, report});
    EXPECT_TRUE(line.starts_with("{\"file\":\"cam\xEF\xBF\xBD.txt\",\"lines\":1,")) << line;
    EXPECT_EQ(batch::failureJson("a\\b\n.txt", "Cannot open file a\\b\n.txt."),
              R"({"file":"a\\b\n.txt","error":"Cannot open file a\\b\n.txt."})");
}

// One stream takes both the results and the redrawn progress line, so the test can see their true
// order and not just the content of each.
TEST(SplitFiles, TheProgressLineIsClearedBeforeEachMessage) {
    TempDir dir;
    batch::BatchOptions options;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) {
        // Only c.txt is broken, in the middle of the list, so the test also shows that the files
        // after a failure are still handled and reported in their places.
        options.files.push_back(dir.write(name, name[0] == 'c' ? "x\n" : "1\n2\n"));
    }
    options.check = true;
    options.progress = true;
    // With two jobs the files may finish in another order than listed; the expected text is in
    // list order all the same.
    options.jobs = 2;
    std::ostringstream both; // standard output and error as a terminal shows them together
    EXPECT_EQ(batch::splitFiles(options, both, both), batch::BatchResult::SomeFailed);

    // Without the progress line: the plain lines, in order; each drawing of it was removed before
    // a line was printed, and at the end.
    const std::string shown = both.str();
    // Matches the two things the progress display may print: a return followed by the erase-line
    // sequence, or a return followed by a count. Taking both out must leave exactly the plain
    // lines, so any other stray character fails the comparison.
    const std::regex progress("\r\x1b\\[K|\rlift-split: [0-5] of 5 files");
    EXPECT_EQ(std::regex_replace(shown, progress, ""),
              options.files[0] + ": 2 lines, peak index 1, 2.0000000000\n" + options.files[1] +
                  ": 2 lines, peak index 1, 2.0000000000\nlift-split: " + options.files[2] +
                  ": line 1: 'x' is not a valid floating point value.\n" + options.files[3] +
                  ": 2 lines, peak index 1, 2.0000000000\n" + options.files[4] +
                  ": 2 lines, peak index 1, 2.0000000000\n");
    EXPECT_TRUE(shown.starts_with("\rlift-split: 0 of 5 files")) << shown;
    // The last plain line ends with its own line break before the progress line is drawn for the
    // last time and erased, so the terminal is left on an empty line.
    EXPECT_TRUE(shown.ends_with("\n\r\x1b[K")) << shown;
    // Nothing is printed on the progress line: a redraw or its removal follows each drawing.
    EXPECT_FALSE(std::regex_search(shown, std::regex("files[^\r]"))) << shown;
}

namespace {

// One value for each line in the same order, so index i in the result is line i + 1 of the
// profile. The point is the decimal separator whatever the user's locale.
std::vector<double> convertedLines(const std::vector<std::string>& lines) {
    std::vector<double> values;
    for (const std::string& line : lines) {
        values.push_back(convertLift(line, "."));
    }
    return values;
}

// The largest count among the lines, starting from 0, so an empty profile gives 0.
int mostPlaces(const std::vector<std::string>& lines) {
    int places = 0;
    for (const std::string& line : lines) {
        places = std::max(places, profile::decimalPlaces(line, "."));
    }
    return places;
}

// The report of `values` split at `peak` under `options` as the command makes it, compared with
// `reference` (split at its peak) when there is one.
profile::ProfileReport reportOf(const std::vector<double>& values, std::size_t peak,
                                const profile::FactsOptions& options, int places = 0,
                                const std::vector<double>* reference = nullptr,
                                profile::Alignment alignment = profile::Alignment::Peaks) {
    profile::ReportOptions report;
    report.facts = options;
    report.alignment = alignment;
    // Declared outside the branch because its address goes to the report below; inside, it would
    // be gone before the call.
    std::optional<profile::ReferenceRead> read;
    if (reference != nullptr) {
        // The reference is split at its own peak, not at `peak`, and index 0 stands in when it has
        // none. It takes the same `places` as the values. The result is dereferenced unchecked, so
        // callers must pass profiles that can be read.
        read = *profile::readReference(
            {*reference, {}, {}, profile::findPeak(*reference).value_or(0), places}, report);
    }
    // A null pointer asks for a report without a comparison. `rendered` later tells the two kinds
    // apart by `report.comparison`.
    return *profile::profileReport({values, {}, {}, peak, places}, report, read ? &*read : nullptr);
}

// The text and the JSON of a report, compared with "ref.txt" (whose lines have `places` decimals
// as the file's) where it was.
struct Rendered {
    std::string text;
    std::string json;
};
Rendered rendered(const profile::ProfileReport& report) {
    static const std::string file = "cam.txt";
    static const std::string referenceFile = "ref.txt";
    const batch::FactsSource source{file, {}, {}, report};
    // The report's own resolution serves for the reference too, which holds because `reportOf`
    // gives both profiles the same number of places.
    const batch::ReferenceSource reference{referenceFile, {}, report.resolution};
    // Naming a reference where the report has no comparison would be inconsistent, so null is
    // passed then. Both renderers get the same source and the same pointer, which makes their
    // results comparable fact by fact.
    const batch::ReferenceSource* compared = report.comparison ? &reference : nullptr;
    return {batch::factsText(source, compared), batch::factsJson(source, compared)};
}

profile::FactsOptions factsOptions(const HostileOptions& hostile) {
    profile::FactsOptions options;
    // An empty string means that no step was given, and the option then stays unset; it is not
    // parsed as a number.
    if (*hostile.step != '\0') {
        options.step = profile::parseFactNumber(hostile.step, true);
    }
    // A start that does not parse counts as 0, whereas a step that does not parse is left without
    // a value.
    options.start = profile::parseFactNumber(hostile.start, false).value_or(0);
    // The first height is the smallest positive double and the last is near the largest, about
    // 1.8e308, so arithmetic on them can underflow or overflow; 0.3 is an ordinary height between
    // them.
    options.heights = {4.9406564584124654e-324, 0.3, 1e308};
    return options;
}

} // namespace

// A fact too large for a double has to be shown as a word. JSON has no infinity, so the same word
// stands there as a string where a number would be.
TEST(FactsReport, OverflowedFactsAreNamedAlikeInTextAndJson) {
    // The profile is picked by its position in the table, and the expected facts below belong to
    // that profile alone: inserting one before it breaks this test.
    const std::vector<double> values = convertedLines(hostileProfiles()[3].lines);
    const Rendered shown = rendered(reportOf(values, 4, {}));
    const std::string& text = shown.text;
    // Positions in lines are the lines' numbers, from 1.
    EXPECT_NE(text.find("  opening flank: velocity 0 at 2, acceleration max +overflow at 2, min "
                        "-overflow at 3, jerk overflow at 3\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  closing flank: velocity 0 at 5, acceleration max -overflow at 5, min "
                        "-overflow at 5, jerk none\n"),
              std::string::npos)
        << text;
    const std::string& json = shown.json;
    // The positions are the line numbers of the text written as numbers, so "at 2" becomes 2.0,
    // and the overflow words keep the sign that the text shows.
    EXPECT_NE(json.find(R"("opening":{"velocity":{"value":0.0,"at":2.0},"acceleration_max":)"
                        R"({"value":"+overflow","at":2.0},"acceleration_min":{"value":"-overflow",)"
                        R"("at":3.0},"jerk":{"value":"overflow","at":3.0}})"),
              std::string::npos)
        << json;
}

// Goes through each hostile profile with each set of options. The values that do not fit a number
// must come out as words the schema allows, in both renderings.
TEST(FactsReport, HostileProfilesGiveStrictJsonInItsSchemaAndNoNanText) {
    for (const HostileProfile& hostile : hostileProfiles()) {
        const std::vector<double> values = convertedLines(hostile.lines);
        // A profile may have no peak to find; it is then split at its first line, so that a report
        // is still made.
        const std::size_t peak = profile::findPeak(values).value_or(0);
        for (const HostileOptions& options : hostileOptions()) {
            SCOPED_TRACE(std::string(hostile.name) + ", step '" + options.step + "', start " +
                         options.start);
            const Rendered shown =
                rendered(reportOf(values, peak, factsOptions(options), mostPlaces(hostile.lines)));
            const std::string& json = shown.json;
            // The parser refuses NaN and Infinity tokens, as strict JSON parsers do.
            const facts_schema::Json parsed = facts_schema::Json::parse(json, nullptr, false);
            // Parsing was told not to throw, so bad input comes back as a discarded value. The
            // test stops here then, because the schema check would have nothing to look at.
            ASSERT_FALSE(parsed.is_discarded()) << json;
            // An empty string means the object fits the schema; otherwise the text names the
            // problem and is printed on failure.
            EXPECT_EQ(facts_schema::problem(parsed), "") << json;
            const std::string& text = shown.text;
            // This searches the whole text for the letters, not for numbers, so no label or file
            // name printed there may contain "nan" or "inf".
            EXPECT_EQ(text.find("nan"), std::string::npos) << text;
            EXPECT_EQ(text.find("inf"), std::string::npos) << text;
        }
    }
}

// Differences add their own danger: infinity minus infinity is NaN, even when both facts were
// rendered properly on their own. Comparing a profile with itself subtracts equal facts and so
// provokes just that.
TEST(FactsReport, HostileProfilesComparedWithEachOtherGiveStrictJsonAndNoNanText) {
    const std::vector<HostileProfile>& profiles = hostileProfiles();
    // The next profile is taken modulo the table's size, so the last one is compared with the
    // first.
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        // Each profile against the next one in the table, and against itself.
        for (const HostileProfile* other : {&profiles[(i + 1) % profiles.size()], &profiles[i]}) {
            const std::vector<double> values = convertedLines(profiles[i].lines);
            const std::vector<double> reference = convertedLines(other->lines);
            const std::size_t peak = profile::findPeak(values).value_or(0);
            for (const HostileOptions& options : hostileOptions()) {
                // The two ways of lining up the profiles are both tried, since they pair different
                // lines of the profile and the reference.
                for (const profile::Alignment alignment :
                     {profile::Alignment::Peaks, profile::Alignment::Lines}) {
                    SCOPED_TRACE(std::string(profiles[i].name) + " against " + other->name +
                                 ", step '" + options.step + "', start " + options.start +
                                 (alignment == profile::Alignment::Peaks ? ", peaks" : ", lines"));
                    const Rendered shown =
                        rendered(reportOf(values, peak, factsOptions(options),
                                          mostPlaces(profiles[i].lines), &reference, alignment));
                    const std::string& json = shown.json;
                    const facts_schema::Json parsed =
                        facts_schema::Json::parse(json, nullptr, false);
                    ASSERT_FALSE(parsed.is_discarded()) << json;
                    // The second argument asks for the schema of an object that carries a
                    // comparison, unlike in the test without a reference.
                    EXPECT_EQ(facts_schema::problem(parsed, true), "") << json;
                    const std::string& text = shown.text;
                    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
                    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
                }
            }
        }
    }
}

// Where one fact stands in each rendering: its panel label, its text line (the words the line
// starts with) and its words there, its JSON pointer in a profile's object and, where a difference
// is defined, the difference's text line and JSON pointer.
struct FactPlace {
    std::string label;
    std::string line;
    // Empty when the value follows the line's beginning directly, as for the flank difference.
    std::string words;
    std::string pointer;
    std::string differenceLine;
    // Empty when the fact has no difference; the panel's difference cell must then be empty too.
    std::string differencePointer;
};

// The places of the facts under checking heights 0.3 and 1, written out by hand.
std::vector<FactPlace> factPlaces() {
    // The order matters: the rows are matched with the panel's cells by index. There is 1 row for
    // the peak, 2 x 5 for the heights, 2 x 4 for the flanks, 1 for the flank difference, 5 for the
    // area and 4 for the seat velocity, 29 in all.
    std::vector<FactPlace> places{
        {"Peak lift", "  peak: line ", "lift", "/peak/lift",
         "  difference of peak lift: ", "/comparison/differences/peak_lift"}};
    // The second string is the height's index in the JSON "events" array, so it must follow the
    // order of the heights given in the options.
    const std::pair<const char*, const char*> heights[] = {{"0.3", "0"}, {"1", "1"}};
    // Each entry gives the panel's label, the words in the text and the JSON key, which need not
    // agree: "centre offset" is just "offset" in the text and "centre_offset" in the JSON.
    const std::tuple<const char*, const char*, const char*> events[] = {
        {"opens", "opens", "opens"},
        {"closes", "closes", "closes"},
        {"duration", "duration", "duration"},
        {"centre", "centre", "centre"},
        {"centre offset", "offset", "centre_offset"}};
    for (const auto& [height, index] : heights) {
        for (const auto& [label, words, key] : events) {
            // For height 0.3 and the centre offset this is /events/0/centre_offset; the difference
            // repeats the whole path under /comparison/differences.
            const std::string pointer = "/events/" + std::string(index) + "/" + key;
            places.push_back({"Height " + std::string(height) + ": " + label,
                              "  height " + std::string(height) + ": ", words, pointer,
                              "  difference at height " + std::string(height) + ": ",
                              "/comparison/differences" + pointer});
        }
    }
    // The text names the acceleration once and continues with "min", as in "acceleration max
    // +overflow at 2, min -overflow at 3", so the smallest one is looked up by "min" alone.
    const std::tuple<const char*, const char*, const char*> flankFacts[] = {
        {"velocity", "velocity", "velocity"},
        {"acceleration max", "acceleration max", "acceleration_max"},
        {"acceleration min", "min", "acceleration_min"},
        {"jerk", "jerk", "jerk"}};
    // The last string is added to the velocity's label alone: the panel calls it "Opening velocity
    // max" and "Closing velocity min", though the text and the JSON say just "velocity".
    for (const auto& [flank, name, velocity] :
         {std::tuple{"opening", "Opening", " max"}, std::tuple{"closing", "Closing", " min"}}) {
        for (const auto& [label, words, key] : flankFacts) {
            const std::string pointer = "/" + std::string(flank) + "/" + key;
            // A flank's fact is an object with a value and a position, hence "/value"; its
            // difference is a bare number or word, so that pointer ends at the key.
            places.push_back(
                {std::string(name) + " " + label + (std::string(key) == "velocity" ? velocity : ""),
                 "  " + std::string(flank) + " flank: ", words, pointer + "/value",
                 "  difference of " + std::string(flank) + " flank: ",
                 "/comparison/differences" + pointer});
        }
    }
    places.push_back(
        {"Flank difference", "  flank difference: ", "", "/flank_difference/value", "", ""});
    for (const auto& [label, words, key] : {std::tuple{"Lift area opening", "opening", "opening"},
                                            std::tuple{"Lift area closing", "closing", "closing"},
                                            std::tuple{"Lift area", "total", "total"},
                                            std::tuple{"Mean lift", "mean lift", "mean_lift"},
                                            std::tuple{"Fullness", "fullness", "fullness"}}) {
        places.push_back(
            {label, "  area: ", words, "/area/" + std::string(key),
             "  difference of area: ", "/comparison/differences/area/" + std::string(key)});
    }
    // The velocities are objects with a "value" while the speeds are plain members, so the pointer
    // is spelled out apart from the key. Differences are flat for both:
    // /comparison/differences/seat_velocity/opening has no "/value".
    for (const auto& [label, words, key, pointer] :
         {std::tuple{"Seat velocity opening", "opening", "opening", "opening/value"},
          std::tuple{"Seat velocity closing", "closing", "closing", "closing/value"},
          std::tuple{"Seat speed opening", "opening speed", "opening_mps", "opening_mps"},
          std::tuple{"Seat speed closing", "closing speed", "closing_mps", "closing_mps"}}) {
        places.push_back({label, "  seat velocity: ", words,
                          "/seat_velocity/" + std::string(pointer),
                          "  difference of seat velocity: ",
                          "/comparison/differences/seat_velocity/" + std::string(key)});
    }
    return places;
}

// The text after `words` on the line of `text` that starts with `line`, up to the next ", " (or
// the line's end, a trailing " from the peak" cut); "" when there is no such line or words.
std::string textFact(const std::string& text, const std::string& line, const std::string& words) {
    std::istringstream lines(text);
    for (std::string each; std::getline(lines, each);) {
        // Several lines may start alike. When the words are not on the first of them, the search
        // goes on to the next, and "" is returned after the last.
        if (!each.starts_with(line)) {
            continue;
        }
        std::string rest = each.substr(line.size());
        // The flank difference may end in these words; cutting them leaves "value at position",
        // the form the other facts have.
        if (rest.ends_with(" from the peak")) {
            rest.resize(rest.size() - std::string(" from the peak").size());
        }
        // The bound includes the end, so that an empty rest still gives one empty part. After the
        // last part `from` becomes the size plus 2, which ends the loop.
        for (std::size_t from = 0; from <= rest.size();) {
            const std::size_t comma = std::min(rest.find(", ", from), rest.size());
            const std::string part = rest.substr(from, comma - from);
            if (words.empty()) {
                return part;
            }
            // The first part that fits wins. The space keeps "open" from matching "opening", but
            // "opening" would still match "opening speed 3", so a fact with the shorter name has
            // to stand earlier on its line. In "velocity 0 at 2, acceleration max 5 at 2, min -5
            // at 3" the word "min" gives "-5 at 3".
            if (part.starts_with(words + " ")) {
                return part.substr(words.size() + 1);
            }
            from = comma + 2;
        }
    }
    return "";
}

// Whether `shown` (a cell or a text's fact) tells the JSON fact at `pointer` in `object`: "none"
// for null (or a member of a null fact), the same word for a word, and for a number, the number
// rounded to six significant digits (ten decimals for a lift), read back here on its own.
testing::AssertionResult showsJson(const std::string& shown, const facts_schema::Json& object,
                                   const std::string& pointer, bool lift) {
    const facts_schema::Json::json_pointer at(pointer);
    // When a fact such as /opening/jerk is null, /opening/jerk/value does not exist. The default
    // value used instead is null, so it too is expected to be shown as "none".
    const facts_schema::Json value = object.contains(at) ? object[at] : facts_schema::Json();
    if (value.is_null() || value.is_string()) {
        const std::string expected = value.is_null() ? "none" : value.get<std::string>();
        return shown == expected ? testing::AssertionSuccess()
                                 : testing::AssertionFailure()
                                       << "'" << shown << "' for " << pointer << " " << expected;
    }
    const double number = value.get<double>();
    double read = 0;
    // This reading ignores the locale and does not use the program's own number parser, so a
    // mistake there cannot hide one in the output.
    const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), read);
    // Rounding to six significant digits is off by at most half a unit in the sixth, 5e-6 of the
    // number; rounding to ten decimals by at most 5e-11. Both limits are slightly widened. For
    // lifts above 51000 the relative term takes over, as a double's own precision then counts for
    // more.
    const double tolerance =
        lift ? std::max(5.1e-11, std::abs(number) * 1e-15) : std::abs(number) * 5.01e-6;
    // The whole text must have been read, so a number followed by a unit or other characters does
    // not pass.
    if (error == std::errc() && end == shown.data() + shown.size() &&
        std::abs(read - number) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "'" << shown << "' for " << pointer << " " << value.dump();
}

TEST(FactsReport, TheTextTheJsonAndThePanelCellsShowTheSameFacts) {
    const std::vector<HostileProfile>& profiles = hostileProfiles();
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const std::vector<double> values = convertedLines(profiles[i].lines);
        const HostileProfile& other = profiles[(i + 1) % profiles.size()];
        const std::vector<double> reference = convertedLines(other.lines);
        const std::size_t peak = profile::findPeak(values).value_or(0);
        for (const HostileOptions& hostile : hostileOptions()) {
            SCOPED_TRACE(std::string(profiles[i].name) + ", step '" + hostile.step + "'");
            profile::FactsOptions options = factsOptions(hostile);
            // `factPlaces` is written for exactly these two heights, so the extreme ones from
            // `factsOptions` are replaced; others would change the number and labels of the rows.
            options.heights = {0.3, 1};
            const profile::ProfileReport report = reportOf(values, peak, options, 0, &reference);
            const Rendered shown = rendered(report);
            const std::string& text = shown.text;
            const facts_schema::Json json = facts_schema::Json::parse(shown.json);
            const std::vector<profile::FactCells> cells = profile::tableCells(report.table);
            const std::vector<FactPlace> places = factPlaces();
            // Stops the test when the numbers differ, because the loop below pairs rows and places
            // by index and would run past the shorter list.
            ASSERT_EQ(cells.size(), places.size());
            for (std::size_t r = 0; r < places.size(); ++r) {
                const FactPlace& place = places[r];
                const profile::FactCells& row = cells[r];
                SCOPED_TRACE(place.label);
                // Checks that the pairing has not slipped. Only the beginning is compared, so a
                // cell may carry more after the label.
                ASSERT_TRUE(row.fact.starts_with(place.label)) << row.fact;
                // The first row is the peak lift, the one fact shown with ten decimals instead of
                // six significant digits.
                const bool lift = r == 0;
                EXPECT_TRUE(showsJson(row.value, json, place.pointer, lift));
                // The reference's object is laid out like the profile's, so the same pointer finds
                // the matching fact in it.
                EXPECT_TRUE(showsJson(row.reference, json["reference"], place.pointer, lift));
                std::string shownText = textFact(text, place.line, place.words);
                if (lift) {
                    EXPECT_EQ(shownText, row.value);
                    // The peak's position stands before the lift in the text, in the part after
                    // "line", so it is not in the text found here and is checked against the JSON
                    // alone.
                    EXPECT_TRUE(showsJson(row.at, json, "/peak/position", false));
                } else if (!row.at.empty()) {
                    EXPECT_EQ(shownText, row.value + " at " + row.at);
                    // Cuts the five letters of "value" and puts "at" in their place:
                    // /opening/jerk/value becomes /opening/jerk/at. The flank difference calls its
                    // position "from_peak" instead.
                    const std::string at =
                        place.pointer.ends_with("flank_difference/value")
                            ? "/flank_difference/from_peak"
                            : place.pointer.substr(0, place.pointer.size() - 5) + "at";
                    EXPECT_TRUE(showsJson(row.at, json, at, false));
                } else {
                    EXPECT_EQ(shownText, row.value);
                }
                if (place.differencePointer.empty()) {
                    EXPECT_EQ(row.difference, "");
                    continue;
                }
                // Differences are checked to six significant digits even for the peak lift, whose
                // own value has ten decimals.
                EXPECT_TRUE(showsJson(row.difference, json, place.differencePointer, false));
                EXPECT_EQ(textFact(text, place.differenceLine, lift ? "" : place.words),
                          row.difference);
            }
        }
    }
}

// The follower's and the loads' rows as the panel shows them, against the text's line and the
// JSON's member for each, written out by hand: a harmonic lobe on a base circle of 15 under a
// flat face and a roller, with a valve train at a speed.
TEST(FactsReport, TheFollowerAndTheLoadsAreAlikeInTextJsonAndPanel) {
    std::vector<double> lifts;
    // The lift rises from 0 at index 0 to 8 at index 900 and falls back to 0 at index 1800. The
    // lobe is smooth and symmetric, and its peak is known without searching.
    for (int i = 0; i <= 1800; ++i) {
        lifts.push_back(4 * (1 - std::cos(std::numbers::pi * i / 900)));
    }
    struct Place {
        std::string label;
        std::string line;  // the text line it stands on
        std::string words; // its words there ("": the line's value)
        std::string unit;  // after the value in the text
        std::string pointer;
        // True when the JSON holds an object with "value" and "at", false when it holds the bare
        // number.
        bool located;
    };
    const std::vector<Place> loads{
        {"Moving mass", "  valve train: ", "mass", " kg", "/loads/mass", false},
        {"Spring preload", "  valve train: ", "preload", " N", "/loads/preload", false},
        {"Spring rate", "  valve train: ", "spring rate", " N/mm", "/loads/spring_rate", false},
        {"Separation speed", "  separation speed: ", "", " rpm", "/loads/separation_rpm", true},
        {"Spring margin", "  spring margin: ", "", "", "/loads/margin", true},
        {"Smallest force at the valve", "  smallest force at the valve: ", "", " N",
         "/loads/contact_force_min", true},
        {"Largest contact stress", "  largest contact stress: ", "", " MPa", "/loads/stress_max",
         true},
    };
    // Each flank's smallest radius and its second check ("contact offset", "pressure angle").
    const auto flanks = [](const std::string& second) {
        std::vector<Place> places;
        for (const std::string flank : {"opening", "closing"}) {
            for (const std::string& check : {std::string("radius min"), second}) {
                std::string key = check;
                // The JSON key is the label with its spaces replaced: "radius min" on the opening
                // flank gives /follower/opening/radius_min.
                std::replace(key.begin(), key.end(), ' ', '_');
                const std::string label = (flank == "opening" ? "Opening " : "Closing ") + check;
                places.push_back({label, "  " + flank + " flank follower: ", check, "",
                                  "/follower/" + flank + "/" + key, true});
            }
        }
        return places;
    };
    std::vector<Place> flat = flanks("contact offset");
    flat.push_back({"Face width", "  follower: ", "face width", "", "/follower/face_width", false});
    std::vector<Place> roller = flanks("pressure angle");
    // The flat face has no roller radius and the roller has 5. Each kind has its own second check
    // on the flanks, and just the roller has the question about the pressure angle. The lists are
    // passed by pointer and outlive the loop.
    for (const auto& [name, follower, places, answers] :
         {std::tuple{
              "flat-faced", profile::Follower{15, std::nullopt}, &flat,
              std::vector<std::pair<const char*, const char*>>{{"Undercut", "/follower/undercut"}}},
          std::tuple{"roller", profile::Follower{15, 5.0}, &roller,
                     std::vector<std::pair<const char*, const char*>>{
                         {"Undercut", "/follower/undercut"},
                         {"Pressure angle over 30 deg", "/follower/pressure_over_30"}}}}) {
        SCOPED_TRACE(name);
        profile::ReportOptions options;
        options.facts.step = 0.1;
        options.conventions.unit = profile::LiftUnit::Millimetre;
        options.follower = follower;
        options.loads = profile::ValveTrain{0.1, 300, 30e3, 3000.0, 10e-3};
        const profile::ProfileReport report =
            *profile::profileReport({lifts, {}, {}, 900, 10}, options);
        const std::string file = "cam.txt";
        const batch::FactsSource source{file, {}, options.conventions, report};
        const std::string text = batch::factsText(source);
        const facts_schema::Json json = facts_schema::Json::parse(batch::factsJson(source));
        const std::vector<profile::FactCells> cells = profile::tableCells(report.table);
        // Rows are found by their label here, not by index, since the table also holds the facts
        // checked elsewhere. The pointer leads into `cells` and is null when no row has exactly
        // that label.
        const auto cellOf = [&](const std::string& label) -> const profile::FactCells* {
            for (const profile::FactCells& cell : cells) {
                if (cell.fact == label) {
                    return &cell;
                }
            }
            return nullptr;
        };
        std::vector<Place> all = loads;
        all.insert(all.end(), places->begin(), places->end());
        for (const Place& place : all) {
            SCOPED_TRACE(place.label);
            const profile::FactCells* cell = cellOf(place.label);
            ASSERT_NE(cell, nullptr);
            const std::string pointer =
                std::string(place.pointer) + (place.located ? "/value" : "");
            EXPECT_TRUE(showsJson(cell->value, json, pointer, false));
            // The panel's cell has no unit but the text has, so the unit is added before
            // comparing. A missing fact is a plain "none" in both, without a unit.
            std::string expected = cell->value == "none" ? "none" : cell->value + place.unit;
            if (place.located && !cell->at.empty()) {
                EXPECT_TRUE(showsJson(cell->at, json, std::string(place.pointer) + "/at", false));
                expected += " at " + cell->at;
            }
            EXPECT_EQ(textFact(text, place.line, place.words), expected) << text;
        }
        for (const auto& [label, pointer] : answers) {
            const profile::FactCells* cell = cellOf(label);
            ASSERT_NE(cell, nullptr) << label;
            // Yes-or-no facts are booleans in the JSON and words in the panel; `get<bool>` throws
            // if the member is of another type.
            EXPECT_EQ(cell->value,
                      json[facts_schema::Json::json_pointer(pointer)].get<bool>() ? "yes" : "no")
                << label;
        }
        const profile::FactCells* type = cellOf("Follower");
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(text.find("  follower: " + type->value) != std::string::npos)
            << type->value << "\n"
            << text;
    }
}

// An exception that does not come from the file's content must be reported as the program's own
// error, while the other files of the batch are still handled and the file it struck is left
// without halves.
TEST(SplitFiles, AFaultOfTheProgramIsAnInternalErrorNotTheFiles) {
    const struct {
        const char* name;
        std::function<void()> fault;
        const char* message;
    } faults[] = {
        {"a library error", [] { throw std::length_error("basic_string::_M_create"); },
         "internal error: basic_string::_M_create."},
        {"exhausted memory", [] { throw std::bad_alloc(); }, "internal error: out of memory."},
        {"not an exception class", [] { throw 42; }, "internal error: an unknown exception."},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        batch::BatchOptions options;
        options.files = {dir.write("a.txt", "1\n"), dir.write("b.txt", "x\n"),
                         dir.write("c.txt", "2\n")};
        options.jobs = 2;
        std::ostringstream out;
        std::ostringstream err;
        // The fault strikes while a.txt's halves are put in place.
        const auto fault =
            beforeStep(profile::ReplacementStep::SwapIn, [&](const std::string& path) {
                if (path.ends_with("a.OPN")) {
                    f.fault();
                }
            });
        const batch::BatchResult result = batch::splitFiles(options, out, err, fault);
        // The batch also has an ordinary failure, b.txt, but the internal error decides the
        // result.
        EXPECT_EQ(result, batch::BatchResult::InternalError);
        // The messages follow the order of the files, and the exception's text gets the prefix and
        // a closing full stop.
        EXPECT_EQ(err.str(), "lift-split: " + options.files[0] + ": " + f.message +
                                 "\nlift-split: " + options.files[1] +
                                 ": line 1: 'x' is not a valid floating point value.\n");
        EXPECT_EQ(out.str(), options.files[2] + ": 1 line, peak index 0, 2.0000000000 -> " +
                                 dir.path("c") + ".OPN, " + dir.path("c") + ".CLS\n");
        // No a.OPN, a.CLS or temporary file is left: the exception has to pass through the
        // clean-up of the prepared files.
        EXPECT_EQ(dir.names(),
                  (std::vector<std::string>{"a.txt", "b.txt", "c.CLS", "c.OPN", "c.txt"}));
    }
}

TEST(SplitFiles, ABatchOfManyGroupsKeepsItsOrderAndEachPairAllOrNothing) {
    // More files than two groups put in place together; one pair refused in the middle of one.
    TempDir dir;
    batch::BatchOptions options;
    constexpr int kFiles = 700;
    for (int i = 0; i < kFiles; ++i) {
        // Starting at 1000 keeps the names equally long, and it makes file i easy to find: f1300
        // is i = 300.
        const std::string name = "f" + std::to_string(1000 + i);
        // Eight files are bad, i = 5, 102, 199 and so on to 684. The others have their peak on the
        // middle line, as i + 2 is at least 2 and so above both 0 and 1. File 300 is a good one
        // (300 % 97 is 9), so its failure below comes from the hook alone.
        options.files.push_back(dir.write(
            name + ".txt", i % 97 == 5 ? "bad\n" : "0\n" + std::to_string(i + 2) + "\n1\n"));
    }
    options.jobs = 2;
    std::ostringstream out;
    std::ostringstream err;
    const auto refuse = beforeStep(profile::ReplacementStep::SwapIn, [&](const std::string& path) {
        if (path.ends_with("f1300.CLS")) {
            // A folder made under the second half's name just before it is placed makes the
            // placing fail, since a file cannot take the name of a folder. By then the first half
            // may already be in place and has to be undone.
            std::filesystem::create_directory(utf8Path(path));
        }
    });
    const batch::BatchResult result = batch::splitFiles(options, out, err, refuse);
    EXPECT_EQ(result, batch::BatchResult::SomeFailed);

    std::string expectedOut;
    std::string expectedErr;
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(i);
        const std::string name = "f" + std::to_string(1000 + i);
        const std::string file = dir.path(name + ".txt");
        if (i % 97 == 5) {
            expectedErr +=
                "lift-split: " + file + ": line 1: 'bad' is not a valid floating point value.\n";
        } else if (i == 300) {
            expectedErr +=
                "lift-split: " + file + ": Cannot create file " + dir.path(name) + ".CLS.\n";
        } else {
            const std::string peak = std::to_string(i + 2) + ".0000000000";
            expectedOut += file + ": 3 lines, peak index 1, " + peak + " -> " + dir.path(name) +
                           ".OPN, " + dir.path(name) + ".CLS\n";
            // The peak line goes into both halves, the leading 0 is not written, and lines end in
            // CR LF. For i = 0 the opening half is "2.0000000000" alone and the closing half has
            // "1.0000000000" after it.
            ASSERT_EQ(dir.read(name + ".OPN"), peak + "\r\n");
            ASSERT_EQ(dir.read(name + ".CLS"), peak + "\r\n1.0000000000\r\n");
        }
    }
    EXPECT_EQ(out.str(), expectedOut);
    EXPECT_EQ(err.str(), expectedErr);
    // The refused pair left nothing: its first half was put back, and no temporary is left.
    EXPECT_FALSE(std::filesystem::exists(utf8Path(dir.path("f1300.OPN"))));
    const std::vector<std::string> names = dir.names();
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return name.ends_with(".tmp"); }),
              0);
}

#ifndef _WIN32
TEST(SplitFiles, ABatchKilledAtAStepLeavesEachPairOldOrNewAndTheNextRunLeavesNothing) {
    constexpr int kFiles = 12; // enough to flush their file system as a whole
    const struct {
        const char* name;
        profile::ReplacementStep step;
        // Each pair is placed in two steps, so the third is the second pair's first half, and 2 x
        // 12 - 1 = 23 is the first half of the last pair.
        int occurrence; // of the step, counted from 1
        // How many ".tmp" names the killed run may leave behind. At the flush it is 0: new files
        // that are written but not yet being placed must not show up in the folder.
        std::size_t mostNamed;
    } moments[] = {
        {"every new file written, before the flush", profile::ReplacementStep::Flush, 1, 0},
        {"between the first and the second pair's placing", profile::ReplacementStep::SwapIn, 3, 1},
        {"before the last pair's placing", profile::ReplacementStep::SwapIn, 2 * kFiles - 1, 1},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.name);
        TempDir dir;
        batch::BatchOptions options;
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "f" + std::to_string(10 + i);
            options.files.push_back(
                dir.write(name + ".txt", "0\n" + std::to_string(i + 2) + "\n1\n"));
            // Old halves are there beforehand, so a pair that was not replaced can be told from
            // one that was lost.
            dir.write(name + ".OPN", "old\r\n");
            dir.write(name + ".CLS", "old\r\n");
        }
        options.jobs = 2;
        int seen = 0;
        const auto killAtTheMoment = [&](profile::ReplacementStep step, const std::string&) {
            if (step == moment.step && ++seen == moment.occurrence) {
                // This signal cannot be caught, so no destructor or handler runs and the folder
                // stays just as it was at that moment.
                std::raise(SIGKILL);
            }
        };
        // The batch runs in a child process, and the files it leaves are examined by the parent.
        // Should the moment never come, the child exits with 0, which is not the awaited signal,
        // and the test fails.
        EXPECT_EXIT(
            {
                std::ostringstream out;
                std::ostringstream err;
                batch::splitFiles(options, out, err, killAtTheMoment);
                std::exit(0);
            },
            testing::KilledBySignal(SIGKILL), "");

        const auto halves = [&](int i) {
            const std::string name = "f" + std::to_string(10 + i);
            return std::pair(dir.read(name + ".OPN"), dir.read(name + ".CLS"));
        };
        const auto temporaries = [&] {
            const std::vector<std::string> names = dir.names();
            return static_cast<std::size_t>(
                std::count_if(names.begin(), names.end(),
                              [](const std::string& name) { return name.ends_with(".tmp"); }));
        };
        for (int i = 0; i < kFiles; ++i) {
            const std::string peak = std::to_string(i + 2) + ".0000000000\r\n";
            const auto [opening, closing] = halves(i);
            // Both halves must be old or both new; one of each, or a half cut short, fails.
            EXPECT_TRUE((opening == "old\r\n" && closing == "old\r\n") ||
                        (opening == peak && closing == peak + "1.0000000000\r\n"))
                << i << ": " << opening << " / " << closing;
        }
        EXPECT_LE(temporaries(), moment.mostNamed);

        std::ostringstream out;
        std::ostringstream err;
        // The same batch runs again over what the killed one left, without a hook. It must convert
        // each file whether its pair was old or new, and clear away the temporary files of the
        // dead process.
        EXPECT_EQ(batch::splitFiles(options, out, err), batch::BatchResult::AllConverted);
        EXPECT_EQ(temporaries(), 0u);
        for (int i = 0; i < kFiles; ++i) {
            const std::string peak = std::to_string(i + 2) + ".0000000000\r\n";
            EXPECT_EQ(halves(i), std::pair(peak, peak + "1.0000000000\r\n")) << i;
        }
    }
}
#endif
