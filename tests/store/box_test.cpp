// Opening, reading, writing, recovery and compaction of boxes on real files.
#include "faultyfilesystem.h"
#include "filebytes.h"
#include "queuedfileworkrunner.h"
#include "store/boxstore.h"
#include "store/fileformat.h"
#include "store/inlinefileworkrunner.h"
#include "store/nativefilesystem.h"
#include "tempfolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace tessarine::store;
using tessarine::Failure;
using tessarine::Result;
using namespace tessarine::store::testing;
namespace valueType = tessarine::store::format::valueType;

namespace {

// The tests compare log lines and error messages with these texts whole, so a change of wording in
// the store must be repeated here.
const std::string recovering = "Recovering corrupted box.";
const std::string restoring = "Restoring compacted file.";
const std::string closedMessage = "Box has already been closed.";

// Serves both as input written to the data file and as the bytes expected after a put, so
// comparisons made with it pin the file format byte for byte.
Bytes tokenFrame(const std::string &token)
{
    return frame(concat({ textKey("access_token"), textValue(token) }));
}

// A store over real files in a fresh folder, with every log line kept.
class BoxTest : public ::testing::Test {
protected:
    // Boxes are opened as "myBox", yet the files are looked for in lower case. On a case-sensitive
    // file system a store that kept the caller's spelling would fail here.
    std::string hive() const { return m_folder.file("mybox.hive"); }
    std::string lock() const { return m_folder.file("mybox.lock"); }
    std::string hivec() const { return m_folder.file("mybox.hivec"); }

    // The log callback captures the fixture, and the store works through the file system and
    // runner passed in, so all of these must outlive the returned store.
    std::unique_ptr<BoxStore> makeStore(FileSystem &fs, FileWorkRunner &runner)
    {
        auto store
            = std::make_unique<BoxStore>(fs, runner, [this](std::string_view line) { m_log.emplace_back(line); });
        // Without a folder, openBox() answers with an error instead of opening.
        store->setFolder(m_folder.path().string());
        return store;
    }

    // Opens "myBox" with file work done at once.
    Result<std::shared_ptr<Box>> open(FileSystem &fs)
    {
        // The assignment destroys the store of an earlier open before the new store opens
        // anything. Boxes the test still holds are not released by it.
        m_store = makeStore(fs, m_inlineRunner);
        std::optional<Result<std::shared_ptr<Box>>> outcome;
        m_store->openBox("myBox", [&](Result<std::shared_ptr<Box>> r) { outcome.emplace(std::move(r)); });
        // With the inline runner the completion has to arrive before openBox() returns, which is
        // what lets this helper hand back a plain result.
        EXPECT_TRUE(outcome.has_value());
        return std::move(*outcome);
    }
    std::shared_ptr<Box> openOk(FileSystem &fs)
    {
        auto opened = open(fs);
        // The streamed operand is evaluated only when the expectation fails, so error() is not
        // asked of a successful result. A failed open becomes a null pointer, hence the
        // ASSERT_TRUE(box) in callers that go on to use it.
        EXPECT_TRUE(opened.ok()) << opened.error().message;
        return opened.ok() ? opened.value() : nullptr;
    }
    std::shared_ptr<Box> openOk() { return openOk(m_native); }

    // Opens "myBox" with file work that waits in `queued` until the test lets it run; runs the opening's.
    std::shared_ptr<Box> openQueued(FileSystem &fs)
    {
        m_store = makeStore(fs, m_queued);
        std::shared_ptr<Box> box;
        m_store->openBox("myBox", [&](const Result<std::shared_ptr<Box>> &r) { box = r.value(); });
        // The callback writes to the local variable `box`, so the opening has to finish before
        // this function returns.
        m_queued.runAll();
        EXPECT_TRUE(box);
        return box;
    }

    // Keeps two outcomes apart: a refused read fails the test, while an absent key is an ordinary
    // std::nullopt.
    static std::optional<Value> get(Box &box, const Key &key)
    {
        auto value = box.get(key);
        EXPECT_TRUE(value.ok());
        return value.ok() ? value.value() : std::nullopt;
    }

    // Needs a box opened over the inline runner. With the queued runner the completion would come
    // after `outcome` has gone out of scope, and the expectation below would already have failed.
    static Result<void> putNow(Box &box, Key key, Value value)
    {
        std::optional<Result<void>> outcome;
        box.put(std::move(key), std::move(value), [&](Result<void> r) { outcome.emplace(std::move(r)); });
        EXPECT_TRUE(outcome.has_value());
        return outcome ? std::move(*outcome) : Result<void>(Failure { "no completion" });
    }

