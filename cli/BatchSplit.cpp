#include "BatchSplit.h"

#include "FactsReport.h"
#include "FileReplacement.h"
#include "LiftText.h"
#include "Platform.h"
#include "ProfileError.h"
#include "ProfileSplit.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <ostream>
#include <system_error>
#include <thread>
#include <utility>

namespace batch {

namespace {

constexpr std::size_t kProgressFromFiles = 4;
// Halves put in place together after one flush: at most so many files, or bytes.
constexpr std::size_t kGroupFiles = 256;
constexpr std::size_t kGroupBytes = std::size_t{64} << 20;
// Handles kept free of a group's, and those each file of a group holds until it is in place (its
// existing halves, against other programs).
constexpr std::size_t kReservedHandles = 64;
constexpr std::size_t kHandlesPerFile = 2;

std::size_t baseNameStart(const std::string& path) {
    const std::size_t separator = path.find_last_of(profile::pathSeparators());
    return separator == std::string::npos ? 0 : separator + 1;
}

// The path without its last extension; a name whose only dot leads it has none.
std::string withoutExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || dot <= baseNameStart(path) ? path : path.substr(0, dot);
}

std::string joined(const std::string& folder, const std::string& name) {
    const bool endsWithSeparator =
        !folder.empty() && profile::pathSeparators().find(folder.back()) != std::string::npos;
    return endsWithSeparator ? folder + name : folder + "/" + name;
}

// What identifies each file that writing halves under `name` replaces, however the path is spelt:
// the folder's identity with the name as the file system compares it, and where a file exists
// already, its own identity (which sees links); the spelling itself where the folder cannot be
// asked.
std::vector<std::string> targetKeys(const std::string& name) {
    std::vector<std::string> keys;
    const std::string folder = name.substr(0, baseNameStart(name));
    const std::optional<std::string> folderIdentity = profile::fileIdentity(folder + ".");
    for (const char* extension : {".OPN", ".CLS"}) {
        const std::string target = name + extension;
        const std::string leaf = target.substr(folder.size());
        keys.push_back(folderIdentity
                           ? "in " + *folderIdentity + ": " + profile::comparedName(leaf)
                           : "named " + std::filesystem::path(target).lexically_normal().string());
        if (const std::optional<std::string> own = profile::fileIdentity(target)) {
            keys.push_back("file " + *own);
        }
    }
    return keys;
}

// What became of one file: what it prints on standard output and standard error, or the fault of
// the program that stopped it, to be worded where it is printed; and its halves, written beside
// their targets, until they are put in place.
struct Outcome {
    std::string out;
    std::string err;
    BatchResult result = BatchResult::AllConverted; // what the file makes of the batch
    std::exception_ptr fault;
    std::optional<profile::PendingFiles> save;
};

Outcome printing(std::string out) {
    Outcome outcome;
    outcome.out = std::move(out);
    return outcome;
}

// The profile every file is compared with, read and split once.
struct Reference {
    std::string file;
    std::vector<double> values;
    std::size_t peak = 0;
    profile::Resolution resolution{};
};

// Reads and splits the reference as the files are. Throws ProfileError.
Reference readReference(const std::string& file, const BatchOptions& options) {
    profile::FileSplitter splitter;
    Reference reference;
    reference.file = file;
    reference.peak = splitter.split(file, options.decimalSeparator);
    reference.values.assign(splitter.values().begin(), splitter.values().end());
    reference.resolution = profile::resolutionOf(reference.values, *options.facts,
                                                 splitter.decimalPlaces(options.decimalSeparator));
    return reference;
}

// The facts of the last split, compared with the reference when there is one.
std::string factsOf(const profile::FileSplitter& splitter, std::size_t peak,
                    const std::string& file, const BatchOptions& options,
                    const Reference* reference) {
    const std::span<const double> values = splitter.values();
    const profile::ProfileFacts facts = profile::profileFacts(values, peak, *options.facts);
    const profile::Resolution resolution = profile::resolutionOf(
        values, *options.facts, splitter.decimalPlaces(options.decimalSeparator));
    const auto printed = [&](const ReferenceReport* compared) {
        return options.json ? factsJson(file, facts, resolution, compared) + "\n"
                            : factsText(file, facts, resolution, compared);
    };
    if (!reference) {
        return printed(nullptr);
    }
    const profile::Comparison comparison = profile::compareProfiles(
        values, facts, reference->values, reference->peak, *options.facts, options.alignment);
    const ReferenceReport report{reference->file, reference->resolution, comparison};
    return printed(&report);
}

// Splits one file and writes its halves beside their targets, or reports its facts. Throws
// ProfileError when it fails.
Outcome splitOne(profile::FileSplitter& splitter, const std::string& file,
                 const BatchOptions& options, const Reference* reference,
                 profile::GroupCommit& group) {
    const std::size_t peak = splitter.split(file, options.decimalSeparator);
    if (options.facts) {
        return printing(factsOf(splitter, peak, file, options, reference));
    }
    const std::span<const double> values = splitter.values();
    const std::size_t lines = values.size();
    std::string summary = file + ": " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
                          ", peak index " + std::to_string(peak) + ", " +
                          profile::printLift(values[peak]);
    if (options.check) {
        return printing(summary + "\n");
    }
    const std::string name = outputName(file, options.outputDir);
    Outcome outcome = printing(summary + " -> " + name + ".OPN, " + name + ".CLS\n");
    outcome.save = splitter.writeHalves(name, group);
    return outcome;
}

Outcome failureOf(const std::string& file, const std::string& message, BatchResult result,
                  const BatchOptions& options) {
    Outcome outcome;
    outcome.out = options.json ? failureJson(file, message) + "\n" : std::string();
    outcome.err = "lift-split: " + file + ": " + message + "\n";
    outcome.result = result;
    return outcome;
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

// What `error` makes of a file, never throwing: the file's own errors become its message,
// anything else is kept as a fault.
Outcome stoppedBy(const std::exception_ptr& error, const std::string& file,
                  const BatchOptions& options) noexcept {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const profile::ProfileError& fileError) {
            return failureOf(file, profile::withFullStop(fileError.what()), BatchResult::SomeFailed,
                             options);
        }
    } catch (...) {
        Outcome fault;
        fault.result = BatchResult::InternalError;
        fault.fault = std::current_exception();
        return fault;
    }
}

