// SPDX-License-Identifier: GPL-3.0-or-later
// The function, procedure, package, type and trigger toolbars, the PL/SQL editor openers,
// recompilation and the package member list.
#include "Form1.h"

#include "browser/DdlGenerator.h"
#include "browser/DetailPanes.h"
#include "browser/PaneLoader.h"
#include "browser/UnitTemplates.h"
#include "core/ChildWindows.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/ObjectStatements.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "core/ToolDialog.h"
#include "core/WindowInterfaces.h"
#include "platform/CodeEditor.h"
#include "widgets/ListView.h"
#include "widgets/WaitCursor.h"

#include <QDialog>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

#include <array>
#include <span>

using browser::ObjectType;
using browser::UnitCommand;
using browser::UnitTemplate;

namespace {

// One row per unit type. The keyword also serves as the source type loadUnitInEditor asks for, so
// it must keep the dictionary's upper-case spelling.
struct UnitKind {
    ObjectType type;
    const char* keyword; // in statements and the editor's source types
    const char* title;   // start of the editor title
};

// partName cuts a title at its first dash, so a title here must hold no dash before the one that
// precedes the object name. The first row is also what unitKind falls back on, so Function has to
// stay on top.
constexpr UnitKind unitKinds[] = {
    {ObjectType::Function, "FUNCTION", "Function - "},
    {ObjectType::Procedure, "PROCEDURE", "Procedure - "},
    {ObjectType::Package, "PACKAGE", "Package Spec -  "},
    {ObjectType::Type, "TYPE", "Type Spec - "},
    {ObjectType::Trigger, "TRIGGER", "Trigger - "},
};

// Searches the table by type and returns a reference into it, which stays valid for the whole run.
// A type without a row, such as Table, gets the Function row instead of an error.
const UnitKind& unitKind(ObjectType type)
{
    for (const UnitKind& kind : unitKinds) {
        if (kind.type == type)
            return kind;
    }
    return unitKinds[0];
}

// The part name of an editor title: what follows its first "-", lower case, trimmed.
QString partName(const QString& title)
{
    // "Function - GET_TAX" has its dash at 9, so the rest is " GET_TAX" and the result "get_tax".
    // Later dashes stay in the name, and a title without a dash is used whole.
    const qsizetype dash = title.indexOf(QLatin1Char('-'));
    return (dash < 0 ? title : title.mid(dash + 1)).toLower().trimmed();
}

} // namespace

// --- toolbars

namespace {

using UnitButtons = std::span<const std::optional<UnitCommand>>;

// The command of a 1-based toolbar button; none for a separator or an index out of range.
std::optional<UnitCommand> unitButton(UnitButtons buttons, int index)
{
    // The range is checked before the cast to size_t, because index 0 would otherwise wrap round
    // to a huge subscript.
    if (index < 1 || index > int(buttons.size()))
        return std::nullopt;
    return buttons[std::size_t(index - 1)];
}

// The position is the button number: separators take up a number too, so Filter, after the empty
// sixth entry, is button 7. Adding or removing an entry renumbers every button behind it.
constexpr std::array<std::optional<UnitCommand>, 8> functionButtons{
    UnitCommand::Create, UnitCommand::Drop, UnitCommand::Load, UnitCommand::Recompile, UnitCommand::Debug,
    std::nullopt, UnitCommand::Filter, std::nullopt};
// The procedure and package toolbars have the same buttons.
constexpr std::array<std::optional<UnitCommand>, 10> procedureButtons{
    UnitCommand::Create, UnitCommand::Drop, UnitCommand::Execute, UnitCommand::Load, UnitCommand::Recompile,
    UnitCommand::RecompileAll, UnitCommand::Debug, std::nullopt, UnitCommand::Filter, std::nullopt};
// Without a Debug button the separator moves up to 5 and Filter to 6, against 7 on the function
// toolbar.
constexpr std::array<std::optional<UnitCommand>, 7> typeButtons{
    UnitCommand::Create, UnitCommand::Drop, UnitCommand::Load, UnitCommand::Recompile,
    std::nullopt, UnitCommand::Filter, std::nullopt};

} // namespace

