#pragma once

#include "analysis/LiftUnits.h"
#include "analysis/ProfileReport.h"
#include "lift/LiftTable.h"

#include <optional>
#include <string>

// How lift-split prints the facts of one profile: a short block for people, or one JSON object
// on one line for scripts.
namespace batch {

// One profile as reported: its file, for a table the columns its angles and lifts were read from,
// the conventions it was read under, and the core's report of it, rendered as it comes.
struct FactsSource {
    const std::string& file;
    std::optional<profile::TableColumns> columns;
    profile::Conventions conventions;
    const profile::ProfileReport& report;
};

// The reference a report was compared with: its file, its table's columns and the resolution of
// its lines; its facts and rows on the file's axis are the report's.
struct ReferenceSource {
    const std::string& file;
    std::optional<profile::TableColumns> columns;
    const profile::Resolution& resolution;
};

// The readable block: the file and its line count, then the peak, one line per checking height,
// one per flank and the flank difference, each indented; every line ends with "\n".
// With follower checks, a line names the follower and one per flank gives its checks, and a
// warning line follows each of an undercut and a pressure angle over 30 degrees.
// When the resolution warns, a line after the flanks says so. With a reference, the comparison's
// lines follow: the reference, alignment, shift and overlap; the deviation; the differences of the
// peak lift, per height and per flank. A table's angles are named with its step range, and the
// conventions (conventionsText) follow the positions in the first line when any is set.
std::string factsText(const FactsSource& source, const ReferenceSource* reference = nullptr);

// One JSON object on one line, without the line break: the file, its lines, the peak, the step and
// start, the events, both flanks and the flank difference, numbers in round-trip form (beyond the
// range of double the string of profile::overflowWord) and null for none. Bytes of `file` that are
// not UTF-8 are shown as U+FFFD.
// The smoothing window (or null), "table" (its columns and step range, or null), "lift" (the unit
// or null, the rocker ratio and the lash) and "degrees" (input and report) follow the start, the
// resolution ends the object; "follower" (its checks, or null) comes before it. With a reference,
// "reference" (its facts object in the same form) and "comparison" follow.
std::string factsJson(const FactsSource& source, const ReferenceSource* reference = nullptr);

// {"file": FILE, "error": MESSAGE} on one line, without the line break.
std::string failureJson(const std::string& file, const std::string& message);

} // namespace batch
