/*
 * Watches a widget's drag and drop events and hands the path of a single local file to a callback.
 * Anything else falls through to the widget's own handling, which is how text can still be
 * dragged.
 */
#include "FileDrops.h"

#include "ErrorBox.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The one local file a drag carries, or empty.
QString droppedFile(const QMimeData* data) {
    // Two or more files at once are refused as a whole, rather than the first being taken.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) {
        return {};
    }
    const QUrl url = data->urls().front();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

class FileDrops : public QObject {
public:
    FileDrops(QWidget& widget, std::function<void(const std::string&)> dropped)
        : QObject(&widget), dropped_(std::move(dropped)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The enter event's class derives from the move event's, so one cast serves both.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (droppedFile(drag->mimeData()).isEmpty()) {
                break;
            }
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString file = droppedFile(drop->mimeData());
            if (file.isEmpty()) {
                break;
            }
            drop->acceptProposedAction();
            const std::string path = QDir::toNativeSeparators(file).toStdString();
            // The call finishes before path goes out of scope, so capturing it by reference holds.
            runGuarded([this, &path] { dropped_(path); });
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const std::string&)> dropped_;
};

} // namespace

void acceptFileDrops(QWidget& widget, std::function<void(const std::string&)> dropped) {
    widget.setAcceptDrops(true);
    // The widget owns the filter, and with it the callback.
    widget.installEventFilter(new FileDrops(widget, std::move(dropped)));
}
