#pragma once
// The "Screensaver" page of the panel: whether the desktop's screen saver runs, after how many
// idle minutes, and what it shows, with a preview. A click on a row changes it on the page;
// Apply (or Ok) stores the rows that changed with the panel's other settings.
#include <cstddef>

#include "lib/RegistryStore.h"
#include "lib/SaverSettings.h"

namespace gfxset::saverpage {

// The settings as the registry holds them now, read at the panel's start; the page shows them.
void load();
// The page over the tab strip's body, whose top left corner is (tx, ty).
void draw(int tx, int ty);
// A click on a row changes what it shows: the switch turns, "-" and "+" take a minute off or
// add one, the picture steps to the next. Redraws what changed.
void poll(int tx, int ty);

// The rows chosen differently from what is stored, as settings for the store, with the values
// they had (each array of at least `room` entries); the count.
size_t changes(morvel::RegistryStore::Setting* settings, const char** olds, size_t room);
// The store went through: what was chosen is what is stored.
void stored();
bool changed();

// What a row shows, for the page and its tests.
const morvel::saver::Settings& chosen();

// Where the page's status line goes (the last store's outcome), below the preview.
constexpr int STATUS_DX = 25, STATUS_DY = 198;

} // namespace gfxset::saverpage
