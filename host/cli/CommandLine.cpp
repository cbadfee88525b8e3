/*
 * Turns the arguments into a CommandLine on top of defaults handed in by the caller, so an option
 * beats a default and a later option beats an earlier one. A loop reads the arguments from left to
 * right and stops at the first mistake; checks on combinations of options follow once everything
 * is known. The outcome is reported only through the error field, with the other fields possibly
 * half filled, so it must be tested first. The scale and speed parsers and their descriptions of
 * valid values stand outside the unnamed namespace, so other code can apply the same rules.
 */
#include "host/cli/CommandLine.h"

#include <charconv>
#include <type_traits>


namespace host {

// The defaults and ranges in this text are typed by hand. Only the largest scale is tied to its
// constant, by the static_assert below; any other changed default or limit has to be changed here
// too.
const char* const USAGE =
    "usage: morvel [options]            boot the shell from the drive\n"
    "       morvel [options] run PATH   run one program of the drive, as from the prompt; quote the\n"
    "                                   DOS path in a shell: run 'C:\\MORVEL\\DRIVERS\\MOUSE.EXE'\n"
    "options:\n"
    "  --drive DIR      the host directory mounted as C: (default: your own drive,\n"
    "                   ~/.local/share/morvel/drive, a copy of the drive that comes with morvel\n"
    "                   made at the first start: later starts bring it the newer files of the\n"
    "                   drive that came with morvel and keep every file you changed); one morvel\n"
    "                   at a time runs on a drive\n"
    "  --reset-drive    make your own drive afresh from the one that comes with morvel; the old\n"
    "                   one is kept beside it, as drive-before-reset-N\n"
    "  --trace FILE     record every call between programs in FILE\n"
    "  --xms-kb N       extended memory in KB (default 16384)\n"
    "  --no-xms         leave the XMS manager out\n"
    "  --no-mouse       leave the mouse driver out (MORVEL\\DRIVERS\\MOUSE.EXE installs it)\n"
    "  --headless       no window and no sleeping, input from --script only; a virtual clock makes\n"
    "                   the run repeat exactly\n"
    "  --script FILE    input from FILE, one command a line (below)\n"
    "  --demo [FOLDER]  a tour of the shell without a window: boot, the desktop, its menu, each\n"
    "                   applet opened and tried, the log viewer, the about box and the shutdown,\n"
    "                   with a screenshot after each step into FOLDER (made if missing; by\n"
    "                   default a new morvel-demo-N in the current directory); nothing in the\n"
    "                   folder is written over. It is a headless run whether or not --headless is\n"
    "                   given; it takes its input from its own script, so no --script, and it\n"
    "                   tours the whole shell, so no run PATH. FOLDER may not start with '-'\n"
    "  --timeout-polls N  end a run that has not shut down after N input polls (exit status 3)\n"
    "  --speed N        input polls per second with a window (default 6000)\n"
    "  --scale N|fit    the window at N times the screen, 1 to 8 (default: the largest multiple\n"
    "                   that fits the desktop), or fit: the picture as large as the window lets\n"
    "                   it be, its aspect kept, rather than in whole multiples\n"
    "  --fullscreen     start in full screen (Alt+Enter leaves it)\n"
    "  --shots DIR      where Ctrl+F5 saves its screenshots, made when missing (default: your\n"
    "                   pictures folder, XDG_PICTURES_DIR, else the current directory)\n"
    "  --version        the shell's version\n"
    "  --help           this text\n"
    "in the window:\n"
    "  Esc              shuts the shell down; closing the window types Esc\n"
    "  Alt+Enter        fullscreen on and off\n"
    "  Ctrl+F5          saves a screenshot, morvel-NNN.png in the --shots folder\n"
    "desktop keys (read while the pointer is on the task bar, the menu is open, or no\n"
    "program shows a window; over a window the keys are that program's):\n"
    "  F10              opens the Programs menu; F10 or Backspace closes it\n"
    "  in the menu      Up, Left, Shift+Tab / Tab, Right move the highlight; Home, PgUp /\n"
    "                   End, PgDn the top / bottom entry; Enter chooses; 1 to 9 start program N\n"
    "  F6               brings the next running program to the front\n"
    "  Shut down?       Enter shuts down; Backspace or N keeps running\n"
    "  F1, F2           open the about box, the log viewer (Enter or Backspace closes the\n"
    "                   about box, Backspace the log viewer, with the pointer over it)\n"
    "  in the log       Up / Tab a line, PgUp / PgDn a page, Home / End the first / last lines\n"
    "script commands (# starts a comment; times are counted in mouse reads):\n"
    "  wait N           N mouse reads pass with nothing changing\n"
    "  move X Y         the pointer to screen pixel (X, Y)\n"
    "  down, up         the left button; down right, up right: the right one\n"
    "  click X Y        move to (X, Y), press and release the left button\n"
    "  key K            one key: a character, or esc enter backspace tab up down left right home\n"
    "                   end pgup pgdn del ins f1...f10, optionally after alt+, ctrl+ or shift+\n"
    "  type TEXT        the rest of the line, each character as typed\n"
    "  shot FILE        the screen as an indexed PNG\n"
    "  text FILE        the 80x25 text screen as text\n"
    "settings: ~/.config/morvel/morvel.conf (in $XDG_CONFIG_HOME/morvel when that is set; as\n"
    "  ~/.local/share is $XDG_DATA_HOME), one setting a line, named as its option; the options\n"
    "  override it; # starts a comment:\n"
    "    scale = 2          (or fit)\n"
    "    fullscreen = yes   (or no)\n"
    "    speed = 6000\n"
    "    shots = ~/Pictures (a folder from / or ~/)\n"
    "    drive = ~/dos      (the same)\n"
    "  a line that is wrong is named with its number and left out; the run goes on\n"
    "exit status: the program's own (0 once the shell has shut down); 2 when the run cannot start\n"
    "  (a wrong option, no drive or a drive in use, an unreadable script, a trace that cannot be\n"
    "  written, no display, a program that cannot be run) or a shot or text cannot be written;\n"
    "  with --demo, 2 also when its folder cannot be made or written, the drive lacks a program\n"
    "  the tour starts, or the tour stops before the shell's shutdown (--timeout-polls included);\n"
    "  3 when the run is ended because it did not shut down (--timeout-polls, or a script that is\n"
    "  over)\n";

std::string versionText() { return std::string("morvel ") + MORVEL_VERSION; }

namespace {

constexpr const char* KERNEL_PATH = "C:\\MORVEL\\MORVEL.EXE";

constexpr uint64_t MAX_TIMEOUT_POLLS = 1'000'000'000'000;

// Number is deduced from value alone, because type_identity_t keeps the limits out of deduction;
// they are converted to the target's type, which must be wide enough to hold them. The result goes
// through a local, so a failed parse leaves value untouched.
template <typename Number>
bool parseNumber(const std::string& text, Number& value, std::type_identity_t<Number> max,
                 std::type_identity_t<Number> min = 0) {
    Number parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // from_chars stops at the first character it cannot use, so comparing end with the end of the
    // text rejects "100k" and "2.5". It skips no blanks and takes no plus sign, and a number too
    // large for the type sets ec.
    if (ec != std::errc() || end != text.data() + text.size() || parsed < min || parsed > max) return false;
    value = parsed;
    return true;
}

} // namespace

const char* const SCALE_VALUES = "a whole multiple from 1 to 8, or fit";
static_assert(WindowSettings::MAX_SCALE == 8, "SCALE_VALUES and the usage text say 8");

// Sets fit and scale together so that they never contradict each other: "--scale fit --scale 3"
// ends with fit off and scale 3, and the other order with fit on and scale 0. A text that is
// neither leaves window unchanged.
bool parseScale(const std::string& text, WindowSettings& window) {
    if (text == "fit") {
        window.fit = true;
        window.scale = 0;
        return true;
    }
    int scale = 0;
    // A signed int lets "-1" parse and then fail the lower limit; "0" and "9" fail the range in
    // the same way.
    if (!parseNumber(text, scale, WindowSettings::MAX_SCALE, 1)) return false;
    window.fit = false;
    window.scale = scale;
    return true;
}

// False leaves speed as it was; both limits are themselves allowed.
bool parseSpeed(const std::string& text, uint32_t& speed) {
    return parseNumber(text, speed, MachineOptions::MAX_SPEED, MachineOptions::MIN_SPEED);
}

// Built from the same constants that parseSpeed checks, so the message cannot drift from the rule.
std::string speedValues() {
    return "a number of input polls per second from " + std::to_string(MachineOptions::MIN_SPEED) + " to " +
           std::to_string(MachineOptions::MAX_SPEED);
}

// For callers with nothing but a drive to offer: the folder becomes a default and driveGiven is
// left alone, so it does not look like a drive the user chose.
CommandLine parseCommandLine(const std::vector<std::string>& args, const std::string& defaultDrive) {
    CommandLine defaults;
    defaults.machine.driveRoot = defaultDrive;
    return parseCommandLine(args, defaults);
}

CommandLine parseCommandLine(const std::vector<std::string>& args, CommandLine defaults) {
    CommandLine cl = std::move(defaults);
    // Set after the defaults are moved in, so a program named there is dropped; only run can
    // replace the kernel.
    cl.program = KERNEL_PATH;
    // Steps i onto the option's value and returns it, or sets the error and returns null at the
    // end of the list. The value is not inspected, so "--script --demo" takes "--demo" as the
    // script's name. The pointer refers into args and copies nothing.
    auto value = [&](size_t& i) -> const std::string* {
        if (i + 1 >= args.size()) {
            cl.error = args[i] + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    // The program field cannot tell whether run was used, since it starts as the kernel's path and
    // run may name that same path.
    bool runGiven = false;
    bool driveOption = false; // on the command line, not only in the settings
    // The test on error keeps the first mistake: a later one would otherwise overwrite its
    // message.
    for (size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so "--help --bogus" returns with both help and an error
            // set, and the caller decides which one counts.
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--drive") {
            if (auto v = value(i)) {
                cl.machine.driveRoot = *v;
                cl.driveGiven = driveOption = true;
                if (v->empty()) cl.error = "--drive takes a folder, not an empty name";
            }
        } else if (a == "--reset-drive") {
            cl.resetDrive = true;
        } else if (a == "--scale") {
            // The test of v comes first so that a missing value keeps its "needs a value" message
            // instead of getting this one.
            if (auto v = value(i); v && !parseScale(*v, cl.window))
                cl.error = std::string("--scale takes ") + SCALE_VALUES;
        } else if (a == "--fullscreen") {
            cl.window.fullscreen = true;
        } else if (a == "--shots") {
            if (auto v = value(i)) {
                cl.window.shotsFolder = *v;
                if (v->empty()) cl.error = "--shots takes a folder, not an empty name";
            }
        } else if (a == "--trace") {
            if (auto v = value(i)) cl.machine.traceFile = *v;
        } else if (a == "--no-xms") {
            cl.machine.xms = false;
        } else if (a == "--xms-kb") {
            // The limit is tighter than the type's own range: 65535 is accepted, while 65536
            // parses and is then refused.
            if (auto v = value(i); v && !parseNumber(*v, cl.machine.xmsKb, 65535))
                cl.error = "--xms-kb takes a number of KB from 0 to 65535";
        } else if (a == "--no-mouse") {
            cl.machine.mouse = false;
        } else if (a == "--headless") {
            cl.machine.headless = true;
        } else if (a == "--demo") {
            cl.demo = true;
            // The demo turns headless on by itself, which is why the last check below has to let a
            // demo through without a script.
            cl.machine.headless = true;
            // The folder is optional, so the next argument is looked at before it is taken.
            // "--demo out" uses out; in "--demo --trace t" the dash leaves --trace to the next
            // round; "run" is left as well, so that the check below can refuse it. An empty
            // argument is taken and then reported.
            if (i + 1 < args.size() && args[i + 1] != "run" && !args[i + 1].starts_with("-")) {
                cl.demoFolder = args[++i];
                if (cl.demoFolder.empty()) cl.error = "--demo takes a folder name, not an empty one";
            }
        } else if (a == "--script") {
            if (auto v = value(i)) cl.scriptFile = *v;
        } else if (a == "--timeout-polls") {
            if (auto v = value(i); v && !parseNumber(*v, cl.machine.timeoutPolls, MAX_TIMEOUT_POLLS, 1))
                cl.error = "--timeout-polls takes a number of input polls from 1 to " + std::to_string(MAX_TIMEOUT_POLLS);
        } else if (a == "--speed") {
            if (auto v = value(i); v && !parseSpeed(*v, cl.machine.speed)) cl.error = "--speed takes " + speedValues();
        } else if (a == "run") {
            // Noted before the value is read; a run without a PATH ends in the "needs a value"
            // error anyway.
            runGiven = true;
            if (auto v = value(i)) cl.program = *v;
        } else {
            cl.error = "unknown option " + a;
        }
    }
    // The combinations are checked after the loop so that the order of the options does not
    // matter: "--script f --demo" and "--demo --script f" get the same answer. Each check runs
    // only while error is empty, so at most one message is given.
    if (cl.error.empty() && cl.demo && !cl.scriptFile.empty())
        cl.error = "--demo runs its own tour: it takes no --script";
    if (cl.error.empty() && cl.demo && runGiven)
        cl.error = "--demo tours the whole shell: it takes no run PATH";
    // Tests the local flag and not driveGiven, which the defaults may bring in already set: only a
    // --drive among the arguments conflicts with a reset.
    if (cl.error.empty() && cl.resetDrive && driveOption)
        cl.error = "--reset-drive makes your own drive afresh: it takes no --drive";
    // An empty script name counts as no script, so "--headless" with an empty --script value is
    // refused too. Headless set by the defaults is held to the same rule as the option.
    if (cl.error.empty() && !cl.demo && cl.machine.headless && cl.scriptFile.empty())
        cl.error = "--headless needs --script FILE: without a window the script is the only input";
    return cl;
}

} // namespace host
