// The uninstaller's outside data: the key file, and registry values it reads and checks.
// Nothing here deletes: the input is read as a key file and as each value of a registration,
// and the values go through the checks that guard the deletion.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dialogs.h"
#include "platform/registry.h"
#include "uninstall/uninstall.h"

namespace {

struct Scratch {
  std::filesystem::path root;
  Scratch() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz_uninstall.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    root = tmpl;
    std::filesystem::create_directories(root / "registry" / "HKEY_LOCAL_MACHINE" / "SOFTWARE" /
                                        "Microsoft" / "Windows" / "CurrentVersion" / "Uninstall" /
                                        "PARLO_VESKAR");
    setenv("JADEWAY_REGISTRY", (root / "registry").c_str(), 1);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path Key() const {
    return root / "registry" / "HKEY_LOCAL_MACHINE" / "SOFTWARE" / "Microsoft" / "Windows" /
           "CurrentVersion" / "Uninstall" / "PARLO_VESKAR";
  }
};

void Write(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scratch scratch;
  std::filesystem::path key_file = scratch.root / "game.key";
  Write(key_file, data, size);
  std::string key_name;
  if (!uninst::ReadKeyFile(key_file.c_str(), key_name)) std::abort();
  if (key_name.size() > static_cast<size_t>(uninst::kKeyNameBytes) ||
      key_name.find('\0') != std::string::npos)
    std::abort();
  // The key name as the confirmation uses it: a registry look-up that must stay in the root.
  char shown[uninst::kValueBytes];
  plat::reg::QueryString(uninst::RegistrationKey(key_name), "DisplayName", shown, sizeof shown);

  for (const char* value : {"DisplayName", "company", "path"})
    Write(scratch.Key() / value, data, size);
  uninst::Registration reg;
  if (uninst::ReadRegistration("PARLO_VESKAR", reg)) {
    if (reg.path.size() >= static_cast<size_t>(uninst::kValueBytes)) std::abort();
    std::string why;
    std::string folder = uninst::InstallFolder(reg.path, why);
    if (!folder.empty() && (folder == "/" || folder.rfind('/') == 0)) std::abort();
    for (const char* charset : {"BIG5", "GBK", "UTF-8"})
      plat::dlg::HostText(reg.display_name, charset);
  }
  return 0;
}
