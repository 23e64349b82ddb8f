// Opens "myBox" in the given folder and stores <count> values under distinct keys, one put each.
#include "store/boxstore.h"
#include "store/inlinefileworkrunner.h"
#include "store/nativefilesystem.h"

#include <cstdlib>
#include <iostream>
#include <string>

// Both callbacks write to locals that main reads as soon as the calls return, so the inline runner
// must have finished each piece of work by then. The exit code is 2 for wrong arguments, 1 when
// the box does not open or a put fails, and 0 otherwise.
int main(int argc, char **argv)
{
    using namespace tessarine::store;
    using tessarine::Result;
    if (argc != 3) {
        std::cerr << "usage: store_put_probe <folder> <count>\n";
        return 2;
    }
    NativeFileSystem files;
    InlineFileWorkRunner runner;
    BoxStore store(files, runner);
    store.setFolder(argv[1]);
    std::shared_ptr<Box> box;
    store.openBox("myBox", [&](Result<std::shared_ptr<Box>> opened) {
        if (opened.ok())
            box = opened.value();
        else
            std::cerr << opened.error().message << "\n";
    });
    if (!box)
        return 1;
    // Text without a leading number parses as 0, so the loop stores nothing and the exit code is
    // 0.
    const long count = std::strtol(argv[2], nullptr, 10);
    const std::string token(100, 't');
    int failures = 0;
    for (long i = 0; i < count; ++i)
        box->put(
            "key-" + std::to_string(i), Value(token), [&](const Result<void> &put) { failures += put.ok() ? 0 : 1; });
    return failures == 0 ? 0 : 1;
}
