// lift-split: splits cam lift profiles into NAME.OPN and NAME.CLS from the command line, exactly as
// the window does, for whole folders of files.

#include "BatchSplit.h"
#include "CardReport.h"
#include "CommandLine.h"
#include "DesignReport.h"
#include "ProfileError.h"
#include "StandardOutput.h"
#include "lift/ProfileJoin.h"
#include "platform/Platform.h"

#include <algorithm>
#include <iostream>
#include <optional>

namespace {

int exitStatus(batch::BatchResult result) {
    switch (result) {
    case batch::BatchResult::AllConverted:
        return kAllConverted;
    case batch::BatchResult::SomeFailed:
        return kSomeFailed;
    case batch::BatchResult::InternalError:
        break;
    }
    return kInternalError;
}

// Prints the profile a pair of halves holds, and warns when a split of it would find its peak
// elsewhere; a message and nothing printed when they cannot be joined.
int joinHalves(const JoinOptions& join, std::ostream& out) {
    const profile::Result<profile::JoinedProfile> read =
        profile::joinHalves(join.name, join.decimalSeparator);
    if (!read) {
        std::cerr << "lift-split: " << profile::withFullStop(read.error().what()) << "\n";
        return kSomeFailed;
    }
    const profile::JoinedProfile& joined = *read;
    profile::useBinaryStandardOutput();
    out << joined.text << std::flush;
    if (joined.splitPeak != joined.meeting) {
        const std::string name = profile::halvesName(join.name);
        std::cerr << "lift-split: " << name << ": warning: a split of the joined profile would "
                  << (joined.splitPeak ? "put the peak on line " + std::to_string(*joined.splitPeak)
                                       : std::string("find no lift value of 0 or more"))
                  << ", not on line " << joined.meeting << " where the halves meet\n";
    }
    return kAllConverted;
}

int run(int argc, char** argv, std::ostream& out) {
    ParsedCommandLine parsed =
        parseCommandLine(profile::commandLineArguments(argc, argv), out, std::cerr);
    if (parsed.join) {
        return joinHalves(*parsed.join, out);
    }
    if (parsed.camshaft) {
        return batch::printCamshaft(*parsed.camshaft, out, std::cerr);
    }
    if (parsed.design) {
        return batch::printDesign(*parsed.design, out, std::cerr);
    }
    if (!parsed.options) {
        return parsed.exitStatus;
    }
    if (parsed.options->card) {
        return exitStatus(batch::printCard(*parsed.options, out, std::cerr));
    }
    if (parsed.options->outline || parsed.options->convert || parsed.options->polydyne) {
        return exitStatus(batch::printCamCsv(*parsed.options, out, std::cerr));
    }
    parsed.options->progress = profile::standardErrorIsTerminal();
    return exitStatus(batch::splitFiles(*parsed.options, out, std::cerr));
}

// The exit status once what was printed has been written out: output lost to a failed write is
// a failure with its message; a reader that closed the pipe early wanted no more, which is no
// failure.
int afterWriting(int status, std::ostream& out, const batch::StandardOutput& output) {
    out.flush();
    const std::optional<profile::OutputFault>& fault = output.fault();
    if (!fault || fault->closedPipe) {
        return status;
    }
    std::cerr << "lift-split: cannot write to standard output: " << fault->reason << ".\n";
    return std::max(status, kSomeFailed);
}

} // namespace

int main(int argc, char** argv) {
    batch::StandardOutput output;
    std::ostream out(&output);
    int status = kInternalError;
    try {
        status = run(argc, argv, out);
    } catch (...) {
        out.flush();
        std::cerr << "lift-split: internal error\n";
    }
    return afterWriting(status, out, output);
}
