// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DialogRegistry.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"
#include "core/WindowRegistry.h"
#include "platform/CodeEditor.h"
#include "shell/MainWindowContext.h"

#include <QList>
#include <QMenuBar>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include <memory>

namespace relaytest {

// An editor window of the given Name: a code editor (tabs of them for frmProcedureBC2), or a
// rich-text editor for frmProcedure; records what the relays asked of it.
class FakeEditor final : public ToolWindow, public EditorWindow {
public:
    explicit FakeEditor(const QString& name, QWidget* parent = nullptr);

    platform::CodeEditor* codeEditor() const override;
    QTextEdit* richTextEditor() const override { return m_rich; }
    void pressToolbarButton(int buttonIndex) override { pressed.append(buttonIndex); }
    void execScript(QString& errorText) override;
    QString GetCurrentWord2() override { return currentWord; }
    void getObjType(QString& word) override { describedWords.append(word); }
    void Undo() override { ++undoCount; }
    void Redo() override { ++redoCount; }

    platform::CodeEditor* tab(int index) const { return m_tabs.at(index); }
    platform::CodeEditor* textOutput() const { return m_textOutput; }
    void setCurrentTab(int index) { m_currentTab = index; }

    QList<int> pressed;
    QStringList describedWords;
    QString currentWord;
    QString scriptErrors; // what execScript reports
    QStringList scriptTexts; // the editor's text at each execScript
    int undoCount = 0;
    int redoCount = 0;

private:
    QList<platform::CodeEditor*> m_tabs;
    platform::CodeEditor* m_textOutput = nullptr;
    QTextEdit* m_rich = nullptr;
    int m_currentTab = 0;
};

class FakeBrowser final : public ToolWindow, public SchemaBrowserWindow {
public:
    explicit FakeBrowser(QWidget* parent = nullptr);

    QString schemaText() const override { return schema; }
    QString selectedTableName() const override { return table; }
    void RefreshObjects() override { ++refreshCount; }
    void poptvMain() override { ++treeFillCount; }
    void pressTypeToolbarButton(const QString& toolbarName, int buttonIndex) override
    {
        pressed.append({toolbarName, buttonIndex});
    }
    void setStatusPanelText(int panel, const QString& text) override { panels.append({panel, text}); }

    QString schema = QStringLiteral("SCOTT");
    QString table = QStringLiteral("EMP");
    int refreshCount = 0;
    int treeFillCount = 0;
    QList<QPair<QString, int>> pressed;
    QList<QPair<int, QString>> panels;
};

class FakeDebugger final : public ToolWindow, public DebuggerWindow {
public:
    explicit FakeDebugger(QWidget* parent = nullptr);
    void tbrProfiler_ButtonClick(int buttonIndex) override { pressed.append(buttonIndex); }
    QList<int> pressed;
};

// The main window as the relays see it: the real menus, an active child the test sets,
// the focused control the test sets, and stand-in dialogs.
class FakeContext final : public shell::MainWindowContext {
public:
    FakeContext();
    ~FakeContext() override;

    QWidget* activeChild() const override { return m_active; }
    ToolWindow* activeToolWindow() const override;
    QWidget* dialogParent() const override { return m_frame.get(); }
    QMenuBar* menus() const override { return m_menus; }
    const WindowRegistry& registry() const override { return m_registry; }
    ToolWindow* openToolWindowOnActive(const QString& windowName, const QString& captionSuffix,
                                       const QString& barCaption, const QString& barTooltipPrefix,
                                       int imageNumber) override;
    const DialogRegistry& dialogs() const override { return m_dialogs; }
    QWidget* focusedControl() const override { return m_focus; }

    // Makes `window` the active child (a child of the frame, owned by it).
    template <class W>
    W* activate(W* window)
    {
        window->setParent(m_frame.get());
        m_active = window;
        return window;
    }
    void setActive(QWidget* window) { m_active = window; }
    void setFocus(QWidget* control) { m_focus = control; }
    // Triggers the menu item `name`.
    void trigger(const QString& name) const;

    WindowRegistry& windows() { return m_registry; }
    QList<QPointer<ToolWindow>> opened; // by openToolWindowOnActive

private:
    std::unique_ptr<QWidget> m_frame;
    QMenuBar* m_menus;
    WindowRegistry m_registry;
    DialogRegistry m_dialogs;
    QPointer<QWidget> m_active;
    QPointer<QWidget> m_focus;
};

// A connection on the fake server (which must be alive).
db::ConnectionPtr fakeConnection();

} // namespace relaytest
