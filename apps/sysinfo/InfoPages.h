#pragma once
// The eight pages the Information window cycles through: five lines each, empty where a page
// has fewer.
namespace morvel::sysinfo {

constexpr int PAGE_COUNT = 8;
constexpr int PAGE_LINES = 5;

// Line 0 to 4 of page 1 to 8; "" for a line a page leaves empty and for any other page.
const char* pageLine(int page, int line);

} // namespace morvel::sysinfo
