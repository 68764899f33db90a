#include "BatchSplit.h"

#include "FactsReport.h"
#include "FailureText.h"
#include "OrderedRunner.h"
#include "OutputNames.h"
#include "ProfileError.h"
#include "ProgressLine.h"
#include "analysis/FollowerConversion.h"
#include "analysis/ProfileReport.h"
#include "commands/FileSplitter.h"
#include "lift/LiftText.h"
#include "platform/Platform.h"

#include <algorithm>
#include <new>
#include <optional>
#include <ostream>
#include <utility>
#include <variant>

namespace batch {

namespace {

// Halves put in place together after one flush: at most so many files, or bytes.
constexpr std::size_t kGroupFiles = 256;
constexpr std::size_t kGroupBytes = std::size_t{64} << 20;
// Handles kept free of the groups' (at most so many, and at most half of those free), for the
// files being read, the file systems flushed and what the libraries open.
constexpr std::size_t kReservedHandles = 64;
// What each file of a group holds until its halves are in place: per half, the new file (which
// stays open until it takes a name) and the existing half, held against other programs.
constexpr std::size_t kHandlesPerFile = 4;

// What became of one file: what it prints on standard output, what stopped it, and its halves,
// written beside their targets, until they are put in place.
struct Outcome {
    std::string out;
    std::string warning; // on standard error, beside a line it does not stop
    std::optional<profile::ItemFailure> failure;
    std::optional<profile::PendingFiles> save;
};

// The profile every file is compared with, read and split once.
struct Reference {
    std::string file;
    profile::ReferenceRead read;
    std::optional<profile::TableColumns> columns;
};

// The table options of a batch, if it reads tables.
const profile::TableOptions* tableOf(const BatchOptions& options) {
    return options.table ? &*options.table : nullptr;
}

// Splits a file as the batch reads its files: one column, or a table (its angles kept for the
// facts and for the check of its steps), resampled when asked.
profile::Result<std::size_t> splitFile(profile::FileSplitter& splitter, const std::string& file,
                                       const BatchOptions& options) {
    return splitter.split(file, options.decimalSeparator, tableOf(options),
                          options.resample ? &*options.resample : nullptr);
}

// What a split says of a table whose rows are not evenly spaced; empty for even lines.
std::string unevenWarning(const profile::FileSplitter& splitter) {
    const std::optional<profile::StepRange> steps = profile::unevenSteps(splitter.angles());
    return steps ? profile::unevenStepsWarning(*steps) + "; --resample STEP gives even ones."
                 : std::string();
}

// The columns of the last split, for a table.
std::optional<profile::TableColumns> columnsOf(const profile::FileSplitter& splitter,
                                               const BatchOptions& options) {
    return options.table ? std::optional(splitter.columns()) : std::nullopt;
}

// The last split as the facts read it.
profile::ReadProfile readOf(const profile::FileSplitter& splitter, std::size_t peak) {
    return {splitter.values(), splitter.angles(), splitter.rowLines(), peak,
            splitter.decimalPlaces()};
}

// The facts options of the last split: the batch's, on the even lines of a resampled profile.
profile::FactsOptions factsOptionsOf(const BatchOptions& options,
                                     const profile::FileSplitter& splitter) {
    profile::FactsOptions facts = *options.facts;
    if (const std::optional<profile::EvenLines> lines = splitter.resampled()) {
        facts.step = lines->step;
        facts.start = lines->start;
    }
    return facts;
}

// How the batch's facts read the last split.
profile::ReportOptions reportOptions(const BatchOptions& options,
                                     const profile::FileSplitter& splitter) {
    profile::ReportOptions read{factsOptionsOf(options, splitter),
                                options.conventions,
                                options.follower,
                                options.alignment,
                                false,
                                options.loads};
    read.dynamics = options.dynamics;
    read.surge = options.surge;
    return read;
}

// Reads and splits the reference as the files are.
profile::Result<Reference> readReference(const std::string& file, const BatchOptions& options) {
    profile::FileSplitter splitter;
    const profile::Result<std::size_t> peak = splitFile(splitter, file, options);
    if (!peak) {
        return profile::Unexpected{peak.error()};
    }
    profile::Result<profile::ReferenceRead> read =
        profile::readReference(readOf(splitter, *peak), reportOptions(options, splitter));
    if (!read) {
        return profile::Unexpected{read.error()};
    }
    return Reference{file, *std::move(read), columnsOf(splitter, options)};
}

// The facts of the last split, compared with the reference when there is one; the comparison
// fails when the two share no angle.
profile::Result<std::string> factsOf(const profile::FileSplitter& splitter, std::size_t peak,
                                     const std::string& file, const BatchOptions& options,
                                     const Reference* reference) {
    const profile::Result<profile::ProfileReport> report =
        profile::profileReport(readOf(splitter, peak), reportOptions(options, splitter),
                               reference ? &reference->read : nullptr);
    if (!report) {
        return profile::Unexpected{report.error()};
    }
    if (report->noAngleInCommon) {
        return profile::Unexpected{
            profile::ProfileError("no angle in common with " + reference->file)};
    }
    const FactsSource source{file, columnsOf(splitter, options), options.conventions, *report};
    std::optional<ReferenceSource> compared;
    if (report->comparison) {
        compared.emplace(
            ReferenceSource{reference->file, reference->columns, reference->read.resolution});
    }
    const ReferenceSource* shown = compared ? &*compared : nullptr;
    return options.json ? factsJson(source, shown) + "\n" : factsText(source, shown);
}

// The line --check and a split print for a file.
std::string summaryOf(const std::string& file, std::span<const double> values, std::size_t peak) {
    const std::size_t lines = values.size();
    return file + ": " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
           ", peak index " + std::to_string(peak) + ", " + profile::printLift(values[peak]);
}

// Splits one file and writes its halves beside their targets, or reports its facts.
Outcome splitOne(profile::FileSplitter& splitter, const std::string& file,
                 const BatchOptions& options, const Reference* reference,
                 profile::GroupCommit& group) {
    const profile::Result<std::size_t> peak = splitFile(splitter, file, options);
    if (!peak) {
        return {{}, {}, peak.error(), {}};
    }
    if (options.facts) {
        profile::Result<std::string> facts = factsOf(splitter, *peak, file, options, reference);
        if (!facts) {
            return {{}, {}, facts.error(), {}};
        }
        return {*std::move(facts), {}, {}, {}};
    }
    const std::string summary = summaryOf(file, splitter.values(), *peak);
    std::string warning = unevenWarning(splitter);
    if (options.check) {
        return {summary + "\n", std::move(warning), {}, {}};
    }
    const std::string name = outputName(file, options.outputDir);
    profile::Result<profile::PendingFiles> written = splitter.writeHalves(name, group);
    if (!written) {
        return {{}, {}, written.error(), {}};
    }
    return {summary + " -> " + name + ".OPN, " + name + ".CLS\n",
            std::move(warning),
            {},
            *std::move(written)};
}

// splitOne, with any exception kept as a fault of the program rather than let out of a worker.
Outcome outcomeOf(profile::FileSplitter& splitter, const std::string& file,
                  const BatchOptions& options, const Reference* reference,
                  profile::GroupCommit& group) noexcept {
    try {
        return splitOne(splitter, file, options, reference, group);
    } catch (...) {
        Outcome fault;
        fault.failure = std::current_exception();
        return fault;
    }
}

// The words for a fault of the program rather than of the file.
std::string internalMessage(const std::exception_ptr& fault) {
    try {
        std::rethrow_exception(fault);
    } catch (const std::bad_alloc&) {
        return "internal error: out of memory.";
    } catch (const std::exception& error) {
        return profile::withFullStop(std::string("internal error: ") + error.what());
    } catch (...) {
        return "internal error: an unknown exception.";
    }
}

// Files of a batch taken in order and not yet printed: printed at once while none of them has
// halves to put in place, else once a group of them is full and committed.
class Waiting {
public:
    explicit Waiting(std::size_t groupFiles) : groupFiles_(groupFiles) {}

