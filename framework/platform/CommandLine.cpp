/*
 * Keeps the command line as one text and, when it came from argv, as separate arguments; both
 * change together under gLock and readers get copies.
 */
#include "framework/platform/CommandLine.h"

#include <mutex>

namespace Plix {

namespace {
std::mutex gLock;
std::string gCommandLine;
std::optional<std::vector<std::string>> gArgs;
}  // namespace

void SetCommandLineArgs(int argc, const char* const* argv) {
  std::string line;
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    if (i > 0) {
      line += ' ';
      args.push_back(arg);
    }
    // The arguments app, a b and c give the text: app "a b" c. An empty program path is written as
    // "", so the text still opens with a path.
    if (arg.find(' ') != std::string::npos || (i == 0 && arg.empty()))
      line += '"' + arg + '"';
    else
      line += arg;
  }
  std::lock_guard<std::mutex> lock(gLock);
  gCommandLine = line;
  gArgs = std::move(args);
}

void SetCommandLineText(const std::string& text) {
  std::lock_guard<std::mutex> lock(gLock);
  gCommandLine = text;
  gArgs.reset();
}

std::string GetCommandLineA() {
  std::lock_guard<std::mutex> lock(gLock);
  return gCommandLine;
}

std::optional<std::vector<std::string>> GetCommandLineArgs() {
  std::lock_guard<std::mutex> lock(gLock);
  return gArgs;
}

}  // namespace Plix
