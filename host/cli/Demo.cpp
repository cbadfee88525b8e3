/*
 * Supplies the built-in tour as script text, and makes the checks on the drive and the picture
 * folder that go with it. The script is the one source of the picture names: the folder check
 * reads them back out of its `shot` lines, so a picture added to the tour is guarded against
 * overwriting without a second list. The programs have no such link, so a step that starts another
 * program needs a new entry in the table by hand. A check stops at its first fault and returns
 * false with `problem` set.
 */
#include "host/cli/Demo.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "host/machine/Drive.h"
#include "host/machine/ProgramImage.h"
#include "host/machine/Programs.h"
#include "platform/Errors.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// On the 640 x 480 screen the drive's registry sets: "Programs" at (35, 465) opens the menu,
// whose programs stand in rows of 18 from y = 341, the desktop's own entries from y = 279; a
// window stands where the control library centres it. Each picture is taken with the pointer
// set aside where it covers nothing the step shows.
const char* const TOUR = R"(# Boot: the welcome box, then the desktop.
wait 50
shot 01-welcome.png
key enter
wait 20
move 600 300
wait 20
shot 02-desktop.png
# The menu, its first program lit under the pointer.
click 35 465
wait 20
move 40 350
wait 20
shot 03-menu.png
# Graphics Settings: its first page, then the "Background" tab; Cancel ends it.
click 30 350
wait 50
move 600 300
wait 20
shot 04-graphics-settings.png
click 268 89
wait 20
move 600 300
wait 20
shot 05-graphics-settings-background.png
click 398 317
wait 200
# Did You Know: a tip, and the next one; Close ends it.
click 35 465
wait 20
click 30 368
wait 50
move 600 20
wait 20
shot 06-did-you-know.png
click 400 259
wait 50
move 600 20
wait 20
shot 07-did-you-know-next-tip.png
click 465 259
wait 200
# Information: its page coming to light row by row; moved by its title bar, it starts its
# page again at the new place; its close box ends it.
click 35 465
wait 20
click 30 386
wait 60000
move 600 300
wait 20
shot 08-information.png
move 244 75
wait 20
down
wait 20
move 270 90
wait 20
move 294 105
wait 20
up
wait 3000
move 600 300
wait 20
shot 09-information-moved.png
click 529 107
wait 200
# The slider example: the middle thumb dragged down, its read-out following; its close box.
click 35 465
wait 20
click 30 404
wait 50
move 600 300
wait 20
shot 10-slider.png
move 329 119
wait 20
down
wait 5
move 329 179
wait 20
up
wait 20
move 600 300
wait 20
shot 11-slider-dragged.png
click 404 77
wait 200
# The check box example: the second box clicked on, the fourth set by its "on" button.
click 35 465
wait 20
click 30 422
wait 50
click 290 200
click 375 181
move 600 300
wait 20
shot 12-check-boxes.png
# Its button on the task bar hides the window, and the next click shows it again.
click 124 466
wait 20
move 600 300
wait 20
shot 13-task-bar-hidden.png
click 124 466
wait 20
move 600 300
wait 20
shot 14-task-bar-shown.png
click 404 152
wait 200
# The button example: "Close" held down, and let go it ends the program.
click 35 465
wait 20
click 30 440
wait 50
move 339 205
wait 20
down
wait 20
shot 15-button-held.png
up
wait 200
# The desktop's log viewer, closed by its close box, and the about box, closed by "OK".
click 35 465
wait 20
click 30 288
wait 20
move 600 300
wait 20
shot 16-log-viewer.png
click 585 78
wait 200
click 35 465
wait 20
click 30 306
wait 20
move 600 300
wait 20
shot 17-about.png
click 320 322
wait 200
# "Shut down" asks first; Enter answers it.
click 600 466
wait 20
shot 18-shut-down-question.png
key enter
)";

// Below C:\MORVEL: the kernel, the desktop, the graphics driver and the six applets.
const char* const TOUR_PROGRAMS[] = {
    "MORVEL.EXE",
    "DESKTOP\\DESKTOP.EXE",
    "DATA\\DRIVERS\\GRAPH\\VGA.EXE",
    "PROGRAMS\\GFXSET\\GFXSET.EXE",
    "PROGRAMS\\DIDYOU\\DIDYOU.EXE",
    "PROGRAMS\\SYSINFO\\SYSINFO.EXE",
    "PROGRAMS\\SLIDER\\SLIDER.EXE",
    "PROGRAMS\\CHECKBOX\\CHECKBOX.EXE",
    "PROGRAMS\\BUTTON\\BUTTON.EXE",
};
// Kept out of TOUR_PROGRAMS because it is needed only when the caller asks for the mouse program;
// a drive without it still passes otherwise.
const char* const MOUSE_PROGRAM = "DRIVERS\\MOUSE.EXE";
// Used twice, and the two must agree: as the folder the Drive is opened with, which the relative
// paths above count from, and as the front of the full DOS path in messages.
constexpr const char* HOME = "C:\\MORVEL";
// Bounds the search for a free name, so that a crowded folder ends in a message and not in an
// endless loop.
constexpr int MAX_FOLDER_NUMBER = 100000;

