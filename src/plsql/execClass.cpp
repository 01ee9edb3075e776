// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/execClass.h"

#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"

#include <QStringList>

namespace {

// Only the top-level arguments (data_level 0) and only the first overload: the parts of
// composite arguments and a second overload's arguments would make a call no overload takes.
const QString packageArgumentsQuery = QStringLiteral(
    "SELECT /*+ index(aa) index(ao) */ ao.object_type, aa.argument_name, aa.data_type, aa.data_length, "
    "aa.position, aa.overload, aa.type_owner, aa.type_name, aa.type_subname "
    "FROM SYS.ALL_ARGUMENTS aa, SYS.ALL_OBJECTS ao "
    "WHERE aa.object_id = ao.object_id AND aa.owner = ao.owner AND aa.package_name = :pkgName "
    "AND aa.object_name = :procName AND aa.owner = :pkgOwner AND aa.data_level = 0 "
    "ORDER BY aa.overload, aa.position");
const QString procedureArgumentsQuery = QStringLiteral(
    "SELECT /*+ index(aa) index(ao) */ ao.object_type, aa.argument_name, aa.data_type, aa.data_length, "
    "aa.position, aa.overload, aa.type_owner, aa.type_name, aa.type_subname "
    "FROM SYS.ALL_ARGUMENTS aa, SYS.ALL_OBJECTS ao "
    "WHERE aa.object_id = ao.object_id AND aa.owner = ao.owner AND aa.package_name IS NULL "
    "AND aa.object_name = :procName AND aa.owner = :procOwner AND aa.data_level = 0 "
    "ORDER BY aa.overload, aa.position");

// The variable that receives a function's return value.
const QString resultName = QStringLiteral("RETURN_VALUE");

struct ArgumentRows {
    QString objectType;
    QList<execClass::Argument> args;
};

ArgumentRows readArguments(const QString& sql, const db::ConnectionPtr& conn, const Module1::BindValues& binds)
{
    const auto rs = Module1::openQuery(sql, conn, binds);
    ArgumentRows rows;
    if (rs->rowCount() == 0)
        return rows;
    const auto text = [&rs](qsizetype row, const char* column) {
        return Module1::valueText(rs->value(row, QLatin1String(column)));
    };
    rows.objectType = text(0, "OBJECT_TYPE");
    const QString firstOverload = text(0, "OVERLOAD");
    for (qsizetype row = 0; row < rs->rowCount(); ++row) {
        if (text(row, "OVERLOAD") != firstOverload)
            break;
        execClass::Argument arg;
        arg.name = text(row, "ARGUMENT_NAME");
        arg.dataType = text(row, "DATA_TYPE");
        arg.dataLength = text(row, "DATA_LENGTH");
        arg.isResult = arg.name.isEmpty() && text(row, "POSITION") == QLatin1String("0");
        arg.typeOwner = text(row, "TYPE_OWNER");
        arg.typeName = text(row, "TYPE_NAME");
        arg.typeSubname = text(row, "TYPE_SUBNAME");
        rows.args.append(arg);
    }
    return rows;
}

using Declare = QString (*)(const execClass::Argument&);

const QString refCursor = QStringLiteral("REF CURSOR");

// Records and index-by tables exist only as types declared in a package, so they are named by
// package and type (TYPE_NAME and TYPE_SUBNAME).
bool isPackageOnlyKind(const QString& dataType)
{
    return dataType == QLatin1String("PL/SQL RECORD") || dataType == QLatin1String("PL/SQL TABLE");
}

// The dictionary spells some of PL/SQL's own types with words a declaration does not take.
QString plsqlSpelling(const QString& dataType)
{
    if (dataType == refCursor)
        return QStringLiteral("SYS_REFCURSOR");
    if (dataType == QLatin1String("PL/SQL BOOLEAN"))
        return QStringLiteral("BOOLEAN");
    if (dataType == QLatin1String("PL/SQL PLS INTEGER"))
        return QStringLiteral("PLS_INTEGER");
    if (dataType == QLatin1String("PL/SQL BINARY INTEGER"))
        return QStringLiteral("BINARY_INTEGER");
    return dataType;
}

const QString opaqueKind = QStringLiteral("OPAQUE/XMLTYPE");
const QStringList sysOpaqueTypes{QStringLiteral("XMLTYPE"), QStringLiteral("ANYDATA"), QStringLiteral("ANYTYPE"),
                                 QStringLiteral("ANYDATASET")};

// The dictionary's words for an opaque type: its own OPAQUE/XMLTYPE, or the type's name.
bool isOpaqueKind(const QString& dataType)
{
    return dataType == opaqueKind || sysOpaqueTypes.contains(dataType);
}

// The schema to name the argument's type with. The dictionary names SYS's opaque types
// (XMLTYPE, the ANY types) and other types reached through a public synonym with the owner
// PUBLIC, which is no schema: SYS's own are named SYS (a namesake in the caller's schema cannot
// hide them), another by its synonym alone.
QString typeSchema(const execClass::Argument& arg)
{
    const bool viaSynonym = arg.typeOwner.isEmpty() || arg.typeOwner == QLatin1String("PUBLIC");
    if (viaSynonym && sysOpaqueTypes.contains(arg.typeName))
        return QStringLiteral("SYS");
    return arg.typeOwner == QLatin1String("PUBLIC") ? QString() : arg.typeOwner;
}

QString namedType(const execClass::Argument& arg)
{
    QStringList parts;
    const QString schema = typeSchema(arg);
    for (const QString* part : {&schema, &arg.typeName, &arg.typeSubname}) {
        if (!part->isEmpty())
            parts << Module1::quoteIdentifier(*part);
    }
    const QString name = parts.join(QLatin1Char('.'));
    return arg.dataType == QLatin1String("REF") ? QStringLiteral("REF ") + name : name;
}

// The type of the argument's variable: for an object, collection, record, REF or opaque type its
// named type (throws when the dictionary gives none for a kind that has no default), else
// PL/SQL's word for the data type; a weak cursor takes any REF CURSOR.
QString declaredType(const execClass::Argument& arg)
{
    if (!execClass::isComposite(arg.dataType))
        return plsqlSpelling(arg.dataType);
    // An opaque type the dictionary names by its kind alone; OPAQUE/XMLTYPE is XMLTYPE.
    if (isOpaqueKind(arg.dataType) && arg.typeName.isEmpty())
        return QStringLiteral("SYS.") + (arg.dataType == opaqueKind ? QStringLiteral("XMLTYPE") : arg.dataType);
    if (!arg.typeName.isEmpty() && (!isPackageOnlyKind(arg.dataType) || !arg.typeSubname.isEmpty()))
        return namedType(arg);
    const QString what = arg.isResult ? QStringLiteral("the return value") : QStringLiteral("the argument ") + arg.name;
    throw execClass::Undeclarable(
        QStringLiteral("No variable can be declared for %1: the dictionary gives no type name for its %2.")
            .arg(what, arg.dataType)
            .toStdString());
}

// A cursor variable, a record and an index-by table cannot be set to NULL; they start empty.
bool takesNull(const execClass::Argument& arg)
{
    return arg.dataType != refCursor && !isPackageOnlyKind(arg.dataType);
}

// Types a PL/SQL variable cannot be declared without a length, or (CHAR, NCHAR) would hold one
// character only.
bool needsLength(const QString& dataType)
{
    static const QStringList types{QStringLiteral("VARCHAR2"), QStringLiteral("NVARCHAR2"), QStringLiteral("RAW"),
                                   QStringLiteral("CHAR"), QStringLiteral("NCHAR")};
    return types.contains(dataType);
}

// Only character and RAW variables take a length: the dictionary's data_length of a NUMBER
// (22) or TIMESTAMP (11) is its storage size, and as a precision it would round or be refused.
QString packageDeclaration(const execClass::Argument& arg)
{
    static const QStringList sized200{QStringLiteral("VARCHAR2"), QStringLiteral("CHAR"), QStringLiteral("RAW")};
    static const QStringList ownLength{QStringLiteral("NVARCHAR2"), QStringLiteral("NCHAR")};
    if (sized200.contains(arg.dataType) || (ownLength.contains(arg.dataType) && arg.dataLength.isEmpty()))
        return arg.dataType + QStringLiteral(" ( 200 ) ;");
    if (ownLength.contains(arg.dataType))
        return arg.dataType + QStringLiteral(" ( ") + arg.dataLength + QStringLiteral(") ;");
    return declaredType(arg) + QStringLiteral(" ;");
}

QString procedureDeclaration(const execClass::Argument& arg)
{
    if (needsLength(arg.dataType))
        return arg.dataType + QStringLiteral("(200);");
    return declaredType(arg) + QLatin1Char(';');
}

// The shared layout: declarations, NULL assignments and the call, or the three-line block
// when there is nothing to declare.
QString layoutBlock(const QString& callName, const QList<execClass::Argument>& args, Declare declare,
                    bool parenthesesWhenBlank)
{
    QStringList names;
    bool hasResult = false;
    for (const auto& arg : args) {
        if (arg.isResult)
            hasResult = true;
        else
            names << arg.name;
    }
    const QString list = names.join(QLatin1Char(','));
    const bool blank = list.trimmed().isEmpty();
    QString call = callName;
    if (!blank || parenthesesWhenBlank)
        call += QLatin1Char('(') + list + QLatin1Char(')');
    call += QLatin1Char(';');
    if (hasResult)
        call = resultName + QStringLiteral(" := ") + call;

    if (blank && !hasResult)
        return QStringLiteral("BEGIN\n") + call + QStringLiteral("\nEND;\n");

    QString block = QStringLiteral("DECLARE \n");
    for (const auto& arg : args)
        block += (arg.isResult ? resultName : arg.name) + QStringLiteral("   ") + declare(arg) + QLatin1Char('\n');
    block += QStringLiteral("\nBEGIN\n");
    for (const auto& arg : args) {
        if (!arg.isResult && takesNull(arg))
            block += arg.name + QStringLiteral(" :=  NULL ;\n");
    }
    block += QLatin1Char('\n') + call + QStringLiteral("\nEND;\n");
    return block;
}

} // namespace

