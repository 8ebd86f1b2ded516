// The user's folders by the freedesktop conventions, and the user's language.
//
// The programs menu is $XDG_DATA_HOME/applications; the desktop is $XDG_DESKTOP_DIR, else
// the one named in $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Desktop. A shortcut is the
// freedesktop ".desktop" file of its name. A relative XDG_ variable is ignored, as the
// conventions ask.
#pragma once

#include <string>

namespace plat::shell {

// $HOME, else the password database's home folder; empty when neither is known.
std::string HomeFolder();
// $XDG_DATA_HOME, else ~/.local/share.
std::string DataHome();
// $XDG_CONFIG_HOME, else ~/.config.
std::string ConfigHome();
std::string ProgramsFolder();
std::string DesktopFolder();
// The file name of the shortcut called `name` ("name.desktop").
std::string ShortcutFile(const std::string& name);

// True when `name` is one path component: not empty, not "." or "..", and without a
// separator ('/' or '\') or a zero byte.
bool IsPlainName(const std::string& name);

// The language index of the locale ($LC_ALL, else $LC_MESSAGES, else $LANG): 0 for Chinese
// (Taiwan) and Chinese (Hong Kong), 1 for Chinese (PRC), 2 for every other.
int LanguageIndex();

}  // namespace plat::shell
