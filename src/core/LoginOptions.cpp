// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LoginOptions.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Module1 {
namespace {

// Fills each slot of `options` with a new button, top to bottom. Buttons and layout belong to the
// group through Qt's parent links, so the array only borrows them and its pointers last no longer
// than the group.
QGroupBox* optionGroup(QWidget* parent, const QString& title, const char* name, const std::array<QString, 3>& texts,
                       LoginOptions& options)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    for (std::size_t i = 0; i < options.size(); ++i) {
        options[i] = new QRadioButton(texts[i], group);
        // The name keeps the index in brackets: "optSYS" with index 1 gives "optSYS(1)".
        options[i]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
        layout->addWidget(options[i]);
    }
    return group;
}

} // namespace

QGroupBox* privilegeOptions(QWidget* parent, LoginOptions& options)
{
    QGroupBox* group = optionGroup(parent, QStringLiteral("SYS Privileges"), "optSYS",
                                   {QStringLiteral("Normal (No SYS Privileges)"), QStringLiteral("Connect as SYSDBA"),
                                    QStringLiteral("Connect as SYSOPER")},
                                   options);
    // Starts at 1, as the Normal option has no hint to give.
    for (std::size_t i = 1; i < options.size(); ++i)
        options[i]->setToolTip(QStringLiteral("Specify ODBC DSN in Database box above"));
    // Radio buttons of one parent exclude each other, so this check gives checkedIndex exactly one
    // button to find.
    options[0]->setChecked(true);
    return group;
}

QGroupBox* providerOptions(QWidget* parent, LoginOptions& options)
{
    QGroupBox* group = optionGroup(parent, QStringLiteral("Select Connection Driver"), "optPrefConn",
                                   {QStringLiteral("Microsoft OLEDB Driver for Oracle"),
                                    QStringLiteral("Oracle OLEDB Driver for Oracle"), QStringLiteral("ODBC DSN Connection")},
                                   options);
    // Stops before index 2, the ODBC option, which takes a DSN and no TNS name.
    for (std::size_t i = 0; i < 2; ++i)
        options[i]->setToolTip(QStringLiteral("Specify TNS Name in the Database box above"));
    options[1]->setChecked(true);
    return group;
}

int checkedIndex(const LoginOptions& options)
{
    // Each slot is dereferenced, so one of the two builders must have filled the array first.
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i]->isChecked())
            return int(i);
    }
    return 0;
}

} // namespace Module1
