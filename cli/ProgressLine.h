#pragma once

#include <cstddef>
#include <ostream>

namespace batch {

// From how many files a batch shows its progress.
inline constexpr std::size_t kProgressFromFiles = 4;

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

} // namespace batch
