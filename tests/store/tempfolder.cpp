#include "tempfolder.h"

#include <random>
#include <stdexcept>

namespace tessarine::store::testing {

TempFolder::TempFolder()
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() / ("tessarine-store-" + std::to_string(random()));
        // create_directory() answers false for a folder that is there already: someone else's, try another name.
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("could not make a fresh temporary folder");
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace tessarine::store::testing
