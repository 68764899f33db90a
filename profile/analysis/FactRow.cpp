#include "analysis/FactRow.h"

#include <utility>

namespace profile {

FactRow newRow(std::string id, FactSection section) {
    FactRow row;
    row.id = std::move(id);
    row.section = section;
    return row;
}

bool isFollowerRow(const FactRow& row) {
    return row.section == FactSection::Follower || row.section == FactSection::OpeningFollower ||
           row.section == FactSection::ClosingFollower;
}

const FactRow* rowById(const FactTable& table, std::string_view id) {
    for (const FactRow& row : table.rows) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

void compareRows(FactTable& table, const FactTable& theirs) {
    table.compared = true;
    for (FactRow& row : table.rows) {
        const FactRow* other =
            row.comparable && row.kind == FactKind::Number ? rowById(theirs, row.id) : nullptr;
        if (other != nullptr) {
            row.reference = other->value;
            row.differs = row.hasDifference;
            row.difference = row.differs && row.value && row.reference
                                 ? std::optional(*row.value - *row.reference)
                                 : std::nullopt;
        }
    }
}

} // namespace profile
