// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/frmProcedureBC2.h"

#include "core/ErrorText.h"
#include "core/MainWindowServices.h"
#include "core/WindowBar.h"
#include "platform/CodeEditor.h"
#include "platform/Ui.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using widgets::named;

namespace {

// Runs a PL/SQL window whose ten editors are created up front on tabs and shown as they are
// needed. Selecting a tab, by the user or from code, goes through tbProc_Click, which reads the
// unit in that editor and refreshes the title and the member list; after a compile, unitCompiled
// refreshes the caption and the list. An opener has to fill its tabs with setTabText before it
// calls listUnitMembers, since that call hands its owner to the tabs already filled.
constexpr int unitListWidthTwips = 3500;

} // namespace

frmProcedureBC2::frmProcedureBC2(QWidget* parent)
    : PlsqlCodeWindow(parent)
{
    setObjectName(QStringLiteral("frmProcedureBC2"));
    tbProc = named(new QTabWidget(this), "tbProc");
    for (int i = 0; i < tabCount; ++i) {
        auto* frame = new QWidget(tbProc);
        frame->setObjectName(QStringLiteral("Frame1"));
        txtSql[std::size_t(i)] = named(new platform::CodeEditor(frame), "txtSql");
        auto* box = new QVBoxLayout(frame);
        box->setContentsMargins(2, 2, 2, 2);
        box->addWidget(txtSql[std::size_t(i)]);
        tbProc->addTab(frame, QStringLiteral("Proc %1").arg(i + 1));
        // A hidden tab keeps its index, so tab i and txtSql[i] stay matched however many tabs are
        // shown.
        tbProc->setTabVisible(i, i == 0);
        setupEditor(txtSql[std::size_t(i)], i);
    }
    buildControls(plsql::tabbedEditorButtons(), tbProc);
    setUnitListWidth();

    // Connected after the loop, because adding the first tab already emits currentChanged and
    // would run tbProc_Click before the window is fully built.
    connect(tbProc, &QTabWidget::currentChanged, this, [this] { tbProc_Click(); });
    tbProc->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tbProc->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (MainWindowServices* main = Module1::mainWindow())
            main->popupObjectMenu(QStringLiteral("newtab"), tbProc->tabBar()->mapToGlobal(pos));
    });
}

void frmProcedureBC2::loadWindow()
{
    m_tabCounter = 0;
    m_currentTab = 0;
    setWindowTitle(editorCaption(userName(), 0, 30));
    Module1::addWindowButton(this, QStringLiteral("PLS"), windowTitle(), 11);
}

// --- tabs

void frmProcedureBC2::setTabCaption(int tab, const QString& caption)
{
    if (tab >= 0 && tab < tabCount)
        tbProc->setTabText(tab, caption);
}

void frmProcedureBC2::setTabText(int tab, const QString& text)
{
    // A tab out of range is dropped silently here, whereas makeTabVisible tells the user.
    if (tab < 0 || tab >= tabCount)
        return;
    m_filledByOpener[std::size_t(tab)] = true;
    editor(tab)->setText(text);
}

void frmProcedureBC2::visTabCounter(int count)
{
    m_tabCounter = count;
}

void frmProcedureBC2::makeTabVisible(int tab)
{
    if (tab >= tabCount || tab < 0) {
        platform::ui::msgBox(this, QStringLiteral("Maximum number of allowed open tabs exceeded"),
                             platform::ui::Buttons::Ok, platform::ui::Icon::Information,
                             QStringLiteral("Tavik: PL/SQL Editor"));
        return;
    }
    tbProc->setTabVisible(tab, true);
    // setCurrentIndex emits nothing when the tab is already current, so the selection code is
    // called directly; otherwise the signal runs it.
    if (tbProc->currentIndex() == tab)
        tbProc_Click();
    else
        tbProc->setCurrentIndex(tab);
}

