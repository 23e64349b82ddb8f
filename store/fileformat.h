#pragma once

#include <cstddef>
#include <cstdint>

// The data file's layout: every code and size that the reader, the writer and the tests' fixtures share, named once.
// Files that earlier installations wrote must read unchanged, so none of these may ever change; the format tests pin
// each of them with literal bytes.
namespace tessarine::store::format {

// A frame: its length L, the key, the value (absent from a deletion frame), then the CRC-32 of everything before
// the checksum. L counts the whole frame, its own field and the checksum included. Integers of more than one byte are
// little-endian throughout.
inline constexpr std::size_t lengthFieldSize = 4;
inline constexpr std::size_t checksumSize = 4;
inline constexpr std::size_t smallestFrame = lengthFieldSize + checksumSize;

// One-byte lengths: of a text key, of the name of a box that references point into, of a big integer's digits.
inline constexpr std::size_t shortLengthSize = 1;
inline constexpr std::size_t longestShortText = 255;

// A key: its kind byte, then an unsigned 32-bit integer, or a one-byte length and that many bytes of UTF-8.
namespace keyKind {
inline constexpr std::uint8_t number = 0;
inline constexpr std::uint8_t text = 1;
} // namespace keyKind
inline constexpr std::size_t keyKindSize = 1;
inline constexpr std::size_t numberKeySize = 4;
inline constexpr std::int64_t largestNumberKey = 4294967295;
inline constexpr std::size_t longestTextKey = longestShortText;
// An empty text key: the least any key takes.
inline constexpr std::size_t smallestKey = keyKindSize + shortLengthSize;

// A value: its type byte, then its payload. The bytes between 13 and 15, and from 19 on, name no type.
namespace valueType {
inline constexpr std::uint8_t none = 0;
inline constexpr std::uint8_t integer = 1; // kept as the double of the same value
inline constexpr std::uint8_t floatingPoint = 2;
inline constexpr std::uint8_t boolean = 3;
inline constexpr std::uint8_t text = 4; // a count of bytes, then that many bytes of UTF-8
inline constexpr std::uint8_t bytes = 5; // a count, then that many bytes
inline constexpr std::uint8_t integerList = 6; // a count, then that many integers as for `integer`
inline constexpr std::uint8_t floatingPointList = 7;
inline constexpr std::uint8_t booleanList = 8;
inline constexpr std::uint8_t textList = 9; // a count, then that many texts, each as for `text` without its type
inline constexpr std::uint8_t list = 10; // a count, then that many values, each with its own type byte
inline constexpr std::uint8_t map = 11; // a count, then that many pairs of key value and value
// A count C, the other box's name after its one-byte length, then C keys.
inline constexpr std::uint8_t boxReferences = 12;
inline constexpr std::uint8_t localDateTime = 16; // milliseconds since 1970 as for `integer`; read back as local time
inline constexpr std::uint8_t bigInteger = 17; // decimal digits after their one-byte length
inline constexpr std::uint8_t dateTime = 18; // milliseconds since 1970 as for `integer`, then 1 when in UTC, else 0
} // namespace valueType
inline constexpr std::size_t valueTypeSize = 1;
// Of element counts, and of the byte counts of texts and byte lists.
inline constexpr std::size_t countSize = 4;
// Of integers, floating-point numbers and milliseconds: IEEE-754 doubles.
inline constexpr std::size_t doubleSize = 8;
// 1 for true, 0 for false; a reader takes any byte but 0 for true.
inline constexpr std::size_t booleanSize = 1;

} // namespace tessarine::store::format
