// The byte format: CRC-32, every value type written and read, the reader's errors, the writer's refusals.
#include "filebytes.h"
#include "store/bytewriter.h"
#include "store/crc32.h"
#include "store/framereader.h"
#include "store/utf8.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <zlib.h>

using namespace tessarine::store;
using tessarine::Failure;
using tessarine::Result;
using namespace tessarine::store::testing;

namespace {

Bytes text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

// A null `value` asks for a deletion frame, which holds the key alone; a pointer to an empty
// Value() writes a value of type 0 instead. The check is an EXPECT because an ASSERT cannot be
// used in a function that returns something.
Bytes encode(const Key &key, const Value *value)
{
    ByteWriter writer;
    const auto written = writer.writeFrame(key, value);
    EXPECT_TRUE(written.ok()) << (written.ok() ? "" : written.error().message);
    return Bytes(writer.bytes().begin(), writer.bytes().end());
}

// Decodes a frame body (key and value, without length and checksum).
Result<FrameBody> decodeBody(const Bytes &body)
{
    return decodeFrameBody(body);
}

// The error of decoding `body`, which a scan (checking the value without building it) must give as well.
std::string errorOf(const Bytes &body)
{
    auto decoded = decodeBody(body);
    // The body gets a correct length and checksum here, so that the scan reaches the decoding
    // step. Mere damage would not do: a scan that meets stray bytes succeeds and only marks its
    // result as damaged.
    auto scanned = scanFrames(frame(body), [](const ScannedFrame &) {});
    EXPECT_EQ(decoded.ok(), scanned.ok());
    // Messages are compared only when both sides failed, since a successful result has no error to
    // read.
    if (!decoded.ok() && !scanned.ok()) {
        EXPECT_EQ(decoded.error().message, scanned.error().message);
    }
    // The placeholder equals none of the expected messages, so a body that decodes by mistake
    // fails the caller's comparison.
    return decoded.ok() ? std::string("(decoded)") : decoded.error().message;
}

} // namespace

TEST(Crc32, MatchesZlibForEveryLengthAndAlignment)
{
    std::mt19937 random(20240611);
    // The 8 spare bytes leave room for the largest offset: 7 + 1024 stays inside the 1032 bytes.
    Bytes data(1024 + 8);
    for (auto &b : data)
        b = std::uint8_t(random());
    // Eight consecutive start addresses cover every remainder modulo 8, wherever the vector's
    // storage begins. Length 0 is included, so empty input must match as well.
    for (std::size_t alignment = 0; alignment < 8; ++alignment) {
        for (std::size_t length = 0; length <= 1024; ++length) {
            const std::uint8_t *start = data.data() + alignment;
            const auto expected = std::uint32_t(::crc32(::crc32(0L, Z_NULL, 0), start, uInt(length)));
            ASSERT_EQ(crc32({ start, length }), expected) << "length " << length << " alignment " << alignment;
        }
    }
}

TEST(Crc32, MatchesZlibForLongInputs)
{
    std::mt19937 random(7);
    Bytes data(1000003);
    for (auto &b : data)
        b = std::uint8_t(random());
    // The last two lengths are not multiples of 8: 65549 leaves 5 bytes over and 1000003 leaves 3,
    // so the tail after a long run is checked along with the run itself.
    for (std::size_t length : { 4096u, 65549u, 1000003u }) {
        const auto expected = std::uint32_t(::crc32(::crc32(0L, Z_NULL, 0), data.data(), uInt(length)));
        EXPECT_EQ(crc32({ data.data(), length }), expected) << "length " << length;
    }
}

// This is the well-known check value of CRC-32, which ties the function to the standard without
// going through zlib.
TEST(Crc32, CheckValue)
{
    EXPECT_EQ(crc32(text("123456789")), 0xCBF43926u);
}

// One row of the table: a value and the exact bytes it must have after the key. The name becomes
// part of the test's name, so it must be unique and hold only letters, digits and underscores.
struct ValueCase {
    const char *name;
    Value value;
    Bytes typeAndPayload;
};