    // Members are destroyed in reverse order, so m_store, declared last, goes first, while the
    // log, both runners, the file system and the folder still exist. Keep it last when adding
    // members.
    TempFolder m_folder;
    NativeFileSystem m_native;
    InlineFileWorkRunner m_inlineRunner;
    QueuedFileWorkRunner m_queued;
    std::vector<std::string> m_log;
    std::unique_ptr<BoxStore> m_store;
};

// One row of OpenEdgeCases. When `error` is set, the test checks the failure and moves on without
// reading the fields after it, so such rows fill them with placeholders.
struct OpenCase {
    const char *name;
    Bytes file;
    std::optional<std::string> error; // the open fails with this message
    bool logsRecovery = false;
    std::size_t lengthAfter = 0; // of the data file after the open
    std::optional<std::string> token; // what get("access_token") answers
    std::size_t deleted = 0; // D after the open
};

// The rows separate two kinds of bad data. A frame that is cut or damaged is dropped with
// everything behind it and the open succeeds; a whole frame whose contents cannot be decoded makes
// the open fail.
std::vector<OpenCase> openCases()
{
    const Bytes first = tokenFrame("first");
    const Bytes second = tokenFrame("second");
    const Bytes flag = frame(concat({ intKey(7), { valueType::boolean, 1 } }));
    const Bytes deletion = frame(textKey("access_token"));
    // One changed bit is enough to make the frame invalid. Since recovery cuts at the first bad
    // frame, the intact second frame behind it is lost too, and the expected length is 0.
    Bytes flipped = first;
    flipped[20] ^= 0x04;
    // One to three extra bytes are too few even for the four-byte length field that starts a
    // frame, so the file is expected to shrink back to the end of `first`.
    const auto stray = [&](std::size_t n) { return concat({ first, Bytes(n, 0xAB) }); };
    const std::string unknown13 = "Cannot read, unknown typeId: 13. Did you forget to register an adapter?";

    // The last number counts entries made obsolete: 1 when a second value replaces the first, 1
    // when a deletion removes an existing key, and 0 when a deletion names a key that was not
    // there. A deletion frame stays in the file, so it counts towards the expected length.
    std::vector<OpenCase> cases = {
        { "emptyFile", {}, {}, false, 0, {}, 0 },
        { "oneStrayByte", stray(1), {}, true, first.size(), "first", 0 },
        { "twoStrayBytes", stray(2), {}, true, first.size(), "first", 0 },
        { "threeStrayBytes", stray(3), {}, true, first.size(), "first", 0 },
        { "tokenFrameMissingItsLastByte", Bytes(first.begin(), first.end() - 1), {}, true, 0, {}, 0 },
        { "cutFrameAfterAWholeOne", concat({ flag, Bytes(first.begin(), first.end() - 1) }), {}, true, flag.size(), {},
            0 },
        { "flippedBitInFirstOfTwoFrames", concat({ flipped, second }), {}, true, 0, {}, 0 },
        { "twoValueFrames", concat({ first, second }), {}, false, first.size() + second.size(), "second", 1 },
        { "valueThenDeletion", concat({ first, deletion }), {}, false, first.size() + deletion.size(), {}, 1 },
        { "deletionOfAbsentKey", deletion, {}, false, deletion.size(), {}, 0 },
        { "typeByte13", concat({ first, frame(concat({ textKey("access_token"), { 13 } })) }), unknown13, false, 0, {},
            0 },
        { "keyKind2", frame({ 2, 1, 2, 3, 4, 0 }), std::string("Unsupported key type. Frame might be corrupted."),
            false, 0, {}, 0 },
        { "countPastRegion", frame(concat({ textKey("t"), { valueType::text }, uint32Bytes(100), { 'a', 'b' } })),
            std::string("Not enough bytes available."), false, 0, {}, 0 },
    };
    // Every length too small for a frame must be treated as damage. The 12 zero bytes let the file
    // go on after the length field, so the row tests the value of the field and not merely a file
    // that ends there. The valid flag frame in front must survive.
    for (std::uint32_t length = 0; length < format::smallestFrame; ++length) {
        cases.push_back(
            { "lengthField", concat({ flag, uint32Bytes(length), Bytes(12, 0) }), {}, true, flag.size(), {}, 0 });
    }
    return cases;
}

} // namespace

// All rows run inside one test, so a failed ASSERT ends the whole table and not just its row. The
// trace names the row that was being tried.
TEST_F(BoxTest, OpenEdgeCases)
{
    for (const OpenCase &c : openCases()) {
        SCOPED_TRACE(c.name);
        // The last case's box lets go of its files first: Windows deletes no file that is still open.
        m_store.reset();
        std::filesystem::remove_all(m_folder.path());
        std::filesystem::create_directory(m_folder.path());
        // The folder was emptied just above, so no lock or compaction file from the previous row
        // can influence this open.
        writeFileBytes(hive(), c.file);
        m_log.clear();

        auto opened = open(m_native);
        if (c.error) {
            ASSERT_FALSE(opened.ok());
            EXPECT_EQ(opened.error().message, *c.error);
            EXPECT_EQ(readFileBytes(hive()), c.file) << "an undecodable frame leaves the file as it was";
            EXPECT_FALSE(std::filesystem::exists(lock())) << "a failed open deletes the lock file";
            EXPECT_TRUE(m_log.empty());
            continue;
        }
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        Box &box = *opened.value();
        // Comparing the whole log also catches a recovery that is reported twice, and any
        // unexpected line on a clean open.
        EXPECT_EQ(m_log, c.logsRecovery ? std::vector<std::string> { recovering } : std::vector<std::string> {});
        EXPECT_EQ(std::filesystem::file_size(hive()), c.lengthAfter);
        // Recovery may only shorten the file. The bytes it keeps must equal the start of the
        // original, which a check of the length alone would not show.
        EXPECT_EQ(readFileBytes(hive()), Bytes(c.file.begin(), c.file.begin() + long(c.lengthAfter)));
        const auto token = get(box, "access_token");
        if (c.token)
            EXPECT_EQ(token, Value(*c.token));
        else
            EXPECT_EQ(token, std::nullopt);
        EXPECT_EQ(box.deletedEntries(), c.deleted);
    }
}

