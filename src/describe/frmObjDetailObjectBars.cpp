// SPDX-License-Identifier: GPL-3.0-or-later
// The object toolbars above the lists of both strips: drops, compiles, state changes, the
// server's queue and Resource Manager calls, and the dialogs that create objects.
#include "describe/frmObjDetail.h"

#include "browser/BrowserFill.h"
#include "browser/frmFilterObject.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/ObjectRoutines.h"
#include "core/PendingWork.h"
#include "core/SqlRoutines.h"
#include "core/ToolDialog.h"
#include "core/WindowInterfaces.h"
#include "describe/ObjectStatements.h"
#include "platform/Ui.h"
#include "widgets/ButtonBar.h"
#include "widgets/ListView.h"
#include "widgets/WaitCursor.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>
#include <QTreeWidgetItem>

#include <stdexcept>

namespace describe {

namespace st = statements;

namespace {

using Handler = void (frmObjDetail::*)(int);

// A toolbar above its list: its buttons as widgets::makeButtonBar reads them.
struct ObjectBar {
    const char* name;
    const char* list;
    const char* buttons;
    Handler handler;
};

constexpr ObjectBar objectBars[] = {
    {"tbarTable", "lstTab",
     "Drop table|Truncate table|Analyze table|Add constraint|Grant|Create index|Create table|Rename table|Clear Filter",
     &frmObjDetail::tbarTable_ButtonClick},
    {"tbrView", "lstView", "Drop view|Recompile view|Compile All Views", &frmObjDetail::tbrView_ButtonClick},
    {"tbrSyn", "lstSyn", "Create synonym|Drop synonym|Filter on Synonym", &frmObjDetail::tbrSyn_ButtonClick},
    {"tbrIdx", "lstIdx", "[Create]|[Drop]|[Rebuild]", &frmObjDetail::tbrIdx_ButtonClick},
    {"tbrTrig", "lstTrig",
     "Drop trigger|Load trigger in PL/SQL Editor|Enable trigger|Disable trigger|Enable all triggers|"
     "Disable all triggers",
     &frmObjDetail::tbrTrig_ButtonClick},
    {"tbrSeq", "lstSeq", "[Create]|[Drop]", &frmObjDetail::tbrSeq_ButtonClick},
    {"tbrTbsp", "lstTblspace",
     "Drop tablespace|Create tablespace|Rename tablespace|Coalesce tablespace|View objects owned by tablespace",
     &frmObjDetail::tbrTbsp_ButtonClick},
    {"tbrMV", "lstMV", "Create Materialized View|Drop Materialized View", &frmObjDetail::tbrMV_ButtonClick},
    {"tbrDbLink", "lstDbLink", "[Create]|[Drop]", &frmObjDetail::tbrDbLink_ButtonClick},
    {"tbrRBS", "lstRBS",
     "Create rollback segment|Drop rollback segment|Rollback segment online|Rollback segment offline",
     &frmObjDetail::tbrRBS_ButtonClick},
    {"tbrDir", "lstDir", "Create directory|Drop directory", &frmObjDetail::tbrDir_ButtonClick},
    {"tbrLibrary", "lstLib", "Create library|Drop library", &frmObjDetail::tbrLibrary_ButtonClick},
    {"tbrQueue", "lstQue", "Create advanced queue|Drop queue|Start Enqueue|Stop Enqueue|Start Dequeue|Stop Dequeue",
     &frmObjDetail::tbrQueue_ButtonClick},
    {"tbrCluster", "lstCluster", "Create cluster|Drop cluster", &frmObjDetail::tbrCluster_ButtonClick},
    {"tbrConstraints", "lstConstraint",
     "Create constraint|Drop constraint|Enable constraint|Disable constraint|Enable all constraints|"
     "Disable all constraints",
     &frmObjDetail::tbrConstraints_ButtonClick},
    {"tbrCG", "lstConsumerGroup", "Create consumer group|Delete consumer group|Validate and submit pending area",
     &frmObjDetail::tbrCG_ButtonClick},
};

const ObjectBar* objectBar(const QString& name)
{
    for (const ObjectBar& bar : objectBars) {
        if (name == QLatin1String(bar.name))
            return &bar;
    }
    return nullptr;
}

bool ask(QWidget* parent, const QString& text, const QString& title = {},
         platform::ui::Buttons buttons = platform::ui::Buttons::YesNo)
{
    const auto answer = platform::ui::msgBox(parent, text, buttons, platform::ui::Icon::Question, title);
    return answer == platform::ui::Answer::Yes || answer == platform::ui::Answer::Ok;
}

std::function<void(QDialog&)> presetStr(const QString& text)
{
    return [text](QDialog& dialog) {
        if (auto* tool = qobject_cast<ToolDialog*>(&dialog))
            tool->setStr(text);
    };
}

} // namespace

void frmObjDetail::buildObjectToolbars()
{
    for (const ObjectBar& entry : objectBars) {
        QWidget* objects = list(entry.list);
        QWidget* page = objects->parentWidget();
        const QString name = QLatin1String(entry.name);
        QToolBar* bar = widgets::makeButtonBar(name, QLatin1String(entry.buttons),
                                               [this, handler = entry.handler](int index) { (this->*handler)(index); });
        bar->setParent(page);
        auto* layout = qobject_cast<QBoxLayout*>(page->layout());
        layout->insertWidget(layout->indexOf(objects), bar);
    }
}

bool frmObjDetail::pressObjectToolbarButton(const QString& toolbarName, int buttonIndex)
{
    const ObjectBar* entry = objectBar(toolbarName);
    if (entry)
        (this->*(entry->handler))(buttonIndex);
    return entry != nullptr;
}

// --- shared steps

QStringList frmObjDetail::objectNames(const char* listName, bool selectedOnly) const
{
    QStringList names;
    if (const auto* view = qobject_cast<const widgets::ListView*>(list(listName))) {
        for (int i = 0; i < view->itemCount(); ++i) {
            if (!selectedOnly || view->item(i)->isSelected())
                names << view->item(i)->text(0);
        }
    } else if (const auto* box = qobject_cast<const QListWidget*>(list(listName))) {
        if (selectedOnly) {
            if (const QString name = selectedName(listName); !name.isEmpty())
                names << name;
        } else {
            for (int i = 0; i < box->count(); ++i)
                names << box->item(i)->text();
        }
    }
    return names;
}

void frmObjDetail::refillList(const char* listName)
{
    buildSqlCatalogue();
    for (int strip : {1, 2}) {
        for (const StripEntry& entry : stripEntries(strip)) {
            if (entry.list && qstrcmp(entry.list, listName) == 0) {
                fillStripList(entry);
                return;
            }
        }
    }
}

bool frmObjDetail::mayRunDdl(const QString& actionText)
{
    return Module1::confirmPendingWork(m_connection, actionText, this);
}

void frmObjDetail::runDdl(const QString& actionText, const QString& sql)
{
    if (!mayRunDdl(actionText))
        return;
    widgets::WaitCursor wait;
    m_connection->execute(sql);
}

void frmObjDetail::reportFailures(const QStringList& failures)
{
    if (!failures.isEmpty())
        platform::ui::msgBox(this, failures.join(QLatin1Char('\n')));
}

// --- first strip

void frmObjDetail::tbarTable_ButtonClick(int index)
{
    try {
        buildSqlCatalogue();
        if (index == 7) {
            Module1::openToolDialog(QStringLiteral("frmCrTable"), m_connection, this);
            return;
        }
        if (index == 9) {
            // The next opening of the table's data uses no filter; the grid shown stays as it is.
            clearTableDataFilter();
            return;
        }
        const QString table = selectedName("lstTab");
        if (table.isEmpty())
            return;
        const QString ownerDotTable = owner().trimmed() + QLatin1Char('.') + table.trimmed();
        switch (index) {
        case 1:
            if (ask(this, QStringLiteral("Are you sure about dropping these tables?"), QStringLiteral("Drop Table"))
                && mayRunDdl(QStringLiteral("the drop"))) {
                widgets::WaitCursor wait;
                for (const QString& name : objectNames("lstTab", true))
                    m_connection->execute(st::drop(QStringLiteral("TABLE"), owner(), name));
            }
            refillList("lstTab");
            break;
        case 2:
            if (ask(this, QStringLiteral("Are you sure about truncating ") + table + QLatin1Char('?'),
                    QStringLiteral("Drop Table")))
                runDdl(QStringLiteral("the truncate"), QStringLiteral("TRUNCATE TABLE ") + st::qualified(owner(), table));
            break;
        case 3:
            Module1::openToolDialog(QStringLiteral("frmAnalyze"), m_connection, this,
                                    Module1::presetBoxes({{QStringLiteral("analzFrmtxt"), ownerDotTable}}));
            break;
        case 4:
            Module1::openToolDialog(QStringLiteral("frmConstrName"), m_connection, this,
                                    Module1::presetBoxes({{QStringLiteral("txtTabName"), ownerDotTable}}, true));
            break;
        case 5:
            Module1::openToolDialog(QStringLiteral("frmGrant"), m_connection, this,
                                    Module1::presetBoxes({{QStringLiteral("txtTableName"), ownerDotTable}}));
            break;
        case 6:
            Module1::openToolDialog(QStringLiteral("frmTabIndex"), m_connection, this,
                                    Module1::presetBoxes({{QStringLiteral("txtSchema"), owner().trimmed()},
                                                          {QStringLiteral("txtTable"), table.trimmed()}}));
            break;
        case 8:
            Module1::openToolDialog(QStringLiteral("frmRename"), m_connection, this, presetStr(ownerDotTable));
            refillList("lstTab");
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrView_ButtonClick(int index)
{
    try {
        if (index == 3) {
            const auto& views = *qobject_cast<widgets::ListView*>(list("lstView"));
            recompileListed(QStringLiteral("VIEW"), views);
            return;
        }
        if (selectedName("lstView").isEmpty())
            return;
        if (index == 1) {
            if (!ask(this, QStringLiteral("Are you sure about dropping these views?"), QStringLiteral("Drop Views"),
                     platform::ui::Buttons::OkCancel)
                || !mayRunDdl(QStringLiteral("the drop")))
                return;
            widgets::WaitCursor wait;
            for (const QString& name : objectNames("lstView", true))
                m_connection->execute(st::drop(QStringLiteral("VIEW"), owner(), name));
        } else if (index == 2) {
            if (!mayRunDdl(QStringLiteral("the compile")))
                return;
            widgets::WaitCursor wait;
            for (const QString& name : objectNames("lstView", true))
                m_connection->execute(st::alter(QStringLiteral("VIEW"), owner(), name, QStringLiteral("COMPILE")));
        } else {
            return;
        }
        refillList("lstView");
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrSyn_ButtonClick(int index)
{
    try {
        switch (index) {
        case 1:
            Module1::openToolDialog(QStringLiteral("frmCrSyn"), m_connection, this);
            break;
        case 2: {
            const auto* synonyms = qobject_cast<widgets::ListView*>(list("lstSyn"));
            const QString name = selectedName("lstSyn");
            if (name.isEmpty())
                return;
            // The list's picture is the synonym's owner: PUBLIC has its own.
            const QTreeWidgetItem* item = synonyms->currentItem();
            const bool isPublic = item && widgets::ListView::itemSmallIcon(item) == describeStatusImage(QStringLiteral("PUBLIC"));
            const QString synonymOwner = isPublic ? QStringLiteral("PUBLIC") : owner();
            if (!ask(this, QStringLiteral("Do you want to drop the synonym ") + synonymOwner + QLatin1Char('.') + name
                               + QLatin1Char('?'),
                     QStringLiteral("Drop synonym")))
                return;
            runDdl(QStringLiteral("the drop"), st::dropSynonym(synonymOwner, name));
            refillList("lstSyn");
            break;
        }
        case 3:
            filterSynonyms();
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::filterSynonyms()
{
    if (!m_synonymFilter)
        m_synonymFilter = new browser::frmSynonymFilter(this);
    auto& filter = *static_cast<browser::frmSynonymFilter*>(m_synonymFilter);
    filter.setSchema(owner());
    if (platform::ui::showModal(filter) != QDialog::Accepted || filter.cncCondition())
        return;
    const QString sql = QStringLiteral("Select synonym_name object_name, owner status from sys.all_synonyms  ")
        + QLatin1Char(' ') + filter.strCondition();
    Module1::BindValues binds;
    if (sql.contains(QLatin1String(":owner")))
        binds.append({QStringLiteral("owner"), owner()});
    if (sql.contains(QLatin1String(":pattern")))
        binds.append({QStringLiteral("pattern"), filter.pattern()});
    widgets::WaitCursor wait;
    browser::fillObjectListView(*qobject_cast<widgets::ListView*>(list("lstSyn")), sql, m_connection, m_panels.at(0),
                                QStringLiteral("status"), describeStatusImage, binds);
}

void frmObjDetail::tbrIdx_ButtonClick(int index)
{
    try {
        if (index == 1) {
            Module1::openToolDialog(QStringLiteral("frmCrIndex"), m_connection, this, {}, false);
            return;
        }
        const QString name = selectedName("lstIdx");
        if (name.isEmpty())
            return;
        if (index == 2) {
            if (ask(this, QStringLiteral("Do you want to drop the index ") + owner() + QLatin1Char('.') + name,
                    QStringLiteral("Drop index")))
                runDdl(QStringLiteral("the drop"), st::drop(QStringLiteral("INDEX"), owner(), name));
            refillList("lstIdx");
        } else if (index == 3) {
            runDdl(QStringLiteral("the rebuild"), st::alter(QStringLiteral("INDEX"), owner(), name, QStringLiteral("REBUILD")));
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrTrig_ButtonClick(int index)
{
    // Each failure is collected and the press goes on; the failures show once at the end.
    const auto alterEach = [this](const QStringList& triggers, const QString& action) {
        if (triggers.isEmpty() || !mayRunDdl(QStringLiteral("the change")))
            return;
        reportFailures(Module1::runEach(m_connection, this, triggers, [this, &action](const QString& trigger) {
            return st::alter(QStringLiteral("TRIGGER"), owner(), trigger, action);
        }));
    };
    try {
        const QStringList selected = objectNames("lstTrig", true);
        switch (index) {
        case 1: {
            if (selected.isEmpty()
                || !ask(this, QStringLiteral("Do you want to drop the trigger ") + selected.first() + QLatin1Char('?'),
                        QStringLiteral("Drop trigger"))
                || !mayRunDdl(QStringLiteral("the drop")))
                return;
            const QStringList failures = Module1::runEach(m_connection, this, selected, [this](const QString& trigger) {
                return st::drop(QStringLiteral("TRIGGER"), owner(), trigger);
            });
            refillList("lstTrig");
            reportFailures(failures);
            break;
        }
        case 2:
            if (!selected.isEmpty())
                loadCodeInEditor(codePane("txtTrig"), QStringLiteral("Trigger - ") + selected.first());
            break;
        case 3: alterEach(selected, QStringLiteral("ENABLE")); break;
        case 4: alterEach(selected, QStringLiteral("DISABLE")); break;
        case 5: alterEach(objectNames("lstTrig", false), QStringLiteral("ENABLE")); break;
        case 6: alterEach(objectNames("lstTrig", false), QStringLiteral("DISABLE")); break;
        default: break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrSeq_ButtonClick(int index)
{
    try {
        if (index == 1) {
            Module1::openToolDialog(QStringLiteral("frmCrSeq"), m_connection, this);
            return;
        }
        const QString name = selectedName("lstSeq");
        if (index != 2 || name.isEmpty())
            return;
        if (ask(this, QStringLiteral("Do you want to drop the sequence ") + name + QLatin1Char('?'),
                QStringLiteral("Drop sequence")))
            runDdl(QStringLiteral("the drop"), st::drop(QStringLiteral("SEQUENCE"), owner(), name));
        refillList("lstSeq");
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrTbsp_ButtonClick(int index)
{
    try {
        if (index == 2) {
            platform::ui::msgBox(this, QStringLiteral("Create tablespace not implemeted yet"));
            return;
        }
        const QString selected = selectedName("lstTblspace");
        const QString name = selected.trimmed();
        if (name.isEmpty())
            return;
        switch (index) {
        case 1:
            if (ask(this, QStringLiteral("Do you want to drop the tablespace ") + selected
                              + QStringLiteral(" with all its contents?"),
                    QStringLiteral("Drop Tablespace"))
                && mayRunDdl(QStringLiteral("the drop"))) {
                {
                    widgets::WaitCursor wait;
                    m_connection->execute(st::dropTablespace(selected));
                }
                refillList("lstTblspace");
            }
            break;
        case 3:
            Module1::openToolDialog(QStringLiteral("frmRenameTbsp"), m_connection, this, presetStr(selected));
            refillList("lstTblspace");
            break;
        case 4:
            runDdl(QStringLiteral("the coalesce"), st::coalesceTablespace(selected));
            break;
        case 5: {
            std::unique_ptr<db::Recordset> rows;
            {
                widgets::WaitCursor wait;
                rows = Module1::openQuery(Module1::tablespaceObjectsSql(false), m_connection,
                                          {{QStringLiteral("name"), selected}});
            }
            Module1::openToolDialog(QStringLiteral("frmTbSpaceObjects"), m_connection, this, [&rows](QDialog& dialog) {
                if (auto* viewer = dynamic_cast<RecordsetViewer*>(&dialog))
                    viewer->setRs(*rows);
            });
            break;
        }
        default:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrMV_ButtonClick(int index)
{
    if (index == 1) {
        platform::ui::msgBox(this, QStringLiteral("Not Implemented Yet"), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information, QStringLiteral("Create Materialized View"));
        return;
    }
    const QString name = selectedName("lstMV").trimmed();
    if (index != 2 || name.isEmpty())
        return;
    // dropObject reports its own failure; the list is refilled either way.
    dropObject(QStringLiteral("MATERIALIZED VIEW"), owner(), name);
    refillList("lstMV");
}

void frmObjDetail::tbrDbLink_ButtonClick(int index)
{
    try {
        if (index == 1) {
            Module1::openSharedToolDialog(QStringLiteral("frmDBLink"), m_connection, this);
            return;
        }
        const QString name = selectedName("lstDbLink");
        if (index != 2 || name.isEmpty())
            return;
        dropObject(QStringLiteral("DATABASE LINK"), {}, name);
        RefreshObjects();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrRBS_ButtonClick(int index)
{
    try {
        switch (index) {
        case 1:
            // Modal, the one instance starts afresh each time as a new one would.
            Module1::openToolDialog(QStringLiteral("frmCrRBS"), m_connection, this);
            break;
        case 2: {
            const QString name = selectedName("lstRBS");
            if (!name.isEmpty()
                && ask(this, QStringLiteral("Drop ROLLBACK SEGMENT ") + Module1::quoteIdentifier(name) + QLatin1Char('?')))
                runDdl(QStringLiteral("the drop"), st::dropRollbackSegment(name));
            break;
        }
        case 3: setRollbackSegmentState(QStringLiteral(" ONLINE ")); break;
        case 4: setRollbackSegmentState(QStringLiteral(" OFFLINE ")); break;
        default: break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// --- second strip

void frmObjDetail::tbrDir_ButtonClick(int index)
{
    try {
        if (index == 1) {
            Module1::openSharedToolDialog(QStringLiteral("frmDirectory"), m_connection, this);
            return;
        }
        const QString name = selectedName("lstDir");
        if (index != 2 || name.isEmpty())
            return;
        dropObject(QStringLiteral("DIRECTORY"), {}, name);
        RefreshObjects();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrLibrary_ButtonClick(int index)
{
    try {
        if (index == 1) {
            Module1::openSharedToolDialog(QStringLiteral("frmCreateLibrary"), m_connection, this);
            return;
        }
        const QString name = selectedName("lstLib");
        if (index != 2 || name.isEmpty())
            return;
        dropObject(QStringLiteral("LIBRARY"), {}, name);
        RefreshObjects();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrQueue_ButtonClick(int index)
{
    try {
        buildSqlCatalogue();
        if (index == 1) {
            Module1::openSharedToolDialog(QStringLiteral("frmCreateQueue"), m_connection, this);
            return;
        }
        const QString queue = selectedName("lstQue");
        const QString block = st::queueBlock(index);
        if (queue.isEmpty() || block.isEmpty() || !mayRunDdl(QStringLiteral("the queue change")))
            return;
        {
            widgets::WaitCursor wait;
            Module1::openQuery(block, m_connection, {{QStringLiteral("name"), owner() + QLatin1Char('.') + queue}});
        }
        if (index == 2)
            refillList("lstQue");
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrCluster_ButtonClick(int index)
{
    try {
        if (index == 1) {
            Module1::openToolDialog(QStringLiteral("frmCreateCluster"), m_connection, this);
            return;
        }
        const QString name = selectedName("lstCluster").trimmed();
        if (index != 2 || name.isEmpty())
            return;
        dropObject(QStringLiteral("CLUSTER"), owner(), name);
        RefreshObjects();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrConstraints_ButtonClick(int index)
{
    // A constraint the dictionary places on no table of the owner is reported, not sent.
    const auto changeOf = [this](const QString& constraint, const QString& action) {
        const QString table = constraintTable(owner(), constraint);
        if (table.isEmpty())
            throw std::runtime_error(
                QStringLiteral("The table of constraint %1 was not found.").arg(constraint).toStdString());
        return st::constraintChange(owner(), table, action, constraint);
    };
    try {
        if (index == 1) {
            Module1::openToolDialog(QStringLiteral("frmConstrName"), m_connection, this);
            return;
        }
        if (index == 5 || index == 6) {
            const QStringList constraints = objectNames("lstConstraint", false);
            if (constraints.isEmpty() || !mayRunDdl(QStringLiteral("the change")))
                return;
            const QString action = index == 5 ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE");
            widgets::WaitCursor wait;
            for (const QString& constraint : constraints)
                m_connection->execute(changeOf(constraint, action));
            return;
        }
        const QString constraint = selectedName("lstConstraint").trimmed();
        if (constraint.isEmpty())
            return;
        switch (index) {
        case 2:
            if (ask(this, QStringLiteral("Do you want to drop constraint ") + constraint + QStringLiteral(" ?"),
                    QStringLiteral("Drop constraint")))
                runDdl(QStringLiteral("the drop"), changeOf(constraint, QStringLiteral("DROP")));
            break;
        case 3: runDdl(QStringLiteral("the change"), changeOf(constraint, QStringLiteral("ENABLE"))); break;
        case 4: runDdl(QStringLiteral("the change"), changeOf(constraint, QStringLiteral("DISABLE"))); break;
        default: break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::tbrCG_ButtonClick(int index)
{
    try {
        switch (index) {
        case 1:
            Module1::openToolDialog(QStringLiteral("frmCreateCG"), m_connection, this);
            clearStatusBar();
            refillList("lstConsumerGroup");
            break;
        case 2: {
            const QString group = selectedName("lstConsumerGroup").trimmed();
            if (group.isEmpty()
                || !ask(this, QStringLiteral("Delete consumer group ") + group + QLatin1Char('?'),
                        QStringLiteral("Delete consumer group"))
                || !mayRunDdl(QStringLiteral("the pending area")))
                return;
            {
                widgets::WaitCursor wait;
                Module1::runInPendingArea(m_connection, [&] {
                    m_connection->execute(st::createPendingArea());
                    Module1::openQuery(st::deleteConsumerGroup(), m_connection, {{QStringLiteral("grp"), group}});
                    m_connection->execute(st::validatePendingArea());
                    m_connection->execute(st::submitPendingArea());
                });
            }
            clearStatusBar();
            refillList("lstConsumerGroup");
            break;
        }
        case 3:
            if (!mayRunDdl(QStringLiteral("the pending area")))
                return;
            {
                widgets::WaitCursor wait;
                m_connection->execute(st::validatePendingArea());
                m_connection->execute(st::submitPendingArea());
            }
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

} // namespace describe
