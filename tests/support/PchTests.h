// SPDX-License-Identifier: GPL-3.0-or-later
// Precompiled once per test folder: the libraries' Qt headers and the test framework.
#pragma once

#include "pch/PchWidgets.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
