// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

class QGroupBox;
class QRadioButton;
class QWidget;

// The option groups both login dialogs show.
namespace Module1 {

using LoginOptions = std::array<QRadioButton*, 3>;

// "SYS Privileges": optSYS(0) to optSYS(2), Normal checked.
QGroupBox* privilegeOptions(QWidget* parent, LoginOptions& options);
// "Select Connection Driver": optPrefConn(0) to optPrefConn(2), Oracle's OLE DB driver checked.
QGroupBox* providerOptions(QWidget* parent, LoginOptions& options);
// The index of the checked option; 0 when none is.
int checkedIndex(const LoginOptions& options);

} // namespace Module1
