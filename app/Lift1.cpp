#include "Lift1.h"

#include "Application.h"
#include "ErrorBox.h"
#include "ProfileSplit.h"
#include "SaveHalves.h"

#include <QShowEvent>
#include <QTimer>

TForm1* Form1 = nullptr;

namespace {

// The window's designed outer frame: position and size including the window system's border.
constexpr QPoint kFramePosition(364, 205);
constexpr QSize kFrameSize(449, 538);

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), open1(QtFileDialog::Purpose::Open, this),
      save1(QtFileDialog::Purpose::Save, this), sourceList_((setupUi(this), *memo1)),
      openingList_(*memo2), closingList_(*memo3) {
    move(kFramePosition);
    connect(Button1, &QPushButton::clicked, this,
            [this] { runGuarded([this] { Button1Click(Button1); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { runGuarded([this] { Button2Click(Button2); }); });
}

void TForm1::Button1Click(QObject* /*Sender*/) {
    const auto* application = static_cast<Application*>(QCoreApplication::instance());
    const QtFileDialog::Busy busy(open1);
    profile::openAndSplit({sourceList_, openingList_, closingList_}, open1,
                          application->decimalSeparator());
}

void TForm1::Button2Click(QObject* /*Sender*/) {
    const QtFileDialog::Busy busy(save1);
    profile::saveHalves(save1, openingList_, closingList_);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!frameFitted_) {
        // The window system reports its border only once the window is mapped.
        QTimer::singleShot(0, this, &TForm1::fitOuterFrame);
    }
}

void TForm1::fitOuterFrame() {
    const QSize border = frameGeometry().size() - size();
    frameFitted_ = true;
    if (!border.isEmpty()) {
        resize(kFrameSize - border);
        move(kFramePosition);
    }
}
