// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SecretMask.h"
#include "core/SqlHistory.h"
#include "core/StatementCaption.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Checks that maskSecrets replaces passwords and keystore secrets with a fixed mask and keeps the
// rest of the text, that history records and captions show the masked text, and that the reading
// stays within a bounded amount of work. Tables of MaskCase rows pair a statement with its exact
// result and run through one parameterised test. SecretGenerator then builds statements around the
// marker Zx9, which must not come out, and DataGenerator builds statements without a secret, which
// must come back unchanged. Both draw from fixed seeds, so a failure comes back at the next run.
// The last tests count work through maskingWork, not time.
QString blanks(qsizetype count)
{
    return QString(count, QLatin1Char(' '));
}

// One row of a table. The name becomes part of the test's name, so it may hold only letters and
// digits and must differ from the others in its table; two tables may share one, as with InAJob.
// The field written is the whole expected text, so a change outside the secret fails as well.
struct MaskCase {
    const char* name;
    QString statement;
    QString written;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MaskCase. It prints the name alone: some statements hold hundreds of thousands of blanks and
// would flood the output.
void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << c.name;
}

// Holds no state of its own; it only ties the rows to the test. Each INSTANTIATE_TEST_SUITE_P
// below adds a table under its own prefix, and a new table needs no new test.
class SecretMaskTable : public ::testing::TestWithParam<MaskCase> {};

// Without this function GoogleTest would number the cases, and a failure would have to be found by
// counting rows. With it the first row runs as
// Connect/SecretMaskTable.MasksTheSecretAndKeepsTheRest/UserPasswordDatabase.
std::string caseName(const ::testing::TestParamInfo<MaskCase>& info)
{
    return info.param.name;
}

TEST_P(SecretMaskTable, MasksTheSecretAndKeepsTheRest)
{
    // Both sides are turned into std::string so that a mismatch is printed as readable text, with
    // the difference between the two.
    EXPECT_EQ(Module1::maskSecrets(GetParam().statement).toStdString(), GetParam().written.toStdString());
}

// Plain CONNECT lines and the words that only look like them. The mask is eight stars whatever the
// password's length, so "tiger" and "Change_On_Install" leave the same trace. User, database and
// role stay readable. CONNECT BY belongs to a query and is left alone, while in CONNECT TO the
// password is found through IDENTIFIED BY and not through a slash.
INSTANTIATE_TEST_SUITE_P(
    Connect, SecretMaskTable,
    ::testing::Values(
        MaskCase{"UserPasswordDatabase", "connect scott/tiger@orcl", "connect scott/********@orcl"},
        MaskCase{"ShortForm", "conn system/manager", "conn system/********"},
        MaskCase{"AsSysdba", "CONNECT sys/Change_On_Install AS SYSDBA", "CONNECT sys/******** AS SYSDBA"},
        MaskCase{"QuotedPassword", "connect u/\"p w\"@db", "connect u/********@db"},
        MaskCase{"QuotedUser", "conn \"App User\"/Pw1 as sysoper", "conn \"App User\"/******** as sysoper"},
        MaskCase{"EasyConnect", "connect app/Pw1@//db.example.com:1521/orclpdb",
                 "connect app/********@//db.example.com:1521/orclpdb"},
        // With two '@' the password may hold one: all of it goes.
        MaskCase{"TwoAts", "conne app/p@ss@db", "conne app/********"},
        MaskCase{"InAScript", "set echo on\r\nconnect app/Pw1\r\nselect 1 from dual;",
                 "set echo on\r\nconnect app/********\r\nselect 1 from dual;"},
        MaskCase{"OperatingSystemLogin", "connect / as sysdba", "connect / as sysdba"},
        MaskCase{"NoPassword", "connect u@db", "connect u@db"},
        MaskCase{"InALiteral", "select 'connect u/p' from dual", "select 'connect u/********' from dual"},
        MaskCase{"InAComment", "-- connect u/p\nselect 1 from dual", "-- connect u/********\nselect 1 from dual"},
        MaskCase{"HierarchicalQuery", "select ename from emp start with mgr is null connect by prior empno = mgr",
                 "select ename from emp start with mgr is null connect by prior empno = mgr"},
        MaskCase{"HierarchicalQueryWithAHint", "select 1 from t connect by/*+ x */prior a = b",
                 "select 1 from t connect by/*+ x */prior a = b"},
        MaskCase{"DatabaseLink", "create database link l connect to app identified by Pw1 using 'db'",
                 "create database link l connect to app identified by ******** using 'db'"}),
    caseName);

// A CONNECT password ends at its blank or the line's end, whatever it holds: a quote or a
// comment mark in it starts nothing, and the statement after it is read as it stands.
INSTANTIATE_TEST_SUITE_P(
    PasswordsHoldingQuotes, SecretMaskTable,
    ::testing::Values(
        MaskCase{"Apostrophe", "connect scott/O'Brien1\ncreate user b identified by Secret2",
                 "connect scott/********\ncreate user b identified by ********"},
        MaskCase{"DoubleQuote", "connect scott/ab\"cd\ncreate user b identified by Secret2",
                 "connect scott/********\ncreate user b identified by ********"},
        MaskCase{"CommentOpener", "connect scott/a/*b\ncreate user b identified by Secret2",
                 "connect scott/********\ncreate user b identified by ********"},
        MaskCase{"LineCommentMarks", "conn scott/a--b@orcl\r\nalter user b identified by Secret2;",
                 "conn scott/********@orcl\r\nalter user b identified by ********;"},
        MaskCase{"QuoteBeforeTheDatabase", "connect scott/Pw'1@orcl as sysdba\nalter user b identified by Secret2",
                 "connect scott/********@orcl as sysdba\nalter user b identified by ********"},
        // A quoted password or user left open on its line cannot be read: the line goes.
        MaskCase{"OpenQuotedPassword", "connect u/\"p w\nalter user b identified by Secret2",
                 "connect u/********\nalter user b identified by ********"},
        MaskCase{"OpenQuotedUser", "connect \"App/Pw1 as sysdba\nalter user b identified by Secret2",
                 "connect ********\nalter user b identified by ********"},
        // An unquoted IDENTIFIED BY password holding a quote goes whole, and what follows is read on.
        MaskCase{"IdentifiedByHoldingAQuote", "alter user a identified by Pw'1 replace Old1",
                 "alter user a identified by ******** replace ********"}),
    caseName);

// The command lines of the programs that take a login, as a script's HOST line, a job or a
// comment gives them, with or without @database: SQL*Plus, its COPY, the broker, Data Pump and
// the old export and import, SQL*Loader and RMAN.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SecretMaskTable,
    ::testing::Values(
        MaskCase{"HostSqlplus", "host sqlplus scott/tiger@orcl @report.sql", "host sqlplus scott/********@orcl @report.sql"},
        MaskCase{"SqlplusWithOptions", "!sqlplus -s -L scott/tiger", "!sqlplus -s -L scott/********"},
        MaskCase{"SqlplusOptionWithAValue", "host sqlplus -R 3 -M \"HTML ON\" scott/tiger",
                 "host sqlplus -R 3 -M \"HTML ON\" scott/********"},
        MaskCase{"SqlplusWithoutALogin", "host sqlplus -s /nolog @x.sql", "host sqlplus -s /nolog @x.sql"},
        MaskCase{"SqlplusOperatingSystemLogin", "host sqlplus / as sysdba @x.sql a/b",
                 "host sqlplus / as sysdba @x.sql a/b"},
        MaskCase{"SqlplusExeWithAPath", "host C:\\oracle\\bin\\sqlplus.exe u/Pw1 @x.sql a/b",
                 "host C:\\oracle\\bin\\sqlplus.exe u/******** @x.sql a/b"},
        MaskCase{"CopyFromAndTo", "copy from scott/tiger@db1 to hr/Pw'2@db2 create t using select * from emp",
                 "copy from scott/********@db1 to hr/********@db2 create t using select * from emp"},
        MaskCase{"Export", "host expdp system/Manager1@orclpdb directory=d dumpfile=x.dmp",
                 "host expdp system/********@orclpdb directory=d dumpfile=x.dmp"},
        MaskCase{"ExportWithoutADatabase", "host expdp system/Manager1 directory=dump_dir dumpfile=x.dmp",
                 "host expdp system/******** directory=dump_dir dumpfile=x.dmp"},
        MaskCase{"ImportFromAPath", "host /u01/app/oracle/bin/impdp system/Manager1 directory=d schemas=hr",
                 "host /u01/app/oracle/bin/impdp system/******** directory=d schemas=hr"},
        MaskCase{"OldExport", "$exp scott/tiger file=/tmp/x.dmp owner=scott",
                 "$exp scott/******** file=/tmp/x.dmp owner=scott"},
        MaskCase{"OldImportWithUserid", "host imp file=x.dmp userid=scott/tiger full=y",
                 "host imp file=x.dmp userid=scott/******** full=y"},
        MaskCase{"Loader", "host sqlldr userid=scott/\"t i\"@orcl control=x.ctl",
                 "host sqlldr userid=scott/********@orcl control=x.ctl"},
        MaskCase{"LoaderWithoutADatabase", "host sqlldr userid=scott/tiger control=/data/x.ctl",
                 "host sqlldr userid=scott/******** control=/data/x.ctl"},
        MaskCase{"LoaderByPosition", "host sqlldr scott/tiger control=x.ctl", "host sqlldr scott/******** control=x.ctl"},
        MaskCase{"Rman", "host rman target sys/Pw1 catalog rco/Pw2@catdb auxiliary sys/Pw3@aux log=/tmp/r.log",
                 "host rman target sys/******** catalog rco/********@catdb auxiliary sys/********@aux log=/tmp/r.log"},
        MaskCase{"RmanOperatingSystemTarget", "host rman target / catalog rco/Pw2@catdb",
                 "host rman target / catalog rco/********@catdb"},
        MaskCase{"Broker", "host dgmgrl sys/Pw1 \"show configuration\"", "host dgmgrl sys/******** \"show configuration\""},
        MaskCase{"BrokerWithALogFile", "host dgmgrl -silent -logfile /tmp/b.log sys/Pw1@db",
                 "host dgmgrl -silent -logfile /tmp/b.log sys/********@db"},
        MaskCase{"InAJob", "begin dbms_scheduler.create_job('j', 'EXECUTABLE', 'rman target sys/Pw1@db cmdfile=b.rcv'); end;",
                 "begin dbms_scheduler.create_job('j', 'EXECUTABLE', 'rman target sys/********@db cmdfile=b.rcv'); end;"},
        MaskCase{"InAJobWithoutADatabase",
                 "begin dbms_scheduler.create_job(job_name => 'j', job_type => 'EXECUTABLE', "
                 "job_action => '/u01/bin/expdp system/Pw1 directory=d'); end;",
                 "begin dbms_scheduler.create_job(job_name => 'j', job_type => 'EXECUTABLE', "
                 "job_action => '/u01/bin/expdp system/******** directory=d'); end;"},
        MaskCase{"InAComment", "-- nightly: rman target sys/Pw1 cmdfile=b.rcv\nselect 1 from dual",
                 "-- nightly: rman target sys/******** cmdfile=b.rcv\nselect 1 from dual"},
        MaskCase{"TwoCommandsOnALine", "host expdp system/Pw1;impdp system/Pw2 directory=d",
                 "host expdp system/********;impdp system/******** directory=d"},
        // The program's name alone, in SQL, takes no login.
        MaskCase{"ColumnNamedLikeAProgram", "select exp from emp where exp/12 > imp",
                 "select exp from emp where exp/12 > imp"},
        MaskCase{"Division", "select sal/12 from emp@remote where a/b > 1", "select sal/12 from emp@remote where a/b > 1"}),
    caseName);

