// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFilter.h"

#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

using widgets::named;

namespace {

// Builds a filter condition and a sort order for one table and returns both as SQL text. The
// caller supplies the schema and table names, the connection and the current strings, fills the
// lists with popCols() and popOper(), and after the dialog closes reads the result with
// setFilterOrderStrings(). The condition is edited as free text, while the order is parsed into a
// checkable list and built back from it. Both results live in members that OK overwrites, so
// cancelling returns the condition and order that were handed in.
const QString columnsSql = QStringLiteral(
    "select column_name from sys.all_tab_columns where owner = :owner and table_name = :table_name "
    "order by column_name asc");

// The pieces of a list between commas outside double-quoted names.
QStringList splitOutsideQuotes(const QString& list)
{
    // Starting with one empty piece keeps last() valid from the first character on, and empty
    // input yields a single empty piece. A doubled quote inside a name flips the flag twice, so
    // the name stays in one piece.
    QStringList pieces{QString()};
    bool quoted = false;
    for (const QChar c : list) {
        if (c == u'"')
            quoted = !quoted;
        if (c == u',' && !quoted)
            pieces.append(QString());
        else
            pieces.last() += c;
    }
    return pieces;
}

} // namespace

frmFilter::frmFilter(QWidget* parent)
    : ToolDialog(parent)
{
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("Filter"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(widgets::twipsToPixels(8100), widgets::twipsToPixels(7665));

    auto* layout = new QVBoxLayout(this);
    auto* names = new QGridLayout;
    txtSchema = named(new QLineEdit(this), "txtSchema");
    txtTable = named(new QLineEdit(this), "txtTable");
    // The boxes are for display, but popCols() reads the schema and table from them, so they must
    // be filled before it runs.
    for (QLineEdit* box : {txtSchema, txtTable})
        box->setEnabled(false);
    names->addWidget(new QLabel(QStringLiteral("Schema"), this), 0, 0);
    names->addWidget(txtSchema, 0, 1);
    names->addWidget(new QLabel(QStringLiteral("Object"), this), 1, 0);
    names->addWidget(txtTable, 1, 1);
    layout->addLayout(names);

    tbFilter = named(new QTabWidget(this), "tbFilter");
    auto* filterPage = new QWidget;
    auto* filterLayout = new QGridLayout(filterPage);
    cmbCol = named(new QComboBox(filterPage), "cmbCol");
    cmbOper = named(new QComboBox(filterPage), "cmbOper");
    for (QComboBox* combo : {cmbCol, cmbOper})
        combo->setEditable(true);
    txtFilterVal = named(new QLineEdit(filterPage), "txtFilterVal");
    cmdAdd = named(new QPushButton(QStringLiteral("Add to Filter"), filterPage), "cmdAdd");
    cmdClear = named(new QPushButton(QStringLiteral("Clear Filter"), filterPage), "cmdClear");
    txtFilterResult = named(new QPlainTextEdit(filterPage), "txtFilterResult");
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPointSizeF(9.75);
    txtFilterResult->setFont(courier);
    filterLayout->addWidget(cmbCol, 0, 0);
    filterLayout->addWidget(cmbOper, 0, 1);
    filterLayout->addWidget(txtFilterVal, 0, 2);
    filterLayout->addWidget(cmdAdd, 1, 1);
    filterLayout->addWidget(cmdClear, 1, 2);
    filterLayout->addWidget(txtFilterResult, 2, 0, 1, 3);
    tbFilter->addTab(filterPage, QStringLiteral("Filter Data"));

    auto* orderPage = new QWidget;
    auto* orderLayout = new QGridLayout(orderPage);
    lstSource = named(new QListWidget(orderPage), "lstSource");
    lstSource->setSortingEnabled(true);
    lstTarget = named(new QListWidget(orderPage), "lstTarget");
    cmdRight = named(new QPushButton(QStringLiteral(">"), orderPage), "cmdRight");
    cmdLeft = named(new QPushButton(QStringLiteral("<"), orderPage), "cmdLeft");
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(cmdRight);
    moves->addWidget(cmdLeft);
    moves->addStretch();
    orderLayout->addWidget(lstSource, 0, 0);
    orderLayout->addLayout(moves, 0, 1);
    orderLayout->addWidget(lstTarget, 0, 2);
    orderLayout->addWidget(named(new QLabel(QStringLiteral("Check the box if ASCENDING order"), orderPage), "Label3"),
                           1, 2);
    tbFilter->addTab(orderPage, QStringLiteral("Order Data"));
    layout->addWidget(tbFilter, 1);

    auto* buttons = new QHBoxLayout;
    cmdOKAll = named(new QPushButton(QStringLiteral("OK"), this), "cmdOKAll");
    cmdCancelAll = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancelAll");
    buttons->addStretch();
    buttons->addWidget(cmdOKAll);
    buttons->addWidget(cmdCancelAll);
    layout->addLayout(buttons);

    connect(cmdAdd, &QPushButton::clicked, this, &frmFilter::on_cmdAdd_clicked);
    connect(cmdClear, &QPushButton::clicked, this, &frmFilter::on_cmdClear_clicked);
    connect(cmdRight, &QPushButton::clicked, this, &frmFilter::on_cmdRight_clicked);
    connect(cmdLeft, &QPushButton::clicked, this, &frmFilter::on_cmdLeft_clicked);
    connect(lstSource, &QListWidget::itemDoubleClicked, this, &frmFilter::on_cmdRight_clicked);
    connect(lstTarget, &QListWidget::itemDoubleClicked, this, &frmFilter::on_cmdLeft_clicked);
    // Connected after both pages are added, because adding the first page already changes the
    // current tab.
    connect(tbFilter, &QTabWidget::currentChanged, this, &frmFilter::on_tbFilter_currentChanged);
    connect(cmdOKAll, &QPushButton::clicked, this, &frmFilter::on_cmdOKAll_clicked);
    connect(cmdCancelAll, &QPushButton::clicked, this, &frmFilter::reject);
}

void frmFilter::popCols()
{
    const Module1::BindValues binds{{QStringLiteral("owner"), txtSchema->text()},
                                    {QStringLiteral("table_name"), txtTable->text()}};
    Module1::popCombo(columnsSql, *cmbCol, connection(), binds);
    // The same columns feed the filter combo and the list of sortable columns.
    Module1::popList(columnsSql, *lstSource, connection(), binds);
}

void frmFilter::popOper()
{
    // The items are appended, so a second call would list the operators twice.
    cmbOper->addItems({QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                       QStringLiteral(">="), QStringLiteral("<>"), QStringLiteral("BETWEEN"), QStringLiteral("IN"),
                       QStringLiteral("IS NULL "), QStringLiteral("IS NOT NULL"), QStringLiteral("LIKE")});
}

void frmFilter::setString(const QString& condition)
{
    txtFilterResult->setPlainText(condition);
    // Until OK the dialog hands back what it was given, however it is closed.
    m_initialCondition = condition;
    m_conditionText = condition;
}

void frmFilter::setOrderString(const QString& order)
{
    m_orderString = order;
}

void frmFilter::setFilterOrderStrings(QString& strf, QString& strO) const
{
    strf = m_conditionText;
    strO = m_orderString;
}

// Takes over the edited text as the result. Until this runs, changes in the text box do not reach
// the caller.
void frmFilter::cmdOK_Click()
{
    m_conditionText = txtFilterResult->toPlainText();
}

void frmFilter::on_cmdAdd_clicked()
{
    // A listed column is a name as the dictionary stores it; anything typed stands as written.
    const QString column = cmbCol->currentText();
    // The match is exact and case-sensitive, so an expression such as upper(name) counts as typed
    // and goes in unquoted. The value is also inserted as typed, so a text value needs its own
    // quotes.
    const bool listed = cmbCol->findText(column, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
    const QString line = (listed ? Module1::quoteIdentifier(column) : column) + QStringLiteral("  ")
        + cmbOper->currentText() + QStringLiteral("  ") + txtFilterVal->text();
    const QString old = txtFilterResult->toPlainText();
    // Further lines are joined with "and" below the existing text; a box holding nothing but
    // blanks is simply replaced.
    txtFilterResult->setPlainText(old.trimmed().isEmpty() ? line : old + QStringLiteral("\r\n and ") + line);
}

void frmFilter::on_cmdClear_clicked()
{
    txtFilterResult->clear();
}

void frmFilter::on_cmdRight_clicked()
{
    QListWidgetItem* item = lstSource->currentItem();
    // A list can have a current item that is not selected, so both are checked before moving
    // anything.
    if (!item || !item->isSelected())
        return;
    // Passing lstTarget to the constructor appends the item there. It starts unchecked, which
    // means descending order.
    auto* target = new QListWidgetItem(item->text(), lstTarget);
    target->setFlags(target->flags() | Qt::ItemIsUserCheckable);
    target->setCheckState(Qt::Unchecked);
    // Deleting the item also removes it from its list, so the column is offered on one side at a
    // time. Its text has to be copied before this.
    delete item;
}

void frmFilter::on_cmdLeft_clicked()
{
    QListWidgetItem* item = lstTarget->currentItem();
    if (!item || !item->isSelected())
        return;
    // lstSource sorts itself, so the column returns to its alphabetical place.
    lstSource->addItem(item->text());
    delete item;
}

QList<frmFilter::SortItem> frmFilter::parseOrderString(const QString& order)
{
    static const QRegularExpression lead(QStringLiteral("^\\s*ORDER\\s+BY\\s*"), QRegularExpression::CaseInsensitiveOption);
    // The word boundary keeps a name such as ITEM_DESC whole: the underscore counts as a word
    // character, so no direction is found in it.
    static const QRegularExpression direction(QStringLiteral("\\s*\\b(ASC|DESC)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch leadMatch = lead.match(order);
    const QString list = order.mid(leadMatch.hasMatch() ? leadMatch.capturedLength() : 0);
    QList<SortItem> items;
    // For ORDER BY "Id"  ASC,NAME  DESC the pieces are "Id"  ASC and NAME  DESC, which become Id
    // ascending and NAME descending.
    for (QString piece : splitOutsideQuotes(list)) {
        piece = piece.trimmed();
        bool ascending = false;
        if (const QRegularExpressionMatch m = direction.match(piece); m.hasMatch() && !piece.endsWith(u'"')) {
            ascending = m.captured(1).compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0;
            piece.chop(m.capturedLength());
        }
        // Skips what an empty string or a stray comma leaves behind.
        if (piece.isEmpty())
            continue;
        // A quoted name is the stored name; any other is read in upper case, as Oracle reads it.
        if (piece.size() > 1 && piece.startsWith(u'"') && piece.endsWith(u'"'))
            piece = piece.mid(1, piece.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        else
            piece = piece.remove(QRegularExpression(QStringLiteral("\\s"))).toUpper();
        items.append({piece, ascending});
    }
    return items;
}

void frmFilter::on_tbFilter_currentChanged(int tab)
{
    // Without a stored order the lists are left alone, so columns picked so far survive a switch
    // between the tabs.
    if (m_orderString.isEmpty())
        return;
    // The target list is rebuilt from the stored order when the order tab opens. On the other tab
    // it stays empty, and OK then keeps the stored order through buildOrderString().
    lstTarget->clear();
    if (tab != 1)
        return;
    for (const SortItem& sort : parseOrderString(m_orderString)) {
        auto* item = new QListWidgetItem(sort.column, lstTarget);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(sort.ascending ? Qt::Checked : Qt::Unchecked);
        const QList<QListWidgetItem*> same = lstSource->findItems(sort.column, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // Takes the column out of the source list so that it is not offered twice. It may already
        // be gone when the tab is opened again.
        if (!same.isEmpty())
            delete same.first();
    }
}

QString frmFilter::buildOrderString(const QStringList& columns, const QList<bool>& ascending, const QString& previous)
{
    // An empty list hands back the previous order, as when OK is pressed without the order tab
    // having been opened.
    if (columns.isEmpty())
        return previous;
    QString joined;
    for (int i = 0; i < columns.size(); ++i)
        joined += columns[i] + (ascending.value(i) ? QStringLiteral("  ASC,") : QStringLiteral("  DESC,"));
    joined = joined.trimmed();
    // Drops the comma after the last column. Columns A and B with true and false give ORDER BY A
    // ASC,B  DESC, with a leading blank so that it can follow other SQL text.
    joined.chop(1);
    return QStringLiteral(" ORDER BY ") + joined;
}

void frmFilter::on_cmdOKAll_clicked()
{
    cmdOK_Click();
    QStringList columns;
    QList<bool> ascending;
    for (int i = 0; i < lstTarget->count(); ++i) {
        // The list shows names as the dictionary stores them, so they are quoted again for SQL;
        // parseOrderString() undoes this the next time.
        columns << Module1::quoteIdentifier(lstTarget->item(i)->text());
        ascending << (lstTarget->item(i)->checkState() == Qt::Checked);
    }
    m_orderString = buildOrderString(columns, ascending, m_orderString);
    accept();
}

void frmFilter::reject()
{
    // Cancel, Escape and the close box all leave the condition as it was handed in.
    m_conditionText = m_initialCondition;
    // The order needs no reset here, since within the dialog only OK changes it.
    QDialog::reject();
}
