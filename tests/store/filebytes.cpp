/*
 * Builds the bytes of keys, values and whole frames for fixtures, and reads and writes whole
 * files. Numbers go lowest byte first; keys and values are joined with concat() into a body, which
 * frame() wraps in its length and checksum.
 */
#include "filebytes.h"

#include "store/fileformat.h"

#include <bit>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <zlib.h>

namespace tessarine::store::testing {

Bytes readFileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string &path, const Bytes &bytes)
{
    // Truncating matters when the old file was longer: no old tail may remain.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

Bytes uint32Bytes(std::uint32_t number)
{
    return { std::uint8_t(number), std::uint8_t(number >> 8), std::uint8_t(number >> 16), std::uint8_t(number >> 24) };
}

Bytes doubleBytes(double number)
{
    const auto bits = std::bit_cast<std::uint64_t>(number);
    return concat({ uint32Bytes(std::uint32_t(bits)), uint32Bytes(std::uint32_t(bits >> 32)) });
}

Bytes textKey(const std::string &text)
{
    // The length takes a single byte, so the text may be at most 255 bytes long.
    Bytes key { format::keyKind::text, std::uint8_t(text.size()) };
    key.insert(key.end(), text.begin(), text.end());
    return key;
}

Bytes intKey(std::uint32_t number)
{
    return concat({ { format::keyKind::number }, uint32Bytes(number) });
}

Bytes textValue(const std::string &text)
{
    Bytes value = concat({ { format::valueType::text }, uint32Bytes(std::uint32_t(text.size())) });
    value.insert(value.end(), text.begin(), text.end());
    return value;
}

std::uint32_t zlibCrc(const Bytes &bytes)
{
    return std::uint32_t(::crc32(::crc32(0L, Z_NULL, 0), bytes.data(), uInt(bytes.size())));
}

Bytes frame(const Bytes &body)
{
    // The length counts the entire frame, itself and the checksum included: a body of 14 bytes
    // gives 22. The checksum then covers the length field as well as the body.
    Bytes bytes = concat({ uint32Bytes(std::uint32_t(body.size() + format::smallestFrame)), body });
    return concat({ bytes, uint32Bytes(zlibCrc(bytes)) });
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace tessarine::store::testing
