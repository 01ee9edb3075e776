// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/Application.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    // Discovery runs the program outside CTest's environment too: never reach for a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    widgets::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
