// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Statements that carry a password where a DBA's script puts one (dynamic SQL, a q-quote, a
// commented-out CONNECT, a password holding a quote or a comment mark, a database link with
// comments between its words, a program's command line, a login quoted whole, a credential
// call, the tools a DBA runs on the database host), and statements whose code and data hold
// none, as a person types them into an SQL editor, with the lines the history file must show
// for each (written by hand).

#include "support/EventLoop.h"
#include "support/Input.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace test {

struct TypedSecret {
    const char* name;
    QStringList typed;     // one line each, Return between them
    QStringList written;   // the statement's lines in the history record
};

inline void PrintTo(const TypedSecret& secret, std::ostream* out)
{
    *out << secret.name;
}

inline std::vector<TypedSecret> typedSecrets()
{
    return {
        {"executeImmediate",
         {"begin execute immediate 'alter user scott identified by Tiger42'; end;"},
         {"begin execute immediate 'alter user scott identified by ********'; end;"}},
        {"qQuote",
         {"begin execute immediate q'[alter user scott identified by Tiger42]'; end;"},
         {"begin execute immediate q'[alter user scott identified by ********]'; end;"}},
        {"commentedOutConnect",
         {"-- conn system/manager@orcl as sysdba", "select 1 from dual"},
         {"-- conn system/********@orcl as sysdba", "select 1 from dual"}},
        {"passwordHoldingAnApostrophe",
         {"connect scott/O'Brien1", "create user b identified by Secret2"},
         {"connect scott/********", "create user b identified by ********"}},
        {"passwordHoldingADoubleQuote",
         {"connect scott/ab\"cd", "create user b identified by Secret2"},
         {"connect scott/********", "create user b identified by ********"}},
        {"passwordHoldingACommentOpener",
         {"connect scott/a/*b", "create user b identified by Secret2"},
         {"connect scott/********", "create user b identified by ********"}},
        {"databaseLinkWithComments",
         {"create database link l connect to/*x*/u2/*x*/identified by Pw1 using 'db'"},
         {"create database link l connect to/*x*/u2/*x*/identified by ******** using 'db'"}},
        {"programLoginsWithoutADatabase",
         {"host expdp system/Manager1 directory=dump_dir", "host rman target sys/Pw1 catalog rco/Pw2@cat"},
         {"host expdp system/******** directory=dump_dir", "host rman target sys/******** catalog rco/********@cat"}},
        {"loginQuotedWhole",
         {"host sqlplus \"sys/Pw1@db as sysdba\" @x.sql"},
         {"host sqlplus \"sys/********@db as sysdba\" @x.sql"}},
        {"credentialCall",
         {"begin dbms_credential.create_credential('c', 'u', 'Pw1'); end;"},
         {"begin dbms_credential.create_credential('c', 'u', '********'); end;"}},
        {"twoConnectsOnALine", {"CONNECT a/p1;CONNECT b/p2"}, {"CONNECT a/********;CONNECT b/********"}},
        {"joinedQuotedPassword",
         {"execute immediate 'alter user x identified by \"' || 'Pw1' || '\"'"},
         {"execute immediate 'alter user x identified by ********' || '********' || '\"'"}},
        {"passwordsHoldingAnEquals",
         {"host sqlplus u/a=b", "host expdp system/Pw=1 directory=d",
          "begin dbms_scheduler.create_job('j', 'EXECUTABLE', '/u01/bin/expdp system/Pw=1 directory=d'); end;"},
         {"host sqlplus u/********", "host expdp system/******** directory=d",
          "begin dbms_scheduler.create_job('j', 'EXECUTABLE', '/u01/bin/expdp system/******** directory=d'); end;"}},
        {"programsNamedByQuotedPaths",
         {"host \"/opt/oracle/bin/sqlplus\" u/p@db", "host 'C:\\app\\oracle\\bin\\sqlplus.exe' u/p@db"},
         {"host \"/opt/oracle/bin/sqlplus\" u/********@db", "host 'C:\\app\\oracle\\bin\\sqlplus.exe' u/********@db"}},
        {"hostTools",
         {"host orapwd file=orapwORCL password=Pw1 entries=10", "host tkprof x.trc y.prf explain=scott/tiger sys=no",
          "host mkstore -wrl /u01/wallet -createCredential orcl system Pw1",
          "host orapki wallet create -wallet /u01/wallet -pwd Pw1 -auto_login"},
         {"host orapwd file=orapwORCL password=******** entries=10", "host tkprof x.trc y.prf explain=scott/******** sys=no",
          "host mkstore -wrl /u01/wallet -createCredential orcl system ********",
          "host orapki wallet create -wallet /u01/wallet -pwd ******** -auto_login"}},
        {"smtpAuthentication",
         {"begin r := utl_smtp.auth(c, 'u', 'Pw1', utl_smtp.all_schemes); end;"},
         {"begin r := utl_smtp.auth(c, 'u', '********', utl_smtp.all_schemes); end;"}},
        {"connectEndedBySemicolon", {"connect u/p;"}, {"connect u/********;"}},
        {"programsNamedByTheirPaths",
         {"/u01/app/oracle/bin/expdp system/Pw1 directory=d", "C:\\oracle\\bin\\sqlplus.exe u/Pw2"},
         {"/u01/app/oracle/bin/expdp system/******** directory=d", "C:\\oracle\\bin\\sqlplus.exe u/********"}},
        // Data with no secret in it is kept as written.
        {"pathsAndUrlsLeftAsWritten",
         {"insert into assets values ('img/logo@2x.png', 'https://example.com/users/bob@home')"},
         {"insert into assets values ('img/logo@2x.png', 'https://example.com/users/bob@home')"}},
        {"likePatternsLeftAsWritten",
         {"select * from docs where path like 'docs/readme@v2%' or note like '%identified by%'"},
         {"select * from docs where path like 'docs/readme@v2%' or note like '%identified by%'"}},
        // A program's name in code is a function or a column; numbers and quotes in data are data.
        {"programNamesInCodeLeftAsWritten",
         {"select exp (sal)/12, exp (2)/3, exp ||'/'|| imp from emp"},
         {"select exp (sal)/12, exp (2)/3, exp ||'/'|| imp from emp"}},
        {"variablesNamedLikeProgramsLeftAsWritten",
         {"begin", "exp := total/count;", "imp := a/b;", "end;"},
         {"begin", "exp := total/count;", "imp := a/b;", "end;"}},
        {"secretTableLeftAsWritten", {"update secret set a = 1"}, {"update secret set a = 1"}},
        {"numbersAndQuotesInDataLeftAsWritten",
         {"insert into notes values ('connect 3/4 nodes to rack@b2', 'exp 12/25', '\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"')"},
         {"insert into notes values ('connect 3/4 nodes to rack@b2', 'exp 12/25', '\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"')"}},
    };
}

// Types the lines where the keyboard is, key by key from the event loop, Return between them.
inline void typeLines(const QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            fromEventLoop([] { pressWhereTheKeyboardIs({Qt::Key_Return}); });
        for (const QChar c : lines[i])
            fromEventLoop([c] { typeWhereTheKeyboardIs(QString(c)); });
    }
}

// Types the lines over all the focused editor holds, as a person does: Ctrl+A, Delete, the lines.
inline void typeOverTheEditor(const QStringList& lines)
{
    fromEventLoop([] { pressWhereTheKeyboardIs({Qt::ControlModifier | Qt::Key_A, QKeyCombination(Qt::Key_Delete)}); });
    typeLines(lines);
}

} // namespace test
