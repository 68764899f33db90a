#include "ColumnChoice.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>

namespace {

// Column k (from 1) as the lists show it: "2: lift_mm", or "2" without a header.
QString columnText(const profile::TableShape& shape, std::size_t k) {
    const QString number = QString::number(k);
    return k <= shape.names.size()
               ? number + QStringLiteral(": ") + QString::fromStdString(shape.names[k - 1])
               : number;
}

QComboBox* columnList(const profile::TableShape& shape, std::size_t chosen, QWidget* parent) {
    auto* list = new QComboBox(parent);
    for (std::size_t k = 1; k <= shape.columns; ++k) {
        list->addItem(columnText(shape, k));
    }
    list->setCurrentIndex(static_cast<int>(chosen - 1));
    return list;
}

} // namespace

std::optional<profile::TableColumns> QtColumnChooser::choose(const profile::TableShape& shape) {
    QDialog dialog(owner_);
    dialog.setWindowTitle(QStringLiteral("Table Columns"));
    QComboBox* angle = columnList(shape, 1, &dialog);
    QComboBox* lift = columnList(shape, 2, &dialog);
    angle->setObjectName(QStringLiteral("angleColumn"));
    lift->setObjectName(QStringLiteral("liftColumn"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(QStringLiteral("Angle column:"), angle);
    layout->addRow(QStringLiteral("Lift column:"), lift);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return profile::TableColumns{static_cast<std::size_t>(angle->currentIndex()) + 1,
                                 static_cast<std::size_t>(lift->currentIndex()) + 1};
}
