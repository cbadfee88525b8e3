/*
 * Lists the programs in a driver's folder that can be offered as drivers, and compares program
 * paths. findDrivers cuts the folder from the given path, expands it below the home directory, and
 * runs a DOS search there. Each name found is joined to the folder again and kept only if the path
 * fits and refusedAsDriver does not match it. Comparisons expand both paths first, so a relative
 * and a full spelling of one file agree.
 */
#include "DriverList.h"

#include <cstring>
#include <initializer_list>

#include "platform/Files.h"
#include "platform/Memory.h"

namespace gfxset {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool sameText(const char* a, const char* b) {
    while (*a != '\0' && *b != '\0' && upper(*a) == upper(*b)) ++a, ++b;
    return *a == '\0' && *b == '\0';
}

// Copies as much of `text` as fits after the `used` characters already in out; false when
// something was cut.
bool append(char* out, size_t capacity, size_t& used, const char* text) {
    for (; *text != '\0'; ++text) {
        // One place stays reserved for the NUL: with a capacity of 4, "ABCD" becomes "ABC" and the
        // result is false.
        if (used + 1 >= capacity) {
            out[used] = '\0';
            return false;
        }
        out[used++] = *text;
    }
    out[used] = '\0';
    return true;
}

constexpr const char* KERNEL_FILE = "MORVEL.EXE"; // in the home directory

} // namespace

int DriverList::indexOf(const char* name) const {
    for (int i = 0; i < count; ++i)
        if (sameText(names[i], name)) return i;
    return -1;
}

// On false, out may hold a path cut short, so callers must test the result before using it.
bool DriverList::pathOf(int i, char* out, size_t capacity) const {
    if (capacity == 0) return false;
    out[0] = '\0';
    if (i < 0 || i >= count) return false;
    size_t used = 0;
    return append(out, capacity, used, folder) && append(out, capacity, used, names[i]);
}

void folderOf(const char* path, char* out, size_t capacity) {
    if (capacity == 0) return;
    size_t end = 0;
    for (size_t i = 0; path[i] != '\0'; ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') end = i + 1;
    if (end >= capacity) end = 0; // a folder that does not fit is not searched at all
    std::memcpy(out, path, end);
    out[end] = '\0';
}

void fullDosPath(const char* path, const char* home, char* out, size_t capacity) {
    if (capacity == 0) return;
    size_t used = 0;
    out[0] = '\0';
    // Only a path starting with "C:\" is taken whole; with home "C:\APP", "Data\A.EXE" becomes
    // "C:\APP\Data\A.EXE".
    if (upper(path[0]) == 'C' && path[1] == ':' && path[2] == '\\') {
        append(out, capacity, used, path);
        return;
    }
    append(out, capacity, used, home);
    // A home such as "C:\" already ends in a backslash and gets no second one; the test for 0
    // keeps the index from running below the start.
    if (used == 0 || out[used - 1] != '\\') append(out, capacity, used, "\\");
    append(out, capacity, used, path);
}

bool samePath(const char* a, const char* b, const char* home) {
    // Room for the longest case: 79 characters of home, a backslash, 79 of path and the NUL make
    // 160.
    constexpr size_t FULL = 2 * DRIVER_PATH_CHARS + 2;
    char fullA[FULL], fullB[FULL];
    fullDosPath(a, home, fullA, sizeof fullA);
    fullDosPath(b, home, fullB, sizeof fullB);
    return sameText(fullA, fullB);
}

bool refusedAsDriver(const char* candidate, const char* home, const char* kernelFile, const char* mouseDriver) {
    for (const char* named : {kernelFile, mouseDriver})
        if (named != nullptr && named[0] != '\0' && samePath(candidate, named, home)) return true;
    return false;
}

void findDrivers(DriverList& list, const char* driverPath, const char* home, const char* mouseDriver,
                 dos::FarPtr area) {
    list = DriverList{};
    folderOf(driverPath, list.folder, sizeof list.folder);
    char pattern[2 * DRIVER_PATH_CHARS + 8];
    // The 6 held back leave room for the five characters appended next.
    fullDosPath(list.folder, home, pattern, sizeof pattern - 6);
    std::strcat(pattern, "*.EXE");
    const auto* record = dos::farObject<dos::FindRecord>(area);
    if (record == nullptr) return;
    const dos::FarPtr callers = dos::transferArea();
    // DOS writes each match into this area and continues the search from it, so it must stay in
    // place until the loop ends.
    dos::setTransferArea(area);
    for (dos::DosError e = dos::findFirst(pattern, 0); e == dos::DosError::None && list.count < MOST_DRIVERS;
         e = dos::findNext()) {
        char path[DRIVER_PATH_CHARS + 1];
        std::strncpy(list.names[list.count], record->name, DRIVER_NAME_CHARS);
        list.names[list.count][DRIVER_NAME_CHARS] = '\0';
        // Counted before the check because pathOf accepts only entries below count; a rejected
        // name is uncounted and its slot reused, so it takes none of the eight places.
        ++list.count;
        // Not a choice: a path the key cannot hold, or a part of the system the kernel refuses.
        if (!list.pathOf(list.count - 1, path, sizeof path) || refusedAsDriver(path, home, KERNEL_FILE, mouseDriver))
            --list.count;
    }
    dos::setTransferArea(callers);
}

} // namespace gfxset
