#include "BatchSplit.h"

#include "FactsReport.h"
#include "LiftText.h"
#include "Platform.h"
#include "ProfileError.h"
#include "ProfileSplit.h"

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

// Splits one file and writes its halves, or reports its facts; returns what is printed for it
// on standard output. Throws ProfileError when it fails.
std::string splitOne(profile::FileSplitter& splitter, const std::string& file,
                     const BatchOptions& options) {
    const std::size_t peak = splitter.split(file, options.decimalSeparator);
    const std::span<const double> values = splitter.values();
    if (options.facts) {
        const profile::ProfileFacts facts = profile::profileFacts(values, peak, *options.facts);
        const profile::Resolution resolution = profile::resolutionOf(
            values, *options.facts, splitter.decimalPlaces(options.decimalSeparator));
        return options.json ? factsJson(file, facts, resolution) + "\n"
                            : factsText(file, facts, resolution);
    }
    const std::size_t lines = values.size();
    std::string summary = file + ": " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
                          ", peak index " + std::to_string(peak) + ", " +
                          profile::printLift(values[peak]);
    if (!options.check) {
        const std::string name = outputName(file, options.outputDir);
        splitter.save(name);
        summary += " -> " + name + ".OPN, " + name + ".CLS";
    }
    return summary + "\n";
}

// What became of one file: what it printed on standard output and standard error, or the fault
// of the program that stopped it, to be worded where it is printed.
struct Outcome {
    std::string out;
    std::string err;
    BatchResult result = BatchResult::AllConverted; // what the file makes of the batch
    std::exception_ptr fault;
};

Outcome failureOf(const std::string& file, const std::string& message, BatchResult result,
                  const BatchOptions& options) {
    return {options.json ? failureJson(file, message) + "\n" : std::string(),
            "lift-split: " + file + ": " + message + "\n", result, nullptr};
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

// Never throws: a file's own errors become its message, anything else is kept as a fault.
Outcome outcomeOf(profile::FileSplitter& splitter, const std::string& file,
                  const BatchOptions& options) noexcept {
    try {
        try {
            return {splitOne(splitter, file, options), {}, BatchResult::AllConverted, nullptr};
        } catch (const profile::ProfileError& error) {
            return failureOf(file, profile::withFullStop(error.what()), BatchResult::SomeFailed,
                             options);
        }
    } catch (...) {
        return {{}, {}, BatchResult::InternalError, std::current_exception()};
    }
}

// What is printed for an outcome, a fault worded now.
Outcome worded(Outcome outcome, const std::string& file, const BatchOptions& options) {
    return outcome.fault ? failureOf(file, internalMessage(outcome.fault), outcome.result, options)
                         : std::move(outcome);
}

// The outcomes of a batch as the workers finish them, in any order.
class Outcomes {
public:
    explicit Outcomes(std::size_t count) : outcomes_(count) {}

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

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<Outcome>> outcomes_;
    std::size_t finished_ = 0;
};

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
    Outcomes outcomes(files.size());
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        profile::FileSplitter splitter; // its buffers serve every file this worker takes
        for (std::size_t i; (i = next++) < files.size();) {
            outcomes.put(i, outcomeOf(splitter, files[i], options));
        }
    };
    // Declared after `outcomes`, so that the workers are joined before the outcomes they write
    // go away, whatever leaves this function.
    std::vector<std::jthread> workers;
    try {
        for (std::size_t n = 0; n < std::min<std::size_t>(options.jobs, files.size()); ++n) {
            workers.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // The system gives no more threads: those started do the work, or this one alone.
        if (workers.empty()) {
            work();
        }
    }

    // Everything is printed here, file by file in the order given, whatever order they finish in.
    ProgressLine progress(err, files.size(), options.progress && !options.quiet);
    BatchResult result = BatchResult::AllConverted;
    std::size_t finished = 0;
    for (std::size_t printed = 0; printed < files.size();) {
        progress.show(finished);
        finished = outcomes.waitFor(printed, finished);
        for (std::optional<Outcome> outcome;
             printed < files.size() && (outcome = outcomes.take(printed)).has_value(); ++printed) {
            const Outcome shown = worded(std::move(*outcome), files[printed], options);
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
    }
    return result;
}

} // namespace batch
