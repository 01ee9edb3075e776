// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailPanes.h"

#include "DetailLoader.h"
#include "BrowserFill.h"
#include "ImageList4.h"

#include "core/ErrorText.h"
#include "core/Sorting.h"
#include "core/StartupSettings.h"
#include "platform/CodeEditor.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"
#include "widgets/RecordsetChart.h"
#include "widgets/WaitCursor.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

namespace browser {

namespace {

using panes::ControlEntry;
using panes::Kind;

// Builds the m_pages key from a container's name and a page counted from 0: page 2 of "tbTable"
// gives "tbTable#2". Registering and looking up a page both come through here, so the two key
// forms cannot drift apart.
QString pageKey(const QString& parent, int page)
{
    return parent + QLatin1Char('#') + QString::number(page);
}

// Doubles each single quote and wraps the result in quotes, so O'NEIL becomes 'O''NEIL'. The
// temporary copy is needed because replace() edits its string in place and the argument is const.
QString sqlLiteral(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The first control put on a page decides its direction. Later controls get the layout that
// already exists, and their own sideBySide value is then ignored.
QBoxLayout* pageLayout(QWidget& page, bool sideBySide)
{
    if (auto* existing = qobject_cast<QBoxLayout*>(page.layout()))
        return existing;
    auto* layout = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(&page))
                              : static_cast<QBoxLayout*>(new QVBoxLayout(&page));
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    return layout;
}

QTabWidget* newStrip(const char* name, const QStringList& captions, QWidget* parent)
{
    auto* strip = widgets::named(new QTabWidget(parent), name);
    // A strip narrower than its captions scrolls them, whatever the desktop's style prefers, so
    // the window can be as narrow as a tile.
    strip->setUsesScrollButtons(true);
    // Pages start empty and without a layout; pageLayout() adds one when the first control
    // arrives.
    for (const QString& caption : captions)
        strip->addTab(new QWidget(strip), caption);
    return strip;
}

} // namespace

DetailPanes::DetailPanes(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The strips must exist before the controls, which look up their pages in m_pages. The closing
    // hideAll() hides each strip explicitly, otherwise the strips would appear together with the
    // pane.
    buildStrips();
    buildControls();
    hideAll();
}

DetailPanes::~DetailPanes() = default;

void DetailPanes::buildStrips()
{
    for (const panes::StripEntry& definition : panes::detailStrips()) {
        const char* name = panes::stripName(definition.type);
        QTabWidget* tabs = newStrip(name, panes::tabCaptions(definition.tabs), this);
        layout()->addWidget(tabs);
        // Stored by type index rather than in table order, which is what lets stripFor() index the
        // array directly.
        m_strips[std::size_t(indexOf(definition.type))] = tabs;
        m_byName.insert(QLatin1String(name), tabs);
        for (int i = 0; i < tabs->count(); ++i)
            m_pages.insert(pageKey(QLatin1String(name), i), tabs->widget(i));
        // Copied so that the lambda holds its own value, not a reference to the loop's entry.
        const ObjectType type = definition.type;
        // tabBarClicked also fires for the tab that is already current and stays silent when code
        // changes the tab, so a repeated click is reported and a programmatic switch is not. A
        // click beside the tabs arrives as -1 and is dropped.
        connect(tabs, &QTabWidget::tabBarClicked, this, [this, type](int tab) {
            if (tab >= 0)
                emit detailTabClicked(type, tab);
        });
    }
}

void DetailPanes::buildControls()
{
    // The order of the table matters: an inner strip or frame registers its pages while it is
    // being created, so its entry must come before the entries that name it as parent.
    for (const ControlEntry& definition : panes::detailControls()) {
        QWidget* page = pageOf(definition);
        Q_ASSERT(page);
        QWidget* control = createControl(definition);
        // Controls are created without a parent; adding them to the page's layout makes the page
        // their parent and owner.
        pageLayout(*page, definition.flags & panes::SideBySide)->addWidget(control, definition.stretch);
        m_byName.insert(QLatin1String(definition.name), control);
    }
    // These lookups need the finished m_byName, so the connections are made after the loop.
    connect(grid(QStringLiteral("msfgIndex")), &widgets::FlexGrid::cellClicked, this, &DetailPanes::on_msfgIndex_clicked);
    connect(grid(QStringLiteral("msfgTTrig")), &widgets::FlexGrid::cellClicked, this, &DetailPanes::on_msfgTTrig_clicked);
}

QWidget* DetailPanes::pageOf(const ControlEntry& definition) const
{
    return m_pages.value(pageKey(QLatin1String(definition.parent), definition.page));
}

// Creates the control and registers what others will need from it: grids and code panes go into
// their lists, inner strips and frames add their pages to m_pages. Placing it and entering its
// name in m_byName is left to buildControls().
QWidget* DetailPanes::createControl(const ControlEntry& definition)
{
    switch (definition.kind) {
    case Kind::Grid: {
        auto* grid = widgets::named(new widgets::FlexGrid, definition.name);
        // A name/value grid has two columns and one header row. Its first column is fixed unless
        // NoFixedCol is set.
        if (definition.flags & panes::NameValue) {
            grid->setCols(2);
            grid->setFixedRows(1);
            grid->setFixedCols(definition.flags & panes::NoFixedCol ? 0 : 1);
        }
        if (definition.flags & panes::Sorting) {
            // The grid is also the context object, so the connection ends with the grid its lambda
            // points to.
            connect(grid, &widgets::FlexGrid::mouseDown, grid,
                    [grid](Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
                        Module1::sortGridOnHeaderClick(*grid, Module1::gridSortOrder, x, y);
                    });
        }
        m_grids.append(grid);
        return grid;
    }
    case Kind::CodePane: {
        auto* pane = widgets::named(new platform::CodeEditor, definition.name);
        m_codePanes.append(pane);
        return pane;
    }
    case Kind::RichText:
        return widgets::named(new QTextEdit, definition.name);
    case Kind::DataGrid:
        return widgets::named(new QTableView, definition.name);
    case Kind::Chart: {
        auto* chart = widgets::named(new widgets::RecordsetChart, definition.name);
        chart->setLegend(false);
        chart->hide();
        return chart;
    }
    case Kind::ListView: {
        auto* list = widgets::named(new widgets::ListView, definition.name);
        ImageList4().installInto(*list);
        return list;
    }
    case Kind::InnerStrip: {
        QTabWidget* inner = newStrip(definition.name, panes::tabCaptions(definition.text), nullptr);
        // These pages become valid parents for later entries, exactly like the pages of a detail
        // strip.
        for (int i = 0; i < inner->count(); ++i)
            m_pages.insert(pageKey(QLatin1String(definition.name), i), inner->widget(i));
        return inner;
    }
    case Kind::Frame: {
        auto* frame = widgets::named(new QGroupBox(QLatin1String(definition.text)), definition.name);
        // A frame has a single page, so controls inside it must name page 0.
        m_pages.insert(pageKey(QLatin1String(definition.name), 0), frame);
        return frame;
    }
    }
    // Each kind returns from its case. A new Kind needs a case of its own, since reaching this
    // point is undefined behaviour.
    Q_UNREACHABLE();
}

void DetailPanes::setLoader(DetailLoader* loader)
{
    m_loader = loader;
}

// Used by the index row click; trigger text comes through the loader instead.
void DetailPanes::setConnection(db::ConnectionPtr conn)
{
    m_conn = std::move(conn);
}

void DetailPanes::setSchemaSource(std::function<QString()> source)
{
    m_schemaSource = std::move(source);
}

// The other strips are hidden before the wanted one is shown, so two never share the layout. The
// type must have a strip, as the pointer is used unchecked.
void DetailPanes::showStripFor(ObjectType type)
{
    QTabWidget* shown = stripFor(type);
    for (QTabWidget* strip : m_strips) {
        if (strip != shown) {
            strip->setVisible(false);
            strip->setEnabled(false);
        }
    }
    shown->setEnabled(true);
    shown->setVisible(true);
}

void DetailPanes::hideAll()
{
    for (QTabWidget* strip : m_strips) {
        strip->setVisible(false);
        strip->setEnabled(false);
    }
}

QTabWidget* DetailPanes::shownStrip() const
{
    // isHidden() tells whether the strip itself was hidden. isVisible() would also be false while
    // the enclosing window is not on screen.
    for (QTabWidget* strip : m_strips) {
        if (!strip->isHidden())
            return strip;
    }
    return nullptr;
}

template <typename T>
T* DetailPanes::find(const QString& name) const
{
    // An unknown name yields null from the hash, and a control of another class yields null from
    // the cast, so callers see both cases alike.
    return qobject_cast<T*>(m_byName.value(name));
}

QTabWidget* DetailPanes::strip(const QString& name) const
{
    return find<QTabWidget>(name);
}

QTabWidget* DetailPanes::stripFor(ObjectType type) const
{
    return m_strips[std::size_t(indexOf(type))];
}

widgets::FlexGrid* DetailPanes::grid(const QString& name) const
{
    return find<widgets::FlexGrid>(name);
}

platform::CodeEditor* DetailPanes::codePane(const QString& name) const
{
    return find<platform::CodeEditor>(name);
}

QTableView* DetailPanes::dataGrid(const QString& name) const
{
    // A grid is a QTableView too; data grids are the plain ones.
    QTableView* view = find<QTableView>(name);
    return qobject_cast<widgets::FlexGrid*>(view) ? nullptr : view;
}

QTextEdit* DetailPanes::richTextBox() const
{
    return find<QTextEdit>(QStringLiteral("rtbIdxText"));
}

widgets::RecordsetChart* DetailPanes::chart() const
{
    return find<widgets::RecordsetChart>(QStringLiteral("cht"));
}

widgets::ListView* DetailPanes::packageMemberList() const
{
    return find<widgets::ListView>(QStringLiteral("lstProcedurePackage"));
}

QList<QTabWidget*> DetailPanes::detailStrips() const
{
    return {m_strips.begin(), m_strips.end()};
}

QList<widgets::FlexGrid*> DetailPanes::grids() const
{
    return m_grids;
}

QList<platform::CodeEditor*> DetailPanes::codePanes() const
{
    return m_codePanes;
}

// A nonzero dba selects the DBA view, zero the ALL view. The three values go into one arg() call,
// which substitutes them in a single pass: a name that contains %3 is not expanded again.
QString DetailPanes::indexDetailQuery(const QString& indexName, const QString& owner, int dba)
{
    const QString view = dba != 0 ? QStringLiteral("SYS.DBA_INDEXES") : QStringLiteral("SYS.ALL_INDEXES");
    // The same index name can live in many schemas: the owner picks the schema's own.
    return QStringLiteral("SELECT * FROM %1 WHERE index_name = %2 AND owner = %3")
        .arg(view, sqlLiteral(indexName), sqlLiteral(owner));
}

void DetailPanes::on_msfgIndex_clicked()
{
    widgets::FlexGrid* list = grid(QStringLiteral("msfgIndex"));
    // The header row sorts; only data rows name an index.
    if (list->row() < list->fixedRows())
        return;
    // The grid shows the name as stored: a quoted mixed-case name keeps its letters.
    const QString name = list->textMatrix(list->row(), 1);
    // The row's own index owner: another schema may own an index on this table.
    QString owner = list->textMatrix(list->row(), 0);
    if (owner.isEmpty() && m_schemaSource)
        owner = m_schemaSource();
    // The connection is the one last given to setConnection(), so a click after a switch reads
    // from the new database.
    loadMsFlexGridPortrait(*grid(QStringLiteral("msfgIndexTableDetail")),
                           indexDetailQuery(name, owner, Module1::settings.dba), m_conn);
}

void DetailPanes::on_msfgTTrig_clicked()
{
    widgets::FlexGrid* list = grid(QStringLiteral("msfgTTrig"));
    if (list->row() < list->fixedRows())
        return;
    platform::CodeEditor* pane = codePane(QStringLiteral("txtTTrig2"));
    // Blanked before anything can fail, so the previous trigger's text does not stay beside the
    // newly clicked row.
    pane->setText(QStringLiteral(" "));
    const QString name = list->textMatrix(list->row(), 0);
    if (!m_loader)
        return;
    try {
        // Local to the try block, so it is destroyed before the handler shows the error.
        widgets::WaitCursor wait;
        // The schema is asked for at click time; without a source the loader gets an empty owner.
        const QString owner = m_schemaSource ? m_schemaSource() : QString();
        pane->setText(m_loader->triggerText(owner, name));
    } catch (const std::exception& e) {
        Module1::showError(list, e);
    }
}

} // namespace browser
