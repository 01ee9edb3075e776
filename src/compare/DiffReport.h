// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The plain-text schema difference report: its text conventions, the difference block that
// lists what one side has and the other lacks, and the two object count blocks. Free of
// widgets and connections: each side arrives as rows already read.
namespace compare {

// Every line ends with a single LF.
QString openingRule();   // 157 "="
QString sectionRule();   // 94 "-"

// A value as report text: NULL is empty, an integral number has no decimals.
QString valueText(const QVariant& value);
// The value's first `width` characters, padded with blanks to exactly `width`.
QString cell(const QVariant& value, int width);

// The text of a dictionary query with the owner as the bind ":owner".
struct OwnerQuery {
    QString head;   // ends where the owner goes
    QString tail;
    QString text() const;
};

// One column of a section's table. An empty field puts the side's schema in the cell.
struct Cell {
    QString heading;
    QString underline;
    int width = 0;
    QString field;
};

// What one difference report compares and how it prints.
struct DiffMember {
    QString forwardTitle;   // up to and including " IN "
    QString reverseTitle;
    OwnerQuery sourceQuery;
    OwnerQuery destQuery;
    QStringList comparedFields;
    QList<Cell> cells;
    // A compared field naming an owner: each side's own schema there counts as the same
    // owner, so objects on a schema's own tables match across differently named schemas.
    QString ownerField;
};

// The rows one query gave; field names compare case-insensitively.
struct Rows {
    QStringList fields;
    QList<QVariantList> rows;

    int indexOf(const QString& name) const;
};

// One side of a report: its schema, its connection label and what its query gave.
struct Side {
    QString schema;
    QString label;                  // "slot:database" as the connection combo shows it
    Rows rows;
    std::optional<QString> error;   // the query failed: no rows to compare

    bool failed() const { return error.has_value(); }
};

// The difference block, without the line feed that joins it to the text before it. Rows are
// matched on the member's compared fields through a hash set, so each direction is linear.
// When a side failed the block names the failure instead of listing rows.
QString differenceBlock(const DiffMember& member, const Side& source, const Side& dest);

// Object count: each side's CNT under its own title.
QString objectCountBlock(const Side& source, const Side& dest);
// Count by object type: each side's object_type and CNT rows under its own title.
QString countByTypeBlock(const Side& source, const Side& dest);

} // namespace compare
