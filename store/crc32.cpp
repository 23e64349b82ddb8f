#include "store/crc32.h"

#include "store/littleendian.h"

#include <array>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TESSARINE_CRC32_CLMUL 1
#include <immintrin.h>
#endif

namespace tessarine::store {

namespace {

// Row 0 is the classic 256-entry table; rows 1 to 7 let eight bytes go through the register per step
// ("slicing by 8"), which gives the same result as the byte-at-a-time table method several times faster.
constexpr std::array<std::array<std::uint32_t, 256>, 8> makeTables()
{
    std::array<std::array<std::uint32_t, 256>, 8> tables {};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (std::uint32_t n = 0; n < 256; ++n) {
        for (std::size_t row = 1; row < 8; ++row)
            tables[row][n] = (tables[row - 1][n] >> 8) ^ tables[0][tables[row - 1][n] & 0xFF];
    }
    return tables;
}

constexpr auto tables = makeTables();

#ifdef TESSARINE_CRC32_CLMUL
// Folding with carry-less multiplication, as in Intel's "Fast CRC Computation for Generic Polynomials Using
// PCLMULQDQ Instruction": four 128-bit lanes fold 64 bytes per step, then fold into one lane and reduce it with
// Barrett's method. The constants are powers of x modulo the reflected polynomial. Takes the first 16 bytes with the
// register already added, then the rest: at least 48 bytes, a multiple of 16.
__m128i load(const std::uint8_t *at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
}

// x times the high and low halves of k, added (xor) to the next 128 bits.
__attribute__((target("pclmul,sse4.1"))) __m128i fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00)), next);
}

__attribute__((target("pclmul,sse4.1"))) std::uint32_t foldClmul(__m128i first, const std::uint8_t *p, std::size_t n)
{
    alignas(16) static constexpr std::uint64_t k1k2[] = { 0x0154442bd4, 0x01c6e41596 };
    alignas(16) static constexpr std::uint64_t k3k4[] = { 0x01751997d0, 0x00ccaa009e };
    alignas(16) static constexpr std::uint64_t k5k0[] = { 0x0163cd6124, 0x0000000000 };
    alignas(16) static constexpr std::uint64_t poly[] = { 0x01db710641, 0x01f7011641 };
    __m128i x1 = first;
    __m128i x2 = load(p);
    __m128i x3 = load(p + 16);
    __m128i x4 = load(p + 32);
    p += 48;
    n -= 48;
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i *>(k1k2));
    while (n >= 64) {
        x1 = fold(x1, k, load(p));
        x2 = fold(x2, k, load(p + 16));
        x3 = fold(x3, k, load(p + 32));
        x4 = fold(x4, k, load(p + 48));
        p += 64;
        n -= 64;
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i *>(k3k4));
    x1 = fold(x1, k, x2);
    x1 = fold(x1, k, x3);
    x1 = fold(x1, k, x4);
    while (n >= 16) {
        x1 = fold(x1, k, load(p));
        p += 16;
        n -= 16;
    }

    // 128 bits to 64, then Barrett reduction to 32.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(k5k0));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), x2);
    k = _mm_load_si128(reinterpret_cast<const __m128i *>(poly));
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), k, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return std::uint32_t(_mm_extract_epi32(x1, 1));
}

// registerBefore[k] is the register that k zero bytes turn into the starting register (all ones): with it, a message
// whose length is not a multiple of 16 is taken as if it began with k zero bytes, and the folding needs no tail
// done byte by byte, which costs as much as the rest of a frame's checksum. Each step runs one zero byte backwards:
// in the reflected table, no two entries share their top byte, so the top byte names the entry that was added.
constexpr std::array<std::uint32_t, 16> makeRegistersBefore()
{
    std::array<std::uint8_t, 256> entryByTopByte {};
    for (std::uint32_t n = 0; n < 256; ++n)
        entryByTopByte[tables[0][n] >> 24] = std::uint8_t(n);
    std::array<std::uint32_t, 16> registers {};
    registers[0] = 0xFFFFFFFFu;
    for (std::size_t k = 1; k < 16; ++k) {
        const std::uint32_t after = registers[k - 1];
        const std::uint8_t entry = entryByTopByte[after >> 24];
        registers[k] = ((after ^ tables[0][entry]) << 8) | entry;
    }
    return registers;
}

constexpr auto registerBefore = makeRegistersBefore();

// At least 64 bytes; answers the register, not inverted.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t crc32Clmul(const std::uint8_t *p, std::size_t n)
{
    // The first block is the message's first `head` bytes moved up behind 16 - head zeros, by a byte shuffle whose
    // mask comes from a sliding window over this table (0x80 makes a zero byte).
    alignas(16) static constexpr std::uint8_t shifts[32] = { 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
        0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
    const std::size_t head = n % 16 == 0 ? 16 : n % 16;
    const __m128i first = _mm_shuffle_epi8(load(p), load(shifts + head));
    const __m128i start = _mm_cvtsi32_si128(int(registerBefore[16 - head]));
    return foldClmul(_mm_xor_si128(first, start), p + head, n - head);
}

const bool haveClmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
#endif

} // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    const std::uint8_t *p = bytes.data();
    std::size_t n = bytes.size();
#ifdef TESSARINE_CRC32_CLMUL
    if (haveClmul && n >= 64)
        return crc32Clmul(p, n) ^ 0xFFFFFFFFu;
#endif
    while (n >= 8) {
        const std::uint32_t low = loadUint32(p) ^ c;
        const std::uint32_t high = loadUint32(p + 4);
        c = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^ tables[4][low >> 24]
            ^ tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^ tables[1][(high >> 16) & 0xFF]
            ^ tables[0][high >> 24];
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
        c = tables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace tessarine::store
