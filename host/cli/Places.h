#pragma once
// Where a user's own files of morvel live, after the XDG base directories: the settings in
// $XDG_CONFIG_HOME/morvel (by default ~/.config/morvel), the user's drive in
// $XDG_DATA_HOME/morvel (by default ~/.local/share/morvel). A variable that is not an absolute
// path counts as not set, as the XDG rules say.
#include <filesystem>
#include <string>

namespace host {

// $HOME; empty when it is not set.
std::string homeFolder();
// The folder of `variable` (XDG_CONFIG_HOME, XDG_DATA_HOME), else HOME/`belowHome`; empty when
// neither is known.
std::filesystem::path xdgFolder(const char* variable, const char* belowHome);

std::filesystem::path settingsFile(); // .../morvel/morvel.conf
std::filesystem::path dataFolder();   // .../morvel

// The pictures folder that the XDG user directories name (XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs, "$HOME/Pictures" or an absolute path), when it exists;
// empty otherwise, and when it names the home folder itself (which there means none).
std::filesystem::path picturesFolder();
// The same from the file's text, without looking at the disk.
std::string picturesFolderIn(const std::string& userDirs, const std::string& home);

} // namespace host
