// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QString>

#include <array>
#include <vector>

class QPainter;
class QWidget;

namespace db {
class Recordset;
}

// A small banded report: five sections (report header, page header, detail once per row,
// page footer, report footer) of labels, fields bound to columns by name and lines, placed in
// twips. Each run builds its own layout, so open reports never share one.
namespace datatools::report {

enum class Code { None, Date, Time, Page, Pages };

struct Element {
    enum class Kind { Label, Field, Line };
    Kind kind = Kind::Label;
    QString name;      // a label's control name, or the column a field shows
    QString text;      // a label's fixed text
    Code code = Code::None;
    int left = 0, top = 0, width = 0;
    QFont font;
};

enum Band { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };

struct Section {
    int height = 0;
    QList<Element> elements;
};

struct Layout {
    QString caption;
    int width = 0;
    int margin = 1440;
    std::array<Section, 5> sections;

    // Sets the text of a named label; throws std::out_of_range when there is none.
    void setLabel(const QString& name, const QString& text);
    const Element* find(const QString& name) const;
};

// The rows one page prints and the sections around them.
struct Page {
    qsizetype firstRow = 0;
    qsizetype rowCount = 0;
    bool reportHeader = false;
    bool reportFooter = false;
};

// Splits `rows` detail rows over pages of `pageHeight` twips (paper height, margins included).
// Every page has at least one detail row while rows remain, even when a band is taller than
// the page.
std::vector<Page> paginate(const Layout& layout, qsizetype rows, int pageHeight);

// A label's text: its fixed text, or the date, time, page number or page count it stands for.
QString labelText(const Element& label, int page, int pages, const QDateTime& now);

// Paints one page at the painter's origin, one twip being `scale` device units.
void renderPage(QPainter& painter, const Layout& layout, const db::Recordset& rows, const std::vector<Page>& pages,
                int pageIndex, const QDateTime& now, double scale);

// Shows the report in a modal print preview, with printing and a PDF export.
void showPreview(const Layout& layout, const db::Recordset& rows, QWidget* parent);

// The five schema report layouts, built fresh for each run.
Layout drTable();
Layout drViews();
Layout drTableColumn();
Layout drSchemaObjects();
Layout drTableConstraints();
Layout drSequence();

} // namespace datatools::report
