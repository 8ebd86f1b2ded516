// Makes the seeds of the fuzz targets that read what the game itself writes, too large to keep
// among the regression cases or written by the game's own archive code: a new game and a game
// played a little way, saved by the game into slot 0 of a scratch folder, and the unlock flags.
// Usage: make_seeds OUT_DIR; writes OUT_DIR/<target>/<seed>.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fuzz_files.h"
#include "save_fixture.h"

namespace {

void Put(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  fuzz::Check(static_cast<bool>(out));
}

std::string Bytes(const char* path) {
  std::ifstream in(HostPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Saves the live game into slot 0 and writes its image and its archive as seeds named `name`.
void Seeds(const std::filesystem::path& out, const char* name) {
  fuzz::Check(save_game(0) == 1);
  auto image = std::make_unique<SaveImage>();
  fuzz::Check(ReadSaveImage(SavePath(0).c_str(), image.get()) == 1);
  fuzz::Check(CheckSaveImage(*image, EquipmentTypeCount(), nullptr) == 0);
  Put(out / "fuzz_save" / name,
      std::string(reinterpret_cast<const char*>(image.get()), sizeof(SaveImage)));
  const std::string archive = Bytes(SavePath(0).c_str());
  Put(out / "fuzz_save_archive" / name, std::string(1, '\0') + archive);
  Put(out / "fuzz_archive_extract" / name, archive);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = std::filesystem::absolute(argv[1]);
  fuzz::Check(chdir(fuzz::Folder().c_str()) == 0);
  fuzz::LoadSaveFixture();
  Seeds(out, "new_game");
  fuzz::PlayALittle();
  Seeds(out, "played");
  unlockFlags.flag[0] = unlockFlags.flag[5] = 1;
  fuzz::Check(write_unlock_flags() == 1);
  Put(out / "fuzz_unlock_flags" / "flags", Bytes("effect\\snd\\parlo.wav"));
  Put(out / "fuzz_archive_extract" / "flags", Bytes("effect\\snd\\parlo.wav"));
  return 0;
}
