// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <vector>

class QLabel;

namespace widgets {

// The text panels of a window's status bar, side by side, named Panel1, Panel2, ... One of
// them says how the window's last action ended: it keeps its whole text as long as the bar is
// wide enough for it, and the others give way first, the widest first. A panel too narrow for
// its text shows what fits, ending in "…"; its tooltip always holds the whole text.
class StatusPanels : public QWidget {
    Q_OBJECT
public:
    // `count` panels; `kept` (1-based) is the one that keeps its text and takes the room left.
    StatusPanels(int count, int kept, QWidget* parent = nullptr);

    void setText(int panel, const QString& text);
    QLabel* panel(int panel) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The width each panel's whole text needs.
    std::vector<int> wantedWidths() const;
    void place();

    std::vector<QLabel*> m_panels;
    int m_kept;
};

} // namespace widgets
