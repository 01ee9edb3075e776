// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CodeEditor.h"
#include "support/EventLoop.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace test {

// A double-click as the window system delivers one: a click, then the second press as a
// double-click, then its release. QTest's own double-click sends only the middle event.
inline void doubleClick(QWidget* widget, QPoint position)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
}

// Double-clicks the character at a byte position of a code editor's text.
inline void doubleClickAt(platform::CodeEditor& editor, long position)
{
    const auto x = editor.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position);
    const auto y = editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position);
    doubleClick(editor.viewport(), QPoint(int(x) + 2, int(y) + 4));
}

// Opens a menu of the menu bar and clicks one of its items with the mouse, as a person does
// (File > Close Connection is "file", "fileop(2)").
inline void clickMenuItem(QMenuBar& bar, const char* menuName, const char* item)
{
    QMenu* menu = bar.findChild<QMenu*>(QLatin1String(menuName));
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(waitFor([menu] { return menu->isVisible(); }));
    QAction* action = bar.findChild<QAction*>(QLatin1String(item));
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// Presses a toolbar's button (1-based, separators count) with the mouse, as a person does.
inline void clickToolButton(QToolBar& toolbar, int index)
{
    QWidget* button = toolbar.widgetForAction(toolbar.actions().at(index - 1));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << index;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Keys go where the keyboard is, one at a time, with the event loop turning in between, as a
// person types: whatever a key opens or leaves selected gets the keys after it.
inline void pressWhereTheKeyboardIs(const QList<QKeyCombination>& keys)
{
    for (const QKeyCombination key : keys) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key.key(), key.keyboardModifiers());
        QCoreApplication::processEvents();
    }
}

// Types `text` into `widget` key by key; a character no ASCII key gives (the long s of "yeſ") comes
// as a key that types it, as a keyboard layout holding it sends it.
inline void typeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClicks(widget, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void typeWhereTheKeyboardIs(const QString& text)
{
    for (const QChar c : text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, QString(c));
        QCoreApplication::processEvents();
    }
}

// Types a new value over a grid cell's as a person does: click, F2, the text, Enter. The view
// takes the text in once the key has been handled.
inline void typeIntoCell(QTableView& view, int row, int col, const QString& text)
{
    const QModelIndex cell = view.model()->index(row, col);
    view.scrollTo(cell);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(cell).center());
    QTest::keyClick(&view, Qt::Key_F2);
    auto* box = view.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(box, nullptr);
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    drainEvents();
}

// Ways a person picks the text a run takes: a selection typed over, or a selection kept.
struct SelectionEdit {
    const char* how;
    const char* text;                                      // the editor's text before
    std::function<void(platform::CodeEditor&)> edit;       // selects, then types
    const char* runs;                                      // what a run then takes
};

inline std::vector<SelectionEdit> selectionEdits()
{
    return {
        {"select all and type over", "select * from dept",
         [](platform::CodeEditor& editor) {
             QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(&editor, QStringLiteral("select * from emp"));
         },
         "select * from emp"},
        {"double-click a word and type over", "select * from dept",
         [](platform::CodeEditor& editor) {
             doubleClickAt(editor, 16);
             QTest::keyClicks(&editor, QStringLiteral("emp"));
         },
         "select * from emp"},
        {"the selection alone", "select * from dept\nselect * from emp",
         [](platform::CodeEditor& editor) { editor.setSelection(1, 0, 1, 17); }, "select * from emp"},
    };
}

// The ways a person stops a running statement: Esc where the keyboard is, or the Stop button.
struct StopWay {
    const char* how;
    std::function<void()> stop;
};

inline std::vector<StopWay> stopWays(std::function<void()> clickStop)
{
    return {{"Esc", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
            {"Stop", std::move(clickStop)}};
}

} // namespace test
