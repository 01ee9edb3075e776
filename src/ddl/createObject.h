// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QString>

class QTextEdit;

// The DDL generator: each operation reads the dictionary of one object over the caller's
// connection and writes the text that recreates it into `str`. The class holds no state, so
// one instance per window or a fresh one per call are the same.
//
// Owner and names reach the server as bind values, as the dictionary stores them, and stand
// in the text through quoteIdentifier, so mixed-case and odd names are recreated as stored.
// The text runs as a script: SQL statements end with ";", each PL/SQL unit with a line
// holding only "/". An operation writes `str` only
// when it has text to give; otherwise the caller's text stays (callers clear it first),
// except where a comment below says " ". Errors: crIndexStr and crTableStr show a message
// box; the three server-text operations turn every failure into " "; all others throw
// db::Error to the caller. A statement the user stopped always throws to the caller.
class createObject {
public:
    // Older CREATE TABLE form of the describe window: composed text, storage always, set
    // as the whole plain text of `txt` (a rich-text box the caller colours afterwards).
    void crtable(const QString& tabschema, const QString& tabName, QTextEdit& txt,
                 const db::ConnectionPtr& dbdatabase) const;
    // A non-empty storeflag adds the physical storage clauses.
    void crIndexStr(const QString& tabschema, const QString& tabName, QString& str,
                    const db::ConnectionPtr& dbdatabase, const QString& storeflag) const;
    void crTableStr(const QString& tabschema, const QString& tabName, QString& str,
                    const db::ConnectionPtr& dbdatabase, const QString& storeflag) const;
    // tabName is the constraint's name for the three key-constraint operations.
    void crFKConstraintStr(const QString& tabschema, const QString& tabName, QString& str,
                           const db::ConnectionPtr& dbdatabase) const;
    void crViewStr(const QString& tabschema, const QString& tabName, QString& str,
                   const db::ConnectionPtr& dbdatabase) const;
    void crFunctionStr(const QString& tabschema, const QString& tabName, QString& str,
                       const db::ConnectionPtr& dbdatabase) const;
    void crProcedureStr(const QString& tabschema, const QString& tabName, QString& str,
                        const db::ConnectionPtr& dbdatabase) const;
    void crTriggerStr(const QString& tabschema, const QString& tabName, QString& str,
                      const db::ConnectionPtr& dbdatabase) const;
    void crPackageStr(const QString& tabschema, const QString& tabName, QString& str,
                      const db::ConnectionPtr& dbdatabase) const;
    void crTypeStr(const QString& tabschema, const QString& tabName, QString& str,
                   const db::ConnectionPtr& dbdatabase) const;
    void crPKConstraintStr(const QString& tabschema, const QString& tabName, QString& str,
                           const db::ConnectionPtr& dbdatabase) const;
    void crUKConstraintStr(const QString& tabschema, const QString& tabName, QString& str,
                           const db::ConnectionPtr& dbdatabase) const;
    void crSequenceStr(const QString& tabschema, const QString& tabName, QString& str,
                       const db::ConnectionPtr& dbdatabase) const;
    void crExtTabStr(const QString& tabschema, const QString& tabName, QString& str,
                     const db::ConnectionPtr& dbdatabase) const;
    void crTableComment(const QString& tabschema, const QString& tabName, QString& str,
                        const db::ConnectionPtr& dbdatabase) const;
    // " " when the table has no column comment rows.
    void crTableColComment(const QString& tabschema, const QString& tabName, QString& str,
                           const db::ConnectionPtr& dbdatabase) const;
    // Reads DBA_TAB_PRIVS when the dba setting is on, ALL_TAB_PRIVS otherwise; " " for none.
    void crTableGrant(const QString& tabschema, const QString& tabName, QString& str,
                      const db::ConnectionPtr& dbdatabase) const;
    // Server-generated text (DBMS_METADATA) followed by ";"; " " on any failure or no row.
    // tabschema is not read by crRBS and crMDObjectNoSchema.
    void crRBS(const QString& tabschema, const QString& tabName, QString& str,
               const db::ConnectionPtr& dbdatabase) const;
    void crMDObjectSchema(const QString& objType, const QString& tabschema, const QString& tabName,
                          QString& str, const db::ConnectionPtr& dbdatabase) const;
    void crMDObjectNoSchema(const QString& objType, const QString& tabschema, const QString& tabName,
                            QString& str, const db::ConnectionPtr& dbdatabase) const;
};
