/*
 * Builds a throwaway world on disk, runs a copy of the uninstaller in it, and compares folder
 * snapshots to tell whether anything outside the games was touched. The constructor writes the
 * files and registrations first and takes the reference snapshots last. A test then either starts
 * the program through a shell command that carries the environment, or points its own process at
 * the same folders with an EnvGuard and calls the functions directly.
 */
#include "uninstall/sandbox.h"

namespace uninst_test {

using jwtest::WriteFile;

Tree Snapshot(const fs::path& folder) {
  Tree tree;
  std::error_code ec;
  // Errors end the walk instead of throwing. A folder that is gone gives an empty tree, so a
  // deleted canary compares unequal.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = fs::relative(it->path(), folder).string();
    // Links must be tested first: is_directory and file_size follow them, and a link to a folder
    // would be recorded as "d".
    if (it->is_symlink()) {
      tree[name] = "l:" + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      tree[name] = "d";
    } else if (it->file_size() > 65536) {
      tree[name] = "f: " + std::to_string(it->file_size()) + " bytes";  // the program
    } else {
      tree[name] = "f:" + jwtest::ReadFile(it->path());
    }
  }
  return tree;
}

void EnvGuard::Set(const char* name, const std::optional<std::string>& value) {
  const char* old = std::getenv(name);
  // The old value is copied before setenv can invalidate the pointer. nullopt keeps "was not set"
  // apart from "was empty".
  saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

EnvGuard::~EnvGuard() {
  // Undone newest first, so a name set twice gets its first value back: with a, then b, then c,
  // the entries a and b are restored as b, then a.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second)
      setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      unsetenv(it->first.c_str());
  }
}

// Members are initialised in the order the header declares them, so dir and root must stay ahead
// of the paths built from them, as must data before programs and games before canary.
Sandbox::Sandbox()
    : root(fs::canonical(dir.path())),
      home(root / "home"),
      data(root / "data"),
      desktop(root / "desktop"),
      config(root / "config"),
      registry(root / "registry"),
      games(root / "games"),
      canary(games / "canary"),
      bin(root / "bin"),
      programs(data / "applications"),
      veskar(games / "Veskar"),
      ondra(games / "Ondra") {
  for (const fs::path& p : {home, data, desktop, config, registry, bin}) fs::create_directories(p);
  WriteFile(canary / "keep.txt", "canary");
  WriteFile(canary / "deep" / "keep.txt", "deep canary");
  WriteFile(home / "precious.txt", "the user's own file");

  // The test that counts the files of the moved game folder expects exactly these four.
  WriteFile(veskar / "game.bin", "game");
  WriteFile(veskar / "data" / "a.pic1", "a");
  WriteFile(veskar / "data" / "b.pic1", "b");
  WriteFile(veskar / "save" / "jadeway00.sav", "save");
  WriteFile(ondra / "ondra.bin", "ondra");
  for (const char* name : {kVeskarName, kOndraName}) {
    WriteFile(programs / kCompany / name / (std::string(name) + ".desktop"), "[Desktop Entry]\n");
    WriteFile(programs / kCompany / name / "Uninstall.desktop", "[Desktop Entry]\n");
    WriteFile(desktop / (std::string(name) + ".desktop"), "[Desktop Entry]\n");
  }
  Register("PARLO_VESKAR", kVeskarName, kCompany, veskar.string());
  Register("PARLO_ONDRA", kOndraName, kCompany, ondra.string());

  fs::copy_file(JW_UNINSTALL, bin / "uninstall");
  // Whatever a test itself adds under home or canary after this point makes CanaryAlive return
  // false.
  canary_tree_ = Snapshot(canary);
  home_tree_ = Snapshot(home);
}

fs::path Sandbox::KeyFolder(const std::string& key) const {
  return registry / "HKEY_LOCAL_MACHINE" / "SOFTWARE" / "Microsoft" / "Windows" / "CurrentVersion" /
         "Uninstall" / key;
}

void Sandbox::Register(const std::string& key, const std::string& display,
                       const std::string& company, const std::string& path) {
  WriteFile(KeyFolder(key) / "DisplayName", display + "\n");
  WriteFile(KeyFolder(key) / "company", company + "\n");
  WriteFile(KeyFolder(key) / "path", path + "\n");
}

fs::path Sandbox::KeyFile(const std::string& bytes) const {
  fs::path file = root / "game.key";
  // Each call uses the same path, so only one key file can be in use at a time.
  WriteFile(file, bytes);
  return file;
}

jwtest::RunResult Sandbox::Uninstall(const std::string& argument, const std::string& confirm,
                                     const std::string& locale) const {
  using jwtest::Quote;
  std::string command = "env -u LANG -u LC_MESSAGES -u XDG_DESKTOP_DIR -u JADEWAY_CONFIRM";
  command += " HOME=" + Quote(home.string());
  command += " XDG_DATA_HOME=" + Quote(data.string());
  command += " XDG_DESKTOP_DIR=" + Quote(desktop.string());
  command += " XDG_CONFIG_HOME=" + Quote(config.string());
  command += " JADEWAY_REGISTRY=" + Quote(registry.string());
  command += " JADEWAY_HEADLESS=1 LC_ALL=" + Quote(locale);
  if (!confirm.empty()) command += " JADEWAY_CONFIRM=" + Quote(confirm);
  // Not quoted, so that the shell splits it into words; a value with spaces needs its own quotes.
  if (!extra_env.empty()) command += " " + extra_env;
  command += " " + Quote((bin / "uninstall").string());
  if (!argument.empty()) command += " " + Quote(argument);
  // unshare makes the new namespace's mounts private: none of them propagates back.
  if (!mounts.empty())
    command = "unshare -m --propagation private sh -c " + Quote(mounts + " && " + command);
  // If a mount command fails, && keeps the uninstaller from starting, and the failure shows in the
  // status.
  return jwtest::Run(command);
}

bool Sandbox::PrivateMountsAllowed() {
  return jwtest::Run("unshare -m --propagation private true").status == 0;
}

// Declare the guard after the sandbox, so that the environment is restored before the temporary
// folder goes away.
void Sandbox::Enter(EnvGuard& env) const {
  env.Set("HOME", home.string());
  env.Set("XDG_DATA_HOME", data.string());
  env.Set("XDG_DESKTOP_DIR", desktop.string());
  env.Set("XDG_CONFIG_HOME", config.string());
  env.Set("JADEWAY_REGISTRY", registry.string());
}

bool Sandbox::CanaryAlive() const {
  return Snapshot(canary) == canary_tree_ && Snapshot(home) == home_tree_;
}

}  // namespace uninst_test
