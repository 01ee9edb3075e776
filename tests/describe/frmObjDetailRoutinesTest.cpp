// SPDX-License-Identifier: GPL-3.0-or-later
#include "ObjectActionsFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace test {
namespace {

using platform::ui::Answer;

// These tests drive the object detail window against a scripted server and check the statements it
// sends and the message boxes it shows. Tests that use the window queue server replies first, open
// a tab, take a mark, trigger one action, and then compare only what was recorded after that mark.
// Replies to the same query are consumed in the order they were queued, so reply order must follow
// item order. The file reading test needs no window and works on a temporary file.
class DescribeRoutines : public ObjectActionsFixture {};

TEST_F(DescribeRoutines, RecompileListedCompilesEveryItemAndListsErrorsAndRefusalsInOneBox)
{
    serveList(scott.viewListSql, {"V1", "v2", "V3", "V4"}, "STATUS", {"INVALID", "INVALID", "INVALID", "VALID"});
    describe::frmObjDetail& window = browse();
    showTab(window, 1, 1);
    select(window, "lstView", {"V4"}); // selected or not, every item is compiled
    server.on("ALTER VIEW  SCOTT.V3  COMPILE").error("ORA-01031: insufficient privileges");
    // The three ALL_ERRORS replies line up with the list: one error for V1, two for v2, and an
    // unlimited empty reply that serves both V3 and V4.
    server.onRegex("ALL_ERRORS").columns({"TEXT", "LINE", "POSITION"}).row({"ORA-00904: \"X\": invalid identifier", 1, 8}).times(1);
    server.onRegex("ALL_ERRORS")
        .columns({"TEXT", "LINE", "POSITION"})
        .rows({{"ORA-00942: table or view does not exist", 2, 6}, {"ORA-00904: \"Y\": invalid identifier", 3, 1}})
        .times(1);
    server.onRegex("ALL_ERRORS").columns({"TEXT", "LINE", "POSITION"});
    const qsizetype from = mark();

    window.recompileListed("VIEW", *window.findChild<widgets::ListView*>("lstView"));

    // The lower-case v2 must be quoted in the DDL, while the bind values and the box text below
    // carry the bare name.
    EXPECT_EQ(changesSince(from), (QStringList{"ALTER VIEW  SCOTT.V1  COMPILE", "ALTER VIEW  SCOTT.\"v2\"  COMPILE",
                                               "ALTER VIEW  SCOTT.V3  COMPILE", "ALTER VIEW  SCOTT.V4  COMPILE"}));
    // V3 is looked up here too, so a refused ALTER neither stops the loop nor skips the error
    // query for that item.
    EXPECT_EQ(bindsSince(from, "ALL_ERRORS"), (QList<QVariantList>{{"V1", "SCOTT", "VIEW"}, {"v2", "SCOTT", "VIEW"},
                                                                    {"V3", "SCOTT", "VIEW"}, {"V4", "SCOTT", "VIEW"}}));
    // ASSERT ends the test on a mismatch, so first() below is never called on an empty list.
    ASSERT_EQ(ui.shown().size(), 1);
    const QStringList lines = ui.shown().first().text.split('\n', Qt::SkipEmptyParts);
    // One, two, one and zero lines from V1 to V4 give four in total; the refusal has no line or
    // column because it comes from the ALTER itself.
    EXPECT_EQ(lines, (QStringList{"SCOTT.V1:  Line 1  Column  8 Error:  ORA-00904: \"X\": invalid identifier",
                                  "SCOTT.v2:  Line 2  Column  6 Error:  ORA-00942: table or view does not exist",
                                  "SCOTT.v2:  Line 3  Column  1 Error:  ORA-00904: \"Y\": invalid identifier",
                                  "SCOTT.V3:  ORA-01031: insufficient privileges"}));
    EXPECT_EQ(ui.shown().first().buttons, platform::ui::Buttons::Ok);
}

TEST_F(DescribeRoutines, RecompileListedOfCleanObjectsShowsNothingAndOfAnEmptyListSendsNothing)
{
    serveList(scott.viewListSql, {"V1"}, "STATUS", {"VALID"});
    describe::frmObjDetail& window = browse();
    showTab(window, 1, 1);
    auto& views = *window.findChild<widgets::ListView*>("lstView");
    qsizetype from = mark();
    window.recompileListed("VIEW", views);
    EXPECT_EQ(changesSince(from), QStringList{"ALTER VIEW  SCOTT.V1  COMPILE"});
    EXPECT_TRUE(ui.shown().isEmpty());

    views.clearItems();
    from = mark();
    window.recompileListed("VIEW", views);
    // This checks all statements rather than just changes, so an empty list may not even trigger a
    // query.
    EXPECT_TRUE(statementsSince(from).isEmpty());
}

struct SegmentCase {
    const char* segment;
    const char* owner; // nullptr: not listed
    int button;        // 3 online, 4 offline
    const char* sent;  // nullptr: nothing
};

TEST_F(DescribeRoutines, RollbackSegmentStateAltersPublicSegmentsLikeOthersAndNotUnknownOnes)
{
    serveList(scott.rollbackSegmentListSql, {"RBS01", "rbs_pub", "GONE"});
    const char* ownerSql = "SELECT owner from SYS.DBA_ROLLBACK_SEGS where segment_name = ?";
    server.on(ownerSql).columns({"OWNER"}).row({"SYS"}).times(1);
    server.on(ownerSql).columns({"OWNER"}).row({"PUBLIC"}).times(1);
    // Columns without a row mean the segment is not found, which is the reply GONE receives as the
    // third lookup.
    server.on(ownerSql).columns({"OWNER"});
    describe::frmObjDetail& window = browse();
    showTab(window, 1, 15);
    const SegmentCase cases[] = {
        {"RBS01", "SYS", 3, "ALTER ROLLBACK SEGMENT RBS01 ONLINE"},
        {"rbs_pub", "PUBLIC", 4, "ALTER ROLLBACK SEGMENT \"rbs_pub\" OFFLINE"},
        {"GONE", nullptr, 3, nullptr},
    };
    // The order of the cases must match the queued owner replies, since the replies do not depend
    // on the segment name.
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.segment);
        // Drops messages left by the previous case so the counts below belong to this one.
        ui.clear();
        select(window, "lstRBS", {c.segment});
        const qsizetype from = mark();
        click(window, "tbrRBS", c.button);
        EXPECT_EQ(bindsSince(from, "DBA_ROLLBACK_SEGS"), QList<QVariantList>{{c.segment}});
        EXPECT_EQ(changesSince(from), c.sent ? QStringList{c.sent} : QStringList{});
        // The owner serves only as a found or not found flag here; its actual value comes from the
        // queued replies.
        if (c.owner) {
            EXPECT_TRUE(ui.shown().isEmpty());
        } else {
            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_TRUE(ui.messages().first().contains("GONE"));
        }
    }
}

TEST_F(DescribeRoutines, ReadFileGivesTheWholeTextAndFailsOnAMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.sql");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is opened without text mode, so the CRLF, the blank line and the UTF-8 bytes reach
    // the disk unchanged and must come back the same.
    file.write("select 'Grüße' from dual;\r\n\nend\n");
    file.close();
    EXPECT_EQ(describe::frmObjDetail::ReadFile(path), QString::fromUtf8("select 'Grüße' from dual;\r\n\nend\n"));
    // An existing but empty file must yield an empty string, which keeps it distinct from the
    // missing file that throws.
    QFile::resize(path, 0);
    EXPECT_EQ(describe::frmObjDetail::ReadFile(path), "");
    EXPECT_THROW(describe::frmObjDetail::ReadFile(dir.filePath("missing.sql")), std::runtime_error);
}

} // namespace
} // namespace test
