#pragma once

#include "LiftPlotPainter.h"

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;
class QPrinter;
class QWidget;
class QtFileDialog;

// What a window prints: a title, heading lines, plot panes, then tables of rows under their
// headers. Text stays text and the plot stays vectors on a PDF.
struct PrintedTable {
    QStringList header;
    std::vector<QStringList> rows;
};

struct PrintedPage {
    QString title;
    QStringList heading;
    std::vector<PlotPane> panes;
    std::vector<PrintedTable> tables;
};

// Paints `page` on `device` (a printer or a PDF writer): the title, the heading, the panes over
// the upper part of the page, the tables under them, carried on to further pages where they do
// not fit.
void paintPage(QPagedPaintDevice& device, const PrintedPage& page);

// The page as a PDF on paper of `size` (A4 or Letter), titled `title`.
QByteArray pdfOf(const PrintedPage& page, QPageSize::PageSizeId size);

// The Save PDF dialog's filter: a page size each, A4 first.
inline constexpr const char* kPdfFilter = "PDF, A4 paper|*.pdf|PDF, Letter paper|*.pdf";

// The page size the Save PDF dialog's filter `index` chose.
inline QPageSize::PageSizeId pdfPageSize(int index) {
    return index == 1 ? QPageSize::Letter : QPageSize::A4;
}

// Print...: the system's print dialog on `printer` over `owner`, then `page` printed; nothing
// where the dialog was cancelled.
void askAndPrintPage(QPrinter& printer, QWidget* owner, const PrintedPage& page);

// Save PDF...: asks `dialog` for a file (its filter the paper; a name without an extension takes
// .pdf) and writes the page there, all or nothing; what went wrong, or empty.
QString askAndSavePdf(QtFileDialog& dialog, const PrintedPage& page);
