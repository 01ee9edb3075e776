// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/ServerFigures.h"
#include "monitors/frmBackUp.h"

#include <QLabel>

// Checks the backup verdict first as a plain function of the checkpoint spread, then through a
// window loaded from scripted query answers. The second test also covers the log grid and a query
// that fails.
TEST(BackupVerdict, ReadsTheSpreadOfTheLatestCheckpoints)
{
    EXPECT_EQ(monitors::backupVerdict(QVariant()), "No backup");
    EXPECT_EQ(monitors::backupVerdict(0), "Cold Backup");
    // A zero delivered as text must give the same verdict as a numeric zero.
    EXPECT_EQ(monitors::backupVerdict(QStringLiteral("0")), "Cold Backup");
    EXPECT_EQ(monitors::backupVerdict(-1520), "Online / Hot Backup");
}

class frmBackUpTest : public monitortest::MonitorTest {};

TEST_F(frmBackUpTest, VerdictAndTypesOfTheLastBackup)
{
    // Unrecoverable when the file was changed without redo after its latest backup.
    EXPECT_TRUE(frmBackUp::lastBackupSql().contains(
        "CASE WHEN VDF.UNRECOVERABLE_TIME > VBD.COMPLETION_TIME THEN 'Unrecoverable Change' ELSE 'Backed up' END Type"));

    struct Case {
        QVariant spread; // what the server answers, or an invalid value for a NULL
        const char* label;
    };
    const Case cases[] = {{QVariant(), "No backup"}, {0, "Cold Backup"}, {-40, "Online / Hot Backup"}};
    for (const Case& c : cases) {
        // Each case scripts its own server, because the same verdict query needs a different
        // answer every time.
        test::FakeServer scripted;
        scripted.on(frmBackUp::verdictSql()).columns({"SPREAD"}).row({c.spread});
        scripted.on(frmBackUp::logHistorySql()).columns({"THREAD#", "SEQUENCE#"}).rows({{1, 12}, {1, 11}});
        // This query fails in every case, yet the verdict and log must still load.
        scripted.on(frmBackUp::rmanProgressSql()).error("ORA-00942: table or view does not exist");
        auto connection = db::Connection::create();
        connection->open(QStringLiteral("DSN=TEST;Uid=system;Pwd=manager"));
        // Returns after loading ends or ten seconds pass, so the checks below read delivered
        // results.
        auto window = open<frmBackUp>(connection);
        EXPECT_EQ(find<QLabel>(*window, "lblCold").text(), QString::fromLatin1(c.label));
        // One heading row plus the two scripted log rows.
        EXPECT_EQ(find<widgets::FlexGrid>(*window, "msfgBackUpLog").rows(), 3);
        EXPECT_EQ(monitors::MonitorWindow::paneMessage(&find<widgets::FlexGrid>(*window, "msfgCurrentBackup")),
                  "v$session_longops: ORA-00942: table or view does not exist");
    }
}
