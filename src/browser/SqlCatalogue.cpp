// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/SqlCatalogue.h"

#include "browser/SqlCatalogueRecipes.h"
#include "core/SqlRoutines.h"

#include <array>
#include <optional>

namespace browser {

namespace {

using catalogue::Query;
using catalogue::Recipe;

// Decimal digits, surrounding blanks allowed.
bool isWholeNumberText(QStringView text)
{
    const QStringView digits = text.trimmed();
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        // Compares with the ASCII digits only, so signs, inner blanks and digits of other scripts
        // are refused.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// ObjectList names the list boxes last, from MaterializedView on.
constexpr bool isListBox(ObjectList list)
{
    // Rests on the enum's order: a list view added after MaterializedView would be taken for a
    // list box, and its missing selection would read as an empty name.
    return list >= ObjectList::MaterializedView;
}

// The name a list gives in tabbed mode; none when it cannot be read.
std::optional<QString> selectionOf(const CatalogueInputs& inputs, ObjectList list)
{
    if (const auto it = inputs.selections.find(list); it != inputs.selections.end())
        return it->second;
    if (isListBox(list))
        return QString();
    return std::nullopt;
}

// Fills the catalogue recipe by recipe. With oneName set, that name serves every recipe that needs
// one and the selections are not consulted; recipes without nameFrom are rebuilt in either mode.
void build(SqlCatalogue& catalogue, const CatalogueInputs& inputs,
           const std::optional<QString>& oneName)
{
    Query common;
    common.dba = inputs.dba != 0;
    const int majorVersion = serverMajorVersion(inputs.dbmsVersion);
    // An unreadable version counts as 0, so it takes the same branch here as a server up to
    // version 8.
    common.newServer = majorVersion > 8;
    common.noMaximum = Module1::sequenceNoMaximum(majorVersion);
    common.oneName = oneName.has_value();
    common.schema = sqlLiteralText(inputs.schema);
    common.schemaId = sqlQuotedIdentifier(inputs.schema);
    common.javaKind = sqlLiteralText(inputs.javaKind);

    const std::array families = {
        catalogue::objectListRecipes(), catalogue::columnRecipes(),
        catalogue::grantRecipes(),      catalogue::dependencyRecipes(),
        catalogue::structureRecipes(),  catalogue::userAndStorageRecipes(),
        catalogue::otherTypeRecipes(),
    };
    for (const auto& recipes : families) {
        for (const Recipe& recipe : recipes) {
            // A fresh copy for each recipe keeps one object's name out of the next recipe's text.
            Query query = common;
            if (recipe.nameFrom) {
                const std::optional<QString> name =
                    oneName ? oneName : selectionOf(inputs, *recipe.nameFrom);
                // Job numbers are pasted unquoted, so anything else is never pasted.
                const bool readable =
                    name && (*recipe.nameFrom != ObjectList::Job || isWholeNumberText(*name));
                if (!readable)
                    continue; // the member keeps the text it had
                // Both forms are prepared because recipes paste the name as a literal or as an
                // identifier: O'Brien becomes O''Brien here and "O'Brien" below.
                query.name = sqlLiteralText(*name);
                query.nameId = sqlQuotedIdentifier(*name);
            }
            catalogue.*recipe.member = recipe.text(query);
        }
    }
}

} // namespace

void buildSqlCatalogue(SqlCatalogue& catalogue, const CatalogueInputs& inputs)
{
    build(catalogue, inputs, std::nullopt);
}

void buildSqlCatalogueFor(SqlCatalogue& catalogue, const CatalogueInputs& inputs,
                          const QString& objectName)
{
    // An empty objectName still counts as given, so it does not fall back to the selections.
    build(catalogue, inputs, objectName);
}

int serverMajorVersion(const QString& dbmsVersion)
{
    const qsizetype dot = dbmsVersion.indexOf(u'.');
    // The dot is required: "10.2" gives 10, but a bare "10" gives 0.
    if (dot < 0)
        return 0;
    const QStringView major = QStringView(dbmsVersion).left(dot);
    if (!isWholeNumberText(major))
        return 0;
    bool ok = false;
    const int version = major.trimmed().toInt(&ok);
    // Digits too many for an int pass the check above but fail the conversion, and so also give 0.
    return ok ? version : 0;
}

QString sqlLiteralText(const QString& value)
{
    // replace edits in place, so it works on a copy and leaves the caller's value unchanged.
    QString text = value;
    return text.replace(u'\'', QStringLiteral("''"));
}

QString sqlQuotedIdentifier(const QString& name)
{
    QString inner = name;
    return u'"' + inner.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace browser
