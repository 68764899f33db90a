#include "BatchSplit.h"

#include "FactsReport.h"
#include "LiftText.h"
#include "Platform.h"
#include "ProfileError.h"
#include "ProfileSplit.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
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

// Splits one file and writes its halves, or reports its facts; returns what is printed for it
// on standard output. Throws ProfileError when it fails.
std::string splitOne(profile::FileSplitter& splitter, const std::string& file,
                     const BatchOptions& options) {
    const std::size_t peak = splitter.split(file, options.decimalSeparator);
    const std::span<const double> values = splitter.values();
    if (options.facts) {
        const profile::ProfileFacts facts = profile::profileFacts(values, peak, *options.facts);
        return options.json ? factsJson(file, facts) + "\n" : factsText(file, facts);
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

// What one file printed: on standard output and on standard error.
struct Outcome {
    std::string out;
    std::string err;
    bool converted = false;
};

Outcome outcomeOf(profile::FileSplitter& splitter, const std::string& file,
                  const BatchOptions& options) {
    try {
        return {splitOne(splitter, file, options), {}, true};
    } catch (const std::exception& error) {
        const std::string message = profile::withFullStop(error.what());
        return {options.json ? failureJson(file, message) + "\n" : std::string(),
                "lift-split: " + file + ": " + message + "\n", false};
    }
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
        const std::string name =
            std::filesystem::path(outputName(file, outputDir)).lexically_normal().string();
        const auto [place, added] = seen.emplace(name, &file);
        if (!added) {
            return std::pair(*place->second, file);
        }
    }
    return std::nullopt;
}

bool splitFiles(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    const std::vector<std::string>& files = options.files;
    Outcomes outcomes(files.size());
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        profile::FileSplitter splitter; // its buffers serve every file this worker takes
        for (std::size_t i; (i = next++) < files.size();) {
            outcomes.put(i, outcomeOf(splitter, files[i], options));
        }
    };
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
    bool allConverted = true;
    std::size_t finished = 0;
    for (std::size_t printed = 0; printed < files.size();) {
        progress.show(finished);
        finished = outcomes.waitFor(printed, finished);
        for (std::optional<Outcome> outcome;
             printed < files.size() && (outcome = outcomes.take(printed)).has_value(); ++printed) {
            if (!outcome->out.empty() && !options.quiet) {
                progress.clear();
                out << outcome->out;
            }
            if (!outcome->err.empty()) {
                progress.clear();
                err << outcome->err;
            }
            allConverted = allConverted && outcome->converted;
        }
    }
    return allConverted;
}

} // namespace batch
