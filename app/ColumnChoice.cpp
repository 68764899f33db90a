/*
 * Builds and runs the modal dialog that turns a table's shape into a reading choice: which columns
 * hold the angle and the lift, and whether the rows are taken again on an even step. The column
 * lists are made only for a table of more than two columns; otherwise the choice keeps its default
 * columns. The same step parser drives the OK button while the user types and the result after
 * acceptance, so the two cannot disagree. Cancelling gives no choice, which differs from a choice
 * with nothing set.
 */
#include "ColumnChoice.h"

#include "analysis/ProfileFacts.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Column k (from 1) as the lists show it: "2: lift_mm", or "2" without a header.
QString columnText(const profile::TableShape& shape, std::size_t k) {
    // k must be at least 1, since the name is read at k - 1. A k beyond the names shows only its
    // number, so a header shorter than the rows is no error.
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
    // Columns count from 1 and list entries from 0: chosen 2 selects entry 1.
    list->setCurrentIndex(static_cast<int>(chosen - 1));
    return list;
}

// The even step written in `field`: none when it is empty; 0 when it is no number greater than 0.
std::optional<double> evenStep(const QLineEdit& field) {
    const std::string text = field.text().trimmed().toStdString();
    if (text.empty()) {
        return std::nullopt;
    }
    return profile::parseFactNumber(text, true).value_or(0);
}

} // namespace

std::optional<profile::TableChoice> QtTableChooser::choose(const profile::TableShape& shape) {
    QDialog dialog(owner_);
    dialog.setWindowTitle(QStringLiteral("Read Table"));
    auto* layout = new QFormLayout(&dialog);
    QComboBox* angle = nullptr;
    QComboBox* lift = nullptr;
    // With two columns or fewer both pointers stay null, which the result below takes as "no
    // column choice made".
    if (shape.columns > 2) {
        angle = columnList(shape, 1, &dialog);
        lift = columnList(shape, 2, &dialog);
        angle->setObjectName(QStringLiteral("angleColumn"));
        lift->setObjectName(QStringLiteral("liftColumn"));
        layout->addRow(QStringLiteral("Angle column:"), angle);
        layout->addRow(QStringLiteral("Lift column:"), lift);
    }
    auto* step = new QLineEdit(&dialog);
    step->setObjectName(QStringLiteral("evenStep"));
    step->setPlaceholderText(QStringLiteral("empty: the rows as they are"));
    auto* interpolation = new QComboBox(&dialog);
    interpolation->setObjectName(QStringLiteral("interpolation"));
    // The second argument is the word handed to interpolationNamed() after OK, whose result is
    // dereferenced, so it must be a name that function knows. The shown text can change freely.
    interpolation->addItem(QStringLiteral("pchip (keeps the shape)"), QStringLiteral("pchip"));
    interpolation->addItem(QStringLiteral("linear"), QStringLiteral("linear"));
    interpolation->addItem(QStringLiteral("spline (may overshoot)"), QStringLiteral("spline"));
    layout->addRow(QStringLiteral("Even step (deg):"), step);
    layout->addRow(QStringLiteral("Interpolation:"), interpolation);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(step, &QLineEdit::textChanged, &dialog, [step, buttons] {
        // An empty field gives none, which counts as 1 here and keeps OK enabled; "abc" gives 0
        // and disables it.
        buttons->button(QDialogButtonBox::Ok)->setEnabled(evenStep(*step).value_or(1) > 0);
    });
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    profile::TableChoice choice;
    if (angle && lift) {
        // Back from list entries to columns counted from 1: entry 0 is column 1.
        choice.columns = {static_cast<std::size_t>(angle->currentIndex()) + 1,
                          static_cast<std::size_t>(lift->currentIndex()) + 1};
    }
    if (const std::optional<double> chosen = evenStep(*step)) {
        const std::string word = interpolation->currentData().toString().toStdString();
        choice.resampling = profile::Resampling{*chosen, *profile::interpolationNamed(word)};
    }
    return choice;
}
