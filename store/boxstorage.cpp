/*
 * Turns a box's files into an index and a write offset at opening, and then adds to or rewrites
 * the data file. Opening takes the lock before looking at the data files, settles which of the two
 * counts, opens the handles and decodes everything in one read. From then on m_writeOffset is the
 * place where the next frames go: append() moves it, and openHandles() takes it anew from the
 * file's size. compact() swaps the file under the handles, so whoever calls it must give the index
 * its new offsets as well.
 */
#include "store/boxstorage.h"

#include <algorithm>
#include <memory>

namespace tessarine::store {

namespace {

// One append may take only part of the bytes, so the rest is offered again: of 100 bytes with 60
// taken, the next round offers 40. Empty input succeeds without touching the file.
Result<void> writeAll(File &file, std::span<const std::uint8_t> bytes, const std::string &path)
{
    while (!bytes.empty()) {
        auto written = file.append(bytes);
        if (!written.ok())
            return written.error();
        // Without this check an append that takes nothing would keep the loop going for ever.
        if (written.value() == 0)
            return Failure { "Could not write " + path + ": no bytes went in." };
        bytes = bytes.subspan(written.value());
    }
    return {};
}

} // namespace

BoxStorage::BoxStorage(FileSystem &files, const std::string &basePath, std::unique_ptr<FileLock> lock)
    : m_files(files)
    , m_dataPath(basePath + ".hive")
    , m_compactionPath(basePath + ".hivec")
    , m_lock(std::move(lock))
{
}

BoxStorage::~BoxStorage() = default;

Result<BoxStorage::Opened> BoxStorage::open(
    FileSystem &files, const std::string &folder, const std::string &name, std::vector<std::string> &log)
{
    // With '/' as separator, folder "/data/" and name "users" give "/data/users", to which the
    // suffixes for data, compaction and lock file are added.
    std::string directory = folder;
    if (!directory.empty() && directory.back() == files.separator())
        directory.pop_back();
    // An empty folder left here was the root folder itself, which exists.
    if (!directory.empty()) {
        if (auto created = files.createDirectories(directory); !created.ok())
            return created.error();
    }
    const std::string basePath = directory + files.separator() + name;

    // The lock comes before any look at the data files, because settling them may delete or rename
    // one that another holder is using.
    auto lock = files.lockFile(basePath + ".lock");
    if (!lock.ok())
        return lock.error();

    // The constructor is private and so out of reach of std::make_unique. From here on the storage
    // owns the lock.
    Opened opened { std::unique_ptr<BoxStorage>(new BoxStorage(files, basePath, std::move(lock).value())), {} };
    // The reason for the failed load is what the caller hears; a failure while closing is dropped
    // in its favour.
    if (auto loaded = opened.storage->load(opened.index, log); !loaded.ok()) {
        (void)opened.storage->close();
        return loaded.error();
    }
    return opened;
}

// Leaves exactly one file to work with, the data file. With both present the copy goes, with only
// the copy present it becomes the data file, and with neither an empty data file is made.
Result<void> BoxStorage::settleDataFile(std::vector<std::string> &log)
{
    auto dataExists = m_files.fileExists(m_dataPath);
    if (!dataExists.ok())
        return dataExists.error();
    auto compactionExists = m_files.fileExists(m_compactionPath);
    if (!compactionExists.ok())
        return compactionExists.error();

    if (dataExists.value()) {
        // A compaction stopped before its rename: the data file is still whole, the copy may not be.
        if (compactionExists.value())
            return m_files.removeFile(m_compactionPath);
        return {};
    }
    if (compactionExists.value()) {
        log.emplace_back("Restoring compacted file.");
        return m_files.replaceFile(m_compactionPath, m_dataPath);
    }
    auto created = m_files.openFile(m_dataPath, OpenMode::Create);
    if (!created.ok())
        return created.error();
    return {};
}

// The members are set only after all three steps succeeded. When a step fails after compact() has
// dropped the old handles, both stay null, and append() and copyFrames() then answer with an
// error.
Result<void> BoxStorage::openHandles()
{
    auto reader = m_files.openFile(m_dataPath, OpenMode::Read);
    if (!reader.ok())
        return reader.error();
    auto appender = m_files.openFile(m_dataPath, OpenMode::Append);
    if (!appender.ok())
        return appender.error();
    auto size = appender.value()->size();
    if (!size.ok())
        return size.error();
    m_reader = std::move(reader).value();
    m_appender = std::move(appender).value();
    m_writeOffset = size.value();
    return {};
}

Result<void> BoxStorage::load(BoxIndex &index, std::vector<std::string> &log)
{
    if (auto settled = settleDataFile(log); !settled.ok())
        return settled;
    if (auto opened = openHandles(); !opened.ok())
        return opened;

    // The whole file in one read, into a buffer that is not zeroed first: the read fills it anyway.
    const std::uint64_t size = m_writeOffset;
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    auto read = m_reader->readAt(0, { bytes.get(), size });
    if (!read.ok())
        return read.error();

    // Only the bytes that were really read are decoded, since the rest of the buffer holds no
    // defined values.
    const std::span<const std::uint8_t> file { bytes.get(), read.value() };
    auto scan = index.load(file);
    if (!scan.ok())
        return scan.error();
    // The index already holds the frames before the damage. If they end at 80 in a file of 100
    // bytes, the file is cut to 80 and the next frame starts there.
    if (scan.value().damaged) {
        log.emplace_back("Recovering corrupted box.");
        if (auto truncated = m_appender->truncate(scan.value().end); !truncated.ok())
            return truncated;
        m_writeOffset = scan.value().end;
    }
    return {};
}

// The offset moves only when all bytes went in. If 120 of 300 bytes reach a file that ended at
// 1000, it is cut back to 1000 and the call fails.
Result<std::uint64_t> BoxStorage::append(std::span<const std::uint8_t> frames)
{
    if (!m_appender)
        return Failure { "The data file " + m_dataPath + " is not open." };
    const std::uint64_t start = m_writeOffset;
    auto written = m_appender->append(frames);
    if (written.ok() && written.value() == frames.size()) {
        m_writeOffset += frames.size();
        return start;
    }
    // A partial frame left here would end every later open's decoding and take the frames after it along.
    if (!m_appender->truncate(start).ok()) {
        // The cut failed too, so the partial bytes may still be there. Taking the real size keeps
        // the offsets answered for later frames equal to where they land.
        if (auto size = m_appender->size(); size.ok())
            m_writeOffset = size.value();
    }
    if (!written.ok())
        return written.error();
    return Failure { "Could not write " + m_dataPath + ": only " + std::to_string(written.value()) + " of "
        + std::to_string(frames.size()) + " bytes went in." };
}

// Reads through a window on the data file, so that small frames close together share one read.
// Frames in ascending order move the window forward only, and their order here is the order in the
// copy, on which BoxIndex::packFrames() relies.
Result<void> BoxStorage::copyFrames(File &target, const std::vector<FrameSpan> &frames)
{
    if (!m_reader)
        return Failure { "The data file " + m_dataPath + " is not open." };
    std::vector<std::uint8_t> input(copyBufferSize);
    std::uint64_t inputStart = 0;
    std::size_t inputLength = 0;
    std::vector<std::uint8_t> output;
    output.reserve(2 * copyBufferSize);

    for (const FrameSpan &frame : frames) {
        std::uint64_t at = frame.offset;
        std::uint64_t left = frame.length;
        while (left > 0) {
            // A frame may cross the window's end: with 64000 bytes read from 0, a frame of 30
            // bytes at 63990 gives 10 bytes, then a new read at 64000 gives the other 20.
            if (at < inputStart || at >= inputStart + inputLength) {
                auto read = m_reader->readAt(at, input);
                if (!read.ok())
                    return read.error();
                if (read.value() == 0)
                    return Failure { "Could not compact box: Unexpected EOF." };
                inputStart = at;
                inputLength = read.value();
            }
            const auto available = std::size_t(inputStart + inputLength - at);
            const auto take = std::size_t(std::min<std::uint64_t>(left, available));
            const std::uint8_t *from = input.data() + (at - inputStart);
            output.insert(output.end(), from, from + take);
            at += take;
            left -= take;
            // Before each insertion the output holds less than one buffer, and an insertion adds
            // at most one, so the space reserved above is never exceeded.
            if (output.size() >= copyBufferSize) {
                if (auto written = writeAll(target, output, m_compactionPath); !written.ok())
                    return written;
                output.clear();
            }
        }
    }
    // Writes what is left over; with no frames at all the copy simply stays empty.
    return writeAll(target, output, m_compactionPath);
}

Result<void> BoxStorage::compact(const std::vector<FrameSpan> &frames)
{
    auto target = m_files.openFile(m_compactionPath, OpenMode::Create);
    if (!target.ok())
        return target.error();
    auto copied = copyFrames(*target.value(), frames);
    // The copy must be on the device before it replaces the data file: a rename that reaches the disk ahead of the
    // bytes leaves an empty or partial N.hive after a power cut, and the next open would truncate it to nothing.
    if (copied.ok())
        copied = target.value()->sync();
    // Closed before the removal or the rename, as some platforms refuse both for an open file.
    target.value().reset();
    if (!copied.ok()) {
        (void)m_files.removeFile(m_compactionPath);
        return copied;
    }

    // The old handles must go before the rename: they would block it on some platforms, and on
    // others go on pointing at the replaced file.
    m_reader.reset();
    m_appender.reset();
    auto replaced = m_files.replaceFile(m_compactionPath, m_dataPath);
    // Done even when the rename failed, so that the box can go on with its old data file. The
    // rename's error is then the one reported.
    auto reopened = openHandles();
    if (!replaced.ok())
        return replaced;
    return reopened;
}

Result<void> BoxStorage::close()
{
    // The handles are dropped before the lock, so that the next holder does not meet them still
    // open.
    m_reader.reset();
    m_appender.reset();
    // A second close finds no lock and succeeds.
    if (!m_lock)
        return {};
    auto released = m_lock->release();
    m_lock.reset();
    return released;
}

} // namespace tessarine::store
