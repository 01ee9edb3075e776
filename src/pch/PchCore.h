// SPDX-License-Identifier: GPL-3.0-or-later
// Precompiled for the libraries that use Qt Core only (see CMakeLists.txt here).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>
