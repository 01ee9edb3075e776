// SPDX-License-Identifier: GPL-3.0-or-later
#include "BandedReport.h"

#include "core/FillRoutines.h"
#include "db/Recordset.h"
#include "platform/Ui.h"

#include <QAction>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include <algorithm>
#include <stdexcept>

namespace datatools::report {

namespace {

// Sizes are in points here. The paint code converts them to layout units, so a font made with a
// pixel size instead would break that conversion.
QFont font(const char* family, double points, bool bold = false)
{
    QFont result(QString::fromLatin1(family));
    result.setPointSizeF(points);
    result.setBold(bold);
    return result;
}

const QFont arial = font("Arial", 8.25);

QFont courier(double points, bool bold = false)
{
    return font("Courier", points, bold);
}

// Positions and widths are in twips, 1440 to the inch and 20 to the point. They are relative to
// the left margin and to the top of the section that holds the element.
Element label(const QString& text, int left, int top, int width, const QFont& f = arial)
{
    return {Element::Kind::Label, {}, text, Code::None, left, top, width, f};
}

// The name is the handle by which Layout::setLabel finds the element after the layout is built.
// Labels such as "lblSchema" start with empty text and print blank until a caller sets them.
Element named(const char* name, const QString& text, int left, int top, int width, const QFont& f)
{
    return {Element::Kind::Label, QString::fromLatin1(name), text, Code::None, left, top, width, f};
}

// Carries no text of its own: labelText works it out at paint time, since the page count is known
// only once the rows have been paginated.
Element code(Code c, int left, int top, int width, const QFont& f = arial)
{
    return {Element::Kind::Label, {}, {}, c, left, top, width, f};
}

// The column name is kept in the element's name and looked up in the recordset when a detail row
// is painted.
Element field(const char* column, int left, int top, int width, const QFont& f = arial)
{
    return {Element::Kind::Field, QString::fromLatin1(column), {}, Code::None, left, top, width, f};
}

// A line uses only its position and width; the font merely fills the member.
Element line(int left, int top, int width)
{
    return {Element::Kind::Line, {}, {}, Code::None, left, top, width, arial};
}

// Page number, "of", page count, as most of the layouts close their pages.
QList<Element> pageOfPages(int dateLeft, int top, int pageLeft)
{
    // The three page parts sit side by side in steps of 288. With pageLeft 5760 the page number
    // starts at 5760, "of" at 6048 and the count at 6336, each ending just before the next begins.
    return {code(Code::Date, dateLeft, top, 1440), code(Code::Page, pageLeft, top, 285),
            label(QStringLiteral("of"), pageLeft + 288, top, 285), code(Code::Pages, pageLeft + 576, top, 288)};
}

int lineHeight(const Element& element)
{
    // Font size in twips plus a quarter for leading, held between 240 and 360. At 8.25 points the
    // product is 206.25 and becomes 240, 12 points gives 300, and 15 points gives 375 and becomes
    // 360.
    return std::clamp(element.font.pointSizeF() * 20 * 1.25, 240.0, 360.0);
}

// Expects a painter already scaled so that one unit is a twip. `top` is the section's top edge, to
// which the element's own offset is added.
void paintElement(QPainter& painter, const Element& element, int top, const QString& text)
{
    if (element.kind == Element::Kind::Line) {
        painter.drawLine(element.left, top + element.top, element.left + element.width, top + element.top);
        return;
    }
    QFont f = element.font;
    // The size is set in pixels because a point size would be converted by the device's resolution
    // and then scaled again by the painter. In twip units 8.25 points become 165 pixels.
    f.setPixelSize(qRound(element.font.pointSizeF() * 20));
    painter.setFont(f);
    // The text stays on one line and is clipped to the element's box, so a long value is cut at
    // the column's width instead of wrapping or running into the next column.
    painter.drawText(QRect(element.left, top + element.top, element.width, lineHeight(element)),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// Paints one band at `top`. Only the detail band is given a recordset; the others pass null and
// row 0.
void paintSection(QPainter& painter, const Section& section, int top, const db::Recordset* rows, qsizetype row,
                  int page, int pages, const QDateTime& now)
{
    for (const Element& element : section.elements) {
        QString text;
        if (element.kind == Element::Kind::Field) {
            // A field prints blank when the band has no recordset or the recordset lacks the
            // column, so a query that returns fewer columns still gives a report.
            const int index = rows ? rows->fieldIndex(element.name) : -1;
            text = index < 0 ? QString() : Module1::valueText(rows->value(row, index));
        } else if (element.kind == Element::Kind::Label) {
            text = labelText(element, page, pages, now);
        }
        paintElement(painter, element, top, text);
    }
}

int pageHeightTwips(const QPageLayout& layout)
{
    // Uses the full sheet, not the printable area, because the layout's own margin is measured
    // from the paper's edge. A Letter sheet is 792 points high, which gives 15840.
    return qRound(layout.fullRect(QPageLayout::Point).height() * 20);
}

// The shared path for preview, printer and PDF. It paginates for the device's current paper, so a
// change of page size gives new page breaks and a new page count.
void printAll(QPagedPaintDevice& device, const Layout& layout, const db::Recordset& rows, int dpi)
{
    const auto pages = paginate(layout, rows.rowCount(), pageHeightTwips(device.pageLayout()));
    // Taken once, so that the date and time agree on all pages even if painting is slow.
    const QDateTime now = QDateTime::currentDateTime();
    QPainter painter(&device);
    const double scale = dpi / 1440.0;
    // The painter's origin is the printable area's corner; the layout counts from the paper's.
    const QPointF paperOrigin = -device.pageLayout().paintRectPixels(dpi).topLeft();
    for (int i = 0; i < int(pages.size()); ++i) {
        // The device starts with its first page open, so a new page is asked for only between
        // pages; asking before the first would leave a blank sheet.
        if (i > 0)
            device.newPage();
        painter.save();
        // This shift is in device pixels, so it has to come before renderPage applies its scale.
        // The save and restore around it keep the shift from adding up page after page.
        painter.translate(paperOrigin);
        renderPage(painter, layout, rows, pages, i, now, scale);
        painter.restore();
    }
}

} // namespace

// Matches the exact name, letter case included, and changes only the first label found. An unknown
// name throws, so a misspelt one does not pass unnoticed as a blank in the printout.
void Layout::setLabel(const QString& name, const QString& text)
{
    for (Section& section : sections)
        for (Element& element : section.elements)
            if (element.name == name && element.kind == Element::Kind::Label) {
                element.text = text;
                return;
            }
    throw std::out_of_range("no report label " + name.toStdString());
}

// Unlike setLabel, this ignores letter case, accepts elements of any kind and returns null when
// nothing matches. The pointer refers into the layout's own lists, so it is good only while the
// layout lives and those lists are unchanged.
const Element* Layout::find(const QString& name) const
{
    for (const Section& section : sections)
        for (const Element& element : section.elements)
            if (element.name.compare(name, Qt::CaseInsensitive) == 0)
                return &element;
    return nullptr;
}

// Splits the rows into pages by height alone; renderPage must stack the bands in the same way for
// the result to fit. With drTable on a 15840 high sheet and a margin of 1440, the body is 15840 -
// 2880 - 360 - 435 = 12165.
std::vector<Page> paginate(const Layout& layout, qsizetype rows, int pageHeight)
{
    const auto& s = layout.sections;
    const int body = pageHeight - 2 * layout.margin - s[PageHeader].height - s[PageFooter].height;
    // At least 1, so that a layout with an empty detail band does not divide by zero.
    const int rowHeight = std::max(1, s[Detail].height);
    std::vector<Page> pages;
    qsizetype next = 0;
    // The body runs once even without rows, so an empty report still has a page with its headers
    // and footers.
    do {
        Page page;
        page.firstRow = next;
        page.reportHeader = pages.empty();
        const int room = body - (page.reportHeader ? s[ReportHeader].height : 0);
        // At least one row goes on each page, even if it is too tall; otherwise `next` would not
        // advance and the loop would not end. In the drTable example the first page has 12165 -
        // 1392 = 10773 left and takes 37 rows, later pages take 42.
        const qsizetype fit = std::max<qsizetype>(1, room / rowHeight);
        page.rowCount = std::min(fit, rows - next);
        next += page.rowCount;
        pages.push_back(page);
    } while (next < rows);
    Page& last = pages.back();
    const int used = (last.reportHeader ? s[ReportHeader].height : 0) + int(last.rowCount) * rowHeight;
    // The report footer follows the last row if there is room, else it gets a page without rows.
    // In the drTable example 79 rows fill two pages; the second uses 42 * 288 = 12096, and 528
    // more exceeds 12165, so a third page is added. An empty report keeps its footer on its single
    // page.
    if (used + s[ReportFooter].height <= body || last.rowCount == 0)
        last.reportFooter = true;
    else
        pages.push_back(Page{rows, 0, false, true});
    return pages;
}

// A code takes precedence over the label's text, which is used only for Code::None. Page numbers
// arrive already counted from 1, and date and time follow the default locale.
QString labelText(const Element& label, int page, int pages, const QDateTime& now)
{
    switch (label.code) {
    case Code::Date:
        return QLocale().toString(now.date(), QLocale::ShortFormat);
    case Code::Time:
        return QLocale().toString(now.time(), QLocale::LongFormat);
    case Code::Page:
        return QString::number(page);
    case Code::Pages:
        return QString::number(pages);
    case Code::None:
        break;
    }
    return label.text;
}

// Draws one page from the list paginate made, so layout and rows must be the ones it was made for.
// `scale` is device pixels per twip, for example 1200 / 1440 at 1200 dpi.
void renderPage(QPainter& painter, const Layout& layout, const db::Recordset& rows, const std::vector<Page>& pages,
                int pageIndex, const QDateTime& now, double scale)
{
    const Page& page = pages.at(pageIndex);
    const int number = pageIndex + 1;
    const int count = int(pages.size());
    const auto& s = layout.sections;
    painter.save();
    painter.scale(scale, scale);
    // The width is in scaled units too: 15 twips, or three quarters of a point, at any resolution.
    painter.setPen(QPen(Qt::black, 15));
    int top = layout.margin;
    const int left = layout.margin;
    // Only the left margin is moved into the painter; the top margin is already in `top`, and
    // translating it as well would count it twice.
    painter.translate(left, 0);
    if (page.reportHeader) {
        paintSection(painter, s[ReportHeader], top, nullptr, 0, number, count, now);
        top += s[ReportHeader].height;
    }
    paintSection(painter, s[PageHeader], top, nullptr, 0, number, count, now);
    top += s[PageHeader].height;
    // A page added only for the report footer has a row count of 0, so the loop is skipped while
    // its page header and footer are still drawn.
    for (qsizetype row = page.firstRow; row < page.firstRow + page.rowCount; ++row) {
        paintSection(painter, s[Detail], top, &rows, row, number, count, now);
        top += s[Detail].height;
    }
    if (page.reportFooter)
        paintSection(painter, s[ReportFooter], top, nullptr, 0, number, count, now);
    const int paperHeight = qRound(painter.device()->height() / scale);
    // The page footer stands on the bottom margin, however few rows the page has. If the bands
    // above reach further down, as with a single row too tall for the page, it moves below them
    // instead of printing over them.
    const int footerTop = std::max(top, paperHeight - layout.margin - s[PageFooter].height);
    paintSection(painter, s[PageFooter], footerTop, nullptr, 0, number, count, now);
    painter.restore();
}

// Blocks until the preview is closed. The handlers below hold `layout` and `rows` by reference,
// which works because both outlive the modal call.
void showPreview(const Layout& layout, const db::Recordset& rows, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("frmReportPreview"));
    preview.setWindowTitle(layout.caption);
    // The dialog asks for painting again when its page setup changes and when it prints, so the
    // target's resolution is read on each request.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* target) { printAll(*target, layout, rows, target->resolution()); });
    // The export button is added to the dialog's own toolbar; if none is found, the preview simply
    // opens without it.
    if (auto* toolbar = preview.findChild<QToolBar*>()) {
        QAction* pdf = toolbar->addAction(QStringLiteral("Export PDF"));
        pdf->setObjectName(QStringLiteral("actExportPdf"));
        QObject::connect(pdf, &QAction::triggered, &preview, [&] {
            const auto path = platform::ui::getSaveFileName(&preview, QStringLiteral("Export PDF"), {},
                                                            QStringLiteral("PDF files (*.pdf)"));
            // No path means the user cancelled the file dialog.
            if (!path)
                return;
            QPdfWriter writer(*path);
            writer.setTitle(layout.caption);
            writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
            // The painter lives inside printAll and ends there, so the document is finished before
            // the writer is destroyed.
            printAll(writer, layout, rows, writer.resolution());
        });
    }
    platform::ui::showModal(preview);
}

// Needs rows with a "table_name" column, and "lblSchema" set by the caller. The title must stay
// first in the report header and the column heading first in the page header, because drViews
// replaces both by index.
Layout drTable()
{
    Layout l{QStringLiteral("Table Report"), 7920, 1440, {}};
    l.sections[ReportHeader] = {1392,
                                {label(QStringLiteral("LIST OF TABLES"), 0, 0, 2220, courier(12, true)),
                                 named("lblSchema", {}, 1296, 432, 1155, courier(12, true)),
                                 label(QStringLiteral("Schema"), 0, 432, 1005, courier(12, true)), line(0, 720, 7920),
                                 label(QStringLiteral("Report Run Time"), 144, 864, 2448, courier(9.75, true)),
                                 code(Code::Time, 2880, 864, 1440)}};
    l.sections[PageHeader] = {360, {label(QStringLiteral("Table Name"), 720, 0, 1575, courier(9.75, true))}};
    l.sections[Detail] = {288, {field("table_name", 720, 0, 3600)}};
    l.sections[PageFooter] = {435, pageOfPages(0, 144, 5760)};
    l.sections[ReportFooter] = {528, {}};
    return l;
}

// The detail band is inherited unchanged, so the view names must arrive in a column called
// "table_name".
Layout drViews()
{
    // The table layout, titled for views.
    Layout l = drTable();
    l.caption = QStringLiteral("View Report");
    l.sections[ReportHeader].elements[0].text = QStringLiteral("LIST OF VIEWS");
    l.sections[PageHeader].elements[0].text = QStringLiteral("View Name");
    return l;
}

Layout drTableColumn()
{
    const QFont heading = font("Arial", 8.25, true);
    Layout l{QStringLiteral("Table and Column List"), 8655, 1440, {}};
    l.sections[ReportHeader] = {1155,
                                {label(QStringLiteral("Table and Columns"), 2959, 144, 2736, courier(12, true)),
                                 label(QStringLiteral("Schema"), 144, 576, 1296, courier(12, true)),
                                 named("lblSchema", {}, 1584, 576, 1008, courier(12, true)), line(144, 1008, 8496)}};
    l.sections[PageHeader] = {465,
                              {label(QStringLiteral("Table Name"), 288, 144, 2592, heading),
                               label(QStringLiteral("Column Name"), 3024, 144, 1728, heading),
                               label(QStringLiteral("Data Type"), 4896, 144, 870, heading),
                               label(QStringLiteral("Data Length"), 5904, 144, 1152, heading),
                               label(QStringLiteral("Precision"), 7056, 144, 870, heading)}};
    // Each field starts at the same left position as its heading in the page header; move the two
    // together to keep the columns aligned.
    l.sections[Detail] = {477,
                          {field("table_name", 288, 144, 2592), field("column_name", 3024, 144, 1728),
                           field("data_type", 4896, 144, 870), field("data_length", 5904, 144, 1008),
                           field("data_precision", 7056, 144, 726)}};
    l.sections[PageFooter] = {573, pageOfPages(144, 288, 5904)};
    l.sections[ReportFooter] = {435, {}};
    return l;
}

// The title is named "lblTitle", so a caller can replace the default text when it lists only some
// of the objects.
Layout drSchemaObjects()
{
    Layout l{QStringLiteral("List of Database Objects"), 9315, 1440, {}};
    l.sections[ReportHeader] = {1320,
                                {named("lblSchema", {}, 1440, 654, 1155, courier(12, true)),
                                 label(QStringLiteral("Schema"), 150, 654, 1005, courier(12, true)), line(150, 1089, 7920),
                                 label(QStringLiteral("Report Run Time"), 3630, 654, 2445, courier(9.75)),
                                 code(Code::Time, 6330, 669, 1440, courier(9.75)),
                                 named("lblTitle", QStringLiteral("List of All Objects"), 2138, 60, 3795, courier(15, true))}};
    l.sections[PageHeader] = {405,
                              {label(QStringLiteral("Object Type"), 300, 75, 1770, courier(12, true)),
                               label(QStringLiteral("Object Name"), 2460, 75, 2160, courier(12, true)),
                               label(QStringLiteral("Created On"), 6075, 105, 1830, courier(12, true))}};
    // The order in this list does not decide the columns: the type prints left of the name because
    // its left position is smaller.
    l.sections[Detail] = {504,
                          {field("object_name", 2445, 75, 3315, courier(9.75)),
                           field("object_type", 285, 75, 1725, courier(9.75)),
                           field("created", 6075, 75, 1830, courier(9.75))}};
    l.sections[PageFooter] = {375, {code(Code::Page, 7500, 90, 450)}};
    l.sections[ReportFooter] = {147, {}};
    return l;
}

Layout drTableConstraints()
{
    const QFont heading = font("Arial", 8.25, true);
    Layout l{QStringLiteral("Tables and Constraints"), 8790, 1440, {}};
    l.sections[ReportHeader] = {1050,
                                {label(QStringLiteral("Tables and Constraints"), 2163, 144, 4464, courier(15, true)),
                                 named("lblSchema", {}, 1584, 654, 1155, courier(12, true)),
                                 label(QStringLiteral("Schema"), 294, 654, 1005, courier(12, true)),
                                 label(QStringLiteral("Report Run Time"), 4926, 654, 1986, courier(9.75)),
                                 code(Code::Time, 7050, 669, 1440, courier(9.75))}};
    l.sections[PageHeader] = {573,
                              {label(QStringLiteral("Table Name"), 432, 144, 2592, heading),
                               label(QStringLiteral("Constraint Name"), 3168, 144, 2445, heading),
                               label(QStringLiteral("Constraint Type"), 6048, 144, 1734, heading)}};
    l.sections[Detail] = {492,
                          {field("table_name", 432, 144, 2592), field("constraint_name", 3168, 144, 2595),
                           field("constraint_type", 6048, 144, 2595)}};
    l.sections[PageFooter] = {480, pageOfPages(144, 144, 7200)};
    // With a height of 0 the report footer needs no room, so it does not push the report onto a
    // further page when the rows just fill the last one.
    l.sections[ReportFooter] = {0, {}};
    return l;
}

Layout drSequence()
{
    Layout l{QStringLiteral("Sequence Report"), 9360, 1440, {}};
    l.sections[ReportHeader] = {1245,
                                {named("lblSchema", {}, 1584, 798, 1155, courier(12, true)),
                                 label(QStringLiteral("Schema"), 294, 798, 1005, courier(12, true)),
                                 label(QStringLiteral("Report Run Time"), 3774, 798, 2445, courier(9.75)),
                                 code(Code::Time, 6474, 813, 1440, courier(9.75)),
                                 named("lblTitle", QStringLiteral("List of Sequences"), 3083, 204, 3795, courier(15, true))}};
    l.sections[PageHeader] = {585,
                              {label(QStringLiteral("Sequence Name"), 288, 144, 2160, courier(12, true)),
                               label(QStringLiteral("Next Value"), 4176, 144, 1590, courier(12, true)),
                               label(QStringLiteral("Order"), 5760, 144, 1005, courier(12, true)),
                               label(QStringLiteral("Cache Size"), 7776, 144, 1584, courier(12, true)),
                               label(QStringLiteral("Cycle"), 6768, 144, 1005, courier(12, true))}};
    // "cycle" is listed last but prints between the order and cache size columns, as its heading
    // does. The cache size value is set in by 144 from its heading.
    l.sections[Detail] = {573,
                          {field("sequence_name", 288, 144, 3888, courier(9.75)),
                           field("last_number", 4176, 144, 1575, courier(9.75)),
                           field("order_yn", 5760, 144, 1005, courier(9.75)),
                           field("Cache_size", 7920, 144, 1296, courier(9.75)),
                           field("cycle", 6768, 144, 1005, courier(9.75))}};
    l.sections[PageFooter] = {573, pageOfPages(144, 288, 7632)};
    l.sections[ReportFooter] = {360, {}};
    return l;
}

} // namespace datatools::report
