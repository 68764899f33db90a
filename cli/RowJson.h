#pragma once

#include "analysis/FactRow.h"

#include <nlohmann/json.hpp>

#include <optional>

// A fact table in JSON: each row at its pointer, each member in its declared place.
namespace batch {

using Json = nlohmann::ordered_json;

// A number, or beyond the range of double the word for it (profile::overflowWord), as a string.
Json jsonNumber(double value);

// A number, or null for none.
Json jsonValue(const std::optional<double>& value);

// The members the rows of `table` fill, in their declared order (null or [] where no row fills
// one): those that stand at the head of a profile's object, and the others.
struct RowMembers {
    Json head = Json::object();
    Json body = Json::object();
};
RowMembers rowMembers(const profile::FactTable& table);

// The differences of a compared `table` at their pointers, with the headings of their elements.
Json differencesJson(const profile::FactTable& table);

} // namespace batch
