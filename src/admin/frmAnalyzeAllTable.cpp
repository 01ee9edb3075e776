// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/frmAnalyzeAllTable.h"

#include "admin/AnalyzeSupport.h"
#include "core/PendingWork.h"
#include "core/FillRoutines.h"
#include "core/Sorting.h"
#include "core/SqlRoutines.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "widgets/FlexGrid.h"
#include "widgets/Named.h"
#include "widgets/ToolTipClass.h"
#include "widgets/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include <stdexcept>

using widgets::named;

namespace {

const QString schemaQuery = QStringLiteral("Select username from SYS.all_users ORDER BY username ASC");
// The name must stay the first column: Execute and the row count read the object from column 0 of
// the grid. The owner is a bind variable, so whatever stands in the schema box can be looked up
// without being checked first.
const QString tableQuery = QStringLiteral(
    "select table_name, tablespace_name, cluster_name, logging, num_rows, blocks, empty_blocks, avg_space, "
    "chain_cnt, avg_row_len, sample_size, last_analyzed, global_stats, user_stats "
    "from SYS.all_tables where owner = :owner order by table_name asc");
// Takes the same :owner bind as tableQuery and also puts the object's own name first, so one
// loading routine and one statement builder serve both kinds.
const QString indexQuery = QStringLiteral(
    "select index_name, table_name, tablespace_name, uniqueness, status, distinct_keys, num_rows, leaf_blocks, "
    "avg_leaf_blocks_per_key, avg_data_blocks_per_key, sample_size, last_analyzed "
    "from SYS.all_indexes where owner = :owner order by index_name asc");

// These texts are both the entries of the combo box and what optionClause compares against, so a
// changed wording stays in step by itself.
const QString computeOption = QStringLiteral("Compute Statistics");
const QString deleteOption = QStringLiteral("Delete Statistics");
const QString estimateOption = QStringLiteral("Estimate Statistics");

// The main window's picture that the Execute tip shows.
constexpr int tipPicture = 93;

// Below this width or height the grid keeps its size. The limit also keeps the sizes computed in
// resizeEvent from going negative: a height of 2000 gives 2000 - 2000 = 0.
constexpr int minimumLayoutTwips = 2000;

void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(widgets::twipsToPixels(left), widgets::twipsToPixels(top), widgets::twipsToPixels(width),
                        widgets::twipsToPixels(height));
}

// The number is padded with zeros to three digits, so 93 loads icons/093.svg.
QIcon mainWindowPicture(int number)
{
    return QIcon(platform::resourceDirectory() + QStringLiteral("/icons/%1.svg").arg(number, 3, 10, QLatin1Char('0')));
}

} // namespace

// Only builds the controls; the first query waits for loadWindow.
frmAnalyzeAllTable::frmAnalyzeAllTable(QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmAnalyzeAllTable"));
    setWindowTitle(QStringLiteral("Analyze Tables and Indexes"));
    buildControls();
}