void frmProcedureBC2::addTab()
{
    // The counter goes up before the range check. Starting from 0, the first call shows tab 1 and
    // the ninth shows tab 9; the tenth makes the counter 10, which makeTabVisible turns down with
    // its message.
    ++m_tabCounter;
    makeTabVisible(m_tabCounter);
}

void frmProcedureBC2::listUnitMembers(const QString& name, const QString& owner, const QString& sourceType)
{
    // The opener names the schema of the units it put into the tabs: they compile there.
    if (!owner.isEmpty()) {
        // Only tabs that went through setTabText take the owner; a tab the user typed into from
        // scratch keeps an empty entry and so uses the window's owner.
        for (int i = 0; i < tabCount; ++i)
            if (m_filledByOpener[std::size_t(i)])
                m_openedOwner[std::size_t(i)] = owner;
    }
    fillUnitList(name, owner, sourceType);
}

void frmProcedureBC2::showEditor(int index)
{
    if (tbProc->currentIndex() != index)
        tbProc->setCurrentIndex(index);
}

void frmProcedureBC2::tbProc_Click()
{
    // currentIndex() is -1 when no tab is current; raising it to 0 keeps the array lookup in
    // editor() in range.
    m_currentTab = std::max(0, tbProc->currentIndex());
    platform::CodeEditor* current = currentEditor();
    current->setFocus();
    try {
        const QString text = current->text();
        if (text.isEmpty()) {
            lvProc->clearItems();
            return;
        }
        recomputeOwnerName();
        setWindowTitle(editorCaption(userName(), 0, 30));
        const plsql::UnitId unit = plsql::detectUnit(text);
        takeWrittenOwner(unit);
        // The opener's schema counts only while the source names no owner itself. Text with a
        // written owner, or a tab without an opener's schema, uses ownerName().
        const QString owner = (unit.name.owner.isEmpty() && !openedOwner(m_currentTab).isEmpty())
            ? openedOwner(m_currentTab)
            : ownerName();
        const QString name = plsql::dictionaryName(unit.name.name);
        switch (unit.kind) {
        case plsql::UnitKind::Body:
        case plsql::UnitKind::TypeBody:
            fillUnitList(name, plsql::dictionaryName(owner), plsql::objectTypeOf(unit.kind));
            break;
        case plsql::UnitKind::Package:
            fillUnitList(name, plsql::dictionaryName(owner), QStringLiteral("PACKAGE"));
            break;
        // Text in which no unit is detected leaves the list as it was, while a detected unit of a
        // kind not handled above empties it.
        case plsql::UnitKind::None:
            break;
        default:
            lvProc->clearItems();
            break;
        }
        setUnitListWidth();
    } catch (const std::exception& error) {
        Module1::showError(this, error);
    }
}

void frmProcedureBC2::unitCompiled(const plsql::CompileOutcome& outcome, int editorIndex)
{
    const plsql::UnitKind kind = outcome.request.unit.kind;
    const QString written = outcome.request.unit.name.name;
    switch (kind) {
    case plsql::UnitKind::Body:
    case plsql::UnitKind::TypeBody:
        tbProc->setTabText(editorIndex, QStringLiteral("Body:") + written);
        fillUnitList(outcome.request.name, outcome.request.owner, plsql::objectTypeOf(kind));
        break;
    case plsql::UnitKind::Package:
        tbProc->setTabText(editorIndex, QStringLiteral("Spec:") + written);
        fillUnitList(outcome.request.name, outcome.request.owner, QStringLiteral("PACKAGE"));
        break;
    case plsql::UnitKind::Type:
        tbProc->setTabText(editorIndex, QStringLiteral("Spec:") + written);
        fillUnitList({}, {}, {});
        break;
    default:
        tbProc->setTabText(editorIndex, written);
        fillUnitList({}, {}, {});
        break;
    }
    setUnitListWidth();
}

void frmProcedureBC2::setUnitListWidth()
{
    if (lvProc->columnCount() > 0)
        lvProc->setColumnWidth(0, widgets::twipsToPixels(unitListWidthTwips));
}
