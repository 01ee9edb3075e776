// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableDataViewer.h"

#include "DataTabModel.h"
#include "DetailPanes.h"
#include "Form1.h"

#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "platform/Ui.h"

#include <QTableView>

namespace browser {

namespace {

TableDataViewerFactory& viewerFactory()
{
    // Built on the first call, so a factory can be installed even while other files' static
    // objects are being set up.
    static TableDataViewerFactory factory;
    return factory;
}

} // namespace

void setTableDataViewerFactory(TableDataViewerFactory factory)
{
    viewerFactory() = std::move(factory);
}

std::unique_ptr<TableDataViewer> makeTableDataViewer(Form1& form)
{
    // Calling an empty std::function would throw, hence the test.
    if (viewerFactory())
        return viewerFactory()(form);
    return std::make_unique<StandInTableDataViewer>(form);
}

StandInTableDataViewer::StandInTableDataViewer(Form1& form)
    : m_form(form)
{
}

void StandInTableDataViewer::lmsfgdata(QString& sql)
{
    const QString name = m_form.currentObjectName(ObjectType::Table);
    const QString list = Module1::getSelectList(m_form.schemaText(), name, m_form.conn());
    // With no column list the fallback is t.* and not a bare *, which Oracle rejects next to
    // another select item such as rownum.
    sql = QStringLiteral("SELECT rownum Row#,") + (list.isEmpty() ? QStringLiteral("t.*") : list)
          + QStringLiteral(" FROM ") + m_form.qualifiedName(name) + QStringLiteral(" t");
    show("TableDataGrid", sql);
}

void StandInTableDataViewer::lviewdata(QString& sql)
{
    const QString name = m_form.currentObjectName(ObjectType::View);
    const QString list = Module1::getSelectList(m_form.schemaText(), name, m_form.conn());
    sql = QStringLiteral("SELECT rownum row#, ") + (list.isEmpty() ? QStringLiteral("v.*") : list)
          + QStringLiteral(" FROM ") + m_form.qualifiedName(name) + QStringLiteral(" v");
    show("ViewDataGrid", sql);
}

void StandInTableDataViewer::lmvdata(QString& sql)
{
    sql = QStringLiteral("SELECT * FROM ") + m_form.qualifiedName(m_form.currentObjectName(ObjectType::MaterializedView));
    show("DataGridMVData", sql);
}

void StandInTableDataViewer::lsyndata(const QString& sql)
{
    show("SynDataDataGrid", sql);
}

void StandInTableDataViewer::clearSynonymData()
{
    QTableView* view = m_form.detailPanes()->dataGrid(QStringLiteral("SynDataDataGrid"));
    QAbstractItemModel* old = view->model();
    // The view lets go of the model before it is deleted. Only a model parented to the view is
    // deleted, which is how show() creates them; one owned elsewhere is left alone.
    view->setModel(nullptr);
    if (old && old->parent() == view)
        delete old;
}

void StandInTableDataViewer::lmsfgSelectData(const QString& columns)
{
    // A blank list leaves the rows already shown in place.
    if (columns.trimmed().isEmpty())
        return;
    show("TableDataGrid", QStringLiteral("SELECT rownum,") + columns + QStringLiteral(" FROM ")
                              + m_form.qualifiedName(m_form.currentObjectName(ObjectType::Table)));
}

void StandInTableDataViewer::show(const char* grid, const QString& sql)
{
    QTableView* view = m_form.detailPanes()->dataGrid(QLatin1String(grid));
    QAbstractItemModel* old = view->model();
    // Parented to the view, so the rows go with the grid and the next show() recognises them as
    // its own to delete.
    auto* rows = new DataTabModel(m_form.conn(), sql, Module1::rowLimit, view);
    QObject::connect(rows, &DataTabModel::failed, view, [view](const QString& description) {
        platform::ui::msgBox(view, description);
    });
    // The new model goes in first, so the view never points at a deleted one.
    view->setModel(rows);
    // Deleting the old rows stops their fetch if it still runs.
    if (old && old->parent() == view)
        delete old;
}

} // namespace browser