void frmAnalyzeAllTable::buildControls()
{
    Label1 = named(new QLabel(QStringLiteral("Select Schema"), this), "Label1");
    place(Label1, 225, 345, 3180, 255);
    cmbSchema = named(new QComboBox(this), "cmbSchema");
    // Editable, so a schema can be typed and the user's own name can be shown even when the list
    // lacks it. NoInsert keeps typed names out of the list.
    cmbSchema->setEditable(true);
    cmbSchema->setInsertPolicy(QComboBox::NoInsert);
    place(cmbSchema, 225, 660, 3180, 315);

    Frame1 = named(new QGroupBox(this), "Frame1");
    place(Frame1, 3645, 150, 6705, 1320);
    optTabInd[0] = named(new QRadioButton(QStringLiteral("Table"), Frame1), "optTabInd(0)");
    optTabInd[1] = named(new QRadioButton(QStringLiteral("Index"), Frame1), "optTabInd(1)");
    // Checked before the toggled signals are connected below, so building the window does not
    // start a load.
    optTabInd[0]->setChecked(true);
    Label4 = named(new QLabel(QStringLiteral("Analyze Option"), Frame1), "Label4");
    cmbAnalyzeOption = named(new QComboBox(Frame1), "cmbAnalyzeOption");
    // A sorted list: the options in alphabetical order.
    cmbAnalyzeOption->addItems({computeOption, deleteOption, estimateOption});
    // Nothing is chosen at first. optionClause then returns an empty text and Execute runs no
    // statement.
    cmbAnalyzeOption->setCurrentIndex(-1);
    chkAll = named(new QCheckBox(QStringLiteral("Analyze All Tables"), Frame1), "chkAll");
    Label2 = named(new QLabel(QStringLiteral("Sample"), Frame1), "Label2");
    txtSample = named(new QLineEdit(QStringLiteral("100"), Frame1), "txtSample");
    Label3 = named(new QLabel(QStringLiteral("%"), Frame1), "Label3");
    auto* options = new QGridLayout(Frame1);
    options->addWidget(optTabInd[0], 0, 0);
    options->addWidget(optTabInd[1], 1, 0);
    options->addWidget(Label4, 0, 1);
    options->addWidget(cmbAnalyzeOption, 1, 1);
    options->addWidget(chkAll, 2, 1);
    options->addWidget(Label2, 0, 2);
    auto* sample = new QHBoxLayout;
    sample->addWidget(txtSample);
    sample->addWidget(Label3);
    options->addLayout(sample, 1, 2);

    cmdExecute = named(new QPushButton(QStringLiteral("Execute"), this), "cmdExecute");
    place(cmdExecute, 12435, 660, 1215, 375);
    // Without tracking, Qt reports moves only while a mouse button is held, and the tip would not
    // appear on mere hovering. The event filter catches the moves for the window.
    cmdExecute->setMouseTracking(true);
    cmdExecute->installEventFilter(this);

    Image1 = named(new QToolButton(this), "Image1");
    Image1->setAutoRaise(true);
    Image1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Image1->setToolTip(QStringLiteral("Number of Records in the Selected Table"));
    place(Image1, 225, 1290, 300, 300);

    msfgAnalyze = named(new widgets::FlexGrid(this), "msfgAnalyze");
    place(msfgAnalyze, 60, 1620, 14595, 7875);

    // The window needs moves without a pressed button as well, since mouseMoveEvent uses them to
    // make the tip ready again.
    setMouseTracking(true);

    // The activated signal comes from a choice by the user, not from setEditText, which is why
    // loadSchemas calls loadAnalyzeGrid itself.
    connect(cmbSchema, &QComboBox::activated, this, [this] { loadAnalyzeGrid(); });
    for (QRadioButton* option : optTabInd)
        connect(option, &QRadioButton::toggled, this, &frmAnalyzeAllTable::on_optTabInd_toggled);
    connect(cmdExecute, &QPushButton::clicked, this, &frmAnalyzeAllTable::on_cmdExecute_clicked);
    connect(Image1, &QToolButton::clicked, this, &frmAnalyzeAllTable::on_Image1_clicked);
    connect(msfgAnalyze, &widgets::FlexGrid::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
                Module1::sortGridOnHeaderClick(*msfgAnalyze, Module1::gridSortOrder, x, y);
            });
}

// --- loading

void frmAnalyzeAllTable::loadWindow()
{
    try {
        loadSchemas();
    } catch (const std::exception& error) {
        admin::analyze::showErrorBox(this, error);
    }
}

void frmAnalyzeAllTable::refreshScreen()
{
    try {
        const admin::analyze::WaitCursor wait;
        loadSchemas();
    } catch (const std::exception& error) {
        admin::analyze::showErrorBox(this, error);
    }
}

// The list is filled first, then the text is set to the user's schema, then the grid is loaded
// from that text. The name is put in upper case because Oracle stores unquoted names that way and
// the owner comparison is exact. Errors of the list query go to the caller, while loadAnalyzeGrid
// shows its own.
void frmAnalyzeAllTable::loadSchemas()
{
    Module1::popCombo(schemaQuery, *cmbSchema, connection());
    cmbSchema->setEditText(userName().toUpper());
    loadAnalyzeGrid();
}

// The two buttons exclude each other, so testing the Index one is enough. The answer is read
// afresh on each call and selects the query, the captions and the statement.
frmAnalyzeAllTable::Kind frmAnalyzeAllTable::kind() const
{
    return optTabInd[1]->isChecked() ? Kind::Index : Kind::Table;
}

