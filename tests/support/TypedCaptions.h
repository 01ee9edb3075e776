// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Statements as a person types them into an SQL editor, with what the window's caption shows of
// them after a run (written by hand): the first 30 characters of the text with its passwords
// masked, line breaks as blanks, then "...".

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

namespace test {

struct TypedCaption {
    const char* name;
    QStringList typed;   // one line each, Return between them
    QString excerpt;     // what follows "USER@DB - SQL Editor: "
};

inline void PrintTo(const TypedCaption& typed, std::ostream* out)
{
    *out << typed.name;
}

inline std::vector<TypedCaption> typedCaptions()
{
    return {
        {"alterUser", {"alter user x identified by T9"}, "alter user x identified by ***..."},
        {"passwordCutAtThirty", {"create user b identified by Secret2"}, "create user b identified by **..."},
        {"connectLine", {"connect scott/tiger@orcl"}, "connect scott/********@orcl..."},
        {"connectThenQuery", {"connect scott/tiger", "select 1 from dual"}, "connect scott/******** select ..."},
        {"longStatement", {"select empno, ename from emp where deptno = 10"}, "select empno, ename from emp w..."},
        {"shortStatement", {"select * from dual"}, "select * from dual..."},
        {"programNameAsAFunction", {"select exp (sal)/12 from emp"}, "select exp (sal)/12 from emp..."},
        {"numbersInData", {"select 'exp 12/25' from dual"}, "select 'exp 12/25' from dual..."},
        {"passwordHoldingAnEquals", {"host sqlplus u/a=b"}, "host sqlplus u/********..."},
        {"programByQuotedPath", {"host \"/u01/bin/sqlplus\" u/p@db"}, "host \"/u01/bin/sqlplus\" u/****..."},
        {"passwordFile", {"host orapwd file=pw password=Pw1"}, "host orapwd file=pw password=*..."},
        {"connectEndedBySemicolon", {"connect u/p;"}, "connect u/********;..."},
        {"programByItsPath", {"/u01/bin/expdp system/Pw1 directory=d"}, "/u01/bin/expdp system/********..."},
        {"variableNamedLikeAProgram", {"begin exp := total/count; end;"}, "begin exp := total/count; end;..."},
        // The caption shows what stands behind a password longer than itself.
        {"passwordLongerThanTheCaption", {"connect scott/Abcdefghij0123456789Abcdefghij0123456789", "select 1 from dual"},
         "connect scott/******** select ..."},
    };
}

} // namespace test
