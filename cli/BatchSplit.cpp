#include "BatchSplit.h"

#include "FactsReport.h"
#include "LiftText.h"
#include "ProfileError.h"
#include "ProfileSplit.h"
#include "SaveHalves.h"

#include <filesystem>
#include <map>
#include <ostream>

namespace batch {

namespace {

#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

constexpr std::size_t kProgressFromFiles = 4;

std::size_t baseNameStart(const std::string& path) {
    const std::size_t separator = path.find_last_of(kSeparators);
    return separator == std::string::npos ? 0 : separator + 1;
}

// The path without its last extension; a name whose only dot leads it has none.
std::string withoutExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || dot <= baseNameStart(path) ? path : path.substr(0, dot);
}

std::string joined(const std::string& folder, const std::string& name) {
    const bool endsWithSeparator =
        !folder.empty() && std::string_view(kSeparators).find(folder.back()) != std::string::npos;
    return endsWithSeparator ? folder + name : folder + "/" + name;
}

// Splits one file and writes its halves, or reports its facts; returns what is printed for it
// on standard output. Throws ProfileError when it fails.
std::string splitOne(const std::string& file, const BatchOptions& options) {
    profile::MemoryTextList source;
    profile::MemoryTextList opening;
    profile::MemoryTextList closing;
    profile::PresetFileDialog open(file);
    const std::size_t peak =
        *profile::openAndSplit({source, opening, closing}, open, options.decimalSeparator);
    const std::size_t lines = source.count();
    if (options.facts) {
        const profile::ProfileFacts facts = profile::profileFacts(
            std::span(profile::LiftValues.data(), lines), peak, *options.facts);
        return options.json ? factsJson(file, facts) + "\n" : factsText(file, facts);
    }
    std::string summary = file + ": " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
                          ", peak index " + std::to_string(peak) + ", " +
                          profile::printLift(profile::LiftValues[peak]);
    if (!options.check) {
        const std::string name = outputName(file, options.outputDir);
        profile::PresetFileDialog save(name);
        profile::saveHalves(save, opening, closing);
        summary += " -> " + name + ".OPN, " + name + ".CLS";
    }
    return summary + "\n";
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
    ProgressLine progress(err, options.files.size(), options.progress && !options.quiet);
    bool allConverted = true;
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        progress.show(i);
        const std::string& file = options.files[i];
        try {
            const std::string summary = splitOne(file, options);
            if (!options.quiet) {
                progress.clear();
                out << summary;
            }
        } catch (const std::exception& error) {
            progress.clear();
            const std::string message = profile::withFullStop(error.what());
            if (options.json) {
                out << failureJson(file, message) << '\n';
            }
            err << "lift-split: " << file << ": " << message << '\n';
            allConverted = false;
        }
    }
    return allConverted;
}

} // namespace batch