// Clicks on a separator or outside the table end here, since unitButton gives no command for them.
void Form1::runUnitButton(ObjectType type, std::span<const std::optional<UnitCommand>> buttons, int index)
{
    if (const auto command = unitButton(buttons, index))
        runUnitCommand(type, *command);
}

void Form1::tbrFunc_ButtonClick(int index)
{
    runUnitButton(ObjectType::Function, functionButtons, index);
}

void Form1::tbrProcedure_ButtonClick(int index)
{
    runUnitButton(ObjectType::Procedure, procedureButtons, index);
}

void Form1::tbrPackage_ButtonClick(int index)
{
    runUnitButton(ObjectType::Package, procedureButtons, index);
}

void Form1::tbrType_ButtonClick(int index)
{
    runUnitButton(ObjectType::Type, typeButtons, index);
}

// Create needs no current object, so it runs before the name is looked up; the other commands
// return quietly when there is none. A standard exception from any step, the loaders included,
// ends in showError here and does not leave the click handler.
void Form1::runUnitCommand(ObjectType type, UnitCommand command)
{
    const UnitKind& kind = unitKind(type);
    const QString keyword = QLatin1String(kind.keyword);
    try {
        if (command == UnitCommand::Create) {
            createUnitFromTemplate(type);
            return;
        }
        const QString name = currentObjectName(type);
        if (name.isEmpty())
            return;
        // Done ahead of the switch, so that the catalogue is rebuilt before any of the commands
        // below runs.
        if (m_treeMode)
            buildSqlCatalogueFor(name);
        else
            buildSqlCatalogue();
        switch (command) {
        case UnitCommand::Drop:
            // Functions and packages bring their own question and box title; procedures and types
            // leave both to dropOwned.
            if (type == ObjectType::Function || type == ObjectType::Package) {
                const QString word = type == ObjectType::Function ? QStringLiteral("function") : QStringLiteral("package");
                // The three values go into one arg call, which fills the places in a single pass,
                // so a percent sign in a schema or object name is not taken for a place marker.
                m_actions.dropOwned(keyword, name,
                                    QStringLiteral("Do you want to drop the selected %1 %2.%3?").arg(word, schemaText(), name),
                                    QStringLiteral("Tavik: Drop ") + word.front().toUpper() + word.mid(1));
            } else {
                m_actions.dropOwned(keyword, name);
            }
            // The list is read again whatever dropOwned did, unless it threw.
            refillList(type);
            break;
        case UnitCommand::Execute:
            // The callback holds the local name and keyword by reference, so it must run before
            // openDialog returns. A dialog without the ExecuteProcedureDialog interface opens with
            // nothing set.
            openDialog(QStringLiteral("frmExecProc"), [&](QDialog& dialog) {
                if (auto* runner = dynamic_cast<ExecuteProcedureDialog*>(&dialog)) {
                    runner->setProcType(keyword);
                    runner->setVar(name, schemaText());
                }
            });
            break;
        case UnitCommand::Load:
            loadUnitInEditor(type, name);
            break;
        case UnitCommand::Recompile:
            recompileObject(keyword, name);
            // Procedures and types keep their list rows as they are after a recompile.
            if (type == ObjectType::Function || type == ObjectType::Package)
                refillList(type);
            break;
        case UnitCommand::RecompileAll:
            // This works on the names in the list, which is hidden in tree mode, so there the
            // button does nothing.
            if (!m_treeMode)
                recompileListed(keyword, listedNames(type));
            break;
        case UnitCommand::Debug:
            // This goes out as a single ALTER with COMPILE DEBUG, past recompileObject, and the
            // list is not refilled.
            m_actions.runDdl(QStringLiteral("the compile"),
                             objectactions::sql::alter(keyword, schemaText(), name, QStringLiteral("COMPILE DEBUG")));
            break;
        case UnitCommand::Filter:
            // In tree mode only the function toolbar still filters.
            if (!m_treeMode || type == ObjectType::Function)
                filterList(type);
            break;
        // Already handled before the name lookup; the case keeps the switch complete.
        case UnitCommand::Create:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// The button numbers are written out here, not taken from a table. Filter (8) and the two buttons
// for all triggers (5 and 6) come first because they need no selected trigger; 1 to 4 act on the
// selected one, and other numbers fall through to the default.
void Form1::tbrTrig_ButtonClick(int index)
{
    try {
        if (index == 8) {
            filterList(ObjectType::Trigger);
            return;
        }
        // The flag is true for button 5 and false for 6. The listed names are changed, not just
        // the selected one.
        if (index == 5 || index == 6) {
            m_actions.changeAllTriggers(listedNames(ObjectType::Trigger), index == 5);
            return;
        }
        const QString name = selectedObjectName(ObjectType::Trigger);
        // A name made only of blanks counts as no selection.
        if (name.trimmed().isEmpty())
            return;
        buildSqlCatalogue();
        switch (index) {
        case 1:
            m_actions.dropOwned(QStringLiteral("TRIGGER"), name);
            refillList(ObjectType::Trigger);
            break;
        case 2:
            loadUnitInEditor(ObjectType::Trigger, name);
            break;
        // Both buttons share one call, with true for 3 and false for 4.
        case 3:
        case 4:
            m_actions.changeTrigger(name, index == 3);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

// --- editors

ToolWindow* Form1::createEditor(const QString& title)
{
    // The editor reads the password from the connection table through its Tag.
    return Module1::newEditorWindow(m_registry, QStringLiteral("frmProcedureBC2"), connection(), userName(), alias(),
                                    tag(), title);
}

// Opens an untitled editor and puts the template in before the window is shown. An editor without
// the PlsqlEditorWindow interface is still shown, but gets no template.
void Form1::createUnitFromTemplate(ObjectType type)
{
    widgets::WaitCursor wait;
    ToolWindow* editor = createEditor(QString());
    auto* tabs = dynamic_cast<PlsqlEditorWindow*>(editor);
    if (tabs) {
        switch (type) {
        case ObjectType::Function: tabs->setTabText(0, browser::unitTemplate(UnitTemplate::Function)); break;
        case ObjectType::Procedure: tabs->setTabText(0, browser::unitTemplate(UnitTemplate::Procedure)); break;
        // A package takes two tabs, so the second one is set up and made visible before the body
        // template goes in. Types without a case of their own get the Type template from the
        // default branch.
        case ObjectType::Package:
            tabs->setTabText(0, browser::unitTemplate(UnitTemplate::PackageSpec));
            tabs->visTabCounter(1);
            tabs->makeTabVisible(1);
            tabs->setTabText(1, browser::unitTemplate(UnitTemplate::PackageBody));
            break;
        default: tabs->setTabText(0, browser::unitTemplate(UnitTemplate::Type)); break;
        }
    }
    Module1::showChildWindow(*editor);
}

// Specification and body are separate sources, so a caller asks once with "PACKAGE" and once with
// "PACKAGE BODY". The text then passes through ownedCreateText with the schema and name.
QString Form1::unitSource(const QString& name, const QString& type)
{
    return objectactions::ownedCreateText(
        browser::unitSourceText(schemaText(), name, type, browser::SourceLead::Plain, connection(), Module1::settings.dba),
        schemaText(), name);
}

// Packages and types read two sources, triggers get their text from the DDL generator, and the
// rest read one source by keyword. The sources are read before an editor is created, so a read
// that throws leaves no empty window behind.
void Form1::loadUnitInEditor(ObjectType type, const QString& name)
{
    // The editor gets the selected unit's own source, read now, whatever the panes still show.
    widgets::WaitCursor wait;
    const QString title = QLatin1String(unitKind(type).title) + name;
    switch (type) {
    case ObjectType::Package: {
        const QString declaration = unitSource(name, QStringLiteral("PACKAGE"));
        // Without a specification no editor opens and the body is not read at all.
        if (declaration.trimmed().isEmpty())
            return;
        const QString body = unitSource(name, QStringLiteral("PACKAGE BODY"));
        // A package without a body gets a bare CREATE OR REPLACE in the body tab as the start of
        // one.
        loadPackageInEditor(declaration, body.isEmpty() ? QStringLiteral("CREATE OR REPLACE ") : body, title);
        return;
    }
    case ObjectType::Type: {
        const QString declaration = unitSource(name, QStringLiteral("TYPE"));
        if (declaration.trimmed().isEmpty())
            return;
        // A missing type body is passed on as it is, with no starting text as a package has.
        loadTypeInEditor(declaration, unitSource(name, QStringLiteral("TYPE BODY")), title);
        return;
    }
    case ObjectType::Trigger: {
        // Without a generator the text stays empty and goes on to ownedTriggerText that way.
        QString text;
        if (m_ddl)
            m_ddl->crTriggerStr(schemaText(), name, text, connection());
        // When no target is found, a default TriggerTarget stands in and the load goes on.
        const auto target = objectactions::triggerTarget(connection(), schemaText(), name);
        text = objectactions::ownedTriggerText(text, schemaText(), name,
                                               target.value_or(objectactions::TriggerTarget{}));
        loadInProcedureEditor(text, title, QStringLiteral("Trigger"));
        return;
    }
    default:
        // Functions and procedures come here; the keyword doubles as the source type.
        loadInProcedureEditor(unitSource(name, QLatin1String(unitKind(type).keyword)), title, QString());
        return;
    }
}

// Fills one tab. The title must end in the object name, as the caption is cut from it: "Procedure
// - ADD_EMP" gives "add_emp".
void Form1::loadInProcedureEditor(const QString& text, const QString& title, const QString& kind)
{
    Q_UNUSED(kind); // triggers and procedures open alike
    ToolWindow* editor = createEditor(title);
    if (auto* tabs = dynamic_cast<PlsqlEditorWindow*>(editor)) {
        tabs->setTabCaption(0, partName(title));
        tabs->setTabText(0, text);
        // The three empty texts name no package, unlike the call in loadPackageInEditor.
        tabs->listUnitMembers(QString(), QString(), QString());
    }
    Module1::showChildWindow(*editor);
}

// Specification goes to tab 0 and body to tab 1, and both are filled before the window is shown.
// Tab 1 is made visible before its caption and text are set.
void Form1::loadPackageInEditor(const QString& spec, const QString& body, const QString& title)
{
    ToolWindow* editor = createEditor(title);
    if (auto* tabs = dynamic_cast<PlsqlEditorWindow*>(editor)) {
        const QString part = partName(title);
        tabs->setTabCaption(0, QStringLiteral("Spec: ") + part);
        tabs->setTabText(0, spec);
        tabs->visTabCounter(1);
        tabs->makeTabVisible(1);
        tabs->setTabCaption(1, QStringLiteral("Body: ") + part);
        tabs->setTabText(1, body);
        // The package name comes from the current object, not from the caption, because partName
        // has lower-cased that one and it no longer has the dictionary's spelling.
        tabs->listUnitMembers(currentObjectName(ObjectType::Package), schemaText(), QStringLiteral("PACKAGE BODY"));
    }
    Module1::showChildWindow(*editor);
}

// Same two tabs as for a package, but no member list is asked for.
void Form1::loadTypeInEditor(const QString& spec, const QString& body, const QString& title)
{
    ToolWindow* editor = createEditor(title);
    if (auto* tabs = dynamic_cast<PlsqlEditorWindow*>(editor)) {
        const QString part = partName(title);
        tabs->setTabCaption(0, QStringLiteral("Spec: ") + part);
        tabs->setTabText(0, spec);
        tabs->visTabCounter(1);
        tabs->makeTabVisible(1);
        tabs->setTabCaption(1, QStringLiteral("Body: ") + part);
        tabs->setTabText(1, body);
    }
    Module1::showChildWindow(*editor);
}

// --- recompilation

// The browser compiles a package's body after its specification and reads the dictionary
// views the dba setting names.
void Form1::recompileObject(const QString& objectType, const QString& name)
{
    // The comparison is case-sensitive, so only the exact text "PACKAGE" brings in the body.
    m_actions.recompileUnit(objectType, name, objectType == QLatin1String("PACKAGE"), Module1::settings.dba != 0);
}

// recompileEach returns its messages as one text for all the names; when that is blank, no error
// window opens.
void Form1::recompileListed(const QString& objectType, const QStringList& names)
{
    const QString text = m_actions.recompileEach(objectType, names, objectType == QLatin1String("PACKAGE"),
                                                 Module1::settings.dba != 0);
    if (!text.trimmed().isEmpty())
        showCompileErrors(text);
}

// Takes the names from the dictionary and not from the list, so it does not depend on what the
// list shows. The type is compared as bound, so it must be spelled as the dictionary has it, such
// as "PROCEDURE". Errors from the query go to the caller.
void Form1::recompileAllOfType(const QString& objectType)
{
    // Only the view name is put into the text, since a bind variable cannot stand for a table or
    // view; owner and type are bound.
    const auto rows = Module1::openQuery(
        QStringLiteral("SELECT object_name from %1 where owner = :owner and object_type = :type order by 1 asc ")
            .arg(Module1::settings.dba != 0 ? QStringLiteral("SYS.DBA_OBJECTS") : QStringLiteral("SYS.ALL_OBJECTS")),
        connection(), {{QStringLiteral("owner"), schemaText()}, {QStringLiteral("type"), objectType}});
    QStringList names;
    for (qsizetype r = 0; r < rows->rowCount(); ++r)
        names << Module1::valueText(rows->value(r, 0));
    recompileListed(objectType, names);
}

void Form1::showCompileErrors(const QString& text)
{
    // The text is held by reference, so the callback must run before openDialog returns.
    openDialog(QStringLiteral("frmCaptureError"), [&text](QDialog& dialog) {
        if (auto* tool = qobject_cast<ToolDialog*>(&dialog))
            tool->setBoxText(QStringLiteral("txtError"), text);
    });
}

// --- package member list

void Form1::on_tbPkgSpecDetail_currentChanged()
{
    // packageOutline looks at which tab is in front, so the member list is rebuilt on a change of
    // tab. With no current package the list stays as it was.
    const QString name = currentObjectName(ObjectType::Package);
    if (!name.isEmpty())
        packageOutline(name);
}

// Jumps from a member row to its line in the source, using the number in parentheses in the row's
// text. A row without such a number does nothing.
void Form1::on_lstProcedurePackage_itemClicked()
{
    const QTreeWidgetItem* item = lstProcedurePackage->currentItem();
    if (!item)
        return;
    // Static, so the pattern is compiled once. The first run of digits in parentheses counts:
    // "GET_TAX (42)" captures "42".
    static const QRegularExpression lineNumber(QStringLiteral("\\((\\d+)\\)"));
    const auto match = lineNumber.match(item->text(0));
    if (!match.hasMatch())
        return;
    const int line = match.captured(1).toInt();
    // This has to be the same test as in packageOutline, or the line number would be applied to
    // the other source. A missing strip counts as the specification.
    const QTabWidget* specOrBody = m_panes->strip(QStringLiteral("tbPkgSpecDetail"));
    platform::CodeEditor* pane = m_panes->codePane(specOrBody && specOrBody->currentIndex() > 0
                                                       ? QStringLiteral("txtPackageBody")
                                                       : QStringLiteral("txtPackage"));
    // Rows count lines from 1 and the editor from 0, so 42 becomes 41. The lower bound keeps a
    // captured 0 from turning into line -1.
    pane->setCursorPosition(std::max(line - 1, 0), 0);
    pane->ensureLineVisible(std::max(line - 1, 0));
    pane->setFocus();
}
