#pragma once

#include "store/fileformat.h"
#include "store/framespan.h"
#include "store/key.h"
#include "store/keyview.h"
#include "store/result.h"
#include "store/value.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tessarine::store {

// What one frame says: its key gets `value`, or is removed when `value` is empty (a deletion frame).
struct FrameBody {
    Key key;
    std::optional<Value> value;
};

struct FrameScan {
    // Where decoding stopped: the end of the file, or the first byte of the first bad frame.
    std::uint64_t end = 0;
    // Whether a bad frame (cut short, too short a length, wrong checksum) was found at `end`.
    bool damaged = false;
};

// Decodes the key and the value of one frame from `body`, the frame without its length field and checksum. Reads
// nothing outside `body`; bytes left after the value are passed over.
Result<FrameBody> decodeFrameBody(std::span<const std::uint8_t> body);

// A frame that passed the length and checksum tests, with its key read and its value, if it has one, checked.
struct ScannedFrame {
    FrameSpan span;
    // A view into the file's bytes.
    KeyView key;
    // Where the value starts, counted from the frame's first byte; the checksum's offset for a deletion frame.
    std::uint32_t valueStart = 0;
    bool isDeletion() const { return valueStart == span.length - format::checksumSize; }
};

// Reads the frame at `offset` of a whole data file: the frame, or nothing when it is bad (cut short, too short a
// length, wrong checksum), or the decoder's message when it passes those tests but its key or value cannot be
// decoded. The value is checked as decodeFrameBody() would check it, not built: most values are replaced by later
// frames, so the caller builds only those it keeps (decodeValueOf()).
Result<std::optional<ScannedFrame>> readFrameAt(std::span<const std::uint8_t> file, std::uint64_t offset);

// Builds the value of a value frame that readFrameAt() found in `file`.
Result<Value> decodeValueOf(std::span<const std::uint8_t> file, const ScannedFrame &frame);

// Goes through the frames of a whole data file in order and hands each one to `onFrame`. A bad frame ends the scan
// (it and all that follows are to be dropped); a frame with a good checksum that cannot be decoded fails the whole
// scan with the decoder's message.
template <typename OnFrame> Result<FrameScan> scanFrames(std::span<const std::uint8_t> file, OnFrame &&onFrame)
{
    std::uint64_t offset = 0;
    while (offset < file.size()) {
        auto frame = readFrameAt(file, offset);
        if (!frame.ok())
            return frame.error();
        if (!frame.value())
            return FrameScan { offset, true };
        onFrame(*frame.value());
        offset += frame.value()->span.length;
    }
    return FrameScan { offset, false };
}

} // namespace tessarine::store
