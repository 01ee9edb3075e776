// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QStringView>
#include <QTime>
#include <QVariant>

#include "Timestamp.h"

#include <bit>
#include <memory>
#include <vector>

namespace db {

// How a row block holds a value. Numbers, dates and times sit in the cell itself (a UTC
// timestamp as microseconds), text (UTF-16) and binary data in the block's own buffer; any
// other value is kept as it came, a stamp with digits past the microsecond or on a Julian leap
// day among them.
enum class CellKind : quint8 { Null, Integer, Real, Boolean, Date, Time, Timestamp, Text, Bytes, Other };

// One value of a row block, read where it lies: valid while the block is neither changed
// nor gone. toVariant() gives the value as it went in (same type, same content).
class CellView {
public:
    CellView() = default;   // NULL
    // A variant's value seen as a block would hold it; text and bytes are read in place.
    static CellView of(const QVariant& value);

    CellKind kind() const { return m_kind; }
    bool isNull() const { return m_kind == CellKind::Null; }
    qint64 integer() const { return m_bits; }
    double real() const { return std::bit_cast<double>(m_bits); }
    bool boolean() const { return m_bits != 0; }
    qint64 msecs() const { return m_bits; }          // Time: of the day
    qint64 microseconds() const { return m_bits; }   // Timestamp: since the epoch, UTC
    QDate date() const { return QDate::fromJulianDay(m_bits); }
    QTime time() const { return QTime::fromMSecsSinceStartOfDay(int(m_bits)); }
    // Timestamp: to the millisecond.
    QDateTime timestamp() const;
    // Timestamp, or a stamp kept as it came (Other): the whole fraction; invalid for any other value.
    Timestamp stamp() const;
    QStringView text() const { return {static_cast<const QChar*>(m_data), m_size}; }
    QByteArrayView bytes() const { return {static_cast<const char*>(m_data), m_size}; }
    const QVariant& other() const { return *static_cast<const QVariant*>(m_data); }

    QVariant toVariant() const;

private:
    friend class RowBlock;
    CellView(CellKind kind, qint64 bits, const void* data = nullptr, qsizetype size = 0)
        : m_kind(kind)
        , m_bits(bits)
        , m_data(data)
        , m_size(size)
    {
    }

    CellKind m_kind = CellKind::Null;
    qint64 m_bits = 0;
    const void* m_data = nullptr;
    qsizetype m_size = 0;
};

// Rows of values packed together: a kind byte and eight bytes a cell, text and binary data
// in slabs, so a row costs about what its values hold and reading a value allocates nothing.
// Rows are written field by field in order; a block moves, never copies, from the thread that
// read it to the one that shows it. Slabs are shared, never changed under a value: blocks
// filled one after another go on in one slab, and rows taken into another block keep their
// text where it lies.
class RowBlock {
public:
    explicit RowBlock(int width = 0);
    ~RowBlock();
    RowBlock(RowBlock&&) noexcept;
    RowBlock& operator=(RowBlock&&) noexcept;
    RowBlock(const RowBlock&) = delete;
    RowBlock& operator=(const RowBlock&) = delete;

    int width() const { return m_width; }
    qsizetype rowCount() const { return m_width == 0 ? 0 : qsizetype(m_kinds.size()) / m_width; }
    bool isEmpty() const { return rowCount() == 0; }
    // Lets every row go; the width stays.
    void clear();
    // Room for this many rows more, so a block read to a known size is allocated once.
    void reserveRows(qsizetype rows);
    // Gives back room reserved and not used, once no more rows will come.
    void squeeze();
    // The text and bytes of rows appended to next from now on go on in this block's last slab,
    // where this block's stopped; this block puts no more there.
    void passOpenSlabTo(RowBlock& next);

    CellView at(qsizetype row, int field) const;

    // The next value of the row being written.
    void appendNull() { put(CellKind::Null, 0); }
    void appendInteger(qint64 value) { put(CellKind::Integer, value); }
    void appendReal(double value) { put(CellKind::Real, std::bit_cast<qint64>(value)); }
    void appendBoolean(bool value) { put(CellKind::Boolean, value ? 1 : 0); }
    void appendDate(const QDate& date);
    void appendTime(const QTime& time);
    // The stamp db::utcTimestamp() of the same fields gives, without making one when its
    // fraction fits microseconds.
    void appendUtcTimestamp(int year, int month, int day, int hour, int minute, int second, int nanoseconds);
    void appendText(QStringView text);
    void appendBytes(QByteArrayView bytes);
    void append(const QVariant& value);
    // Drops the values of a row begun and not finished (a read that failed in its middle).
    void dropUnfinishedRow();
    // Appends count rows of another block of the same width, from its row first; their text
    // and bytes stay in the other block's slabs, shared.
    void appendRows(const RowBlock& from, qsizetype first, qsizetype count);

    void set(qsizetype row, int field, const QVariant& value);
    // Every NULL becomes the empty text.
    void nullsToEmptyText();

private:
    struct Slab;

    void put(CellKind kind, qint64 bits)
    {
        m_kinds.push_back(kind);
        m_bits.push_back(bits);
    }
    // Packs a value into a cell's kind and bits, storing text and bytes in the buffers.
    std::pair<CellKind, qint64> pack(const QVariant& value);
    std::pair<CellKind, qint64> packText(QStringView text);
    std::pair<CellKind, qint64> packBytes(QByteArrayView bytes);
    std::pair<CellKind, qint64> packView(const CellView& cell);
    std::pair<CellKind, qint64> packOther(const QVariant& value);
    // Copies size bytes into the slabs; returns where they went (slab and offset).
    qint64 store(const void* data, std::size_t size);
    std::size_t openSlabFor(std::size_t size);
    const char* dataAt(qint64 bits) const;
    std::size_t index(qsizetype row, int field) const { return std::size_t(row) * std::size_t(m_width) + std::size_t(field); }

    int m_width = 0;
    std::vector<CellKind> m_kinds;
    std::vector<qint64> m_bits;
    std::vector<Slab> m_slabs;
    static constexpr std::size_t noSlab = std::size_t(-1);
    std::size_t m_openSlab = noSlab;   // the slab small values go to
    std::vector<QVariant> m_others;
};

} // namespace db
