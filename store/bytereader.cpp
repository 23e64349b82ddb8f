/*
 * Decodes keys and values from a region of bytes, moving a position forward as it goes. Every read
 * ends in take(), which checks the bounds, so the decoders above it need no checks of their own
 * for single fields. Failures travel as an exception inside and leave the public methods as a
 * Result. Building a value and merely checking it are one piece of code, chosen by the Build
 * parameter, so the two cannot drift apart.
 */
#include "store/bytereader.h"

#include "store/fileformat.h"
#include "store/littleendian.h"
#include "store/utf8.h"

#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

namespace tessarine::store {

// readDouble() reinterprets the stored bytes as a double, which needs both to have the same size.
static_assert(format::doubleSize == sizeof(double));

namespace {

// Unwinds a decode that cannot go on; readKey() and readValue() turn it back into a value.
struct Undecodable {
    Failure error;
};

[[noreturn]] void fail(std::string message)
{
    throw Undecodable { { std::move(message) } };
}

// Only Undecodable is caught; anything else, such as a failed allocation, passes through to the
// caller.
template <typename Decode> auto catchUndecodable(Decode decode) -> Result<decltype(decode())>
{
    try {
        return decode();
    } catch (const Undecodable &undecodable) {
        return undecodable.error;
    }
}

} // namespace

Result<Key> ByteReader::readKey()
{
    return catchUndecodable([this] { return Key(decodeKey()); });
}

// A text key's characters stay in the region, so the view must not outlive those bytes.
Result<KeyView> ByteReader::readKeyView()
{
    return catchUndecodable([this] { return decodeKey(); });
}

Result<Value> ByteReader::readValue()
{
    return catchUndecodable([this] { return decodeValue<true>(0); });
}

// Walks over the value with the same checks as readValue() and ends at the same position. After a
// failure the position stays wherever decoding stopped.
Result<void> ByteReader::checkValue()
{
    auto checked = catchUndecodable([this] { return decodeValue<false>(0); });
    if (!checked.ok())
        return checked.error();
    return {};
}

// The check comes first, so a failed take does not move the position: with 10 bytes left, take(4)
// leaves 6, while take(11) fails and leaves 10.
const std::uint8_t *ByteReader::take(std::size_t count)
{
    require(count, 1);
    const std::uint8_t *at = m_region.data() + m_position;
    m_position += count;
    return at;
}

void ByteReader::require(std::uint64_t count, std::uint64_t elementSize) const
{
    // count comes from the file and elementSize is at most 8, so the product cannot overflow 64 bits.
    if (count * elementSize > remaining())
        fail("Not enough bytes available.");
}

std::uint8_t ByteReader::readByte()
{
    return *take(1);
}

std::uint32_t ByteReader::readUint32()
{
    return loadUint32(take(sizeof(std::uint32_t)));
}

double ByteReader::readDouble()
{
    return std::bit_cast<double>(loadUint64(take(format::doubleSize)));
}

std::int64_t ByteReader::readInteger()
{
    // Integers are kept as doubles and come back truncated toward zero; values beyond 64 bits are clamped.
    const double number = readDouble();
    // Converting such a number to an integer is undefined, and NaN would slip past both
    // comparisons below.
    if (!std::isfinite(number))
        fail("Cannot read an integer from a number that is not finite.");
    // The bounds are 2^63 and -2^63. Only the lower one fits into 64 bits, hence >= here and <
    // below. Between them 2.9 gives 2 and -2.9 gives -2.
    if (number >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (number < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

std::string_view ByteReader::readChars(std::size_t count)
{
    const std::uint8_t *at = take(count);
    return std::string_view(reinterpret_cast<const char *>(at), count);
}

// The length counts bytes, not characters. The result still points into the region and is copied
// only when a value is built.
std::string_view ByteReader::readText()
{
    const std::string_view text = readChars(readUint32());
    if (auto valid = checkUtf8(text); !valid.ok())
        throw Undecodable { valid.error() };
    return text;
}

// `smallestElement` is the least number of bytes one element can take up. A count of 1000 doubles
// with 500 bytes left fails before anything is reserved, as 8000 would be needed.
template <typename List, bool Build, typename ReadElement>
ByteReader::Decoded<Build> ByteReader::readList(std::uint64_t smallestElement, ReadElement readElement)
{
    const std::uint32_t count = readUint32();
    // Checked before reserving, so that a made-up count cannot make the reader allocate more than the file holds.
    require(count, smallestElement);
    // The elements are still read when only checking, because that is what tests them and moves
    // past them.
    if constexpr (!Build) {
        for (std::uint32_t i = 0; i < count; ++i)
            readElement();
        return Checked {};
    } else {
        List list;
        list.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
            list.emplace_back(readElement());
        return Value(std::move(list));
    }
}

KeyView ByteReader::decodeKey()
{
    switch (readByte()) {
    case format::keyKind::number:
        return KeyView::ofNumber(readUint32());
    case format::keyKind::text: {
        // The length is a single byte, so a text key has at most 255 bytes.
        const std::string_view text = readChars(readByte());
        if (auto valid = checkUtf8(text); !valid.ok())
            throw Undecodable { valid.error() };
        return KeyView::ofText(text);
    }
    default:
        fail("Unsupported key type. Frame might be corrupted.");
    }
}

template <bool Build> ByteReader::Decoded<Build> ByteReader::decodeValue(int depth)
{
    // Builds the value from what was read, or only checks it (the reads above did that) and builds nothing.
    const auto build = [](auto &&part) {
        // Text becomes an owned string here, since the view would dangle once the region's bytes
        // are gone.
        if constexpr (!Build)
            return Checked {};
        else if constexpr (std::is_same_v<std::decay_t<decltype(part)>, std::string_view>)
            return Value(std::string(part));
        else
            return Value(std::forward<decltype(part)>(part));
    };
    // The outermost value has depth 0 and each list or map adds 1, so an element at maxDepth is
    // still read and anything inside it fails. This bounds the recursion, which the file's content
    // drives.
    if (depth > Value::maxDepth)
        fail("Cannot read a value whose lists and maps are nested more than " + std::to_string(Value::maxDepth)
            + " levels deep.");
    using namespace format;
    const std::uint8_t type = readByte();
    switch (type) {
    case valueType::none:
        return Decoded<Build> {};
    case valueType::integer:
        return build(readInteger());
    case valueType::floatingPoint:
        return build(readDouble());
    case valueType::boolean:
        return build(readByte() != 0);
    case valueType::text:
        return build(readText());
    case valueType::bytes: {
        const std::uint32_t count = readUint32();
        const std::uint8_t *at = take(count);
        // When only checking, the bytes were passed over by take() and are not copied.
        return build(Build ? Value::Bytes(at, at + count) : Value::Bytes());
    }
    case valueType::integerList:
        return readList<Value::IntList, Build>(doubleSize, [this] { return readInteger(); });
    case valueType::floatingPointList:
        return readList<Value::DoubleList, Build>(doubleSize, [this] { return readDouble(); });
    case valueType::booleanList:
        return readList<Value::BoolList, Build>(booleanSize, [this] { return readByte() != 0; });
    case valueType::textList:
        return readList<Value::TextList, Build>(countSize, [this] { return readText(); });
    case valueType::list:
        // An element may be as short as its type byte, so that is all the count can be checked
        // against; a map entry below holds two values and needs twice as much.
        return readList<Value::List, Build>(valueTypeSize, [this, depth] { return decodeValue<Build>(depth + 1); });
    case valueType::map:
        return readList<Value::Map, Build>(2 * valueTypeSize, [this, depth] {
            // Read into a local first: as two arguments of one call, key and value could be
            // decoded in either order.
            auto mapKey = decodeValue<Build>(depth + 1);
            return std::pair(std::move(mapKey), decodeValue<Build>(depth + 1));
        });
    case valueType::boxReferences: {
        const std::uint32_t count = readUint32();
        BoxReferences references;
        references.boxName = readChars(readByte());
        // Checked after the box name was read, so that the name's bytes do not count as room for
        // keys.
        require(count, smallestKey);
        references.keys.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
            references.keys.emplace_back(decodeKey());
        return build(std::move(references));
    }
    case valueType::localDateTime:
        return build(LocalDateTime { readInteger() });
    case valueType::bigInteger: {
        const std::string_view digits = readChars(readByte());
        if (!BigInteger::isWellFormed(digits))
            fail("Cannot read a big integer that is not written in decimal digits.");
        return build(BigInteger { std::string(Build ? digits : std::string_view()) });
    }
    case valueType::dateTime: {
        const std::int64_t milliseconds = readInteger();
        return build(DateTime { milliseconds, readByte() != 0 });
    }
    // The length of an unknown type cannot be told, so there is no way to skip it and go on.
    default:
        fail("Cannot read, unknown typeId: " + std::to_string(type) + ". Did you forget to register an adapter?");
    }
}

} // namespace tessarine::store