class ValueFixture : public ::testing::TestWithParam<ValueCase> { };

// Writer and reader are each held against the table's bytes, not against each other. A round trip
// alone would pass if both made the same mistake.
TEST_P(ValueFixture, WritesTheTableBytesAndReadsThemBack)
{
    const ValueCase &c = GetParam();
    const Bytes expected = frame(concat({ textKey("k"), c.typeAndPayload }));
    EXPECT_EQ(encode(Key("k"), &c.value), expected);

    auto decoded = decodeBody(concat({ textKey("k"), c.typeAndPayload }));
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded.value().key, Key("k"));
    // Also required of the "none" row: a stored empty value is present and equal to Value(),
    // whereas a deletion has no value at all.
    ASSERT_TRUE(decoded.value().value.has_value());
    EXPECT_EQ(*decoded.value().value, c.value);
}

// Type codes are literal here, so a changed constant in the format shows up as a failure. Lengths
// count bytes, not characters: the accented text has 5 characters and length 6. Integers travel as
// 8-byte doubles. Lists of one type give the type once, while general lists and maps repeat it
// before each element. Keys, the referenced box's name and big integers have a one-byte length, so
// the 30 digits and the minus sign give 31.
INSTANTIATE_TEST_SUITE_P(EveryType, ValueFixture,
    ::testing::Values(ValueCase { "none", Value(), { 0 } },
        ValueCase { "integer", Value(42), concat({ { 1 }, doubleBytes(42) }) },
        ValueCase { "negativeInteger", Value(-7), concat({ { 1 }, doubleBytes(-7) }) },
        ValueCase { "double", Value(2.5), concat({ { 2 }, doubleBytes(2.5) }) },
        ValueCase { "true", Value(true), { 3, 1 } }, ValueCase { "false", Value(false), { 3, 0 } },
        ValueCase { "text", Value("h\xC3\xA9llo"), concat({ { 4 }, uint32Bytes(6), text("h\xC3\xA9llo") }) },
        ValueCase { "emptyText", Value(""), concat({ { 4 }, uint32Bytes(0) }) },
        ValueCase { "bytes", Value(Value::Bytes { 1, 2, 255 }), concat({ { 5 }, uint32Bytes(3), { 1, 2, 255 } }) },
        ValueCase { "intList", Value(Value::IntList { 1, -2 }),
            concat({ { 6 }, uint32Bytes(2), doubleBytes(1), doubleBytes(-2) }) },
        ValueCase {
            "doubleList", Value(Value::DoubleList { 0.5 }), concat({ { 7 }, uint32Bytes(1), doubleBytes(0.5) }) },
        ValueCase {
            "boolList", Value(Value::BoolList { true, false, true }), concat({ { 8 }, uint32Bytes(3), { 1, 0, 1 } }) },
        ValueCase { "textList", Value(Value::TextList { "a", "" }),
            concat({ { 9 }, uint32Bytes(2), uint32Bytes(1), text("a"), uint32Bytes(0) }) },
        ValueCase { "listWithMissingElement", Value(Value::List { Value(1), Value("x"), Value() }),
            concat({ { 10 }, uint32Bytes(3), { 1 }, doubleBytes(1), { 4 }, uint32Bytes(1), text("x"), { 0 } }) },
        ValueCase { "emptyList", Value(Value::List {}), concat({ { 10 }, uint32Bytes(0) }) },
        ValueCase { "map", Value(Value::Map { { Value("a"), Value(true) }, { Value(7), Value() } }),
            concat(
                { { 11 }, uint32Bytes(2), { 4 }, uint32Bytes(1), text("a"), { 3, 1 }, { 1 }, doubleBytes(7), { 0 } }) },
        ValueCase { "references", Value(BoxReferences { "other", { Key(5), Key("x") } }),
            concat({ { 12 }, uint32Bytes(2), { 5 }, text("other"), intKey(5), textKey("x") }) },
        ValueCase {
            "localDateTime", Value(LocalDateTime { 1700000000000 }), concat({ { 16 }, doubleBytes(1700000000000.0) }) },
        ValueCase { "bigInteger", Value(BigInteger { "-123456789012345678901234567890" }),
            concat({ { 17 }, { 31 }, text("-123456789012345678901234567890") }) },
        ValueCase { "utcDateTime", Value(DateTime { 1700000000123, true }),
            concat({ { 18 }, doubleBytes(1700000000123.0), { 1 } }) },
        ValueCase { "localZoneDateTime", Value(DateTime { -5, false }), concat({ { 18 }, doubleBytes(-5.0), { 0 } }) }),
    [](const auto &info) { return std::string(info.param.name); });

