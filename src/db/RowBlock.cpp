// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowBlock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

namespace db {

namespace {

// Where text and bytes lie, in a cell's bits: the slab, the byte offset in it and the length
// (UTF-16 units for text, bytes for binary data). A longer value is kept as it came.
constexpr int lengthBits = 24;
constexpr int offsetBits = 24;
constexpr int slabShift = offsetBits + lengthBits;
constexpr quint64 maxLength = (quint64(1) << lengthBits) - 1;
constexpr quint64 maxSlabs = quint64(1) << (64 - slabShift);

// Slabs grow to this size, which the allocator still hands out from its heap rather than
// mapping each on its own; a value larger than a quarter of it gets a slab of its own.
constexpr std::size_t firstSlabBytes = 8 * 1024;
constexpr std::size_t largestSlabBytes = 120 * 1024;

qint64 placeBits(quint64 slab, quint64 offset, quint64 length)
{
    return std::bit_cast<qint64>((slab << slabShift) | (offset << lengthBits) | length);
}

// Text stays aligned for reading as UTF-16.
std::size_t aligned(std::size_t offset)
{
    return (offset + 1) & ~std::size_t(1);
}

quint64 lengthOf(qint64 bits)
{
    return std::bit_cast<quint64>(bits) & maxLength;
}

constexpr qint64 unixEpochJulianDay = 2440588;
constexpr qint64 secondsPerDay = 86400;
constexpr qint64 msecsPerDay = secondsPerDay * 1000;
// Microseconds since the epoch stay within a qint64 for this many days either side of it
// (about 270,000 years); QDateTime reaches further.
constexpr qint64 packedDays = 100'000'000;

// A UTC stamp whose fraction stops at the microsecond, as a cell holds it.
std::optional<qint64> packedMicroseconds(const QDateTime& dateTime, int nanoseconds)
{
    if (!dateTime.isValid() || dateTime.timeSpec() != Qt::UTC || nanoseconds % 1000 != 0)
        return std::nullopt;
    const qint64 msecs = dateTime.toMSecsSinceEpoch();
    if (msecs <= -packedDays * msecsPerDay || msecs >= packedDays * msecsPerDay)
        return std::nullopt;
    return msecs * 1000 + nanoseconds % 1000000 / 1000;
}

std::optional<qint64> packedMicroseconds(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return packedMicroseconds(value.toDateTime(), 0);
    if (value.typeId() == qMetaTypeId<Timestamp>()) {
        const auto* stamp = static_cast<const Timestamp*>(value.constData());
        if (stamp->julianLeapDay)
            return std::nullopt;
        return packedMicroseconds(stamp->dateTime, stamp->nanoseconds);
    }
    return std::nullopt;
}

} // namespace

// The memory of a slab, held by every block with a value in it.
class SlabMemory {
public:
    explicit SlabMemory(std::size_t size)
        : m_bytes(static_cast<char*>(std::malloc(std::max<std::size_t>(size, 1))))
    {
        if (!m_bytes)
            throw std::bad_alloc();
    }
    ~SlabMemory() { std::free(m_bytes); }
    SlabMemory(const SlabMemory&) = delete;
    SlabMemory& operator=(const SlabMemory&) = delete;