    void add(Outcome outcome) {
        if (outcome.save) {
            bytes_ += outcome.save->bytes();
            ++saves_;
        }
        outcomes_.push_back(std::move(outcome));
    }
    bool hasSaves() const { return saves_ > 0; }
    // Whether to commit and print now, `last` telling that no more files follow.
    bool ready(bool last) const {
        return saves_ == 0 || last || outcomes_.size() >= groupFiles_ || bytes_ >= kGroupBytes;
    }
    // Puts their halves in place, all of them made durable together, and hands the outcomes
    // over, those whose halves failed with what stopped them.
    std::vector<Outcome> commit(profile::GroupCommit& group) {
        std::vector<profile::PendingFiles*> saves;
        std::vector<Outcome*> savers;
        for (Outcome& outcome : outcomes_) {
            if (outcome.save) {
                saves.push_back(&*outcome.save);
                savers.push_back(&outcome);
            }
        }
        std::vector<std::optional<profile::ItemFailure>> failures = group.commit(saves);
        for (std::size_t k = 0; k < savers.size(); ++k) {
            savers[k]->save.reset();
            if (failures[k]) {
                *savers[k] = {{}, {}, std::move(failures[k]), {}};
            }
        }
        bytes_ = 0;
        saves_ = 0;
        return std::exchange(outcomes_, {});
    }

private:
    std::size_t groupFiles_;
    std::vector<Outcome> outcomes_;
    std::size_t bytes_ = 0;
    std::size_t saves_ = 0;
};

// How many files a group commits at once: up to kGroupFiles, while the files waiting in a group
// and those the workers may run ahead (two groups) hold no more handles than the process has
// left.
std::size_t filesPerGroup() {
    const std::size_t free = profile::freeFileHandles();
    const std::size_t spare = free - std::min(kReservedHandles, free / 2);
    return std::clamp<std::size_t>(spare / (2 * kHandlesPerFile), 1, kGroupFiles);
}

// Whether `outcome` failed only because the process could open no more files.
bool outOfHandles(const Outcome& outcome) {
    const auto* own =
        outcome.failure ? std::get_if<profile::ProfileError>(&*outcome.failure) : nullptr;
    return own != nullptr && own->isOutOfHandles();
}

// Prints the files' outcomes in order and keeps the batch's result.
class Printer {
public:
    Printer(const BatchOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err),
          progress_(err, options.files.size(), options.progress && !options.quiet) {}

