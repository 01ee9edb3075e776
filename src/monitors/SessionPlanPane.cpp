// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/SessionPlanPane.h"

#include "core/FillRoutines.h"
#include "widgets/Named.h"
#include "widgets/PlanTree.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QStackedLayout>

using widgets::named;

namespace monitors {

// Stacks a tree for an explained plan and a read-only text box for a cursor's plan, with the tree
// in front at first. Filling and showing are separate steps: setCursorPlan does not bring its text
// forward, and the two show methods load nothing. The fixed font without wrapping keeps the plan's
// text columns aligned.
SessionPlanPane::SessionPlanPane(QWidget* parent)
    : QWidget(parent)
    , m_panes(new QStackedLayout(this))
    , m_tree(named(new widgets::PlanTree(this), "vbPlan"))
    , m_text(named(new QPlainTextEdit(this), "txtPlan"))
{
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_panes->addWidget(m_tree);
    m_panes->addWidget(m_text);
}

// Oracle can reuse a sid once its session ends; serial# keeps a later session from being taken for
// this one.
QString SessionPlanPane::currentCursorSql()
{
    return QStringLiteral("SELECT sql_id, sql_child_number FROM v$session WHERE sid = :sid AND serial# = :serial");
}

QString SessionPlanPane::cursorPlanSql()
{
    return QStringLiteral("SELECT plan_table_output FROM TABLE(DBMS_XPLAN.DISPLAY_CURSOR(:sql_id, :child_number))");
}

void SessionPlanPane::showExplained()
{
    m_panes->setCurrentWidget(m_tree);
}

void SessionPlanPane::showCursorPlan()
{
    m_panes->setCurrentWidget(m_text);
}

void SessionPlanPane::setCursorPlan(const db::Recordset& rs)
{
    QStringList lines;
    for (qsizetype row = 0; row < rs.rowCount(); ++row)
        lines << Module1::valueText(rs.value(row, 0));
    m_text->setPlainText(lines.join(QLatin1Char('\n')));
}

// Whichever pane is in front stays there.
void SessionPlanPane::clear()
{
    m_cursor.reset();
    m_tree->clear();
    m_text->clear();
}

} // namespace monitors