    char* bytes() const { return m_bytes; }
    // Gives back the room past size; the allocator shrinks a block in place, without a copy.
    void shrink(std::size_t size)
    {
        if (auto* smaller = static_cast<char*>(std::realloc(m_bytes, std::max<std::size_t>(size, 1))))
            m_bytes = smaller;
    }

private:
    char* m_bytes;
};

// A slab as one block sees it: the values of this block lie below size; while it is the
// block's open slab, the next value goes at size.
struct RowBlock::Slab {
    std::shared_ptr<SlabMemory> memory;
    char* bytes = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

CellView CellView::of(const QVariant& value)
{
    if (!value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return {CellKind::Integer, value.toLongLong()};
    case QMetaType::Double:
        return {CellKind::Real, std::bit_cast<qint64>(value.toDouble())};
    case QMetaType::Bool:
        return {CellKind::Boolean, value.toBool() ? 1 : 0};
    case QMetaType::QDate:
        return {CellKind::Date, value.toDate().toJulianDay()};
    case QMetaType::QTime:
        if (const QTime time = value.toTime(); time.isValid())
            return {CellKind::Time, time.msecsSinceStartOfDay()};
        break;
    case QMetaType::QString: {
        const auto* text = static_cast<const QString*>(value.constData());
        if (!text->isNull())
            return {CellKind::Text, 0, text->constData(), text->size()};
        break;
    }
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        if (!bytes->isNull())
            return {CellKind::Bytes, 0, bytes->constData(), bytes->size()};
        break;
    }
    default:
        if (const std::optional<qint64> micros = packedMicroseconds(value))
            return {CellKind::Timestamp, *micros};
        break;
    }
    return {CellKind::Other, 0, &value};
}

QDateTime CellView::timestamp() const
{
    // Rounded down, so a stamp before the epoch keeps its own millisecond.
    return QDateTime::fromMSecsSinceEpoch(m_bits / 1000 - (m_bits % 1000 < 0 ? 1 : 0), Qt::UTC);
}

Timestamp CellView::stamp() const
{
    if (m_kind == CellKind::Timestamp) {
        const qint64 belowMilli = (m_bits % 1000 + 1000) % 1000;
        return db::timestamp(timestamp(), int(belowMilli) * 1000);
    }
    if (m_kind == CellKind::Other)
        return timestampOf(other());
    return {};
}

QVariant CellView::toVariant() const
{
    switch (m_kind) {
    case CellKind::Null: return {};
    case CellKind::Integer: return QVariant(qlonglong(m_bits));
    case CellKind::Real: return QVariant(real());
    case CellKind::Boolean: return QVariant(boolean());
    case CellKind::Date: return QVariant(date());
    case CellKind::Time: return QVariant(time());
    case CellKind::Timestamp: return db::toVariant(stamp());
    // The empty text and bytes stay apart from NULL: empty, not null.
    case CellKind::Text: return QVariant(m_size == 0 ? QString::fromLatin1("") : text().toString());
    case CellKind::Bytes: return QVariant(m_size == 0 ? QByteArray("", 0) : bytes().toByteArray());
    case CellKind::Other: return other();
    }
    return {};
}

RowBlock::RowBlock(int width)
    : m_width(std::max(width, 0))
{
}

RowBlock::~RowBlock() = default;
RowBlock::RowBlock(RowBlock&& other) noexcept
    : m_width(other.m_width)
    , m_kinds(std::move(other.m_kinds))
    , m_bits(std::move(other.m_bits))
    , m_slabs(std::move(other.m_slabs))
    , m_openSlab(std::exchange(other.m_openSlab, noSlab))
    , m_others(std::move(other.m_others))
{
    other.clear();
}

RowBlock& RowBlock::operator=(RowBlock&& other) noexcept
{
    if (this != &other) {
        m_width = other.m_width;
        m_kinds = std::move(other.m_kinds);
        m_bits = std::move(other.m_bits);
        m_slabs = std::move(other.m_slabs);
        m_openSlab = std::exchange(other.m_openSlab, noSlab);
        m_others = std::move(other.m_others);
        other.clear();
    }
    return *this;
}

void RowBlock::clear()
{
    m_kinds.clear();
    m_bits.clear();
    m_slabs.clear();
    m_openSlab = noSlab;
    m_others.clear();
}

void RowBlock::reserveRows(qsizetype rows)
{
    const std::size_t cells = m_kinds.size() + std::size_t(std::max<qsizetype>(rows, 0)) * std::size_t(m_width);
    if (cells <= m_kinds.capacity())
        return;
    // Exact for a block's first rows; growing by half at least after that, so rows added a
    // few at a time are not copied over and over.
    const std::size_t room = m_kinds.empty() ? cells : std::max(cells, m_kinds.capacity() + m_kinds.capacity() / 2);
    m_kinds.reserve(room);
    m_bits.reserve(room);
}

void RowBlock::squeeze()
{
    dropUnfinishedRow();
    m_kinds.shrink_to_fit();
    m_bits.shrink_to_fit();
    if (m_openSlab == noSlab)
        return;
    // Values are found by slab and offset, so the slab may move, but only when no other block shares it.
    Slab& open = m_slabs[m_openSlab];
    if (open.size < open.capacity && open.memory.use_count() == 1) {
        open.memory->shrink(open.size);
        open.bytes = open.memory->bytes();
        open.capacity = open.size;
    }
}

void RowBlock::passOpenSlabTo(RowBlock& next)
{
    if (m_openSlab == noSlab || next.m_slabs.size() >= maxSlabs)
        return;
    next.m_slabs.push_back(m_slabs[m_openSlab]);
    next.m_openSlab = next.m_slabs.size() - 1;
    m_openSlab = noSlab;
}

CellView RowBlock::at(qsizetype row, int field) const
{
    const std::size_t cell = index(row, field);
    const CellKind kind = m_kinds[cell];
    const qint64 bits = m_bits[cell];
    switch (kind) {
    case CellKind::Text:
        return {kind, 0, dataAt(bits), qsizetype(lengthOf(bits))};
    case CellKind::Bytes:
        return {kind, 0, dataAt(bits), qsizetype(lengthOf(bits))};
    case CellKind::Other:
        return {kind, 0, &m_others[std::size_t(bits)]};
    default:
        return {kind, bits};
    }
}

void RowBlock::appendDate(const QDate& date)
{
    put(CellKind::Date, date.toJulianDay());
}

void RowBlock::appendTime(const QTime& time)
{
    const auto [kind, bits] = pack(QVariant(time));
    put(kind, bits);
}

void RowBlock::appendUtcTimestamp(int year, int month, int day, int hour, int minute, int second, int nanoseconds)
{
    const QDate date(year, month, day);
    if (date.isValid() && QTime::isValid(hour, minute, second, 0) && nanoseconds >= 0 && nanoseconds < 1'000'000'000
        && nanoseconds % 1000 == 0) {
        const qint64 days = date.toJulianDay() - unixEpochJulianDay;
        if (days > -packedDays && days < packedDays) {
            const qint64 seconds = days * secondsPerDay + hour * 3600 + minute * 60 + second;
            return put(CellKind::Timestamp, seconds * 1'000'000 + nanoseconds / 1000);
        }
    }
    append(toVariant(utcTimestamp(year, month, day, hour, minute, second, nanoseconds)));
}

void RowBlock::appendText(QStringView text)
{
    const auto [kind, bits] = packText(text);
    put(kind, bits);
}

void RowBlock::appendBytes(QByteArrayView bytes)
{
    const auto [kind, bits] = packBytes(bytes);
    put(kind, bits);
}

void RowBlock::append(const QVariant& value)
{
    const auto [kind, bits] = pack(value);
    put(kind, bits);
}

void RowBlock::dropUnfinishedRow()
{
    const std::size_t whole = std::size_t(rowCount()) * std::size_t(m_width);
    m_kinds.resize(whole);
    m_bits.resize(whole);
}

void RowBlock::appendRows(const RowBlock& from, qsizetype first, qsizetype count)
{
    if (count <= 0)
        return;
    reserveRows(count);
    const std::size_t base = m_slabs.size();
    if (base + from.m_slabs.size() > maxSlabs) {
        // Too many slabs to share: the values are copied into this block's own.
        for (qsizetype row = first; row < first + count; ++row) {
            for (int field = 0; field < m_width; ++field) {
                const auto [kind, bits] = packView(from.at(row, field));
                put(kind, bits);
            }
        }
        return;
    }
    // This block only reads the shared slabs, below the size each had when taken.
    for (const Slab& slab : from.m_slabs)
        m_slabs.push_back(Slab{slab.memory, slab.bytes, slab.size, slab.size});
    const quint64 moved = quint64(base) << slabShift;
    for (std::size_t cell = from.index(first, 0); cell < from.index(first + count, 0); ++cell) {
        const CellKind kind = from.m_kinds[cell];
        const qint64 bits = from.m_bits[cell];
        if (kind == CellKind::Other)
            put(kind, packOther(from.m_others[std::size_t(bits)]).second);
        else if ((kind == CellKind::Text || kind == CellKind::Bytes) && lengthOf(bits) != 0)
            put(kind, std::bit_cast<qint64>(std::bit_cast<quint64>(bits) + moved));
        else
            put(kind, bits);
    }
}

void RowBlock::set(qsizetype row, int field, const QVariant& value)
{
    const std::size_t cell = index(row, field);
    if (m_kinds[cell] == CellKind::Other) {
        // Its place among the other values is taken again rather than left behind.
        const CellView packed = CellView::of(value);
        if (packed.kind() == CellKind::Other) {
            m_others[std::size_t(m_bits[cell])] = value;
            return;
        }
    }
    const auto [kind, bits] = pack(value);
    m_kinds[cell] = kind;
    m_bits[cell] = bits;
}

void RowBlock::nullsToEmptyText()
{
    for (std::size_t cell = 0; cell < m_kinds.size(); ++cell) {
        if (m_kinds[cell] == CellKind::Null) {
            m_kinds[cell] = CellKind::Text;
            m_bits[cell] = 0;   // no slab needed for no text; at() never reads it
        }
    }
}

std::pair<CellKind, qint64> RowBlock::pack(const QVariant& value)
{
    return packView(CellView::of(value));
}

std::pair<CellKind, qint64> RowBlock::packView(const CellView& cell)
{
    switch (cell.kind()) {
    case CellKind::Text: return packText(cell.text());
    case CellKind::Bytes: return packBytes(cell.bytes());
    case CellKind::Other: return packOther(cell.other());
    default: return {cell.kind(), cell.m_bits};
    }
}

std::pair<CellKind, qint64> RowBlock::packText(QStringView text)
{
    if (text.isEmpty())
        return {CellKind::Text, 0};
    if (quint64(text.size()) > maxLength || m_slabs.size() >= maxSlabs)
        return packOther(QVariant(text.toString()));
    const qint64 place = store(text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
    return {CellKind::Text, place | qint64(text.size())};
}

std::pair<CellKind, qint64> RowBlock::packBytes(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {CellKind::Bytes, 0};
    if (quint64(bytes.size()) > maxLength || m_slabs.size() >= maxSlabs)
        return packOther(QVariant(bytes.toByteArray()));
    const qint64 place = store(bytes.data(), std::size_t(bytes.size()));
    return {CellKind::Bytes, place | qint64(bytes.size())};
}

std::pair<CellKind, qint64> RowBlock::packOther(const QVariant& value)
{
    m_others.push_back(value);
    return {CellKind::Other, qint64(m_others.size() - 1)};
}

qint64 RowBlock::store(const void* data, std::size_t size)
{
    if (size > largestSlabBytes / 4) {
        // A large value gets a slab of its exact size; the open one stays open.
        auto memory = std::make_shared<SlabMemory>(size);
        std::memcpy(memory->bytes(), data, size);
        m_slabs.push_back(Slab{memory, memory->bytes(), size, size});
        return placeBits(m_slabs.size() - 1, 0, 0);
    }
    const std::size_t slab = openSlabFor(size);
    Slab& target = m_slabs[slab];
    const std::size_t offset = aligned(target.size);
    std::memcpy(target.bytes + offset, data, size);
    target.size = offset + size;
    return placeBits(slab, offset, 0);
}

std::size_t RowBlock::openSlabFor(std::size_t size)
{
    if (m_openSlab != noSlab && aligned(m_slabs[m_openSlab].size) + size <= m_slabs[m_openSlab].capacity)
        return m_openSlab;
    const std::size_t grown =
        m_openSlab == noSlab ? firstSlabBytes : std::min(m_slabs[m_openSlab].capacity * 2, largestSlabBytes);
    const std::size_t capacity = std::max(grown, size);
    auto memory = std::make_shared<SlabMemory>(capacity);
    m_slabs.push_back(Slab{memory, memory->bytes(), 0, capacity});
    m_openSlab = m_slabs.size() - 1;
    return m_openSlab;
}

const char* RowBlock::dataAt(qint64 bits) const
{
    if (lengthOf(bits) == 0)
        return nullptr;
    const auto place = std::bit_cast<quint64>(bits) >> lengthBits;
    const auto slab = std::size_t(place >> offsetBits);
    const auto offset = std::size_t(place & ((quint64(1) << offsetBits) - 1));
    return m_slabs[slab].bytes + offset;
}

} // namespace db
