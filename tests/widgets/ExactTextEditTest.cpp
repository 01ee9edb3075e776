// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ExactTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Loads a text of mixed line ends and special characters into the box, then types, undoes and
// pastes, comparing exactText() with the precise characters expected.
TEST(ExactTextEdit, KeepsTheTextItWasGivenThroughTypingUndoAndPaste)
{
    // CR LF comes first here, with a line separator and a lone CR after it; typed breaks below
    // come out as CR LF.
    const QString loaded = QString::fromUtf8("a\r\nb\u2028c\u00a0\t \rd \U0001F600");
    widgets::ExactTextEdit box;
    box.show();
    box.setExactText(loaded);
    box.setFocus();
    EXPECT_EQ(box.exactText(), loaded);

    // A line break typed (Shift+Enter too) is the text's own line end.
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&box, QStringLiteral("e"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.exactText(), loaded + QStringLiteral("\r\ne\r\n"));

    // Undoes until nothing is left, as the number of undo steps depends on how typing is grouped.
    while (box.document()->isUndoAvailable())
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.exactText(), loaded);

    // The pasted LF becomes CR LF, while the no-break space stays.
    QApplication::clipboard()->setText(QStringLiteral("x\ny\u00a0"));
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.exactText(), QString::fromUtf8("x\r\ny\u00a0") + loaded);

    // Without a line end of its own, a text takes a line feed.
    box.setExactText(QStringLiteral("one"));
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, QStringLiteral("two"));
    EXPECT_EQ(box.exactText(), QStringLiteral("one\ntwo"));
}

} // namespace
