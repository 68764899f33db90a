/*
 * Lays a page of text, plot and tables onto a paged device, and sends it to a printer or to a PDF
 * file. Both routes end in the same painting routine, so paper and PDF share one layout. A PDF is
 * rendered wholly in memory before the disk is touched, and a failed write comes back as text.
 */
#include "PrintedPages.h"

#include "QtFileDialog.h"
#include "QtText.h"
#include "platform/FileReplacement.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

namespace {

constexpr int kPdfResolution = 300;
// The plot's share of the first page's height, below the heading.
constexpr double kPlotShare = 0.4;

// The font of `points` points, bold where `bold`, on `painter`'s device.
QFont printedFont(double points, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// Works down the page with y, the top of the next free line in device units, which both lambdas
// advance through their reference captures. Only table rows start a new page.
void paintPage(QPagedPaintDevice& device, const PrintedPage& page) {
    QPainter painter(&device);
    const QRectF area = painter.viewport();
    const double margin = area.width() * 0.05;
    const QRectF content = area.adjusted(margin, margin, -margin, -margin);
    double y = content.top();
    const auto line = [&](const QString& text, const QFont& font) {
        painter.setFont(font);
        // Metrics are taken for the device, so that point sizes turn into its own units whatever
        // its resolution; drawText places the baseline, hence the ascent added to y.
        const QFontMetricsF metrics(font, &device);
        painter.drawText(QPointF(content.left(), y + metrics.ascent()), text);
        y += metrics.lineSpacing();
    };
    line(page.title, printedFont(14, true));
    for (const QString& heading : page.heading) {
        line(heading, printedFont(9));
    }
    y += content.height() * 0.01;
    if (!page.panes.empty()) {
        const QRectF plot(content.left(), y, content.width(), content.height() * kPlotShare);
        paintLiftPlot(painter, plot, page.panes, PlotView{});
        y = plot.bottom() + content.height() * 0.02;
    }
    const QFont cells = printedFont(8);
    const QFont headers = printedFont(8, true);
    const QFontMetricsF metrics(cells, &device);
    const double gap = metrics.horizontalAdvance(QStringLiteral("  "));
    for (const PrintedTable& table : page.tables) {
        // Each column as wide as its widest cell.
        std::vector<double> widths(static_cast<std::size_t>(table.header.size()), 0);
        const auto measure = [&](const QStringList& row) {
            for (qsizetype c = 0; c < row.size() && c < table.header.size(); ++c) {
                auto& width = widths[static_cast<std::size_t>(c)];
                // Plain cells are measured in the bold header font too. Cells beyond the header's
                // length have no width entry, so they are neither measured nor drawn.
                width = std::max(width, QFontMetricsF(headers, &device).horizontalAdvance(row[c]));
            }
        };
        measure(table.header);
        for (const QStringList& row : table.rows) {
            measure(row);
        }
        const auto cellsRow = [&](const QStringList& row, const QFont& font) {
            // Checked before the row is drawn, so a row is never split between pages. The column
            // headers are not repeated on the new page.
            if (y + metrics.lineSpacing() > content.bottom()) {
                device.newPage();
                y = content.top();
            }
            painter.setFont(font);
            double x = content.left();
            for (qsizetype c = 0; c < row.size() && c < table.header.size(); ++c) {
                painter.drawText(QPointF(x, y + metrics.ascent()), row[c]);
                x += widths[static_cast<std::size_t>(c)] + gap;
            }
            y += metrics.lineSpacing();
        };
        cellsRow(table.header, headers);
        for (const QStringList& row : table.rows) {
            cellsRow(row, cells);
        }
        y += metrics.lineSpacing();
    }
}

QByteArray pdfOf(const PrintedPage& page, QPageSize::PageSizeId size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own scope so that the PDF is finished and the writer gone before
        // the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setPageSize(QPageSize(size));
        writer.setTitle(page.title);
        writer.setCreator(QStringLiteral("lift"));
        paintPage(writer, page);
    }
    return bytes;
}

void askAndPrintPage(QPrinter& printer, QWidget* owner, const PrintedPage& page) {
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() == QDialog::Accepted) {
        paintPage(printer, page);
    }
}

QString askAndSavePdf(QtFileDialog& dialog, const PrintedPage& page) {
    dialog.setFilter(kPdfFilter);
    // Cancelling returns the same empty text as success, so the caller sees no error.
    if (!dialog.execute()) {
        return {};
    }
    QString path = qtText(dialog.fileName());
    // Any extension typed is kept: "cam" becomes "cam.pdf", while "cam.v2" stays as it is.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".pdf");
    }
    // The filter's index picks the paper, so the order of kPdfFilter and pdfPageSize must agree.
    // The array must outlive the write, as the view below points into its bytes.
    const QByteArray pdf = pdfOf(page, pdfPageSize(dialog.chosenFilter()));
    const profile::NewFile file{QDir::toNativeSeparators(path).toUtf8().toStdString(),
                                profile::wholeText(std::string_view(
                                    pdf.constData(), static_cast<std::size_t>(pdf.size())))};
    // A true result from the replacement means failure.
    return profile::replaceTextFiles({&file, 1}) ? QStringLiteral("Could not write %1").arg(path)
                                                 : QString();
}