// Enough keys that the index grows several times while the box opens and again under later puts; keys deleted and
// put again; integer keys beside text keys that spell the same digits.
TEST_F(BoxTest, ManyKeysWithDeletionsOpenAsTheFileLeftThem)
{
    // Text "7" and integer 7 are different keys, so each kind has its own model. They begin with
    // opposite values, 7 and -7, so an index that confused the two would answer with the wrong
    // sign.
    std::map<std::string, std::int64_t> textModel;
    std::map<std::uint32_t, std::int64_t> numberModel;
    // Follows the count the box should reach: one for each live text key that is overwritten or
    // deleted. Integer keys are written once and add nothing.
    std::size_t deleted = 0;
    const auto valueFrame = [](const Bytes &key, std::int64_t value) {
        // An integer is stored under its own type byte, but its payload is the eight bytes of a
        // double.
        return frame(concat({ key, { valueType::integer }, doubleBytes(double(value)) }));
    };
    Bytes file;
    const auto putText = [&](const std::string &key, std::int64_t value) {
        file = concat({ file, valueFrame(textKey(key), value) });
        // This has to come before the assignment, which would make the key present in any case.
        // The bool adds 1 for an overwrite and 0 for a new or previously deleted key.
        deleted += textModel.contains(key);
        textModel[key] = value;
    };
    for (std::int64_t i = 0; i < 300; ++i) {
        putText(std::to_string(i), i);
        file = concat({ file, valueFrame(intKey(std::uint32_t(i)), -i) });
        numberModel[std::uint32_t(i)] = -i;
    }
    for (std::int64_t i = 0; i < 300; i += 3) {
        file = concat({ file, frame(textKey(std::to_string(i))) });
        // erase() returns the number of entries removed. All 300 keys are live at this point, so
        // the loop adds 100.
        deleted += textModel.erase(std::to_string(i));
    }
    // Deleting a key that was never written must leave both the index and the deleted count
    // unchanged.
    file = concat({ file, frame(textKey("never-there")) });
    // These 50 keys were all deleted just above, so putting them back adds nothing to `deleted`.
    for (std::int64_t i = 0; i < 300; i += 6)
        putText(std::to_string(i), 1000 + i);
    // Of these 43 keys, 7 are still absent: odd multiples of 3 such as 15, deleted and not put
    // back. The other 36 overwrite live values, so the expected count is 100 + 36 = 136.
    for (std::int64_t i = 1; i < 300; i += 7)
        putText(std::to_string(i), 2000 + i);
    writeFileBytes(hive(), file);

    // Reads the models by reference, so the same check serves before and after the later puts. It
    // runs to 400 although the file holds keys up to 299, which covers absent keys first and newly
    // added ones afterwards.
    const auto expectModel = [&](Box &box) {
        EXPECT_EQ(box.liveEntries(), textModel.size() + numberModel.size());
        for (std::int64_t i = 0; i < 400; ++i) {
            const std::string text = std::to_string(i);
            const auto textEntry = textModel.find(text);
            EXPECT_EQ(
                get(box, text), textEntry == textModel.end() ? std::nullopt : std::optional(Value(textEntry->second)))
                << text;
            const auto numberEntry = numberModel.find(std::uint32_t(i));
            EXPECT_EQ(get(box, Key(i)),
                numberEntry == numberModel.end() ? std::nullopt : std::optional(Value(numberEntry->second)))
                << i;
        }
    };
    auto box = openOk();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->deletedEntries(), deleted);
    expectModel(*box);

    // The puts bring compaction about, which rewrites the file from the index.
    for (std::int64_t i = 290; i < 400; ++i) {
        // The model changes only after the put has succeeded. Keys 290 to 299 touch existing
        // digits and 300 to 399 are new, so overwrites and index growth are mixed.
        ASSERT_TRUE(putNow(*box, std::to_string(i), Value(3000 + i)).ok());
        textModel[std::to_string(i)] = 3000 + i;
    }
    expectModel(*box);
    // Closing and dropping the box makes the next open read the rewritten file from disk. The last
    // check therefore covers what compaction wrote and not just the index in memory.
    box->close();
    box.reset();
    box = openOk();
    ASSERT_TRUE(box);
    expectModel(*box);
}

