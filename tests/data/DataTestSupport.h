#pragma once
// Where the data build the tests read lies.
#include <string>

namespace Plix::Testing {

inline std::string BuildDir() { return PLIX_DATA_BUILD_DIR; }

}  // namespace Plix::Testing
