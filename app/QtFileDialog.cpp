/*
 * Runs a file dialog and keeps the accepted path and filter index for the caller to read
 * afterwards. A preset answer and an accepted dialog both end in chose(), so they leave the same
 * state, while a cancelled dialog changes neither value. The kept path is preselected at the next
 * showing.
 */
#include "QtFileDialog.h"
#include "QtText.h"

#include <QDir>
#include <QFileDialog>

#include <algorithm>
#include <utility>

QStringList qtNameFilters(std::string_view filter) {
    const QStringList parts = qtText(filter).split(u'|');
    QStringList filters;
    // Parts go in pairs, so a description left without a pattern is dropped: "A|*.a;*.b|B" gives
    // only "A (*.a *.b)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') +
                       u')';
    }
    return filters;
}

bool QtFileDialog::execute() {
    if (!presetAnswer_.isEmpty()) {
        // The exchange empties the preset, so it answers this call only.
        return chose(std::exchange(presetAnswer_, QString()), presetFilter_);
    }
    QFileDialog dialog(owner_, caption_);
    // The system's dialog where there is one (Qt's own under Qt::AA_DontUseNativeDialogs).
    if (purpose_ != Purpose::SaveAsking) {
        dialog.setOptions(QFileDialog::DontConfirmOverwrite);
    }
    dialog.setAcceptMode(purpose_ == Purpose::Open ? QFileDialog::AcceptOpen
                                                   : QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters_);
    if (!fileName_.isEmpty()) {
        dialog.selectFile(fileName_);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    // A filter missing from the list has index -1, which is held at 0.
    return chose(dialog.selectedFiles().constFirst(),
                 static_cast<int>(
                     std::max<qsizetype>(nameFilters_.indexOf(dialog.selectedNameFilter()), 0)));
}

std::string QtFileDialog::fileName() const {
    return QDir::toNativeSeparators(fileName_).toUtf8().toStdString();
}

bool QtFileDialog::chose(const QString& path, int filter) {
    fileName_ = path;
    chosenFilter_ = filter;
    return true;
}
