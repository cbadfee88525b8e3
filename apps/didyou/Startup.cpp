#include "Startup.h"

#include <cstring>

#include "lib/RegistryStore.h"
#include "runtime/AppRuntime.h"
#include "runtime/KernelClient.h"

namespace morvel::didyou {

namespace {

constexpr const char* LOG_REPLACED = "Program (Did You Know) runs on startup in place of ";
constexpr const char* NOT_STORED_TITLE = "Run on startup: ";

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameName(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (lower(*a) != lower(*b)) return false;
    return *a == *b;
}

// The state the box settled in last (on or off), to tell a finished press from no press.
int16_t settled = CHECKBOX_OFF;

// Sets AutoRun in the kernel's copy and in the file; false (and told) when the file keeps
// what it held, in which case the kernel's copy is given back its old value.
bool storeAutoRun(const char* value, const char* old) {
    registrySet(AUTORUN_KEY, value);
    const RegistryStore::Setting setting{AUTORUN_KEY, value};
    const RegistryStore::Result r = RegistryStore::store(&setting, 1, scratch(), SCRATCH_BYTES);
    if (r.outcome == RegistryStore::Outcome::Stored) return true;
    registrySet(AUTORUN_KEY, old);
    char line[100];
    std::strcpy(line, NOT_STORED_TITLE);
    RegistryStore::describe(r, line + std::strlen(line), sizeof line - std::strlen(line));
    messageBox(line);
    return false;
}

} // namespace

bool namesThisProgram(const char* autoRun) { return sameName(autoRun, OWN_PATH); }

void readStartup(CheckBox& box) {
    const MailText value = registryGet(AUTORUN_KEY);
    settled = namesThisProgram(value.text) ? CHECKBOX_ON : CHECKBOX_OFF;
    box.state = settled;
}

void followStartup(CheckBox& box) {
    if (box.state == CHECKBOX_PRESSED || box.state == settled) return;
    const MailText old = registryGet(AUTORUN_KEY);
    bool stored = true;
    if (box.state == CHECKBOX_ON) {
        if (!namesThisProgram(old.text)) {
            if (old.text[0] != '\0') {
                char line[140];
                std::strcpy(line, LOG_REPLACED);
                std::strncat(line, old.text, sizeof line - std::strlen(line) - 1);
                writeLog(line);
            }
            stored = storeAutoRun(OWN_PATH, old.text);
        }
    } else if (namesThisProgram(old.text)) {
        stored = storeAutoRun("", old.text);
    }
    if (stored) {
        settled = box.state;
    } else {
        box.setState(settled);
    }
}

} // namespace morvel::didyou
