/*
 * Maps the registry's resolution text to a video mode and remembers the result. chooseMode asks
 * the kernel and replaces the remembered entry; chosenMode returns it without asking again.
 */
#include "env/graph/Modes.h"

#include <cstring>

#include "protocol/Calls.h"
#include "protocol/KernelFunctions.h"
#include "protocol/Mailbox.h"

namespace graph {

namespace {

constexpr ModeInfo MODES[] = {
    {"640x480x256", dos::VideoMode::Svga640x480x256}, // the default
    {"800x600x256", dos::VideoMode::Svga800x600x256},
    {"1024x768x256", dos::VideoMode::Svga1024x768x256},
    {"640x480x16", dos::VideoMode::Vga640x480x16},
};

// Points into the static table, so the references handed out stay valid.
const ModeInfo* chosen = &MODES[0];

// The kernel's call uses the mailbox the request came in; its code and target are put back.
morvel::MailText registryValue(const char* key) {
    morvel::Mailbox* m = morvel::currentMailbox();
    uint8_t code = m->code, target = m->target;
    morvel::resetCursor();
    morvel::pushString(key);
    morvel::kernelCall(morvel::KF_REGISTRY_GET);
    // Pushing the key moved the cursor; the kernel's answer is read from the start.
    morvel::resetCursor();
    morvel::MailText value = morvel::popString();
    m->code = code;
    m->target = target;
    return value;
}

} // namespace

const ModeInfo& modeNamed(const char* name) {
    // The comparison is exact, so a different spelling or an empty value selects the default.
    for (const ModeInfo& m : MODES)
        if (std::strcmp(m.name, name) == 0) return m;
    return MODES[0];
}

const ModeInfo& chooseMode() {
    chosen = &modeNamed(registryValue(MODE_KEY));
    return *chosen;
}

const ModeInfo& chosenMode() { return *chosen; }

} // namespace graph
