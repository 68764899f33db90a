#pragma once

#include "analysis/FactTable.h"

#include <algorithm>

// One more fact of the opening flank, declared as its row alone, as a new fact would be beside
// its computation: the snap (the lift's fourth derivative), 1.5 at 2. It goes after the flank's
// last row, so that it stands on the flank's line and in its JSON member.
// False, adding nothing, when the table has no opening jerk to follow.
inline bool declareSnap(profile::FactTable& table) {
    profile::FactRow snap;
    snap.id = "opening.snap";
    snap.section = profile::FactSection::OpeningFlank;
    snap.key = "snap";
    snap.words = "snap";
    snap.label = "Opening snap";
    snap.dimension = profile::liftPerAngle(4);
    snap.located = true;
    snap.value = 1.5;
    snap.at = 2;
    const auto jerk =
        std::find_if(table.rows.begin(), table.rows.end(),
                     [](const profile::FactRow& row) { return row.id == "opening.jerk"; });
    if (jerk == table.rows.end()) {
        return false;
    }
    table.rows.insert(jerk + 1, snap);
    return true;
}
