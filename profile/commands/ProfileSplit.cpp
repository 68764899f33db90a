/*
 * Brings lifts into the source list as text lines, from a lift file, a table or rows in memory,
 * then splits them at their peak into the opening and closing lists. The three ways in all end in
 * splitSource, which reads the source list back line by line, so the numbers split are those its
 * text gives. LiftValues is shared by them and overwritten by each split. Errors leave as
 * exceptions, and by then the source list may already be emptied or refilled while the halves
 * still show the previous split.
 */
#include "commands/ProfileSplit.h"

#include "lift/LiftLines.h"
#include "lift/LiftText.h"
#include "platform/Platform.h"

namespace profile {

namespace {

constexpr std::size_t kInitialLiftSlots = 4000;

// Converts the source list's lines into LiftValues and refills the halves from its split point.
std::size_t splitSource(const SplitLists& lists, std::string_view decimalSeparator);

// A value's round-trip form under the decimal separator.
std::string roundTripLine(double value, std::string_view decimalSeparator) {
    std::string line = roundTripText(value);
    // A whole number has no point and stays as it is; otherwise 0.5 under "," becomes "0,5".
    // splitSource parses these lines under the same separator, so the two must agree.
    if (const std::size_t point = line.find('.'); point != std::string::npos) {
        line.replace(point, 1, decimalSeparator);
    }
    return line;
}

} // namespace

// Growing this vector can move its storage, so a span or pointer into it must not be kept across
// another split.
std::vector<double> LiftValues(kInitialLiftSlots);

std::optional<std::size_t> openAndSplit(const SplitLists& lists, FileDialog& dialog,
                                        std::string_view decimalSeparator) {
    lists.source.clear();
    dialog.setFilter(kLiftFileFilter);
    if (!dialog.execute()) {
        return std::nullopt;
    }
    lists.source.loadFromFile(dialog.fileName());
    return splitSource(lists, decimalSeparator);
}

bool isLiftTableFile(const std::string& path, std::string_view decimalSeparator) {
    std::string text;
    if (readTextFile(path, kLargestTextFile, text)) {
        return false;
    }
    const Result<TableShape> shape = tableShape(text, decimalSeparator);
    return shape && shape->columns >= 2;
}

std::optional<OpenedTable> openTableAndSplit(const SplitLists& lists, FileDialog& dialog,
                                             TableChooser& chooser,
                                             std::string_view decimalSeparator) {
    dialog.setFilter(kLiftTableFilter);
    if (!dialog.execute()) {
        return std::nullopt;
    }
    std::string text;
    // Nothing has been cleared yet, so an unreadable file or a text without a table shape leaves
    // the three lists untouched.
    if (Failure failure = readTextFile(dialog.fileName(), kLargestTextFile, text)) {
        throw *failure;
    }
    const Result<TableShape> shape = tableShape(text, decimalSeparator);
    if (!shape) {
        throw shape.error();
    }
    const std::optional<TableChoice> choice = chooser.choose(*shape);
    if (!choice) {
        return std::nullopt;
    }
    lists.source.clear(); // the table chosen and how to read it: the old source goes
    const TableOptions options{{choice->columns.angle, {}}, {choice->columns.lift, {}}, {}};
    const Result<LiftTable> table = readLiftTable(text, decimalSeparator, options);
    if (!table) {
        throw table.error();
    }
    // The source box's lines: the lift cells as written, or the resampled lifts.
    std::string lines;
    OpenedTable opened{{}, {}, table->columns, 0, std::nullopt, std::nullopt};
    if (choice->resampling) {
        const Result<EvenProfile> even = resample(table->angles, table->lifts, *choice->resampling);
        if (!even) {
            throw even.error();
        }
        // The resampled lifts have no cells of their own to copy, so they are printed in a form
        // that parses back to the same doubles.
        for (const double lift : even->lifts) {
            lines.append(roundTripLine(lift, decimalSeparator)).append("\r\n");
        }
        opened.even = EvenLines{even->start, choice->resampling->step};
    } else {
        for (const std::string_view cell : table->liftCells) {
            lines.append(cell).append("\r\n");
        }
        opened.angles = table->angles;
        opened.rowLines = table->rowLines;
        opened.unevenSteps = unevenSteps(table->angles);
    }
    lists.source.appendLines(std::move(lines));
    opened.peak = splitSource(lists, decimalSeparator);
    // Without a line end the search gives npos, and substr then takes the whole text.
    opened.firstLine = text.substr(0, text.find_first_of("\r\n"));
    return opened;
}

OpenedTable loadRows(const SplitLists& lists, std::span<const double> angles,
                     std::span<const double> lifts, std::string_view decimalSeparator) {
    lists.source.clear();
    std::string lines;
    OpenedTable opened{{angles.begin(), angles.end()}, {}, {1, 2}, 0, std::nullopt, std::nullopt};
    for (std::size_t i = 0; i < lifts.size(); ++i) {
        lines.append(roundTripLine(lifts[i], decimalSeparator)).append("\r\n");
        opened.rowLines.push_back(static_cast<std::uint32_t>(i + 3));
    }
    lists.source.appendLines(std::move(lines));
    opened.peak = splitSource(lists, decimalSeparator);
    return opened;
}

namespace {

std::size_t splitSource(const SplitLists& lists, std::string_view decimalSeparator) {
    const std::size_t lineCount = lists.source.count();
    if (LiftValues.size() < lineCount) {
        LiftValues.resize(lineCount);
    }
    std::size_t read = 0;
    std::size_t stored = 0;
    // The first callback hands out lines until it returns none, the second stores each value in
    // the next slot. A line that fails to convert can leave earlier slots already overwritten.
    if (Failure failure = convertLines(
            [&] {
                return read < lineCount ? std::optional(lists.source.line(read++)) : std::nullopt;
            },
            decimalSeparator, [&](double value) { LiftValues[stored++] = value; })) {
        throw *failure;
    }
    // Bounded by the line count, not the vector's size: after a 10-line file the other 3990 slots
    // hold zeros or older lifts, which must not take part in the peak search.
    const std::span<const double> values(LiftValues.data(), lineCount);
    const Result<std::size_t> peak = splitPoint(values);
    if (!peak) {
        throw peak.error();
    }
    // Cleared only after both throws above, so a failed split keeps the old halves.
    lists.opening.clear();
    lists.closing.clear();
    lists.opening.appendLines(printedHalf(values, *peak, Half::Opening));
    lists.closing.appendLines(printedHalf(values, *peak, Half::Closing));
    return *peak;
}

} // namespace

} // namespace profile
