// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <optional>

class QPlainTextEdit;
class QStackedLayout;

namespace db {
class Recordset;
}

namespace widgets {
class PlanTree;
}

namespace monitors {

// The plan of the statement another session runs. From server version 10 on it is the plan
// that session's own cursor runs with, as DBMS_XPLAN writes it ("txtPlan"); explaining the
// text here would parse it in this session's schema, with this session's settings. Before
// version 10 the statement is explained anew ("vbPlan"). MonitorWindow::queueSessionCursor
// and MonitorWindow::queueSessionPlan fill it.
class SessionPlanPane : public QWidget {
    Q_OBJECT
public:
    struct Cursor {
        QString sqlId;
        qint64 childNumber = 0;
    };

    explicit SessionPlanPane(QWidget* parent = nullptr);

    // The cursor a session runs now (':sid', ':serial'), and that cursor's plan as the server
    // keeps it (':sql_id', ':child_number').
    static QString currentCursorSql();
    static QString cursorPlanSql();

    widgets::PlanTree* tree() const { return m_tree; }

    // The cursor of the statement the window shows; none when the session runs no statement.
    const std::optional<Cursor>& sessionCursor() const { return m_cursor; }
    void setSessionCursor(std::optional<Cursor> cursor) { m_cursor = std::move(cursor); }

    // Which plan is in front: the explained one or the cursor's.
    void showExplained();
    void showCursorPlan();
    QPlainTextEdit* cursorPlanText() const { return m_text; }
    // DBMS_XPLAN's lines, one a row.
    void setCursorPlan(const db::Recordset& rs);
    // Empties both plans and forgets the cursor.
    void clear();

private:
    QStackedLayout* m_panes;
    widgets::PlanTree* m_tree;
    QPlainTextEdit* m_text;
    std::optional<Cursor> m_cursor;
};

} // namespace monitors
