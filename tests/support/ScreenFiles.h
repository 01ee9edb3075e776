// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QString>

namespace test {

// Where a test leaves a picture for a person to look at: one folder under the system's
// temporary folder, never the working directory or the source tree.
inline QString screenFile(const QString& name)
{
    const QDir dir(QDir::temp().filePath(QStringLiteral("tavik-test-screens")));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(name);
}

} // namespace test
