#pragma once

#include <functional>
#include <string>

class QWidget;

// Lets `widget` take a file dragged onto it from a file manager: `dropped` gets its path (UTF-8)
// and runs guarded, as a command does. Text dragged within a box is left to the box.
void acceptFileDrops(QWidget& widget, std::function<void(const std::string&)> dropped);
