#include "RowJson.h"

#include "analysis/ProfileFacts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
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

// The value at `pointer` ("/events/0/opens") in `root`, made where it is missing: a member by
// name, an element by its number. As a JSON pointer would, without one made for each row.
Json& at(Json& root, std::string_view pointer) {
    Json* value = &root;
    while (!pointer.empty()) {
        pointer.remove_prefix(1); // the '/'
        const std::size_t end = std::min(pointer.find('/'), pointer.size());
        const std::string_view token = pointer.substr(0, end);
        pointer.remove_prefix(end);
        const bool element = !token.empty() && std::all_of(token.begin(), token.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (element && (value->is_array() || value->is_null())) {
            std::size_t index = 0;
            std::from_chars(token.data(), token.data() + token.size(), index);
            value = &(*value)[index];
        } else {
            value = &(*value)[std::string(token)];
        }
    }
    return *value;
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
            at(all, row.json) = rowJson(row);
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
            at(object, row.differenceJson) = rowJson(row);
        } else if (row.differs) {
            at(object, row.differenceJson) = jsonValue(row.difference);
        }
    }
    return object;
}

} // namespace batch
