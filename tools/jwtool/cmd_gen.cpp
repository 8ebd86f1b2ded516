// jwtool gen: the generators of our data set's sounds, music and intro movie.
#include <cstdlib>
#include <string>
#include <vector>

#include "jwtool/command.h"
#include "jwtool/mkdata/gen_audio.h"
#include "jwtool/mkdata/gen_movie.h"

namespace jwtool {
namespace {

// "0-3,21" -> 0 1 2 3 21. False for anything else.
bool ParseList(const std::string& text, std::vector<int>& out) {
  // Appends to out without clearing it, so the caller decides whether a list adds to earlier
  // numbers or replaces them. Repeated numbers are kept. When an item is refused, the numbers of
  // the items before it are already in out.
  size_t at = 0;
  while (at < text.size()) {
    size_t comma = text.find(',', at);
    std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    // Starts at the second character so that a leading minus is not taken for the dash of a range:
    // "-3" is read as the number -3 and then refused as negative.
    size_t dash = item.find('-', 1);
    char* end = nullptr;
    long first = std::strtol(item.c_str(), &end, 10);
    long last = first;
    if (end == item.c_str()) return false;
    if (dash != std::string::npos) {
      // The first number must end exactly at the dash, which refuses "1x-3".
      if (end != item.c_str() + dash) return false;
      last = std::strtol(item.c_str() + dash + 1, &end, 10);
    }
    // Refuses characters left over after the last number, ranges that run backwards such as "3-1",
    // and values above 999; that limit also bounds how many numbers one range can add.
    if (*end || first < 0 || last < first || last > 999) return false;
    for (long n = first; n <= last; ++n) out.push_back(static_cast<int>(n));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return !text.empty();
}

int GenAudio(const Args& args) {
  AudioPlan plan = BaseAudioPlan();
  // Starts with the data set's own music, which stays unless --music is given.
  std::vector<int> music = DataSetMusic();
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Points at the list the option fills, or is null when the word is no list option. The effect
    // lists start from the base plan and LIST adds to them.
    std::vector<int>* list = a == "--numbered"   ? &plan.numbered
                             : a == "--walk"     ? &plan.walk
                             : a == "--action"   ? &plan.action
                             : a == "--events"   ? &plan.events
                             : a == "--start"    ? &plan.effect_start
                             : a == "--progress" ? &plan.effect_progress
                             : a == "--end"      ? &plan.effect_end
                             : a == "--music"    ? &music
                                                 : nullptr;
    // A list option at the very end has no value, so it fails this test and ends up as
    // "unexpected" below.
    if (list && i + 1 < args.size()) {
      // Only music is emptied first, so its LIST replaces the default and "none" leaves no music
      // at all. For an effect list "none" adds nothing and keeps the base plan.
      if (list == &music) music.clear();
      if (args[i + 1] != "none" && !ParseList(args[i + 1], *list))
        return Fail("bad number list \"" + args[i + 1] + "\"");
      ++i;
    } else if (a.rfind("--", 0) != 0 && out.empty()) {
      out = a;
    } else {
      return Fail("gen audio: unexpected \"" + a + "\"");
    }
  }
  if (out.empty()) return Fail("gen audio needs OUTDIR");
  std::string error;
  // The music is generated only when the effects have succeeded; error then belongs to whichever
  // of the two failed.
  if (!GenerateEffects(out, plan, error) || !GenerateMusic(out, music, error)) return Fail(error);
  return 0;
}

int GenMovie(const Args& args) {
  std::string out;
  int ms = kMovieMs;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--ms" && i + 1 < args.size()) {
      char* end = nullptr;
      long v = std::strtol(args[++i].c_str(), &end, 10);
      // An empty value needs no test of its own: strtol gives 0 for it, which is below 40.
      if (*end || v < 40 || v > 60000) return Fail("--ms takes 40 to 60000");
      ms = static_cast<int>(v);
    } else if (out.empty() && args[i].rfind("--", 0) != 0) {
      out = args[i];
    } else {
      return Fail("usage: jwtool gen movie OUT [--ms T]");
    }
  }
  if (out.empty()) return Fail("usage: jwtool gen movie OUT [--ms T]");
  std::string error;
  if (!GenerateMovie(out, ms, error)) return Fail(error);
  return 0;
}

// Cuts off the subcommand, so both generators see just their own arguments.
int Gen(const Args& args) {
  if (!args.empty() && args[0] == "audio") return GenAudio(Args(args.begin() + 1, args.end()));
  if (!args.empty() && args[0] == "movie") return GenMovie(Args(args.begin() + 1, args.end()));
  return Fail("usage: jwtool gen audio OUTDIR ... | jwtool gen movie OUT");
}

}  // namespace

JW_COMMAND("gen",
           "gen audio OUTDIR [--numbered|--walk|--action|--events|--start|--progress|--end "
           "LIST]... [--music LIST|none]\n"
           "gen movie OUT [--ms T]",
           Gen);

}  // namespace jwtool
