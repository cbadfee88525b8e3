#include "ProgramList.h"

#include <cstdio>
#include <cstring>

#include "CutText.h"
#include "protocol/Mailbox.h"
#include "runtime/KernelClient.h"

namespace morvel::desktop {

namespace {

constexpr const char* TITLE_KEY = "[HKEY_LOCAL_MACHINE]|[Desktop],Title%d,";
constexpr const char* PROGRAM_KEY = "[HKEY_LOCAL_MACHINE]|[Desktop],Program%d,";
// The kernel answers a missing key with this text in place of a value.
constexpr const char* MISSING_KEY = "Subfunction ";
constexpr size_t KEY_CHARS = 64;
constexpr size_t LOG_CHARS = 160;

bool readKey(const char* format, int n, MailText& value) {
    char key[KEY_CHARS];
    std::snprintf(key, sizeof key, format, n);
    value = registryGet(key);
    return std::strncmp(value.text, MISSING_KEY, std::strlen(MISSING_KEY)) != 0;
}

} // namespace

void ProgramList::load() {
    count = 0;
    for (int n = 1; n <= MAX_PROGRAMS; ++n) {
        MailText title, path;
        if (!readKey(TITLE_KEY, n, title) || !readKey(PROGRAM_KEY, n, path)) return;
        if (std::strlen(path.text) > PATH_CHARS) {
            char line[LOG_CHARS];
            std::snprintf(line, sizeof line, "Desktop: the path of program %d is longer than %d characters",
                          n, int(PATH_CHARS));
            writeLog(line);
            continue;
        }
        Entry& e = entries[count++];
        copyCut(e.title, TITLE_CHARS, title.text);
        copyCut(e.path, PATH_CHARS, path.text);
    }
}

} // namespace morvel::desktop
