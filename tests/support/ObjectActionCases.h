// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Ui.h"

#include <QStringList>

#include <optional>
#include <span>

namespace test {

// The object lists both schema windows show over SCOTT with the same toolbar buttons.
enum class SharedList { Index, Tablespace, Trigger, Sequence };

// One press of a type toolbar button that both windows carry at the same place, as the
// session user SCOTT browsing his own schema meets it: what is asked and what is sent.
struct SharedActionCase {
    const char* toolbar;
    int button;
    SharedList list;
    const char* name;
    std::optional<platform::ui::Answer> answer; // nullopt: no question
    const char* question;
    const char* title;
    bool pendingWork; // other work is pending and the user declines to commit it
    QStringList sent;
};

// The pending-work question begins so, whichever action asks it.
inline const char* pendingWorkQuestion = "Changes not yet committed on this connection will be committed by ";

// The expected statements are written from Oracle's syntax: ALTER INDEX ... REBUILD, ALTER
// TABLESPACE ... COALESCE, ALTER TRIGGER ... ENABLE | DISABLE, DROP INDEX | TRIGGER | SEQUENCE.
inline std::span<const SharedActionCase> sharedActionCases()
{
    using platform::ui::Answer;
    static const SharedActionCase cases[] = {
        {"tbrIdx", 3, SharedList::Index, "ix_emp", Answer::Yes, "Do you want to rebuild the index SCOTT.ix_emp?",
         "Rebuild index", false, {"ALTER INDEX SCOTT.\"ix_emp\" REBUILD"}},
        {"tbrIdx", 3, SharedList::Index, "ix_emp", Answer::No, "Do you want to rebuild the index SCOTT.ix_emp?",
         "Rebuild index", false, {}},
        {"tbrIdx", 3, SharedList::Index, "ix_emp", Answer::Yes, "Do you want to rebuild the index SCOTT.ix_emp?",
         "Rebuild index", true, {}},
        {"tbrIdx", 2, SharedList::Index, "ix_emp", Answer::Yes, "Do you want to drop the index SCOTT.ix_emp",
         "Drop index", false, {"DROP INDEX SCOTT.\"ix_emp\""}},
        {"tbrTbsp", 4, SharedList::Tablespace, "USERS", Answer::Yes, "Do you want to coalesce the tablespace USERS?",
         "Coalesce tablespace", false, {"ALTER TABLESPACE USERS COALESCE"}},
        {"tbrTbsp", 4, SharedList::Tablespace, "USERS", Answer::No, "Do you want to coalesce the tablespace USERS?",
         "Coalesce tablespace", false, {}},
        {"tbrTbsp", 4, SharedList::Tablespace, "USERS", Answer::Yes, "Do you want to coalesce the tablespace USERS?",
         "Coalesce tablespace", true, {}},
        {"tbrTbsp", 1, SharedList::Tablespace, "USERS", Answer::Yes,
         "Do you want to drop the tablespace USERS with all its contents?", "Drop Tablespace", false,
         {"DROP TABLESPACE USERS INCLUDING CONTENTS"}},
        {"tbrTrig", 3, SharedList::Trigger, "emp_trg", std::nullopt, nullptr, nullptr, false,
         {"ALTER TRIGGER SCOTT.\"emp_trg\" ENABLE"}},
        {"tbrTrig", 4, SharedList::Trigger, "emp_trg", std::nullopt, nullptr, nullptr, false,
         {"ALTER TRIGGER SCOTT.\"emp_trg\" DISABLE"}},
        {"tbrTrig", 4, SharedList::Trigger, "emp_trg", std::nullopt, nullptr, nullptr, true, {}},
        {"tbrTrig", 1, SharedList::Trigger, "emp_trg", Answer::Yes, "Drop TRIGGER  SCOTT.emp_trg?", nullptr, false,
         {"DROP TRIGGER  SCOTT.\"emp_trg\""}},
        {"tbrSeq", 2, SharedList::Sequence, "EMP_SEQ", Answer::Yes, "Do you want to drop the sequence EMP_SEQ?",
         "Drop sequence", false, {"DROP SEQUENCE  SCOTT.EMP_SEQ"}},
    };
    return cases;
}

// A PUBLIC link and a link of the schema named alike, both listed (the schema's first, as the
// list's order by name leaves them): the drop of the row chosen, as the session user SCOTT
// meets it.
struct SharedLinkCase {
    const char* schema;
    int row;              // 0: the schema's link, 1: the PUBLIC one
    const char* question; // nullptr: refused with a message naming the owner
    QStringList sent;
};

inline std::span<const SharedLinkCase> sharedLinkCases()
{
    static const SharedLinkCase cases[] = {
        {"SCOTT", 1, "Drop PUBLIC DATABASE LINK  REMOTE.WORLD?", {"DROP PUBLIC DATABASE LINK REMOTE.WORLD"}},
        {"SCOTT", 0, "Drop DATABASE LINK  REMOTE.WORLD?", {"DROP DATABASE LINK REMOTE.WORLD"}},
        {"HR", 1, "Drop PUBLIC DATABASE LINK  REMOTE.WORLD?", {"DROP PUBLIC DATABASE LINK REMOTE.WORLD"}},
        {"HR", 0, nullptr, {}},
        // A schema whose name reads as a status keeps its own links' picture.
        {"PERMANENT", 0, nullptr, {}},
        {"PERMANENT", 1, "Drop PUBLIC DATABASE LINK  REMOTE.WORLD?", {"DROP PUBLIC DATABASE LINK REMOTE.WORLD"}},
    };
    return cases;
}

} // namespace test
