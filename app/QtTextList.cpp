#include "QtTextList.h"

#include "lift/LiftText.h"

namespace {

// The lines as box text, joined by line feeds.
QString boxText(const std::vector<std::string_view>& lines) {
    std::size_t size = 0;
    for (const std::string_view each : lines) {
        size += each.size() + 1;
    }
    std::string joined;
    joined.reserve(size);
    for (const std::string_view each : lines) {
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

// The box text in the 8-bit encoding, each line feed turned into CR LF.
std::string fileTextOf(const QString& boxText) {
    const QByteArray bytes = boxText.toLocal8Bit();
    std::string text;
    text.reserve(static_cast<std::size_t>(bytes.size() + bytes.count('\n')));
    for (const char c : bytes) {
        if (c == '\n') {
            text += '\r';
        }
        text += c;
    }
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
    // Moving the deque keeps its strings where they are, and so the views valid.
    std::deque<std::string> text(1);
    profile::Result<std::vector<std::string_view>> fileLines =
        profile::loadLines(path, kBoxCapacity, text.front());
    if (!fileLines) {
        throw fileLines.error(); // to the command's boundary
    }
    box_.setPlainText(boxText(*fileLines));
    linesText_ = std::move(text);
    lines_ = *std::move(fileLines);
}

std::size_t QtTextList::count() const {
    return lines().size();
}

std::string_view QtTextList::line(std::size_t index) const {
    return lines().at(index);
}

void QtTextList::appendLines(std::string block) {
    QString text = box_.toPlainText();
    if (!text.isEmpty() && !text.endsWith(u'\n')) {
        text += u'\n';
    }
    box_.setPlainText(text + boxTextOfBlock(block));
}

std::string QtTextList::text() const {
    return fileTextOf(box_.toPlainText());
}

const std::vector<std::string_view>& QtTextList::lines() const {
    if (!lines_) {
        linesText_.assign(1, box_.toPlainText().toLocal8Bit().toStdString());
        lines_ = profile::cutLines(linesText_.front());
    }
    return *lines_;
}
