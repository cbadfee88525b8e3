// The random-input run: `morvel --headless` driven by random but valid scripts (clicks at the
// programs' windows and the task bar, drags, keys, starts from the menu), each ended by a
// shutdown, on a fresh copy of the drive. After each run it checks that no sanitizer spoke,
// that the shell ended with status 0, that the power-off report holds what a plain boot and
// shutdown holds, and that no file was left on the drive, or taken from it, that such a run
// does not leave or take. A run
// that fails keeps its script, and a shrunk script that fails the same way, in the keep folder.
//
//   morvel_monkey --morvel BIN --drive DRIVE [--seed N | --seeds FIRST-LAST] [--steps K]
//                 [--keep DIR] [--quiet] [--print]
// --print writes the scripts of the seeds and runs nothing.
//
// The same seed and steps give the same script on any machine.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The welcome box closed; the same shutdown as the task bar's, tried three times over whatever
// a box or a menu may hold (Enter closes a kernel box or the question, a press on the bar's
// "Shut down" asks again).
const char* const BOOT = "wait 50\nkey enter\nwait 20\n";
const char* const SHUT_DOWN = "up\nup right\nwait 20\n"
                              "key enter\nwait 30\nclick 600 466\nwait 40\nkey enter\nwait 80\n"
                              "key enter\nwait 30\nclick 600 466\nwait 40\nkey enter\nwait 80\n"
                              "key enter\nwait 30\nclick 600 466\nwait 40\nkey enter\nwait 80\n";

struct Rect {
    int x, y, w, h;
};
// Where the programs' windows open on the 640 x 480 screen, and the desktop's own places.
const Rect WINDOWS[] = {
    {145, 40, 350, 300},  // Graphics Settings
    {132, 96, 375, 188},  // Did You Know
    {145, 65, 350, 250},  // System Information
    {220, 65, 200, 250},  // the slider example
    {220, 140, 200, 100}, // the check box and the button examples
    {0, 0, 640, 452},     // anywhere on the desktop
};
const Rect TASK_BAR = {0, 455, 560, 22}; // all but "Shut down", which would end the run early
const char* const KEYS[] = {"enter", "tab",  "up",  "down", "left", "right", "home", "end", "pgup", "pgdn",
                            "f1",    "f2",   "f6",  "f10",  "1",    "2",     "3",    "4",   "5",    "6",
                            "7",     "x",    "a",   "backspace", "del", "shift+tab", "alt+f4", "esc", "0", "9"};

struct Options {
    std::string morvel, drive, keep;
    unsigned first = 1, last = 1, steps = 50;
    bool quiet = false, print = false;
};

std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// One action: a few script lines that leave no button held.
class Actions {
public:
    explicit Actions(unsigned seed) : random_(seed) {}

    std::string next() {
        switch (pick(10)) {
        case 0:
        case 1:
        case 2: return click(inWindow());
        case 3: return click(inTaskBar());
        case 4: return drag();
        case 5:
        case 6: return "key " + std::string(KEYS[pick(sizeof KEYS / sizeof KEYS[0])]) + "\n" + wait();
        case 7: return "key f10\nwait 10\nkey " + std::to_string(1 + pick(6)) + "\n" + wait(40);
        case 8: return rightClick(inWindow());
        default: return "move " + xy(inWindow()) + "\n" + wait();
        }
    }

private:
    struct Point {
        int x, y;
    };
    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random_); }
    std::string wait(unsigned most = 30) { return "wait " + std::to_string(1 + pick(most)) + "\n"; }
    Point in(const Rect& r) { return {r.x + int(pick(unsigned(r.w))), r.y + int(pick(unsigned(r.h)))}; }
    // Near the window's top more often: the title bar and its buttons are where most happens.
    Point inWindow() {
        const Rect& r = WINDOWS[pick(sizeof WINDOWS / sizeof WINDOWS[0])];
        if (pick(3) == 0) return {r.x + int(pick(unsigned(r.w))), r.y + int(pick(24))};
        return in(r);
    }
    Point inTaskBar() { return in(TASK_BAR); }
    static std::string xy(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
    std::string click(Point p) { return "click " + xy(p) + "\n" + wait(); }
    std::string rightClick(Point p) { return "move " + xy(p) + "\ndown right\n" + wait(10) + "up right\n" + wait(); }
    std::string drag() {
        std::string s = "move " + xy(inWindow()) + "\n" + wait(10) + "down\n" + wait(10);
        for (unsigned i = 0, n = 1 + pick(4); i < n; ++i) s += "move " + xy(pick(4) == 0 ? inTaskBar() : inWindow()) + "\n" + wait(10);
        return s + "up\n" + wait();
    }
    std::mt19937 random_;
};

