#include "QtTextList.h"

#include "LiftText.h"
#include "TextFile.h"

namespace {

QString boxText(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& each : lines) {
        joined += each;
        joined += '\n';
    }
    if (!joined.empty()) {
        joined.pop_back();
    }
    return QString::fromLocal8Bit(joined);
}

// A block of CR LF-ended lines as box text, each line ending with a line feed.
QString boxTextOfBlock(std::string_view block) {
    QString text = QString::fromLocal8Bit(block.data(), static_cast<qsizetype>(block.size()));
    text.remove(u'\r');
    return text;
}

} // namespace

QtTextList::QtTextList(QPlainTextEdit& box)
    : box_(box), edits_(QObject::connect(box.document(), &QTextDocument::contentsChanged,
                                         [this] { lines_.reset(); })) {}

QtTextList::~QtTextList() {
    QObject::disconnect(edits_);
}

void QtTextList::clear() {
    box_.clear();
}

void QtTextList::loadFromFile(const std::string& path) {
    std::vector<std::string> fileLines = profile::cutLines(profile::loadTextFile(path));
    box_.setPlainText(boxText(fileLines));
    lines_ = std::move(fileLines);
}

std::size_t QtTextList::count() const {
    return lines().size();
}

std::string QtTextList::line(std::size_t index) const {
    return lines().at(index);
}

void QtTextList::appendLines(std::string_view block) {
    QString text = box_.toPlainText();
    if (!text.isEmpty() && !text.endsWith(u'\n')) {
        text += u'\n';
    }
    box_.setPlainText(text + boxTextOfBlock(block));
}

std::string QtTextList::text() const {
    return box_.toPlainText().replace(u'\n', QStringLiteral("\r\n")).toLocal8Bit().toStdString();
}

const std::vector<std::string>& QtTextList::lines() const {
    if (!lines_) {
        lines_ = profile::cutLines(box_.toPlainText().toLocal8Bit().toStdString());
    }
    return *lines_;
}