TEST_F(BoxTest, EveryPrefixOpensWithTheWholeFramesBeforeTheCut)
{
    // `bytes` is the frame as it lies in the file, and key and value are what it should do to the
    // index. An empty value stands for a deletion.
    struct Entry {
        Key key;
        std::optional<Value> value;
        Bytes bytes;
    };
    // Large enough that trying every cut inside it would mean about 70000 more openings, which is
    // why the cuts below keep to its edges.
    const std::string big(70000, 'z');
    const std::vector<Entry> entries = {
        { "access_token", Value("first"), tokenFrame("first") },
        { 7, Value(true), frame(concat({ intKey(7), { valueType::boolean, 1 } })) },
        { "list", Value(Value::List { Value(1.5), Value() }),
            frame(concat({ textKey("list"), { valueType::list }, uint32Bytes(2), { valueType::floatingPoint },
                doubleBytes(1.5), { valueType::none } })) },
        { "access_token", std::nullopt, frame(textKey("access_token")) },
        { "big", Value(big), frame(concat({ textKey("big"), textValue(big) })) },
        { "access_token", Value("second"), tokenFrame("second") },
    };
    Bytes file;
    // ends[i] is the offset just behind frame i, so frame i is whole in a cut file exactly when
    // ends[i] <= cut.
    std::vector<std::size_t> ends;
    for (const Entry &entry : entries) {
        file = concat({ file, entry.bytes });
        ends.push_back(file.size());
    }

    // Every cut inside the small frames, and around the edges of the large one.
    std::vector<std::size_t> cuts;
    // ends[3] and ends[4] are the start and end of the large frame. All cuts up to 64 bytes into
    // it are taken, then those from 64 bytes before its end onwards. Adding to `cut` instead of
    // subtracting from ends[4] keeps the unsigned arithmetic from wrapping.
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        if (cut <= ends[3] + 64 || cut + 64 >= ends[4])
            cuts.push_back(cut);
    }
    for (std::size_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        writeFileBytes(hive(), Bytes(file.begin(), file.begin() + long(cut)));
        m_log.clear();
        // Every text key is listed from the start, so a key whose frame lies behind the cut is
        // checked to be absent and not simply skipped.
        std::map<std::string, std::optional<Value>> expected { { "access_token", {} }, { "list", {} }, { "big", {} } };
        std::optional<Value> expectedFlag;
        std::size_t boundary = 0;
        // Replays the frames that fit wholly within the cut. With a cut 5 bytes behind ends[0],
        // one frame is replayed, `boundary` becomes ends[0], and the open should remove those 5
        // bytes.
        for (std::size_t i = 0; i < entries.size() && ends[i] <= cut; ++i) {
            if (entries[i].key.isText())
                expected[entries[i].key.text()] = entries[i].value;
            else
                expectedFlag = entries[i].value;
            boundary = ends[i];
        }

        auto box = openOk();
        ASSERT_TRUE(box);
        EXPECT_EQ(std::filesystem::file_size(hive()), boundary);
        // A cut exactly between two frames leaves a valid shorter file, so nothing is logged. That
        // includes cut 0, the empty file.
        EXPECT_EQ(m_log.size(), cut == boundary ? 0u : 1u);
        for (const auto &[key, value] : expected)
            EXPECT_EQ(get(*box, key), value) << key;
        EXPECT_EQ(get(*box, 7), expectedFlag);
        // The store goes here and the box at the end of the loop body, so both have let go before
        // the next turn rewrites the data file.
        m_store.reset();
    }
}

TEST_F(BoxTest, FirstOpenCreatesEmptyFilesAndNamesIgnoreCase)
{
    auto box = openOk();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->name(), "mybox");
    EXPECT_EQ(std::filesystem::file_size(hive()), 0u);
    EXPECT_EQ(std::filesystem::file_size(lock()), 0u);
    EXPECT_EQ(get(*box, "access_token"), std::nullopt);

    // Opening a box that is already open gives back the same object, whatever the case of the
    // name.
    std::shared_ptr<Box> again;
    m_store->openBox("MYBOX", [&](const Result<std::shared_ptr<Box>> &r) { again = r.value(); });
    EXPECT_EQ(again, box);
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(m_folder.path()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order. The exact comparison below also shows that no
    // compaction file or other extra file was left behind.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "mybox.hive", "mybox.lock" }));
}

TEST_F(BoxTest, FolderIsCreatedWithItsParentsAndLosesOneTrailingSeparator)
{
    FaultyFileSystem recording(m_native, m_folder.path().string());
    auto store = makeStore(recording, m_inlineRunner);
    const std::string separator(1, m_native.separator());
    const std::string nested = m_folder.path().string() + separator + "a" + separator + "b" + separator + "c";
    // Replaces the folder makeStore() has set. The journal entries below must show the path
    // without the trailing separator.
    store->setFolder(nested + separator);
    bool opened = false;
    store->openBox("myBox", [&](const Result<std::shared_ptr<Box>> &r) { opened = r.ok(); });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(std::filesystem::exists(nested + separator + "mybox.hive"));
    // The order matters as well as the path: the lock file lives in this folder, so the folder
    // must exist before the lock can be taken.
    EXPECT_EQ(recording.journal().front(), "createDirectories " + nested);
    EXPECT_EQ(recording.journal()[1], "lockFile " + nested + separator + "mybox.lock");
}

