#pragma once

#include "analysis/CamCard.h"
#include "analysis/Follower.h"
#include "analysis/FollowerConversion.h"
#include "analysis/LiftUnits.h"
#include "analysis/OutlineDrawing.h"
#include "analysis/ProfileComparison.h"
#include "analysis/ProfileFacts.h"
#include "analysis/ValveDynamics.h"
#include "analysis/ValveLoads.h"
#include "commands/FileSplitter.h"
#include "lift/LiftTable.h"

#include <optional>
#include <string>
#include <vector>

namespace batch {

// What --card and --check-card ask for: the lobes (both or neither), how they are read and phased,
// and a typed card to check within a tolerance in crank degrees.
struct CardRun {
    std::optional<std::string> intake;
    std::optional<std::string> exhaust;
    profile::CardOptions options; // its facts options are the batch's
    bool phased = false;          // a phasing was given; else the typed card's centrelines
    double intakeRocker = 1, intakeLash = 0;
    double exhaustRocker = 1, exhaustLash = 0;
    std::optional<std::string> checkCard;
    double tolerance = 0.5;
};

// What one run of the command does.
struct BatchOptions {
    std::vector<std::string> files;
    std::optional<std::string> outputDir; // write there instead of beside each file
    std::string decimalSeparator = ".";   // in the files' text encoding
    // Read every file (and the reference) as a lift table: angle and lift columns.
    std::optional<profile::TableOptions> table;
    // Take each file's profile (a table, or one column on even angles) again on even steps before
    // anything else reads it.
    std::optional<profile::ResampleOptions> resample;
    bool check = false; // read and split only, write nothing
    // Read and split only, write nothing, and print each file's facts: a readable block, or
    // with `json` one JSON object per line (and one per failed file, beside the message).
    std::optional<profile::FactsOptions> facts;
    // With `facts`: the lift unit, valve lift and degrees the facts are read and reported under.
    profile::Conventions conventions;
    // With `facts`: the follower to check on a cam of its base circle; with `outline`, whose
    // outline to print.
    std::optional<profile::Follower> follower;
    // With `facts`: the valve train whose loads to report (it needs angles and a lift unit).
    std::optional<profile::ValveTrain> loads;
    // With the loads: the train's stiffness and damping, whose dynamics to report too.
    std::optional<profile::DynamicTrain> dynamics;
    // With `facts`: the valve spring whose surge to report.
    std::optional<profile::SpringCoil> surge;
    // Print the cam lift made for this engine speed on the train (`loads` and `dynamics`) from
    // the one file, as CSV, instead of its facts.
    std::optional<double> polydyne;
    // Print the cam outline of the one file as CSV instead of its facts (`facts` and `follower`
    // are set), or as a DXF drawing of this version, with the grinding wheel's path of this
    // radius.
    bool outline = false;
    std::optional<profile::DxfVersion> dxf;
    std::optional<double> outlineWheel;
    // Print the lift another follower would see on the cam of the one file, as CSV, instead of
    // its facts (`facts` and `follower`, the follower it was measured with, are set).
    std::optional<profile::ConversionTarget> convert;
    // Print the cam card of two lobes, or check a typed card, instead of splitting files.
    std::optional<CardRun> card;
    bool json = false;
    // With `facts`: each file compared with this profile as well, aligned as `alignment` says.
    std::optional<std::string> reference;
    profile::Alignment alignment = profile::Alignment::Peaks;
    bool quiet = false;    // no line per file on standard output
    bool progress = false; // a progress line on standard error (a terminal)
    unsigned jobs = 1;     // files read, split and saved at once
};

// How a batch ended, from best to worst: the worst of its files.
enum class BatchResult { AllConverted, SomeFailed, InternalError };

} // namespace batch
