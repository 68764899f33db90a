#include "RowJson.h"

#include "analysis/ProfileFacts.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace batch {

namespace {

// A row's value as JSON: its words, its answer (null where unknown), its list (or null), its
// number (a line's index a whole one, from 0) or, located with a name for its position, {"value",
// NAME}; null for none.
Json rowJson(const profile::FactRow& row) {
    switch (row.kind) {
    case profile::FactKind::Word:
        return row.jsonWord;
    case profile::FactKind::Answer:
        return row.answer ? Json(*row.answer) : Json(nullptr);
    case profile::FactKind::List:
        return row.list ? Json(*row.list) : Json(nullptr);
    case profile::FactKind::Number:
        break;
    }
    if (!row.value) {
        return nullptr;
    }
    if (row.dimension.kind == profile::Dimension::Kind::Index) {
        return static_cast<std::uint64_t>(*row.value);
    }
    if (row.located && !row.jsonAt.empty()) {
        return {{"value", jsonNumber(*row.value)}, {row.jsonAt, jsonNumber(*row.at)}};
    }
    return jsonNumber(*row.value);
}

// An object of `members`, each empty, in their order.
Json declared(const std::vector<profile::JsonMember>& members) {
    Json object = Json::object();
    for (const profile::JsonMember& member : members) {
        object[member.name] = member.array ? Json::array() : Json(nullptr);
    }
    return object;
}

} // namespace

Json jsonNumber(double value) {
    return std::isfinite(value) ? Json(value) : Json(profile::overflowWord(value));
}

Json jsonValue(const std::optional<double>& value) {
    return value ? jsonNumber(*value) : Json(nullptr);
}

RowMembers rowMembers(const profile::FactTable& table) {
    Json all = declared(table.members);
    for (const profile::FactRow& row : table.rows) {
        if (!row.json.empty()) {
            all[Json::json_pointer(row.json)] = rowJson(row);
        }
    }
    RowMembers members;
    for (auto& [name, value] : all.items()) {
        bool head = false;
        for (const profile::JsonMember& member : table.members) {
            head = head || (member.name == name && member.head);
        }
        (head ? members.head : members.body)[name] = std::move(value);
    }
    return members;
}

Json differencesJson(const profile::FactTable& table) {
    Json object = declared(table.differenceMembers);
    for (const profile::FactRow& row : table.rows) {
        if (row.differenceJson.empty()) {
            continue;
        }
        if (row.heading) {
            object[Json::json_pointer(row.differenceJson)] = rowJson(row);
        } else if (row.differs) {
            object[Json::json_pointer(row.differenceJson)] = jsonValue(row.difference);
        }
    }
    return object;
}

} // namespace batch
