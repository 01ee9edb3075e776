// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/TabRows.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace widgets {

// Pairs a grid of checkable buttons with a stack of pages, using one index for both: a page's
// position in the stack is also its button's id. A click goes through the button group to
// setCurrentIndex, the same path a caller takes. That slot checks the button, switches the page
// and then emits the signal.
TabRows::TabRows(int columns, QWidget* parent)
    : QWidget(parent)
    , m_columns(columns)
    , m_rows(new QGridLayout)
    , m_tabs(new QButtonGroup(this))
    , m_pages(new QStackedWidget(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_rows->setSpacing(1);
    column->addLayout(m_rows);
    column->addWidget(m_pages, 1);
    m_pages->setFrameShape(QFrame::StyledPanel);
    connect(m_tabs, &QButtonGroup::idClicked, this, &TabRows::setCurrentIndex);
}

int TabRows::addTab(QWidget* page, const QString& caption)
{
    const int index = m_pages->addWidget(page);
    auto* tab = new QToolButton(this);
    tab->setText(caption);
    tab->setCheckable(true);
    tab->setAutoRaise(true);
    tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tabs->addButton(tab, index);
    // With 3 columns, tab 4 goes to row 1, column 1.
    m_rows->addWidget(tab, index / m_columns, index % m_columns);
    // The stack shows its first page by itself, so the button is checked to match; no signal is
    // sent.
    if (index == 0)
        tab->setChecked(true);
    return index;
}

int TabRows::count() const
{
    return m_pages->count();
}

int TabRows::currentIndex() const
{
    return m_pages->currentIndex();
}

QWidget* TabRows::widget(int index) const
{
    return m_pages->widget(index);
}

QString TabRows::tabText(int index) const
{
    const QAbstractButton* tab = tabButton(index);
    return tab ? tab->text() : QString();
}

QAbstractButton* TabRows::tabButton(int index) const
{
    return m_tabs->button(index);
}

void TabRows::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    // A caller's choice has not checked the button yet, as a click has. setChecked does not emit
    // idClicked, so this slot is not entered again.
    tabButton(index)->setChecked(true);
    if (index == currentIndex())
        return;
    m_pages->setCurrentIndex(index);
    emit currentChanged(index);
}

} // namespace widgets
