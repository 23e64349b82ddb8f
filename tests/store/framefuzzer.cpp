// Fuzzes the frame reader. Two kinds of input, chosen by the first byte:
//  - raw frame bodies, wrapped in a correct length and checksum so that they reach the key and value decoders, then
//    cut or with one bit flipped: decoding must stay inside each frame's region (every body is decoded again from a
//    buffer of exactly its size, where AddressSanitizer sees any byte beyond it), stop exactly at the damage, fail
//    only with the known messages, and whatever it decodes must re-encode to bytes that decode back to themselves;
//  - values built from the input and written by the writer, then cut: reading and re-encoding must give back the
//    file's bytes up to the last whole frame, byte for byte.
#include "store/bytewriter.h"
#include "store/crc32.h"
#include "store/fileformat.h"
#include "store/framereader.h"
#include "store/littleendian.h"

#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <string_view>
#include <vector>

using namespace tessarine::store;
using tessarine::Failure;
using tessarine::Result;

namespace {

using Bytes = std::vector<std::uint8_t>;

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition);                               \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

struct Decoded {
    std::vector<FrameSpan> spans;
    std::vector<FrameBody> bodies;
    Result<FrameScan> scan = Failure {};
};

// Decodes `body` from a heap copy of exactly its size, so that reading past its end is caught.
Result<FrameBody> decodeExact(const std::uint8_t *body, std::size_t size)
{
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[size]);
    std::copy(body, body + size, exact.get());
    return decodeFrameBody({ exact.get(), size });
}

Bytes encodeFrame(const Key &key, const Value &value)
{
    ByteWriter writer;
    FUZZ_CHECK(writer.writeFrame(key, &value).ok());
    return writer.take();
}

// Scans the file as an open does, then builds every frame's key and value from its own region; the scan, which reads
// keys as views and only checks values, and the decoder, which builds them, must agree on every frame, and so must
// the value an open builds from a scanned frame.
Decoded decodeAll(const Bytes &file)
{
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[file.size()]);
    std::copy(file.begin(), file.end(), exact.get());
    const std::span<const std::uint8_t> scanned { exact.get(), file.size() };
    Decoded decoded;
    std::vector<ScannedFrame> frames;
    decoded.scan = scanFrames(scanned, [&](const ScannedFrame &frame) { frames.push_back(frame); });
    for (const ScannedFrame &frame : frames) {
        const FrameSpan &span = frame.span;
        decoded.spans.push_back(span);
        auto body
            = decodeExact(file.data() + span.offset + format::lengthFieldSize, span.length - format::smallestFrame);
        FUZZ_CHECK(body.ok());
        FUZZ_CHECK(body.value().key == Key(frame.key));
        FUZZ_CHECK(body.value().value.has_value() != frame.isDeletion());
        if (!frame.isDeletion()) {
            // Compared as bytes: a NaN is not equal to itself.
            auto value = decodeValueOf(scanned, frame);
            FUZZ_CHECK(value.ok());
            FUZZ_CHECK(
                encodeFrame(body.value().key, value.value()) == encodeFrame(body.value().key, *body.value().value));
        }
        decoded.bodies.push_back(std::move(body).value());
    }
    if (!decoded.scan.ok()) {
        // The frame that failed the scan fails the decoder with the same message.
        const std::uint64_t at = decoded.spans.empty() ? 0 : decoded.spans.back().offset + decoded.spans.back().length;
        const std::uint32_t length = loadUint32(file.data() + at);
        auto body = decodeExact(file.data() + at + format::lengthFieldSize, length - format::smallestFrame);
        FUZZ_CHECK(!body.ok() && body.error().message == decoded.scan.error().message);
    }
    return decoded;
}

Bytes encodeAll(const std::vector<FrameBody> &bodies)
{
    ByteWriter writer;
    for (const FrameBody &body : bodies)
        FUZZ_CHECK(writer.writeFrame(body.key, body.value ? &*body.value : nullptr).ok());
    return writer.take();
}

bool isKnownError(const std::string &message)
{
    for (std::string_view known : { "Unsupported key type. Frame might be corrupted.", "Cannot read, unknown typeId: ",
             "Not enough bytes available.", "Invalid UTF-8 text: ", "Cannot read an integer from",
             "Cannot read a big integer", "Cannot read a value whose lists and maps are nested" }) {
        if (message.starts_with(known))
            return true;
    }
    return false;
}

