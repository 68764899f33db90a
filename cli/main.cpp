// lift-split: splits cam lift profiles into NAME.OPN and NAME.CLS from the command line, exactly as
// the window does, for whole folders of files.

#include "BatchSplit.h"
#include "CommandLine.h"
#include "Platform.h"

#include <iostream>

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

int run(int argc, char** argv) {
    ParsedCommandLine parsed =
        parseCommandLine(profile::commandLineArguments(argc, argv), std::cout, std::cerr);
    if (!parsed.options) {
        return parsed.exitStatus;
    }
    parsed.options->progress = profile::standardErrorIsTerminal();
    return exitStatus(batch::splitFiles(*parsed.options, std::cout, std::cerr));
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (...) {
        std::cout.flush();
        std::cerr << "lift-split: internal error\n";
        return kInternalError;
    }
}
