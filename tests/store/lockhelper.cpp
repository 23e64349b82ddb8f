// Opens the box "myBox" in the folder given as its argument, as a second running copy of the program would.
// Prints "opened" and exits with 0, or prints the error and exits with 3.
#include "store/boxstore.h"
#include "store/inlinefileworkrunner.h"
#include "store/nativefilesystem.h"

#include <iostream>

int main(int argc, char **argv)
{
    using namespace tessarine::store;
    if (argc != 2) {
        std::cerr << "usage: store_lock_helper <folder>\n";
        return 2;
    }
    NativeFileSystem files;
    InlineFileWorkRunner runner;
    BoxStore store(files, runner);
    store.setFolder(argv[1]);
    int status = 1;
    store.openBox("myBox", [&](Result<std::shared_ptr<Box>> opened) {
        std::cout << (opened.ok() ? "opened" : opened.error().message) << std::endl;
        status = opened.ok() ? 0 : 3;
    });
    return status;
}
