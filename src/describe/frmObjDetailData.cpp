// SPDX-License-Identifier: GPL-3.0-or-later
#include "describe/DataViews.h"
#include "describe/frmObjDetail.h"

#include "browser/DataTabModel.h"
#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "platform/Ui.h"

#include <QDateTime>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTableView>

namespace describe {

namespace {

class DayDateModel final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole) {
            const QVariant value = QIdentityProxyModel::data(index, Qt::EditRole);
            if (value.typeId() == QMetaType::QDateTime)
                return QLocale::c().toString(value.toDateTime().date(), QStringLiteral("dd-MMM-yyyy"));
            if (value.typeId() == QMetaType::QDate)
                return QLocale::c().toString(value.toDate(), QStringLiteral("dd-MMM-yyyy"));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

std::optional<QString> dataSelectSql(const QString& owner, const QString& objectName,
                                     const QList<DataColumn>& columns, bool withClob)
{
    static const QStringList shown = {QStringLiteral("VARCHAR2"), QStringLiteral("CHAR"), QStringLiteral("NUMBER"),
                                      QStringLiteral("DATE"),     QStringLiteral("REAL"), QStringLiteral("DOUBLE"),
                                      QStringLiteral("INTEGER")};
    QStringList names;
    for (const DataColumn& column : columns) {
        if (shown.contains(column.dataType) || (withClob && column.dataType == QLatin1String("CLOB")))
            names.append(Module1::quoteIdentifier(column.name));
    }
    if (names.isEmpty())
        return std::nullopt;
    return QStringLiteral("SELECT ") + names.join(u',') + QStringLiteral(" FROM ") + Module1::quoteIdentifier(owner)
           + u'.' + Module1::quoteIdentifier(objectName);
}

QAbstractItemModel* dayDateModel(QAbstractItemModel* source, QObject* parent)
{
    auto* model = new DayDateModel(parent);
    model->setSourceModel(source);
    source->setParent(model);
    return model;
}

std::optional<QString> frmObjDetail::dataSelect(DataPane pane, const QString& objectName) const
{
    if (objectName.isEmpty())
        return std::nullopt;
    const auto rs = Module1::openQuery(
        QStringLiteral("SELECT column_name, data_type FROM sys.all_tab_columns WHERE table_name = :name AND owner = "
                       ":owner ORDER BY column_id"),
        m_connection, {{QStringLiteral("name"), objectName}, {QStringLiteral("owner"), owner()}});
    QList<DataColumn> columns;
    for (qsizetype row = 0; row < rs->rowCount(); ++row)
        columns.append({Module1::valueText(rs->value(row, 0)), Module1::valueText(rs->value(row, 1))});
    return dataSelectSql(owner(), objectName, columns, pane != DataPane::MaterializedView);
}

void frmObjDetail::openDataPane(const char* gridName, const QString& sql, bool dateFormat)
{
    QTableView* view = m_dataGrids.value(QLatin1String(gridName));
    if (QAbstractItemModel* old = view->model()) {
        view->setModel(nullptr);
        old->deleteLater(); // stops its fetch
    }
    auto* rows = new browser::DataTabModel(m_connection, sql, Module1::rowLimit, view);
    // A statement the server rejects says so.
    connect(rows, &browser::DataTabModel::failed, this, [this](const QString& description) {
        platform::ui::msgBox(this, description);
    });
    view->setModel(dateFormat ? dayDateModel(rows, view) : rows);
}

void frmObjDetail::lmsfgdata(QString& sql)
{
    try {
        if (const auto select = dataSelect(DataPane::Table, selectedName("lstTab"))) {
            sql = *select;
            openDataPane("TableDataGrid", sql, true);
        }
    } catch (const std::exception&) {
        // A failed column lookup leaves the pane as it was.
    }
}

void frmObjDetail::lmsfgSelectData(QString& columnList)
{
    if (columnList.trimmed().isEmpty())
        return;
    const QString table = selectedName("lstTab");
    if (table.isEmpty())
        return;
    openDataPane("TableDataGrid",
                 QStringLiteral("SELECT ") + columnList + QStringLiteral(" FROM ") + Module1::quoteIdentifier(owner())
                     + u'.' + Module1::quoteIdentifier(table),
                 true);
}

void frmObjDetail::lviewdata(QString& sql)
{
    try {
        if (const auto select = dataSelect(DataPane::View, selectedName("lstView"))) {
            sql = *select;
            openDataPane("ViewDataGrid", sql, false);
        }
    } catch (const std::exception&) {
    }
}

void frmObjDetail::lmvdata(QString& sql)
{
    try {
        if (const auto select = dataSelect(DataPane::MaterializedView, selectedName("lstMV"))) {
            sql = *select;
            openDataPane("DataGridMVData", sql, false);
        }
    } catch (const std::exception&) {
    }
}

void frmObjDetail::lsyndata(QString& sql)
{
    openDataPane("SynDataDataGrid", sql, false);
}

} // namespace describe