Outcome outcomeOf(profile::FileSplitter& splitter, const std::string& file,
                  const BatchOptions& options, const Reference* reference,
                  profile::GroupCommit& group) noexcept {
    try {
        return splitOne(splitter, file, options, reference, group);
    } catch (...) {
        return stoppedBy(std::current_exception(), file, options);
    }
}

// What is printed for an outcome, a fault worded now.
Outcome worded(Outcome outcome, const std::string& file, const BatchOptions& options) {
    return outcome.fault ? failureOf(file, internalMessage(outcome.fault), outcome.result, options)
                         : std::move(outcome);
}

// The outcomes of a batch as the workers finish them, in any order. A worker starts a file only
// within `window` files of the first one not yet printed, so that few halves wait at once.
class Outcomes {
public:
    Outcomes(std::size_t count, std::size_t window) : outcomes_(count), window_(window) {}

    // Waits until file `index` may be started; false when the batch stopped instead.
    bool waitForRoom(std::size_t index) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return stopped_ || index < released_ + window_; });
        return !stopped_;
    }
    void put(std::size_t index, Outcome outcome) {
        {
            const std::lock_guard lock(mutex_);
            outcomes_[index] = std::move(outcome);
            ++finished_;
        }
        changed_.notify_one();
    }
    // Waits until outcome `index` is there or more than `seen` files have finished; returns the
    // number finished.
    std::size_t waitFor(std::size_t index, std::size_t seen) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return outcomes_[index].has_value() || finished_ > seen; });
        return finished_;
    }
    // Outcome `index` once it is there, handed over; none before.
    std::optional<Outcome> take(std::size_t index) {
        const std::lock_guard lock(mutex_);
        return std::exchange(outcomes_[index], std::nullopt);
    }
    // The first `printed` files are printed: makes room for those after them.
    void release(std::size_t printed) {
        {
            const std::lock_guard lock(mutex_);
            released_ = printed;
        }
        room_.notify_all();
    }
    // No file is started any more.
    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        room_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::condition_variable room_;
    std::vector<std::optional<Outcome>> outcomes_;
    std::size_t window_;
    std::size_t finished_ = 0;
    std::size_t released_ = 0;
    bool stopped_ = false;
};

