// SPDX-License-Identifier: GPL-3.0-or-later
#include "quillet/QuilletGlobals.h"

#include "core/ErrorText.h"
#include "core/PendingWork.h"
#include "platform/Ui.h"
#include "sqleditor/StatementPrep.h"

namespace Module1 {

QString editorLoadCaption()
{
    return editorUser.toUpper() + QLatin1Char('@') + editorTns.toUpper() + QStringLiteral(" - SQL Editor");
}

QString editorCaption(const QString& editorText)
{
    return editorLoadCaption() + QStringLiteral(": ") + sqleditor::captionExcerpt(editorText);
}

bool endEditorTransaction(QWidget* parent)
{
    if (!editorConn || !editorConn->isOpen())
        return true;
    // Nothing is fetched while the check waits or the user answers; what was asked for goes
    // with the session, and is fetched when the user keeps it.
    FetchesHeld held({editorConn});
    // Held here: the check and the box turn event loops.
    const db::ConnectionPtr connection = editorConn;
    const bool ended = askUnlessNothingPending(connection, parent, [&] {
        const platform::ui::Answer answer =
            platform::ui::msgBox(parent, commitOnThisConnectionQuestion, platform::ui::Buttons::YesNoCancel,
                                 platform::ui::Icon::Question, QStringLiteral("Close Connection"));
        // Cancel (and Escape) keeps the session and its work as they are.
        if (answer != platform::ui::Answer::Yes && answer != platform::ui::Answer::No)
            return false;
        const bool commit = answer == platform::ui::Answer::Yes;
        try {
            if (commit)
                connection->commitTrans();
            else
                connection->rollbackTrans();
            return true;
        } catch (const std::exception& error) {
            platform::ui::msgBox(parent,
                                 (commit ? QStringLiteral("Commit: ") : QStringLiteral("Rollback: ")) + errorText(error)
                                     + QStringLiteral("\n\nThe connection stays open."),
                                 platform::ui::Buttons::Ok, platform::ui::Icon::Critical,
                                 QStringLiteral("Close Connection"));
            return false;
        }
    });
    if (ended)
        held.letGo();
    return ended;
}

void closeEditorConnection()
{
    const db::ConnectionPtr connection = std::exchange(editorConn, nullptr);
    try {
        if (connection && connection->isOpen())
            connection->close();
    } catch (const std::exception&) {
        // The session ends with the process anyway.
    }
}

} // namespace Module1
