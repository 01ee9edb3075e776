// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/DescribeName.h"

#include "core/DescribeOpener.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "db/Recordset.h"
#include "platform/Ui.h"

#include <algorithm>
#include <array>

namespace sqleditor {

namespace {

// The type of an object of the owner, or TABLESPACE / USER for those names.
const QString kObjectType = QStringLiteral(
    "select object_type from all_objects where object_name = :name and owner = :owner "
    "union select 'TABLESPACE' from user_tablespaces where tablespace_name = :name "
    "union select 'USER' from all_users where username = :name");
// What a PUBLIC synonym of the name stands for.
const QString kPublicSynonymTarget = QStringLiteral(
    "select o.object_type, s.table_name, s.table_owner from sys.all_synonyms s, sys.all_objects o "
    "where s.owner = 'PUBLIC' and s.synonym_name = :name "
    "and s.table_name = o.object_name and s.table_owner = o.owner");

// describeName opens nothing for a type outside this list, for example PACKAGE BODY. The
// comparison is exact, so the entries must be spelled in upper case as the dictionary returns
// them.
const std::array<const char*, 14> describedTypes{
    "TABLE",     "VIEW",      "SYNONYM", "FUNCTION", "INDEX",             "TRIGGER",       "SEQUENCE",
    "USER",      "TABLESPACE", "PROCEDURE", "PACKAGE", "MATERIALIZED VIEW", "DATABASE LINK", "TYPE",
};

// Lower is meant first; see describedType.
int meantRank(const QString& type)
{
    // These types share rank 1, so between two of them the order of the rows decides.
    static const std::array<const char*, 8> ownNamespace{"TABLE",     "VIEW",     "SYNONYM", "SEQUENCE",
                                                         "PROCEDURE", "FUNCTION", "PACKAGE", "TYPE"};
    // The dictionary lists a materialized view together with a TABLE of the same name. Rank 0 puts
    // it ahead of that table, which has rank 1.
    if (type == QLatin1String("MATERIALIZED VIEW"))
        return 0;
    const auto isOwn = [&type](const char* own) { return type == QLatin1String(own); };
    if (std::any_of(ownNamespace.begin(), ownNamespace.end(), isOwn))
        return 1;
    if (type == QLatin1String("TABLESPACE"))
        return 3;
    if (type == QLatin1String("USER"))
        return 4;
    // Whatever is not named above, such as INDEX, TRIGGER or PACKAGE BODY, still comes before a
    // tablespace or a user.
    return 2;
}

void unableToIdentify(QWidget* parent)
{
    platform::ui::msgBox(parent, QStringLiteral("Unable to identify the object"), platform::ui::Buttons::Ok,
                         platform::ui::Icon::Information, QStringLiteral("Tavik: Sql Windown Message"));
}

} // namespace

QString describedType(const db::Recordset& types)
{
    QString meant;
    for (qsizetype row = 0; row < types.rowCount(); ++row) {
        const QString type = Module1::valueText(types.value(row, 0));
        // The strict comparison keeps the earlier row on a tie. For INDEX, TABLE, USER the ranks
        // are 2, 1, 4: INDEX is taken first, TABLE replaces it, and USER does not replace TABLE.
        if (meant.isEmpty() || meantRank(type) < meantRank(meant))
            meant = type;
    }
    return meant;
}

bool hasDescribeTab(const QString& objectType)
{
    return std::any_of(describedTypes.begin(), describedTypes.end(),
                       [&objectType](const char* type) { return objectType == QLatin1String(type); });
}

void describeName(const QString& word, const DescribeSource& source, QWidget* parent)
{
    try {
        QString owner = source.userName;
        QString name = word;
        // Only the first dot splits the word: "scott.emp" gives owner "scott" and name "emp",
        // while "a.b.c" gives owner "a" and name "b.c". Without a dot the owner is the login's
        // user name.
        if (const qsizetype dot = word.indexOf(QLatin1Char('.')); dot >= 0) {
            owner = word.left(dot);
            name = word.mid(dot + 1);
        }
        // The request carries the owner twice: user keeps the spelling as typed or logged in, such
        // as "scott", while owner gets the upper-case form the lookup needs, "SCOTT".
        const QString ownerAsTaken = owner;
        owner = owner.toUpper();
        name = name.toUpper();
        // An empty word or one that ends in its only dot, such as "scott.", stops here before any
        // query is run.
        if (name.isEmpty()) {
            unableToIdentify(parent);
            return;
        }

        DescribeRequest request;
        const auto types = Module1::openQuery(kObjectType, source.connection,
                                              {{QStringLiteral("name"), name}, {QStringLiteral("owner"), owner}});
        if (types->rowCount() > 0) {
            // Once the first lookup finds something, PUBLIC synonyms are not tried, even if the
            // type found turns out to have no tab.
            request.typeWord = describedType(*types);
            request.user = ownerAsTaken;
        } else {
            // The owner typed before a dot plays no part here.
            const auto target =
                Module1::openQuery(kPublicSynonymTarget, source.connection, {{QStringLiteral("name"), name}});
            if (target->rowCount() == 0) {
                unableToIdentify(parent);
                return;
            }
            // From here on the request describes the synonym's target: its type, name and owner
            // replace what was typed. Only the first row is used.
            request.typeWord = Module1::valueText(target->value(0, 0));
            name = Module1::valueText(target->value(0, 1));
            owner = Module1::valueText(target->value(0, 2));
            request.user = owner;
            request.viaPublicSynonym = true;
        }
        // This check covers both paths, since a synonym can also point to an object whose type has
        // no tab.
        if (!hasDescribeTab(request.typeWord)) {
            unableToIdentify(parent);
            return;
        }
        request.owner = owner;
        request.name = name;
        request.alias = source.alias;
        request.connection = source.connection;
        request.slot = source.slot;
        Module1::openDescribe(request, parent);
    } catch (const std::exception& error) {
        // A failure in either lookup or in opening the window is reported here and does not reach
        // the caller.
        Module1::showError(parent, error);
    }
}

} // namespace sqleditor
