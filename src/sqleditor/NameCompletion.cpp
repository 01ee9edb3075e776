// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/NameCompletion.h"

#include "core/ErrorText.h"
#include "db/Recordset.h"
#include "platform/CodeEditor.h"
#include "sqleditor/EditorTarget.h"
#include "sqleditor/frmAutoFill.h"

#include <QTextEdit>

#include <algorithm>

namespace sqleditor {

namespace {

// Whether the owner has a table or view of that name.
const QString kCountTables = QStringLiteral(
    "select count(*) cnt from sys.all_objects where owner = :owner and object_type in ('VIEW','TABLE') "
    "and object_name = :name");
// The type is exactly 'PACKAGE', so a package body, which Oracle lists as 'PACKAGE BODY', is not
// counted.
const QString kCountPackages = QStringLiteral(
    "select count(*) cnt from sys.all_objects where owner = :owner and object_type = 'PACKAGE' "
    "and object_name = :name");
// Run with the owner itself and then with PUBLIC, under which Oracle lists public synonyms.
const QString kCountSynonyms = QStringLiteral(
    "select count(*) cnt from sys.all_objects where owner = :owner and object_type = 'SYNONYM' "
    "and object_name = :name");
// Columns of a table or view.
const QString kTableColumns = QStringLiteral(
    "select column_name, data_type, nvl(data_precision,0), nvl(data_length,0), nvl(data_scale,0) "
    "from sys.all_tab_columns where owner = :owner and table_name = :name order by column_name");
// Columns of the table or view a synonym of :owner names.
const QString kSynonymColumns = QStringLiteral(
    "select column_name, data_type, nvl(data_precision,0), nvl(data_length,0), nvl(data_scale,0) "
    "from sys.all_tab_columns where (owner, table_name) in (select table_owner, table_name "
    "from all_synonyms where owner = :owner and synonym_name = :name) order by column_name");
// Procedures and functions of a package.
const QString kPackageMembers = QStringLiteral(
    "select distinct object_name, 'N/A', 'N/A', 'N/A', 'N/A' from sys.all_arguments "
    "where owner = :owner and package_name = :name");
// Procedures and functions of the package a synonym of :owner names.
const QString kSynonymMembers = QStringLiteral(
    "select distinct object_name, 'N/A', 'N/A', 'N/A', 'N/A' from sys.all_arguments "
    "where (owner, package_name) in (select table_owner, table_name from all_synonyms "
    "where owner = :owner and synonym_name = :name) order by object_name");

// The keys must match the :owner and :name placeholders of the queries above; every one of them
// takes exactly these two.
Module1::BindValues ownerAndName(const QString& owner, const QString& name)
{
    return {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}};
}

// The dot counts as part of a word, so a qualified name such as "hr.emp" is taken in one piece. A
// blank, a quote or an operator ends it.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'.';
}

// Whether the text in front of a typed dot names something: each of its dotted parts is there
// and starts as a name does, not with a digit ("0" of 0.5, "1" of 1.e3, nothing of .5).
bool isName(const QString& typed)
{
    // split() keeps empty parts, so "a..b" gives "a", "" and "b" and is refused, and an empty text
    // gives one empty part and is refused too.
    const QStringList parts = typed.split(QLatin1Char('.'));
    return std::all_of(parts.cbegin(), parts.cend(),
                       [](const QString& part) { return !part.isEmpty() && !part.front().isDigit(); });
}

} // namespace

namespace {

// Walks back from the caret and ignores what follows it: "select emp.na" with the caret at 13
// gives "emp.na". A caret outside the text is clamped to its nearest end, and the result is empty
// when no word character stands right before the caret.
QString wordBefore(const QString& text, qsizetype caret)
{
    const qsizetype end = std::clamp<qsizetype>(caret, 0, text.size());
    qsizetype start = end;
    while (start > 0 && isWordCharacter(text.at(start - 1)))
        --start;
    return text.mid(start, end - start);
}

} // namespace

QString wordBeforeCaret(const platform::CodeEditor& editor)
{
    return wordBefore(editor.text(), editor.caretPosition());
}

// The window is held as a plain pointer and handed to each popup, so it must outlive the lookups.
// The host is asked for user and connection at every lookup, not once here.
NameCompletion::NameCompletion(QWidget* window, Host host)
    : m_window(window)
    , m_host(std::move(host))
{
}

void NameCompletion::completeAfterDot(platform::CodeEditor* editor)
{
    completeWordAfterDot(wordBeforeCaret(*editor), editor);
}

void NameCompletion::completeAfterDot(QTextEdit* editor)
{
    // toPlainText() turns block separators into single line feeds, so the cursor position fits as
    // an index into that text.
    completeWordAfterDot(wordBefore(editor->toPlainText(), editor->textCursor().position()), editor);
}

void NameCompletion::completeWordAfterDot(const QString& word, QWidget* editor)
{
    if (word.trimmed().isEmpty())
        return;
    // The word still ends with the dot just typed, which is cut off here: "emp." becomes "emp",
    // while "1." leaves "1", which isName() refuses.
    const QString typed = word.chopped(1).trimmed();
    if (!isName(typed))
        return;
    const QString table = m_host.getObjectName(typed).trimmed();
    // When the host has no object name for the typed text, that text itself is looked up.
    showColumnPopup(editor, table.isEmpty() ? typed : table);
}

