#include "Uncovered.h"

namespace morvel::desktop {

bool meet(const Rect& a, const Rect& b) { return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2; }

namespace {

bool meetsAny(const Rect& r, const UncoveredPlan& plan) {
    for (int i = 0; i < plan.areaCount; ++i)
        if (meet(r, plan.areas[i])) return true;
    return false;
}

} // namespace

UncoveredPlan planUncovered(const Rect& outOfDate, const StackPlace* places, int count) {
    UncoveredPlan plan;
    plan.areas[plan.areaCount++] = outOfDate;
    if (count > STACK_PLACES) count = STACK_PLACES;
    // A window taken in may meet one under it that the part did not meet before: look again.
    for (bool grown = true; grown;) {
        grown = false;
        for (int i = 0; i < count; ++i) {
            if (plan.drawAgain[i] || !meetsAny(places[i].rect, plan)) continue;
            plan.drawAgain[i] = true;
            plan.areas[plan.areaCount++] = places[i].rect;
            grown = true;
        }
    }
    return plan;
}

} // namespace morvel::desktop
