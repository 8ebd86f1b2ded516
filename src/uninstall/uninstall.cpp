/*
 * Removes two installed games after one confirmation and tells the user the outcome. Run takes a
 * key name from the key file, which serves only to find the display name shown in its dialogs; the
 * games removed are the fixed kFirstGame and kSecondGame, each through RemoveGame. There the
 * registered path must pass InstallFolder before anything is deleted, and the identity of the
 * folder it checked goes along with the path to the counting and deleting calls. Menu entries, the
 * desktop file and the registration follow. A refused path is reported with its reason on standard
 * error and in a dialog.
 */
#include "uninstall/uninstall.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "a_lib/a_file.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"

namespace uninst {
namespace {

constexpr const char* kUninstallKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

bool ReadValue(const std::string& key_name, const char* value, std::string& out) {
  char buf[kValueBytes];
  // On failure out keeps its old value; Run relies on this and starts with an empty display name.
  if (!plat::reg::QueryString(RegistrationKey(key_name), value, buf, sizeof buf)) return false;
  out = buf;
  return true;
}

// `format` with its "%s" replaced by `text`.
std::string Fill(const char* format, const std::string& text) {
  std::string filled = format;
  size_t at = filled.find("%s");
  if (at != std::string::npos) filled.replace(at, 2, text);
  return filled;
}

void Note(const std::string& key_name, const std::string& text) {
  std::fprintf(stderr, "uninstall: %s: %s\n", key_name.c_str(), text.c_str());
}

}  // namespace

std::string KeyName(const char* bytes, int count) {
  // A count below zero gives an empty name. The bytes "AB", a zero and "C" with count 4 give "AB";
  // without a zero, all the counted bytes are the name.
  count = std::clamp(count, 0, kKeyNameBytes);
  const void* zero = count > 0 ? std::memchr(bytes, 0, static_cast<size_t>(count)) : nullptr;
  size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes)
                       : static_cast<size_t>(count);
  return std::string(bytes, length);
}

bool ReadKeyFile(const char* path, std::string& key_name) {
  a_file file;
  if (!file.OpenRO(path)) {
    // The program ends without a window; the reason goes to standard error.
    std::fprintf(stderr, "uninstall: %s: %s\n", path,
                 FileExists(path) ? "not a regular file that can be read" : "no such key file");
    return false;
  }
  char bytes[kKeyNameBytes];
  int got = file.Read(bytes, kKeyNameBytes);
  file.Close();
  key_name = KeyName(bytes, got);
  return true;
}

std::string RegistrationKey(const std::string& key_name) {
  return std::string(kUninstallKey) + "\\" + key_name;
}

bool ReadRegistration(const std::string& key_name, Registration& registration) {
  return ReadValue(key_name, "DisplayName", registration.display_name) &&
         ReadValue(key_name, "company", registration.company) &&
         ReadValue(key_name, "path", registration.path);
}

