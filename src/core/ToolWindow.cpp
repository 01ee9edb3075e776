// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolWindow.h"

#include "ConnTable.h"
#include "WindowBar.h"

#include <QCloseEvent>

// Holds the connection, login identity and Tag an opener hands to a tool window, and sees that it
// loads once and unloads once. Identity and connection belong in place before the first setTag,
// because that call runs loadWindow. An accepted close and the destructor both lead to removal of
// the window-bar button, and m_unloaded lets only the first of them through.
ToolWindow::ToolWindow(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

ToolWindow::~ToolWindow()
{
    // A window destroyed without a close (its parent went first) still leaves the bar.
    unloadFromWindowBar();
}

void ToolWindow::setDbc(const db::ConnectionPtr& dbd)
{
    m_connection = dbd;
}

void ToolWindow::setUserPwd(const QString& usr, const QString& passwd, const QString& tnsname)
{
    m_userName = usr;
    m_password = passwd;
    m_alias = tnsname;
}

void ToolWindow::setExtDbC(db::ConnectionPtr& dBdext) const
{
    dBdext = m_connection;
}

void ToolWindow::setExtUnameTns(QString& extUname, QString& extTns) const
{
    extUname = m_userName;
    extTns = m_alias;
}

void ToolWindow::setTag(const QString& tag)
{
    m_tag = tag;
    ensureLoaded();
}

std::optional<int> ToolWindow::slot() const
{
    bool ok = false;
    const int number = m_tag.toInt(&ok);
    if (!ok || number < 0 || number > Module1::maxConnections)
        return std::nullopt;
    return number;
}

const ConnEntry* ToolWindow::slotEntry() const
{
    const auto number = slot();
    return number ? &Module1::connTable[std::size_t(*number)] : nullptr;
}

QString ToolWindow::captionFor(const QString& suffix) const
{
    return m_userName.toUpper() + QLatin1Char('@') + m_alias.toUpper() + suffix;
}

void ToolWindow::ensureLoaded()
{
    if (m_loaded)
        return;
    // Set before loadWindow, so a load step that reaches ensureLoaded again, say through setTag,
    // does not start over.
    m_loaded = true;
    loadWindow();
}

void ToolWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        unloadFromWindowBar();
}

void ToolWindow::unloadFromWindowBar()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    Module1::removeWindowButton(this);
}
