#pragma once

#include "store/box.h"
#include "store/logsink.h"
#include "store/result.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessarine::store {

class FileSystem;
class FileWorkRunner;

// Opens boxes in one folder and hands each open box out to every caller that asks for its name. Lives on the
// caller's thread; its file work goes through `runner` (see FileWorkRunner), and `files` and `runner` must outlive
// it and its boxes.
class BoxStore {
public:
    using OpenCompletion = std::function<void(Result<std::shared_ptr<Box>>)>;

    BoxStore(FileSystem &files, FileWorkRunner &runner, LogSink log = {});

    // The folder of every later open. One trailing separator is dropped; missing folders are created at open.
    void setFolder(std::string folder);

    // Opens the box `name`, compared without regard to the case of its letters. A box already open is handed out
    // again; callers asking while its opening is under way share that opening and its outcome; an opening waits for
    // a box of the same name that is still closing. `done` may be called before openBox() returns.
    void openBox(std::string_view name, OpenCompletion done);

private:
    // What openings, boxes and their completions need, shared so that it outlives the store while they run.
    struct Registry {
        FileSystem &files;
        FileWorkRunner &runner;
        LogSink log;
        std::unordered_map<std::string, std::shared_ptr<Box>> open;
        std::unordered_map<std::string, std::vector<OpenCompletion>> opening;
        // Boxes closed but perhaps still releasing their lock: a new opening of the name waits for them.
        std::unordered_map<std::string, std::weak_ptr<Box>> closing;
    };

    static void startOpening(
        const std::shared_ptr<Registry> &registry, const std::string &name, const std::string &folder);
    static void finishOpening(const std::shared_ptr<Registry> &registry, const std::string &name,
        const Result<std::shared_ptr<Box>> &outcome);

    std::optional<std::string> m_folder;
    std::shared_ptr<Registry> m_registry;
};

} // namespace tessarine::store
