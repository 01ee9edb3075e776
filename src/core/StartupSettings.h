// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <optional>

#include <QString>

// The user's options, one field per key of the startup-settings file, in the file's order.
struct StartupSettings {
    qint32 maxnorecords = 0;
    QString firstwindow;
    QString sqlfont;
    qint32 sqlfontsize = 0;
    QString sqlbkgclr;
    QString sqldgbkgcolor;
    QString connectpref;
    QString schgridbkgcolor;
    QString schgridbkcolor;
    QString schlvboxbkgcolor;
    QString schgridfontname;
    qint32 schgridfontsize = 0;
    QString language;
    qint32 dba = 0;
    float lefttbwidth = 0;
    qint32 sqlbuffercnt = 0;
    qint32 savePwd = 0;
    qint32 tipofday = 0;
    qint32 bkgDML = 0;
    qint32 tv = 0;
    qint32 sqlrecords = 0;
};

namespace Module1 {

// The settings in force, loaded at start-up and changed by the options dialog.
inline StartupSettings settings;
// The working row limit of every data grid; set from maxnorecords at start-up.
inline qint32 rowLimit = 0;

// The value of every setting when the file gives none.
const StartupSettings& defaultStartupSettings();

void normalizeStartupSettings();
void loadStartupSettings();
// Writes the settings file from the given record (the options dialog's OK), keeping the
// previous file as "<file>.old"; throws std::runtime_error on failure.
void saveStartupSettings(const StartupSettings& values);

// A colour setting (schgridbkcolor ...): a decimal number with blue in the high byte and red
// in the low one; none for anything else.
std::optional<QColor> settingsColour(const QString& text);

} // namespace Module1
