// Compaction stopped after each of its file operations, by a crash or by a power cut, loses nothing.
#include "faultyfilesystem.h"
#include "filebytes.h"
#include "store/boxstore.h"
#include "store/inlinefileworkrunner.h"
#include "store/nativefilesystem.h"
#include "tempfolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using namespace tessarine::store;
using tessarine::Failure;
using tessarine::Result;
using namespace tessarine::store::testing;

namespace {

enum class Stop { Crash, PowerCut };

const std::string big(70000, 'b'); // larger than the copy buffer

Bytes tokenFrame(const std::string &token)
{
    return frame(concat({ textKey("access_token"), textValue(token) }));
}

// One live "other", one live "big" and 61 frames of "access_token": D is 60, so the next put of the token compacts.
Bytes fixture()
{
    Bytes file = concat({ frame(concat({ textKey("other"), textValue("kept") })), tokenFrame("t0"),
        frame(concat({ intKey(9), textValue(big) })) });
    for (int i = 1; i <= 60; ++i)
        file = concat({ file, tokenFrame("t" + std::to_string(i)) });
    return file;
}

std::shared_ptr<Box> openBox(BoxStore &store)
{
    std::shared_ptr<Box> box;
    store.openBox("myBox", [&](Result<std::shared_ptr<Box>> r) {
        EXPECT_TRUE(r.ok()) << r.error().message;
        if (r.ok())
            box = r.value();
    });
    return box;
}

std::optional<Value> get(Box &box, const Key &key)
{
    return box.get(key).value();
}

} // namespace

class CompactionStop : public ::testing::TestWithParam<Stop> { };

TEST_P(CompactionStop, EveryStopLeavesTheSameKeysAndValues)
{
    const Stop stop = GetParam();
    NativeFileSystem native;
    InlineFileWorkRunner runner;
    bool sawReplace = false;
    for (std::size_t allowed = 0;; ++allowed) {
        SCOPED_TRACE("stopped after " + std::to_string(allowed) + " operations of the put");
        TempFolder folder;
        writeFileBytes(folder.file("mybox.hive"), fixture());

        bool completed = false;
        {
            FaultyFileSystem faulty(native, folder.path().string());
            BoxStore store(faulty, runner);
            store.setFolder(folder.path().string());
            auto box = openBox(store);
            ASSERT_TRUE(box);
            ASSERT_EQ(box->deletedEntries(), 60u);

            faulty.stopAfter(allowed);
            box->put("access_token", Value("new"), [&](const Result<void> &r) { completed = r.ok(); });
            completed = completed && !faulty.stopped();
            const auto &journal = faulty.journal();
            sawReplace = sawReplace || std::any_of(journal.begin(), journal.end(), [](const std::string &op) {
                return op.starts_with("replaceFile");
            });
            if (stop == Stop::PowerCut)
                faulty.losePendingWrites();
        } // the process ends: every handle closes, the lock goes with it

        std::vector<std::string> log;
        BoxStore store(native, runner, [&](std::string_view line) { log.emplace_back(line); });
        store.setFolder(folder.path().string());
        auto box = openBox(store);
        ASSERT_TRUE(box);
        EXPECT_EQ(get(*box, "other"), Value("kept"));
        EXPECT_EQ(get(*box, 9), Value(big));
        const auto token = get(*box, "access_token");
        // The put's own frame was never forced to the device, so a power cut may take it; nothing else may go.
        const bool putSurvives = stop == Stop::Crash ? allowed >= 1 : completed;
        if (putSurvives)
            EXPECT_EQ(token, Value("new"));
        else
            EXPECT_TRUE(token == Value("new") || token == Value("t60")) << "unexpected token";
        EXPECT_EQ(box->liveEntries(), 3u);

        if (completed)
            break;
    }
    EXPECT_TRUE(sawReplace) << "the stops covered the whole compaction";
}

INSTANTIATE_TEST_SUITE_P(Stops, CompactionStop, ::testing::Values(Stop::Crash, Stop::PowerCut),
    [](const auto &info) { return info.param == Stop::Crash ? std::string("Crash") : std::string("PowerCut"); });