// Walks through one frame by offset: 4 bytes of length, 1 of key kind, 1 of key length, 12 of key,
// 1 of value type, 4 of text length, n of text and 4 of checksum, together 27 + n.
TEST(FrameLayout, AccessTokenValueFrame)
{
    // The last character takes two bytes, so n is 6 and the frame 33 bytes long; a writer that
    // counted characters would come out one short.
    const std::string token = "tok-\xC3\xA9";
    const std::size_t n = token.size();
    const Value value(token);
    const Bytes bytes = encode(Key("access_token"), &value);

    ASSERT_EQ(bytes.size(), 27 + n);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), uint32Bytes(std::uint32_t(27 + n)));
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[5], 12);
    EXPECT_EQ(Bytes(bytes.begin() + 6, bytes.begin() + 18), text("access_token"));
    EXPECT_EQ(bytes[18], 4);
    EXPECT_EQ(Bytes(bytes.begin() + 19, bytes.begin() + 23), uint32Bytes(std::uint32_t(n)));
    EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.begin() + 23 + long(n)), text(token));
    // Everything before the checksum goes into it, the length field included: here the first 29
    // bytes.
    EXPECT_EQ(Bytes(bytes.begin() + 23 + long(n), bytes.end()),
        uint32Bytes(zlibCrc(Bytes(bytes.begin(), bytes.begin() + 23 + long(n)))));
}

TEST(FrameLayout, DeletionFrameIsKeyOnly)
{
    const Bytes bytes = encode(Key("access_token"), nullptr);
    // 4 bytes of length, 2 of key header, 12 of key and 4 of checksum make 22; no type byte
    // follows the key.
    EXPECT_EQ(bytes.size(), 22u);
    EXPECT_EQ(bytes, frame(textKey("access_token")));

    auto decoded = decodeBody(textKey("access_token"));
    ASSERT_TRUE(decoded.ok());
    EXPECT_FALSE(decoded.value().value.has_value());
}

TEST(FrameLayout, IntegerKeysAtTheirLimits)
{
    // An empty value still adds its type byte 0, which is the final 0 in each body below and keeps
    // these frames from being deletions.
    const Value none;
    // The integer key's kind byte and byte order, in literal bytes: the fixtures build keys from the named codes.
    EXPECT_EQ(encode(Key(0x04030201), &none), frame({ 0, 1, 2, 3, 4, 0 }));
    EXPECT_EQ(encode(Key(0), &none), frame(concat({ intKey(0), { 0 } })));
    EXPECT_EQ(encode(Key(Key::maxNumber), &none), frame(concat({ intKey(0xFFFFFFFFu), { 0 } })));
    // 255 is the largest length the key's single length byte can hold; the writer's refusals below
    // start at 256.
    const std::string longest(255, 'k');
    EXPECT_EQ(encode(Key(longest), &none), frame(concat({ textKey(longest), { 0 } })));
}

