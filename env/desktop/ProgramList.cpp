/*
 * Fills the program list from numbered registry keys, stopping at the first number without a title
 * or a path. Texts are copied into the entries, so nothing points into the registry's answers
 * afterwards. Icon trouble is logged and costs the entry only its picture.
 */
#include "ProgramList.h"

#include <cstdio>
#include <cstring>

#include "CutText.h"
#include "platform/Files.h"
#include "protocol/Mailbox.h"
#include "runtime/KernelClient.h"

namespace morvel::desktop {

namespace {

constexpr const char* TITLE_KEY = "[HKEY_LOCAL_MACHINE]|[Desktop],Title%d,";
constexpr const char* PROGRAM_KEY = "[HKEY_LOCAL_MACHINE]|[Desktop],Program%d,";
constexpr const char* ICON_KEY = "[HKEY_LOCAL_MACHINE]|[Desktop],Icon%d,";
constexpr size_t KEY_CHARS = 64;
constexpr size_t LOG_CHARS = 160;

bool readKey(const char* format, int n, MailText& value) {
    char key[KEY_CHARS];
    std::snprintf(key, sizeof key, format, n);
    value = registryGet(key);
    return !isMissingKey(value);
}

// The file is named relative to the home directory, as the program paths are; while the
// desktop loads, the current directory is its own.
void readIcon(int n, const char* home, MenuIcon& icon) {
    // Cleared first, so that an entry filled by an earlier load does not keep its old icon when
    // the key is now missing.
    icon.present = false;
    MailText name;
    if (!readKey(ICON_KEY, n, name) || name.text[0] == 0) return;
    char path[dos::MAX_PATH];
    const size_t homeLength = std::strlen(home);
    const char* separator = homeLength > 0 && home[homeLength - 1] == '\\' ? "" : "\\";
    const int length = std::snprintf(path, sizeof path, "%s%s%s", home, separator, name.text);
    // snprintf returns the length the whole path needs; at the buffer's size or above it was cut
    // and could name another file, so it is not opened.
    const bool fits = length >= 0 && size_t(length) < sizeof path;
    const char* problem = fits ? loadMenuIcon(path, icon) : "has too long a path";
    if (problem == nullptr) return;
    char line[LOG_CHARS];
    std::snprintf(line, sizeof line, "Desktop: the icon file %.80s of program %d %s", name.text, n, problem);
    writeLog(line);
}

} // namespace

void ProgramList::load() {
    count = 0;
    const MailText home = getHomeDirectory();
    for (int n = 1; n <= MAX_PROGRAMS; ++n) {
        MailText title, path;
        if (!readKey(TITLE_KEY, n, title) || !readKey(PROGRAM_KEY, n, path)) return;
        if (std::strlen(path.text) > PATH_CHARS) {
            char line[LOG_CHARS];
            std::snprintf(line, sizeof line, "Desktop: the path of program %d is longer than %d characters",
                          n, int(PATH_CHARS));
            writeLog(line);
            // Later programs close the gap: if program 2 is skipped, program 3 becomes entries[1].
            // Positions in the list therefore need not match the key numbers, and the log lines
            // use the latter.
            continue;
        }
        Entry& e = entries[count++];
        copyCut(e.title, TITLE_CHARS, title.text);
        copyCut(e.path, PATH_CHARS, path.text);
        readIcon(n, home.text, e.icon);
    }
}

} // namespace morvel::desktop
