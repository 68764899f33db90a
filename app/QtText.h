#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 text, as Qt holds it.
inline QString qtText(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A field's text, if any, as the core's parsers take it.
inline std::optional<std::string_view> viewOf(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}
