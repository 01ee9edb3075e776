// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CodeEditor.h"

#include <QAction>
#include <QPoint>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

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

// Presses a toolbar's button (1-based, separators count) with the mouse, as a person does.
inline void clickToolButton(QToolBar& toolbar, int index)
{
    QWidget* button = toolbar.widgetForAction(toolbar.actions().at(index - 1));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << index;
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace test