std::set<std::string> filesBelow(const fs::path& root) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) out.insert(fs::relative(e.path(), root).string());
    return out;
}

struct Outcome {
    std::string problem; // empty when the run passed
    std::string kind;    // what kind of problem, for the shrinking
};

class Runner {
public:
    Runner(Options o, fs::path scratch) : o_(std::move(o)), scratch_(std::move(scratch)) {}

    // A plain boot and shutdown: what every run may hold at power-off and leave on the drive.
    bool baseline(std::string& problem) {
        Result r = run(std::string(BOOT) + SHUT_DOWN);
        if (r.status != 0 || r.held.empty()) {
            problem = "a plain boot and shutdown ended with status " + std::to_string(r.status) + ": " + r.errors;
            return false;
        }
        held_ = r.held;
        leftFiles_ = r.newFiles;
        goneFiles_ = r.goneFiles;
        return true;
    }

    Outcome check(const std::vector<std::string>& actions) {
        std::string script = BOOT;
        for (const std::string& a : actions) script += a;
        const Result r = run(script + SHUT_DOWN);
        for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "ThreadSanitizer"})
            if (r.errors.find(mark) != std::string::npos) return {"a sanitizer report:\n" + r.errors, "sanitizer"};
        if (r.status != 0)
            return {"status " + std::to_string(r.status) + " after the shutdown:\n" + r.errors, "status " + std::to_string(r.status)};
        if (r.held != held_) {
            std::string s = "the power-off report holds more than a plain boot's:\n";
            for (const std::string& line : r.held) s += "  " + line + "\n";
            return {s, "leftovers"};
        }
        std::string stray;
        for (const std::string& f : r.newFiles)
            if (!leftFiles_.count(f)) stray += "  " + f + "\n";
        if (!stray.empty()) return {"files left on the drive:\n" + stray, "stray file"};
        std::string lost;
        for (const std::string& f : r.goneFiles)
            if (!goneFiles_.count(f)) lost += "  " + f + "\n";
        if (!lost.empty()) return {"files gone from the drive:\n" + lost, "lost file"};
        return {};
    }

private:
    struct Result {
        int status = -1;
        std::string errors;
        std::vector<std::string> held; // the report's lines but those counting the runs
        std::set<std::string> newFiles, goneFiles;
    };

    Result run(const std::string& script) {
        const fs::path dir = scratch_ / "run";
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
        fs::copy(o_.drive, dir / "drive", fs::copy_options::recursive);
        const std::set<std::string> before = filesBelow(dir / "drive");
        writeFile(dir / "run.scr", script);
        const std::string command =
            "HOME=" + shellQuoted((dir / "home").string()) + " XDG_CONFIG_HOME=" + shellQuoted((dir / "home").string()) +
            " MORVEL_LEFTOVERS=" + shellQuoted((dir / "report.txt").string()) +
            " ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 " + shellQuoted(o_.morvel) +
            " --headless --timeout-polls 200000 --drive " + shellQuoted((dir / "drive").string()) + " --script " +
            shellQuoted((dir / "run.scr").string()) + " </dev/null >" + shellQuoted((dir / "stdout.txt").string()) + " 2>" +
            shellQuoted((dir / "stderr.txt").string());
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
        r.errors = readFile(dir / "stderr.txt");
        for (const std::string& line : lines(readFile(dir / "report.txt")))
            if (!line.starts_with("ran ")) r.held.push_back(line);
        const std::set<std::string> after = filesBelow(dir / "drive");
        for (const std::string& f : after)
            if (!before.count(f)) r.newFiles.insert(f);
        for (const std::string& f : before)
            if (!after.count(f)) r.goneFiles.insert(f);
        return r;
    }

    Options o_;
    fs::path scratch_;
    std::vector<std::string> held_;
    std::set<std::string> leftFiles_, goneFiles_;
};