TEST_F(BoxTest, FoldersWithNamesBeyondAsciiAndAPathLongerThan260Characters)
{
    // Windows takes names beyond ASCII only through its UTF-16 calls, and a path beyond 260 characters only in its
    // long form; the documents folder of a user can have both.
    const std::string separator(1, m_native.separator());
    // Mixes accented Latin letters with Chinese ones, so no single legacy 8-bit code page is
    // likely to carry the whole name.
    const std::string name = "Dokumente-\u00fcn\u00efc\u00f8d\u00e9-\u6587\u6863-";
    std::string nested = m_folder.path().string();
    for (int level = 0; nested.size() <= 300; ++level)
        nested += separator + name + std::to_string(level);
    // The first run writes and the second reads through a new store, so the value must have come
    // through the file at the long path.
    for (int run = 0; run < 2; ++run) {
        BoxStore store(m_native, m_inlineRunner);
        store.setFolder(nested);
        std::shared_ptr<Box> box;
        // An ASSERT inside a lambda returns only from the lambda, so `box` is checked again
        // outside before it is used.
        store.openBox("myBox", [&](const Result<std::shared_ptr<Box>> &r) {
            ASSERT_TRUE(r.ok()) << r.error().message;
            box = r.value();
        });
        ASSERT_TRUE(box);
        if (run == 0)
            ASSERT_TRUE(putNow(*box, "access_token", Value("far away")).ok());
        else
            EXPECT_EQ(get(*box, "access_token"), Value("far away"));
        bool closed = false;
        // The close must be complete before the second run opens the same box and takes its lock.
        box->close([&](const Result<void> &r) { closed = r.ok(); });
        EXPECT_TRUE(closed);
    }
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(m_folder.path())) {
        // u8string() gives UTF-8 on every platform, whereas string() would depend on the narrow
        // encoding in use on Windows.
        const std::u8string utf8 = entry.path().filename().u8string();
        names.emplace_back(utf8.begin(), utf8.end());
    }
    // Levels are numbered from 0, so the topmost nested folder ends in "0" and should be the only
    // entry here.
    EXPECT_EQ(names, std::vector<std::string> { name + "0" }) << "the folder's name reached the disk as written";
}

TEST_F(BoxTest, OpenWithoutFolderOrWithABadNameTouchesNothing)
{
    FaultyFileSystem recording(m_native, m_folder.path().string());
    BoxStore bare(recording, m_inlineRunner);
    std::string error;
    bare.openBox("myBox", [&](const Result<std::shared_ptr<Box>> &r) { error = r.error().message; });
    EXPECT_EQ(error, "No folder has been set for the store: call setFolder() before opening a box.");

    bare.setFolder(m_folder.path().string());
    for (const char *name : { "", "..", "../escape", "a/b", "a\\b" }) {
        // Clearing the message makes a callback that does not run fail the check below. An
        // unexpected success leaves it empty too, so it fails in the same way.
        error.clear();
        bare.openBox(name, [&](const Result<std::shared_ptr<Box>> &r) { error = r.ok() ? "" : r.error().message; });
        EXPECT_TRUE(error.starts_with("Invalid box name")) << name;
    }
    // Both refusals must come before any file work, even before the folder is created.
    EXPECT_EQ(recording.operations(), 0u);
}

TEST_F(BoxTest, LeftoverLockFileIsEmptiedAndDoesNotBlock)
{
    // Stands for a lock file left by a run that ended without closing. Its mere presence must not
    // count as a held lock, and its old contents must go.
    writeFileBytes(lock(), { 'o', 'l', 'd' });
    auto box = openOk();
    ASSERT_TRUE(box);
    EXPECT_EQ(std::filesystem::file_size(lock()), 0u);
}

TEST_F(BoxTest, SettlesTheDataFileBetweenHiveAndHivec)
{
    // Only the compaction file: it becomes the data file.
    writeFileBytes(hivec(), tokenFrame("compacted"));
    auto box = openOk();
    ASSERT_TRUE(box);
    EXPECT_EQ(m_log, std::vector<std::string> { restoring });
    EXPECT_FALSE(std::filesystem::exists(hivec()));
    EXPECT_EQ(readFileBytes(hive()), tokenFrame("compacted"));
    EXPECT_EQ(get(*box, "access_token"), Value("compacted"));
    // Both the box and the store have to let go of the files before the second half opens them
    // again. The data file restored above stays in place for it.
    box.reset();
    m_store.reset();

    // Both: the data file wins and the compaction file goes.
    m_log.clear();
    writeFileBytes(hivec(), tokenFrame("stale"));
    box = openOk();
    // Removing a stale compaction file is routine clean-up, so unlike a restore it leaves no log
    // line.
    EXPECT_TRUE(m_log.empty());
    EXPECT_FALSE(std::filesystem::exists(hivec()));
    EXPECT_EQ(get(*box, "access_token"), Value("compacted"));
}

TEST_F(BoxTest, PutChangesTheIndexAtOnceAndTheFileLater)
{
    auto box = openQueued(m_native);
    ASSERT_TRUE(box);

    std::vector<std::string> completions;
    box->put("access_token", Value("abc"),
        [&](const Result<void> &r) { completions.push_back(r.ok() ? "ok" : r.error().message); });
    // Between the call and the write, reads answer the new value while frameOf() has no position
    // to give. Code that needs the place in the file must allow for that gap.
    EXPECT_EQ(get(*box, "access_token"), Value("abc"));
    EXPECT_EQ(box->frameOf("access_token"), std::nullopt) << "not in the file yet";
    EXPECT_EQ(box->liveEntries(), 1u);
    EXPECT_EQ(std::filesystem::file_size(hive()), 0u);
    EXPECT_TRUE(completions.empty());

    m_queued.runAll();
    EXPECT_EQ(completions, std::vector<std::string> { "ok" });
    EXPECT_EQ(readFileBytes(hive()), tokenFrame("abc"));
    EXPECT_EQ(box->frameOf("access_token"), (FrameSpan { 0, std::uint32_t(tokenFrame("abc").size()) }));

    // Several entries in one call: one write, frames in order, offsets end to end.
    box->putAll({ { "a", Value(1) }, { "b", Value(2) } });
    m_queued.runAll();
    const auto a = box->frameOf("a");
    const auto b = box->frameOf("b");
    // Both spans are dereferenced below. Together the checks show that "a" starts where the first
    // frame ended, "b" starts where "a" ends, and the file ends with "b".
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->offset, tokenFrame("abc").size());
    EXPECT_EQ(b->offset, a->offset + a->length);
    EXPECT_EQ(std::filesystem::file_size(hive()), b->offset + b->length);
}

