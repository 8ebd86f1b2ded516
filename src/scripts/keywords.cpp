// The keyword list of the stage scripts.
#include "scripts/keywords.h"

#include <cstring>

#include "newlib/CExecl.h"
#include "newlib/edition.h"

namespace {

// Keeps the keywords in a fixed table filled in order, where a text's index is its keyword number.
// Both loaders reset the count and refill through Append, and the lookups read only entries below
// keywordCount.
char keywordTexts[kKeywords][kKeywordBytes + 1];
int keywordCount = 0;

void Append(const char* text) {
  // A skipped empty text takes no position, so the keywords after it get lower numbers.
  if (keywordCount >= kKeywords || !text || !*text) return;
  CopyField(keywordTexts[keywordCount++], kKeywordBytes + 1, text);
}

}  // namespace

void LoadKeywords() {
  LoadKeywordFile(DataPath("fskeyword.txt").c_str());
}

bool LoadKeywordFile(const char* path) {
  keywordCount = 0;
  CExecl table;
  const bool read = table.Open(path) == 1;
  for (int row = 0; row < table.RowCount(); ++row) Append(table.CellText(1, row));
  return read;
}

void SetKeywords(const char* const* texts, int count) {
  keywordCount = 0;
  for (int i = 0; i < count; ++i) Append(texts[i]);
}

int KeywordCount() {
  return keywordCount;
}

const char* KeywordText(int n) {
  return n >= 0 && n < keywordCount ? keywordTexts[n] : "";
}

int MatchKeyword(const char* cell) {
  if (!cell || !*cell) return -1;
  // The first match wins: a text listed twice is reported at its lower position.
  for (int n = 0; n < keywordCount; ++n)
    if (!std::strcmp(cell, keywordTexts[n])) return n;
  return -1;
}

bool IsKeyword(const char* cell, int n) {
  return n >= 0 && n < keywordCount && cell && !std::strcmp(cell, keywordTexts[n]);
}
