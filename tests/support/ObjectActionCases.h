// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Ui.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"

#include <QStringList>

#include <gtest/gtest.h>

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

// The questions one press is to meet: its own (none without an answer) and, with
// `pendingWork`, the pending-work question, which the user declines.
struct AskedPress {
    std::optional<platform::ui::Answer> answer;
    const char* question;
    const char* title; // nullptr: not checked
    bool pendingWork;
};

// Serves pending work when the press meets it and scripts the answers; call before the press.
inline void scriptPress(FakeServer& server, UiHarness& ui, const AskedPress& press)
{
    if (press.pendingWork)
        server.on(QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"))
            .columns({QStringLiteral("ID")})
            .row({QStringLiteral("5.12.3")})
            .times(1);
    if (press.answer)
        ui.answerNext(*press.answer);
    if (press.pendingWork)
        ui.answerNext(platform::ui::Answer::No);
}

// Checks that the press asked what it was to ask, and nothing else.
inline void expectAsked(const UiHarness& ui, const AskedPress& press)
{
    EXPECT_TRUE(ui.unscripted().isEmpty()) << ui.unscripted().join(QLatin1Char('|')).toStdString();
    const auto& shown = ui.shown();
    ASSERT_EQ(shown.size(), (press.answer ? 1 : 0) + (press.pendingWork ? 1 : 0))
        << ui.messages().join(QLatin1Char('|')).toStdString();
    if (press.answer) {
        EXPECT_EQ(shown.first().text, QLatin1String(press.question));
        EXPECT_EQ(shown.first().icon, platform::ui::Icon::Question);
        if (press.title) {
            EXPECT_EQ(shown.first().title, QLatin1String(press.title));
        }
    }
    if (press.pendingWork) {
        EXPECT_TRUE(shown.last().text.startsWith(QLatin1String(pendingWorkQuestion))) << shown.last().text.toStdString();
    }
}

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
        {"tbrSeq", 2, SharedList::Sequence, "EMP_SEQ", Answer::Yes, "Do you want to drop the sequence SCOTT.EMP_SEQ?",
         "Drop sequence", false, {"DROP SEQUENCE  SCOTT.EMP_SEQ"}},
    };
    return cases;
}

// The PL/SQL unit lists both windows show over SCOTT.
enum class UnitList { Function, Procedure, Package, Type };

// One press of a unit toolbar's drop, recompile or recompile-all button, which both windows
// carry at the same place, with the list holding `listed` (the first is selected). Where a
// window has its own wording or statements, the browser's are given apart.
struct UnitActionCase {
    const char* toolbar;
    int button;
    UnitList list;
    QStringList listed;
    std::optional<platform::ui::Answer> answer; // nullopt: no question
    const char* question;
    bool pendingWork; // other work is pending and the user declines to commit it
    QStringList sent;
    const char* browserQuestion = nullptr; // nullptr: as `question`
    std::optional<QStringList> browserSent = std::nullopt;
};