QString frmAnalyzeAllTable::schemaText() const
{
    return cmbSchema->currentText();
}

// Shows its own errors and does not pass them on, so slots and signal handlers can call it
// directly. The check box caption is changed before the query, so it matches the chosen kind even
// when the query fails.
void frmAnalyzeAllTable::loadAnalyzeGrid()
{
    try {
        const bool tables = kind() == Kind::Table;
        chkAll->setText(tables ? QStringLiteral("Analyze All Tables") : QStringLiteral("Analyze All Indexes"));
        Module1::popGridFromSql(*msfgAnalyze, tables ? tableQuery : indexQuery, connection(),
                                {{QStringLiteral("owner"), schemaText()}});
        // The first object starts out selected, not the header.
        msfgAnalyze->setRow(msfgAnalyze->rows() > 1 ? 1 : 0);
    } catch (const std::exception& error) {
        admin::analyze::showErrorBox(this, error);
    }
}

void frmAnalyzeAllTable::on_optTabInd_toggled(bool checked)
{
    // Each switch toggles both buttons; only the one that became selected reloads.
    if (checked && !schemaText().trimmed().isEmpty())
        loadAnalyzeGrid();
}

// --- analyzing

void frmAnalyzeAllTable::checkSchema() const
{
    // The schema goes into statements unquoted, unlike the object name, so it has to be a plain
    // identifier. Listing does not need this check because it binds the owner.
    if (!admin::analyze::isOracleIdentifier(schemaText()))
        throw std::runtime_error(QStringLiteral("\"%1\" is not a valid schema name.").arg(schemaText()).toStdString());
}

// Each clause begins with a blank, as analyzeStatement appends it directly to the object name. A
// sample of 100 gives " estimate statistics  sample 100 PERCENT". The sample is taken as typed, so
// the caller has to check it with isSampleNumber beforehand.
QString frmAnalyzeAllTable::optionClause() const
{
    const QString option = cmbAnalyzeOption->currentText();
    if (option == computeOption)
        return QStringLiteral(" compute statistics");
    if (option == deleteOption)
        return QStringLiteral(" delete statistics");
    if (option == estimateOption)
        return QStringLiteral(" estimate statistics  sample ") + txtSample->text() + QStringLiteral(" PERCENT");
    return {};
}

// Joins verb, schema, quoted object name and clause, for example Analyze Table, then SCOTT, a dot,
// the quoted name and " delete statistics". Quoting keeps object names with lower case or special
// characters intact. The schema must have passed checkSchema.
QString frmAnalyzeAllTable::analyzeStatement(const QString& objectName, const QString& clause) const
{
    return (kind() == Kind::Table ? QStringLiteral("Analyze Table ") : QStringLiteral("Analyze Index ")) + schemaText()
        + QLatin1Char('.') + Module1::quoteIdentifier(objectName) + clause;
}

// Checks the input, asks about pending work once, runs the statements and then reloads the grid. A
// failing statement ends the run at once: later rows are not analyzed, earlier ones stay done, and
// the grid is not reloaded.
void frmAnalyzeAllTable::on_cmdExecute_clicked()
{
    try {
        {
            const admin::analyze::WaitCursor wait;
            checkSchema();
            // The sample box counts only for estimating, so its content does not block computing
            // or deleting.
            if (cmbAnalyzeOption->currentText() == estimateOption && !admin::analyze::isSampleNumber(txtSample->text()))
                throw std::runtime_error(
                    QStringLiteral("\"%1\" is not a valid sample percentage.").arg(txtSample->text()).toStdString());
            const QString clause = optionClause();
            // Oracle commits on the first ANALYZE, so the question has to come before the loop,
            // and one answer covers all rows. With no option chosen there is nothing to commit and
            // no question.
            if (!clause.isEmpty()
                && !Module1::confirmPendingWork(connection(), QStringLiteral("analyzing the objects"), this))
                return;
            if (!clause.isEmpty()) {
                if (chkAll->isChecked()) {
                    // Row 0 is the header, so a grid holding only that row runs nothing.
                    for (int row = 1; row < msfgAnalyze->rows(); ++row) {
                        // Moving the selection along leaves the failing object selected when a
                        // statement throws.
                        msfgAnalyze->setRow(row);
                        connection()->execute(analyzeStatement(msfgAnalyze->textMatrix(row, 0), clause));
                    }
                } else if (msfgAnalyze->row() >= 1) {
                    // The header row names no object.
                    connection()->execute(analyzeStatement(msfgAnalyze->textMatrix(msfgAnalyze->row(), 0), clause));
                }
            }
        }
        // Reads the dictionary again so that columns such as num_rows and last_analyzed show the
        // new values. It runs after the wait cursor's block has ended.
        loadAnalyzeGrid();
    } catch (const std::exception& error) {
        admin::analyze::showErrorBox(this, error);
    }
}

