// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Launchers.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <utility>

namespace shell {
namespace {

using enum BarTooltip;
using enum LaunchSpecial;

// Holds three fixed tables that tie menu items, toolbar buttons and window kinds to launch data,
// and answers lookups in them. A toolbar button number gives a menu item name through
// toolbarLauncher, findLauncher turns that name into a row, and launcherTooltip builds the
// window-bar text from the row. findSwitchEntry works on its own, keyed by window name instead of
// menu item. The tables are constexpr and nothing here changes them, so the lookups need no setup
// or order of calls. Rows that end before the last field keep LaunchSpecial::None.
constexpr LauncherEntry launcherTable[] = {
    // Tools menu
    {"SchemaBrowser", "Form1", "", "SB", "Schema Browser: ", AsTyped, 9, false},
    {"quillet", "frmSql", "", "", "", AsTyped, 0, false, EnablesSqlMenu},
    {"mnuprocedureeditor", "frmProcedureBC2", "", "", "", AsTyped, 0, false, EnablesSqlMenu},
    {"mnuplsqldebugger", "frmPLSQLDebugger", "", "BUG", "PL/SQL Debugger: ", AsTyped, 81, false, EnablesDebugMenu},
    {"mnuplsqlprofiler", "frmProfiler", "", "PROF", "PL/SQL Profiler: ", AsTyped, 110, false},
    {"mnuplsqltrace", "frmPLSQLTrace", "", "TRC", "PL/SQL Trace: ", AsTyped, 111, false},
    {"mnuExecStoredProc", "frmSPHelper", " - Stored Procedure Helper", "SPHLP", "Stored Procedure Helper: ", AsTyped, 0,
     true},
    {"mnuSQLAdvisor", "frmSQLAccessAdvisor", " - SQL Access Advisor", "ADV", "SQL Advisor: ", AsTyped, 0, true},
    {"ReverseEngineer", "frmRevEngDetail", " - Reverse Engineer", "RevEng", "Reverse Engineer: ", AsTyped, 108, false},
    {"mnuCompareSchema", "frmCompareSchema", " - Compare Schemas", "Schema", "Compare Schemas: ", AsTyped, 131, false},
    {"mnuInvalidObjects", "frmInvalidObjects", " - Invalid Objects", "InvObj", "Invalid Objects: ", AsTyped, 118,
     true},
    {"mnuLinkedData", "frmLinkedTables", " - Linked Tables", "Link", "View Linked Data: ", AsTyped, 115, true},
    {"mnuViewImages", "frmCLOBImages", " - View Images", "BlobDn", "Download Binary Data: ", AsTyped, 69, true,
     DownloadCheck},
    {"mnuUploadBinaryData", "frmUploadBLOB", " - Upload Binary Data", "BlobUp", "Upload Binary Data: ", AsTyped, 113,
     true, UploadCheck},
    {"mnyNetworkToolFTP", "frmFTP", " - FTP Client", "FTP", "FTP: ", AsTyped, 0, true},
    // Database and DBA menu
    {"mnuAnalyzeManager", "frmAnalyzeAllTable", " - Analyze Manager", "Anlz", "", Caption, 47, true},
    {"mnuBackup", "frmBackUp", " - Backup Statistics ...", "Bkp", "Backup Manager: ", AsTyped, 116, true},
    {"mnuCacheControl", "frmServerTuning", " - Library Cache, Control Files ...", "Cache", "Cache, Control...: ",
     Upper, 0, true},
    {"mnuDBOverview", "frmDbInformation", " - Database Objects Overview", "DbObjOv", "", Caption, 47, true},
    {"mnuIO", "frmIO", " - File and System I/O ", "IO", "Input/Output: ", Upper, 114, true},
    {"mnuLatchesLocksWaits", "frmLatchLockWait", " - Latches, Locks, Waits ", "Wait", "Latches, Locks, Waits: ", Upper,
     109, true},
    {"mnuLatchMonitor", "frmLatchMonitor", " - Latch Monitor", "Latch", "Latche Monitor: ", Upper, 0, true},
    {"mnuLockManager", "frmLockManager", " - Lock Manager", "Lock", "Lock Manager: ", Upper, 112, true},
    {"mnuOracleParameters", "frmOracleParameters", " - Oracle Parameters", "Param", "Oracle Parameters: ", Upper, 0,
     true},
    {"mnuRBSManager", "frmRBSManager", " - Rollback Segment Manager", "RBS", "Rollback Segment Manager: ", Upper, 45,
     true},
    {"mnuservermonitor", "frmServerMonitor", " - Server Monitor", "Smon", "Server Monitor: ", Upper, 0, true},
    {"mnuSession", "frmSessions", " - Sessions", "Ses", "Sessions: ", Upper, 46, true},
    {"mnuSqlStats", "frmSQLStats", " - SQL Statistics Manager", "Stat", "SQL Statistics Manager: ", Upper, 48, true},
    {"mnuFreeSpace", "frmManageTablespace", " - Storage Manager", "Space", "Storage Manager: ", Upper, 64, true},
    {"mnuTempObjects", "frmTemporaryObjects", " - Temporary Objects", "TmpObj", "Temporary Objects: ", Upper, 76, true},
    {"mnuUserSchemaManager", "frmUserSchemaManager", " - User / Role Manager", "Secur", "User / Role Manager: ", Upper,
     37, true},
    // Create Object menu
    {"mnuCreateProcedure", "frmProcedureBC2", "", "", "", AsTyped, 0, false, EnablesSqlMenu},
};

// The strings have to equal a menuItem of launcherTable letter for letter, because nothing checks
// the link at compile time: a misspelt one would still be returned by toolbarLauncher and then
// make findLauncher yield nullptr. Numbers may have gaps, as the search compares values and not
// positions; 12 to 14, 16 to 18 and 31 have no row.
constexpr std::pair<int, const char*> toolbarLaunchers[] = {
    {9, "SchemaBrowser"},         {10, "quillet"},          {11, "mnuprocedureeditor"},
    {15, "ReverseEngineer"},      {19, "mnuUserSchemaManager"}, {20, "mnuInvalidObjects"},
    {21, "mnuRBSManager"},        {22, "mnuSession"},       {23, "mnuAnalyzeManager"},
    {24, "mnuSqlStats"},          {25, "mnuLinkedData"},    {26, "mnuViewImages"},
    {27, "mnuUploadBinaryData"},  {28, "mnuplsqldebugger"}, {29, "mnuplsqlprofiler"},
    {30, "mnuplsqltrace"},        {32, "mnuLatchesLocksWaits"}, {33, "mnuIO"},
    {34, "mnuBackup"},            {35, "mnuFreeSpace"},     {36, "mnuTempObjects"},
    {37, "mnuLockManager"},
};


// The key is the window name, so two menu items that open the same window, such as
// mnuprocedureeditor and mnuCreateProcedure, share one row. The caption suffixes are separate from
// those of launcherTable and can differ: frmSQLStats is launched with " - SQL Statistics Manager"
// but gets " - Analyze SQL Statistics" here. None has to be qualified, since the bare name means
// LaunchSpecial::None through the using declaration above and would not convert.
constexpr SwitchEntry switchTable[] = {
    {"Form1", SwitchBefore::None, " - Schema Browser", SwitchAfter::SetSchemaComboAndRefresh},
    {"frmSql", SwitchBefore::EnableSqlMenu, " - SQL Editor", SwitchAfter::None},
    {"frmProcedure", SwitchBefore::EnableSqlMenu, " - PL/SQL Editor", SwitchAfter::None},
    {"frmProcedureBC", SwitchBefore::EnableSqlMenu, " - PL/SQL Editor", SwitchAfter::None},
    {"frmProcedureBC2", SwitchBefore::EnableSqlMenu, " - PL/SQL Editor", SwitchAfter::None},
    {"frmSessions", SwitchBefore::None, " - Sessions", SwitchAfter::Refresh},
    {"frmSQLStats", SwitchBefore::None, " - Analyze SQL Statistics", SwitchAfter::Refresh},
    {"frmUserSchemaManager", SwitchBefore::None, " - User / Schema Manager", SwitchAfter::Refresh},
    {"frmInvalidObjects", SwitchBefore::SetSchemaCombo, " - Invalid Objects", SwitchAfter::Refresh},
    {"frmUploadBLOB", SwitchBefore::SetSchemaCombo, " - Upload BLOB Objects", SwitchAfter::Refresh},
    {"frmCLOBImages", SwitchBefore::SetSchemaCombo, " - View Images", SwitchAfter::Refresh},
    {"frmServerTuning", SwitchBefore::None, " - Library Cache, Control Files...", SwitchAfter::Refresh},
    {"frmRBSManager", SwitchBefore::None, " - Rollback Segments", SwitchAfter::Refresh},
    {"frmOracleParameters", SwitchBefore::None, " - Oracle Parameters", SwitchAfter::Refresh},
    {"frmLockManager", SwitchBefore::None, " - Lock Manager", SwitchAfter::Refresh},
    {"frmIO", SwitchBefore::None, " - File and Session I/O", SwitchAfter::Refresh},
    {"frmAnalyzeAllTable", SwitchBefore::None, " - Analyze Tables and Indexes", SwitchAfter::Refresh},
    {"frmBackUp", SwitchBefore::None, " - Backup Manager", SwitchAfter::Refresh},
    {"frmLatchLockWait", SwitchBefore::None, " - Latch, Lock, Wait", SwitchAfter::Refresh},
    {"frmTemporaryObjects", SwitchBefore::None, " - Temporary Objects", SwitchAfter::Refresh},
    {"frmProfiler", SwitchBefore::None, " - PL/SQL Profiler", SwitchAfter::Refresh},
    {"frmServerMonitor", SwitchBefore::None, " - Server Monitor", SwitchAfter::Refresh},
    {"frmRevEngDetail", SwitchBefore::None, " - Reverse Engineer", SwitchAfter::Refresh},
    {"frmSPHelper", SwitchBefore::None, " - Stored Procedure Helper", SwitchAfter::Refresh},
    {"frmSQLAccessAdvisor", SwitchBefore::None, " - SQL Access Advisor", SwitchAfter::Refresh},
};

} // namespace

// The span views the static table without copying it, so it and pointers into it stay valid for
// the whole run.
std::span<const LauncherEntry> launchers()
{
    return launcherTable;
}

// Scans the table from the top and returns the first row whose menu item equals the argument, case
// included. The result points into the static table, so the caller must not free it, and has to
// test for nullptr before using it. An empty name finds nothing, because no row has an empty
// menuItem.
const LauncherEntry* findLauncher(QStringView menuItem)
{
    const auto* found = std::ranges::find_if(launcherTable, [&](const LauncherEntry& definition) {
        // Comparing through a Latin-1 view avoids building a QString for each row; it relies on
        // the table's names staying plain ASCII.
        return menuItem == QLatin1StringView(definition.menuItem);
    });
    return found == std::end(launcherTable) ? nullptr : found;
}

// With user "hr" and alias "dev", the mnuLockManager row (Upper) gives "Lock Manager: HR@DEV",
// while the mnuplsqltrace row (AsTyped) gives "PL/SQL Trace: hr@dev". The prefix brings its own
// colon and space, so a new row has to include them.
QString launcherTooltip(const LauncherEntry& definition, const QString& user, const QString& alias, const QString& caption)
{
    const QString prefix = QLatin1StringView(definition.tooltipPrefix);
    switch (definition.tooltip) {
    case BarTooltip::Upper:
        return prefix + user.toUpper() + QLatin1Char('@') + alias.toUpper();
    case BarTooltip::AsTyped:
        return prefix + user + QLatin1Char('@') + alias;
    // The prefix, user and alias are ignored here, so the caption must already be in its final
    // form when it is passed in.
    case BarTooltip::Caption:
        return caption;
    }
    // Reached only if the field holds a value outside the enum. The switch has no default, which
    // lets a compiler warn when a new BarTooltip value is not handled.
    return {};
}

// Gives the key for findLauncher, not the row itself: button 22 yields "mnuSession", which
// findLauncher resolves to frmSessions with picture 46. The key is a plain char pointer, so it has
// to become a QString before it can be passed on as a QStringView.
const char* toolbarLauncher(int button)
{
    const auto* found = std::ranges::find_if(toolbarLaunchers, [&](const auto& entry) { return entry.first == button; });
    return found == std::end(toolbarLaunchers) ? nullptr : found->second;
}

// Compares the whole name, which is why frmProcedure, frmProcedureBC and frmProcedureBC2 each need
// a row of their own even though their treatment is the same.
std::optional<SwitchEntry> findSwitchEntry(QStringView window)
{
    const auto* found = std::ranges::find_if(switchTable, [&](const SwitchEntry& definition) {
        return window == QLatin1StringView(definition.window);
    });
    if (found == std::end(switchTable))
        return std::nullopt;
    // The row is copied out, but its char pointers still refer to string literals, so the copy can
    // be kept for any length of time.
    return *found;
}

} // namespace shell