TEST_F(BoxTest, EachPutIsOneWriteWithoutAFlush)
{
    FaultyFileSystem recording(m_native, m_folder.path().string());
    auto box = openOk(recording);
    // Skips the operations of the opening, so the slice below holds only what the puts did.
    const std::size_t before = recording.journal().size();
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(putNow(*box, "k" + std::to_string(i), Value(i)).ok());
    const std::vector<std::string> journal(recording.journal().begin() + long(before), recording.journal().end());
    // Comparing the whole slice proves more than ten appends: a flush, a truncation or any other
    // recorded operation between them would fail it.
    EXPECT_EQ(journal, std::vector<std::string>(10, "append " + hive()));
}

TEST_F(BoxTest, CompletionsComeInCallOrderAndCloseWaitsForEarlierWrites)
{
    auto box = openQueued(m_native);

    std::vector<std::string> order;
    // `order` is captured by reference and `what` by copy, since the parameter is gone by the time
    // a queued completion runs.
    const auto note = [&](const std::string &what) {
        return
            [&order, what](const Result<void> &r) { order.push_back(what + (r.ok() ? "" : ": " + r.error().message)); };
    };
    box->put("a", Value(1), note("a"));
    // The key is refused without any write, yet its completion must not overtake the one for "a",
    // which is still waiting on the runner.
    box->put(Key(-1), Value(2), note("bad"));
    box->put("b", Value(3), note("b"));
    box->close(note("close"));
    // The close has not run yet, but the box already counts as closed for new calls. This put is
    // refused and its completion follows that of the close.
    box->put("c", Value(4), note("c"));
    EXPECT_TRUE(order.empty()) << "even the refusals wait behind the write under way";
    m_queued.runAll();
    EXPECT_EQ(order,
        (std::vector<std::string> {
            "a", "bad: Integer key -1 is outside 0 to 4294967295.", "b", "close", "c: " + closedMessage }));
    EXPECT_FALSE(std::filesystem::exists(lock()));

    // Reopening the same name reads the file again: the puts made before the close are there, and
    // the refused one left nothing.
    m_store->openBox("MyBox", [&](const Result<std::shared_ptr<Box>> &r) { box = r.value(); });
    m_queued.runAll();
    EXPECT_EQ(get(*box, "a"), Value(1));
    EXPECT_EQ(get(*box, "b"), Value(3));
    EXPECT_EQ(get(*box, "c"), std::nullopt);
}

TEST_F(BoxTest, ClosedBoxRefusesGetAndPutAndItsNameOpensAfresh)
{
    auto box = openOk();
    ASSERT_TRUE(putNow(*box, "access_token", Value("t")).ok());
    bool closed = false;
    box->close([&](const Result<void> &r) { closed = r.ok(); });
    EXPECT_TRUE(closed);
    EXPECT_FALSE(box->isOpen());
    EXPECT_FALSE(std::filesystem::exists(lock()));
    EXPECT_EQ(box->get("access_token").error().message, closedMessage);
    EXPECT_EQ(putNow(*box, "access_token", Value("u")).error().message, closedMessage);

    std::shared_ptr<Box> again;
    m_store->openBox("myBox", [&](const Result<std::shared_ptr<Box>> &r) { again = r.value(); });
    ASSERT_TRUE(again);
    // A closed box is not revived. The name gets a new object, and the old pointer goes on
    // refusing calls.
    EXPECT_NE(again, box);
    EXPECT_EQ(get(*again, "access_token"), Value("t"));
}

TEST_F(BoxTest, OpensOfOneNameUnderWayShareOneOpening)
{
    m_store = makeStore(m_native, m_queued);
    std::vector<std::shared_ptr<Box>> boxes;
    m_store->openBox("myBox", [&](const Result<std::shared_ptr<Box>> &r) { boxes.push_back(r.value()); });
    m_store->openBox("MYBOX", [&](const Result<std::shared_ptr<Box>> &r) { boxes.push_back(r.value()); });
    // The second request joined the first opening, names being compared without case, so there is
    // one piece of file work and not two.
    EXPECT_EQ(m_queued.pending(), 1u);
    m_queued.runAll();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], boxes[1]);

    // A failed opening fails every caller that shared it.
    writeFileBytes(m_folder.file("other.hive"), frame(concat({ textKey("k"), { 13 } })));
    std::vector<std::string> errors;
    for (int i = 0; i < 2; ++i)
        m_store->openBox("Other", [&](const Result<std::shared_ptr<Box>> &r) { errors.push_back(r.error().message); });
    m_queued.runAll();
    EXPECT_EQ(
        errors, std::vector<std::string>(2, "Cannot read, unknown typeId: 13. Did you forget to register an adapter?"));
}

