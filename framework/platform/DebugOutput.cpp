#include "framework/platform/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "framework/platform/Utf8.h"

namespace Plix {

namespace {
std::mutex gSinkMutex;
std::function<void(const std::string&)> gSink;
std::function<void(const std::string&)> gPlayerSink;
std::string gLastTold;
// Debug text reaches standard error only when asked for: the -debug switch
// or PLIX_DEBUG set to anything but 0.
bool gDebugToStderr = [] {
  const char* value = std::getenv("PLIX_DEBUG");
  return value && *value && std::strcmp(value, "0") != 0;
}();
}  // namespace

void SetDebugOutputToStderr(bool on) {
  std::lock_guard<std::mutex> lock(gSinkMutex);
  gDebugToStderr = on;
}

bool DebugOutputToStderr() {
  std::lock_guard<std::mutex> lock(gSinkMutex);
  return gDebugToStderr;
}

void TellPlayer(const std::string& line) {
  std::lock_guard<std::mutex> lock(gSinkMutex);
  gLastTold = line;
  if (gPlayerSink) {
    gPlayerSink(line);
  } else if (gSink) {
    gSink(line + "\n");  // a test capturing the debug text sees it there
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  }
}

bool WasJustTold(const std::string& line) {
  std::lock_guard<std::mutex> lock(gSinkMutex);
  // A line told in the bytes of a path that is not UTF-8 is the same line
  // once a box has read it as text.
  return gLastTold == line || FromUtf8(gLastTold) == FromUtf8(line);
}

void SetPlayerOutputSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(gSinkMutex);
  gPlayerSink = std::move(sink);
}

void OutputDebugStringA(const char* text) {
  if (!text) return;
  std::lock_guard<std::mutex> lock(gSinkMutex);
  if (gSink) {
    gSink(text);
  } else if (gDebugToStderr) {
    std::fputs(text, stderr);
    std::fflush(stderr);
  }
}

void SetDebugOutputSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(gSinkMutex);
  gSink = std::move(sink);
}

}  // namespace Plix