// Counts the real rows with a query, whereas the grid's num_rows is the figure from the last
// statistics run.
void frmAnalyzeAllTable::on_Image1_clicked()
{
    const int row = msfgAnalyze->row();
    // An index has no count of its own to ask for here, and row 0 is the header, so both end
    // quietly.
    if (kind() == Kind::Index || row < 1)
        return;
    try {
        const admin::analyze::WaitCursor wait;
        checkSchema();
        const QString table = msfgAnalyze->textMatrix(row, 0);
        const auto rs = Module1::openQuery(QStringLiteral("Select count(*) cnt from ") + schemaText()
                                               + QLatin1Char('.') + Module1::quoteIdentifier(table),
                                           connection());
        // An empty result leaves the number blank instead of reading a cell that does not exist.
        const QString count = rs->rowCount() > 0 ? Module1::valueText(rs->value(0, 0)) : QString();
        platform::ui::msgBox(this, QStringLiteral("Number of records = ") + count, platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information,
                             QStringLiteral("Table: ") + schemaText() + QLatin1Char('.') + table);
    } catch (const std::exception& error) {
        admin::analyze::showErrorBox(this, error);
    }
}

// --- layout and the Execute tip

void frmAnalyzeAllTable::resizeEvent(QResizeEvent* event)
{
    ToolWindow::resizeEvent(event);
    const int width = widgets::pixelsToTwips(this->width());
    const int height = widgets::pixelsToTwips(this->height());
    if (width < minimumLayoutTwips || height < minimumLayoutTwips)
        return;
    const QRect grid = msfgAnalyze->geometry();
    // The position stays and the size follows the window in twips: a window of 10000 by 8000 gives
    // a grid of 9800 by 6000. The height left over is for the controls above the grid.
    msfgAnalyze->setGeometry(grid.x(), grid.y(), widgets::twipsToPixels(width - 200),
                             widgets::twipsToPixels(height - 2000));
}

// Reached when the pointer moves over the window's own surface, which means it has left the
// button, so the next hover may show the tip again.
void frmAnalyzeAllTable::mouseMoveEvent(QMouseEvent* event)
{
    m_tipShown = false;
    ToolWindow::mouseMoveEvent(event);
}

// Sees the button's events before the button does. A move with a mouse button held is passed on
// after the tip call, so the button can still follow a press.
bool frmAnalyzeAllTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmdExecute && event->type() == QEvent::MouseMove) {
        cmdExecute_MouseMove();
        // The button ignores moves without a pressed button, and the window would take them
        // as crossing its own surface and re-arm the tip.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

// Runs on every move over the button, and the flag lets only the first one of a visit show the
// tip. The text is chosen at that moment, so it follows the current Table or Index choice.
void frmAnalyzeAllTable::cmdExecute_MouseMove()
{
    if (m_tipShown)
        return;
    m_tipShown = true;
    // Created on first use and then kept, with the window as its parent. The QPointer turns null
    // if the tip is destroyed, and a new one is then made.
    if (!m_tip)
        m_tip = new ToolTipClass(this);
    m_tip->setToolTipStyle(ToolTipClass::BalloonStyle);
    m_tip->setIconSize(16);
    m_tip->setDelayTime(2);
    m_tip->ShowToolTip(cmdExecute, QStringLiteral("Analyze objects: "),
                       kind() == Kind::Table ? QStringLiteral("Click to analyze selected table(s)")
                                             : QStringLiteral("Click to analyze selected index(s)"),
                       mainWindowPicture(tipPicture), 100);
}
