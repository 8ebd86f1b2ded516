// The figure tables and the battle ground of the data set, made by rule: "man\picdata.txt" and
// "plusdata\manheight.txt" for all 256 figures, and map 0 with its grid "stage\grid000.grid"
// (a 16 x 16 grid, 14 x 14 of it on the board, a low hill in the middle) and the map picture
// pieces "map\000\map000" drawn as flat ground diamonds, lighter the higher they lie.
#include <cmath>
#include <cstring>

#include "a_lib/a_bytes.h"
#include "a_lib/a_picwrite.h"
#include "jwtool/mkdata/mkdata.h"

namespace jwtool {
namespace {

constexpr int kFigureCount = 256;
constexpr int kColumns = 16, kRows = 16, kUsable = 14;
constexpr int kPiece = 256, kPiecesX = 7, kPiecesY = 4;
constexpr int kOriginX = 800, kOriginY = 120;  // grid origin in the map picture

constexpr const int* kFrames = kFigureFrameCounts;
constexpr int kDelays[6] = {150, 90, 80, 70, 70, 70};

std::string PicData() {
  std::string t = "name\ttakeoff0\ttakeoff1\ttakeoff2";
  for (int a = 0; a < 6; ++a) t += "\tdirs\tdelay0\tdelay1\tdelay2\tcount0\tcount1\tcount2";
  t += "\r\n";
  for (int f = 0; f < kFigureCount; ++f) {
    t += "fig" + std::to_string(f);
    for (int w = 0; w < 3; ++w) t += "\t" + std::to_string(kFigureTakeoffFrames);
    for (int a = 0; a < 6; ++a) {
      t += "\t8";
      for (int w = 0; w < 3; ++w) t += "\t" + std::to_string(kDelays[a]);
      for (int w = 0; w < 3; ++w) t += "\t" + std::to_string(kFrames[a]);
    }
    t += "\r\n";
  }
  return t;
}

std::string ManHeight() {
  std::string t = "figure\theight\tclass\twalk\taction\r\nf\th\tc\tw\ta\r\n";
  for (int f = 0; f < kFigureCount; ++f)
    t += std::to_string(f) + "\t" + std::to_string(96 + f % 5 * 6) + "\t" + std::to_string(f % 8) +
         "\t0\t0\r\n";
  return t;
}

int Height(int x, int y) {
  const double d = std::hypot(x - 6.5, y - 6.5);
  return d < 2.5 ? 2 : d < 4.5 ? 1 : 0;
}

std::string Grid() {
  std::string bytes(4 + kColumns * kRows * 28, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  PutLE32(p, 0);
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x) {
      uint8_t* cell = p + 4 + (y * kColumns + x) * 28;
      const bool board = x < kUsable && y < kUsable;
      PutLE32(cell, board ? 1 : 0);
      PutLE32(cell + 4, static_cast<uint32_t>(board ? Height(x, y) : 0));
      PutLE32(cell + 8, board ? 0 : static_cast<uint32_t>(-1));
    }
  return bytes;
}

std::string MapText() {
  std::string t = "MapDotSize\t" + std::to_string(kPiece * kPiecesX) + "\t" +
                  std::to_string(kPiece * kPiecesY) + "\r\n";
  t += "MapGridSize\t" + std::to_string(kColumns) + "\t" + std::to_string(kRows) + "\r\n";
  t += "MapUseSize\t" + std::to_string(kUsable) + "\t" + std::to_string(kUsable) + "\r\n";
  // The camera shows the focus cell at the screen centre shifted by MapStart: the grid starts
  // at 0, 0 and the pieces lie where the grid's origin falls in the drawn picture.
  t += "MapStart\t0\t0\r\n";
  t += "MapLimitMin\t0\t0\r\nMapLimitMax\t" + std::to_string(kUsable) + "\t" +
       std::to_string(kUsable) + "\r\nMapAlpha\t0\r\nMapCutSize\t256\t256\r\n";
  for (int i = 0; i < kPiecesX * kPiecesY; ++i)
    t += "MapPic\t" + std::to_string(i) + "\t" + std::to_string(i % kPiecesX * kPiece - kOriginX) +
         "\t" + std::to_string(i / kPiecesX * kPiece - kOriginY) + "\r\n";
  return t;
}

// The colour of map-picture pixel (mx, my): the ground of the cell under it, its edge darker,
// and dark earth off the board.
void Ground(int mx, int my, uint8_t* rgba) {
  const int px = mx - kOriginX, py = my - kOriginY;
  const int fx = px + 2 * py + 48, fy = 2 * py - px + 48;
  const int x = fx >= 0 ? fx / 96 : -1, y = fy >= 0 ? fy / 96 : -1;
  uint8_t r = 46, g = 40, b = 30;
  if (x >= 0 && y >= 0 && x < kUsable && y < kUsable) {
    const int h = Height(x, y);
    r = static_cast<uint8_t>(86 + 26 * h);
    g = static_cast<uint8_t>(120 + 22 * h);
    b = static_cast<uint8_t>(62 + 10 * h);
    const int ex = fx % 96, ey = fy % 96;
    if (ex < 3 || ey < 3 || ex > 92 || ey > 92) {
      r = static_cast<uint8_t>(r * 3 / 4);
      g = static_cast<uint8_t>(g * 3 / 4);
      b = static_cast<uint8_t>(b * 3 / 4);
    }
  }
  rgba[0] = r;
  rgba[1] = g;
  rgba[2] = b;
  rgba[3] = 255;
}

bool MapPieces(MkData& data, std::string* error) {
  std::vector<a_framecode> frames(kPiecesX * kPiecesY);
  std::vector<uint8_t> rgba(kPiece * kPiece * 4);
  for (int i = 0; i < kPiecesX * kPiecesY; ++i) {
    const int left = i % kPiecesX * kPiece, top = i / kPiecesX * kPiece;
    for (int y = 0; y < kPiece; ++y)
      for (int x = 0; x < kPiece; ++x) Ground(left + x, top + y, &rgba[(y * kPiece + x) * 4]);
    std::string why;
    if (!EncodeFrameRgba(&frames[i], rgba.data(), kPiece, kPiece, 16, 0, &why)) {
      *error = "map\\000\\map000: " + why;
      return false;
    }
  }
  return WritePictureSet(GameFile(data.stage, "map\\000\\map000"), frames, error);
}

}  // namespace

bool MakeStageGround(MkData& data, std::string* error) {
  return WriteGameTable(data, "man\\picdata.txt", PicData(), error) &&
         WriteGameTable(data, "plusdata\\manheight.txt", ManHeight(), error) &&
         WriteGameFile(data, "stage\\grid000.grid", Grid(), error) &&
         WriteGameTable(data, "map\\000\\map000.txt", MapText(), error) && MapPieces(data, error);
}

}  // namespace jwtool
