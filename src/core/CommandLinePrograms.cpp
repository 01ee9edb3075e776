// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CommandLinePrograms.h"

#include <QString>

#include <algorithm>
#include <utility>

namespace Module1::commandline {

// Answers, from fixed tables, where a known database program expects a login or a secret among its
// arguments. A reader first turns a name or path into a Program and then asks the other functions
// about each word or option. Keywords match as whole words in any letter case, and a program or
// word not listed gives the negative answer: no program, false or 0.
bool is(QStringView word, const char* keyword)
{
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

std::optional<Program> programNamed(QStringView name)
{
    // The '$' goes before the suffix, so "$sqlplus.exe" is reduced to "sqlplus".
    if (name.startsWith(u'$'))
        name = name.sliced(1);
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    static const std::pair<const char*, Program> programs[] = {
        {"SQLPLUS", Program::SqlPlus},     {"DGMGRL", Program::Broker},   {"EXPDP", Program::DataPump},
        {"IMPDP", Program::DataPump},      {"EXP", Program::DataPump},    {"IMP", Program::DataPump},
        {"SQLLDR", Program::Loader},       {"RMAN", Program::Rman},       {"TKPROF", Program::Tkprof},
        {"ORAPWD", Program::PasswordFile}, {"MKSTORE", Program::Wallet}, {"ORAPKI", Program::Pki}};
    // Whole names are compared, so "EXPDP" is not caught by "EXP" and the order of the table does
    // not matter.
    for (const auto& [programName, program] : programs) {
        if (is(name, programName))
            return program;
    }
    return std::nullopt;
}

std::optional<Program> programAt(QStringView argument)
{
    // Without any slash both searches give -1, so the cut starts at 0 and the whole argument is
    // the name.
    const qsizetype slash = std::max(argument.lastIndexOf(u'/'), argument.lastIndexOf(u'\\'));
    return programNamed(argument.sliced(slash + 1));
}

bool takesLoginByPosition(Program program)
{
    return program == Program::SqlPlus || program == Program::Broker || program == Program::DataPump
        || program == Program::Loader;
}

bool takesValue(Program program, QStringView option)
{
    if (program == Program::Broker)
        return is(option, "-LOGFILE");
    if (program != Program::SqlPlus)
        return false;
    // In "-R 3 login" the 3 belongs to the option; a reader that missed this would take it for the
    // login.
    for (const char* name : {"-C", "-COMPATIBILITY", "-M", "-MARKUP", "-R", "-RESTRICT"}) {
        if (is(option, name))
            return true;
    }
    return false;
}

int secretAfter(Program program, QStringView option)
{
    if (program == Program::Wallet) {
        // Counted from the option itself: alias is 1, user is 2 and the secret is 3. An entry has
        // no user, so its secret is at 2.
        if (is(option, "-CREATECREDENTIAL") || is(option, "-MODIFYCREDENTIAL"))
            return 3;
        if (is(option, "-CREATEENTRY") || is(option, "-MODIFYENTRY"))
            return 2;
    }
    if (program == Program::Pki && (is(option, "-PWD") || is(option, "-OLDPWD") || is(option, "-NEWPWD")))
        return 1;
    return 0;
}

bool isRmanLogin(QStringView word)
{
    return is(word, "TARGET") || is(word, "CATALOG") || is(word, "AUXILIARY");
}

bool takesLoginAs(Program program, QStringView keyword)
{
    switch (program) {
    case Program::Rman:
        return isRmanLogin(keyword);
    case Program::DataPump:
    case Program::Loader:
        return is(keyword, "USERID");
    case Program::Tkprof:
        return is(keyword, "EXPLAIN");
    default:
        return false;
    }
}

bool takesSecretAs(Program program, QStringView keyword)
{
    return (program == Program::PasswordFile && is(keyword, "PASSWORD"))
        || (program == Program::DataPump && is(keyword, "ENCRYPTION_PASSWORD"));
}

} // namespace Module1::commandline