void appendUint32(Bytes &out, std::uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(n >> (8 * i)));
}

// Spans must tile the file from 0 up to where the scan stopped, each inside the file.
void checkSpans(const Decoded &decoded, std::size_t fileSize)
{
    std::uint64_t next = 0;
    for (const FrameSpan &span : decoded.spans) {
        FUZZ_CHECK(
            span.offset == next && span.length >= format::smallestFrame && span.offset + span.length <= fileSize);
        next += span.length;
    }
    if (decoded.scan.ok())
        FUZZ_CHECK(decoded.scan.value().end == next);
}

void rawBodies(FuzzedDataProvider &input)
{
    const auto damagePosition = input.ConsumeIntegral<std::uint32_t>();
    const bool flip = input.ConsumeBool();
    const auto bit = input.ConsumeIntegralInRange<int>(0, 7);

    Bytes file;
    std::vector<std::size_t> ends;
    std::vector<Bytes> bodies;
    while (input.remaining_bytes() > 0) {
        const auto length = input.ConsumeIntegralInRange<std::size_t>(0, 4096);
        bodies.push_back(input.ConsumeBytes<std::uint8_t>(length));
        const Bytes &body = bodies.back();
        const std::size_t start = file.size();
        appendUint32(file, std::uint32_t(body.size() + format::smallestFrame));
        file.insert(file.end(), body.begin(), body.end());
        appendUint32(file, crc32({ file.data() + start, file.size() - start }));
        ends.push_back(file.size());
    }

    // Where decoding has to stop: the start of the frame the damage falls in, or the end. A flipped bit lands in a
    // frame's body or checksum, never in its length: a changed length could, by a fuzzer's design, make a shorter
    // frame whose checksum happens to match.
    std::size_t expectedEnd = file.size();
    bool expectDamage = false;
    if (!file.empty()) {
        std::size_t position = damagePosition % (file.size() + (flip ? 0 : 1));
        std::size_t start = 0;
        for (std::size_t end : ends) {
            if (position < end) {
                if (flip && position - start < format::lengthFieldSize)
                    position += format::lengthFieldSize;
                expectedEnd = start;
                expectDamage = flip || position != start;
                break;
            }
            start = end;
        }
        if (flip)
            file[position] ^= std::uint8_t(1u << bit);
        else
            file.resize(position);
    }

    const Decoded decoded = decodeAll(file);
    checkSpans(decoded, file.size());
    if (!decoded.scan.ok()) {
        FUZZ_CHECK(isKnownError(decoded.scan.error().message));
        // An undecodable frame, which passed the length and checksum tests, lies before the damage.
        const std::uint64_t failedAt
            = decoded.spans.empty() ? 0 : decoded.spans.back().offset + decoded.spans.back().length;
        FUZZ_CHECK(failedAt < expectedEnd);
    } else {
        FUZZ_CHECK(decoded.scan.value().end == expectedEnd);
        FUZZ_CHECK(decoded.scan.value().damaged == expectDamage);
    }

    // What was decoded re-encodes to a canonical form that is its own fixed point.
    const Bytes canonical = encodeAll(decoded.bodies);
    const Decoded redecoded = decodeAll(canonical);
    FUZZ_CHECK(redecoded.scan.ok() && !redecoded.scan.value().damaged);
    FUZZ_CHECK(redecoded.bodies.size() == decoded.bodies.size());
    FUZZ_CHECK(encodeAll(redecoded.bodies) == canonical);
}

std::string makeText(FuzzedDataProvider &input, std::size_t maxCodePoints)
{
    std::string text;
    const auto count = input.ConsumeIntegralInRange<std::size_t>(0, maxCodePoints);
    for (std::size_t i = 0; i < count && input.remaining_bytes() > 0; ++i) {
        auto c = input.ConsumeIntegralInRange<std::uint32_t>(0, 0x10FFFF);
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 'x';
        if (c < 0x80) {
            text += char(c);
        } else if (c < 0x800) {
            text += char(0xC0 | (c >> 6));
            text += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += char(0xE0 | (c >> 12));
            text += char(0x80 | ((c >> 6) & 0x3F));
            text += char(0x80 | (c & 0x3F));
        } else {
            text += char(0xF0 | (c >> 18));
            text += char(0x80 | ((c >> 12) & 0x3F));
            text += char(0x80 | ((c >> 6) & 0x3F));
            text += char(0x80 | (c & 0x3F));
        }
    }
    return text;
}

