// The command line: each argument the program was given (or, for a line
// set as a text, each piece cut at spaces outside double quotes) is a
// name=value pair, applied in turn. An unknown switch ends the program.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

#include "framework/app/CrashHandler.h"
#include "framework/app/PlixAppBase.h"
#include "framework/platform/CommandLine.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/Files.h"
#include "framework/util/Utilities.h"

namespace Plix {

namespace {

// A switch's number as atoi reads it, held to the int range rather than
// wrapped: a count too large for an int never becomes a small one.
int SwitchNumber(const std::string& value) {
  return static_cast<int>(std::clamp<long long>(std::strtoll(value.c_str(), nullptr, 10), INT_MIN, INT_MAX));
}

}  // namespace

void PlixAppBase::ParseCommandLine() {
  // Arguments the program was given are taken whole: every character the
  // shell passed stays.
  if (const std::optional<std::vector<std::string>> args = GetCommandLineArgs()) {
    for (const std::string& arg : *args)
      if (!arg.empty() && !ApplyCommandLineArgument(arg)) return;
    mCommandLineDone = true;
    return;
  }
  const std::string line = GetCommandLineA();
  size_t from = 0;
  if (!line.empty() && line[0] == '"') {
    const size_t close = line.find('"', 1);
    if (close == std::string::npos) {
      mCommandLineDone = true;
      return;
    }
    from = close + 1;
  }
  const size_t space = line.find(' ', from);
  if (space != std::string::npos) SplitCommandLineParam(line.substr(space + 1));
  mCommandLineDone = true;
}

void PlixAppBase::SplitCommandLineParam(const std::string& params) {
  bool inQuotes = false;
  std::string text;
  for (size_t i = 0; i < params.size(); ++i) {
    const char c = params[i];
    bool ends = false;
    if (c == '"') {
      inQuotes = !inQuotes;
      ends = !inQuotes;
    } else if (c == ' ' && !inQuotes) {
      ends = true;
    } else {
      text += c;
    }
    if ((ends || i + 1 == params.size()) && !text.empty()) {
      if (!ApplyCommandLineArgument(text)) return;
      text.clear();
    }
  }
}

bool PlixAppBase::ApplyCommandLineArgument(const std::string& text) {
  // Only the first '=' parts name from value: a path may hold more.
  const size_t equals = text.find('=');
  // A value without a name belongs to no switch.
  if (equals == 0) {
    EndAtFatalBox(GetStringProperty("INVALID_COMMANDLINE_PARAM", L"Invalid command line parameter: ") +
                  Utf8ToWString(text));
  }
  if (equals == std::string::npos)
    ApplyCommandLineSwitch(text, "");
  else
    ApplyCommandLineSwitch(text.substr(0, equals), text.substr(equals + 1));
  return true;
}

void PlixAppBase::ApplyCommandLineSwitch(const std::string& name, const std::string& value) {
  if (name == "-play") {
    mDemoPlaying = true;
    mDemoRecording = false;
  } else if (name == "-recnum") {
    // A count of demos to keep, or none for 5: anything else would keep a
    // number the player did not ask for, and remove demos by it.
    const bool count = std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    errno = 0;
    long long limit = value.empty() ? 5 : count ? std::strtoll(value.c_str(), nullptr, 10) : 0;
    if (errno == ERANGE) limit = 0;
    if (limit < 1 || limit > INT_MAX) {
      EndAtFatalBox(GetStringProperty("INVALID_COMMANDLINE_PARAM", L"Invalid command line parameter: ") +
                    Utf8ToWString(name + "=" + value + " (the number of demos to keep is a whole number from 1 to " +
                                  std::to_string(INT_MAX) + ")"));
    }
    const int64_t last = FindLastDemoNumber(mDemoNameStem);
    // No number after the last: refused rather than a name taken again.
    if (last == INT64_MAX) {
      EndAtFatalBox("No new numbered demo can be recorded in " + GetAppDataFolder() + ": " + mDemoNameStem +
                    std::to_string(last) + ".dmo has the highest number there can be.");
    }
    mDemoFilePath = MakeDemoPathAbsolute(mDemoNameStem + std::to_string(last + 1) + ".dmo");
    // The oldest goes only once this recording is saved.
    mNumberedDemoPath = mDemoFilePath;
    mNumberedDemoLimit = static_cast<int>(limit);
    mDemoRecording = true;
    mDemoPlaying = false;
  } else if (name == "-playnum") {
    const int back = std::max(SwitchNumber(value), 1) - 1;
    const int64_t last = FindLastDemoNumber(mDemoNameStem);
    // Numbers start at 1: below that no recording has a name.
    if (last - back < 1) {
      const std::string folder = GetAppDataFolder();
      const std::string first = mDemoNameStem + "1.dmo";
      EndAtFatalBox(last == 0 ? "There is no such demo: -playnum plays a numbered demo (" + first + ", " +
                                    mDemoNameStem + "2.dmo, ...) of " + folder + ", and there is none."
                              : "There is no such demo: " + name + (value.empty() ? "" : "=" + value) +
                                    " counts back from " + mDemoNameStem + std::to_string(last) +
                                    ".dmo, the newest numbered demo in " + folder + ", to before " + first + ".");
    }
    // Where numbered recordings go: the application-data folder.
    mDemoFilePath = GetAppDataFolder() + mDemoNameStem + std::to_string(last - back) + ".dmo";
    mDemoPlaying = true;
    mDemoRecording = false;
  } else if (name == "-record") {
    mDemoRecording = true;
    mDemoPlaying = false;
  } else if (name == "-demofile") {
    mDemoFilePath = MakeDemoPathAbsolute(value);
  } else if (name == "-crash") {
    CrashHandler::RaiseTestCrash();
  } else if (name == "-debug") {
    // Read as PLIX_DEBUG is: 0 says off.
    SetDebugOutputToStderr(value != "0");
  } else if (name == "-screensaver") {
    mScreenSaverMode = true;
  } else if (name == "-changedir") {
    mStartFolder = value;
  } else {
    EndAtFatalBox(GetStringProperty("INVALID_COMMANDLINE_PARAM", L"Invalid command line parameter: ") +
                  Utf8ToWString(name));
  }
}

int64_t PlixAppBase::FindLastDemoNumber(const std::string& prefix) {
  // The folder "-recnum" records into, whatever the working directory. Its
  // names are matched as they are opened, without regard to case: a file
  // passed over here could be the one a new number names.
  const std::set<int64_t> numbers = Fs::NumberedFiles(GetAppDataFolder(), prefix, ".dmo");
  return numbers.empty() ? 0 : *numbers.rbegin();
}

void PlixAppBase::RemoveOldestDemo(const std::string& prefix, int keep) {
  const std::string folder = GetAppDataFolder();
  // Only a name exactly as the game writes it: a copy in another case is
  // the player's, and it is removed by that name alone, never found again
  // without regard to case.
  const std::set<int64_t> numbers = Fs::NumberedFiles(folder, prefix, ".dmo", true);
  // However many were left before (a smaller limit, copies put back), the
  // newest `keep` stay.
  int64_t over = static_cast<int64_t>(numbers.size()) - int64_t{keep};
  for (auto it = numbers.begin(); over > 0; ++it, --over)
    std::remove((folder + prefix + std::to_string(*it) + ".dmo").c_str());
}

}  // namespace Plix
