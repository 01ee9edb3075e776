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
        {"tbrSeq", 2, SharedList::Sequence, "EMP_SEQ", Answer::Yes, "Do you want to drop the sequence EMP_SEQ?",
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

} // namespace test
