// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/frmInvalidObjects.h"

#include "admin/AnalyzeSupport.h"
#include "core/ExcelExport.h"
#include "core/Sorting.h"
#include "core/SqlRoutines.h"
#include "widgets/FlexGrid.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>

#include <array>

using widgets::named;

namespace {

const QString schemaQuery = QStringLiteral("SELECT  username FROM sys.all_users order by username ASC");
// The order of these columns fixes the grid's positions used by Column and columnTwips, from owner
// at 0 to the last DDL time at 5. The alias o has to be given to the view in the FROM part.
const QString selectList = QStringLiteral(
    "SELECT o.owner \"Owner\", object_name \"Object Name\", subobject_name \"Sub Object Name\", "
    "object_type \"Object Type\", Created \"Object Created On\", timestamp \"Last DDL On\"");
const QString orderBy = QStringLiteral(" order by owner, object_name, object_type");

// Design sizes in twips: the window's inner size and the two controls that follow it.
constexpr int designHeight = 9810;
// The divisors of the scaling in resizeEvent: at exactly this window size the tab and the grid get
// their design sizes.
constexpr int designWidth = 15360;
constexpr QSize tabDesign{15045, 7920};
constexpr QSize gridDesign{14925, 7470};

// Grid positions as selectList orders them. The gap at 2 is the sub object name, which recompiling
// does not need.
enum Column { Owner = 0, ObjectName = 1, ObjectType = 3 };
// Pairs of grid column and width in twips. Column 2 is not listed, so its width is left to the
// grid.
constexpr std::array<std::pair<int, int>, 5> columnTwips{{{0, 3000}, {1, 3000}, {3, 2500}, {4, 2500}, {5, 3000}}};

void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(widgets::twipsToPixels(left), widgets::twipsToPixels(top), widgets::twipsToPixels(width),
                        widgets::twipsToPixels(height));
}

// A package body compiles together with its package.
QString compiledType(const QString& type)
{
    if (type == QLatin1String("PACKAGE BODY"))
        return QStringLiteral("PACKAGE");
    if (type == QLatin1String("TYPE BODY"))
        return QStringLiteral("TYPE");
    // Other types go through unchanged, so VIEW stays VIEW.
    return type;
}

} // namespace

// Builds the controls without touching the database; loadWindow does the first listing.
frmInvalidObjects::frmInvalidObjects(QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmInvalidObjects"));
    setWindowTitle(QStringLiteral("Invalid Objects Manager"));
    buildControls();
}

