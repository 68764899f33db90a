/*
 * Answers modal dialogs from a timer, while the call that opened them is still waiting in the
 * dialog's event loop. Each scripting method queues a step that recognises its dialog, notes or
 * fills in what it needs and closes it; for any other widget the step returns false and changes
 * nothing. The timer offers the active modal widget to the front step and drops that step once it
 * has acted, so answers follow the order of the calls. A widget that is not taken in time is
 * closed and marks the script as stuck.
 */
#include "ModalScript.h"

#include "ErrorBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kTickMilliseconds = 10;
constexpr int kGiveUpTicks = 1000; // ten seconds without the expected dialog

} // namespace

ModalScript::ModalScript(QWidget* window) : timer_(new QTimer(window)) {
    // The lambda holds a bare pointer to this object, so the timer must not outlive it; the
    // destructor sees to that.
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { tick(); });
    timer_->start(kTickMilliseconds);
}

ModalScript::~ModalScript() {
    // The window may have deleted the timer already. The QPointer is then null and the delete does
    // nothing.
    delete timer_;
}

ModalScript& ModalScript::chooseFile(const QString& name) {
    return onFileDialog([name](QFileDialog* dialog) {
        // A file selected in the list wins over the typed name: first drop what the dialog
        // selected itself (which also empties the name field), then type.
        for (auto* view : dialog->findChildren<QAbstractItemView*>()) {
            view->selectionModel()->clearSelection();
        }
        // This is the name of the field inside Qt's own file dialog; a native dialog has no such
        // child widget.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept(); // accepts the typed name as the Open button does
    });
}

ModalScript& ModalScript::cancelFileDialog() {
    return onFileDialog([](QFileDialog* dialog) { dialog->reject(); });
}

ModalScript& ModalScript::onFileDialog(std::function<void(QFileDialog*)> answer) {
    steps_.push_back([this, answer = std::move(answer)](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            return false;
        }
        // Noted before the answer runs, because the answer changes the selection and closes the
        // dialog. value(0) gives an empty string when nothing is selected.
        nameFilters = dialog->nameFilters();
        shownFileName = dialog->selectedFiles().value(0);
        answer(dialog);
        return true;
    });
    return *this;
}

ModalScript& ModalScript::closeErrorBox() {
    steps_.push_back([this](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            return false;
        }
        errorText = box->text().remove(kZeroWidthSpace); // as read: break points are not text
        errorTitle = box->windowTitle();
        errorBoxSize = box->frameGeometry().size();
        errorIcon = box->icon();
        errorButtons = box->standardButtons();
        errorModalToApplication = box->windowModality() == Qt::ApplicationModal;
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    return *this;
}

ModalScript& ModalScript::chooseColumns(int angle, int lift) {
    steps_.push_back([angle, lift](QWidget* modal) {
        auto* angles = modal->findChild<QComboBox*>(QStringLiteral("angleColumn"));
        auto* lifts = modal->findChild<QComboBox*>(QStringLiteral("liftColumn"));
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        // Missing children or another title mean that a different dialog is open, so the step
        // stays queued for a later tick.
        if (!angles || !lifts || !buttons || modal->windowTitle() != QStringLiteral("Read Table")) {
            return false;
        }
        // Columns count from 1 and list entries from 0: column 2 is index 1.
        angles->setCurrentIndex(angle - 1);
        lifts->setCurrentIndex(lift - 1);
        buttons->button(QDialogButtonBox::Ok)->click();
        return true;
    });
    return *this;
}

ModalScript& ModalScript::readTable(const QString& step, int interpolation) {
    steps_.push_back([step, interpolation](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>(QStringLiteral("evenStep"));
        auto* list = modal->findChild<QComboBox*>(QStringLiteral("interpolation"));
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        if (!field || !list || !buttons || modal->windowTitle() != QStringLiteral("Read Table")) {
            return false;
        }
        field->setText(step);
        list->setCurrentIndex(interpolation);
        buttons->button(QDialogButtonBox::Ok)->click();
        return true;
    });
    return *this;
}

ModalScript& ModalScript::cancelDialog() {
    steps_.push_back([](QWidget* modal) {
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        // A dialog without a Cancel button is not the expected one and is left open for the next
        // tick.
        if (!buttons || !buttons->button(QDialogButtonBox::Cancel)) {
            return false;
        }
        buttons->button(QDialogButtonBox::Cancel)->click();
        return true;
    });
    return *this;
}

void ModalScript::tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!steps_.empty() && modal && steps_.front()(modal)) {
        steps_.pop_front();
        idleTicks_ = 0;
        return;
    }
    // Ticks count only while a modal widget is open, so slow work between dialogs uses up none of
    // the time. Closing the widget lets the blocked call return, so the test fails through
    // finished() instead of hanging.
    if (modal && ++idleTicks_ > kGiveUpTicks) {
        stuck_ = true;
        modal->close();
    }
}
