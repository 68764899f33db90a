/*
 * Splits one lift file at its peak and writes the halves from the numbers themselves, without
 * building text lists. split() fills the values from a table or a one-column file, may replace
 * them by a resampling, and stores the peak's index last. save() and writeHalves() print from
 * those same members, so they need a split that succeeded before them. The buffers are cleared
 * rather than rebuilt, so their memory can serve the next file.
 */
#include "commands/FileSplitter.h"

#include "lift/LiftLines.h"
#include "lift/LiftText.h"
#include "platform/Platform.h"

#include <algorithm>
#include <functional>

namespace profile {

Result<std::size_t> FileSplitter::split(const std::string& path, std::string_view decimalSeparator,
                                        const TableOptions* table,
                                        const ResampleOptions* resample) {
    separator_ = decimalSeparator;
    values_.clear();
    angles_.clear();
    rowLines_.clear();
    resampled_.reset();
    fromTable_ = table != nullptr;
    if (Failure failure = readTextFile(path, kLargestTextFile, text_)) {
        return Unexpected{std::move(*failure)};
    }
    if (table) {
        Result<LiftTable> read = readLiftTable(text_, separator_, *table, TableParts::Angles);
        if (!read) {
            return Unexpected{read.error()};
        }
        values_ = std::move(read->lifts);
        angles_ = std::move(read->angles);
        rowLines_ = std::move(read->rowLines);
        columns_ = read->columns;
        tablePlaces_ = read->liftPlaces;
        return resampleAndKeepPeak(resample);
    }
    const std::string_view text = textBeforeNul(text_);
    // One slot per line feed, and one for a last line that ends without a break.
    values_.reserve(countLineFeeds(text) + 1);
    std::size_t pos = 0;
    if (Failure failure = convertLines(
            [&] { return pos < text.size() ? std::optional(takeLine(text, pos)) : std::nullopt; },
            separator_, [this](double value) { values_.push_back(value); })) {
        return Unexpected{std::move(*failure)};
    }
    if (resample) {
        // The lines' own angles, as a table's.
        angles_.resize(values_.size());
        for (std::size_t i = 0; i < angles_.size(); ++i) {
            angles_[i] = resample->lines.start + static_cast<double>(i) * resample->lines.step;
        }
    }
    return resampleAndKeepPeak(resample);
}

Result<std::size_t> FileSplitter::resampleAndKeepPeak(const ResampleOptions* options) {
    if (options) {
        Result<EvenProfile> even = profile::resample(angles_, values_, options->resampling);
        if (!even) {
            return Unexpected{even.error()};
        }
        values_ = std::move(even->lifts);
        // The old angles and row lines describe rows that are gone; start and step alone now place
        // the lines.
        angles_.clear();
        rowLines_.clear();
        resampled_ = EvenLines{even->start, options->resampling.step};
    }
    return keepPeak();
}

Result<std::size_t> FileSplitter::keepPeak() {
    const Result<std::size_t> peak = splitPoint(values_);
    if (peak) {
        peak_ = *peak;
    }
    return peak;
}

int FileSplitter::decimalPlaces() const {
    if (fromTable_) {
        return tablePlaces_;
    }
    // Counted from the file's text, which split() left in text_, so after a resampling this still
    // tells the places of the lines as read.
    int places = 0;
    const std::string_view text = textBeforeNul(text_);
    for (std::size_t pos = 0; pos < text.size();) {
        places = std::max(places, profile::decimalPlaces(takeLine(text, pos), separator_));
    }
    return places;
}

std::array<NewFile, 2> FileSplitter::halfFiles(const std::string& name) {
    // The writers hold `this` and share chunk_, so they must run one after the other, and before
    // another split changes the values.
    const auto half = [this](Half which) -> ContentWriter {
        return [this, which](const std::function<bool(std::string_view)>& write) {
            return printHalf(values_, peak_, which, chunk_, write);
        };
    };
    return {{{name + ".OPN", half(Half::Opening)}, {name + ".CLS", half(Half::Closing)}}};
}

Failure FileSplitter::save(const std::string& name) {
    return replaceTextFiles(halfFiles(name));
}

Result<PendingFiles> FileSplitter::writeHalves(const std::string& name, GroupCommit& group) {
    return PendingFiles::write(halfFiles(name), Flush::Together, &group);
}

} // namespace profile