// A login quoted whole, as a shell needs it with AS SYSDBA: in a HOST line, in a job's text
// (where the shell's quote may be a doubled one) and after CONNECT.
INSTANTIATE_TEST_SUITE_P(
    QuotedLogins, SecretMaskTable,
    ::testing::Values(
        MaskCase{"HostSqlplus", "host sqlplus \"sys/Pw1@db as sysdba\" @x.sql", "host sqlplus \"sys/********@db as sysdba\" @x.sql"},
        MaskCase{"HostSqlplusWithoutADatabase", "host sqlplus 'sys/Pw1 as sysdba'", "host sqlplus 'sys/******** as sysdba'"},
        MaskCase{"EscapedForTheShell", "host expdp \\\"sys/Pw1 as sysdba\\\" directory=d",
                 "host expdp \\\"sys/******** as sysdba\\\" directory=d"},
        MaskCase{"UseridQuotedTwice", "host expdp userid='\"sys/Pw1@db as sysdba\"' directory=d",
                 "host expdp userid='\"sys/********@db as sysdba\"' directory=d"},
        MaskCase{"InAJob", "begin dbms_scheduler.create_job('j', 'EXECUTABLE', 'sqlplus \"sys/Pw1@db as sysdba\" @x'); end;",
                 "begin dbms_scheduler.create_job('j', 'EXECUTABLE', 'sqlplus \"sys/********@db as sysdba\" @x'); end;"},
        MaskCase{"InAJobsShellLine",
                 "begin dbms_scheduler.create_job('j', 'EXECUTABLE', '/bin/sh -c \"sqlplus ''sys/Pw1@db as sysdba'' @x\"'); end;",
                 "begin dbms_scheduler.create_job('j', 'EXECUTABLE', '/bin/sh -c \"sqlplus ''sys/********@db as sysdba'' @x\"'); "
                 "end;"},
        MaskCase{"Connect", "connect \"sys/Pw1@db as sysdba\"\nselect 1 from dual",
                 "connect \"sys/********@db as sysdba\"\nselect 1 from dual"},
        MaskCase{"OperatingSystemLogin", "host sqlplus \"/ as sysdba\"", "host sqlplus \"/ as sysdba\""},
        // Left open, its end cannot be told: the rest of the command goes, not the next line.
        MaskCase{"LeftOpen", "host sqlplus \"sys/Pw1@db as sysdba\nalter user b identified by Secret2",
                 "host sqlplus ********\nalter user b identified by ********"}),
    caseName);

// CONNECT in the other forms SQL*Plus, RMAN and the broker take.
INSTANTIATE_TEST_SUITE_P(
    ConnectForms, SecretMaskTable,
    ::testing::Values(
        MaskCase{"BlanksAroundTheSlash", "connect scott / tiger", "connect scott / ********"},
        MaskCase{"DatabaseBeforeThePassword", "connect scott@orcl/x", "connect scott@orcl/********"},
        MaskCase{"TwoOnALine", "CONNECT a/p1;CONNECT b/p2", "CONNECT a/********;CONNECT b/********"},
        MaskCase{"AStatementBehind", "connect a/p1; select 1 from dual", "connect a/********; select 1 from dual"},
        MaskCase{"RmanTarget", "connect target sys/Pw1@db\nconnect catalog rco/Pw2@cat",
                 "connect target sys/********@db\nconnect catalog rco/********@cat"},
        MaskCase{"RmanOperatingSystemTarget", "connect target /", "connect target /"},
        MaskCase{"NoPasswordBeforeTheRole", "connect scott / as sysdba", "connect scott / as sysdba"},
        MaskCase{"EasyConnectWithoutAPassword", "connect u@//db.example.com:1521/svc",
                 "connect u@//db.example.com:1521/svc"},
        MaskCase{"HostAndPortWithoutAPassword", "connect u@db.example.com:1521/svc", "connect u@db.example.com:1521/svc"}),
    caseName);

// A credential's password: by name anywhere, by position the third of the calls that take one.
INSTANTIATE_TEST_SUITE_P(
    CredentialCalls, SecretMaskTable,
    ::testing::Values(
        MaskCase{"CredentialByPosition", "begin dbms_credential.create_credential('c', 'u', 'Pw1'); end;",
                 "begin dbms_credential.create_credential('c', 'u', '********'); end;"},
        MaskCase{"CredentialByName",
                 "begin dbms_credential.create_credential(credential_name => 'c', username => 'u', password => 'Pw1'); end;",
                 "begin dbms_credential.create_credential(credential_name => 'c', username => 'u', password => '********'); "
                 "end;"},
        MaskCase{"CloudCredentialByPosition", "exec dbms_cloud.create_credential('c', 'u', q'[Pw'1]')",
                 "exec dbms_cloud.create_credential('c', 'u', q'[********]')"},
        MaskCase{"CloudCredentialNamesInAnotherOrder",
                 "exec DBMS_CLOUD.CREATE_CREDENTIAL(username => 'u', PASSWORD /* p */ => 'Pw1', credential_name => 'c')",
                 "exec DBMS_CLOUD.CREATE_CREDENTIAL(username => 'u', PASSWORD /* p */ => '********', credential_name => 'c')"},
        MaskCase{"AuthenticationByPosition",
                 "begin utl_http.set_authentication(req,\n  'u',\n  'Pw' || 'x1', 'Basic'); end;",
                 "begin utl_http.set_authentication(req,\n  'u',\n  '********' || '********', 'Basic'); end;"},
        MaskCase{"AuthenticationByName", "begin utl_http.set_authentication(r => req, username => 'u', password => 'Pw1'); end;",
                 "begin utl_http.set_authentication(r => req, username => 'u', password => '********'); end;"},
        MaskCase{"AnyPasswordArgument", "begin my_pkg.login(user_name => 'u', password => upper('Pw1'), 'x'); end;",
                 "begin my_pkg.login(user_name => 'u', password => upper('********'), 'x'); end;"},
        MaskCase{"InDynamicSql",
                 "execute immediate 'begin dbms_credential.create_credential(''c'', ''u'', ''Pw1''); end;'",
                 "execute immediate 'begin dbms_credential.create_credential(''c'', ''u'', ''********''); end;'"},
        // The other arguments and a variable holding the password stay.
        MaskCase{"PasswordInAVariable", "begin dbms_credential.create_credential('c', 'u', v_password); end;",
                 "begin dbms_credential.create_credential('c', 'u', v_password); end;"}),
    caseName);

// Dynamic SQL that quotes the password it joins on, with '"' or CHR(34).
INSTANTIATE_TEST_SUITE_P(
    JoinedQuotedPasswords, SecretMaskTable,
    ::testing::Values(
        MaskCase{"DoubleQuoteInTheLiterals", "execute immediate 'alter user x identified by \"' || 'Pw' || '\"';",
                 "execute immediate 'alter user x identified by ********' || '********' || '\"';"},
        MaskCase{"PasswordBeginsInTheFirstLiteral",
                 "execute immediate 'alter user x identified by \"Pw' || '1\" account unlock';",
                 "execute immediate 'alter user x identified by ********' || '********\" account unlock';"},
        MaskCase{"Chr34", "execute immediate 'alter user x identified by ' || chr(34) || 'Pw' || chr( 34 ) || ' account lock';",
                 "execute immediate 'alter user x identified by ' || chr(34) || '********' || chr( 34 ) || ' account lock';"},
        MaskCase{"QuotedLiteralJoinedOn", "execute immediate 'alter user x identified by ' || '\"Pw 1\"' || ' account lock';",
                 "execute immediate 'alter user x identified by ' || '\"********\"' || ' account lock';"}),
    caseName);

