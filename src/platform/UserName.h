// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// The login name of the effective user; $USER when the user database has no entry.
QString userName();

} // namespace platform
