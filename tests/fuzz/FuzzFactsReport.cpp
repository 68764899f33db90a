// The profile facts and their report for any profile and options the split and the fields let
// through: the JSON parses strictly and fits its schema, the text never prints nan or inf.
// Input: the step, the start and the heights on the first three lines (as the fields take them;
// wrong ones fall back to the defaults), then the lift lines.

#include "../FactsSchema.h"
#include "FactsReport.h"
#include "FuzzCheck.h"
#include "LiftText.h"
#include "ProfileError.h"
#include "ProfileFacts.h"
#include "ProfileSplit.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

profile::FactsOptions optionsOf(const std::vector<std::string_view>& lines) {
    profile::FactsOptions options;
    if (lines.size() >= 3) {
        options.step = profile::parseFactNumber(lines[0], true);
        options.start = profile::parseFactNumber(lines[1], false).value_or(0);
        options.heights = profile::parseHeights(lines[2]).value_or(options.heights);
    }
    return options;
}

std::vector<double> valuesOf(const std::vector<std::string_view>& lines) {
    std::vector<double> values;
    for (std::size_t i = 3; i < lines.size(); ++i) {
        try {
            values.push_back(profile::convertLift(lines[i], "."));
        } catch (const profile::ProfileError&) {
        }
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> lines =
        profile::cutLines({reinterpret_cast<const char*>(data), size});
    const profile::FactsOptions options = optionsOf(lines);
    const std::vector<double> values = valuesOf(lines);
    const std::optional<std::size_t> peak = profile::findPeak(values);
    if (!peak) {
        return 0;
    }
    const profile::ProfileFacts facts = profile::profileFacts(values, *peak, options);
    const profile::DerivativeSeries series = profile::derivativeSeries(values, options.step);
    FUZZ_CHECK(series.velocity.size() == values.size());

    const std::string json = batch::factsJson("cam.txt", facts);
    const facts_schema::Json parsed = facts_schema::Json::parse(json, nullptr, false);
    FUZZ_CHECK(!parsed.is_discarded());
    FUZZ_CHECK(facts_schema::problem(parsed).empty());
    const std::string text = batch::factsText("cam.txt", facts);
    FUZZ_CHECK(text.find("nan") == std::string::npos && text.find("inf") == std::string::npos);
    return 0;
}
