#include "host/cli/Places.h"

#include <cstdlib>

namespace host {

namespace {

std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

} // namespace

std::string homeFolder() { return absoluteVariable("HOME"); }

std::filesystem::path xdgFolder(const char* variable, const char* belowHome) {
    const std::string set = absoluteVariable(variable);
    if (!set.empty()) return set;
    const std::string home = homeFolder();
    return home.empty() ? std::filesystem::path() : std::filesystem::path(home) / belowHome;
}

std::filesystem::path settingsFile() {
    const std::filesystem::path config = xdgFolder("XDG_CONFIG_HOME", ".config");
    return config.empty() ? config : config / "morvel" / "morvel.conf";
}

std::filesystem::path dataFolder() {
    const std::filesystem::path data = xdgFolder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? data : data / "morvel";
}

} // namespace host