bool execClass::isComposite(const QString& dataType)
{
    static const QStringList kinds{QStringLiteral("OBJECT"), QStringLiteral("TABLE"), QStringLiteral("VARRAY"),
                                   QStringLiteral("REF"), QStringLiteral("UNDEFINED")};
    return isPackageOnlyKind(dataType) || isOpaqueKind(dataType) || kinds.contains(dataType);
}

QString execClass::packageBlock(const QString& pkgOwner, const QString& pkgName, const QString& procName,
                                const QString& objectType, const QList<Argument>& args)
{
    const QString callName = objectType == QLatin1String("PACKAGE")
        ? Module1::quoteIdentifier(pkgOwner) + QLatin1Char('.') + Module1::quoteIdentifier(pkgName) + QLatin1Char('.')
            + Module1::quoteIdentifier(procName)
        : procName;
    return layoutBlock(callName, args, packageDeclaration, false);
}

QString execClass::procedureBlock(const QString& procOwner, const QString& procName, const QList<Argument>& args)
{
    const QString callName =
        Module1::quoteIdentifier(procOwner) + QLatin1Char('.') + Module1::quoteIdentifier(procName);
    if (args.isEmpty())
        return QStringLiteral("BEGIN\n") + callName + QStringLiteral(";\nEND;\n");
    return layoutBlock(callName, args, procedureDeclaration, true);
}

void execClass::executePackage(const QString& pkgOwner, const QString& pkgName, const QString& procName,
                               const db::ConnectionPtr& dbcon, QString& retStr) const
{
    const ArgumentRows rows = readArguments(packageArgumentsQuery, dbcon,
                                            {{QStringLiteral("pkgName"), pkgName},
                                             {QStringLiteral("procName"), procName},
                                             {QStringLiteral("pkgOwner"), pkgOwner}});
    if (rows.args.isEmpty())
        return;
    retStr = packageBlock(pkgOwner, pkgName, procName, rows.objectType, rows.args);
}

void execClass::executeProcedure(const QString& procOwner, const QString& procName, const db::ConnectionPtr& dbcon,
                                 QString& retStr) const
{
    const ArgumentRows rows = readArguments(procedureArgumentsQuery, dbcon,
                                            {{QStringLiteral("procName"), procName},
                                             {QStringLiteral("procOwner"), procOwner}});
    retStr = procedureBlock(procOwner, procName, rows.args);
}