void frmInvalidObjects::buildControls()
{
    tbrInvalidObjects = named(new QToolBar(this), "tbrInvalidObjects");
    // The position in this array decides the number ButtonClick receives, so inserting or moving
    // an entry means changing the cases there. A null caption marks a separator.
    const std::array<std::pair<QStyle::StandardPixmap, const char*>, 5> buttons{{
        {QStyle::SP_BrowserReload, "Refresh"},
        {QStyle::SP_DialogApplyButton, "Recompile selected invalid object"},
        {QStyle::SP_DialogSaveButton, "Export to Excel"},
        {QStyle::SP_CustomBase, nullptr},
        {QStyle::SP_DialogCloseButton, "Close Screen"},
    }};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Numbers start at 1 and the separator uses one up, so Close Screen is 5 and no button
        // sends 4. The lambda below copies the number, as the loop variable is gone when the
        // button is pressed.
        const int index = int(i) + 1;
        if (!buttons[i].second) {
            tbrInvalidObjects->addSeparator();
            continue;
        }
        QAction* action = tbrInvalidObjects->addAction(style()->standardIcon(buttons[i].first), QString());
        action->setToolTip(QLatin1String(buttons[i].second));
        connect(action, &QAction::triggered, this, [this, index] { ButtonClick(index); });
    }

    Label1 = named(new QLabel(QStringLiteral("User / Schema"), this), "Label1");
    place(Label1, 75, 720, 3900, 255);
    cmbSchema = named(new QComboBox(this), "cmbSchema");
    cmbSchema->setEditable(true);
    // Typed schemas are used for the listing but are not added to the list.
    cmbSchema->setInsertPolicy(QComboBox::NoInsert);
    place(cmbSchema, 75, 1020, 3900, 315);
    chkDBA = named(new QCheckBox(QStringLiteral("Use DBA_OBJECTS view instead of ALL_OBJECTS view"), this), "chkDBA");
    place(chkDBA, 4140, 930, 6000, 255);
    chkObjectSpace =
        named(new QCheckBox(QStringLiteral("Show objects for all schemas (click Refresh)"), this), "chkObjectSpace");
    place(chkObjectSpace, 4140, 1230, 6000, 255);

    tbObjectSpace = named(new QTabWidget(this), "tbObjectSpace");
    place(tbObjectSpace, 75, 1665, tabDesign.width(), tabDesign.height());
    auto* page = new QWidget(tbObjectSpace);
    tbObjectSpace->addTab(page, QStringLiteral("Invalid Objects"));
    msfgInvalidObjects = named(new widgets::FlexGrid(page), "msfgInvalidObjects");
    place(msfgInvalidObjects, 60, 0, gridDesign.width(), gridDesign.height());

    // Fires when the user picks an entry, not when code sets the text, so methods that change the
    // text have to start the listing themselves.
    connect(cmbSchema, &QComboBox::activated, this, &frmInvalidObjects::on_cmbSchema_activated);
    connect(msfgInvalidObjects, &widgets::FlexGrid::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
                Module1::sortGridOnHeaderClick(*msfgInvalidObjects, Module1::gridSortOrder, x, y);
            });
}

// --- loading and listing

void frmInvalidObjects::loadWindow()
{
    try {
        // The order matters: filling puts back the text that stood in the box before, so the
        // user's schema has to be set afterwards and before the listing reads it.
        fillSchemaCombo();
        cmbSchema->setEditText(userName().toUpper());
        on_cmbSchema_activated();
    } catch (const std::exception& error) {
        admin::analyze::showErrorBox(this, error);
    }
}

void frmInvalidObjects::fillSchemaCombo()
{
    // Refilled whole: another connection has other users. The typed text stays.
    const QString text = cmbSchema->currentText();
    // Clearing also empties the edit text, and adding the first item to an empty combo box selects
    // it. The text is therefore saved before this line and put back only after the last item.
    cmbSchema->clear();
    const auto rs = Module1::openQuery(schemaQuery, connection());
    for (qsizetype row = 0; row < rs->rowCount(); ++row)
        cmbSchema->addItem(Module1::valueText(rs->value(row, 0)).trimmed());
    cmbSchema->setEditText(text);
}

// Adds the wait cursor to popObjectSpace. It serves the combo box, the Refresh button and the
// first load alike.
void frmInvalidObjects::on_cmbSchema_activated()
{
    const admin::analyze::WaitCursor wait;
    popObjectSpace();
}

// Builds the statement from the controls as they stand, remembers it and fills the grid. It shows
// its own errors, so callers go on after a failure.
void frmInvalidObjects::popObjectSpace()
{
    try {
        // Both views offer the columns of selectList, so only the name is exchanged.
        // SYS.dba_objects covers the whole database but needs more rights than SYS.all_objects,
        // and a refusal ends in the error box.
        const QString view = chkDBA->isChecked() ? QStringLiteral("SYS.dba_objects") : QStringLiteral("SYS.all_objects");
        Listing listing;
        listing.sql = selectList + QStringLiteral(" FROM ") + view + QStringLiteral(" o WHERE status = 'INVALID'");
        // The condition and its bind value are added together, because a bind without its
        // placeholder in the statement, or the reverse, would make the query fail.
        if (!chkObjectSpace->isChecked()) {
            listing.sql += QStringLiteral(" and owner = :owner");
            listing.binds = {{QStringLiteral("owner"), cmbSchema->currentText()}};
        }
        listing.sql += orderBy;
        // Kept with its binds so that the Excel export repeats this listing, even if the check
        // boxes or the schema text have changed since. It is stored before the query runs, so a
        // failed listing is remembered too.
        m_lastListing = listing;
        Module1::popGridFromSql(*msfgInvalidObjects, listing.sql, connection(), listing.binds);
        for (const auto& [column, twips] : columnTwips)
            msfgInvalidObjects->setColWidth(column, twips);
        // The first object starts out selected, not the header.
        msfgInvalidObjects->setRow(msfgInvalidObjects->rows() > 1 ? 1 : 0);
    } catch (const std::exception& error) {
        admin::analyze::showErrorBox(this, error);
    }
}

