// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/DetailLoader.h"
#include "core/FillRoutines.h"
#include "db/Connection.h"

#include <QString>

#include <functional>

class Form1;
class QTableView;

namespace platform {
class CodeEditor;
}

namespace widgets {
class FlexGrid;
}

namespace browser {

// How a source pane begins: "CREATE OR REPLACE " and, for functions and type headers, one
// blank more before the stored first line.
enum class SourceLead { Plain, ExtraBlank };

// The "Space" tab: one row per data or temp file of the tablespace bound to :tablespace.
QString tablespaceFilesSql();

// The stored source lines of one unit part in line order, joined; empty when it has none.
QString unitSourceLines(const QString& owner, const QString& name, const QString& type, const db::ConnectionPtr& conn,
                        int dba);
// The stored source of one unit part in line order, as one text behind its CREATE OR REPLACE
// lead; empty when the unit has no lines. One query; the lines are joined once.
QString unitSourceText(const QString& owner, const QString& name, const QString& type, SourceLead lead,
                       const db::ConnectionPtr& conn, int dba);

// Replaces a code pane's text with its colouring paused, so a long unit shows at once.
void setPaneText(platform::CodeEditor& pane, const QString& text);

// The browser's detail loaders: fill the shown tab of a type's pane (every tab for the types
// that load all at once) from the window's catalogue, which the caller has just rebuilt for
// the object.
class PaneLoader final : public DetailLoader {
public:
    explicit PaneLoader(Form1& form);

    void loadDetail(ObjectType type, const QString& objectName, int detailTab) override;
    QString triggerText(const QString& owner, const QString& name) override;

    // The types whose panes load every tab at each selection (a tab click loads nothing).
    static bool loadsAllTabs(ObjectType type);

private:
    void loadTable(const QString& name, int tab);
    QString tableScript(const QString& name);
    void loadView(const QString& name, int tab);
    void loadMaterializedView(const QString& name, int tab);
    void loadSynonym(const QString& name, int tab);
    QString synonymTargetDdl(const QString& name);
    void loadDbLink(const QString& name);
    // The owner whose synonym or link of that name is selected: PUBLIC or the schema, as the
    // list shows it. The tree does not tell: its link node stands for the schema's own link
    // when there is one, else for the PUBLIC one.
    QString listedOwner(ObjectType type, const QString& name);
    void loadFunction(const QString& name, int tab);
    void loadProcedure(const QString& name, int tab);
    void loadPackage(const QString& name, int tab);
    void loadType(const QString& name);
    void loadTrigger(const QString& name);
    void loadIndex(const QString& name, int tab);
    void loadSequence(const QString& name);
    void loadUser(int tab);
    void loadUserObjectChart();
    void loadTablespace(const QString& name);
    void loadJava(const QString& name, int tab);
    void loadQueue(const QString& name, int tab);
    void loadOtherType(ObjectType type, int tab);

    void showSource(const char* pane, const QString& name, const QString& type, SourceLead lead);
    // Shows the text `read` returns in a code pane. A read that is stopped or fails empties the
    // pane, so it never shows the previous object's code under the name now selected.
    void fillCodePane(const char* name, const std::function<QString()>& read);
    void grid(const char* name, const QString& sql);
    void portrait(const char* name, const QString& sql, const Module1::BindValues& binds = {});
    widgets::FlexGrid& flexGrid(const char* name) const;
    platform::CodeEditor& codePane(const char* name) const;
    QString schema() const;
    const db::ConnectionPtr& conn() const;

    Form1& m_form;
};

} // namespace browser
