// SPDX-License-Identifier: GPL-3.0-or-later
// Precompiled for every test program: the libraries' Qt headers and the test framework. Qt Test
// stays out: its headers read a macro that differs per test folder, which would void the PCH.
#pragma once

#include "pch/PchWidgets.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