TEST_F(BoxTest, ReopeningWaitsForTheCloseOfTheSameName)
{
    auto first = openQueued(m_native);
    // Neither call is waited for: the put and the close are still outstanding when the same name
    // is opened again below.
    first->put("k", Value(1));
    first->close();

    std::optional<Result<std::shared_ptr<Box>>> second;
    m_store->openBox("MYBOX", [&](Result<std::shared_ptr<Box>> r) { second.emplace(std::move(r)); });
    // Running the newest work first would let the opening go ahead of the close if both were
    // queued together, and it would then meet the held lock. The test passes only if the store
    // itself holds the opening back until the close is done.
    while (m_queued.pending() > 0)
        m_queued.runNewest();
    ASSERT_TRUE(second.has_value());
    ASSERT_TRUE(second->ok()) << "the opening raced the close for the lock: " << second->error().message;
    EXPECT_NE(second->value(), first);
    EXPECT_EQ(get(*second->value(), "k"), Value(1));
}

TEST_F(BoxTest, FailedWriteTakesItsIndexChangeBack)
{
    FaultyFileSystem faulty(m_native, m_folder.path().string());
    auto box = openOk(faulty);
    ASSERT_TRUE(putNow(*box, "access_token", Value("old")).ok());
    const auto oldFrame = box->frameOf("access_token");
    const Bytes fileBefore = readFileBytes(hive());

    // Every append fails from here on. The first put replaces a live key and the second adds a new
    // one, since taking them back means different things: restoring the old entry or removing the
    // key.
    faulty.failAppends(true);
    auto replaced = putNow(*box, "access_token", Value("new"));
    EXPECT_EQ(replaced.error().message, "Could not write " + hive() + ": injected failure");
    auto added = putNow(*box, "fresh", Value(1));
    EXPECT_FALSE(added.ok());
    EXPECT_EQ(get(*box, "access_token"), Value("old"));
    EXPECT_EQ(box->frameOf("access_token"), oldFrame);
    EXPECT_EQ(get(*box, "fresh"), std::nullopt);
    EXPECT_EQ(box->liveEntries(), 1u);
    // The replacement had made the old frame obsolete, so the deleted count must be taken back
    // together with the entry. Otherwise failed writes would bring compaction closer.
    EXPECT_EQ(box->deletedEntries(), 0u);
    EXPECT_EQ(readFileBytes(hive()), fileBefore);
}

TEST_F(BoxTest, FailedWriteBetweenPendingPutsRestoresWhatTheFileHolds)
{
    FaultyFileSystem faulty(m_native, m_folder.path().string());
    auto box = openQueued(faulty);

    // Three puts to one key, each with its own write, so that the runner can be stepped between
    // them and each write made to succeed or fail by itself.
    box->put("k", Value("a"));
    box->put("k", Value("b"));
    box->put("k", Value("c"));
    EXPECT_EQ(get(*box, "k"), Value("c"));
    m_queued.runNext(); // "a" is written
    faulty.failAppends(true);
    m_queued.runNext(); // "b" fails
    EXPECT_EQ(get(*box, "k"), Value("c")) << "a later put still stands";
    m_queued.runNext(); // "c" fails as well
    EXPECT_EQ(get(*box, "k"), Value("a")) << "back to what the file holds, not to the failed b";
    // Only the frame of "a" reached the file, so its span starts at 0 and is as long as the file.
    EXPECT_EQ(box->frameOf("k"), (FrameSpan { 0, std::uint32_t(std::filesystem::file_size(hive())) }));
}

TEST_F(BoxTest, ShortWriteIsCutBackSoLaterFramesSurvive)
{
    FaultyFileSystem faulty(m_native, m_folder.path().string());
    auto box = openOk(faulty);
    ASSERT_TRUE(putNow(*box, "access_token", Value("one")).ok());
    const auto lengthBefore = std::filesystem::file_size(hive());

    // Unlike a plain failure, this leaves 5 bytes of an unfinished frame at the end of the file,
    // which the store has to cut off again.
    faulty.shortenNextAppend(5);
    const std::size_t frameLength = tokenFrame("two").size();
    auto shortened = putNow(*box, "access_token", Value("two"));
    EXPECT_EQ(shortened.error().message,
        "Could not write " + hive() + ": only 5 of " + std::to_string(frameLength) + " bytes went in.");
    EXPECT_EQ(std::filesystem::file_size(hive()), lengthBefore);
    EXPECT_EQ(get(*box, "access_token"), Value("one"));

    // Had the 5 bytes stayed, this frame would lie behind a broken one and the next open would
    // drop it during recovery.
    ASSERT_TRUE(putNow(*box, "access_token", Value("three")).ok());
    m_store.reset();
    box.reset();
    m_log.clear();
    box = openOk();
    EXPECT_TRUE(m_log.empty()) << "no partial frame to recover from";
    EXPECT_EQ(get(*box, "access_token"), Value("three"));
}

