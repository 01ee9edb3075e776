// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbars above the function, procedure, package and type lists: new units from a
// template, drop, load into a PL/SQL editor, execute and recompile.
#include "describe/frmObjDetail.h"

#include "browser/UnitTemplates.h"
#include "core/ChildWindows.h"
#include "core/ErrorText.h"
#include "core/ObjectRoutines.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"
#include "widgets/ButtonBar.h"
#include "widgets/ListView.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace describe {

using browser::UnitTemplate;

namespace {

// Each row ties one unit list to its toolbar, captions and click handler. buildUnitToolbars walks
// the rows and places a bar above each list, while pressUnitToolbarButton finds a row by toolbar
// name; both end in the same handler, so a real click and a press by name behave alike. The
// handler takes the selected name from the list and passes it on to drop, load, execute or
// recompile. Errors caught while opening editors or dialogs are shown here and go no further.
struct UnitBar {
    const char* name;
    const char* list;
    // Order matters: a caption's place, counted from 1, is the number its handler switches on.
    // Moving a caption means renumbering the cases.
    const char* buttons; // as widgets::makeButtonBar reads them
    void (frmObjDetail::*pressed)(int);
};

// The same number can mean different actions per row: 4 recompiles a function or a type, but loads
// a procedure or a package.
constexpr UnitBar unitBars[] = {
    {"tbrFunc", "lstFunction",
     "Create New Function|Drop Selected Function|Load Selected Function in Procedure Editor|Recompile Selected Function",
     &frmObjDetail::tbrFunc_ButtonClick},
    {"tbrProcedure", "lstProcedure",
     "Create Procedure|Drop procedure|Execute procedure|Load procedure|Recompile procedure|Compile All Procedures",
     &frmObjDetail::tbrProcedure_ButtonClick},
    {"tbrPackage", "lstPackage",
     "Create package|Drop package|Execute package|Load package|Recompile package|Recompile All Packages",
     &frmObjDetail::tbrPackage_ButtonClick},
    {"tbrType", "lstType", "Create Type|Drop type|Load type in PL/SQL editor|Recompile type",
     &frmObjDetail::tbrType_ButtonClick},
};

} // namespace

void frmObjDetail::buildUnitToolbars()
{
    for (const UnitBar& bar : unitBars) {
        // The list must already sit in a parent with a QVBoxLayout, because the toolbar's place is
        // worked out from that layout.
        QWidget* target = list(bar.list);
        auto* layout = qobject_cast<QVBoxLayout*>(target->parentWidget()->layout());
        QToolBar* toolbar = widgets::makeButtonBar(QLatin1String(bar.name), QLatin1String(bar.buttons),
                                                   [this, pressed = bar.pressed](int index) { (this->*pressed)(index); });
        // Inserting at the list's own index pushes the list down: a list at 0 moves to 1 and the
        // bar takes 0.
        layout->insertWidget(layout->indexOf(target), toolbar);
    }
}

// True means only that the toolbar name matched exactly, even if the handler then did nothing, for
// instance because no row was selected.
bool frmObjDetail::pressUnitToolbarButton(const QString& toolbarName, int buttonIndex)
{
    for (const UnitBar& bar : unitBars) {
        if (toolbarName == QLatin1String(bar.name)) {
            (this->*bar.pressed)(buttonIndex);
            return true;
        }
    }
    return false;
}

// --- toolbars

void frmObjDetail::tbrFunc_ButtonClick(int index)
{
    // Handled before the selection is read, so a new function can be started from an empty list.
    if (index == 1) {
        newUnitEditor(UnitTemplate::Function);
        return;
    }
    const QString function = selectedName("lstFunction");
    if (function.isEmpty())
        return;
    // Each step reports its own failure; the next one runs all the same.
    switch (index) {
    case 2:
        m_actions.dropOwned(QStringLiteral("FUNCTION"), function);
        refillList("lstFunction");
        break;
    case 3: loadFunctionSource(function); break;
    case 4: recompileObject(QStringLiteral("FUNCTION"), function); break;
    default: break;
    }
}

void frmObjDetail::tbrProcedure_ButtonClick(int index)
{
    const QString procedure = selectedName("lstProcedure");
    if (procedure.isEmpty())
        return;
    const QString keyword = QStringLiteral("PROCEDURE");
    switch (index) {
    case 1: newUnitEditor(UnitTemplate::Procedure); break;
    case 2:
        m_actions.dropOwned(keyword, procedure);
        refillList("lstProcedure");
        break;
    case 3: executeUnit(keyword, procedure); break;
    case 4: loadUnitSource(procedure, "PROCEDURE", QStringLiteral("Procedure - ") + procedure); break;
    case 5: recompileObject(keyword, procedure); break;
    // Compiles every row in the list, not just the selected one; recompileListed collects the
    // names from column 0.
    case 6: recompileListed(keyword, *qobject_cast<widgets::ListView*>(list("lstProcedure"))); break;
    default: break;
    }
}

