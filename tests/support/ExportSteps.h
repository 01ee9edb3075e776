// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/EventLoop.h"
#include "support/UiHarness.h"

#include <QDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace test {

// Answers the next dialog of the program as a person fills in "Save/Export Data": the dialog
// shows, the format of option `option` is picked, OK is clicked, and the answer comes when the
// export has ended and the dialog has closed.
inline void answerExportDialog(UiHarness& ui, int option)
{
    ui.answerNextModal([option](QDialog& dialog) {
        dialog.show();
        QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("optExport(%1)").arg(option)),
                          Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdExpOK")), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&dialog] { return !dialog.isVisible(); }, 20000));
        return dialog.result();
    });
}

// The progress boxes that show among `window`'s children; each one's Cancel is pressed, as a
// person does whose box is blocked by one.
inline int pressCancelOfShownProgress(QWidget& window)
{
    int shown = 0;
    for (QProgressDialog* progress : window.findChildren<QProgressDialog*>()) {
        if (!progress->isVisible())
            continue;
        ++shown;
        if (auto* cancel = progress->findChild<QPushButton*>())
            QTest::mouseClick(cancel, Qt::LeftButton);
    }
    return shown;
}

} // namespace test