Key makeKey(FuzzedDataProvider &input)
{
    if (input.ConsumeBool())
        return Key(std::int64_t(input.ConsumeIntegral<std::uint32_t>()));
    return Key(makeText(input, 60)); // at most 240 bytes
}

template <typename T, typename Make> std::vector<T> makeList(FuzzedDataProvider &input, Make make)
{
    std::vector<T> list;
    for (std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, 6); list.size() < count;)
        list.push_back(make());
    return list;
}

Value makeValue(FuzzedDataProvider &input, int depth)
{
    const auto integer = [&] { return input.ConsumeIntegral<std::int64_t>(); };
    const auto real = [&] { return std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>()); };
    const auto text = [&] { return makeText(input, 20); };
    switch (input.ConsumeIntegralInRange<int>(0, depth < 4 ? 15 : 9)) {
    case 0:
        return Value();
    case 1:
        return Value(integer());
    case 2:
        return Value(real());
    case 3:
        return Value(input.ConsumeBool());
    case 4:
        return Value(text());
    case 5:
        return Value(input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 40)));
    case 6:
        return Value(makeList<std::int64_t>(input, integer));
    case 7:
        return Value(makeList<double>(input, real));
    case 8: {
        Value::BoolList flags(input.ConsumeIntegralInRange<std::size_t>(0, 6));
        for (std::size_t i = 0; i < flags.size(); ++i)
            flags[i] = input.ConsumeBool();
        return Value(std::move(flags));
    }
    case 9:
        return Value(makeList<std::string>(input, text));
    case 10:
        return Value(makeList<Value>(input, [&] { return makeValue(input, depth + 1); }));
    case 11:
        return Value(makeList<std::pair<Value, Value>>(input, [&] {
            Value key = makeValue(input, depth + 1);
            return std::pair(std::move(key), makeValue(input, depth + 1));
        }));
    case 12: {
        std::string name = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 20));
        return Value(BoxReferences { std::move(name), makeList<Key>(input, [&] { return makeKey(input); }) });
    }
    case 13:
        return Value(LocalDateTime { integer() });
    case 14: {
        std::string digits = input.ConsumeBool() ? "-" : "";
        digits += std::to_string(input.ConsumeIntegral<std::uint64_t>());
        return Value(BigInteger { digits + std::string(input.ConsumeIntegralInRange<std::size_t>(0, 30), '7') });
    }
    default:
        return Value(DateTime { integer(), input.ConsumeBool() });
    }
}

void writtenValues(FuzzedDataProvider &input)
{
    const auto cut = input.ConsumeIntegral<std::uint32_t>();
    ByteWriter writer;
    std::vector<std::size_t> ends;
    while (input.remaining_bytes() > 0 && ends.size() < 16) {
        const Key key = makeKey(input);
        if (input.ConsumeIntegralInRange<int>(0, 7) == 0) {
            FUZZ_CHECK(writer.writeFrame(key, nullptr).ok());
        } else {
            const Value value = makeValue(input, 0);
            FUZZ_CHECK(writer.writeFrame(key, &value).ok());
        }
        ends.push_back(writer.bytes().size());
    }
    Bytes file = writer.take();
    const std::size_t position = cut % (file.size() + 1);
    file.resize(position);
    std::size_t boundary = 0;
    std::size_t whole = 0;
    for (std::size_t end : ends) {
        if (end > position)
            break;
        boundary = end;
        ++whole;
    }

    const Decoded decoded = decodeAll(file);
    FUZZ_CHECK(decoded.scan.ok());
    checkSpans(decoded, file.size());
    FUZZ_CHECK(decoded.scan.value().end == boundary);
    FUZZ_CHECK(decoded.scan.value().damaged == (position != boundary));
    FUZZ_CHECK(decoded.bodies.size() == whole);
    FUZZ_CHECK(encodeAll(decoded.bodies) == Bytes(file.begin(), file.begin() + long(boundary)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool())
        writtenValues(input);
    else
        rawBodies(input);
    return 0;
}