    void print(const std::string& file, const Outcome& outcome) {
        if (!outcome.warning.empty()) {
            progress_.clear();
            err_ << "lift-split: " << file << ": " << outcome.warning << "\n";
        }
        if (outcome.failure) {
            printFailure(file, *outcome.failure);
        } else if (!outcome.out.empty() && !options_.quiet) {
            progress_.clear();
            out_ << outcome.out;
        }
    }
    void showProgress(std::size_t finished) { progress_.show(finished); }
    // The lines of durable files, for whoever reads them as they come.
    void flush() { out_.flush(); }
    BatchResult result() const { return result_; }

private:
    void printFailure(const std::string& file, const profile::ItemFailure& failure) {
        const auto* own = std::get_if<profile::ProfileError>(&failure);
        const std::string message = own ? failureText(*own, options_)
                                        : internalMessage(std::get<std::exception_ptr>(failure));
        result_ = std::max(result_, own ? BatchResult::SomeFailed : BatchResult::InternalError);
        progress_.clear();
        if (options_.json && !options_.quiet) {
            out_ << failureJson(file, message) << "\n";
        }
        err_ << "lift-split: " << file << ": " << message << "\n";
    }

    const BatchOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    ProgressLine progress_;
    BatchResult result_ = BatchResult::AllConverted;
};

// Where an undercut cam is cut deepest, its flanks' smallest radius; none for a cam that is not
// undercut.
std::optional<double> undercutAt(const profile::FollowerChecks& checks) {
    if (!checks.undercut.value_or(false)) {
        return std::nullopt;
    }
    const std::optional<profile::LocatedValue>& opening = checks.opening.radiusMin;
    const std::optional<profile::LocatedValue>& closing = checks.closing.radiusMin;
    const bool closingLower = closing && (!opening || closing->value < opening->value);
    return closingLower ? std::optional(closing->at)
           : opening    ? std::optional(opening->at)
                        : std::nullopt;
}

} // namespace

BatchResult printCamCsv(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    const std::string& file = options.files.front();
    const auto fail = [&](const std::string& message) {
        err << "lift-split: " << file << ": " << message << "\n";
        return BatchResult::SomeFailed;
    };
    profile::FileSplitter splitter;
    const profile::Result<std::size_t> peak = splitFile(splitter, file, options);
    if (!peak) {
        return fail(failureText(peak.error(), options));
    }
    profile::ReportOptions read = reportOptions(options, splitter);
    read.surge.reset();
    if (!options.polydyne) {
        read.loads.reset();
    }
    read.polydyne = options.polydyne;
    read.drawing = options.dxf.has_value();
    read.drawingWheel = options.outlineWheel;
    read.outline = !options.convert && !options.polydyne;
    read.convert = options.convert;
    const profile::Result<profile::ProfileReport> report =
        profile::profileReport(readOf(splitter, *peak), read);
    if (!report) {
        return fail(failureText(report.error(), options));
    }
    std::string csv;
    if (options.polydyne) {
        if (report->polydyne.empty()) {
            return fail("No cam: too few lines for an acceleration.");
        }
        csv = profile::polydyneCsv(report->polydyne);
    } else if (options.convert) {
        if (report->converted.empty()) {
            return fail("No conversion: " + std::string(profile::kNoConvertedRows) + ".");
        }
        if (const std::optional<double> at = undercutAt(*report->follower)) {
            err << "lift-split: " << file << ": the cam is undercut at " << profile::formatFact(*at)
                << ": the converted lift is that of the cam the follower can touch, not of the "
                   "table.\n";
        }
        csv = profile::convertedCsv(report->converted, *options.convert);
    } else if (options.dxf) {
        if (!*report->drawing) {
            return fail("No drawing: " + profile::withFullStop(report->drawing->error()));
        }
        csv = profile::drawingDxf(**report->drawing, *options.dxf);
    } else {
        if (report->outline.empty()) {
            return fail("No outline: " + std::string(profile::kNoOutlinePoints) + ".");
        }
        csv = profile::outlineCsv(report->outline);
    }
    profile::useBinaryStandardOutput();
    out << csv << std::flush;
    return BatchResult::AllConverted;
}

BatchResult splitFiles(const BatchOptions& options, std::ostream& out, std::ostream& err,
                       const profile::BeforeStep& beforeStep) {
    const std::vector<std::string>& files = options.files;
    std::optional<Reference> reference;
    if (options.facts && options.reference) {
        profile::Result<Reference> read = readReference(*options.reference, options);
        if (!read) {
            err << "lift-split: " << *options.reference << ": "
                << failureText(read.error(), options) << "\n";
            return BatchResult::SomeFailed;
        }
        reference = *std::move(read);
    }
    const std::size_t groupFiles = filesPerGroup();
    profile::GroupCommit group(beforeStep);
    Printer printer(options, out, err);
    Waiting waiting(groupFiles);
    std::size_t printed = 0;
    // Each worker's splitter serves every file it takes.
    const auto makeWorker = [&] {
        return [&, splitter = profile::FileSplitter()](std::size_t index) mutable {
            return outcomeOf(splitter, files[index], options, reference ? &*reference : nullptr,
                             group);
        };
    };
    // Puts the waiting files' halves in place and prints their lines.
    const auto commitWaiting = [&] {
        const bool saved = waiting.hasSaves();
        for (const Outcome& committed : waiting.commit(group)) {
            printer.print(files[printed++], committed);
        }
        if (saved) {
            printer.flush();
        }
    };
    // Serves a file again where it found no handle free.
    std::optional<profile::FileSplitter> retrying;
    // A file's line is printed only once its halves are durably in place. A file that found no
    // handle free waits for the group before it to be placed, which frees that group's, and is
    // tried once more.
    const auto take = [&](std::size_t index, Outcome outcome) {
        if (outOfHandles(outcome) && waiting.hasSaves()) {
            commitWaiting();
            outcome = outcomeOf(retrying ? *retrying : retrying.emplace(), files[index], options,
                                reference ? &*reference : nullptr, group);
        }
        waiting.add(std::move(outcome));
        if (waiting.ready(index + 1 == files.size())) {
            commitWaiting();
        }
    };
    ordered::runInOrder(files.size(), options.jobs, groupFiles, makeWorker, take,
                        [&](std::size_t finished) { printer.showProgress(finished); });
    return printer.result();
}

} // namespace batch