// Forms a writer never produces but a reader must take as the table says.
TEST(Reader, LenientForms)
{
    struct Case {
        const char *name;
        Bytes typeAndPayload;
        Value expected;
    };
    // Truncation goes toward zero, so -2.9 gives -2 and not -3. 1e300 lies outside the 64-bit
    // range, where a plain C++ conversion is undefined, so the reader has to clamp it to the
    // nearest limit. A flag counts as true for any byte but 0, be it 7, 9 or 5.
    const Case cases[] = {
        { "integerTruncatesTowardZero", concat({ { 1 }, doubleBytes(2.9) }), Value(2) },
        { "negativeIntegerTruncatesTowardZero", concat({ { 1 }, doubleBytes(-2.9) }), Value(-2) },
        { "integerBeyond64BitsClamps", concat({ { 6 }, uint32Bytes(2), doubleBytes(1e300), doubleBytes(-1e300) }),
            Value(Value::IntList {
                std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min() }) },
        { "anyNonZeroByteIsTrue", { 3, 7 }, Value(true) },
        { "boolListNonZero", concat({ { 8 }, uint32Bytes(2), { 0, 9 } }), Value(Value::BoolList { false, true }) },
        { "bytesAfterTheValueArePassedOver", concat({ { 4 }, uint32Bytes(1), text("a"), { 0xEE, 0xEE } }), Value("a") },
        { "dateTimeMillisecondsTruncate", concat({ { 18 }, doubleBytes(10.75), { 5 } }), Value(DateTime { 10, true }) },
    };
    for (const Case &c : cases) {
        auto decoded = decodeBody(concat({ textKey("k"), c.typeAndPayload }));
        // All rows share one test, so the row's name goes into the message. The ASSERT keeps the
        // next line from reading a value that is not there.
        ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.error().message;
        EXPECT_EQ(*decoded.value().value, c.expected) << c.name;
    }
}

TEST(Reader, UndecodableFramesFailWithTheirMessage)
{
    const std::string notEnough = "Not enough bytes available.";
    const auto unknownType = [](int type) {
        return "Cannot read, unknown typeId: " + std::to_string(type) + ". Did you forget to register an adapter?";
    };
    // Built from the outside in: each round appends the header of a list with one element, which
    // the next header then fills. The loop runs maxDepth + 2 times, giving that many nested lists.
    Bytes deep;
    for (int i = 0; i <= Value::maxDepth + 1; ++i)
        deep = concat({ deep, { 10 }, uint32Bytes(1) });
    // The innermost element is an empty value, which completes the body: only the depth can make
    // it fail, not a lack of bytes.
    deep.push_back(0);

    // Each body breaks at a single point. In hugeIntListCount the count claims 4294967295 elements
    // of 8 bytes, about 34 GB, with none present; the reader must answer with the ordinary error
    // rather than try to make room for them. The size does not fit in 32 bits, so a check done in
    // that width would go wrong.
    const struct {
        const char *name;
        Bytes body;
        std::string message;
    } cases[] = {
        { "keyKind2", { 2, 0, 0, 0, 0, 0 }, "Unsupported key type. Frame might be corrupted." },
        { "keyKind255", { 255, 1 }, "Unsupported key type. Frame might be corrupted." },
        { "textKeyRunsPastRegion", { 1, 5, 'a' }, notEnough },
        { "integerKeyCutShort", { 0, 1, 2 }, notEnough },
        { "type13", concat({ textKey("k"), { 13 } }), unknownType(13) },
        { "type15", concat({ textKey("k"), { 15 } }), unknownType(15) },
        { "type19", concat({ textKey("k"), { 19 } }), unknownType(19) },
        { "type255", concat({ textKey("k"), { 255 } }), unknownType(255) },
        { "nestedUnknownType", concat({ textKey("k"), { 10 }, uint32Bytes(1), { 14 } }), unknownType(14) },
        { "textLengthPastRegion", concat({ textKey("k"), { 4 }, uint32Bytes(100), text("abc") }), notEnough },
        { "doubleCutShort", concat({ textKey("k"), { 2, 0, 0, 0 } }), notEnough },
        { "hugeIntListCount", concat({ textKey("k"), { 6 }, uint32Bytes(0xFFFFFFFFu) }), notEnough },
        { "listMissingItsSecondElement", concat({ textKey("k"), { 10 }, uint32Bytes(2), { 0 } }), notEnough },
        { "mapMissingAValue", concat({ textKey("k"), { 11 }, uint32Bytes(1), { 0 } }), notEnough },
        { "referenceNamePastRegion", concat({ textKey("k"), { 12 }, uint32Bytes(0), { 9 }, text("ab") }), notEnough },
        { "bigIntegerPastRegion", concat({ textKey("k"), { 17, 4, '1' } }), notEnough },
        { "countFieldCutShort", concat({ textKey("k"), { 9, 1, 0 } }), notEnough },
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf(c.body), c.message) << c.name;

    // From here on only the start of the message is compared. C3 announces a two-byte sequence,
    // but 28 is no continuation byte.
    EXPECT_TRUE(errorOf(concat({ textKey("k"), { 4 }, uint32Bytes(2), { 0xC3, 0x28 } })).starts_with("Invalid UTF-8"));
    // The same check applies to keys: ED A0 would begin an encoded surrogate, which UTF-8 does not
    // allow.
    EXPECT_TRUE(errorOf({ 1, 2, 0xED, 0xA0 }).starts_with("Invalid UTF-8"));
    EXPECT_TRUE(errorOf(concat({ textKey("k"), { 17, 3, 'a', 'b', 'c' } })).starts_with("Cannot read a big integer"));
    // NaN has no nearest integer, so it is an error, unlike numbers out of range, which are
    // clamped.
    EXPECT_TRUE(errorOf(concat({ textKey("k"), { 1 }, doubleBytes(std::numeric_limits<double>::quiet_NaN()) }))
                    .starts_with("Cannot read an integer"));
    EXPECT_TRUE(
        errorOf(concat({ textKey("k"), deep })).starts_with("Cannot read a value whose lists and maps are nested"));
}

