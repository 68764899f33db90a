// lift-split: splits cam lift profiles into NAME.OPN and NAME.CLS from the command line, exactly as
// the window does, for whole folders of files.

#include "BatchSplit.h"
#include "LiftText.h"
#include "Platform.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {

constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

int usageError(const std::string& message) {
    std::cerr << "lift-split: " << message << "\n"
              << "Usage: lift-split [OPTIONS] FILE...\n"
              << "Try 'lift-split --help' for more information.\n";
    return kUsageError;
}

} // namespace

int main(int argc, char** argv) {
    batch::BatchOptions options;
    options.decimalSeparator = profile::userDecimalSeparator();

    CLI::App app("Splits cam lift profiles at their peak into NAME.OPN (the opening flank) and "
                 "NAME.CLS (the closing flank), NAME being each FILE without its extension.",
                 "lift-split");
    // On Windows too, "/name" is a path (from the root of the current drive), never an option.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", LIFT_VERSION);
    app.add_option("FILE", options.files, "Lift files, one value per line")
        ->type_name("")
        ->required();
    app.add_option("-o,--output-dir", options.outputDir,
                   "Write the halves into DIR (which must exist), under each file's base name")
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory);
    app.add_option("-d,--decimal-separator", options.decimalSeparator,
                   "The character between the integer and fraction digits (default: the user's "
                   "locale's, as the window reads it; scripts should pass it)")
        ->type_name("SEP")
        ->default_str(options.decimalSeparator);
    app.add_flag("--check", options.check,
                 "Read and split only, write nothing: print each file's line count and peak");
    app.add_flag("-q,--quiet", options.quiet, "Print nothing but error messages");

    std::vector<std::string> arguments = profile::commandLineArguments(argc, argv);
    std::reverse(arguments.begin(), arguments.end()); // CLI11 takes them last first
    arguments.pop_back();                             // without the program's name
    try {
        app.parse(arguments);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        return usageError(error.what());
    }
    if (options.decimalSeparator.empty() ||
        profile::firstCharacter(options.decimalSeparator) != options.decimalSeparator) {
        return usageError("--decimal-separator takes one character");
    }
    if (const auto clash = batch::findNameClash(options.files, options.outputDir)) {
        return usageError(clash->first + " and " + clash->second +
                          " would write the same .OPN and .CLS files");
    }
    options.progress = profile::standardErrorIsTerminal();
    return batch::splitFiles(options, std::cout, std::cerr) ? kAllConverted : kSomeFailed;
}
