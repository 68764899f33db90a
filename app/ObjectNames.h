#pragma once

#include <QString>
#include <QWidget>
#include <initializer_list>
#include <utility>

// Gives each widget its object name, by which people's tools (and the tests) find it.
inline void setObjectNames(std::initializer_list<std::pair<QWidget*, const char*>> named) {
    for (const auto& [widget, name] : named) {
        widget->setObjectName(QString::fromLatin1(name));
    }
}
