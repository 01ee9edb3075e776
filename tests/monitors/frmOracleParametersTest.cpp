// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "core/ExcelExport.h"
#include "monitors/frmOracleParameters.h"
#include "widgets/ListView.h"

#include <QTabWidget>
#include <QUrl>

// Opens the Oracle parameters window on a scripted server, with one view answering and the other
// refused, and checks that an export writes the rows already fetched for the tab shown.
class frmOracleParametersTest : public monitortest::MonitorTest {};

TEST_F(frmOracleParametersTest, ExportWritesTheFetchedRowsOfThePageShown)
{
    server.on(frmOracleParameters::parameterSql())
        .columns({" Parameter Name ", " Parameter Value "})
        .rows({{"db_block_size", "8192"}, {"processes", "150"}});
    server.on(frmOracleParameters::nlsSql()).error("ORA-00942: table or view does not exist");
    auto window = open<frmOracleParameters>(conn);
    auto& list = find<widgets::ListView>(*window, "lvDbParam");
    EXPECT_EQ(list.columnHeaderText(0), " Parameter Name ");
    EXPECT_EQ(list.itemCount(), 2);
    EXPECT_EQ(monitors::MonitorWindow::paneMessage(&find<widgets::ListView>(*window, "lvNlsParam")),
              "v$nls_parameters: ORA-00942: table or view does not exist");

    QList<QUrl> opened;
    const auto previous = Module1::setSpreadsheetOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    // Dropping the events of the opening load lets the empty statement list at the end prove that
    // neither export queried the server again.
    server.clearEvents();
    window->ButtonClick(2);
    find<QTabWidget>(*window, "tbParam").setCurrentIndex(1);
    window->ButtonClick(2); // the refused page has no rows to write
    // The lambda refers to the local list, so the earlier opener goes back before the assertion
    // below can return from the test.
    Module1::setSpreadsheetOpener(previous);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFileInfo(opened[0].toLocalFile()).size() > 0);
    EXPECT_TRUE(server.statements().isEmpty());
    EXPECT_TRUE(ui.shown().isEmpty());
}
