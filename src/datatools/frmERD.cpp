// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmERD.h"

#include "core/FillRoutines.h"
#include "platform/Ui.h"
#include "widgets/ListView.h"
#include "widgets/Named.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

using widgets::named;
using widgets::twipsToPixels;

namespace datatools {

// The diagram's background: the connectors of the related boxes shown, under the boxes.
class DiagramCanvas final : public QWidget {
public:
    explicit DiagramCanvas(QWidget* parent)
        : QWidget(parent)
    {
    }

    // Entry k belongs to related box k + 1; the centre box has none. The array starts out as None,
    // which paintEvent() skips. It is plain data, so whoever changes it must call update() to have
    // the connectors redrawn.
    std::array<frmERD::Dot, frmERD::relatedBoxes> dots{};

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace datatools

namespace {

using Dot = frmERD::Dot;

// Top left corner of a box in twips, relative to the canvas.
struct BoxPlace {
    int left;
    int top;
};
// Box 0 is the centre table; boxes 1 to 9 the related tables of a page.
constexpr std::array<BoxPlace, frmERD::relatedBoxes + 1> boxPlaces{{{7245, 4905},
                                                                    {120, 435},
                                                                    {3630, 390},
                                                                    {7200, 405},
                                                                    {9930, 330},
                                                                    {12600, 330},
                                                                    {150, 4575},
                                                                    {2745, 7080},
                                                                    {10140, 7185},
                                                                    {12765, 4800}}};
constexpr int boxWidthTwips = 2370;
constexpr int boxHeightTwips = 3810;
constexpr int boxColumnTwips = 3000;

// The connector of related box k (index k - 1): the line, and the frames of its two dots, the
// one at the related box and the one at the centre box.
struct Connector {
    QPoint from;
    QPoint to;
    QRect relatedDot;
    QRect centreDot;
};
constexpr int dotTwips = 135;
// The row order must match boxes 1 to 9 in boxPlaces. Only the two dot frames have a fixed role;
// from and to may lie at either end. Row 1 starts at the centre box, whose left edge is 7245, and
// ends beside box 1, whose right edge is 120 + 2370 = 2490. Row 4 starts below box 4 and ends at
// the centre. Moving a box means moving its row here as well.
const std::array<Connector, frmERD::relatedBoxes> connectors{{
    {{7245, 6405}, {2520, 4200}, {2475, 4140, 135, 165}, {7110, 6330, 135, 135}},
    {{7200, 5220}, {4920, 4215}, {4905, 4185, 135, 165}, {7125, 5145, 135, 135}},
    {{8475, 4920}, {8460, 4350}, {8400, 4215, 135, 165}, {8430, 4785, 135, 135}},
    {{10830, 4200}, {9630, 5325}, {10785, 4110, 135, 165}, {9585, 5265, 135, 135}},
    {{13425, 4245}, {9615, 6555}, {13410, 4125, 135, 165}, {9600, 6480, 135, 135}},
    {{2490, 6075}, {7215, 7200}, {2520, 6015, 135, 165}, {7125, 7125, 135, 135}},
    {{5100, 9075}, {7185, 7905}, {5115, 8970, 135, 165}, {7140, 7845, 135, 135}},
    {{10155, 9915}, {8400, 8715}, {10020, 9795, 135, 165}, {8370, 8700, 135, 135}},
    {{9630, 6870}, {12750, 6885}, {12630, 6810, 135, 165}, {9600, 6810, 135, 135}},
}};
// Everything drawn lies inside this, so the scroll area reaches every box.
constexpr int canvasWidthTwips = 12765 + boxWidthTwips + 120;
constexpr int canvasHeightTwips = 10140 + 120;

// These numbers follow the order in which buildControls() adds the icons to a box: foreign key
// first, primary key second. Zero stands for a column in neither key.
constexpr int fkIcon = 1;
constexpr int pkIcon = 2;

QPoint pixels(QPoint twips)
{
    return {twipsToPixels(twips.x()), twipsToPixels(twips.y())};
}

// A circle of dotTwips across, centred in its frame.
QRect dotRect(const QRect& frameTwips)
{
    const QRect frame(pixels(frameTwips.topLeft()), QSize(twipsToPixels(frameTwips.width()),
                                                           twipsToPixels(frameTwips.height())));
    const int diameter = twipsToPixels(dotTwips);
    QRect dot(0, 0, diameter, diameter);
    // The frames can be taller than the dot. A frame of 135 by 165 twips leaves about 15 twips
    // free above and below the circle.
    dot.moveCenter(frame.center());
    return dot;
}

QIcon keyIcon(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it must be cleared before the key is painted on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(), 1.5));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1.5, 4.5, 7, 7));
    painter.drawRect(QRectF(8.5, 7, 6, 2));
    painter.drawRect(QRectF(12, 9, 2, 3));
    return QIcon(pixmap);
}