TEST_F(BoxTest, CompactsWhenAWriteBringsDeletedEntriesTo61)
{
    // Each frame after the first makes its predecessor obsolete. 60 frames give 59 deleted
    // entries, and the put makes 60: no compaction. 61 frames give 60, and the put makes 61:
    // compaction runs.
    for (std::size_t framesBefore : { 60u, 61u }) {
        SCOPED_TRACE(std::to_string(framesBefore) + " frames before the put");
        m_store.reset();
        Bytes file;
        for (std::size_t i = 0; i < framesBefore; ++i)
            file = concat({ file, tokenFrame("token-" + std::to_string(i)) });
        writeFileBytes(hive(), file);

        auto box = openOk();
        EXPECT_EQ(box->deletedEntries(), framesBefore - 1);
        EXPECT_EQ(std::filesystem::file_size(hive()), file.size()) << "opening never compacts";

        ASSERT_TRUE(putNow(*box, "access_token", Value("latest")).ok());
        if (framesBefore == 61) {
            EXPECT_EQ(readFileBytes(hive()), tokenFrame("latest"));
            EXPECT_EQ(box->frameOf("access_token"), (FrameSpan { 0, std::uint32_t(tokenFrame("latest").size()) }));
            EXPECT_EQ(box->deletedEntries(), 0u);
        } else {
            EXPECT_EQ(std::filesystem::file_size(hive()), file.size() + tokenFrame("latest").size());
            // The put is counted but the file only grows, which fixes the lower side of the limit.
            EXPECT_EQ(box->deletedEntries(), 60u);
        }
        EXPECT_FALSE(std::filesystem::exists(hivec()));
    }
}

TEST_F(BoxTest, CompactionCopiesLiveFramesRawAcrossBufferBoundaries)
{
    // Live frames larger than, and straddling, the 64000-byte copy buffer, between many dead ones.
    const Bytes big = frame(concat({ textKey("big"), textValue(std::string(150000, 'b')) }));
    // The value alone is 10 bytes short of the copy buffer, so with the rest of its frame around
    // it the copy runs close to a buffer boundary.
    const Bytes medium = frame(concat({ intKey(3), textValue(std::string(63990, 'm')) }));
    const Bytes flags = frame(concat({ textKey("flags"), { valueType::booleanList }, uint32Bytes(3), { 1, 0, 1 } }));
    // t0 to t60 are 61 frames for one key, with `big` after t0 and `medium` after t30. On opening,
    // 60 of them are dead and only t60 is live.
    Bytes file = concat({ tokenFrame("t0"), big });
    for (int i = 1; i <= 60; ++i)
        file = concat({ file, tokenFrame("t" + std::to_string(i)), i == 30 ? medium : Bytes {} });
    file = concat({ file, flags });
    writeFileBytes(hive(), file);

    auto box = openOk();
    ASSERT_EQ(box->deletedEntries(), 60u);
    ASSERT_TRUE(putNow(*box, "access_token", Value("final")).ok());
    EXPECT_EQ(box->deletedEntries(), 0u);
    // The live frames keep their order in the file, moved together over the gaps. The put replaced
    // t60, making it the 61st dead frame, so only "final" is left for that key.
    EXPECT_EQ(readFileBytes(hive()), concat({ big, medium, flags, tokenFrame("final") }));
    EXPECT_EQ(box->frameOf("big")->offset, 0u);
    EXPECT_EQ(box->frameOf(3)->offset, big.size());
    EXPECT_EQ(box->frameOf("flags")->offset, big.size() + medium.size());
    EXPECT_EQ(box->frameOf("access_token")->offset, big.size() + medium.size() + flags.size());

    // Writes after the compaction land where the index says.
    ASSERT_TRUE(putNow(*box, "after", Value(1)).ok());
    EXPECT_EQ(box->frameOf("after")->offset, big.size() + medium.size() + flags.size() + tokenFrame("final").size());
    // Drops the index held in memory, so the reads below depend on the compacted file and the
    // frame appended after it.
    box.reset();
    m_store.reset();
    box = openOk();
    EXPECT_EQ(get(*box, "big"), Value(std::string(150000, 'b')));
    EXPECT_EQ(get(*box, "flags"), Value(Value::BoolList { true, false, true }));
    EXPECT_EQ(get(*box, "access_token"), Value("final"));
    EXPECT_EQ(get(*box, "after"), Value(1));
}

TEST_F(BoxTest, CompactionOfAShortenedFileFailsAndIsNotTriedAgain)
{
    const Bytes other = frame(concat({ textKey("other"), textValue("kept") }));
    // One live frame in front and 61 frames for the token key give 60 deleted entries, so the next
    // put is the one that triggers compaction.
    Bytes file = other;
    for (int i = 0; i < 61; ++i)
        file = concat({ file, tokenFrame("t" + std::to_string(i)) });
    writeFileBytes(hive(), file);
    auto box = openOk();

    // Something outside the store cuts the file short while the box is open.
    std::filesystem::resize_file(hive(), 2);
    auto put = putNow(*box, "access_token", Value("new"));
    // The put's own completion carries the compaction error, so an error here does not mean that
    // the value was lost.
    EXPECT_EQ(put.error().message, "Could not compact box: Unexpected EOF.");
    EXPECT_EQ(get(*box, "access_token"), Value("new")) << "the put's own frame was written";
    // The failed attempt must leave the index and its count as they were, since the data file was
    // not replaced.
    EXPECT_EQ(box->deletedEntries(), 61u);
    // The append went to the real end of the shortened file, straight behind the 2 remaining
    // bytes.
    EXPECT_EQ(readFileBytes(hive()), concat({ Bytes(other.begin(), other.begin() + 2), tokenFrame("new") }));
    EXPECT_FALSE(std::filesystem::exists(hivec()));

    // The count rises to 62, past the limit, yet the put succeeds. Without the rule against a
    // second attempt, every later put would report the same compaction error.
    ASSERT_TRUE(putNow(*box, "access_token", Value("newer")).ok()) << "no second attempt";
    EXPECT_EQ(box->deletedEntries(), 62u);
}