// Reads the whole image and lets programImageFault judge the bytes, so a file that is there but
// damaged is found before the tour starts and not halfway through it. `path` is relative to HOME;
// only the messages carry the full DOS path.
bool checkProgram(Drive& drive, const std::string& driveRoot, const char* path, std::string& problem) {
    const std::string dosPath = std::string(HOME) + "\\" + path;
    std::vector<uint8_t> bytes;
    // An image over IMAGE_LIMIT_BYTES is meant to fail here, with the limit the machine's own
    // Programs class names, so the check and the loader do not differ on size.
    if (dos::DosError e = drive.readWhole(path, bytes, Programs::IMAGE_LIMIT_BYTES); e != dos::DosError::None) {
        problem = "the tour needs " + dosPath + ", and the drive at " + driveRoot + " has none that can be read (" +
                  dos::errorText(e) + ")";
        return false;
    }
    // A null pointer means no fault was found; anything else is the text that goes into the
    // message.
    if (const char* fault = programImageFault(bytes.data(), bytes.size())) {
        problem = "the tour needs " + dosPath + ", and the one on the drive at " + driveRoot + " is no program (" +
                  fault + ")";
        return false;
    }
    return true;
}

// A file made and removed again in the folder: a folder may exist and still refuse files.
bool writable(const fs::path& folder, std::string& problem) {
    // The process number in the name keeps two runs that probe the same folder at once from
    // removing each other's file.
    const fs::path probe = folder / (".morvel-demo-" + std::to_string(::getpid()));
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    // The byte sits in the stream's buffer until close() writes it out, so a full disk shows only
    // afterwards; that is why fail() is asked after the close, in this order.
    const bool ok = out.is_open() && (out << 'x') && (out.close(), !out.fail());
    std::error_code ec;
    // Removed whether or not the write succeeded, since a failed write can still leave an empty
    // file. `ec` is ignored: the answer depends on the write alone.
    fs::remove(probe, ec);
    if (!ok) problem = "cannot write into the folder " + folder.string();
    return ok;
}

// Takes the first free number by trying to make the folder, not by looking first, so two runs
// started together cannot end up with the same one. With morvel-demo-1 and morvel-demo-2 present,
// n = 3 is the one made.
bool newNumberedFolder(const fs::path& here, fs::path& folder, std::string& problem) {
    for (int n = 1; n <= MAX_FOLDER_NUMBER; ++n) {
        const fs::path candidate = here / ("morvel-demo-" + std::to_string(n));
        std::error_code ec;
        // False with `ec` clear means the directory exists already, and the loop goes on to the
        // next number. False with `ec` set, as in a read-only parent, would only repeat for later
        // numbers, so it ends the search.
        if (fs::create_directory(candidate, ec)) {
            folder = candidate;
            return true;
        }
        if (ec) {
            problem = "cannot make the folder " + candidate.string() + ": " + ec.message();
            return false;
        }
    }
    problem = "every name from morvel-demo-1 to morvel-demo-" + std::to_string(MAX_FOLDER_NUMBER) + " is taken in " +
              here.string();
    return false;
}

// Accepts a missing folder, which it makes together with its parents, or an existing one that
// holds none of the tour's pictures. Other files in the folder do not matter.
bool requestedFolder(const fs::path& folder, std::string& problem) {
    std::error_code ec;
    // status() follows links, so a link to a directory passes as a folder.
    const fs::file_status status = fs::status(folder, ec);
    if (fs::exists(status) && !fs::is_directory(status)) {
        problem = folder.string() + " is not a folder";
        return false;
    }
    if (!fs::exists(status)) {
        fs::create_directories(folder, ec);
        if (ec) {
            problem = "cannot make the folder " + folder.string() + ": " + ec.message();
            return false;
        }
        // A folder made just now is empty, so the search for old pictures can be left out.
        return true;
    }
    for (const std::string& name : demoShots()) {
        // symlink_status() looks at the name itself: a link whose target is missing counts as
        // taken too, because writing through it would create a file somewhere else.
        if (fs::symlink_status(folder / name, ec).type() != fs::file_type::not_found) {
            problem = folder.string() + " already holds " + name +
                      "; the tour writes over nothing: name another folder, or move its pictures away";
            return false;
        }
    }
    return true;
}

} // namespace

// The string is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::string& demoScript() {
    static const std::string script = TOUR;
    return script;
}

// Splits each line at white space and keeps the second word of the `shot` lines: "shot
// 01-welcome.png" gives "01-welcome.png". Lines of one word, such as "down", and empty ones fail
// the double read and drop out; a comment line has "#" as its command.
std::vector<std::string> demoShots() {
    std::vector<std::string> shots;
    std::istringstream in(demoScript());
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string command, file;
        if (words >> command >> file && command == "shot") shots.push_back(file);
    }
    return shots;
}

bool checkDemoDrive(const std::string& driveRoot, bool mouseProgram, std::string& problem) {
    Drive drive(driveRoot, HOME);
    for (const char* path : TOUR_PROGRAMS)
        if (!checkProgram(drive, driveRoot, path, problem)) return false;
    // Without `mouseProgram` the right side is not evaluated, so `problem` stays untouched on
    // success.
    return !mouseProgram || checkProgram(drive, driveRoot, MOUSE_PROGRAM, problem);
}

// `here` matters only when no folder is requested; a relative request counts from the process's
// current directory. The write probe comes last because it needs a folder that exists, which both
// branches see to.
bool makeDemoFolder(const std::string& requested, const fs::path& here, fs::path& folder, std::string& problem) {
    if (requested.empty()) {
        if (!newNumberedFolder(fs::absolute(here), folder, problem)) return false;
    } else {
        folder = fs::absolute(requested).lexically_normal();
        if (folder.filename().empty()) folder = folder.parent_path(); // "shots/" is "shots"
        if (!requestedFolder(folder, problem)) return false;
    }
    return writable(folder, problem);
}

// The count comes from the caller, so the text can tell of the pictures really taken; 1 gives "1
// screenshot in ".
std::string demoSummary(size_t shots, const fs::path& folder) {
    return std::to_string(shots) + (shots == 1 ? " screenshot in " : " screenshots in ") + folder.string();
}

} // namespace host
