// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/DetailPaneTable.h"
#include "browser/ObjectTypes.h"
#include "db/Connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QTabWidget;
class QTableView;
class QTextEdit;

namespace platform {
class CodeEditor;
}

namespace widgets {
class FlexGrid;
class ListView;
class RecordsetChart;
} // namespace widgets

namespace browser {

class DetailLoader;

// The browser's right pane: one detail tab strip per object type (tbTable, tbView, ...) with
// their grids, code panes, data grids, the index DDL box and the user chart, of which one strip
// is shown at a time. Grids sort on a press in their header (all but the few that never did),
// and two grids of the table strip act on a row click: msfgIndex shows the index's dictionary
// row below it, msfgTTrig the trigger's CREATE text.
class DetailPanes : public QWidget {
    Q_OBJECT

public:
    explicit DetailPanes(QWidget* parent = nullptr);
    ~DetailPanes() override;

    // Not owned; must outlive the panes or be replaced. nullptr: trigger clicks show nothing.
    void setLoader(DetailLoader* loader);
    void setConnection(db::ConnectionPtr conn);
    // Gives the current schema (the schema combo's text) at the moment a row click needs it.
    void setSchemaSource(std::function<QString()> source);

    // Shows and enables the type's strip; every other strip is hidden and disabled.
    void showStripFor(ObjectType type);
    void hideAll();
    // The strip shown, or nullptr while none is.
    QTabWidget* shownStrip() const;

    // Lookups by objectName; nullptr when there is no such control of that kind.
    QTabWidget* strip(const QString& name) const; // detail strips and the two inner strips
    QTabWidget* stripFor(ObjectType type) const;
    widgets::FlexGrid* grid(const QString& name) const;
    platform::CodeEditor* codePane(const QString& name) const;
    QTableView* dataGrid(const QString& name) const;
    QTextEdit* richTextBox() const;              // rtbIdxText
    widgets::RecordsetChart* chart() const;      // cht
    widgets::ListView* packageMemberList() const; // lstProcedurePackage

    QList<QTabWidget*> detailStrips() const; // in object-type order
    QList<widgets::FlexGrid*> grids() const;
    QList<platform::CodeEditor*> codePanes() const;

    // The row clicks of the table strip's index and trigger grids.
    void on_msfgIndex_clicked();
    void on_msfgTTrig_clicked();

    // The index row's dictionary lookup: every column of the index's row for that owner.
    static QString indexDetailQuery(const QString& indexName, const QString& owner, int dba);

signals:
    // The user clicked a tab of a detail strip (its index, counted from 0).
    void detailTabClicked(browser::ObjectType type, int tab);

private:
    void buildStrips();
    void buildControls();
    QWidget* createControl(const panes::ControlEntry& definition);
    QWidget* pageOf(const panes::ControlEntry& definition) const;
    template <typename T>
    T* find(const QString& name) const;

    std::array<QTabWidget*, kObjectTypeCount> m_strips{};
    QHash<QString, QWidget*> m_byName;
    // The container of each strip page and frame, by "<parent>#<page>".
    QHash<QString, QWidget*> m_pages;
    QList<widgets::FlexGrid*> m_grids;
    QList<platform::CodeEditor*> m_codePanes;
    DetailLoader* m_loader = nullptr;
    db::ConnectionPtr m_conn;
    std::function<QString()> m_schemaSource;
};

} // namespace browser
