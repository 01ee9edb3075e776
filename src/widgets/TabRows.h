// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QWidget>

class QButtonGroup;
class QGridLayout;
class QStackedWidget;

namespace widgets {

// Tabs whose captions stand in rows of a fixed number of buttons, so that many tabs show at
// once in a narrow pane; the chosen tab's page fills the space below them. Choosing a tab,
// by a click or by setCurrentIndex, reports currentChanged as a tab widget does.
class TabRows : public QWidget {
    Q_OBJECT
public:
    explicit TabRows(int columns, QWidget* parent = nullptr);

    int addTab(QWidget* page, const QString& caption);
    int count() const;
    int currentIndex() const;
    QWidget* widget(int index) const;
    QString tabText(int index) const;
    QAbstractButton* tabButton(int index) const;

public slots:
    void setCurrentIndex(int index);

signals:
    void currentChanged(int index);

private:
    int m_columns;
    QGridLayout* m_rows;
    QButtonGroup* m_tabs;
    QStackedWidget* m_pages;
};

} // namespace widgets