const QString columnsSql = QStringLiteral(
    "SELECT column_name FROM sys.all_tab_columns WHERE owner = :owner AND table_name = :table_name"
    " ORDER BY column_id");

// The columns of the table's foreign keys ('R') or primary key ('P').
QString keyColumnsSql(QChar constraintType)
{
    // DISTINCT is needed because one column can take part in several foreign keys. The constraint
    // type is written into the text, so callers must pass a fixed letter; the owner and table
    // travel as bind values.
    return QStringLiteral("SELECT DISTINCT column_name FROM sys.all_cons_columns WHERE owner = :owner"
                          " AND table_name = :table_name AND constraint_name IN (SELECT constraint_name"
                          " FROM sys.all_constraints WHERE owner = :owner AND table_name = :table_name"
                          " AND constraint_type = '%1')")
        .arg(constraintType);
}

// The names must stay in step with :owner and :table_name in columnsSql, keyColumnsSql() and
// relationSql(), which all take their values from here.
Module1::BindValues tableBinds(const QString& table, const QString& owner)
{
    return {{QStringLiteral("owner"), owner}, {QStringLiteral("table_name"), table}};
}

// Gathers the names into a set, so that marking the columns of a box is a lookup per column and
// not a query per column. A database error passes through to the caller; fillTableBox() reports
// it.
QSet<QString> keyColumns(const QString& table, const QString& owner, const db::ConnectionPtr& conn, QChar type)
{
    const auto rs = Module1::openQuery(keyColumnsSql(type), conn, tableBinds(table, owner));
    QSet<QString> columns;
    for (qsizetype row = 0; row < rs->rowCount(); ++row)
        columns.insert(rs->value(row, 0).toString());
    return columns;
}

void showError(QWidget* parent, const db::Error& error)
{
    platform::ui::msgBox(parent, error.description(), platform::ui::Buttons::Ok, platform::ui::Icon::Critical);
}

} // namespace

// Draws from the dots array alone, which showRelationPage() fills. The boxes are child widgets of
// the canvas, so they appear on top of any line that runs beneath them.
void datatools::DiagramCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t k = 0; k < dots.size(); ++k) {
        if (dots[k] == Dot::None)
            continue;
        const Connector& connector = connectors[k];
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        painter.drawLine(pixels(connector.from), pixels(connector.to));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // Drawn after the line so that the dot covers it. The dot marks the table that holds the
        // foreign key: the related table for a child, the centre table for a parent.
        painter.drawEllipse(dotRect(dots[k] == Dot::AtRelated ? connector.relatedDot : connector.centreDot));
    }
}

frmERD::frmERD(QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmERD"));
    // Makes this a window of its own even when it has a parent; otherwise it would be embedded in
    // the parent's area.
    setWindowFlag(Qt::Window);
    // Shown again for each request; only the diagrams a double click opens go when closed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Tavik: ERD"));
    resize(twipsToPixels(10320), twipsToPixels(9240));
    buildControls();
}

frmERD::~frmERD() = default;