// Text is checked several bytes at a time: a bad byte anywhere in a text of any length is found, at its own offset,
// and a good sequence beyond ASCII passes wherever it sits.
TEST(Utf8, FindsABadByteAnywhereInTextsOfEveryLength)
{
    // Trying each position in each length up to 80 puts the bad byte both in the blocks and in
    // whatever is left over at the end, without the test knowing the block size.
    for (std::size_t length = 1; length <= 80; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string bad(length, 'a');
            // FF occurs nowhere in valid UTF-8, so it is a bad lead byte at any position.
            bad[at] = '\xFF';
            const auto checked = checkUtf8(bad);
            ASSERT_FALSE(checked.ok()) << length << " " << at;
            EXPECT_EQ(
                checked.error().message, "Invalid UTF-8 text: invalid lead byte at byte " + std::to_string(at) + ".")
                << length << " " << at;
            // The two-byte sequence must fit before the end. Written as a sum because length - 2
            // would wrap around for length 1.
            if (at + 2 <= length) {
                std::string good(length, 'a');
                // Two letters make way for two bytes, so the text keeps the length under test.
                good.replace(at, 2, "\xC3\xA9");
                EXPECT_TRUE(checkUtf8(good).ok()) << length << " " << at;
            }
        }
    }
}

TEST(Writer, RefusesWhatTheFormatCannotHoldAndWritesNothing)
{
    // Built from the inside out: every round wraps the value so far in another list, maxDepth + 2
    // in all, around an empty value.
    Value deep;
    for (int i = 0; i <= Value::maxDepth + 1; ++i)
        deep = Value(Value::List { deep });
    // The numbers sit just outside the limits: 256 bytes against 255, -1 against 0, and 4294967296
    // against 4294967295. E0 80 80 is an overlong form, invalid although its bytes have the right
    // pattern. It comes second in its list, after an element that is fine, so the refusal must
    // also hold when the fault is not in the first one.
    const struct {
        const char *name;
        Key key;
        Value value;
        std::string message; // a prefix of the error
    } cases[] = {
        { "textKeyOver255Bytes", Key(std::string(256, 'a')), Value(),
            "Text key is 256 bytes long in UTF-8; at most 255 bytes are allowed." },
        { "negativeIntegerKey", Key(-1), Value(), "Integer key -1 is outside 0 to 4294967295." },
        { "integerKeyOver32Bits", Key(std::int64_t(4294967296)), Value(),
            "Integer key 4294967296 is outside 0 to 4294967295." },
        { "invalidUtf8Key", Key("\xFF"), Value(), "Invalid UTF-8" },
        { "invalidUtf8Text", Key("k"), Value("\xC3\x28"), "Invalid UTF-8" },
        { "invalidUtf8InTextList", Key("k"), Value(Value::TextList { "ok", "\xE0\x80\x80" }), "Invalid UTF-8" },
        { "bigIntegerNotDecimal", Key("k"), Value(BigInteger { "12a" }), "A big integer must be" },
        { "referenceToLongName", Key("k"), Value(BoxReferences { std::string(256, 'b'), {} }),
            "The name of a referenced box" },
        { "referenceToBadKey", Key("k"), Value(BoxReferences { "b", { Key(-3) } }), "Integer key -3" },
        { "nestedTooDeep", Key("k"), deep, "Lists and maps may be nested at most" },
    };
    for (const auto &c : cases) {
        ByteWriter writer;
        const Value none;
        // A good frame goes in first, so that a refused one must leave the buffer exactly as it
        // was. With an empty writer, an implementation that simply cleared everything would pass
        // too.
        ASSERT_TRUE(writer.writeFrame(Key("first"), &none).ok());
        const Bytes before(writer.bytes().begin(), writer.bytes().end());
        auto written = writer.writeFrame(c.key, &c.value);
        ASSERT_FALSE(written.ok()) << c.name;
        EXPECT_TRUE(written.error().message.starts_with(c.message)) << c.name << ": " << written.error().message;
        EXPECT_EQ(Bytes(writer.bytes().begin(), writer.bytes().end()), before) << c.name;
    }
}

