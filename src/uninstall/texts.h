// The uninstaller's texts in its three languages, stored in the encoding of each: Traditional
// Chinese in Big5, Simplified Chinese in GBK, English.
#pragma once

namespace uninst {

struct Texts {
  const char* charset;         // the encoding of the texts below, by its iconv name
  const char* confirm_format;  // "%s" stands for the game's display name
  const char* confirm;
  const char* cancel;
  const char* heading;
  const char* completed;
};

// The texts of a language index (0 Traditional Chinese, 1 Simplified Chinese, 2 English);
// any other index gives the English texts.
const Texts& TextsFor(int language);

// The caption of the confirmation and the progress window, the same in every language.
inline constexpr const char* kCaption = "Uninstall";

}  // namespace uninst