// Stops the workers when printing ends, however it ends, so that they can be joined.
class StopAtExit {
public:
    explicit StopAtExit(Outcomes& outcomes) : outcomes_(outcomes) {}
    ~StopAtExit() { outcomes_.stop(); }
    StopAtExit(const StopAtExit&) = delete;
    StopAtExit& operator=(const StopAtExit&) = delete;

private:
    Outcomes& outcomes_;
};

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
    // over, those whose halves failed with their message; `first` is the first one's index.
    std::vector<Outcome> commit(profile::GroupCommit& group, std::size_t first,
                                const BatchOptions& options) {
        std::vector<profile::PendingFiles*> saves;
        std::vector<std::size_t> savers;
        for (std::size_t i = 0; i < outcomes_.size(); ++i) {
            if (outcomes_[i].save) {
                saves.push_back(&*outcomes_[i].save);
                savers.push_back(i);
            }
        }
        const std::vector<std::exception_ptr> results = group.commit(saves);
        for (std::size_t k = 0; k < savers.size(); ++k) {
            Outcome& outcome = outcomes_[savers[k]];
            outcome.save.reset();
            if (results[k]) {
                outcome = stoppedBy(results[k], options.files[first + savers[k]], options);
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

// How many files a group commits at once: up to kGroupFiles, while the files a worker may run
// ahead (two groups) hold no more handles than the process may have.
std::size_t filesPerGroup() {
    const std::size_t limit = profile::raiseOpenFileLimit();
    const std::size_t spare = limit > kReservedHandles ? limit - kReservedHandles : 0;
    return std::clamp<std::size_t>(spare / (2 * kHandlesPerFile), 1, kGroupFiles);
}

// Shows "lift-split: DONE of TOTAL files" on one terminal line, redrawn in place.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, std::size_t total, bool shown)
        : err_(err), total_(total), shown_(shown && total >= kProgressFromFiles) {}
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void show(std::size_t done) {
        if (shown_) {
            err_ << "\rlift-split: " << done << " of " << total_ << " files" << std::flush;
        }
    }
    // Removes the line, so that other output starts on a clean one.
    void clear() {
        if (shown_) {
            err_ << "\r\x1b[K" << std::flush;
        }
    }

private:
    std::ostream& err_;
    std::size_t total_;
    bool shown_;
};

} // namespace

std::string outputName(const std::string& file, const std::optional<std::string>& outputDir) {
    const std::string name = withoutExtension(file);
    return outputDir ? joined(*outputDir, name.substr(baseNameStart(name))) : name;
}

std::optional<std::pair<std::string, std::string>>
findNameClash(const std::vector<std::string>& files, const std::optional<std::string>& outputDir) {
    std::map<std::string, const std::string*> seen;
    for (const std::string& file : files) {
        for (const std::string& key : targetKeys(outputName(file, outputDir))) {
            const auto [place, added] = seen.emplace(key, &file);
            if (!added && place->second != &file) {
                return std::pair(*place->second, file);
            }
        }
    }
    return std::nullopt;
}

BatchResult splitFiles(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    const std::vector<std::string>& files = options.files;
    std::optional<Reference> reference;
    if (options.facts && options.reference) {
        try {
            reference = readReference(*options.reference, options);
        } catch (const profile::ProfileError& error) {
            err << "lift-split: " << *options.reference << ": "
                << profile::withFullStop(error.what()) << "\n";
            return BatchResult::SomeFailed;
        }
    }
    const std::size_t groupFiles = filesPerGroup();
    profile::GroupCommit group;
    Outcomes outcomes(files.size(), 2 * groupFiles);
    std::atomic<std::size_t> next = 0;
    // Takes the next file and works on it; false once there is none.
    const auto workOnNext = [&](profile::FileSplitter& splitter) {
        const std::size_t i = next++;
        if (i >= files.size() || !outcomes.waitForRoom(i)) {
            return false;
        }
        outcomes.put(
            i, outcomeOf(splitter, files[i], options, reference ? &*reference : nullptr, group));
        return true;
    };
    const auto work = [&] {
        profile::FileSplitter splitter; // its buffers serve every file this worker takes
        while (workOnNext(splitter)) {
        }
    };
    // Declared after `group` and `outcomes`, so that the workers are joined before what they use
    // goes away, whatever leaves this function, and stopped before that.
    std::vector<std::jthread> workers;
    const StopAtExit stopAtExit(outcomes);
    try {
        for (std::size_t n = 0; n < std::min<std::size_t>(options.jobs, files.size()); ++n) {
            workers.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // The system gives no more threads: those started do the work, or this one, file by file.
    }
    profile::FileSplitter ownSplitter;

    // Everything is printed here, file by file in the order given, whatever order they finish in;
    // a file's line only once its halves are durably in place.
    ProgressLine progress(err, files.size(), options.progress && !options.quiet);
    BatchResult result = BatchResult::AllConverted;
    Waiting waiting(groupFiles);
    std::size_t finished = 0;
    std::size_t printed = 0;
    for (std::size_t taken = 0; taken < files.size();) {
        progress.show(finished);
        if (workers.empty()) {
            workOnNext(ownSplitter);
        }
        finished = outcomes.waitFor(taken, finished);
        for (std::optional<Outcome> outcome;
             taken < files.size() && (outcome = outcomes.take(taken)).has_value();) {
            waiting.add(std::move(*outcome));
            if (!waiting.ready(++taken == files.size())) {
                continue;
            }
            const bool saved = waiting.hasSaves();
            for (Outcome& committed : waiting.commit(group, printed, options)) {
                const Outcome shown = worded(std::move(committed), files[printed++], options);
                if (!shown.out.empty() && !options.quiet) {
                    progress.clear();
                    out << shown.out;
                }
                if (!shown.err.empty()) {
                    progress.clear();
                    err << shown.err;
                }
                result = std::max(result, shown.result);
            }
            if (saved) {
                out.flush(); // the lines of durable files, for whoever reads them as they come
            }
            outcomes.release(printed);
        }
    }
    return result;
}

} // namespace batch