TEST(Writer, BufferGrowsToThePowerOfTwoNotBelowTwiceTheNeed)
{
    ByteWriter writer;
    EXPECT_EQ(writer.capacity(), 4096u);
    const Value small("x");
    ASSERT_TRUE(writer.writeFrame(Key("k"), &small).ok());
    // The first frame takes 4 + 3 + 1 + 4 + 1 + 4 = 17 bytes, far below the starting capacity, so
    // nothing may grow yet.
    EXPECT_EQ(writer.capacity(), 4096u);

    // The text's 5000 bytes are claimed when 4 + 3 + 5 = 12 bytes of this frame (and 17 of the first) are in
    // place: 29 + 5000 bytes needed, twice that is 10058, and the next power of two is 16384.
    const Value large(std::string(5000, 'y'));
    ASSERT_TRUE(writer.writeFrame(Key("k"), &large).ok());
    // The checksum's 4 bytes bring the total to 5033, which still fits, so there is no second
    // growth.
    EXPECT_EQ(writer.capacity(), 16384u);
}

// Two good frames of 13 and 14 bytes are followed by two stray bytes, too few even for a length
// field.
TEST(FrameScan, StopsAtTheFirstBadFrameAndReportsWhere)
{
    const Bytes a = frame(concat({ textKey("a"), { 3, 1 } }));
    const Bytes b = frame(concat({ intKey(9), { 0 } }));
    Bytes file = concat({ a, b, { 0, 0 } });
    std::vector<FrameSpan> seen;
    auto scan = scanFrames(file, [&](const ScannedFrame &frame) { seen.push_back(frame.span); });
    // Damage is not an error: the scan succeeds, and the flag and the end position tell the caller
    // what is usable.
    ASSERT_TRUE(scan.ok());
    EXPECT_TRUE(scan.value().damaged);
    // The end is 27, just past the last good frame; the stray bytes are not counted.
    EXPECT_EQ(scan.value().end, a.size() + b.size());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (FrameSpan { 0, std::uint32_t(a.size()) }));
    // A span is an offset in the file and a length, so the second starts where the first stops:
    // offset 13, length 14.
    EXPECT_EQ(seen[1], (FrameSpan { a.size(), std::uint32_t(b.size()) }));
}
