// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QString>

#include <optional>

namespace browser {

// What a synonym stands for, as ALL_SYNONYMS holds it; owner and link may be blank.
struct SynonymTarget {
    QString owner;
    QString name;
    QString dbLink;
};

// The target of the synonym `synonym` of `owner` (PUBLIC or a schema); nothing when the
// dictionary has no such synonym. Errors reach the caller.
std::optional<SynonymTarget> readSynonymTarget(const db::ConnectionPtr& conn, const QString& owner,
                                               const QString& synonym);

// "Select * from OWNER.NAME@LINK" for the target itself, so that neither a namesake in the
// login user's schema nor one in the listed schema is read instead.
QString synonymTargetSelect(const SynonymTarget& target);

} // namespace browser
