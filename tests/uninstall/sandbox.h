// A temporary world for the uninstaller: home, data, desktop, config and registry folders,
// two installed and registered games, and a canary folder beside them that no case may touch.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace uninst_test {

namespace fs = std::filesystem;

// Every entry below a folder, without following links: "d" for a folder, "l:" and the target
// for a link, "f:" and the content for a file.
using Tree = std::map<std::string, std::string>;
Tree Snapshot(const fs::path& folder);

// Sets or unsets environment variables for one scope.
class EnvGuard {
 public:
  void Set(const char* name, const std::optional<std::string>& value);
  ~EnvGuard();

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class Sandbox {
 public:
  Sandbox();

  // Writes a registration's three values.
  void Register(const std::string& key, const std::string& display, const std::string& company,
                const std::string& path);
  fs::path KeyFolder(const std::string& key) const;
  // Writes a key file naming `bytes` and returns its path.
  fs::path KeyFile(const std::string& bytes) const;

  // Runs the uninstaller (a copy in bin/) headless with the sandbox's environment.
  // `confirm` is JADEWAY_CONFIRM (unset when empty), `locale` is LC_ALL. `extra_env` (NAME=value
  // words) comes after the sandbox's own variables and overrides them; `mounts`, when not
  // empty, are shell commands run first in a mount namespace of the program's own, so that
  // the mounts they make are seen by the program only.
  jwtest::RunResult Uninstall(const std::string& argument, const std::string& confirm = "ok",
                              const std::string& locale = "C") const;
  // Points the environment of this process at the sandbox for one scope.
  void Enter(EnvGuard& env) const;

  // Whether `mounts` can be used here (a mount namespace of one's own is allowed).
  static bool PrivateMountsAllowed();

  // True when the canary folder and the precious file of the home folder are as they were.
  bool CanaryAlive() const;

  jwtest::TempDir dir;
  fs::path root, home, data, desktop, config, registry, games, canary, bin, programs;
  // The two games as the fixture installs them.
  fs::path veskar, ondra;
  std::string extra_env, mounts;

 private:
  Tree canary_tree_, home_tree_;
};

inline constexpr const char* kVeskarName = "Jade Veskar";
inline constexpr const char* kOndraName = "Jade Ondra";
inline constexpr const char* kCompany = "Parlo Soft";

}  // namespace uninst_test
