// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/UnitTemplates.h"

#include <QStringList>

namespace browser {

namespace {

// Turns a unit kind into the skeleton text an editor opens with, by joining fixed lines with line
// feeds; the last line gets none.
QString lines(std::initializer_list<const char*> texts)
{
    QStringList all;
    for (const char* text : texts)
        all << QLatin1String(text);
    return all.join(QLatin1Char('\n'));
}

} // namespace

QString unitTemplate(UnitTemplate unit)
{
    // Each enumerator has its own case and there is no default, so a compiler can point out a new
    // one left without a text.
    switch (unit) {
    case UnitTemplate::Function:
        return lines({"CREATE OR REPLACE FUNCTION <func_name> ", "AS", "BEGIN", "<< put your code here >> ", "END;"});
    case UnitTemplate::Procedure:
        return lines({"CREATE OR REPLACE PROCEDURE <proc_name> ", "AS", "BEGIN", "<< put your code here >> ", "END;"});
    case UnitTemplate::Package:
        return lines({"CREATE OR REPLACE PACKAGE <package_name> ", "AS", "BEGIN", "<< put your code here >> ", "END;"});
    case UnitTemplate::PackageSpec:
        // The empty third line stands where the other multi-line skeletons have BEGIN, which a
        // specification does not take.
        return lines({"CREATE OR REPLACE PACKAGE <package_name> ", "AS", "", "<< put your code here >> ", "END;"});
    case UnitTemplate::PackageBody:
        return lines(
            {"CREATE OR REPLACE PACKAGE BODY <package_name> ", "AS", "BEGIN", "<< put your code here >> ", "END;"});
    // Only the header line, with no body or END.
    case UnitTemplate::Type: return QStringLiteral("CREATE OR REPLACE TYPE <type_name> ");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace browser
