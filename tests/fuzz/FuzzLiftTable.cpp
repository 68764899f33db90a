// Any bytes read as a lift table: either a message naming a line of the text, or rows whose angles
// increase strictly (within a period when one is given), whose lifts are their cells' values, and
// whose facts (raw and smoothed, alone and against the rows backwards) report in the schema, and
// which still increase in other degrees or say on which line they meet.
// Input: one byte of options (bit 0: decimal comma; bit 1: a period of 720; bits 2-3: the
// columns, 1 and 2, 2 and 1, 1 and 3, or by the names "deg" and "lift"), then the text.

#include "../FactsSchema.h"
#include "FactsReport.h"
#include "FuzzCheck.h"
#include "analysis/ProfileReport.h"
#include "lift/LiftLines.h"
#include "lift/LiftTable.h"
#include "lift/LiftText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

profile::TableOptions optionsOf(std::uint8_t bits) {
    static const profile::TableColumn kColumns[4][2] = {
        {{1, {}}, {2, {}}}, {{2, {}}, {1, {}}}, {{1, {}}, {3, {}}}, {{0, "deg"}, {0, "lift"}}};
    const auto& columns = kColumns[(bits >> 2) & 3];
    profile::TableOptions options{columns[0], columns[1], {}};
    if (bits & 2) {
        options.period = 720;
    }
    return options;
}

// The line a message names: "line N: ..." with N from 1 to the text's lines.
void checkMessage(std::string_view message, std::string_view text) {
    FUZZ_CHECK(message.starts_with("line "));
    std::size_t line = 0;
    const auto [end, error] =
        std::from_chars(message.data() + 5, message.data() + message.size(), line);
    FUZZ_CHECK(error == std::errc() && std::string_view(end).starts_with(": "));
    FUZZ_CHECK(line >= 1 && line <= profile::cutLines(text).size());
}

void checkFacts(const profile::LiftTable& table, std::size_t peak, int smoothing) {
    profile::FactsOptions options;
    if (smoothing > 0) {
        options.smoothing = smoothing;
    }
    profile::ReportOptions reading;
    reading.facts = options;
    const profile::ReadProfile read{table.lifts, table.angles, table.rowLines, peak, 3};
    const profile::Result<profile::ProfileReport> report = profile::profileReport(read, reading);
    FUZZ_CHECK(report); // in the degrees they were read in, no angles are refused
    FUZZ_CHECK(report->facts.crowdedRows <= table.lifts.size());
    const std::string file = "cam.txt";
    const batch::FactsSource source{file, table.columns, {}, *report};
    const std::string json = batch::factsJson(source);
    const facts_schema::Json parsed = facts_schema::Json::parse(json, nullptr, false);
    FUZZ_CHECK(!parsed.is_discarded());
    FUZZ_CHECK(facts_schema::problem(parsed).empty());
    const std::string text = batch::factsText(source);
    FUZZ_CHECK(text.find("nan") == std::string::npos && text.find("inf") == std::string::npos);
    // Against its own lifts backwards on its own angles: the peaks meet, so they overlap.
    const std::vector<double> backwards(table.lifts.rbegin(), table.lifts.rend());
    const profile::Result<profile::ReferenceRead> reference = profile::readReference(
        {backwards, table.angles, table.rowLines, *profile::findPeak(backwards), 3}, reading);
    FUZZ_CHECK(reference);
    const profile::Result<profile::ProfileReport> compared =
        profile::profileReport(read, reading, &*reference);
    FUZZ_CHECK(compared && compared->comparison);
    FUZZ_CHECK(compared->comparison->overlap > 0 &&
               compared->comparison->overlap <= table.lifts.size());
    const std::string referenceFile = "ref.txt";
    const batch::ReferenceSource against{referenceFile, table.columns, reference->resolution};
    const batch::FactsSource both{file, table.columns, {}, *compared};
    const facts_schema::Json bothParsed =
        facts_schema::Json::parse(batch::factsJson(both, &against), nullptr, false);
    FUZZ_CHECK(!bothParsed.is_discarded());
    FUZZ_CHECK(facts_schema::problem(bothParsed, true).empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string_view separator = (data[0] & 1) ? "," : ".";
    const profile::TableOptions options = optionsOf(data[0]);
    const profile::Result<profile::LiftTable> table =
        profile::readLiftTable(text, separator, options);
    if (!table) {
        checkMessage(table.error().what(), text);
        return 0;
    }
    FUZZ_CHECK(table->angles.size() == table->lifts.size());
    FUZZ_CHECK(table->rowLines.size() == table->lifts.size());
    for (std::size_t i = 0; i < table->rowLines.size(); ++i) {
        FUZZ_CHECK(table->rowLines[i] >= 1 && table->rowLines[i] <= profile::cutLines(text).size());
        FUZZ_CHECK(i == 0 || table->rowLines[i] > table->rowLines[i - 1]);
    }
    // Turned into other degrees, the angles still increase or a line says where they meet.
    for (const auto& [from, into] :
         {std::pair{profile::DegreeKind::Crank, profile::DegreeKind::Cam},
          std::pair{profile::DegreeKind::Cam, profile::DegreeKind::Crank}}) {
        if (const profile::Failure met =
                profile::anglesStillIncrease(table->angles, table->rowLines, from, into)) {
            checkMessage(met->what(), text);
        }
    }
    FUZZ_CHECK(table->liftCells.size() == table->lifts.size());
    for (std::size_t i = 0; i < table->lifts.size(); ++i) {
        FUZZ_CHECK(std::isfinite(table->angles[i]) && std::isfinite(table->lifts[i]));
        FUZZ_CHECK(i == 0 || table->angles[i] > table->angles[i - 1]);
        const profile::LiftReading cell = profile::readLift(table->liftCells[i], separator);
        FUZZ_CHECK(cell && *cell == table->lifts[i]);
    }
    if (options.period && !table->angles.empty()) {
        FUZZ_CHECK(table->angles.back() - table->angles.front() <= *options.period);
    }
    if (const std::optional<std::size_t> peak = profile::findPeak(table->lifts)) {
        checkFacts(*table, *peak, 0);
        checkFacts(*table, *peak, 5);
    }
    return 0;
}
