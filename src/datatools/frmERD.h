// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/Form1.h"
#include "core/ToolWindow.h"

#include <QList>
#include <QString>

#include <array>

class QAction;
class QScrollArea;
class QToolBar;

namespace widgets {
class ListView;
}

namespace datatools {
class DiagramCanvas;
}

// A quick entity-relationship diagram: a table in the centre box and, nine at a time, the
// tables linked to it by foreign keys in boxes around it, each joined to the centre by a line
// with a dot at the referencing table's end. A double click on a box opens its table's diagram.
class frmERD final : public ToolWindow, public browser::DiagramWindow {
    Q_OBJECT
public:
    static constexpr int relatedBoxes = 9;
    enum ToolbarButton { NextButton = 1, PreviousButton = 2, CloseButton = 4 };

    // A table linked to the centre table: "FK" for a parent, "PK" for a child.
    struct Relation {
        QString table;
        QString owner;
        QString tag;
        friend bool operator==(const Relation&, const Relation&) = default;
    };
    // Where a related box's connector has its dot.
    enum class Dot { None, AtRelated, AtCentre };

    explicit frmERD(QWidget* parent = nullptr);
    ~frmERD() override;

    void setTxt(const QString& tableName) override;
    const QString& centreTable() const { return m_centreTable; }

    // Binds :table_name and :owner; parents ("FK") before children ("PK"), each by name.
    static QString relationSql();

    // Builds the diagram afresh for the inputs given; the window runs it each time it is shown.
    void openDiagram();
    void on_tbr_buttonClick(int index);
    // Opens a diagram of the table in box k, modal over this one; returns it.
    frmERD* on_lv_dblClick(int box);

    const QList<Relation>& relations() const { return m_relations; }
    int pageOffset() const { return m_pageOffset; }
    Dot dotOf(int box) const;

    QToolBar* tbr;
    std::array<QAction*, 5> tbrButtons{};   // by button index; 3 is the separator
    QScrollArea* scrollArea;
    std::array<widgets::ListView*, relatedBoxes + 1> lv{};

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void loadRelations();
    void showRelationPage(int offset);
    void fillTableBox(const QString& table, const QString& owner, int box, bool centre);
    void showBox(int box, const Relation& relation);

    datatools::DiagramCanvas* m_canvas;
    QString m_centreTable;
    QList<Relation> m_relations;   // related tables only; the centre is not among them
    qint32 m_pageOffset = 0;
};
