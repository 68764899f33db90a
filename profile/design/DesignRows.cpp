/*
 * Turns a designed lobe's figures into rows of a fact table, each with a JSON pointer under
 * /design, and gathers some of them into named lines. The add functions build on addDesignRow and
 * return the new row's index, through which callers set further fields or put the row into a line.
 * Rows left out of the lines, such as nulls or words that a line's name already says, are still
 * added for JSON. The order of calls in designTable sets the order of rows and lines.
 */
#include "design/DesignRows.h"

#include <string>
#include <utility>
#include <vector>

namespace profile {

namespace {

// Appends a row to `table` at the JSON pointer "/design" + `path`, and returns its index.
std::size_t addDesignRow(FactTable& table, const std::string& path, std::string words,
                         std::string label, Dimension dimension) {
    // For the path "/opening/angle", addRow gets "design/opening/angle" and the pointer becomes
    // "/design/opening/angle".
    FactRow& row = addRow(table, "design" + path);
    row.words = std::move(words);
    row.label = std::move(label);
    row.json = "/design" + path;
    row.dimension = dimension;
    row.comparable = false;
    // The row just added is the last one. An index stays good while more rows are added, where a
    // reference might not.
    return table.rows.size() - 1;
}

// A value of none makes a row that is null in JSON.
std::size_t addNumber(FactTable& table, const std::string& path, std::string words,
                      std::string label, Dimension dimension, std::optional<double> value) {
    const std::size_t index =
        addDesignRow(table, path, std::move(words), std::move(label), dimension);
    table.rows[index].value = value;
    return index;
}

// Adds to the number the angle at which it occurs.
std::size_t addLocated(FactTable& table, const std::string& path, std::string words,
                       std::string label, Dimension dimension, const LocatedValue& value) {
    const std::size_t index =
        addNumber(table, path, std::move(words), std::move(label), dimension, value.value);
    table.rows[index].located = true;
    table.rows[index].at = value.at;
    return index;
}

// Text and JSON get the same word; a caller wanting them to differ has to change jsonWord
// afterwards.
std::size_t addWord(FactTable& table, const std::string& path, std::string words, std::string label,
                    std::string_view word) {
    const std::size_t index = addDesignRow(table, path, std::move(words), std::move(label), {});
    table.rows[index].kind = FactKind::Word;
    table.rows[index].word = std::string(word);
    table.rows[index].jsonWord = std::string(word);
    return index;
}

// `name` is both the JSON member and, capitalised, the start of the labels, so it must not be
// empty and must begin with a lowercase ASCII letter.
void addFlankRows(FactTable& table, const FlankFigures& flank, const char* name) {
    const std::string path = std::string("/") + name;
    std::string title(name);
    // 'o' - 'a' + 'A' is 'O', so "opening" leads to "Opening flank: ".
    title.front() = static_cast<char>(title.front() - 'a' + 'A');
    title += " flank: ";
    // A braced list is evaluated from left to right, so the law's row is added before the angle's.
    std::vector<std::size_t> items{
        addWord(table, path + "/law", "", title + "law", flankLawWord(flank.shape.law)),
        addNumber(table, path + "/angle", "angle", title + "angle", kDegrees, flank.angle)};
    // In JSON the ramp is either an object with type, height and angle or a plain null, so /ramp
    // itself gets a row only in the other branch. That row's index is not kept, which leaves the
    // ramp out of the line.
    if (flank.ramp) {
        items.push_back(addWord(table, path + "/ramp/type", "ramp", title + "ramp",
                                rampKindWord(flank.ramp->kind)));
        items.push_back(addNumber(table, path + "/ramp/height", "height", title + "ramp height",
                                  kLength, flank.ramp->height));
        items.push_back(addNumber(table, path + "/ramp/angle", "over", title + "ramp angle",
                                  kDegrees, flank.ramp->angle));
    } else {
        addNumber(table, path + "/ramp", "", "", {}, std::nullopt); // null in JSON
    }
    // The argument of liftPerAngle is the power of the angle divided by: 1 for velocity, 2 for
    // acceleration, 3 for jerk.
    items.push_back(addLocated(table, path + "/velocity_max", "velocity max",
                               title + "velocity max", liftPerAngle(1), flank.velocityMax));
    items.push_back(addLocated(table, path + "/acceleration_max", "acceleration max",
                               title + "acceleration max", liftPerAngle(2), flank.accelerationMax));
    items.push_back(addLocated(table, path + "/acceleration_min", "min", title + "acceleration min",
                               liftPerAngle(2), flank.accelerationMin));
    items.push_back(addNumber(table, path + "/jerk_seat", "jerk at seat", title + "jerk at seat",
                              liftPerAngle(3), flank.jerkSeat));
    items.push_back(addNumber(table, path + "/jerk_nose", "at nose", title + "jerk at nose",
                              liftPerAngle(3), flank.jerkNose));
    addLine(table, std::string(name) + " flank", items);
}

// An event without a height is the one at the seat; its height member in JSON is then the word
// "seat" instead of a number.
void addEventRows(FactTable& table, const DesignEvent& event, std::size_t index) {
    const std::string path = "/events/" + std::to_string(index);
    const std::string name = event.height ? "height " + formatFact(*event.height) : "seat";
    const std::string title =
        event.height ? "Height " + formatFact(*event.height) + ": " : std::string("Seat: ");
    const std::size_t height =
        event.height ? addNumber(table, path + "/height", "", "", kLength, event.height)
                     : addWord(table, path + "/height", "", "", "seat");
    // The height is not among the line's items, because the line's name already gives it.
    table.rows[height].heading = true;
    addLine(table, name,
            {addNumber(table, path + "/opens", "opens", title + "opens", kAngle, event.opens),
             addNumber(table, path + "/closes", "closes", title + "closes", kAngle, event.closes),
             addNumber(table, path + "/duration", "duration", title + "duration", kDegrees,
                       event.duration)});
}

// A limit's value's dimension.
Dimension limitDimension(LimitKind kind) {
    switch (kind) {
    case LimitKind::Acceleration:
        return liftPerAngle(2);
    case LimitKind::Radius:
        return kLength;
    case LimitKind::SeparationRpm:
        break;
    }
    // Reached by the separation speed; a new LimitKind without a case of its own would also come
    // out in rpm.
    return fixedUnit("rpm");
}

// A limit as people read it.
std::string_view limitWords(LimitKind kind) {
    // The text differs from the JSON name for this one kind, whose name there has an underscore.
    return kind == LimitKind::SeparationRpm ? "separation speed" : limitName(kind);
}

// Adds one limit on one flank. For the radius on the opening flank at index 0, pointers start with
// "/design/limits/0", labels with "Opening flank's radius: ", and the line is named "opening
// flank's radius".
void addLimitRows(FactTable& table, const LimitCheck& check, std::size_t index) {
    const std::string path = "/limits/" + std::to_string(index);
    const std::string_view name = limitWords(check.kind);
    const char* flank = check.opening ? "opening" : "closing";
    const std::string title =
        std::string(check.opening ? "Opening" : "Closing") + " flank's " + std::string(name) + ": ";
    // Name and flank stay out of the line, whose name says both.
    addWord(table, path + "/name", "", "", limitName(check.kind));
    addWord(table, path + "/flank", "", "", flank);
    const Dimension dimension = limitDimension(check.kind);
    const std::size_t limit =
        addNumber(table, path + "/limit", "limit", title + "limit", dimension, check.limit);
    // Without a value, both /value and /at are still added as nulls, so a limit has the same
    // members either way.
    const std::size_t value =
        check.value
            ? addLocated(table, path + "/value", "value", title + "value", dimension, *check.value)
            : addNumber(table, path + "/value", "value", title + "value", dimension, std::nullopt);
    table.rows[value].jsonAt.clear(); // its position is a member of its own
    addNumber(table, path + "/at", "", "", kAngle,
              check.value ? std::optional(check.value->at) : std::nullopt);
    const std::size_t within =
        addDesignRow(table, path + "/within", "within", title + "within", {});
    table.rows[within].kind = FactKind::Answer;
    table.rows[within].answer = check.within;
    addLine(table, std::string(flank) + " flank's " + std::string(name), {limit, value, within});
    if (!check.within) {
        // The message starts with a blank because it reads on from the value.
        addWarning(table, {value},
                   std::string(" is past the ") + flank + " flank's " + std::string(name) +
                       " limit");
    }
}

} // namespace

// limitWords builds on this too, so changing a name here changes both the JSON and the text.
std::string_view limitName(LimitKind kind) {
    switch (kind) {
    case LimitKind::Acceleration:
        return "acceleration";
    case LimitKind::Radius:
        return "radius";
    case LimitKind::SeparationRpm:
        break;
    }
    return "separation_rpm";
}

FactTable designTable(const DesignFigures& figures) {
    FactTable table;
    table.members.push_back({"design"});
    const std::size_t lift = addNumber(table, "/lift", "lift", "Lift", kLength, figures.lift);
    table.rows[lift].lift = true;
    std::vector<std::size_t> head{lift};
    // The unit joins the first line only when there is one.
    if (figures.unit) {
        head.push_back(addWord(table, "/unit", "unit", "Unit", unitWord(*figures.unit)));
    } else {
        addNumber(table, "/unit", "", "", {}, std::nullopt); // null in JSON
    }
    addLine(table, "design", head);
    addFlankRows(table, figures.opening, "opening");
    addFlankRows(table, figures.closing, "closing");
    // The index becomes the position in the JSON array, so it counts from 0 without gaps; the
    // limits below do the same.
    for (std::size_t i = 0; i < figures.events.size(); ++i) {
        addEventRows(table, figures.events[i], i);
    }
    // liftPerAngle(-1) is lift times angle, the dimension of an area under the lift curve;
    // fullness has no dimension.
    addLine(
        table, "area",
        {addNumber(table, "/area/total", "total", "Area", liftPerAngle(-1), figures.area),
         addNumber(table, "/area/mean_lift", "mean lift", "Mean lift", kLength, figures.meanLift),
         addNumber(table, "/area/fullness", "fullness", "Fullness", {}, figures.fullness)});
    // With no limits, the loop below adds nothing under /limits, so an empty list keeps the member
    // present in JSON.
    if (figures.limits.empty()) {
        const std::size_t none = addDesignRow(table, "/limits", "", "", {});
        table.rows[none].kind = FactKind::List;
        table.rows[none].list = std::vector<std::string>{};
    }
    for (std::size_t i = 0; i < figures.limits.size(); ++i) {
        addLimitRows(table, figures.limits[i], i);
    }
    return table;
}

} // namespace profile
