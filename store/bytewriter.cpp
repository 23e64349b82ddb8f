/*
 * Turns a key and an optional value into one checksummed frame at the end of a growing buffer.
 * writeFrame() drives the work: it reserves the length field, has the key and value encoded behind
 * it, then fills in the length and appends the checksum. The encoders all reach the buffer through
 * claim(), which advances m_length, the boundary between encoded bytes and spare room. They return
 * no errors; a refusal is thrown from any nesting depth and caught in writeFrame(), which moves
 * m_length back to the frame's start.
 */
#include "store/bytewriter.h"

#include "store/crc32.h"
#include "store/fileformat.h"
#include "store/littleendian.h"
#include "store/utf8.h"

#include <bit>
#include <cstring>
#include <limits>

namespace tessarine::store {

namespace {

// Unwinds a half-written frame; writeFrame() turns it back into a value.
struct Refusal {
    Failure error;
};

[[noreturn]] void refuse(std::string message)
{
    throw Refusal { { std::move(message) } };
}

// Passes on the failure that checkUtf8() reports, so the caller of writeFrame() sees its message
// unchanged.
void checkText(std::string_view text)
{
    if (auto valid = checkUtf8(text); !valid.ok())
        throw Refusal { valid.error() };
}

std::span<const std::uint8_t> asBytes(std::string_view text)
{
    return { reinterpret_cast<const std::uint8_t *>(text.data()), text.size() };
}

} // namespace

// The buffer is sized, not merely reserved, because claim() compares against size() and hands out
// pointers to existing elements.
ByteWriter::ByteWriter()
    : m_buffer(initialCapacity)
{
}

std::vector<std::uint8_t> ByteWriter::take()
{
    // Cuts off the spare room, so that the vector handed over is exactly as long as the encoded
    // bytes.
    m_buffer.resize(m_length);
    std::vector<std::uint8_t> bytes = std::move(m_buffer);
    // A moved-from vector has no guaranteed contents; this restores the state the constructor sets
    // up.
    m_buffer.assign(initialCapacity, 0);
    m_length = 0;
    return bytes;
}

Result<void> ByteWriter::writeFrame(const Key &key, const Value *value)
{
    // An offset rather than a pointer, since encoding the key or value may grow the buffer and
    // move its bytes.
    const std::size_t start = m_length;
    try {
        if (auto valid = key.check(); !valid.ok())
            return valid;
        writeUint32(0); // the length goes here once it is known
        writeKey(key);
        if (value)
            writeValue(*value, 0);
        // Counts the checksum before it is written. A deletion frame for a number key gives 4 + 1
        // + 4 + 4 = 13.
        const std::size_t frameLength = m_length - start + format::checksumSize;
        if (frameLength > std::numeric_limits<std::uint32_t>::max())
            refuse("A frame may be at most 4294967295 bytes long.");
        const auto lengthField = static_cast<std::uint32_t>(frameLength);
        // Must come before the checksum, which covers the length field too.
        storeUint32(m_buffer.data() + start, lengthField);
        writeUint32(crc32({ m_buffer.data() + start, m_length - start }));
        return {};
    } catch (const Refusal &refusal) {
        m_length = start;
        return refusal.error;
    }
}

std::uint8_t *ByteWriter::claim(std::size_t count)
{
    // The returned pointer holds only until the next claim, which may reallocate. With 4096 bytes
    // in the buffer and 5000 needed, it grows to bit_ceil(10000) = 16384.
    const std::size_t needed = m_length + count;
    if (needed > m_buffer.size())
        m_buffer.resize(std::bit_ceil(2 * needed));
    std::uint8_t *at = m_buffer.data() + m_length;
    m_length = needed;
    return at;
}

void ByteWriter::writeByte(std::uint8_t byte)
{
    *claim(1) = byte;
}

void ByteWriter::writeUint32(std::uint32_t number)
{
    storeUint32(claim(sizeof(std::uint32_t)), number);
}

void ByteWriter::writeCount(std::size_t count)
{
    // Checked before the cast, which would otherwise wrap 4294967296 to a count of 0.
    if (count > std::numeric_limits<std::uint32_t>::max())
        refuse("A text, list or map may hold at most 4294967295 bytes or elements.");
    writeUint32(static_cast<std::uint32_t>(count));
}

void ByteWriter::writeDouble(double number)
{
    storeUint64(claim(format::doubleSize), std::bit_cast<std::uint64_t>(number));
}

void ByteWriter::writeRaw(std::span<const std::uint8_t> bytes)
{
    // An empty span may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(claim(bytes.size()), bytes.data(), bytes.size());
}

void ByteWriter::writeText(std::string_view text)
{
    checkText(text);
    writeCount(text.size());
    writeRaw(asBytes(text));
}

void ByteWriter::writeKey(const Key &key)
{
    // The narrowing casts below check nothing themselves; both callers run key.check() first.
    if (!key.isText()) {
        writeByte(format::keyKind::number);
        writeUint32(static_cast<std::uint32_t>(key.number()));
        return;
    }
    writeByte(format::keyKind::text);
    writeByte(static_cast<std::uint8_t>(key.text().size()));
    writeRaw(asBytes(key.text()));
}

void ByteWriter::writeValue(const Value &value, int depth)
{
    // The outermost value has depth 0 and each list element, map key or map value one more than
    // its container, so a value at exactly maxDepth still passes.
    if (depth > Value::maxDepth)
        refuse("Lists and maps may be nested at most " + std::to_string(Value::maxDepth) + " levels deep.");
    const auto &data = value.data();
    // The type byte follows from the variant's index: its alternatives are in the order of the file format's table.
    namespace type = format::valueType;
    static constexpr std::uint8_t typeBytes[] = { type::none, type::integer, type::floatingPoint, type::boolean,
        type::text, type::bytes, type::integerList, type::floatingPointList, type::booleanList, type::textList,
        type::list, type::map, type::boxReferences, type::localDateTime, type::bigInteger, type::dateTime };
    // Catches an alternative added without a type byte, but not two that swap places: the order
    // has to be kept by hand.
    static_assert(std::size(typeBytes) == std::variant_size_v<Value::Data>);
    writeByte(typeBytes[data.index()]);

    if (const auto *number = std::get_if<std::int64_t>(&data)) {
        // A double holds every integer up to 2^53 in magnitude exactly.
        writeDouble(static_cast<double>(*number));
    } else if (const auto *real = std::get_if<double>(&data)) {
        writeDouble(*real);
    } else if (const auto *flag = std::get_if<bool>(&data)) {
        writeByte(*flag ? 1 : 0);
    } else if (const auto *text = std::get_if<std::string>(&data)) {
        writeText(*text);
    } else if (const auto *bytes = std::get_if<Value::Bytes>(&data)) {
        writeCount(bytes->size());
        writeRaw(*bytes);
    } else if (const auto *numbers = std::get_if<Value::IntList>(&data)) {
        writeCount(numbers->size());
        for (std::int64_t n : *numbers)
            writeDouble(static_cast<double>(n));
    } else if (const auto *reals = std::get_if<Value::DoubleList>(&data)) {
        writeCount(reals->size());
        for (double r : *reals)
            writeDouble(r);
    } else if (const auto *flags = std::get_if<Value::BoolList>(&data)) {
        writeCount(flags->size());
        for (bool f : *flags)
            writeByte(f ? 1 : 0);
    } else if (const auto *texts = std::get_if<Value::TextList>(&data)) {
        writeCount(texts->size());
        for (const std::string &t : *texts)
            writeText(t);
    } else if (const auto *list = std::get_if<Value::List>(&data)) {
        writeCount(list->size());
        for (const Value &element : *list)
            writeValue(element, depth + 1);
    } else if (const auto *map = std::get_if<Value::Map>(&data)) {
        // The count is of pairs: a map of 3 entries writes 3, then 6 values, each with its own
        // type byte.
        writeCount(map->size());
        for (const auto &[mapKey, mapValue] : *map) {
            writeValue(mapKey, depth + 1);
            writeValue(mapValue, depth + 1);
        }
    } else if (const auto *references = std::get_if<BoxReferences>(&data)) {
        // The length has to fit the single byte written below; 256 would be cast to 0.
        if (references->boxName.size() > format::longestShortText)
            refuse("The name of a referenced box may be at most " + std::to_string(format::longestShortText)
                + " bytes long.");
        writeCount(references->keys.size());
        writeByte(static_cast<std::uint8_t>(references->boxName.size()));
        writeRaw(asBytes(references->boxName));
        for (const Key &key : references->keys) {
            // writeFrame() checked only the frame's own key, so each referenced key needs its own
            // check before it is written.
            if (auto valid = key.check(); !valid.ok())
                throw Refusal { valid.error() };
            writeKey(key);
        }
    } else if (const auto *local = std::get_if<LocalDateTime>(&data)) {
        writeDouble(static_cast<double>(local->millisecondsSinceEpoch));
    } else if (const auto *big = std::get_if<BigInteger>(&data)) {
        if (!BigInteger::isWellFormed(big->digits))
            refuse("A big integer must be at most " + std::to_string(format::longestShortText)
                + " decimal digits with an optional leading minus sign.");
        // The length includes a minus sign: "-12" is written as 3 and then its three characters.
        writeByte(static_cast<std::uint8_t>(big->digits.size()));
        writeRaw(asBytes(big->digits));
    } else if (const auto *dateTime = std::get_if<DateTime>(&data)) {
        writeDouble(static_cast<double>(dateTime->millisecondsSinceEpoch));
        writeByte(dateTime->isUtc ? 1 : 0);
    }
}

} // namespace tessarine::store
