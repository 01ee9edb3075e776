// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"
#include "sqleditor/frmColumnPopup.h"

#include <QString>

#include <exception>
#include <functional>

class QTextEdit;
class QWidget;

namespace platform {
class CodeEditor;
}

namespace sqleditor {

// The name completion of the SQL and PL/SQL editors over a code editor: a dot typed behind a
// table, view, synonym, package or alias lists its members (frmColumnPopup); Esc behind the
// first letters of a name lists the objects whose names start with them (frmAutoFill).
// Dictionary queries run on the window's connection each time; nothing is cached. A dot or Esc
// comes in the middle of typing, so a lookup after it that fails or is stopped is said in the
// window's status bar, not in a box that would take the keys typed on.
class NameCompletion {
public:
    struct Host {
        std::function<db::ConnectionPtr()> connection;
        std::function<QString()> userName;                    // owner of unqualified names
        std::function<QString(const QString&)> getObjectName; // the window's table behind an alias
        std::function<void(const QString&)> showStatus;       // the window's status text
    };

    NameCompletion(QWidget* window, Host host);

    // Call when a dot has just entered the editor's text. A dot behind a number (0.5, 1.e3) or
    // behind no name (.5) looks nothing up.
    void completeAfterDot(platform::CodeEditor* editor);
    void completeAfterDot(QTextEdit* editor);
    // Call for Esc in the editor: selects the letters before the caret and offers names for them.
    void autoFill(platform::CodeEditor* editor);

    // What `name` (owner.name, or a name of the window's user) denotes and the query of its
    // members; an empty query when it has none. Throws db::Error.
    MemberQuery loadMemberList(const QString& name) const;
    // Open the member popup for `name`, or the name popup for `prefix`; errors are said in the
    // window's status bar.
    void showColumnPopup(QWidget* editor, const QString& name);
    void showAutoFill(platform::CodeEditor* editor, const QString& prefix);

    // The kind of the last member query: "T" columns, "P" procedures and functions.
    const QString& popupObjType() const { return m_popupObjType; }

private:
    void completeWordAfterDot(const QString& word, QWidget* editor);
    void reportLookupFailure(const std::exception& error) const;

    QWidget* m_window;
    Host m_host;
    QString m_popupObjType = QStringLiteral("T");
};

// The word before the caret as completion reads it: letters, digits, "_", "$", "#" and dots,
// so that "scott.emp." is one word.
QString wordBeforeCaret(const platform::CodeEditor& editor);

} // namespace sqleditor
