// Opens the box "myBox" in the folder given as its argument, as a second running copy of the program would.
// Prints "opened" and exits with 0, or prints the error and exits with 3. With --hold it keeps the box open, and its
// lock held, until its standard input ends.
#include "store/boxstore.h"
#include "store/inlinefileworkrunner.h"
#include "store/nativefilesystem.h"

#include <iostream>
#include <string>
#include <string_view>

int main(int argc, char **argv)
{
    using namespace tessarine::store;
    using tessarine::Result;
    const bool hold = argc == 3 && std::string_view(argv[1]) == "--hold";
    if (argc != 2 && !hold) {
        std::cerr << "usage: store_lock_helper [--hold] <folder>\n";
        return 2;
    }
    NativeFileSystem files;
    InlineFileWorkRunner runner;
    BoxStore store(files, runner);
    store.setFolder(argv[argc - 1]);
    std::shared_ptr<Box> box;
    int status = 1;
    store.openBox("myBox", [&](Result<std::shared_ptr<Box>> opened) {
        std::cout << (opened.ok() ? "opened" : opened.error().message) << std::endl;
        status = opened.ok() ? 0 : 3;
        if (opened.ok())
            box = std::move(opened).value();
    });
    if (hold && status == 0) {
        for (std::string line; std::getline(std::cin, line);) { }
    }
    return status;
}
