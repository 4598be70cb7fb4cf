// A test process that dies at once: it names the folder it was given
// (tests/support/ProcessFolder.cpp) and kills itself, so no destructor runs.
// It also names the folder a static object of its own found while it was
// built: the folder must be in place before any such object runs.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string FolderNow() {
  const char* folder = std::getenv("PLIX_TEST_FOLDER");
  return folder ? folder : "";
}

const std::string gFolderAtStart = FolderNow();

}  // namespace

int main() {
  std::printf("%s\n%s\n", FolderNow().c_str(), gFolderAtStart.c_str());
  std::fflush(stdout);
  std::raise(SIGKILL);
  return 1;
}
