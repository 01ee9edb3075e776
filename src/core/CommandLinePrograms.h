// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <optional>

// The programs a DBA runs on the database host that take a login or a secret on their command
// line, and how each takes it: how the secret masking reads their command lines.
namespace Module1::commandline {

enum class Program {
    SqlPlus,       // [options] login [@script ...]
    Broker,        // dgmgrl [options] login [command]
    DataPump,      // expdp, impdp, exp, imp: login or USERID=login, then KEYWORD=value
    Loader,        // sqlldr: the same
    Rman,          // TARGET / CATALOG / AUXILIARY login
    Tkprof,        // trace file, output file, then KEYWORD=value with EXPLAIN=login
    PasswordFile,  // orapwd: KEYWORD=value with PASSWORD=secret
    Wallet,        // mkstore: -createCredential alias user secret, -createEntry alias secret
    Pki            // orapki: -pwd secret
};

// Whether the word is the keyword, in any letter case.
bool is(QStringView word, const char* keyword);

// The program of that name, with or without ".exe" and a '$' before it.
std::optional<Program> programNamed(QStringView name);
// A program named by its path, as a shell or a job gives it: "/u01/app/bin/expdp".
std::optional<Program> programAt(QStringView argument);

// Whether its first argument that is neither an option nor KEYWORD=value is the login.
bool takesLoginByPosition(Program program);
// Whether the option's value follows it as an argument of its own.
bool takesValue(Program program, QStringView option);
// How many arguments on from the option its secret stands; 0 when it brings none.
int secretAfter(Program program, QStringView option);
// RMAN's TARGET, CATALOG and AUXILIARY: a login follows.
bool isRmanLogin(QStringView word);
// Whether KEYWORD= gives a login (USERID=user/password) or a secret (PASSWORD=secret).
bool takesLoginAs(Program program, QStringView keyword);
bool takesSecretAs(Program program, QStringView keyword);

} // namespace Module1::commandline