// Changes the text only. The grid keeps its old rows until a listing is started, for instance by
// refreshAfterSwitch.
void frmInvalidObjects::setSchemaComboText(const QString& schema)
{
    cmbSchema->setEditText(schema);
}

// Filling has its own try block, so a failed schema query is reported and the listing is still
// attempted. popObjectSpace then works with the text in the box and reports its own errors.
void frmInvalidObjects::refreshAfterSwitch()
{
    try {
        fillSchemaCombo();
    } catch (const std::exception& error) {
        admin::analyze::showErrorBox(this, error);
    }
    popObjectSpace();
}

// --- toolbar

void frmInvalidObjects::ButtonClick(int index)
{
    // Catches what exporting and recompiling throw, so that no exception leaves the slot and
    // enters Qt's event loop.
    try {
        switch (index) {
        case 1:
            on_cmbSchema_activated();
            break;
        case 2:
            recompileSelected();
            break;
        case 3:
            // The statement is empty until the first listing has been built, and then there is
            // nothing to export.
            if (!m_lastListing.sql.isEmpty())
                Module1::exportSqlToExcel(m_lastListing.sql, connection(), m_lastListing.binds, this);
            break;
        case 5:
            close();
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        admin::analyze::showErrorBox(this, error);
    }
}

// Takes type, name and owner from the selected row, so it follows the grid's current sorting. The
// grid is not listed again here, so the row stays until the next refresh.
void frmInvalidObjects::recompileSelected()
{
    const int row = msfgInvalidObjects->row();
    // The header row names no object.
    if (row < 1)
        return;
    const admin::analyze::WaitCursor wait;
    // The type is mapped first: a row showing PACKAGE BODY is passed on as PACKAGE, with the name
    // and owner unchanged.
    Module1::recompileObject(compiledType(msfgInvalidObjects->textMatrix(row, ObjectType)),
                             msfgInvalidObjects->textMatrix(row, ObjectName),
                             msfgInvalidObjects->textMatrix(row, Owner), connection(), this);
}

// --- layout

void frmInvalidObjects::resizeEvent(QResizeEvent* event)
{
    ToolWindow::resizeEvent(event);
    const qint64 height = widgets::pixelsToTwips(this->height());
    const qint64 width = widgets::pixelsToTwips(this->width());
    // Multiplies before dividing, since dividing first would cut the ratio to a whole number; 64
    // bits give the product room. A window 7680 twips wide gives the tab 7680 * 15045 / 15360 =
    // 7522 twips, the fraction being dropped.
    const auto scaled = [](qint64 size, int design, int designWindow) {
        return widgets::twipsToPixels(int(size * design / designWindow));
    };
    // Tab and grid are both scaled from the window's size, not one from the other, so their
    // proportions stay as designed. Only sizes change; the positions set in buildControls remain.
    tbObjectSpace->resize(scaled(width, tabDesign.width(), designWidth), scaled(height, tabDesign.height(), designHeight));
    msfgInvalidObjects->resize(scaled(width, gridDesign.width(), designWidth),
                               scaled(height, gridDesign.height(), designHeight));
}
