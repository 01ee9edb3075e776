// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL window as the benchmarks open it: on a connection, shown at a size of its own.
#pragma once

#include "db/Connection.h"
#include "sqleditor/frmSql.h"

namespace fillbench {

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
