// The text drawer: texts in the current font with shadows, outlines, centring, fixed-width
// wrapping and numbers, on any surface and on `screen` following the frame protocol, and
// composed texts with highlighted inserted words.
//
// Widths count bytes: a text of length n is n x (cell / 2) pixels wide. A shadow or outline
// colour of -1 (any negative value) is not drawn, except the outline of TextVertical. Wrapping
// cuts every n bytes without regard to character boundaries; callers give even widths for
// Chinese texts.
#pragma once

#include "a_lib/a_font.h"
#include "a_lib/a_graph.h"

// How a composed text is drawn (MakeStyle).
struct TextStyle {
  int colour = 0;
  int shadow = -1;  // -1 none
  int highlight = 0;
  int highlight_shadow = -1;  // -1 none
  a_font* font = nullptr;
  a_font* highlight_font = nullptr;
};

constexpr int kComposedWords = 4;

// A message with up to four inserted words: the display text holds spaces where the words go,
// and the words are drawn over them in the highlight style.
struct ComposedText {
  char display[128] = {};  // up to 127 bytes
  int word_count = 0;
  char words[kComposedWords][16] = {};  // up to 15 bytes each
  int positions[kComposedWords] = {};   // byte position of each word in the display text, -1
                                        // for a word the format has no place for
  char full[256] = {};                  // the format with the words themselves
};

class CText {
 public:
  void SetFont(a_font* font) { font_ = font; }
  a_font* Font() const { return font_; }

  // ---- on any surface
  void Text(const char* text, int x, int y, int colour, a_surface* s);
  void TextShadow(const char* text, int x, int y, int colour, int shadow, a_surface* s);
  void TextCentered(const char* text, int x, int y, int colour, a_surface* s);
  void TextCenteredShadow(const char* text, int x, int y, int colour, int shadow, a_surface* s);
  // The outline at the four neighbours, then the text.
  void TextOutline(const char* text, int x, int y, int colour, int outline, a_surface* s);
  // Downwards, two bytes at a time (a single space byte moves y by step / 2), each piece over
  // an outline at its eight neighbours, which is always drawn (even in colour -1).
  void TextVertical(const char* text, int x, int y, int step, int colour, int outline,
                    a_surface* s);
  // Lines of n bytes (n <= 0: one line), line k at y + k x line height. Returns the lines.
  int Wrapped(const char* text, int x, int y, int n, int line_height, int colour, a_surface* s);
  int WrappedShadow(const char* text, int x, int y, int n, int line_height, int colour, int shadow,
                    a_surface* s);
  void Number(int value, int x, int y, int colour, a_surface* s);
  void NumberShadow(int value, int x, int y, int colour, int shadow, a_surface* s);
  void NumberOutline(int value, int x, int y, int colour, int outline, a_surface* s);
  // The decimal text placed so that its last character starts at x. With `sign`, the digits of
  // the magnitude, and "+" (value > 0) or "-" (value <= 0) half a cell before them.
  void NumberSigned(int value, int x, int y, int colour, a_surface* s, bool sign);
  void NumberSignedShadow(int value, int x, int y, int colour, int shadow, a_surface* s, bool sign);

  // ---- on `screen`, following the frame protocol (w = length x (cell / 2))
  void ScreenText(const char* text, int x, int y, int colour);  // (x, y, x+w, y+cell)
  void ScreenTextShadow(const char* text, int x, int y, int colour, int shadow);  // +1, +1
  void ScreenTextCenteredShadow(const char* text, int x, int y, int colour, int shadow);
  void ScreenNumber(int value, int x, int y, int colour);
  // "+%d" when `plus` is set and value > 0; its last character starts at x.
  void ScreenNumberRight(int value, int x, int y, int colour, bool plus);
  int ScreenWrappedShadow(const char* text, int x, int y, int n, int line_height, int colour,
                          int shadow);
  // Tracked: clipped to their box in both frame modes, and the box is recorded for the next
  // frame when the frame is incremental.
  void ScreenTextTracked(const char* text, int x, int y, int colour);  // (x, y, x+w+2, y+cell)
  void ScreenTextShadowTracked(const char* text, int x, int y, int colour,
                               int shadow);  // (x, y, x+w+5, y+cell+1)
  void ScreenTextOutlineTracked(const char* text, int x, int y, int colour,
                                int outline);  // (x-1, y-1, x+w+5, y+cell+1)

  // ---- composed texts
  // Fonts not given are the current font.
  TextStyle MakeStyle(int colour, int shadow, int highlight, int highlight_shadow,
                      a_font* font = nullptr, a_font* highlight_font = nullptr) const;
  // Builds a composed text from a format whose "%s" places take the words (null from the
  // first missing word on). A "%s" without a word becomes nothing. Returns the display
  // text's length. The format is never used as a printf format.
  int Compose(ComposedText* record, const char* format, const char* word1 = nullptr,
              const char* word2 = nullptr, const char* word3 = nullptr,
              const char* word4 = nullptr);
  // On `screen`: the display text in the main style, then each word at
  // x + position x (highlight cell / 2) in the highlight style.
  void DrawComposed(const ComposedText& record, int x, int y, const TextStyle& style);
  // The same cut into lines of n bytes, line k at y + k x line height; a word runs on at the
  // line and column of each of its bytes, two bytes at a time where it crosses a line end.
  void DrawComposedWrapped(const ComposedText& record, int x, int y, const TextStyle& style, int n,
                           int line_height);

 private:
  a_font* font_ = nullptr;
};

extern CText ctext;
