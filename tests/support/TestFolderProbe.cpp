// A test process that writes where it is told, or dies at once.
//
// With PLIX_PROBE_WRITE set, a GoogleTest case writes a file at each of its
// lines (a folder where the line ends with /; a leading $NAME is the
// variable's value as the case sees it) and passes:
// what comes of the write is the test folder's doing
// (tests/support/ProcessFolder.cpp).
//
// Without it, it names the folder it was given and kills itself, so no
// destructor runs. It also names the folder a static object of its own
// found while it was built: the folder must be in place before any such
// object runs.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string FolderNow() {
  const char* folder = std::getenv("PLIX_TEST_FOLDER");
  return folder ? folder : "";
}

const std::string gFolderAtStart = FolderNow();

std::string Expanded(std::string path) {
  if (path.empty() || path[0] != '$') return path;
  const size_t end = path.find('/');
  const std::string name = path.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  const char* value = std::getenv(name.c_str());
  return std::string(value ? value : "") + (end == std::string::npos ? "" : path.substr(end));
}

TEST(ProbeWrites, TheFilesItIsTold) {
  std::istringstream lines(std::getenv("PLIX_PROBE_WRITE"));
  for (std::string line; std::getline(lines, line);) {
    const std::filesystem::path path = Expanded(line);
    if (!line.empty() && line.back() == '/') {
      std::filesystem::create_directories(path);
      ASSERT_TRUE(std::filesystem::is_directory(path)) << path;
      continue;
    }
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "written by the probe\n";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("PLIX_PROBE_WRITE")) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
  }
  std::printf("%s\n%s\n", FolderNow().c_str(), gFolderAtStart.c_str());
  std::fflush(stdout);
  std::raise(SIGKILL);
  return 1;
}