void frmERD::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbr = named(new QToolBar(this), "tbr");
    // The index serves both as the slot in tbrButtons and as the number passed to
    // on_tbr_buttonClick(), so the two cannot drift apart. Slot 0 stays null because the numbering
    // starts at 1.
    const auto addButton = [this](int index, const QString& text, const QString& tooltip) {
        QAction* action = tbr->addAction(text);
        action->setToolTip(tooltip);
        connect(action, &QAction::triggered, this, [this, index] { on_tbr_buttonClick(index); });
        tbrButtons[std::size_t(index)] = action;
    };
    addButton(NextButton, QStringLiteral("Next"), QStringLiteral("Next set of relationships"));
    addButton(PreviousButton, QStringLiteral("Previous"), QStringLiteral("Previous set of relationships"));
    tbrButtons[3] = tbr->addSeparator();
    addButton(CloseButton, QStringLiteral("Close"), QStringLiteral("Close"));
    tbrButtons[PreviousButton]->setEnabled(false);
    layout->addWidget(tbr);

    scrollArea = named(new QScrollArea(this), "scrollArea");
    m_canvas = new datatools::DiagramCanvas(scrollArea);
    m_canvas->setObjectName(QStringLiteral("canvas"));
    // The canvas has a fixed size, so a smaller window scrolls over the diagram instead of
    // squeezing it.
    m_canvas->setFixedSize(twipsToPixels(canvasWidthTwips), twipsToPixels(canvasHeightTwips));
    m_canvas->setAutoFillBackground(true);
    QPalette background = m_canvas->palette();
    background.setColor(QPalette::Window, QColor(128, 64, 64));
    m_canvas->setPalette(background);
    scrollArea->setWidget(m_canvas);
    layout->addWidget(scrollArea, 1);

    const QIcon foreignKey = keyIcon(QColor(70, 110, 200));
    const QIcon primaryKey = keyIcon(QColor(230, 180, 40));
    for (int box = 0; box <= relatedBoxes; ++box) {
        auto* view = new widgets::ListView(m_canvas);
        view->setObjectName(QStringLiteral("lv(%1)").arg(box));
        const BoxPlace place = boxPlaces[std::size_t(box)];
        view->setGeometry(twipsToPixels(place.left), twipsToPixels(place.top), twipsToPixels(boxWidthTwips),
                          twipsToPixels(boxHeightTwips));
        view->addColumnHeader(QString(), boxColumnTwips);
        // The order of these two calls gives the icons their numbers; see fkIcon and pkIcon.
        view->addSmallIcon(foreignKey);
        view->addSmallIcon(primaryKey);
        view->setRootIsDecorated(false);
        if (box == 0) {
            QPalette centre = view->palette();
            centre.setColor(QPalette::Base, QColor(252, 253, 198));
            view->setPalette(centre);
        }
        // An item view receives its mouse events on the viewport, and the header is a separate
        // widget. Both need the filter, so that a double click on the table name works like one on
        // a column.
        view->viewport()->installEventFilter(this);
        view->header()->installEventFilter(this);
        // Related boxes stay hidden until showRelationPage() has a table for them.
        view->setVisible(box == 0);
        lv[std::size_t(box)] = view;
    }
}

void frmERD::setTxt(const QString& tableName)
{
    m_centreTable = tableName;
}

// The table, user and connection must be set before show(), because the queries run from here.
// Spontaneous events come from the window system, for example when a minimised window is restored;
// they are skipped so that the diagram keeps its page and is not queried again.
void frmERD::showEvent(QShowEvent* event)
{
    ToolWindow::showEvent(event);
    if (!event->spontaneous())
        openDiagram();
}

QString frmERD::relationSql()
{
    // In both halves p is the referencing constraint and f the key it refers to. With the centre
    // table as p, the rows are its parents, tagged FK; with the centre table as f, they are its
    // children, tagged PK. A table that refers to itself turns up once under each tag, since UNION
    // ALL keeps both rows. ORDER BY uses positions, here the tag and then the table name.
    return QStringLiteral(
        "SELECT DISTINCT f.table_name, f.owner, 'FK' tag FROM sys.all_constraints p, sys.all_constraints f"
        " WHERE p.r_owner = f.owner AND p.r_constraint_name = f.constraint_name"
        " AND p.table_name = :table_name AND p.owner = :owner"
        " UNION ALL"
        " SELECT DISTINCT p.table_name, p.owner, 'PK' tag FROM sys.all_constraints p, sys.all_constraints f"
        " WHERE p.r_owner = f.owner AND p.r_constraint_name = f.constraint_name"
        " AND f.table_name = :table_name AND f.owner = :owner"
        " ORDER BY 3, 1");
}

