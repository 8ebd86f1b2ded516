// Makes the seeds of the fuzz targets that read what the game itself writes, too large to keep
// among the regression cases or written by the game's own archive code: a new game and a game
// played a little way, saved by the game into slot 0 of a scratch folder, the unlock flags,
// and the size index of the frame cache.
// Usage: make_seeds OUT_DIR; writes OUT_DIR/<target>/<seed>.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "a_lib/a_pic.h"
#include "a_lib/a_picwrite.h"
#include "cache_index.h"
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

  // The size index the cache writes for the frame set of the cache target, behind each of
  // its first bytes.
  fuzz::WriteCachedFrames("cached");
  a_pic cache;
  fuzz::Check(cache.Open("cached", 64, 0) == 1);
  cache.Close();
  const std::string index = Bytes("cached.ch1");
  fuzz::Check(index.size() == 4 * fuzz::kCachedFrames);
  for (int first : {0, 4, 11})
    Put(out / "fuzz_ch1" / ("index_" + std::to_string(first)),
        std::string(1, static_cast<char>(first)) + index);

  // A font of its own frame files for the font target: the glyphs 0, 1 and 2 in a set of 51
  // frames, behind a sound header of cell 16, and the text that draws them.
  std::vector<a_framecode> glyphs(51);
  for (auto& g : glyphs) g.missing = true;
  for (int code : {'0', '1', '2'}) {
    uint8_t cover[4 * 6];
    for (int k = 0; k < 24; ++k) cover[k] = static_cast<uint8_t>((k * 41 + code) | 1);
    std::string error;
    fuzz::Check(EncodeFrame(&glyphs[code], cover, 4, 4, 6, 8, 0, nullptr, &error));
  }
  std::string error;
  fuzz::Check(WritePicFile("glyphs", glyphs, &error));
  const std::string idx = Bytes("glyphs.idx1"), pic = Bytes("glyphs.pic1");
  fuzz::Check(idx.size() < 256 && pic.size() < 256);
  std::string font = "\x90";  // bit 7: frame files follow; 0x90 % 17 = 8 header bytes
  font += std::string("\x10\0\0\0\0\0\0\0", 8);
  font += static_cast<char>(idx.size()) + idx + static_cast<char>(pic.size()) + pic;
  font += std::string("\x02\x03\x00\x10", 4) + "0 12 210 x";
  Put(out / "fuzz_font" / "own_frames", font);
  return 0;
}
