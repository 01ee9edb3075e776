// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/EventLoop.h"
#include "support/UiHarness.h"

#include "db/Types.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Throws one exception from a click handler and another from a queued timer, then checks that both
// texts reach the harness's messages in order and that the event loop still serves work queued
// behind them.
TEST(ApplicationGuard, AnExceptionOutOfAnEventHandlerIsShownAndTheProgramGoesOn)
{
    test::UiHarness ui;
    QPushButton button(QStringLiteral("Go"));
    QObject::connect(&button, &QPushButton::clicked, [] {
        throw db::Error(QStringLiteral("ORA-03113: end-of-file on communication channel"));
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);

    bool later = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("queued work failed"); });
    // Queued behind the throwing timer, so its flag turns true only if the loop keeps running.
    QTimer::singleShot(0, [&] { later = true; });
    EXPECT_TRUE(test::waitFor([&] { return later; }));

    EXPECT_EQ(ui.messages(), QStringList({QStringLiteral("ORA-03113: end-of-file on communication channel"),
                                          QStringLiteral("queued work failed")}));
}

} // namespace