// Loads the whole relation list once, then shows its first page; paging later works on that list
// and queries only the columns of the tables shown.
void frmERD::openDiagram()
{
    setWindowTitle(QStringLiteral("Entity Relationship Diagram - ") + userName().toUpper() + QLatin1Char('@')
                   + alias().toUpper());
    // The window is reused, so the buttons may still be in the state of the previous table's last
    // page. showRelationPage() turns Next off again if one page is enough.
    tbrButtons[NextButton]->setEnabled(true);
    tbrButtons[PreviousButton]->setEnabled(false);
    loadRelations();
    m_pageOffset = 0;
    showRelationPage(0);
}

void frmERD::loadRelations()
{
    m_relations.clear();
    try {
        const auto rs = Module1::openQuery(relationSql(), connection(), tableBinds(m_centreTable, userName().toUpper()));
        for (qsizetype row = 0; row < rs->rowCount(); ++row)
            m_relations.append({rs->value(row, 0).toString(), rs->value(row, 1).toString(), rs->value(row, 2).toString()});
    } catch (const db::Error& error) {
        showError(this, error);
        // Returning here skips the message about missing relations, which would be misleading
        // after a failed query. openDiagram() carries on and still draws the centre box.
        return;
    }
    if (m_relations.isEmpty())
        platform::ui::msgBox(this, QStringLiteral("No related parent or child tables found"), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information, QStringLiteral("Tavik: ERD Message "));
}

// Shows the relations from offset on, up to nine of them. With 12 relations, offset 0 fills boxes
// 1 to 9; offset 9 gives last = min(12, 18) = 12, fills boxes 1 to 3 and turns Next off.
void frmERD::showRelationPage(int offset)
{
    const auto count = qint32(m_relations.size());
    // An offset beyond the list leaves the page on screen untouched. The toolbar normally prevents
    // this by disabling Next on the last page.
    if (count < offset) {
        platform::ui::msgBox(this, QStringLiteral("No more relationships to display"), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information, QStringLiteral("Tavik: Quick ERD Message"));
        tbrButtons[NextButton]->setEnabled(false);
        return;
    }
    // Boxes and dots are reset first, because a shorter page would otherwise keep tables and lines
    // of the page before.
    for (int box = 1; box <= relatedBoxes; ++box)
        lv[std::size_t(box)]->hide();
    m_canvas->dots.fill(Dot::None);
    // The centre is built as a relation with an empty tag, so that showBox() can serve all ten
    // boxes.
    showBox(0, {m_centreTable, userName().toUpper(), {}});
    const qint32 last = std::min(count, offset + relatedBoxes);
    for (qint32 i = offset; i < last; ++i) {
        const int box = i - offset + 1;
        const Relation& relation = m_relations[i];
        // A PK tag means the related table is the child and holds the foreign key, so the dot goes
        // to its end; for a parent it goes to the centre.
        m_canvas->dots[std::size_t(box - 1)] = relation.tag == QLatin1String("PK") ? Dot::AtRelated : Dot::AtCentre;
        showBox(box, relation);
    }
    if (count <= offset + relatedBoxes)
        tbrButtons[NextButton]->setEnabled(false);
    m_canvas->update();
}

void frmERD::showBox(int box, const Relation& relation)
{
    widgets::ListView& view = *lv[std::size_t(box)];
    view.setHeaderLabels({relation.table});
    // The header label and this property are what on_lv_dblClick() reads to open the box's own
    // diagram, so both must be set whenever a box changes its table.
    view.setProperty("owner", relation.owner);
    view.show();
    fillTableBox(relation.table, relation.owner, box, box == 0);
}

