// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DialogRegistry;
class WindowRegistry;

// The SQL editor window and its dialogs that other windows open by name.
void registerSqlEditor(WindowRegistry& windows, DialogRegistry& dialogs);
