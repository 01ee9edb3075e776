// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The texts a new PL/SQL unit starts with, for the schema browser's and the describe window's
// editors.
namespace browser {

enum class UnitTemplate {
    Function,
    Procedure,
    Package,     // one text: the describe window's package editor
    PackageSpec, // the browser's package editor: specification and body on two tabs
    PackageBody,
    Type,
};

// The text a new unit starts with in an editor, lines joined by line feeds.
QString unitTemplate(UnitTemplate unit);

} // namespace browser