// Returns the resolved folder, or an empty string with the reason in why, worded to follow "it
// is". The checks go from the text of the path to the folder it resolves to, then to that folder's
// identity. A folder inside the home folder can pass; the home folder itself or one above it
// cannot.
std::string InstallFolder(const std::string& registered, std::string& why, plat::fs::FolderId* id) {
  std::string path = registered;
  if (!path.empty() && path.find_first_not_of('/') == std::string::npos) {
    why = "the root folder";  // "/" or "//": absolute, but never a game's folder
    return {};
  }
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty() || path[0] != '/') {
    why = "not an absolute path";
    return {};
  }
  // A "." or ".." part would let the path name a link's target ("link/.").
  for (size_t start = 1; start <= path.size();) {
    // For "/a/../b" the parts are "a" and then "..", which is refused. Whole parts are compared,
    // so a name such as "..x" passes.
    size_t end = std::min(path.find('/', start), path.size());
    std::string part = path.substr(start, end - start);
    if (part == "." || part == "..") {
      why = "a path with \".\" or \"..\" parts";
      return {};
    }
    start = end + 1;
  }
  std::string folder = plat::fs::RealFolder(path);
  if (folder.empty()) {
    // A folder reached only through its own last part is a link.
    why = plat::fs::ResolvedFolder(path).empty() ? "not an existing folder" : "a link";
    return {};
  }
  if (folder == "/" || folder.rfind('/') == 0) {
    why = folder == "/" ? "the root folder" : "a folder directly under the root";
    return {};
  }
  // From here on the checks are about the folder itself, opened without following links, so
  // that a path changed meanwhile or a folder shown elsewhere by a bind mount is seen for what
  // it is.
  plat::fs::FolderId checked;
  bool mount_root = false;
  if (!plat::fs::Probe(folder, checked, mount_root)) {
    why = "not an existing folder";
    return {};
  }
  if (mount_root) {
    why = "a mount point";
    return {};
  }
  if (plat::fs::IsRootOrTopFolder(checked)) {
    why = "the root folder or a folder directly under it";
    return {};
  }
  // The user's own folders, and every folder that holds one of them, by path and by identity.
  const std::pair<const char*, std::string> own[] = {
      {"the home folder", plat::shell::HomeFolder()},
      {"the data folder", plat::shell::DataHome()},
      {"the configuration folder", plat::shell::ConfigHome()},
      {"the desktop", plat::shell::DesktopFolder()},
      {"the programs menu", plat::shell::ProgramsFolder()},
      {"the registry", plat::reg::Root()},
  };
  for (const auto& [what, path] : own) {
    std::string real = plat::fs::ResolvedFolder(path);
    if (real.empty()) continue;
    // Walks from the user's folder upwards: "/home/u/x", "/home/u", "/home", then an empty string
    // ends it. Deleting one of these would take the user's folder along, so a match refuses the
    // folder.
    for (std::string part = real; !part.empty(); part.resize(part.rfind('/'))) {
      plat::fs::FolderId holder;
      if (part == folder || (plat::fs::IdOf(part, holder) && holder == checked)) {
        why = part == real ? std::string(what) : std::string("a folder that holds ") + what;
        return {};
      }
    }
  }
  if (id) *id = checked;
  return folder;
}

// Returns false, with nothing deleted, when a registration value is missing or the path is
// refused. Names are converted with HostText only for display; the deleting calls get the
// registered bytes.
bool RemoveGame(const std::string& key_name, const Texts& texts) {
  Registration reg;
  if (!ReadRegistration(key_name, reg)) {
    Note(key_name, "not registered");
    return false;
  }
  std::string why;
  plat::fs::FolderId checked;
  std::string folder = InstallFolder(reg.path, why, &checked);
  const std::string caption = Caption(plat::dlg::HostText(reg.display_name, texts.charset));
  if (folder.empty()) {
    Note(key_name, "the registered path \"" + reg.path + "\" is refused: " + why);
    plat::dlg::Completion(caption,
                          "The installation folder \"" +
                              plat::dlg::HostText(reg.path, texts.charset) +
                              "\" is not removed: it is " + why + ".",
                          texts.confirm, texts.charset);
    return false;
  }
  // InstallFolder refuses folders directly under the root, so parent is not empty: "/opt/games/x"
  // splits into "/opt/games" and "x".
  size_t slash = folder.rfind('/');
  std::string parent = folder.substr(0, slash);
  std::string name = folder.substr(slash + 1);
  // Run made the program's own folder the working folder, and that may lie inside the folder about
  // to go.
  plat::fs::ChangeFolder(parent);

  plat::dlg::Progress progress(caption, texts.heading, texts.charset);
  int64_t total = plat::fs::CountFiles(parent, {name}, &checked);
  int64_t deleted = 0;
  plat::fs::DeleteFolder(
      parent, {name},
      [&](const std::string& file) {
        ++deleted;
        // Held at 99 until Finish: with 200 files the 50th gives 25 and the 200th gives 99 rather
        // than 100. A total of 0 also shows 99, without a division.
        int percent =
            total > 0 ? static_cast<int>(std::min<int64_t>(deleted * 100 / total, 99)) : 99;
        progress.Step(percent, "Deleting " + plat::dlg::HostText(file, texts.charset) + " ....");
        plat::Sleep(2);
      },
      &checked);

  // These names become folder and file names under the programs menu and the desktop, so one that
  // is more than a single name must not be used there.
  bool display_ok = plat::shell::IsPlainName(reg.display_name);
  bool company_ok = plat::shell::IsPlainName(reg.company);
  if (!display_ok)
    Note(key_name, "the display name is not a single folder name: menu and desktop left alone");
  if (!company_ok) Note(key_name, "the company name is not a single folder name: menu left alone");
  std::string programs = plat::shell::ProgramsFolder();
  if (!programs.empty() && company_ok) {
    // The game's menu folder goes first, as it would keep the company folder from being empty; a
    // company folder that still holds other entries stays.
    if (display_ok) plat::fs::DeleteFolder(programs, {reg.company, reg.display_name}, {});
    plat::fs::RemoveEmptyFolder(programs, {reg.company});
  }
  std::string desktop = plat::shell::DesktopFolder();
  if (!desktop.empty() && display_ok)
    plat::fs::DeleteFile(desktop, {plat::shell::ShortcutFile(reg.display_name)});

  // Comes after the file removals, so the path is still registered if the run stops midway.
  plat::reg::DeleteKey(RegistrationKey(key_name));
  progress.Finish();
  return true;
}