// The fewest actions (by removing runs of them, then single ones) that still fail as `kind`.
std::vector<std::string> shrink(Runner& runner, std::vector<std::string> actions, const std::string& kind) {
    for (size_t chunk = actions.size() / 2; chunk >= 1; chunk /= 2) {
        for (size_t at = 0; at < actions.size();) {
            std::vector<std::string> without = actions;
            without.erase(without.begin() + long(at), without.begin() + long(std::min(at + chunk, without.size())));
            if (runner.check(without).kind == kind) actions = without;
            else at += chunk;
        }
        if (chunk == 1) break;
    }
    return actions;
}

std::string joined(const std::vector<std::string>& actions) {
    std::string s = BOOT;
    for (const std::string& a : actions) s += a;
    return s + SHUT_DOWN;
}

int usage() {
    std::cerr << "usage: morvel_monkey --morvel BIN --drive DRIVE [--seed N | --seeds FIRST-LAST] [--steps K] "
                 "[--keep DIR] [--quiet] [--print]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--quiet") o.quiet = true;
        else if (a == "--print") o.print = true;
        else if (!hasValue) return usage();
        else if (a == "--morvel") o.morvel = argv[++i];
        else if (a == "--drive") o.drive = argv[++i];
        else if (a == "--keep") o.keep = argv[++i];
        else if (a == "--steps") o.steps = unsigned(std::stoul(argv[++i]));
        else if (a == "--seed") o.first = o.last = unsigned(std::stoul(argv[++i]));
        else if (a == "--seeds") {
            const std::string range = argv[++i];
            const size_t dash = range.find('-');
            if (dash == std::string::npos) return usage();
            o.first = unsigned(std::stoul(range.substr(0, dash)));
            o.last = unsigned(std::stoul(range.substr(dash + 1)));
        } else return usage();
    }
    if (o.morvel.empty() || o.drive.empty() || o.last < o.first) return usage();
    if (o.print) {
        for (unsigned seed = o.first; seed <= o.last; ++seed) {
            Actions make(seed);
            std::vector<std::string> actions;
            for (unsigned i = 0; i < o.steps; ++i) actions.push_back(make.next());
            std::cout << "# seed " << seed << "\n" << joined(actions);
        }
        return 0;
    }
    if (o.keep.empty()) o.keep = (fs::current_path() / "monkey-findings").string();

    char pattern[] = "/tmp/morvel-monkey-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("morvel_monkey: mkdtemp");
        return 2;
    }
    const fs::path scratch = pattern;
    Runner runner(o, scratch);
    std::string problem;
    if (!runner.baseline(problem)) {
        std::cerr << "morvel_monkey: " << problem << "\n";
        fs::remove_all(scratch);
        return 2;
    }
    unsigned failed = 0;
    for (unsigned seed = o.first; seed <= o.last; ++seed) {
        Actions make(seed);
        std::vector<std::string> actions;
        for (unsigned i = 0; i < o.steps; ++i) actions.push_back(make.next());
        const Outcome out = runner.check(actions);
        if (out.problem.empty()) {
            if (!o.quiet) std::cout << "seed " << seed << ": passed (" << o.steps << " steps)\n";
            continue;
        }
        ++failed;
        fs::create_directories(o.keep);
        const fs::path base = fs::path(o.keep) / ("seed-" + std::to_string(seed));
        writeFile(base.string() + ".scr", joined(actions));
        const std::vector<std::string> small = shrink(runner, actions, out.kind);
        writeFile(base.string() + ".min.scr", joined(small));
        writeFile(base.string() + ".txt", runner.check(small).problem);
        std::cout << "seed " << seed << ": FAILED (" << out.kind << "), shrunk from " << actions.size() << " to "
                  << small.size() << " actions: " << base.string() << ".min.scr\n"
                  << out.problem << "\n";
    }
    fs::remove_all(scratch);
    std::cout << (o.last - o.first + 1) << " seeds of " << o.steps << " steps: " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}
