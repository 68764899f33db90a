#pragma once

#include "TextList.h"

#include <QMetaObject>
#include <QPlainTextEdit>
#include <optional>
#include <string>
#include <vector>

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
    std::string line(std::size_t index) const override;
    void appendLines(std::string_view block) override;
    std::string text() const override;

private:
    const std::vector<std::string>& lines() const;

    QPlainTextEdit& box_;
    // The box's lines while its text is unchanged; dropped on every edit.
    mutable std::optional<std::vector<std::string>> lines_;
    QMetaObject::Connection edits_;
};
