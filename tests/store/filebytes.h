#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessarine::store::testing {

using Bytes = std::vector<std::uint8_t>;

Bytes readFileBytes(const std::string &path);
void writeFileBytes(const std::string &path, const Bytes &bytes);

// Frame bytes built from the file format's named codes and sizes, with zlib computing the checksum, so that fixtures
// do not depend on the code under test. The format tests pin those names with literal bytes.
Bytes uint32Bytes(std::uint32_t number);
Bytes doubleBytes(double number);
Bytes textKey(const std::string &text);
Bytes intKey(std::uint32_t number);
Bytes textValue(const std::string &text);
Bytes frame(const Bytes &body);
Bytes concat(std::initializer_list<Bytes> parts);
std::uint32_t zlibCrc(const Bytes &bytes);

} // namespace tessarine::store::testing
