#pragma once

#include "store/framespan.h"
#include "store/key.h"
#include "store/result.h"
#include "store/value.h"

#include <cstdint>
#include <functional>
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

// decodeFrameBody() for the frame at `span` of a data file.
Result<FrameBody> decodeFrameAt(std::span<const std::uint8_t> file, const FrameSpan &span);

// Goes through the frames of a whole data file in order, decoding each one's key and checking its value as
// decodeFrameBody() would, and hands each key to `onFrame` with whether the frame deletes it. Values are not built
// here: most are replaced by later frames, so the caller builds only those it keeps (decodeFrameAt()).
// A bad frame ends the scan (it and all that follows are to be dropped); a frame with a good checksum that cannot be
// decoded fails the whole scan with the decoder's message.
Result<FrameScan> scanFrames(
    std::span<const std::uint8_t> file, const std::function<void(const FrameSpan &, Key &&, bool deletion)> &onFrame);

} // namespace tessarine::store
