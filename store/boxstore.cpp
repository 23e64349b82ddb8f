/*
 * Hands out one shared box per name and sees to it that a name is opened by one piece of work at a
 * time. A name moves through the registry's maps: openBox() files the callers under `opening`, a
 * finished opening puts the box under `open`, and closing moves it to `closing`, where the next
 * opening of that name finds it and waits. The file work itself touches none of these maps; its
 * completion does.
 */
#include "store/boxstore.h"

#include "store/boxstorage.h"
#include "store/filesystem.h"
#include "store/fileworkrunner.h"

namespace tessarine::store {

namespace {

// Only ASCII letters change: the store has no Unicode case tables, and box names are the program's own.
std::string lowerCased(std::string_view name)
{
    // "Users" becomes "users"; the bytes of other UTF-8 letters lie outside A to Z and stay as
    // they are.
    std::string lower(name);
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lower;
}

// The name becomes part of file paths, so it must stay one file name inside the folder.
Result<void> checkName(const std::string &name)
{
    // The explicit length 3 brings the zero byte into the set, where a plain literal would end
    // before it. Both slashes are refused on every platform.
    if (name.empty() || name == "." || name == ".."
        || name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
        return Failure { "Invalid box name \"" + name + "\": it must be a plain file name." };
    return {};
}

struct OpenWork {
    Result<BoxStorage::Opened> opened;
    std::vector<std::string> log;
};

} // namespace

BoxStore::BoxStore(FileSystem &files, FileWorkRunner &runner, LogSink log)
    : m_registry(std::make_shared<Registry>(Registry { files, runner, std::move(log), {}, {}, {} }))
{
}

void BoxStore::setFolder(std::string folder)
{
    // Openings already asked for keep the folder they were given, since openBox() copies it.
    m_folder = std::move(folder);
}

void BoxStore::openBox(std::string_view requestedName, OpenCompletion done)
{
    const std::string name = lowerCased(requestedName);
    if (auto valid = checkName(name); !valid.ok())
        return done(valid.error());
    if (auto open = m_registry->open.find(name); open != m_registry->open.end())
        return done(open->second);
    if (auto opening = m_registry->opening.find(name); opening != m_registry->opening.end())
        return opening->second.push_back(std::move(done));
    if (!m_folder || m_folder->empty())
        return done(Failure { "No folder has been set for the store: call setFolder() before opening a box." });

    // Entered before any waiting or file work, so that later callers for this name join this
    // opening instead of starting a second one.
    m_registry->opening[name].push_back(std::move(done));
    // A box of this name closed a moment ago holds its lock until its close has run: start after that.
    if (auto closing = m_registry->closing.extract(name); !closing.empty()) {
        // A box that no longer exists leaves nothing to wait for, and the opening starts at once.
        if (auto box = closing.mapped().lock()) {
            box->afterEarlierWork(
                [registry = m_registry, name, folder = *m_folder] { startOpening(registry, name, folder); });
            return;
        }
    }
    startOpening(m_registry, name, *m_folder);
}

void BoxStore::startOpening(
    const std::shared_ptr<Registry> &registry, const std::string &name, const std::string &folder)
{
    // The work captures the file system itself and copies of the strings, not the registry. Log
    // lines are gathered and passed to the sink only in the completion.
    runFileWork(
        registry->runner,
        [&files = registry->files, folder, name] {
            std::vector<std::string> log;
            auto opened = BoxStorage::open(files, folder, name, log);
            return OpenWork { std::move(opened), std::move(log) };
        },
        [registry, name](OpenWork work) {
            if (registry->log) {
                for (const std::string &line : work.log)
                    registry->log(line);
            }
            if (!work.opened.ok())
                return finishOpening(registry, name, work.opened.error());
            // A weak pointer, because the registry owns the box and the box owns this function: a
            // strong one would keep both alive in a circle.
            auto forget = [weakRegistry = std::weak_ptr<Registry>(registry)](Box &box) {
                auto registry = weakRegistry.lock();
                if (!registry)
                    return;
                auto open = registry->open.find(box.name());
                // Only the very box registered under the name is removed, not another one that has
                // since taken its place.
                if (open == registry->open.end() || open->second.get() != &box)
                    return;
                registry->closing[box.name()] = open->second;
                registry->open.erase(open);
            };
            auto &opened = work.opened.value();
            auto box = std::make_shared<Box>(
                name, std::move(opened.storage), std::move(opened.index), registry->runner, forget);
            // Registered before the callers hear of it, so that a completion asking for the same
            // name again gets this box.
            registry->open[name] = box;
            finishOpening(registry, name, std::move(box));
        });
}

void BoxStore::finishOpening(
    const std::shared_ptr<Registry> &registry, const std::string &name, const Result<std::shared_ptr<Box>> &outcome)
{
    // The list leaves the map before any completion runs. One that asks for the name again after a
    // failure thus starts a new opening rather than growing the list being walked. The entry must
    // exist, which openBox() ensures.
    auto waiting = registry->opening.extract(name);
    for (OpenCompletion &done : waiting.mapped())
        done(outcome);
}

} // namespace tessarine::store
