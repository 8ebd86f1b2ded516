#include "newlib/edition.h"

namespace {

EditionSettings SettingsFor(bool gb, bool plus) {
  if (plus) return {gb, plus, 86, 40, 60, 1380, 178, 96};
  return {gb, plus, 82, 40, 40, 1035, 143, 88};
}

EditionSettings settings = SettingsFor(false, true);

}  // namespace

void SetEdition(bool gb, bool plus) {
  settings = SettingsFor(gb, plus);
}

const EditionSettings& Edition() {
  return settings;
}

std::string DataPath(const char* name) {
  return std::string(settings.plus ? "plusdata\\" : "data\\") + name;
}

std::string MsgPath(const char* name) {
  return std::string(settings.plus ? "plusmsg\\" : "msg\\") + name;
}
