// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/StatusPanels.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <numeric>

namespace widgets {

namespace {

// Lays out a row of text labels by hand, without a Qt layout. A new text or a new size leads to
// place(), which compares the widths the texts want with the room there is. Spare room goes to the
// kept panel; when room is short, that panel is served first and narrowed() divides the rest. The
// labels then cut their own text to the width they were given.
constexpr int panelSpacing = 6;

// A label that shows what fits of its text, cut with "…", however narrow it is made.
class PanelLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // Zero width lets a label shrink below its text; the height stays that of a line.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect room = contentsRect();
        // Only the painted string is shortened; text() stays whole, so widening the panel brings
        // the rest back.
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
        style()->drawItemText(&painter, room, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), shown,
                              foregroundRole());
    }
};

// Fits the widths into `room`, narrowing the widest first: a width below the cap stays whole.
std::vector<int> narrowed(std::vector<int> widths, int room)
{
    std::vector<std::size_t> order(widths.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&widths](std::size_t a, std::size_t b) { return widths[a] < widths[b]; });
    int left = std::max(room, 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Widths 50, 200, 120 in a room of 250: the first share is 83, so 50 stays; the remaining
        // 200 gives shares of 100, and both others are cut to 100.
        const int share = left / int(order.size() - i);
        if (widths[order[i]] > share) {
            for (std::size_t j = i; j < order.size(); ++j)
                widths[order[j]] = share;
            break;
        }
        left -= widths[order[i]];
    }
    return widths;
}

} // namespace

StatusPanels::StatusPanels(int count, int kept, QWidget* parent)
    : QWidget(parent)
    , m_kept(kept - 1)
{
    for (int index = 1; index <= count; ++index) {
        auto* label = new PanelLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(index));
        label->setTextFormat(Qt::PlainText);
        m_panels.push_back(label);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void StatusPanels::setText(int panel, const QString& text)
{
    QLabel* label = this->panel(panel);
    label->setText(text);
    label->setToolTip(text);
    // The size hint follows the texts, so the parent layout must hear of it; place() is still
    // needed because the bar's own size may not change.
    updateGeometry();
    place();
}

QLabel* StatusPanels::panel(int panel) const
{
    // Panels are numbered from 1; a number out of range makes at() throw.
    return m_panels.at(std::size_t(panel - 1));
}

std::vector<int> StatusPanels::wantedWidths() const
{
    std::vector<int> widths;
    // An empty panel takes no width, but the spacing beside it remains.
    for (const QLabel* label : m_panels)
        widths.push_back(label->text().isEmpty() ? 0 : label->sizeHint().width());
    return widths;
}

QSize StatusPanels::sizeHint() const
{
    const std::vector<int> widths = wantedWidths();
    int height = 0;
    for (const QLabel* label : m_panels)
        height = std::max(height, label->sizeHint().height());
    const int spacing = panelSpacing * int(m_panels.size() - 1);
    return {std::accumulate(widths.begin(), widths.end(), spacing), height};
}

QSize StatusPanels::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void StatusPanels::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void StatusPanels::place()
{
    std::vector<int> widths = wantedWidths();
    const int room = width() - panelSpacing * int(m_panels.size() - 1);
    const int wanted = std::accumulate(widths.begin(), widths.end(), 0);
    if (wanted <= room) {
        widths[std::size_t(m_kept)] += room - wanted;
    } else {
        // The kept panel first; the others share what it leaves.
        const int kept = std::min(widths[std::size_t(m_kept)], std::max(room, 0));
        // At zero width the kept panel takes nothing from the others in narrowed(). With 50, 200
        // (kept), 120 and a room of 300, the others share 100 and the result is 50, 200, 50.
        widths[std::size_t(m_kept)] = 0;
        widths = narrowed(std::move(widths), room - kept);
        widths[std::size_t(m_kept)] = kept;
    }
    int x = 0;
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i]->setGeometry(x, 0, widths[i], height());
        x += widths[i] + panelSpacing;
    }
}

} // namespace widgets
