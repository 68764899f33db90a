#pragma once

#include "commands/TextList.h"

#include <QMetaObject>
#include <QPlainTextEdit>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// The most a box takes from a file. Qt lays out every line of a box and wraps long ones, so the
// cost grows with lines and with line length: at these limits no file keeps the window busy for
// more than about three seconds on a two-core machine, while real profiles (a few hundred
// thousand lines of up to twenty characters) stay well inside.
inline constexpr profile::TextCapacity kBoxCapacity{
    .bytes = std::size_t{8} * 1024 * 1024,
    .lines = 300'000,
    .lineLength = 4096,
};

// A text list shown in a text box. Lines are the text's own lines, never wrapped display lines;
// text moves between files and the box in the system's 8-bit encoding.
class QtTextList : public profile::TextList {
public:
    explicit QtTextList(QPlainTextEdit& box);
    ~QtTextList() override;
    QtTextList(const QtTextList&) = delete;
    QtTextList& operator=(const QtTextList&) = delete;

    void clear() override;
    void loadFromFile(const std::string& path) override;
    std::size_t count() const override;
    std::string_view line(std::size_t index) const override;
    void appendLines(std::string block) override;
    std::string text() const override;

private:
    const std::vector<std::string_view>& lines() const;

    QPlainTextEdit& box_;
    // The box's lines while its text is unchanged, views into linesText_; dropped on every edit.
    mutable std::deque<std::string> linesText_;
    mutable std::optional<std::vector<std::string_view>> lines_;
    QMetaObject::Connection edits_;
};