void frmERD::fillTableBox(const QString& table, const QString& owner, int box, bool centre)
{
    widgets::ListView& view = *lv[std::size_t(box)];
    view.clearItems();
    try {
        const auto columns = Module1::openQuery(columnsSql, connection(), tableBinds(table, owner));
        // With no columns visible in the dictionary the box stays empty, and the two key queries
        // are not run.
        if (columns->rowCount() == 0)
            return;
        const QSet<QString> foreign = keyColumns(table, owner, connection(), QLatin1Char('R'));
        const QSet<QString> primary = keyColumns(table, owner, connection(), QLatin1Char('P'));
        // A column in both keys reads as the key that joins it to the centre: its foreign key in
        // the centre box, its primary key in a related box.
        const auto mark = [&](const QString& column) -> int {
            const bool isForeign = foreign.contains(column);
            const bool isPrimary = primary.contains(column);
            // For a column in both keys the centre box yields fkIcon and a related box yields
            // pkIcon. An ORDER_ID in both keys thus reads ORDER_ID (FK) in the centre and ORDER_ID
            // (PK) around it.
            if (centre)
                return isForeign ? fkIcon : isPrimary ? pkIcon : 0;
            return isPrimary ? pkIcon : isForeign ? fkIcon : 0;
        };
        QStringList texts;
        QList<int> icons;
        for (qsizetype row = 0; row < columns->rowCount(); ++row) {
            const QString column = columns->value(row, 0).toString();
            const int icon = mark(column);
            texts << column + (icon == fkIcon ? QStringLiteral(" (FK)") : icon == pkIcon ? QStringLiteral(" (PK)") : QString());
            // icons runs parallel to texts: both get one entry per row, and the loop that sets the
            // bold font relies on the same index.
            icons << icon;
        }
        view.addItems(texts, icons);
        QFont bold = view.font();
        bold.setBold(true);
        for (int index = 0; index < view.itemCount(); ++index) {
            if (icons[index] != 0)
                view.item(index)->setFont(0, bold);
        }
    } catch (const db::Error& error) {
        showError(this, error);
    }
}

frmERD::Dot frmERD::dotOf(int box) const
{
    // Box 0 and numbers out of range yield None, so callers may ask about any number.
    return box >= 1 && box <= relatedBoxes ? m_canvas->dots[std::size_t(box - 1)] : Dot::None;
}

void frmERD::on_tbr_buttonClick(int index)
{
    const auto count = qint32(m_relations.size());
    switch (index) {
    case NextButton:
        // Moving forward means there is a page to go back to. The offset moves in steps of nine,
        // the size of a page.
        tbrButtons[PreviousButton]->setEnabled(true);
        m_pageOffset += relatedBoxes;
        if (m_pageOffset > count)
            tbrButtons[NextButton]->setEnabled(false);
        showRelationPage(m_pageOffset);
        break;
    case PreviousButton:
        // Must come before showRelationPage(), which turns Next off again when the page reached is
        // also the last one.
        tbrButtons[NextButton]->setEnabled(true);
        m_pageOffset -= relatedBoxes;
        // Stops at the first page: from offset 9 the step gives 0 and turns Previous off, and a
        // step below zero is pulled back to 0.
        if (m_pageOffset <= 0) {
            m_pageOffset = 0;
            tbrButtons[PreviousButton]->setEnabled(false);
        }
        showRelationPage(m_pageOffset);
        break;
    case CloseButton:
        close();
        break;
    default:
        break;
    }
}

frmERD* frmERD::on_lv_dblClick(int box)
{
    const widgets::ListView& view = *lv[std::size_t(box)];
    // A related table in another schema is drawn in its own schema.
    const QString owner = view.property("owner").toString();
    // This window is the parent, so a nested diagram still open is destroyed along with it.
    auto* next = new frmERD(this);
    // Overrides the constructor's setting: this window is used once and frees itself on closing.
    // The returned pointer must not be used after that.
    next->setAttribute(Qt::WA_DeleteOnClose);
    next->setUserPwd(owner, owner, alias());
    // The new diagram works on the connection of this one and opens none itself.
    next->setDbc(connection());
    next->setTxt(view.headerItem()->text(0));
    // Modality takes effect when a window is shown, so it is set before show(). That call also
    // builds the diagram through showEvent(), which is why the inputs are set above.
    next->setWindowModality(Qt::ApplicationModal);
    next->show();
    return next;
}

bool frmERD::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int box = 0; box <= relatedBoxes; ++box) {
            const widgets::ListView* view = lv[std::size_t(box)];
            if (watched == view->viewport() || watched == view->header()) {
                on_lv_dblClick(box);
                // Reports the event as handled, so the view does not react to the double click as
                // well.
                return true;
            }
        }
    }
    return ToolWindow::eventFilter(watched, event);
}
