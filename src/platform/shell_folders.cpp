#include "platform/shell_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string_view>

#include "platform/host_files.h"

namespace plat::shell {
namespace {

// An environment variable that holds an absolute path, or empty.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return {};
  return value;
}

// The XDG_DESKTOP_DIR line of user-dirs.dirs: XDG_DESKTOP_DIR="$HOME/Path" or "/Path",
// with backslash escapes inside the quotes. A line whose path holds a zero byte is passed
// over.
std::string UserDirsDesktop() {
  std::string config = ConfigHome();
  if (config.empty()) return {};
  // Read through the file layer, which refuses a FIFO or a device at once instead of waiting
  // on it.
  std::string bytes;
  if (!files::ReadRegular(config + "/user-dirs.dirs", &bytes)) return {};
  std::istringstream in(bytes);
  std::string line;
  std::string found;
  constexpr std::string_view kKey = "XDG_DESKTOP_DIR=\"";
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
    std::string value;
    bool closed = false;
    for (size_t i = start + kKey.size(); i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) continue;
    constexpr std::string_view kHome = "$HOME";
    if (value.compare(0, kHome.size(), kHome) == 0 &&
        (value.size() == kHome.size() || value[kHome.size()] == '/')) {
      std::string home = HomeFolder();
      if (home.empty()) continue;
      value = home + value.substr(kHome.size());
    }
    // A zero byte would cut the path short where the file system reads it.
    if (value.empty() || value[0] != '/' || value.find('\0') != std::string::npos) continue;
    found = value;  // the last valid line wins, as the shell that reads this file would have it
  }
  return found;
}

// "zh_TW.UTF-8@mod" -> language "zh", territory "TW" (either separator of language and
// territory; letters compared without case).
bool LocaleIs(std::string_view locale, std::string_view language, std::string_view territory) {
  size_t end = locale.find_first_of(".@");
  if (end != std::string_view::npos) locale = locale.substr(0, end);
  if (locale.size() != language.size() + 1 + territory.size()) return false;
  auto same = [](std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size(); ++i) {
      char x = a[i], y = b[i];
      if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
      if (x != y) return false;
    }
    return true;
  };
  char sep = locale[language.size()];
  return (sep == '_' || sep == '-') && same(locale.substr(0, language.size()), language) &&
         same(locale.substr(language.size() + 1), territory);
}

}  // namespace

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return pw->pw_dir;
  return {};
}

std::string DataHome() {
  std::string data = AbsoluteEnv("XDG_DATA_HOME");
  if (!data.empty()) return data;
  std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.local/share";
}

std::string ConfigHome() {
  std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
  if (!config.empty()) return config;
  std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.config";
}

std::string ProgramsFolder() {
  std::string data = DataHome();
  return data.empty() ? std::string() : data + "/applications";
}

std::string DesktopFolder() {
  std::string desktop = AbsoluteEnv("XDG_DESKTOP_DIR");
  if (!desktop.empty()) return desktop;
  desktop = UserDirsDesktop();
  if (!desktop.empty()) return desktop;
  std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/Desktop";
}

std::string ShortcutFile(const std::string& name) {
  return name + ".desktop";
}

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

int LanguageIndex() {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  if (!locale) return 2;
  if (LocaleIs(locale, "zh", "TW") || LocaleIs(locale, "zh", "HK")) return 0;
  if (LocaleIs(locale, "zh", "CN")) return 1;
  return 2;
}

}  // namespace plat::shell