std::string Caption(const std::string& display_name) {
  return display_name.empty() ? kCaption : display_name;
}

std::string Usage() {
  std::string layout = plat::reg::Root() + "/" + RegistrationKey("KEYNAME");
  std::replace(layout.begin() + static_cast<std::ptrdiff_t>(plat::reg::Root().size()), layout.end(),
               '\\', '/');
  return "usage: uninstall KEYFILE\n"
         "Asks, then removes the games registered as " +
         std::string(kFirstGame) + " and " + kSecondGame +
         ", one after the other:\n"
         "each one's folder, programs-menu folder, desktop entry and registration.\n"
         "KEYFILE holds in its first 40 bytes the key name of the game to confirm (up to a zero\n"
         "byte); a relative path is taken from the program's own folder, or from the package\n"
         "named after its folder.\n"
         "A registration is a folder of the registry root ($JADEWAY_REGISTRY, else\n"
         "$XDG_DATA_HOME/jadeway/registry), one file for each value:\n  " +
         layout +
         "/\n"
         "    DisplayName  the game's name (its programs-menu folder and desktop entry)\n"
         "    company      the maker's programs-menu folder\n"
         "    path         the installation folder, an absolute path\n"
         "JADEWAY_HEADLESS=1 runs without windows; JADEWAY_CONFIRM=ok then confirms.\n";
}

int Run(const std::string& argument) {
  std::string own = plat::fs::ProgramFolder();
  // Done before the key file is opened, so that a relative KEYFILE is taken from the program's
  // folder.
  if (!own.empty()) plat::fs::ChangeFolder(own);
  const Texts& texts = TextsFor(plat::shell::LanguageIndex());
  std::string key_name;
  if (argument.empty()) return 0;
  if (!ReadKeyFile(argument.c_str(), key_name)) {
    std::fprintf(stderr, "uninstall: cannot read the key file %s\n", argument.c_str());
    return 0;
  }

  std::string display_name;
  ReadValue(key_name, "DisplayName", display_name);
  const std::string name = plat::dlg::HostText(display_name, texts.charset);
  plat::dlg::ConfirmTexts confirm{Caption(name), Fill(texts.confirm_format, name), texts.confirm,
                                  texts.cancel};
  if (!plat::dlg::Confirm(confirm, texts.charset)) return 0;
  // If the first game is not removed, the second is left alone and no completion message appears.
  // The second game's result is not looked at, so the message also comes when that game was not
  // registered.
  if (!RemoveGame(kFirstGame, texts)) return 0;
  RemoveGame(kSecondGame, texts);
  plat::dlg::Completion(Caption(name), texts.completed, texts.confirm, texts.charset);
  return 0;
}

}  // namespace uninst
