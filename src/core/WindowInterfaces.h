// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Typed faces of the child windows that the main window's menus and toolbar drive.
// The main window finds them on its active child with dynamic_cast; a window that
// does not implement one is left alone.

// The schema browser, as the object menus and View > Refresh Browser List see it.
class SchemaBrowserWindow {
public:
    virtual ~SchemaBrowserWindow() = default;

    // The schema combo's text.
    virtual QString schemaText() const = 0;
    // The selected table: the tree's selected node in tree mode, the table list's
    // selected item otherwise; empty when nothing is selected.
    virtual QString selectedTableName() const = 0;
    // Refills the list of the shown object type.
    virtual void RefreshObjects() = 0;
    // Refills the tree of tree mode.
    virtual void poptvMain() = 0;
    // Presses button `buttonIndex` (1-based) of an object-type toolbar ("tbrFunc", "tbrIdx", ...),
    // exactly as a click on it would.
    virtual void pressTypeToolbarButton(const QString& toolbarName, int buttonIndex) = 0;
};
