/*
 * Builds the registry key of a numbered display colour and parses the answer as a decimal number.
 */
#include "ui/RegistryColour.h"

#include <cstdio>

#include "runtime/KernelClient.h"

namespace morvel {

int colourNumber(const char* text) {
    while (*text == ' ') ++text;
    int sign = 1;
    if (*text == '-' || *text == '+') sign = *text++ == '-' ? -1 : 1;
    int value = 0;
    // The limit stops after six significant digits, so value cannot overflow: "1234567" gives
    // 123456.
    for (; *text >= '0' && *text <= '9' && value < 100000; ++text) value = value * 10 + (*text - '0');
    return sign * value;
}

int registryColour(int n) {
    char key[64];
    std::snprintf(key, sizeof key, "[HKEY_LOCAL_MACHINE]|[Config]|[Display]|[Colors],%d,", n);
    return colourNumber(registryGet(key));
}

} // namespace morvel
