// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How each catalogue member's text is made; shared by the builders and the files that
// hold the texts, one file per family of queries.

#include "browser/SqlCatalogue.h"

#include <optional>
#include <span>

namespace browser::catalogue {

// The values one member's text is made from, already escaped for where they are pasted.
struct Query {
    bool dba = false;       // DBA_ views, else ALL_ views
    bool newServer = false; // server major version above 8
    bool oneName = false;   // built by buildSqlCatalogueFor
    QString schema;         // literal text
    QString schemaId;       // quoted identifier
    QString name;           // the member's object name (or job number), literal text
    QString nameId;         // the member's object name, quoted identifier
    QString javaKind;       // literal text
    QString noMaximum;      // a sequence's MAXVALUE when it has none

    // The text of the chosen form, mostly a view name.
    QString pick(const char* dbaText, const char* allText) const
    {
        return QString::fromLatin1(dba ? dbaText : allText);
    }
    // The text for the server's version: above 8, or 8 and below.
    QString since9(const char* newText, const char* oldText) const
    {
        return QString::fromLatin1(newServer ? newText : oldText);
    }
};

using TextOf = QString (*)(const Query&);

struct Recipe {
    QString SqlCatalogue::*member;
    std::optional<ObjectList> nameFrom; // the list naming the object; none for list queries
    TextOf text;
};

std::span<const Recipe> objectListRecipes();    // SqlCatalogueLists.cpp
std::span<const Recipe> columnRecipes();        // SqlCatalogueColumns.cpp
std::span<const Recipe> grantRecipes();         // SqlCatalogueGrants.cpp
std::span<const Recipe> dependencyRecipes();    // SqlCatalogueDependencies.cpp
std::span<const Recipe> structureRecipes();     // SqlCatalogueStructure.cpp
std::span<const Recipe> userAndStorageRecipes(); // SqlCatalogueUsers.cpp
std::span<const Recipe> otherTypeRecipes();     // SqlCatalogueOtherTypes.cpp

} // namespace browser::catalogue
