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

} // namespace Module1
