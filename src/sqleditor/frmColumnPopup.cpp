// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmColumnPopup.h"

#include "db/Recordset.h"
#include "widgets/ListView.h"

// Fills a completion popup from the query stored by setQuery and turns the chosen row into the
// text to insert. The query has to be set before popListView runs, as the SQL and its binds are
// read from the member.
frmColumnPopup::frmColumnPopup(QWidget* parent)
    : CompletionPopup("lstPopUp", 7260, 3090, parent)
{
    setObjectName(QStringLiteral("frmColumnPopup"));
}

void frmColumnPopup::popListView(const QString& kind)
{
    widgets::ListView* lstPopUp = list();
    // Clearing comes before the query, so one that throws or finds no row leaves an empty list
    // instead of another name's members.
    lstPopUp->clear();
    lstPopUp->clearColumnHeaders();
    const std::unique_ptr<db::Recordset> rs = Module1::openQuery(m_query.sql, connection(), m_query.binds);
    if (rs->rowCount() == 0)
        return;
    const bool procedures = kind == QLatin1String("P");
    if (procedures) {
        lstPopUp->addColumnHeader(QStringLiteral("Procedure/Function Name"), 7000);
    } else {
        lstPopUp->addColumnHeader(QStringLiteral("Column Name"), 3000);
        for (const char* header : {"Data Type", "Precision", "Length", "Scale"})
            lstPopUp->addColumnHeader(QLatin1String(header), 1000); // all five fit the popup's width
    }
    for (qsizetype row = 0; row < rs->rowCount(); ++row) {
        QStringList details;
        // The fieldCount test lets a shorter result through: with three fields only fields 1 and 2
        // become details.
        if (!procedures)
            for (int field = 1; field < 5 && field < rs->fieldCount(); ++field)
                details.append(Module1::valueText(rs->value(row, field)));
        lstPopUp->addItem(Module1::valueText(rs->value(row, 0)), details);
    }
}

QString frmColumnPopup::insertionText(const QTreeWidgetItem& row, bool) const
{
    return row.text(0) + QLatin1Char(' ');
}
