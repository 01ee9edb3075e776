// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbars of the views, synonyms, indexes, sequences and the other object types.
#include "Form1.h"

#include "browser/DdlGenerator.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/MainWindowServices.h"
#include "core/ObjectRoutines.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "core/ToolDialog.h"
#include "core/WindowInterfaces.h"
#include "core/WindowRegistry.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QDialog>

using browser::ObjectType;

namespace {

QString lit(const QString& value)
{
    return QLatin1Char('\'') + browser::sqlLiteralText(value) + QLatin1Char('\'');
}

} // namespace

void Form1::tbrView_ButtonClick(int index)
{
    try {
        const QString name = currentObjectName(ObjectType::View);
        if (name.isEmpty())
            return;
        if (m_treeMode)
            buildSqlCatalogueFor(name);
        else
            buildSqlCatalogue();
        switch (index) {
        case 1: {
            const QString question = m_treeMode ? QStringLiteral("Are you sure about dropping the view?")
                                                : QStringLiteral("Are you sure about dropping these views?");
            if (platform::ui::msgBox(this, question, platform::ui::Buttons::OkCancel, platform::ui::Icon::Question,
                                     QStringLiteral("Drop Views"))
                    != platform::ui::Answer::Ok
                || !mayRunDdl(QStringLiteral("the drop")))
                return;
            {
                widgets::WaitCursor wait;
                for (const QString& view : selectedNames(ObjectType::View))
                    connection()->execute(QStringLiteral("Drop view ") + qualifiedName(view));
            }
            refillList(ObjectType::View);
            break;
        }
        case 2: {
            QString text;
            if (m_ddl)
                m_ddl->crViewStr(schemaText(), name, text, connection());
            ToolWindow* editor = m_registry ? m_registry->create(QStringLiteral("frmSql"), nullptr) : nullptr;
            if (!editor)
                throw std::runtime_error("The SQL editor is not available.");
            editor->setUserPwd(userName(), userName(), alias());
            editor->setDbc(connection());
            editor->setTag(tag());
            if (auto* sql = dynamic_cast<EditorWindow*>(editor); sql && sql->codeEditor())
                sql->codeEditor()->setText(text + QLatin1Char(' '));
            if (MainWindowServices* main = Module1::mainWindow()) {
                main->addChildWindow(editor);
                main->showChildWindow(editor);
            } else {
                editor->show();
            }
            break;
        }
        case 3:
            if (!mayRunDdl(QStringLiteral("the compile")))
                return;
            runForEach(selectedNames(ObjectType::View), [this](const QString& view) {
                return QStringLiteral("Alter view ") + qualifiedName(view) + QStringLiteral(" COMPILE");
            });
            refillList(ObjectType::View);
            break;
        case 4:
            if (m_treeMode)
                recompileAllOfType(QStringLiteral("VIEW"));
            else
                recompileListed(QStringLiteral("VIEW"), listedNames(ObjectType::View));
            break;
        case 6:
            filterList(ObjectType::View);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrMV_ButtonClick(int index)
{
    try {
        if (index == 1) {
            platform::ui::msgBox(this, QStringLiteral("Not Implemented Yet"), platform::ui::Buttons::Ok,
                                 platform::ui::Icon::Information, QStringLiteral("Create Materialized View"));
            return;
        }
        const QString name = selectedObjectName(ObjectType::MaterializedView);
        if (index != 2 || name.trimmed().isEmpty())
            return;
        dropObject(QStringLiteral("MATERIALIZED VIEW"), qualifiedName(name));
        refillList(ObjectType::MaterializedView);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrSyn_ButtonClick(int index)
{
    try {
        if (index == 1) {
            openDialog(QStringLiteral("frmCrSyn"));
            return;
        }
        if (index == 3) {
            filterList(ObjectType::Synonym);
            return;
        }
        const QString name = currentObjectName(ObjectType::Synonym);
        if (index != 2 || name.isEmpty())
            return;
        if (confirm(QStringLiteral("Are you sure you want to drop the selected synonym?"),
                    QStringLiteral("Tavik: Drop Synonym"))) {
            runDdl(QStringLiteral("the drop"), QStringLiteral("DROP SYNONYM ") + qualifiedName(name));
            refillList(ObjectType::Synonym);
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrIdx_ButtonClick(int index)
{
    try {
        if (index == 1) {
            openDialog(QStringLiteral("frmCrIndex"), {}, false);
            return;
        }
        if (index == 5) {
            filterList(ObjectType::Index);
            return;
        }
        const QString name = currentObjectName(ObjectType::Index);
        if (name.isEmpty())
            return;
        const QString shown = schemaText() + QLatin1Char('.') + name;
        if (index == 2) {
            if (confirm(QStringLiteral("Do you want to drop the index ") + shown, QStringLiteral("Drop index"))) {
                runDdl(QStringLiteral("the drop"), QStringLiteral("Drop index ") + qualifiedName(name));
                refillList(ObjectType::Index);
            }
        } else if (index == 3) {
            // A rebuild locks the table and can run long: asked first.
            if (confirm(QStringLiteral("Do you want to rebuild the index ") + shown + QLatin1Char('?'),
                        QStringLiteral("Rebuild index")))
                runDdl(QStringLiteral("the rebuild"), QStringLiteral("Alter index ") + qualifiedName(name)
                                                          + QStringLiteral(" REBUILD "));
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrSeq_ButtonClick(int index)
{
    try {
        if (index == 1) {
            openDialog(QStringLiteral("frmCrSeq"));
            return;
        }
        if (index == 4) {
            filterList(ObjectType::Sequence);
            return;
        }
        const QString name = currentObjectName(ObjectType::Sequence);
        if (index != 2 || name.isEmpty())
            return;
        if (confirm(QStringLiteral("Do you want to drop the sequence ") + name + QLatin1Char('?'),
                    QStringLiteral("Drop sequence"))) {
            runDdl(QStringLiteral("the drop"), QStringLiteral("DROP SEQUENCE ") + qualifiedName(name));
            refillList(ObjectType::Sequence);
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrTbsp_ButtonClick(int index)
{
    try {
        if (index == 2) {
            platform::ui::msgBox(this, QStringLiteral("Create tablespace not implemeted yet"));
            return;
        }
        if (index == 7) {
            filterList(ObjectType::Tablespace);
            return;
        }
        const QString name = selectedObjectName(ObjectType::Tablespace).trimmed();
        if (name.isEmpty())
            return;
        const QString quoted = Module1::quoteIdentifier(name);
        switch (index) {
        case 1:
            if (confirm(QStringLiteral("Do you want to drop the tablespace ") + name + QStringLiteral(" with all its contents?"),
                        QStringLiteral("Drop Tablespace"))) {
                runDdl(QStringLiteral("the drop"), QStringLiteral("Drop tablespace ") + quoted + QStringLiteral(" Including Contents"));
                refillList(ObjectType::Tablespace);
            }
            break;
        case 3:
            openDialog(QStringLiteral("frmRenameTbsp"), [&name](QDialog& dialog) {
                if (auto* tool = qobject_cast<ToolDialog*>(&dialog))
                    tool->setStr(name);
            });
            refillList(ObjectType::Tablespace);
            break;
        case 4:
            if (confirm(QStringLiteral("Do you want to coalesce the tablespace ") + name + QLatin1Char('?'),
                        QStringLiteral("Coalesce tablespace")))
                runDdl(QStringLiteral("the coalesce"), QStringLiteral("ALTER TABLESPACE ") + quoted + QStringLiteral(" COALESCE"));
            break;
        case 5: {
            const QString sql = Module1::tablespaceObjectsSql(Module1::settings.dba != 0);
            const auto rows = Module1::openQuery(sql, connection(), {{QStringLiteral("name"), name}});
            if (rows->rowCount() == 0) {
                platform::ui::msgBox(this, QStringLiteral("The tablespace ") + name + QStringLiteral(" has no objects"),
                                     platform::ui::Buttons::Ok, platform::ui::Icon::Information);
                return;
            }
            openDialog(QStringLiteral("frmTbSpaceObjects"), [&rows](QDialog& dialog) {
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

void Form1::tbrRBS_ButtonClick(int index)
{
    try {
        switch (index) {
        case 1:
            openDialog(QStringLiteral("frmCrRBS"));
            break;
        case 2: {
            const QString name = selectedObjectName(ObjectType::RollbackSegment);
            if (name.isEmpty())
                return;
            const QString quoted = Module1::quoteIdentifier(name);
            if (confirm(QStringLiteral("Drop ROLLBACK SEGMENT ") + quoted + QLatin1Char('?')))
                runDdl(QStringLiteral("the drop"), QStringLiteral("DROP ROLLBACK SEGMENT  ") + quoted);
            break;
        }
        case 3:
            setRollbackSegmentState(QStringLiteral(" ONLINE "));
            break;
        case 4:
            setRollbackSegmentState(QStringLiteral(" OFFLINE "));
            break;
        case 6:
            filterList(ObjectType::RollbackSegment);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::setRollbackSegmentState(const QString& state)
{
    const QString name = selectedObjectName(ObjectType::RollbackSegment);
    if (!name.isEmpty())
        Module1::setRollbackSegmentState(connection(), this, name, state);
}

void Form1::tbrCG_ButtonClick(int index)
{
    const QString group = selectedObjectName(ObjectType::ConsumerGroup).trimmed();
    const QString validate = QStringLiteral("BEGIN  dbms_resource_manager.validate_pending_area; \r\n end; ");
    const QString submit = QStringLiteral("BEGIN  dbms_resource_manager.submit_pending_area; \r\n end; ");
    try {
        switch (index) {
        case 1:
            openDialog(QStringLiteral("frmCreateCG"));
            clearStatusBar();
            refillList(ObjectType::ConsumerGroup);
            break;
        case 2:
            if (group.isEmpty()
                || !confirm(QStringLiteral("Delete consumer group ") + group + QLatin1Char('?'),
                            QStringLiteral("Delete consumer group"))
                || !mayRunDdl(QStringLiteral("the pending area")))
                return;
            Module1::runInPendingArea(connection(), [&] {
                connection()->execute(QStringLiteral("BEGIN \r\n dbms_resource_manager.create_pending_area; \r\n end; "));
                connection()->execute(QStringLiteral("BEGIN \r\n dbms_resource_manager.delete_consumer_group(")
                                      + lit(group) + QStringLiteral("); \r\n end; "));
                connection()->execute(validate);
                connection()->execute(submit);
            });
            clearStatusBar();
            refillList(ObjectType::ConsumerGroup);
            break;
        case 3:
            if (!mayRunDdl(QStringLiteral("the pending area")))
                return;
            connection()->execute(validate);
            connection()->execute(submit);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrJob_ButtonClick(int index)
{
    try {
        if (index == 1) {
            platform::ui::msgBox(this, QStringLiteral("Not implemented yet"), platform::ui::Buttons::Ok,
                                 platform::ui::Icon::Information, QStringLiteral("Tavik Message"));
            return;
        }
        const QString job = selectedObjectName(ObjectType::Job).trimmed();
        if (index != 2 || job.isEmpty())
            return;
        bool isNumber = false;
        const qlonglong number = job.toLongLong(&isNumber);
        if (!isNumber)
            throw std::runtime_error(QStringLiteral("%1 is not a job number.").arg(job).toStdString());
        if (!confirm(QStringLiteral("Do you want to remove the job %1?").arg(number), QStringLiteral("Drop Job"))
            || !mayRunDdl(QStringLiteral("the job removal")))
            return;
        connection()->execute(QStringLiteral("begin   dbms_job.remove(%1);  commit; end; ").arg(number));
        RefreshObjects();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrCluster_ButtonClick(int index)
{
    try {
        if (index == 1) {
            openDialog(QStringLiteral("frmCreateCluster"));
            return;
        }
        const QString name = selectedObjectName(ObjectType::Cluster).trimmed();
        if (index != 2 || name.isEmpty())
            return;
        dropObject(QStringLiteral("CLUSTER"), qualifiedName(name));
        refillList(ObjectType::Cluster);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrConstraints_ButtonClick(int index)
{
    const QString owner = schemaText();
    // The ALTER TABLE of a constraint; a constraint the dictionary does not place on a table is
    // reported rather than sent without its table.
    const auto alterFor = [this, &owner](const QString& constraint, const QString& action) {
        const QString table = constraintTable(owner, constraint);
        if (table.isEmpty())
            throw std::runtime_error(
                QStringLiteral("The table of constraint %1 was not found.").arg(constraint).toStdString());
        return QStringLiteral("alter table ") + qualifiedName(table) + action + Module1::quoteIdentifier(constraint);
    };
    try {
        if (index == 1) {
            openDialog(QStringLiteral("frmConstrName"));
            return;
        }
        if (index == 5 || index == 6) {
            const QStringList constraints = listedNames(ObjectType::Constraint);
            if (constraints.isEmpty() || !mayRunDdl(QStringLiteral("the change")))
                return;
            const QString action = index == 5 ? QStringLiteral(" Enable constraint ") : QStringLiteral(" Disable constraint ");
            runForEach(constraints, [&](const QString& constraint) { return alterFor(constraint, action); });
            return;
        }
        const QString constraint = selectedObjectName(ObjectType::Constraint).trimmed();
        if (constraint.isEmpty())
            return;
        switch (index) {
        case 2: {
            const QString sql = alterFor(constraint, QStringLiteral(" DROP constraint "));
            if (confirm(QStringLiteral("Do you want to drop constraint ") + constraint + QStringLiteral(" ?"),
                        QStringLiteral("Drop constraint")))
                runDdl(QStringLiteral("the drop"), sql);
            break;
        }
        case 3:
            runDdl(QStringLiteral("the change"), alterFor(constraint, QStringLiteral(" Enable constraint ")));
            break;
        case 4:
            runDdl(QStringLiteral("the change"), alterFor(constraint, QStringLiteral(" disable constraint ")));
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrDbLink_ButtonClick(int index)
{
    try {
        switch (index) {
        case 1:
            openDialog(QStringLiteral("frmDBLink"), {}, false);
            RefreshObjects();
            break;
        case 2: {
            const QString name = currentObjectName(ObjectType::DbLink);
            if (name.isEmpty())
                return;
            dropObject(QStringLiteral("DATABASE LINK"), Module1::quoteIdentifier(name));
            refillList(ObjectType::DbLink);
            break;
        }
        case 4:
            filterList(ObjectType::DbLink);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrDir_ButtonClick(int index)
{
    try {
        if (index == 1) {
            openDialog(QStringLiteral("frmDirectory"), {}, false);
            return;
        }
        const QString name = selectedObjectName(ObjectType::Directory).trimmed();
        if (index != 2 || name.isEmpty())
            return;
        dropObject(QStringLiteral("DIRECTORY"), Module1::quoteIdentifier(name));
        refillList(ObjectType::Directory);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrLibrary_ButtonClick(int index)
{
    try {
        if (index == 1) {
            openDialog(QStringLiteral("frmCreateLibrary"), {}, false);
            return;
        }
        const QString name = selectedObjectName(ObjectType::Library).trimmed();
        if (index != 2 || name.isEmpty())
            return;
        dropObject(QStringLiteral("LIBRARY"), qualifiedName(name));
        refillList(ObjectType::Library);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrQueue_ButtonClick(int index)
{
    try {
        buildSqlCatalogue();
        if (index == 1) {
            openDialog(QStringLiteral("frmCreateQueue"), {}, false);
            return;
        }
        const QString name = selectedObjectName(ObjectType::Queue);
        if (name.isEmpty() || index < 2 || index > 6)
            return;
        const QString queue = lit(schemaText() + QLatin1Char('.') + name);
        if (index == 2) {
            if (!confirm(QStringLiteral("Do you want to drop the queue ") + schemaText() + QLatin1Char('.') + name
                             + QLatin1Char('?'),
                         QStringLiteral("Drop queue")))
                return;
            runDdl(QStringLiteral("the drop"), QStringLiteral("begin \r\n dbms_aqadm.drop_queue(") + queue
                                                   + QStringLiteral("); \r\n end; "));
            refillList(ObjectType::Queue);
            return;
        }
        static constexpr const char* blocks[] = {
            "begin \r\n  dbms_aqadm.start_queue(queue_name => %1,ENQUEUE => sys.diutil.int_to_bool(1),"
            "DEQUEUE => sys.diutil.int_to_bool(0));\r\n  end;",
            "begin \r\n  dbms_aqadm.stop_queue(queue_name => %1,ENQUEUE =>  sys.diutil.int_to_bool(1),"
            "DEQUEUE =>  sys.diutil.int_to_bool(0),WAIT => sys.diutil.int_to_bool(1));\r\n  end;",
            "begin \r\n  dbms_aqadm.start_queue(queue_name => %1,ENQUEUE =>  sys.diutil.int_to_bool(0),"
            "DEQUEUE =>  sys.diutil.int_to_bool(1));\r\n  end;",
            "begin \r\n  dbms_aqadm.stop_queue(queue_name => %1,ENQUEUE =>  sys.diutil.int_to_bool(0),"
            "DEQUEUE =>  sys.diutil.int_to_bool(1),WAIT => sys.diutil.int_to_bool(1));\r\n  end;",
        };
        runDdl(QStringLiteral("the queue change"), QString::fromLatin1(blocks[index - 3]).arg(queue));
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void Form1::tbrJava_ButtonClick(int index)
{
    try {
        const QString name = selectedObjectName(ObjectType::Java);
        const QString kind = cmbJavaType->currentText();
        if (index != 1 || name.isEmpty()
            || std::ranges::none_of(browser::kJavaKinds, [&kind](const char* known) { return kind == QLatin1String(known); }))
            return;
        // Java names are mixed case and always stand in double quotes.
        const QString quoted = QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        if (confirm(QStringLiteral("Drop ") + kind + QStringLiteral("  ") + Module1::quoteIdentifier(name) + QLatin1Char('?')))
            runDdl(QStringLiteral("the drop"), QStringLiteral("Drop ") + kind + QLatin1Char(' ')
                                                   + Module1::quoteIdentifier(schemaText()) + QLatin1Char('.') + quoted);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}