void frmObjDetail::tbrPackage_ButtonClick(int index)
{
    const QString package = selectedName("lstPackage");
    if (package.isEmpty())
        return;
    const QString keyword = QStringLiteral("PACKAGE");
    switch (index) {
    case 1: newUnitEditor(UnitTemplate::Package); break;
    case 2:
        m_actions.dropOwned(keyword, package);
        refillList("lstPackage");
        break;
    case 3: executeUnit(keyword, package); break;
    case 4:
        // Opens up to two editors: for PAYROLL, the source of type PACKAGE first, then PACKAGE
        // BODY.
        loadSpecAndBody(package, "PACKAGE", QStringLiteral("Package Spec -  ") + package,
                        QStringLiteral("Package Body - ") + package);
        break;
    case 5: recompileObject(keyword, package); break;
    case 6: recompileListed(keyword, *qobject_cast<widgets::ListView*>(list("lstPackage"))); break;
    default: break;
    }
}

void frmObjDetail::tbrType_ButtonClick(int index)
{
    const QString type = selectedName("lstType");
    if (type.isEmpty())
        return;
    const QString keyword = QStringLiteral("TYPE");
    switch (index) {
    case 1: newUnitEditor(UnitTemplate::Type); break;
    case 2:
        m_actions.dropOwned(keyword, type);
        refillList("lstType");
        break;
    case 3:
        loadSpecAndBody(type, "TYPE", QStringLiteral("Type Spec - ") + type, QStringLiteral("Type Body - ") + type);
        break;
    case 4: recompileObject(keyword, type); break;
    default: break;
    }
}

// --- what the buttons do

void frmObjDetail::newUnitEditor(UnitTemplate unit)
{
    try {
        ToolWindow* editor = newProcedureEditor(QString());
        // The text goes in before the window is shown. A window without a rich text editor is
        // still shown, just without the template.
        if (const auto* face = dynamic_cast<EditorWindow*>(editor); face && face->richTextEditor())
            face->richTextEditor()->setPlainText(browser::unitTemplate(unit));
        Module1::showChildWindow(*editor);
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmObjDetail::loadFunctionSource(const QString& function)
{
    // The function pane's lead: a blank more than the other units'.
    loadUnitSource(function, "FUNCTION", QString(), QStringLiteral(" CREATE OR REPLACE  "));
}

// False means there was no source, or reading it failed and the error has been shown. True means
// the code was handed to loadCodeInEditor, which reports its own failures, so it doesn't prove
// that an editor opened.
bool frmObjDetail::loadUnitSource(const QString& unitName, const QString& type, const QString& title,
                                  const QString& lead)
{
    try {
        // The selected unit's stored source, read now, whatever its pane shows.
        const QString lines = unitSource(unitName, type);
        // A unit without stored source opens no editor and gives no message.
        if (lines.isEmpty())
            return false;
        // The lead turns stored source into a runnable statement: "FUNCTION TAX ..." becomes "
        // CREATE OR REPLACE  FUNCTION TAX ..." before ownedCreateText gets the owner and name.
        loadCodeInEditor(objectactions::ownedCreateText(lead + lines, owner(), unitName), title);
        return true;
    } catch (const std::exception& error) {
        Module1::showError(this, error);
        return false;
    }
}

void frmObjDetail::loadSpecAndBody(const QString& unitName, const QString& keyword, const QString& specTitle,
                                   const QString& bodyTitle)
{
    // Without a loaded spec the body isn't tried.
    if (!loadUnitSource(unitName, keyword, specTitle))
        return;
    // Lets the first editor appear before the second opens over it.
    QCoreApplication::processEvents();
    // The result is ignored because a unit may have no body; then only the spec's editor opens.
    // The name is still the one read at the button press, even if the selection changed while
    // events were processed.
    loadUnitSource(unitName, keyword + QStringLiteral(" BODY"), bodyTitle);
}

void frmObjDetail::executeUnit(const QString& kind, const QString& name)
{
    try {
        // The callback captures kind and name by reference, so it must run before this call
        // returns.
        Module1::openToolDialog(QStringLiteral("frmExecProc"), m_connection, this, [&](QDialog& dialog) {
            if (auto* runner = dynamic_cast<ExecuteProcedureDialog*>(&dialog)) {
                runner->setProcType(kind);
                runner->setVar(name, owner());
            }
        });
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

} // namespace describe
