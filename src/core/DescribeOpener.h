// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QString>

#include <functional>

class QWidget;

// What an editor hands the describe window (frmObjDetail) for the name it describes.
struct DescribeRequest {
    QString owner;
    QString name;
    QString typeWord;              // the dictionary's object type: "TABLE", "PACKAGE", "JAVA CLASS" ...
    bool viaPublicSynonym = false; // the name was found through a PUBLIC synonym
    QString user;                  // the login's user and alias, for the caption
    QString alias;
    db::ConnectionPtr connection;
    int slot = -1;                 // the connection's slot in the connection table
};

namespace Module1 {

using DescribeOpener = std::function<void(const DescribeRequest& request, QWidget* parent)>;

// The describe window installs its opener at start-up; until then a stand-in window
// shows what was asked for.
void setDescribeOpener(DescribeOpener opener);
void openDescribe(const DescribeRequest& request, QWidget* parent = nullptr);

// The window a describe window opened from `opener` belongs to: the window the opener sits in
// (the main window, for an editor in its MDI area), none for an opener that is a window of its
// own. Never the opener: a describe window outlives its editor and goes only through its own
// close, which asks about a row typed into it.
QWidget* describeOwner(QWidget* opener);

} // namespace Module1
