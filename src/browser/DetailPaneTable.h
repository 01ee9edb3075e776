// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/ObjectTypes.h"

#include <QStringList>

#include <span>

// What the browser's right pane is made of: one detail tab strip per object type, its tabs,
// and the controls on each tab. DetailPanes builds its widgets from these tables.
namespace browser::panes {

enum class Kind {
    Grid,       // widgets::FlexGrid
    CodePane,   // platform::CodeEditor
    RichText,   // QTextEdit
    DataGrid,   // QTableView; bound to a recordset by the table-data viewer
    Chart,      // placeholder until the user pane draws its chart
    ListView,   // widgets::ListView with the status pictures
    InnerStrip, // a tab strip on a page of a detail strip; `text` holds its tab captions
    Frame,      // a captioned box; `text` holds its caption
};

enum Flag : unsigned {
    NoFlags = 0,
    Sorting = 1u << 0,     // a press in the header row sorts the grid
    NameValue = 1u << 1,   // two columns under a fixed "Name" / "Value" row, names fixed too
    NoFixedCol = 1u << 2,  // with NameValue: the names column is not fixed
    SideBySide = 1u << 3,  // the controls of this page share its width instead of its height
};

struct StripEntry {
    ObjectType type;  // the strip's name is objectTypeInfo(type).detailStrip
    const char* tabs; // captions in order, separated by '|'
};

struct ControlEntry {
    const char* parent; // a detail strip, an inner strip or a frame
    int page;           // tab of the parent strip (0 for a frame)
    const char* name;
    Kind kind;
    unsigned flags = NoFlags;
    int stretch = 1;    // share of the page among its controls
    const char* text = nullptr;
};

// In strip order: the first strip's sixteen types, then the second's.
std::span<const StripEntry> detailStrips();
// Parents come before their children; on each page in placing order.
std::span<const ControlEntry> detailControls();

QStringList tabCaptions(const char* tabs);
const char* stripName(ObjectType type);

} // namespace browser::panes