// The expected statements are written from Oracle's syntax: DROP FUNCTION | PROCEDURE | PACKAGE
// | TYPE schema.name, ALTER FUNCTION | PROCEDURE | PACKAGE | TYPE schema.name COMPILE [BODY].
inline std::span<const UnitActionCase> unitActionCases()
{
    using platform::ui::Answer;
    const QStringList function{"GET_SAL"};
    const QStringList procedures{"RAISE_SAL", "FIRE"};
    const QStringList package{"EMP_PKG"};
    const QStringList type{"ADDR_T"};
    static const UnitActionCase cases[] = {
        {"tbrFunc", 2, UnitList::Function, function, Answer::Yes, "Drop FUNCTION  SCOTT.GET_SAL?", false,
         {"DROP FUNCTION  SCOTT.GET_SAL"}, "Do you want to drop the selected function SCOTT.GET_SAL?"},
        {"tbrFunc", 2, UnitList::Function, function, Answer::No, "Drop FUNCTION  SCOTT.GET_SAL?", false, {},
         "Do you want to drop the selected function SCOTT.GET_SAL?"},
        {"tbrFunc", 2, UnitList::Function, function, Answer::Yes, "Drop FUNCTION  SCOTT.GET_SAL?", true, {},
         "Do you want to drop the selected function SCOTT.GET_SAL?"},
        {"tbrFunc", 4, UnitList::Function, function, Answer::Yes, "Recompile FUNCTION  SCOTT.GET_SAL?", false,
         {"ALTER FUNCTION  SCOTT.GET_SAL  COMPILE"}},
        {"tbrFunc", 4, UnitList::Function, function, Answer::No, "Recompile FUNCTION  SCOTT.GET_SAL?", false, {}},
        {"tbrFunc", 4, UnitList::Function, function, Answer::Yes, "Recompile FUNCTION  SCOTT.GET_SAL?", true, {}},
        {"tbrProcedure", 2, UnitList::Procedure, procedures, Answer::Yes, "Drop PROCEDURE  SCOTT.RAISE_SAL?", false,
         {"DROP PROCEDURE  SCOTT.RAISE_SAL"}},
        {"tbrProcedure", 2, UnitList::Procedure, procedures, Answer::Yes, "Drop PROCEDURE  SCOTT.RAISE_SAL?", true, {}},
        {"tbrProcedure", 5, UnitList::Procedure, procedures, Answer::Yes, "Recompile PROCEDURE  SCOTT.RAISE_SAL?",
         false, {"ALTER PROCEDURE  SCOTT.RAISE_SAL  COMPILE"}},
        {"tbrProcedure", 5, UnitList::Procedure, procedures, Answer::Yes, "Recompile PROCEDURE  SCOTT.RAISE_SAL?",
         true, {}},
        {"tbrProcedure", 6, UnitList::Procedure, procedures, std::nullopt, nullptr, false,
         {"ALTER PROCEDURE  SCOTT.RAISE_SAL  COMPILE", "ALTER PROCEDURE  SCOTT.FIRE  COMPILE"}},
        {"tbrProcedure", 6, UnitList::Procedure, procedures, std::nullopt, nullptr, true, {}},
        {"tbrPackage", 2, UnitList::Package, package, Answer::Yes, "Drop PACKAGE  SCOTT.EMP_PKG?", false,
         {"DROP PACKAGE  SCOTT.EMP_PKG"}, "Do you want to drop the selected package SCOTT.EMP_PKG?"},
        {"tbrPackage", 2, UnitList::Package, package, Answer::Yes, "Drop PACKAGE  SCOTT.EMP_PKG?", true, {},
         "Do you want to drop the selected package SCOTT.EMP_PKG?"},
        // The browser compiles the body after the specification.
        {"tbrPackage", 5, UnitList::Package, package, Answer::Yes, "Recompile PACKAGE  SCOTT.EMP_PKG?", false,
         {"ALTER PACKAGE  SCOTT.EMP_PKG  COMPILE"}, nullptr,
         QStringList{"ALTER PACKAGE  SCOTT.EMP_PKG  COMPILE", "ALTER PACKAGE  SCOTT.EMP_PKG  COMPILE BODY"}},
        {"tbrPackage", 5, UnitList::Package, package, Answer::No, "Recompile PACKAGE  SCOTT.EMP_PKG?", false, {}},
        {"tbrPackage", 5, UnitList::Package, package, Answer::Yes, "Recompile PACKAGE  SCOTT.EMP_PKG?", true, {}},
        {"tbrPackage", 6, UnitList::Package, package, std::nullopt, nullptr, false,
         {"ALTER PACKAGE  SCOTT.EMP_PKG  COMPILE"}, nullptr,
         QStringList{"ALTER PACKAGE  SCOTT.EMP_PKG  COMPILE", "ALTER PACKAGE  SCOTT.EMP_PKG  COMPILE BODY"}},
        {"tbrPackage", 6, UnitList::Package, package, std::nullopt, nullptr, true, {}},
        {"tbrType", 2, UnitList::Type, type, Answer::Yes, "Drop TYPE  SCOTT.ADDR_T?", false,
         {"DROP TYPE  SCOTT.ADDR_T"}},
        {"tbrType", 2, UnitList::Type, type, Answer::No, "Drop TYPE  SCOTT.ADDR_T?", false, {}},
        {"tbrType", 4, UnitList::Type, type, Answer::Yes, "Recompile TYPE  SCOTT.ADDR_T?", false,
         {"ALTER TYPE  SCOTT.ADDR_T  COMPILE"}},
        {"tbrType", 4, UnitList::Type, type, Answer::Yes, "Recompile TYPE  SCOTT.ADDR_T?", true, {}},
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

// The lists both windows show over SCOTT whose toolbars change every listed or selected object.
enum class ListedRun { Constraints, Triggers, Views, Tables };

// A press that sends one statement per object (the list holding two, both selected) while the
// server holds the first until the wait box's Stop: the whole press ends there.
struct StoppedRunCase {
    const char* toolbar;
    int button;
    ListedRun list;
    QStringList listed;
    std::optional<platform::ui::Answer> answer; // nullopt: no question
    const char* held;      // the statement held, the only one sent
    const char* message;   // what the window then says, once
    int browserButton = 0; // where the browser's toolbar differs; 0: as `button`
};

// The dictionary's constraints of SCOTT that an all-constraints button may change.
inline void serveChangeableConstraints(FakeServer& server)
{
    server.on(QStringLiteral("SELECT c.constraint_name, c.table_name, c.constraint_type, c.search_condition "
                             "FROM sys.all_constraints c WHERE c.owner = ? AND c.constraint_type NOT IN ('V', 'O') "
                             "AND c.table_name NOT LIKE 'BIN$%' AND c.table_name IN "
                             "(SELECT t.table_name FROM sys.all_tables t WHERE t.owner = ?)"))
        .columns({QStringLiteral("CONSTRAINT_NAME"), QStringLiteral("TABLE_NAME"), QStringLiteral("CONSTRAINT_TYPE"),
                  QStringLiteral("SEARCH_CONDITION")})
        .rows({{QStringLiteral("CK_SAL"), QStringLiteral("EMP"), QStringLiteral("C"), QStringLiteral("SAL > 0")},
               {QStringLiteral("PK_EMP"), QStringLiteral("EMP"), QStringLiteral("P"), QVariant()}});
}

// A primary key is enabled before a check and disabled after it (ALTER TABLE ... ENABLE |
// DISABLE CONSTRAINT, ALTER TRIGGER ... ENABLE | DISABLE, ALTER VIEW ... COMPILE, DROP VIEW |
// TABLE schema.name).
inline std::span<const StoppedRunCase> stoppedRunCases()
{
    using platform::ui::Answer;
    const QStringList constraints{"CK_SAL", "PK_EMP"};
    const QStringList triggers{"AUD_TRG", "emp_trg"};
    static const StoppedRunCase cases[] = {
        {"tbrConstraints", 5, ListedRun::Constraints, constraints, Answer::Yes,
         "ALTER TABLE SCOTT.EMP ENABLE CONSTRAINT PK_EMP", "Stopped at PK_EMP: nothing after it was sent."},
        {"tbrConstraints", 6, ListedRun::Constraints, constraints, Answer::Yes,
         "ALTER TABLE SCOTT.EMP DISABLE CONSTRAINT CK_SAL", "Stopped at CK_SAL: nothing after it was sent."},
        {"tbrTrig", 5, ListedRun::Triggers, triggers, std::nullopt, "ALTER TRIGGER SCOTT.AUD_TRG ENABLE",
         "Stopped at AUD_TRG: nothing after it was sent."},
        {"tbrTrig", 6, ListedRun::Triggers, triggers, Answer::Yes, "ALTER TRIGGER SCOTT.AUD_TRG DISABLE",
         "Stopped at AUD_TRG: nothing after it was sent."},
        {"tbrView", 2, ListedRun::Views, {"EMP_V", "v2"}, std::nullopt, "ALTER VIEW SCOTT.EMP_V COMPILE",
         "Stopped at EMP_V: nothing after it was sent.", 3},
        {"tbrView", 1, ListedRun::Views, {"EMP_V", "v2"}, Answer::Ok, "DROP VIEW SCOTT.EMP_V",
         "Stopped at EMP_V: nothing after it was sent."},
        {"tbarTable", 1, ListedRun::Tables, {"EMP", "dept"}, Answer::Yes, "DROP TABLE SCOTT.EMP",
         "Stopped at EMP: nothing after it was sent."},
    };
    return cases;
}

} // namespace test
