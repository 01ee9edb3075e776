// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL window as the benchmarks open it: on a connection, shown at a size of its own; and the
// user the result windows of a benchmark run for.
#pragma once

#include "core/StartupSettings.h"
#include "core/UserFiles.h"
#include "db/Connection.h"
#include "platform/Paths.h"
#include "sqleditor/frmSql.h"

#include <QTemporaryDir>

namespace fillbench {

// The user's files in a temporary folder of their own, the result windows reading 100 rows a
// block, and no row limit.
class BenchUser {
public:
    BenchUser()
    {
        Module1::userDirectory = m_dir.path();
        Module1::winUserName = QStringLiteral("bench");
        platform::setDataDirectory(m_dir.filePath(QStringLiteral("data")));
        Module1::settings.sqlrecords = 100;
        Module1::rowLimit = 0;
    }

private:
    QTemporaryDir m_dir;
};

inline frmSql* openSqlWindow(const db::ConnectionPtr& conn)
{
    auto* window = new frmSql;
    window->setUserPwd(QStringLiteral("bench"), QStringLiteral("bench"), QStringLiteral("sqlite"));
    window->setDbc(conn);
    window->setTag(QStringLiteral("1"));
    window->setWindowState(Qt::WindowNoState);
    window->resize(1200, 800);
    window->show();
    return window;
}

} // namespace fillbench
