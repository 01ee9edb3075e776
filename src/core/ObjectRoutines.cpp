// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ObjectRoutines.h"

#include "core/DialogRegistry.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/ObjectStatements.h"
#include "core/PendingWork.h"
#include "core/SqlRoutines.h"
#include "core/StoppedAction.h"
#include "core/ToolDialog.h"
#include "db/WindowWait.h"
#include "platform/Ui.h"
#include "widgets/WaitCursor.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QProgressDialog>

#include <stdexcept>

namespace Module1 {
namespace {

// Progress over a list of statements: the window repaints between them and Cancel stops the
// list after the statement that runs. Shown only when the list takes a while.
class ListProgress {
public:
    ListProgress(QWidget* parent, const QString& label, qsizetype total)
        : m_dialog(label, QStringLiteral("Cancel"), 0, int(total), parent)
    {
        // Once shown it lets events run between statements, so nothing else may start meanwhile.
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(500);
        m_dialog.setValue(0);
    }
    // False once the user stopped the list.
    bool advance(qsizetype done)
    {
        m_dialog.setValue(int(done));
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

std::unique_ptr<QDialog> createToolDialog(const QString& name, const db::ConnectionPtr& conn, QWidget* parent)
{
    std::unique_ptr<QDialog> dialog = dialogRegistry().create(name, parent);
    if (!dialog)
        throw std::runtime_error(QStringLiteral("The dialog %1 is not available.").arg(name).toStdString());
    if (auto* tool = qobject_cast<ToolDialog*>(dialog.get()))
        tool->setDbc(conn);
    return dialog;
}

QDialog* showModeless(std::unique_ptr<QDialog> dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlag(Qt::Window);
    QDialog* shown = dialog.release();
    shown->show();
    return shown;
}

// The error types that ALTER `keyword` ... COMPILE leaves errors under.
QStringList compiledErrorTypes(const QString& keyword)
{
    // ALTER PACKAGE and ALTER TYPE compile the body as well.
    if (keyword == u"PACKAGE" || keyword == u"TYPE")
        return {keyword, keyword + QStringLiteral(" BODY")};
    return {keyword};
}

} // namespace

void openToolDialog(const QString& name, const db::ConnectionPtr& conn, QWidget* parent,
                    const std::function<void(QDialog&)>& preset, bool modal)
{
    std::unique_ptr<QDialog> dialog = createToolDialog(name, conn, parent);
    if (preset)
        preset(*dialog);
    if (modal)
        platform::ui::showModal(*dialog);
    else
        showModeless(std::move(dialog));
}

void openSharedToolDialog(const QString& name, const db::ConnectionPtr& conn, QWidget* parent)
{
    // The one instance of each such dialog; a closed one is deleted and forgotten.
    static QHash<QString, QPointer<QDialog>> open;
    if (QDialog* dialog = open.value(name)) {
        if (auto* tool = qobject_cast<ToolDialog*>(dialog))
            tool->setDbc(conn);
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    open.insert(name, showModeless(createToolDialog(name, conn, parent)));
}

std::function<void(QDialog&)> presetBoxes(QList<std::pair<QString, QString>> boxes, bool locked)
{
    return [boxes = std::move(boxes), locked](QDialog& dialog) {
        if (auto* tool = qobject_cast<ToolDialog*>(&dialog)) {
            for (const auto& [name, text] : boxes)
                tool->setBoxText(name, text, locked);
        }
    };
}

QString tablespaceObjectsSql(bool dbaViews)
{
    const QString prefix = dbaViews ? QStringLiteral("SYS.DBA_") : QStringLiteral("SYS.ALL_");
    return QStringLiteral("SELECT * FROM ( SELECT owner schema, table_name \"Object name\" , 'TABLE' \"Object type\" "
                          "FROM %1TABLES WHERE tablespace_name = :name UNION "
                          "SELECT owner schema, index_name \"Object name\" , 'INDEX' \"Object type\"  "
                          "FROM %1INDEXES WHERE tablespace_name = :name UNION "
                          "SELECT table_owner schema,partition_name \"Object name\" , 'PARTITION' \"Object type\"  "
                          "FROM %1TAB_PARTITIONS WHERE tablespace_name = :name) ORDER BY 1 ASC,3 ASC ")
        .arg(prefix);
}

QString unitErrorLines(const db::ConnectionPtr& conn, const QString& owner, const QString& name, const QString& keyword,
                       const QString& linePrefix, bool dbaViews)
{
    BindValues binds{{QStringLiteral("name"), name}, {QStringLiteral("owner"), owner}};
    QStringList typeMarkers;
    for (const QString& type : compiledErrorTypes(keyword)) {
        typeMarkers << QStringLiteral(":type%1").arg(typeMarkers.size());
        binds.append({typeMarkers.back().mid(1), type});
    }
    const auto rows = openQuery(QStringLiteral("select text,line,position  from %1 e where e.name = :name and e.owner = "
                                               ":owner and e.type in (%2) order by e.type, e.sequence")
                                    .arg(dbaViews ? QStringLiteral("sys.DBA_ERRORS") : QStringLiteral("sys.ALL_ERRORS"),
                                         typeMarkers.join(QStringLiteral(", "))),
                                conn, binds);
    QString text;
    for (qsizetype r = 0; r < rows->rowCount(); ++r)
        text += linePrefix
            + compileErrorLine(valueText(rows->value(r, 1)), valueText(rows->value(r, 2)), valueText(rows->value(r, 0)));
    return text;
}

CompileResult compileUnit(const db::ConnectionPtr& conn, const QString& keyword, const QString& owner,
                          const QString& name, const QString& linePrefix, bool withBody, bool dbaViews)
{
    CompileResult result;
    const QString target = quoteIdentifier(owner) + QLatin1Char('.') + quoteIdentifier(name);
    try {
        conn->execute(QStringLiteral("ALTER ") + keyword + QStringLiteral("  ") + target + QStringLiteral("  COMPILE"));
        if (withBody)
            conn->execute(QStringLiteral("ALTER ") + keyword + QStringLiteral("  ") + target
                          + QStringLiteral("  COMPILE BODY"));
    } catch (const std::exception& error) {
        // Stop in the wait box ends the compile there.
        if (isStopped(error))
            throw;
        // A compilation that ends with errors fails the statement; its errors are read all the same.
        result.failure = errorText(error);
    }
    result.errors = unitErrorLines(conn, owner, name, keyword, linePrefix, dbaViews);
    return result;
}

QString compileEach(const db::ConnectionPtr& conn, QWidget* parent, const QString& keyword, const QString& owner,
                    const QStringList& names, bool withBody, bool dbaViews)
{
    QString text;
    widgets::WaitCursor wait;
    ListProgress progress(parent, QStringLiteral("Compiling..."), names.size());
    // A window that went while a statement waited for the server sends no more of them.
    for (qsizetype i = 0; i < names.size() && progress.advance(i) && !platform::ui::windowGoing(parent); ++i) {
        const QString& name = names[i];
        const QString prefix = owner + QLatin1Char('.') + name + QStringLiteral(":  ");
        try {
            const CompileResult result = compileUnit(conn, keyword, owner, name, prefix, withBody, dbaViews);
            text += result.errors;
            if (result.errors.isEmpty() && !result.failure.isEmpty())
                text += prefix + result.failure + QLatin1Char('\n');
        } catch (const std::exception& error) {
            // Stop in the wait box ends the whole run.
            if (isStopped(error)) {
                text += stoppedText(owner + QLatin1Char('.') + name) + QLatin1Char('\n');
                break;
            }
            text += prefix + errorText(error) + QLatin1Char('\n');
        }
    }
    return text;
}

QStringList runEach(const db::ConnectionPtr& conn, QWidget* parent, const QStringList& names,
                    const std::function<QString(const QString&)>& statementFor)
{
    QStringList failures;
    widgets::WaitCursor wait;
    ListProgress progress(parent, QStringLiteral("Running..."), names.size());
    // A window that went while a statement waited for the server sends no more of them.
    for (qsizetype i = 0; i < names.size() && progress.advance(i) && !platform::ui::windowGoing(parent); ++i) {
        try {
            conn->execute(statementFor(names[i]));
        } catch (const std::exception& error) {
            // Stop in the wait box ends the whole run; it is no refusal of the statement.
            if (isStopped(error)) {
                failures << stoppedText(names[i]);
                break;
            }
            failures << names[i] + QStringLiteral(": ") + errorText(error);
        }
    }
    return failures;
}

void setRollbackSegmentState(const db::ConnectionPtr& conn, QWidget* parent, const QString& segment,
                             const QString& state)
{
    const auto rows = openQuery(QStringLiteral("SELECT owner from SYS.DBA_ROLLBACK_SEGS where segment_name = :name"), conn,
                                {{QStringLiteral("name"), segment}});
    if (rows->rowCount() == 0)
        throw std::runtime_error(QStringLiteral("The rollback segment %1 was not found.").arg(segment).toStdString());
    if (!confirmPendingWork(conn, QStringLiteral("the change"), parent))
        return;
    // A public segment is altered like any other: ALTER ROLLBACK SEGMENT takes no PUBLIC.
    widgets::WaitCursor wait;
    conn->execute(QStringLiteral("ALTER ROLLBACK SEGMENT ") + quoteIdentifier(segment) + state);
}

void runInPendingArea(const db::ConnectionPtr& conn, const std::function<void()>& steps)
{
    try {
        steps();
    } catch (...) {
        try {
            // Also after a Stop: the pending area must not stay open on the shared session.
            const db::SessionRestore restore;
            conn->execute(objectactions::sql::clearPendingArea());
        } catch (const std::exception&) {
            // The first failure is the one the user needs to see.
        }
        throw;
    }
}

} // namespace Module1