// Data that holds no secret stays as written: run again from the history, the statement does
// what it did.
INSTANTIATE_TEST_SUITE_P(
    LeftAsWritten, SecretMaskTable,
    ::testing::Values(
        MaskCase{"FileName", "insert into assets values ('img/logo@2x.png')", "insert into assets values ('img/logo@2x.png')"},
        MaskCase{"Url", "insert into links values ('https://example.com/users/bob@home')",
                 "insert into links values ('https://example.com/users/bob@home')"},
        MaskCase{"LikePathPattern", "select * from docs where path like 'docs/readme@v2%'",
                 "select * from docs where path like 'docs/readme@v2%'"},
        MaskCase{"LikeIdentifiedBy", "select * from audit_log where sql_text like '%identified by%'",
                 "select * from audit_log where sql_text like '%identified by%'"},
        MaskCase{"Paths", "select '/u01/app/oracle/x.dbf', 'C:\\data\\a/b@c.txt', 'a/b/c@d/e' from dual",
                 "select '/u01/app/oracle/x.dbf', 'C:\\data\\a/b@c.txt', 'a/b/c@d/e' from dual"},
        MaskCase{"EmailAddresses", "update emp set mail = 'first.last@example.com' /* was jo/ann@example.com */",
                 "update emp set mail = 'first.last@example.com' /* was jo/ann@example.com */"},
        MaskCase{"LikePatterns", "select 1 from t where a like 'x/%@%' or b like '%connect%' or c like '%/%@%'",
                 "select 1 from t where a like 'x/%@%' or b like '%connect%' or c like '%/%@%'"},
        MaskCase{"LikePatternOfALogin", "select * from v$sql where sql_text like '%connect scott/%'",
                 "select * from v$sql where sql_text like '%connect scott/%'"},
        MaskCase{"DivisionInALiteralAndAComment", "select 'a/b' from dual -- a/b@x\nwhere 1/2 = 0.5",
                 "select 'a/b' from dual -- a/b@x\nwhere 1/2 = 0.5"},
        MaskCase{"DatabaseLinkInALiteralAndAComment", "select 'emp@remote', 'hr/emp@remote' from dual /* emp@remote */",
                 "select 'emp@remote', 'hr/emp@remote' from dual /* emp@remote */"},
        // A keystore's secret stands only in ADMINISTER KEY MANAGEMENT: elsewhere SECRET is a name.
        MaskCase{"SecretAsATableAndAColumn",
                 "update secret set a = 1;\nalter table t add secret varchar2(10);\n"
                 "with secret as (select 1 x from dual) select x from secret where n = 'with secret sauce'",
                 "update secret set a = 1;\nalter table t add secret varchar2(10);\n"
                 "with secret as (select 1 x from dual) select x from secret where n = 'with secret sauce'"},
        MaskCase{"SecretTableAfterAKeystoreStatement",
                 "administer key management add secret 'Tok1' for client 'app' identified by Ks1;\nupdate secret set a = 1",
                 "administer key management add secret ******** for client 'app' identified by ********;\nupdate secret set a = 1"},
        MaskCase{"WordsThatLeadToNoSecret",
                 "select 'connect to the server', 'connect by level', 'identified with care', 'password => ?' from dual",
                 "select 'connect to the server', 'connect by level', 'identified with care', 'password => ?' from dual"}),
    caseName);

// In code a program's command line stands only on a shell line at the start of a statement
// (HOST, '!', '$'): elsewhere its name is a function, a column or a table, and the statement
// runs again from the history as it ran.
INSTANTIATE_TEST_SUITE_P(
    ProgramNamesInCode, SecretMaskTable,
    ::testing::Values(
        MaskCase{"Function", "select exp (sal)/12 from emp", "select exp (sal)/12 from emp"},
        MaskCase{"FunctionOfANumber", "select exp (2)/3 from dual", "select exp (2)/3 from dual"},
        MaskCase{"ColumnsJoinedOnASlash", "select exp ||'/'|| imp from t", "select exp ||'/'|| imp from t"},
        MaskCase{"ColumnBeforeALogin", "select rman, sqlplus scott/tiger from tools",
                 "select rman, sqlplus scott/tiger from tools"},
        MaskCase{"ColumnNamedHostFirstOnALine", "select name,\nhost, exp (sal)/12 from servers",
                 "select name,\nhost, exp (sal)/12 from servers"},
        MaskCase{"NotEqualFirstOnALine", "select 1 from t where exp\n!= imp", "select 1 from t where exp\n!= imp"},
        MaskCase{"VariablesAssignedADivision", "begin\n  exp := total/count;\n  x := 1; imp := a/b;\n  \"RMAN\" := c/d;\nend;",
                 "begin\n  exp := total/count;\n  x := 1; imp := a/b;\n  \"RMAN\" := c/d;\nend;"},
        // A HOST, '!' or '$' line begins the statement, after a ';', a line break or a comment;
        // so do a shell line pasted without HOST and SQL*Plus's REMARK and PROMPT lines.
        MaskCase{"ShellLineWithoutHost", "select 1 from dual;\nsqlplus scott/tiger", "select 1 from dual;\nsqlplus scott/********"},
        MaskCase{"RemarkLine", "rem nightly: expdp system/Pw1 directory=d\nselect 1 from dual",
                 "rem nightly: expdp system/******** directory=d\nselect 1 from dual"},
        MaskCase{"PromptLine", "prompt running rman target sys/Pw1", "prompt running rman target sys/********"},
        MaskCase{"HostAfterAStatement", "select 1 from dual; host expdp system/Pw1 directory=d",
                 "select 1 from dual; host expdp system/******** directory=d"},
        MaskCase{"HostAfterAComment", "/* nightly */ host expdp system/Pw1", "/* nightly */ host expdp system/********"},
        MaskCase{"HostAbbreviated", "prompt export\nho exp scott/tiger file=x.dmp",
                 "prompt export\nho exp scott/******** file=x.dmp"},
        MaskCase{"DollarWithABlank", "$ exp scott/tiger file=x.dmp", "$ exp scott/******** file=x.dmp"},
        MaskCase{"ShellLineByPath", "select 1 from dual;\n/u01/app/oracle/bin/expdp system/Pw1 directory=d",
                 "select 1 from dual;\n/u01/app/oracle/bin/expdp system/******** directory=d"},
        MaskCase{"ShellLineByWindowsPath", "C:\\oracle\\bin\\sqlplus.exe u/Pw1 @x.sql",
                 "C:\\oracle\\bin\\sqlplus.exe u/******** @x.sql"},
        MaskCase{"ShellLineByQuotedPath", "-- nightly\n\"/opt/oracle/bin/rman\" target sys/Pw1",
                 "-- nightly\n\"/opt/oracle/bin/rman\" target sys/********"},
        MaskCase{"ProgramBehindAnotherOnTheHostLine", "host nohup expdp system/Pw1 directory=d &",
                 "host nohup expdp system/******** directory=d &"},
        MaskCase{"CommentedOutAtTheEnd", "select 1 from dual\n-- expdp system/Pw1 directory=d",
                 "select 1 from dual\n-- expdp system/******** directory=d"}),
    caseName);