void NameCompletion::autoFill(platform::CodeEditor* editor)
{
    const QString word = wordBeforeCaret(*editor);
    if (word.trimmed().isEmpty())
        return;
    // The chosen name replaces the letters: select them.
    const int caret = editor->caretPosition();
    // Counts from the start of the caret's line: in "ab\nsel" with the caret at 6 the line feed is
    // at 2, so the column is 3 and positions 0 to 2 are selected. On the first line lastIndexOf()
    // gives -1 and the column equals the caret.
    const int column = caret - int(editor->text().lastIndexOf(QLatin1Char('\n'), caret - 1)) - 1;
    editor->selectInLine(editor->currentLine(), column - int(word.size()), column - 1);
    showAutoFill(editor, word);
}

// Tries a table or view, then a package, then a synonym; the first match decides the query and its
// kind, "T" for columns or "P" for package members. An empty query means nothing was found.
// Database errors pass through to the caller, which has to catch them.
MemberQuery NameCompletion::loadMemberList(const QString& name) const
{
    QString owner = m_host.userName();
    QString object = name;
    // Only the first dot splits: "hr.emp" gives owner HR and object EMP. Without a dot the owner
    // is the connected user.
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) {
        owner = name.left(dot);
        object = name.mid(dot + 1);
    }
    // Oracle stores unquoted names in upper case and the dictionary comparison is case-sensitive,
    // so both parts are raised before binding.
    owner = owner.toUpper();
    object = object.toUpper();
    const db::ConnectionPtr conn = m_host.connection();
    auto count = [&conn](const QString& sql, const QString& countOwner, const QString& countName) {
        const auto rs = Module1::openQuery(sql, conn, ownerAndName(countOwner, countName));
        return rs->rowCount() > 0 && rs->value(0, 0).toLongLong() != 0;
    };
    auto hasRows = [&conn](const QString& sql, const Module1::BindValues& binds) {
        return Module1::openQuery(sql, conn, binds)->rowCount() > 0;
    };

    if (count(kCountTables, owner, object))
        return {kTableColumns, ownerAndName(owner, object), QStringLiteral("T")};
    if (count(kCountPackages, owner, object))
        return {kPackageMembers, ownerAndName(owner, object), QStringLiteral("P")};
    // The owner's own synonym goes before a public one of the same name, as in Oracle's name
    // resolution.
    QString synonymOwner;
    if (count(kCountSynonyms, owner, object))
        synonymOwner = owner;
    else if (count(kCountSynonyms, QStringLiteral("PUBLIC"), object))
        synonymOwner = QStringLiteral("PUBLIC");
    else
        return {};

    // A synonym's count does not tell what it points to, so the column query is run to see: no
    // rows means the target is not a visible table or view, and package members are tried next.
    if (const auto binds = ownerAndName(synonymOwner, object); hasRows(kSynonymColumns, binds))
        return {kSynonymColumns, binds, QStringLiteral("T")};
    // Procedures go through the public synonym first, whichever synonym was found.
    for (const QString& membersOwner : {QStringLiteral("PUBLIC"), owner})
        if (const auto binds = ownerAndName(membersOwner, object); hasRows(kSynonymMembers, binds))
            return {kSynonymMembers, binds, QStringLiteral("P")};
    return {};
}

void NameCompletion::showColumnPopup(QWidget* editor, const QString& name)
{
    try {
        const MemberQuery query = loadMemberList(name);
        // Set before the empty check, so a lookup that finds nothing also replaces the kind left
        // by the previous one.
        m_popupObjType = query.kind;
        if (query.sql.trimmed().isEmpty())
            return;
        frmColumnPopup popup(m_window);
        // The popup gets its connection, query and editor before loadList(), and is shown only
        // once loading has not thrown; a failure therefore ends in the status message with no list
        // on screen.
        popup.setDbc(m_host.connection());
        popup.setObjT(query.kind);
        popup.setQuery(query);
        popup.setTxt(editor, m_window);
        popup.loadList();
        popup.showAtCaret();
    } catch (const std::exception& error) {
        reportLookupFailure(error);
    }
}

void NameCompletion::reportLookupFailure(const std::exception& error) const
{
    // The pointer form of dynamic_cast gives null for other exceptions, which then take the
    // general message. A cancelled query is reported as stopped, not as an error. simplified()
    // folds a multi-line error text into one line for the status display.
    if (const auto* dbError = dynamic_cast<const db::Error*>(&error); dbError && dbError->isCancelled())
        m_host.showStatus(QStringLiteral("Name lookup stopped."));
    else
        m_host.showStatus(QStringLiteral("Names could not be looked up: ") + Module1::errorText(error).simplified());
}

// Expects the prefix to be selected already, as autoFill() does before calling.
void NameCompletion::showAutoFill(platform::CodeEditor* editor, const QString& prefix)
{
    try {
        frmAutoFill popup(m_window);
        popup.setDbc(m_host.connection());
        popup.setStr(prefix);
        popup.setTxt(editor, m_window);
        popup.loadList();
        popup.showAtCaret();
    } catch (const std::exception& error) {
        // No list opened: the letters marked for replacing stay as typed, unmarked, so the
        // keys typed on go in behind them.
        dropSelection(editor);
        reportLookupFailure(error);
    }
}

} // namespace sqleditor
