// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelayFakes.h"

#include "shell/MainMenus.h"

#include <QAction>
#include <QVBoxLayout>

#include <stdexcept>

namespace relaytest {

// Implements the fake windows and the fake main-window context the relay tests run against. The
// name given to FakeEditor decides which editors it holds, and with that which commands can find
// something to work on. FakeContext builds the real menus on a hidden frame, so triggering an item
// by name runs whatever a relay has connected to it, and the relay then asks the context for the
// active window.
FakeEditor::FakeEditor(const QString& name, QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    if (name == QLatin1String("frmProcedure")) {
        m_rich = new QTextEdit(this);
        m_rich->setObjectName(QStringLiteral("txtSql"));
        layout->addWidget(m_rich);
        return;
    }
    const int tabs = name == QLatin1String("frmProcedureBC2") ? 3 : 1;
    for (int i = 0; i < tabs; ++i) {
        auto* editor = new platform::CodeEditor(this);
        editor->setObjectName(QStringLiteral("txtSql"));
        layout->addWidget(editor);
        m_tabs.append(editor);
    }
    if (name == QLatin1String("frmSql")) {
        m_textOutput = new platform::CodeEditor(this);
        m_textOutput->setObjectName(QStringLiteral("txtTextOutput"));
        layout->addWidget(m_textOutput);
    }
}

platform::CodeEditor* FakeEditor::codeEditor() const
{
    // For frmProcedure the constructor returns before it adds a tab, so that window has no code
    // editor and gets null.
    return m_tabs.isEmpty() ? nullptr : m_tabs.at(m_currentTab);
}

void FakeEditor::execScript(QString& errorText)
{
    // The text is kept before errors are reported, so a failing script is recorded too.
    scriptTexts.append(codeEditor()->text());
    errorText += scriptErrors;
}

FakeBrowser::FakeBrowser(QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
}

FakeDebugger::FakeDebugger(QWidget* parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmPLSQLDebugger"));
}

FakeContext::FakeContext()
    : m_frame(std::make_unique<QWidget>())
    , m_menus(new QMenuBar(m_frame.get()))
{
    shell::buildMainMenus(m_menus);
    registerStandInDialogs(m_dialogs);
}

FakeContext::~FakeContext() = default;

ToolWindow* FakeContext::activeToolWindow() const
{
    // A destroyed child reads as null through the QPointer, and the cast passes that null on.
    auto* window = qobject_cast<ToolWindow*>(m_active.data());
    return window && window->objectName() != QLatin1String("frmLogin") ? window : nullptr;
}

ToolWindow* FakeContext::openToolWindowOnActive(const QString& windowName, const QString&, const QString&,
                                                const QString&, int)
{
    ToolWindow* active = activeToolWindow();
    if (!active)
        return nullptr;
    ToolWindow* window = m_registry.create(windowName, m_frame.get());
    if (!window)
        return nullptr;
    db::ConnectionPtr connection;
    // Despite its name, this call fills its argument with the active window's connection.
    active->setExtDbC(connection);
    QString user;
    QString alias;
    active->setExtUnameTns(user, alias);
    // Only user and alias were fetched, so the user name fills the password's place.
    window->setUserPwd(user, user, alias);
    window->setDbc(connection);
    window->setTag(active->tag());
    opened.append(window);
    return window;
}

void FakeContext::trigger(const QString& name) const
{
    auto* item = m_menus->findChild<QAction*>(name);
    // Throwing makes a mistyped item name fail the test instead of passing as a command that did
    // nothing.
    if (!item)
        throw std::logic_error("no menu item " + name.toStdString());
    item->trigger();
}

db::ConnectionPtr fakeConnection()
{
    db::ConnectionPtr connection = db::Connection::create();
    connection->open(QStringLiteral("DSN=TEST;Uid=scott;Pwd=tiger"));
    return connection;
}

} // namespace relaytest