// Inside literals and comments a login stands only where a user name does: a word that begins
// with a letter, a quoted name, or nothing before the '/'. Numbers, expressions and runs of
// quotes are data.
INSTANTIATE_TEST_SUITE_P(
    DataLeftAsData, SecretMaskTable,
    ::testing::Values(
        MaskCase{"ConnectNumbers", "insert into notes values ('connect 3/4 nodes to rack@b2')",
                 "insert into notes values ('connect 3/4 nodes to rack@b2')"},
        MaskCase{"ProgramNameBeforeADate", "select 'exp 12/25' from dual", "select 'exp 12/25' from dual"},
        MaskCase{"FunctionInDynamicSql", "execute immediate 'select exp (sal)/12, exp ||''/''|| imp from emp'",
                 "execute immediate 'select exp (sal)/12, exp ||''/''|| imp from emp'"},
        MaskCase{"AssignmentInDynamicSql", "execute immediate 'begin exp := total/count; end;'",
                 "execute immediate 'begin exp := total/count; end;'"},
        MaskCase{"ConnectNumbersInAComment", "-- conn 12/25 at rack@b2\nselect 1 from dual",
                 "-- conn 12/25 at rack@b2\nselect 1 from dual"},
        MaskCase{"OperatingSystemLoginInALiteral", "select 'connect / as sysdba' from dual",
                 "select 'connect / as sysdba' from dual"},
        MaskCase{"RunOfTwentyDoubleQuotes", "select '\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"' from dual",
                 "select '\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"' from dual"},
        MaskCase{"RunsOfDoubleQuotesAroundWords", "select '" + QString(64, u'"') + " csv " + QString(301, u'"') + "' from dual",
                 "select '" + QString(64, u'"') + " csv " + QString(301, u'"') + "' from dual"},
        // A program's login in data stays masked.
        MaskCase{"ProgramLoginInALiteral", "select 'run exp scott/tiger file=x' from dual",
                 "select 'run exp scott/******** file=x' from dual"},
        MaskCase{"QuotedUserInALiteral", "select 'connect \"3\"/Pw1' from dual", "select 'connect \"3\"/********' from dual"}),
    caseName);

// The programs a DBA runs on the database host keep passwords on their command lines too; a
// password holds '=' and ';' like any other character, and a program may be named by a quoted
// path.
INSTANTIATE_TEST_SUITE_P(
    HostTools, SecretMaskTable,
    ::testing::Values(
        MaskCase{"SqlplusPasswordHoldingAnEquals", "host sqlplus u/a=b", "host sqlplus u/********"},
        MaskCase{"ExportPasswordHoldingAnEquals", "host expdp system/Pw=1 directory=d",
                 "host expdp system/******** directory=d"},
        MaskCase{"EqualsInAJobsLogin",
                 "begin dbms_scheduler.create_job('j', 'EXECUTABLE', '/u01/bin/expdp system/Pw=1 directory=d'); end;",
                 "begin dbms_scheduler.create_job('j', 'EXECUTABLE', '/u01/bin/expdp system/******** directory=d'); end;"},
        MaskCase{"EqualsInACommentedOutLogin", "-- sqlldr scott/a=b@orcl control=x.ctl\nselect 1 from dual",
                 "-- sqlldr scott/********@orcl control=x.ctl\nselect 1 from dual"},
        MaskCase{"QuotedPath", "host \"/opt/oracle/bin/sqlplus\" u/p@db", "host \"/opt/oracle/bin/sqlplus\" u/********@db"},
        MaskCase{"QuotedWindowsPath", "host 'C:\\app\\oracle\\bin\\sqlplus.exe' u/p@db",
                 "host 'C:\\app\\oracle\\bin\\sqlplus.exe' u/********@db"},
        MaskCase{"QuotedPathWithABlankInAJob",
                 "begin dbms_scheduler.create_job('j', 'EXECUTABLE', '\"C:\\Program Files\\bin\\rman.exe\" target sys/Pw1'); end;",
                 "begin dbms_scheduler.create_job('j', 'EXECUTABLE', '\"C:\\Program Files\\bin\\rman.exe\" target sys/********'); end;"},
        MaskCase{"PasswordFile", "host orapwd file=$ORACLE_HOME/dbs/orapwORCL password=Pw1 entries=10",
                 "host orapwd file=$ORACLE_HOME/dbs/orapwORCL password=******** entries=10"},
        MaskCase{"TraceExplained", "host tkprof ora_42.trc out.prf explain=scott/tiger sys=no",
                 "host tkprof ora_42.trc out.prf explain=scott/******** sys=no"},
        MaskCase{"WalletCredential", "host mkstore -wrl /u01/wallet -createCredential orcl system Pw1",
                 "host mkstore -wrl /u01/wallet -createCredential orcl system ********"},
        MaskCase{"WalletEntry", "host mkstore -wrl /u01/wallet -createEntry oracle.security.client.password1 Pw1",
                 "host mkstore -wrl /u01/wallet -createEntry oracle.security.client.password1 ********"},
        MaskCase{"PkiWallet", "host orapki wallet create -wallet /u01/wallet -pwd \"P w1\" -auto_login",
                 "host orapki wallet create -wallet /u01/wallet -pwd ******** -auto_login"},
        MaskCase{"ExportEncrypted", "host expdp system/Pw1 encryption_password=Enc1 directory=d",
                 "host expdp system/******** encryption_password=******** directory=d"},
        MaskCase{"SmtpAuthentication", "begin r := utl_smtp.auth(c, 'u', 'Pw1', utl_smtp.all_schemes); end;",
                 "begin r := utl_smtp.auth(c, 'u', '********', utl_smtp.all_schemes); end;"},
        // A ';' that ends the command and what follows it stay.
        MaskCase{"ConnectEndedBySemicolon", "connect u/p;", "connect u/********;"},
        MaskCase{"ConnectEndedBySemicolons", "connect u/p;;\nselect 1 from dual;", "connect u/********;;\nselect 1 from dual;"},
        MaskCase{"HostLoginEndedBySemicolon", "host sqlplus u/p;", "host sqlplus u/********;"},
        MaskCase{"ProgramBehindASemicolon", "host expdp system/Pw1; impdp system/Pw2 directory=d",
                 "host expdp system/********; impdp system/******** directory=d"},
        MaskCase{"SemicolonWithinAPassword", "connect u/p;q", "connect u/********"}),
    caseName);

// Dynamic SQL, q-quotes and commented-out lines carry secrets too: what a literal or comment
// holds is read with the same rules, a doubled quote inside '...' as one.
INSTANTIATE_TEST_SUITE_P(
    LiteralsAndComments, SecretMaskTable,
    ::testing::Values(
        MaskCase{"ExecuteImmediate", "begin execute immediate 'alter user scott identified by Tiger42'; end;",
                 "begin execute immediate 'alter user scott identified by ********'; end;"},
        MaskCase{"QQuote", "begin execute immediate q'[alter user scott identified by Tiger42]'; end;",
                 "begin execute immediate q'[alter user scott identified by ********]'; end;"},
        MaskCase{"NationalQQuoteWithAWordDelimiter", "execute immediate Nq'#create user u identified by Tiger42#';",
                 "execute immediate Nq'#create user u identified by ********#';"},
        MaskCase{"QuotedPasswordInALiteral",
                 "execute immediate 'alter user scott identified by \"Ti ger\" replace ''x'''",
                 "execute immediate 'alter user scott identified by ******** replace ********'"},
        MaskCase{"LiteralInALiteral",
                 "begin execute immediate 'begin execute immediate ''alter user a identified by Tiger42''; end;'; end;",
                 "begin execute immediate 'begin execute immediate ''alter user a identified by ********''; end;'; "
                 "end;"},
        MaskCase{"SecretLiteralInALiteral",
                 "execute immediate 'administer key management add secret ''To''''ken'' for client ''app'' "
                 "identified by external store'",
                 "execute immediate 'administer key management add secret ******** for client ''app'' "
                 "identified by external store'"},
        MaskCase{"ConnectPasswordHoldingAQuoteInALiteral", "select 'connect scott/O''Brien1 as sysdba' from dual",
                 "select 'connect scott/******** as sysdba' from dual"},
        MaskCase{"CommentedOutConnect", "-- conn system/manager@orcl as sysdba\nselect 1 from dual",
                 "-- conn system/********@orcl as sysdba\nselect 1 from dual"},
        MaskCase{"CommentedOutClause", "/* alter user a identified by Tiger42 */ select 1 from dual",
                 "/* alter user a identified by ******** */ select 1 from dual"},
        MaskCase{"CommentInACommentedOutLine", "-- alter user a identified /* new */ by Tiger42 replace Old1\nselect 1",
                 "-- alter user a identified /* new */ by ******** replace ********\nselect 1"},
        MaskCase{"LiteralInAComment", "/* execute immediate 'alter user a identified by Tiger42'; */",
                 "/* execute immediate 'alter user a identified by ********'; */"},
        MaskCase{"ClauseEndsWithTheLiteral", "select 'identified by ' || x from t where 1 = 1",
                 "select 'identified by ' || x from t where 1 = 1"},
        // A literal joined on holds the secret the one before it ends with.
        MaskCase{"SecretInTheJoinedLiteral",
                 "execute immediate 'alter user ' || u || ' identified by ' || 'Tiger42' || ' account unlock'",
                 "execute immediate 'alter user ' || u || ' identified by ' || '********' || ' account unlock'"},
        MaskCase{"SecretInAJoinedQQuote", "execute immediate q'[create user u identified by ]'||q'{Ti'ger}';",
                 "execute immediate q'[create user u identified by ]'||q'{********}';"},
        // An apostrophe in a comment opens nothing beyond it.
        MaskCase{"ApostropheInAComment", "-- don't\nalter user a identified by Tiger42 /* it's */ replace Old1",
                 "-- don't\nalter user a identified by ******** /* it's */ replace ********"},
        MaskCase{"SeparatorLines", "-----------\n-- notes --\n/*--------*/\nselect 1 from dual",
                 "-----------\n-- notes --\n/*--------*/\nselect 1 from dual"}),
    caseName);

// A database link's CONNECT TO is SQL: comments may stand between all of its words.
INSTANTIATE_TEST_SUITE_P(
    DatabaseLinks, SecretMaskTable,
    ::testing::Values(
        MaskCase{"CommentsAroundTheUser", "create database link l connect to/*x*/u2/*x*/identified by Pw1 using 'db'",
                 "create database link l connect to/*x*/u2/*x*/identified by ******** using 'db'"},
        MaskCase{"CommentsEverywhere",
                 "CREATE/*a*/DATABASE/*b*/LINK/*c*/l/*d*/CONNECT/*e*/TO/*f*/u2/*g*/IDENTIFIED/*h*/BY/*i*/Pw1/*j*/"
                 "USING/*k*/'db'",
                 "CREATE/*a*/DATABASE/*b*/LINK/*c*/l/*d*/CONNECT/*e*/TO/*f*/u2/*g*/IDENTIFIED/*h*/BY/*i*/********/*j*/"
                 "USING/*k*/'db'"},
        MaskCase{"LineComments", "create database link l connect to--x\nu2--y\nidentified by\"Pw 1\"using 'db'",
                 "create database link l connect to--x\nu2--y\nidentified by********using 'db'"},
        MaskCase{"Authenticated", "create shared public database link l connect to \"U2\" identified by Pw1 "
                                  "authenticated by a identified by Pw2 using 'db'",
                 "create shared public database link l connect to \"U2\" identified by ******** "
                 "authenticated by a identified by ******** using 'db'"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    BlanksAndComments, SecretMaskTable,
    ::testing::Values(
        MaskCase{"LongRunOfBlanksAfterALineBreak",
                 "create user app identified by Pw1\n" + blanks(21) + "default tablespace users",
                 "create user app identified by ********\n" + blanks(21) + "default tablespace users"},
        MaskCase{"VeryLongRunsEverywhere",
                 "alter user app identified" + blanks(100000) + "by\n" + blanks(100000) + "Pw1" + blanks(100000)
                     + "replace\t\n" + blanks(100000) + "Old1",
                 "alter user app identified" + blanks(100000) + "by\n" + blanks(100000) + "********"
                     + blanks(100000) + "replace\t\n" + blanks(100000) + "********"},
        MaskCase{"RunOfComments", "alter user app identified /* a */ by /* b */ /* c */ -- d\n/* e */Pw1",
                 "alter user app identified /* a */ by /* b */ /* c */ -- d\n/* e */********"},
        MaskCase{"LongComment", "alter user app identified by /*" + blanks(100000) + "*/ Pw1",
                 "alter user app identified by /*" + blanks(100000) + "*/ ********"},
        // Where a comment left open swallows the rest, nothing tells where the secret ends.
        MaskCase{"OpenCommentBeforeThePassword", "alter user app identified by /* Pw1 and more",
                 "alter user app identified by ********"},
        MaskCase{"OpenCommentAfterThePassword", "alter user app identified by Pw1 /* replace Old1",
                 "alter user app identified by ******** ********"},
        MaskCase{"OpenCommentBeforeBy", "alter user app identified /* by Pw1", "alter user app identified ********"},
        MaskCase{"OpenQuotedPassword", "alter user app identified by \"Pw1\nmore", "alter user app identified by ********"},
        MaskCase{"QQuotedSecret",
                 "administer key management add secret q'[Tok en]' for client 'app' identified by Ks1",
                 "administer key management add secret ******** for client 'app' identified by ********"},
        MaskCase{"ValuesAloneIsThePassword", "alter user u identified by values", "alter user u identified by ********"},
        MaskCase{"SecondStatementOfAScript",
                 "select 1 from dual;\nalter user a identified by\n\n   Pw1;\ngrant connect to a;",
                 "select 1 from dual;\nalter user a identified by\n\n   ********;\ngrant connect to a;"}),
    caseName);

// Each placeholder in the text replaced by what `make` makes for it, one call each.
template <typename Make>
void replaceEach(QString& text, const QString& placeholder, Make make)
{
    // The search goes on from the start of what was just put in, not from behind it. What make
    // returns must therefore not hold the same placeholder, or the loop would replace it again and
    // might not end. Since make is called once per place, two {g} in one pattern get two different
    // gaps.
    for (qsizetype at = text.indexOf(placeholder); at >= 0; at = text.indexOf(placeholder, at))
        text.replace(at, placeholder.size(), make());
}

// Statements built at random, but the same at every run, around known secrets: blanks of any
// length, tabs, line breaks, comments and quoting of every kind between and around the words;
// passwords holding quotes and comment marks; a CONNECT line before a statement; and all of it
// perhaps inside a literal, a q-quote or a comment, one in another. None of a secret may reach
// the record.
class SecretGenerator {
public:
    // Works from the inside out. The wraps are drawn first because they decide what the clauses
    // may hold; then the clauses are built, then wrapped, and last the prefix and suffix are set
    // around the whole.
    QString statement()
    {
        // Bait in front of the secret: a login inside a literal, a comment with the very words of
        // the clause, and a script line without a semicolon. None of them may throw off the
        // reading of what follows. The password b in the first one carries no marker, so it does
        // not disturb the search for Zx9.
        static const char* const prefixes[] = {"", "select 'connect a/b' from dual;\n", "-- header\n",
                                               "/* identified by */ ", "set echo on\r\n"};
        // Ways a statement ends in a script: with nothing, a semicolon, a slash on its own line, a
        // trailing comment or a bare line break.
        static const char* const suffixes[] = {"", ";", "\n/", " -- tail", "\r\n"};

        // What the clauses stand in, outermost first.
        std::vector<Wrap> wraps(pick(3));
        // Collected over all wraps, since a limit reaches through every layer inside it. With a
        // q-quote inside a line comment, a line break in the q-quoted text would still end the
        // comment.
        Limits limits;
        // There are zero, one or two wraps, and the same kind may be drawn twice, which gives for
        // example a literal inside a literal.
        for (Wrap& wrap : wraps) {
            wrap = Wrap(pick(4));
            // Once one wrap has set a limit, the later ones keep it.
            limits.oneLine = limits.oneLine || wrap == Wrap::LineComment;
            limits.noBlockComments = limits.noBlockComments || wrap == Wrap::BlockComment;
        }
        QString text = clauses(limits);
        // The first entry is the outermost, so it has to be applied last. For LineComment followed
        // by Literal the literal is built first, and "-- " is then put in front of it.
        for (auto wrap = wraps.rbegin(); wrap != wraps.rend(); ++wrap)
            text = wrapped(*wrap, text);
        // Prefix and suffix stand outside all wraps, so their line breaks and comment ends need no
        // check against the limits.
        return QLatin1String(prefixes[pick(std::size(prefixes))]) + text
            + QLatin1String(suffixes[pick(std::size(suffixes))]);
    }

private:
    // A number from pick(4) is cast straight to this type, so the values must run from 0 without a
    // gap, and a fifth kind needs a larger count there as well as a case in wrapped().
    enum class Wrap { Literal, QQuote, LineComment, BlockComment };

    // What the text inside a wrap may not hold: a line break ends a line comment, "*/" a block
    // comment, and what follows would be code the server reads otherwise.
    struct Limits {
        // Forbids a line feed, which covers "\r\n" too, as that holds one.
        bool oneLine = false;
        bool noBlockComments = false;

        bool allow(const QString& piece) const
        {
            return !(oneLine && piece.contains(u'\n')) && !(noBlockComments && piece.contains(QLatin1String("*/")));
        }
    };

    // Gives the text that carries the secret: two times in three a statement, otherwise a login
    // line, perhaps with a statement on the next line. The patterns are filled in by filled(),
    // which explains the letters in braces by what it puts there.
    QString clauses(const Limits& limits)
    {
        // Every pattern here, and every login pattern below, holds at least one placeholder that
        // is filled with a secret. The test relies on this when it demands a mask in each record,
        // so a new pattern needs one as well. {g} stands where SQL allows blanks, line breaks and
        // comments; {b} in the login lines stands for blanks only.
        static const char* const statements[] = {
            "create user app{g}identified{g}by{g}{p}{g}default tablespace users",
            "alter user app identified{g}by{g}{p}{g}replace{g}{q}",
            "create database link l connect to app{g}identified{g}by{g}{p}{g}using 'db'",
            "create database link l connect{g}to{g}app{g}identified{g}by{g}{p}{g}using 'db'",
            "administer key management alter keystore password identified{g}by{g}{p}{g}set{g}{q}{g}with backup",
            "administer key management add{g}secret{g}{s}{g}for client 'app' identified by external store",
            "administer key management set key identified by{g}{p}{g}migrate{g}using{g}{q}",
            "administer key management export keys with{g}secret{g}{s}{g}to '/tmp/k' identified by{g}{q}",
            "create user app identified by values{g}{s}",
            "begin dbms_credential.create_credential('c',{g}'u',{g}{k}); end;",
            "begin utl_http.set_authentication(r,{g}'u',{g}{k},{g}'Basic'); end;",
            "exec dbms_cloud.create_credential(credential_name => 'c',{g}password{g}=>{g}{k},{g}username => 'u')",
            "begin r := utl_smtp.auth(c,{g}'u',{g}{k},{g}utl_smtp.all_schemes); end;",
            "execute immediate 'alter user app identified by \"' || {k} || '\"'",
            "execute immediate 'create user app identified by ' ||{g}chr(34) || {k} || chr(34)",
        };
        // A script's CONNECT line, and the command line of a program that takes a login.
        static const char* const logins[] = {
            "{c}{b}app/{l}",
            "{c}{b}app/{l}@orcl",
            "{c}{b}\"App\"/{l}{b}as sysdba",
            "{c}{b}app/{l}@//host:1521/svc{b}as sysoper",
            "{c}{b}app{b}/{b}{w}",
            "{c}{b}app@orcl/{l}",
            "{c}{b}\"sys/{w}@db as sysdba\"",
            "{c}{b}a/{w};{c}{b}b/{w}",
            "{c}{b}target{b}sys/{l}@db",
            "host{b}expdp{b}system/{l}{b}directory=d",
            "!{b}rman target{b}sys/{l}{b}catalog{b}rco/{l}@cat",
            "host sqlldr control=x.ctl{b}userid=scott/{l}",
            "host dgmgrl{b}-silent{b}sys/{l}@db",
            "host{b}sqlplus.exe{b}-s{b}u/{l}",
            "host sqlplus{b}\"sys/{w}@db as sysdba\"",
            "host /bin/sh -c \"imp{b}'sys/{w} as sysdba'{b}file=x.dmp\"",
            "{c}{b}app/{l};",
            "$exp{b}scott/{l}{b}file=x.dmp",
            "host{b}\"/opt/oracle/bin/sqlplus\"{b}u/{l}@db",
            "host 'C:\\app\\oracle\\bin\\sqlplus.exe'{b}-s{b}u/{l}",
            "host orapwd file=orapwORCL{b}password={w}{b}entries=10",
            "host tkprof x.trc y.prf{b}explain=scott/{l}{b}sys=no",
            "host mkstore -wrl /u01/wallet{b}-createCredential{b}orcl{b}system{b}{w}",
            "host orapki wallet create -wallet /u01/wallet{b}-pwd{b}{w}{b}-auto_login",
            "/u01/app/oracle/bin/expdp{b}system/{l}{b}directory=d",
            "C:\\oracle\\bin\\sqlplus.exe{b}u/{l}",
        };
        // Within this function the lambda hides the member function of the same name. The calls
        // below therefore fill one more pattern and do not start again with new wraps.
        const auto statement = [&] { return filled(statements[pick(std::size(statements))], limits); };
        // The draw gives 0, 1 or 2, and only 0 goes on to the login lines.
        if (pick(3) != 0)
            return statement();
        // A script's CONNECT line, and a statement run with it.
        QString text = filled(logins[pick(std::size(logins))], limits);
        if (!limits.oneLine && pick(2) == 0)
            text += oneOf({"\n", "\r\n"}) + statement();
        return text;
    }

    QString filled(const char* pattern, const Limits& limits)
    {
        QString text = QLatin1String(pattern);
        // Each place gets a gap of its own, so in one statement a comment may stand before BY and
        // a line break after it.
        replaceEach(text, QStringLiteral("{g}"), [&] { return gap(limits); });
        // Blanks and tabs only: a line break would end the login command and leave the password on
        // a line that no longer belongs to it.
        replaceEach(text, QStringLiteral("{b}"), [this] { return blankRun(); });
        // Drawn for each place, so "{c}{b}a/{w};{c}{b}b/{w}" may spell its two commands
        // differently.
        replaceEach(text, QStringLiteral("{c}"), [this] { return oneOf({"connect", "conn", "CONNECT", "Conn"}); });
        // Passwords after IDENTIFIED BY. The bare ones hold '-', '/' and a single quote; the
        // quoted ones hold a blank, a semicolon and comment marks, none of which may end the
        // password or start a comment.
        replaceEach(text, QStringLiteral("{p}"),
                    [this] { return oneOf({"Zx9pw", "\"Zx9 p;w--/*\"", "Zx9-a/b", "Zx9'pw", "\"Zx9/*'\""}); });
        // The second secret of a clause, such as the old password after REPLACE. A mask that
        // stopped after the first password would let the marker in this one through.
        replaceEach(text, QStringLiteral("{q}"), [this] { return oneOf({"Zx9old", "\"Zx9 o'ld\""}); });
        // One secret in the five ways it can be quoted: a literal with a doubled quote, a
        // double-quoted word, a q-quote holding a single quote, a bare word and a national
        // q-quote.
        replaceEach(text, QStringLiteral("{s}"),
                    [this] { return oneOf({"'Zx9''s'", "\"Zx9 s\"", "q'<Zx9 ' >'", "Zx9s", "nq'{Zx9}'"}); });
        // Passwords given as an argument of a call, which have to be literals. The last choice
        // joins two of them, and each holds the marker, so masking only the first is not enough.
        replaceEach(text, QStringLiteral("{k}"),
                    [this] { return oneOf({"'Zx9pw'", "q'[Zx9 p'w]'", "'Zx9''q'", "'Zx9' || 'Zx9'"}); });
        // Passwords without a blank or a double quote, because several patterns set them inside a
        // login quoted as a whole, as in "sys/{w}@db as sysdba". A double quote here would close
        // that login too early.
        replaceEach(text, QStringLiteral("{w}"),
                    [this] { return oneOf({"Zx9pw", "Zx9;pw", "Zx9'pw", "Zx9-a/b", "Zx9=pw", "Zx9;"}); });
        replaceEach(text, QStringLiteral("{l}"), [&] {
            return oneOf({"Zx9pw", "\"Zx9 p w\"", "Zx9;pw", "O'Zx9", "Zx9'", "ab\"Zx9", "a/*Zx9", "Zx9--b", "Zx9*/",
                          "Zx9=pw", "a=Zx9", "Zx9;", "Zx9=;;"},
                         limits);
        });
        return text;
    }

    // Puts one layer around the text. Called again on its own result it nests, so every layer has
    // to turn the text into something its own kind can hold.
    QString wrapped(Wrap wrap, const QString& text)
    {
        switch (wrap) {
        case Wrap::Literal:
            // Doubles every single quote, also those already doubled by a layer further in: a
            // quote two literals deep is written as four. The copy is needed because replace
            // changes the string it is called on.
            return QStringLiteral("begin execute immediate '") + QString(text).replace(u'\'', QLatin1String("''"))
                + QStringLiteral("'; end;");
        case Wrap::QQuote:
            // The text goes in as it is, without doubled quotes; only the delimiter has to suit
            // it.
            return QStringLiteral("execute immediate ") + qQuoted(text);
        case Wrap::LineComment:
            // The text must fit on one line. The limits keep line breaks out of the clauses, and
            // no wrap adds one of its own.
            return QStringLiteral("-- ") + text;
        case Wrap::BlockComment:
            // The blank before the closing mark keeps it apart from the last character of the
            // text, which might otherwise join it to form something else.
            return QStringLiteral("/* ") + text + QStringLiteral(" */");
        }
        // The four cases all return, so no value of the enumeration comes here; the line gives the
        // function a result on every path.
        return text;
    }

    // q'X...X' with a delimiter the text does not close.
    QString qQuoted(const QString& text)
    {
        // In each pair the first character opens and the second closes. Brackets differ in the two
        // places, while other delimiters repeat the same character.
        static const char* const delimiters[] = {"[]", "{}", "<>", "()", "!!", "##", "~~"};
        // Begins at a random pair and then tries the others in turn. From 5 the order is ##, ~~,
        // [], {} and so on, so a pair that does not suit the text leads to the next one and not to
        // a failure.
        const std::size_t first = pick(std::size(delimiters));
        for (std::size_t i = 0; i < std::size(delimiters); ++i) {
            // The remainder brings the index back to the start of the list after its last pair.
            const QString pair = QLatin1String(delimiters[(first + i) % std::size(delimiters)]);
            // A q-quote ends at the first closing delimiter that has a single quote right behind
            // it. A text holding q'[Zx9 p'w]' contains "]'" and would close a bracketed q-quote
            // too early, so brackets are passed over for it.
            if (!text.contains(pair[1] + QStringLiteral("'")))
                return oneOf({"q'", "Q'", "nq'"}) + pair[0] + text + pair[1] + QStringLiteral("'");
        }
        // Reports the failure without leaving the function; the ASSERT macros return without a
        // value and cannot be used where a QString is due.
        ADD_FAILURE() << "no delimiter for " << text.toStdString();
        return text;
    }

    // Gives a number from 0 to count - 1, so count must not be 0. The plain remainder keeps the
    // draws the same on every standard library, which the standard's distributions do not promise.
    // The slight preference for low numbers does not matter for choosing test data.
    std::size_t pick(std::size_t count) { return std::size_t(m_random() % count); }

    // For choices that fit every wrap: default limits forbid nothing.
    QString oneOf(std::initializer_list<const char*> choices) { return oneOf(choices, Limits()); }

    // Sorts out the choices that would break a wrap before it draws, so the draw falls only on
    // usable ones. At least one choice must pass the limits, because with an empty list pick()
    // would divide by zero. The list for {l} has many plain passwords and so meets this.
    QString oneOf(std::initializer_list<const char*> choices, const Limits& limits)
    {
        QStringList allowed;
        for (const char* choice : choices) {
            if (limits.allow(QLatin1String(choice)))
                allowed.append(QLatin1String(choice));
        }
        return allowed.at(qsizetype(pick(std::size_t(allowed.size()))));
    }

    // One to three pieces, each a blank or a tab followed by up to 59 blanks. The result is
    // between 1 and 180 characters long and holds no line break, so it can stand in any wrap.
    QString blankRun()
    {
        QString run;
        for (std::size_t i = 0, n = 1 + pick(3); i < n; ++i)
            run += oneOf({" ", "\t"}) + blanks(qsizetype(pick(60)));
        return run;
    }

    // Blanks, line breaks and comments, never nothing.
    QString gap(const Limits& limits)
    {
        QString gap;
        // One to four pieces, so that comments may follow each other directly or with line breaks
        // between them.
        for (std::size_t i = 0, n = 1 + pick(4); i < n; ++i) {
            // Half of the pieces are plain blanks. Both line comments bring their own line break;
            // without it they would swallow the word that follows the gap.
            const QString piece = pick(2) == 0
                ? blankRun()
                : oneOf({"\n", "\r\n", "/* note */", "/*\n * more\n */", "-- note\n", "--\n"});
            // A piece the limits forbid is replaced by blanks and not left out. Otherwise a gap
            // could come out empty and join two words, as in "identifiedby", which is no clause
            // any more.
            gap += limits.allow(piece) ? piece : blankRun();
        }
        return gap;
    }

    // The fixed seed makes the sequence the same at each run. One more or one fewer draw anywhere
    // shifts all that follow, so after a change to the patterns a given round holds a different
    // statement.
    std::mt19937 m_random{20240611};
};

// What a caption shows of a text is the start of the masked text, however far the start reaches:
// before, into or past a mask.
void expectStartsOfTheMaskedText(const QString& statement, const QString& masked)
{
    // Without a mask indexOf gives -1, which is raised to 0 here. The lengths built on it are then
    // 0, 1 and 4, which are valid starts of any text.
    const qsizetype firstMask = std::max<qsizetype>(masked.indexOf(Module1::secretMask), 0);
    // The lengths from firstMask on cut right before the mask, after its first star and in its
    // middle; the last one takes the whole masked text. The fixed ones fall wherever they fall. A
    // length beyond the end is meant too: left() then gives the whole text, and maskedStart has to
    // do the same.
    for (const qsizetype length :
         {qsizetype(0), qsizetype(30), qsizetype(39), qsizetype(79), firstMask, firstMask + 1, firstMask + 4, masked.size()}) {
        // A failure here leaves only this helper. The loop in the calling test goes on, so one run
        // can report several statements.
        ASSERT_EQ(Module1::maskedStart(statement, length).toStdString(), masked.left(length).toStdString())
            << statement.toStdString() << "\ncut at " << length;
    }
}

// Looks at the record that goes into the history and not just at maskSecrets, so that anything
// else the record holds is covered as well.
TEST(SecretMask, NoSecretSurvivesWhateverSurroundsIt)
{
    // Made once, outside the loop: a new one for each round would begin at the seed again and give
    // the same statement 6000 times.
    SecretGenerator generator;
    // A fixed time, so that the records do not change from run to run.
    const QDateTime time(QDate(2024, 3, 1), QTime(10, 0));
    for (int round = 0; round < 6000; ++round) {
        const QString statement = generator.statement();
        const QString record = Module1::sqlHistoryRecord(statement, time);
        // Zx9 stands in the secrets only and in none of the patterns, prefixes or suffixes, so a
        // single hit means that part of a secret came through. The message shows both texts, which
        // is enough to copy the case into one of the tables.
        ASSERT_FALSE(record.contains(QStringLiteral("Zx9"))) << statement.toStdString() << "\n=>\n" << record.toStdString();
        // Guards against a pass by accident: a record that had lost the statement would hold no
        // marker either.
        ASSERT_TRUE(record.contains(Module1::secretMask)) << statement.toStdString();
        // The full masking serves as the reference for the shortened one, so the two ways of
        // reading are held to the same result.
        expectStartsOfTheMaskedText(statement, Module1::maskSecrets(statement));
    }
}

// Statements built at random, but the same at every run, whose literals and comments hold data
// with no login or secret in them: paths, URLs, e-mail addresses, LIKE patterns, division and
// database links, '/', '@' and quotes on their own, and the words IDENTIFIED, CONNECT and
// PASSWORD where no secret follows them; literals and comments may stand in one another.
class DataGenerator {
public:
    // Fills {x} with literals and {m} with comments in code that must stay as it is. Each may nest
    // two levels deeper, so up to three layers stand in one another.
    QString statement()
    {
        // The code around the literals has its own traps: "sqlplus scott/tiger" in a select list
        // is a column and its alias divided by a name, not a command, and SECRET is a table. A new
        // pattern must hold nothing that counts as a login even when {m} turns out to be a comment
        // that ends the line.
        static const char* const statements[] = {
            "select {x}, a/b, c / d from emp@remote where e like {x} {m}",
            "insert into assets (name, note) values ({x}, {x}) {m}",
            "update t set c = {x} {m} where d like {x} and e = f/2",
            "{m}\nselect sal/12 from hr.emp@remote {m}\nwhere name like {x}",
            "begin execute immediate {x}; end; {m}",
            // Programs' names as functions and columns, and HOST lines that carry no login.
            "select exp (sal)/12, exp ||'/'|| imp, rman from emp where sqlplus = {x} {m}",
            "select rman, sqlplus scott/tiger, exp users/bob from tools {m}",
            "host sqlplus -s /nolog @report.sql {m}\nselect exp ({x})/3 from dual",
            "host \"/opt/oracle/bin/sqlplus\" /nolog {m}\nselect {x} from dual",
            "begin\n  exp := total/count; {m}\n  imp := {x}; rman := a/b;\nend;",
            "update secret set note = {x} {m}; with secret as (select {x} from dual) select * from secret",
        };
        QString text = QLatin1String(statements[pick(std::size(statements))]);
        // A default Within means plain code, where line breaks and both kinds of comment are
        // allowed.
        replaceEach(text, QStringLiteral("{x}"), [this] { return literal(2, Within()); });
        // A line comment brings its own line break, so the code behind {m}, such as "where d
        // like", is still code and not part of the comment.
        replaceEach(text, QStringLiteral("{m}"), [this] { return comment(2, Within()); });
        return text;
    }

private:
    // Where a text stands: a line comment ends at a line break, a block comment at "*/".
    struct Within {
        // Handed down from layer to layer. comment() switches a flag on for what it holds and
        // passes the other one along, so a limit set outside still counts further in.
        bool oneLine = false;
        // While this is set, no further comment is put in, since its end would also end the
        // comment around it.
        bool blockComment = false;
    };

    // Words, each followed by a blank or a line break, and perhaps a literal or comment.
    QString words(int depth, Within within)
    {
        // Pieces that come close to a rule without meeting it: "connect 3/4" has the shape of a
        // login but begins with a number, "connect by" belongs to a query, and "identified by%" is
        // a LIKE pattern. Any piece may follow any other, so a new one must also be no secret
        // right after "connect to" or "password".
        static const char* const pieces[] = {
            "img/logo@2x.png", "https://example.com/users/bob@home", "docs/readme@v2%", "%identified by%",
            "first.last@example.com", "jo/ann@example.com", "a/b", "emp@remote", "hr/emp@remote", "/", "@", "\"",
            "'", "identified with care", "identified by%", "connect to", "connect by", "password",
            "C:\\data\\a/b@c.txt", "x/%@%", "1/2", "users/bob", "//host:1521/svc", "%/%@%", "hr", "connect by level", "%connect scott/%",
            // Programs' names and CONNECT before what is no login, and runs of double quotes.
            "exp (sal)/12", "exp 12/25", "connect 3/4", "conn (a)/b", "sqlplus 12/25", "exp ||'/'|| imp from t", "key=a/b;", "exp := total/count;", "with secret sauce", "add secret column",
            "\"/opt/oracle/bin/sqlplus\" /nolog", "\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"",
            "\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"",
        };
        QString text;
        // One to eight pieces, so the text is not empty.
        for (std::size_t i = 0, n = 1 + pick(8); i < n; ++i) {
            // Two numbers more than there are pieces: the first asks for a nested literal, the
            // second for a nested comment. Where the depth is used up or a comment is not allowed,
            // the remainder below turns them into the first and second piece, so every draw gives
            // something.
            const std::size_t choice = pick(std::size(pieces) + 2);
            if (choice == std::size(pieces) && depth > 0)
                text += literal(depth - 1, within);
            else if (choice == std::size(pieces) + 1 && depth > 0 && !within.blockComment)
                text += comment(depth - 1, within);
            else
                text += QLatin1String(pieces[choice % std::size(pieces)]);
            // The condition reads as (oneLine or three draws out of four), so one piece in four
            // ends its line, but none does inside a line comment. The trailing blank or break also
            // keeps neighbouring pieces from growing together into a new word.
            text += within.oneLine || pick(4) != 0 ? QStringLiteral(" ") : QStringLiteral("\n");
        }
        return text;
    }

    // Builds the content first and then chooses the quoting, since one of the three forms depends
    // on what the content holds.
    QString literal(int depth, Within within)
    {
        const QString held = words(depth, within);
        switch (pick(3)) {
        case 0:
            // Quotes of a nested literal are doubled along with the rest: 'a/b' inside another
            // literal is written ''a/b''.
            return QStringLiteral("'") + QString(held).replace(u'\'', QLatin1String("''")) + QStringLiteral("'");
        case 1:
            // Content with "]'" in it, for example from a nested q-quote, would end this one too
            // early. It falls through to the N'...' form, where doubling copes with any content.
            if (!held.contains(QLatin1String("]'")))
                return QStringLiteral("q'[") + held + QStringLiteral("]'");
            [[fallthrough]];
        default:
            return QStringLiteral("N'") + QString(held).replace(u'\'', QLatin1String("''")) + QStringLiteral("'");
        }
    }

    // Called only where no block comment is open: words() checks this before nesting, and
    // statement() starts from plain code.
    QString comment(int depth, Within within)
    {
        // Inside a line comment only the block form is possible, because the other one needs a
        // line break to end. The content gets both limits then, the outer one and its own.
        if (within.oneLine || pick(2) == 0)
            return QStringLiteral("/* ") + words(depth, {within.oneLine, true}) + QStringLiteral("*/");
        // The line break belongs to the comment and ends it, so what comes next is read in the
        // layer outside.
        return QStringLiteral("-- ") + words(depth, {true, within.blockComment}) + QStringLiteral("\n");
    }

    // As in the generator above: count must not be 0, and the draws are the same at every run.
    std::size_t pick(std::size_t count) { return std::size_t(m_random() % count); }

    // A seed of its own, so changes to the other generator leave these statements as they are.
    std::mt19937 m_random{20261218};
};

// The counterpart of the test before: a masker that hid too much would pass that one and fail
// here. It matters because a statement taken from the history is run again, and a mask in its data
// would change what it does.
TEST(SecretMask, DataWithoutASecretComesBackAsWritten)
{
    DataGenerator generator;
    for (int round = 0; round < 6000; ++round) {
        const QString statement = generator.statement();
        // The text must match exactly, blanks and line breaks included.
        ASSERT_EQ(Module1::maskSecrets(statement).toStdString(), statement.toStdString());
        // The statement itself is the expected masked text, so shortened readings are also checked
        // for masks they should not show.
        expectStartsOfTheMaskedText(statement, statement);
    }
}

// A caption shows a stretch of the masked text: cut into a mask, past a long one, or past a
// word held back until the end shows whether it is the password.
TEST(SecretMask, ACaptionShowsTheMaskedText)
{
    // The excerpt's positions count in the masked text, not in the original. In PastALongPassword
    // the 5000 characters of the password take up eight places, so the next line already shows
    // within 30 characters.
    const struct {
        const char* name;
        QString text;
        // Counted from 0: in "alter user x" position 9 is the r of "user", the tenth character,
        // which is where that case's excerpt begins.
        qsizetype from;
        // The dots come on top of this length. In CutOneCharacterIntoTheMask the words before the
        // password take 27 characters, so 28 leaves room for a single star.
        qsizetype length;
        // Each expected text ends in dots, also where nothing was cut off, as with the short login
        // and the empty text.
        QString excerpt;
    } cases[] = {
        {"Login", "connect scott/tiger@orcl", 0, 30, "connect scott/********@orcl..."},
        {"CutOneCharacterIntoTheMask", "alter user x identified by T9", 0, 28, "alter user x identified by *..."},
        {"FromTheTenthCharacter", "alter user x identified by T9 account unlock", 9, 30, "r x identified by ******** acc..."},
        {"PastALongPassword", "connect a/" + QString(5000, u'x') + "\nselect 1 from dual", 0, 30,
         "connect a/********\nselect 1 fr..."},
        {"ValuesThatIsThePassword", "create user u identified by values /*" + blanks(5000) + "*/", 0, 30,
         "create user u identified by **..."},
        {"ValuesBeforeThePassword", "create user u identified by values /*" + blanks(5000) + "*/ 'S:1A2B'", 0, 30,
         "create user u identified by va..."},
        {"OpenCommentSwallowingTheRest", "alter user u identified by /*" + blanks(5000) + "Pw1", 0, 30,
         "alter user u identified by ***..."},
        {"Empty", "", 0, 30, "..."},
    };
    // The two VALUES cases differ only behind a comment of 5000 blanks. With nothing after it
    // VALUES is the password and shows as "**"; with a literal after it VALUES is a keyword and
    // shows as "va". The excerpt of 30 characters therefore depends on text far beyond its own
    // end.
    for (const auto& c : cases)
        EXPECT_EQ(Module1::statementExcerpt(c.text, c.from, c.length).toStdString(), c.excerpt.toStdString()) << c.name;
}

// A caption reads the text only as far as what it shows needs: a script a hundred times longer
// costs it no more.
TEST(SecretMask, ACaptionReadsOnlyTheStartItShows)
{
    // Each line holds a semicolon inside a literal and a comment, so finding where statements end
    // takes real reading.
    const QString script = QStringLiteral("insert into t values (1, 'a;b'); -- one row\n");
    // The password is much longer than any excerpt asked for here, so the reading has to go past
    // it to find what follows the mask.
    const QString login = QStringLiteral("connect scott/") + QString(2000, u'x') + QStringLiteral("\n");
    // Runs once with the plain script and once with the login in front of it.
    for (const QString& start : {QString(), login}) {
        // 1000 lines against 100000 below: work that grew with the text would differ about a
        // hundredfold.
        const QString shorter = start + script.repeated(1000);
        const QString longer = start + script.repeated(100000);
        for (const qsizetype length : {30, 39, 79}) {
            // The count does not depend on the machine's speed, so it can be compared for
            // equality, which a measured time could not.
            EXPECT_EQ(Module1::maskingWork(shorter, length), Module1::maskingWork(longer, length)) << length;
            // Equal work alone would not show a short reading if both were large. Less than one
            // step per character of the shorter text means that not even this one was read to its
            // end.
            EXPECT_LT(Module1::maskingWork(longer, length), shorter.size()) << length;
        }
    }
}

// However a long text nests its comments, literals and quotes, it is read in a few passes: a
// reading that went back over the rest of the text for each of them would read each character
// thousands of times here.
TEST(SecretMask, LongTextsAreReadInAFewPasses)
{
    // Repeats a piece of plain ASCII text; the pieces are chosen so that each copy opens or
    // resembles something the reader has to look at again.
    const auto times = [](const char* piece, int count) { return QString::fromLatin1(piece).repeated(count); };
    const struct {
        const char* name;
        // Most cases hold one awkward piece tens of thousands of times. A reader that looked ahead
        // to the end of the text at each copy would need billions of steps, while one that
        // remembers what it found stays near the text's length.
        QString statement;
        // Long inputs still have an exact result. In WalletOptions the third word after
        // -createCredential is the password, whatever it looks like, so the 50000 copies fall into
        // groups of four with one mask each, 12500 in all. In LoginsHoldingEquals only the first
        // login belongs to sqlplus; the other 49999 are its arguments and stay.
        QString written;
    } cases[] = {
        {"DashesInALineComment", "-- " + times("-", 200000) + "\nalter user a identified by Pw1",
         "-- " + times("-", 200000) + "\nalter user a identified by ********"},
        {"CommentOpenersInAnOpenComment", "select 1 from dual " + times("/* -- ", 50000),
         "select 1 from dual " + times("/* -- ", 50000)},
        {"ConnectLinesWithCommentOpeners", times("connect a/b/*\n", 20000), times("connect a/********\n", 20000)},
        {"ConnectLinesWithQuotes", times("connect a/O'B\n", 20000), times("connect a/********\n", 20000)},
        {"ConnectLinesWithOpenQuotedUsers", times("conn \"a/b\n", 20000), times("conn ********\n", 20000)},
        {"ManyLiterals", "select " + times("'a', ", 50000) + "'x' from dual",
         "select " + times("'a', ", 50000) + "'x' from dual"},
        {"SlashesWithoutAnAt", "select " + times("a/", 100000) + "b from dual", "select " + times("a/", 100000) + "b from dual"},
        {"SlashesBeforeOneAt", times("a/", 100000) + "b@db", times("a/", 100000) + "b@db"},
        {"ProgramNamesInArguments", "host expdp " + times("x=exp ", 50000) + "system/Pw1",
         "host expdp " + times("x=exp ", 50000) + "system/********"},
        {"ProgramNames", times("exp a ", 50000) + "\n", times("exp a ", 50000) + "\n"},
        {"ProgramCommandLines", times("host sqlplus ", 100000), times("host sqlplus ", 100000)},
        {"ConnectWords", times("connect ", 100000), times("connect ", 100000)},
        {"LoginsQuotedWhole", times("host sqlplus \"/ as sysdba\" ", 50000), times("host sqlplus \"/ as sysdba\" ", 50000)},
        {"QuotedPasswordJoinedOn", "execute immediate 'alter user a identified by \"' " + times("|| 'x' ", 50000),
         "execute immediate 'alter user a identified by ********' " + times("|| '********' ", 50000)},
        // The last ';' ends the command: it stays.
        {"ConnectPasswordsWithSemicolons", "connect a/" + times("p;", 100000) + "\n",
         "connect a/********;\n"},
        {"RunOfSemicolonsInAPassword", "connect a/" + times(";", 200000) + "x", "connect a/********"},
        {"SemicolonsInAHostLogin", "host sqlplus a/" + times("b;", 100000) + "x", "host sqlplus a/********"},
        {"CredentialCalls", times("create_credential('c', 'u', 'p'); ", 20000),
         times("create_credential('c', 'u', '********'); ", 20000)},
        {"SmtpAuthWords", times("utl_smtp . auth ", 50000), times("utl_smtp . auth ", 50000)},
        {"PasswordArguments", times("password => 'p' || ", 30000), times("password => '********' || ", 30000)},
        {"SqlplusOptions", "host sqlplus " + times("-s ", 50000) + "a/b", "host sqlplus " + times("-s ", 50000) + "a/********"},
        {"LoginsHoldingEquals", "host sqlplus " + times("u/a=b ", 50000), "host sqlplus u/******** " + times("u/a=b ", 49999)},
        {"WalletOptions", "host mkstore " + times("-createCredential ", 50000),
         "host mkstore " + times("-createCredential -createCredential -createCredential ******** ", 12500)},
        {"HostWordsOnALine", "host " + times("host ", 100000), "host " + times("host ", 100000)},
        {"HostLines", times("host x\n", 100000), times("host x\n", 100000)},
        {"BangLines", times("!\n", 100000), times("!\n", 100000)},
        {"QuotedProgramPaths", "host " + times("\"/bin/sqlplus\" ", 50000), "host " + times("\"/bin/sqlplus\" ", 50000)},
        {"QuotedProgramPathsInALiteral", "select '" + times("\"/bin/sqlplus\" ", 50000) + "' from dual",
         "select '" + times("\"/bin/sqlplus\" ", 50000) + "' from dual"},
        {"RunOfDoubleQuotes", "select '" + times("\"", 200000) + "' from dual", "select '" + times("\"", 200000) + "' from dual"},
        {"RunsOfDoubleQuotesAroundAWord", "select '" + times("\"", 100000) + "x" + times("\"", 100000) + "' from dual",
         "select '" + times("\"", 100000) + "x" + times("\"", 100000) + "' from dual"},
        {"ManyClauses", times("alter user a identified by Pw1 replace Old1;\n", 10000),
         times("alter user a identified by ******** replace ********;\n", 10000)},
    };
    // Nesting deeper than any script's: only the secret's absence is checked.
    const QString deep[] = {
        times("q'[", 50000) + "alter user a identified by Zx9",
        "select '" + times("''", 100000) + " identified by Zx9' from dual",
        times("'/*", 50000) + " identified by Zx9",
        times("-- '", 50000) + " connect a/Zx9",
    };
    // A character is read once by each layer it stands in, and a few more times by the looks
    // ahead that tell where a login or a secret ends.
    constexpr qsizetype fewPasses = 16;
    for (const auto& c : cases) {
        // The result is checked along with the work, so a reader cannot meet the limit by giving
        // up early.
        EXPECT_EQ(Module1::maskSecrets(c.statement), c.written) << c.name;
        // The limit grows with the text and not with its square. For the run of semicolons, 200011
        // characters allow about 3.2 million steps, while going over the rest at each semicolon
        // would take some 20 billion.
        EXPECT_LE(Module1::maskingWork(c.statement), fewPasses * c.statement.size()) << c.name;
    }
    for (const QString& statement : deep) {
        // The message shows the first 40 characters only, enough to tell which of the unnamed
        // texts failed without printing all of it.
        EXPECT_FALSE(Module1::maskSecrets(statement).contains(QStringLiteral("Zx9"))) << statement.left(40).toStdString();
        // Depth must not cost more than length: each of these texts opens tens of thousands of
        // layers, and the same limit of passes applies as above.
        EXPECT_LE(Module1::maskingWork(statement), fewPasses * statement.size()) << statement.left(40).toStdString();
    }
}

} // namespace
