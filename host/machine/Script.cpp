/*
 * Parses an input script into a flat list of commands and plays it back, paced by mouse reads.
 * load reads the file and hands its text to parse, which evens out the line ends and passes each
 * line to parseLine; that strips the comment, splits the words and picks a parser by the first
 * word. A parser appends Command records or fills in `problem`, which parse prefixes with the
 * script's name and the line number. During a run mouseRead calls runDue, which performs commands
 * on the Target until a wait has reads left. next_ and waitLeft_ hold the place between calls.
 */
#include "host/machine/Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "host/machine/BiosKeys.h"

namespace host {

namespace {

using Command = Script::Command;
using Words = std::vector<std::string>;

constexpr char COMMENT = '#';

namespace ch = bios::ch;
namespace scan = bios::scan;
constexpr int FUNCTION_KEYS = 10;

enum class Modifier { None, Alt, Ctrl, Shift };

struct NamedKey {
    const char* name;
    uint8_t code;
    bool extended; // 0, then `code` as the scan code
};

// plainKey compares these with a lowercased word, so a name added here must be in lower case or it
// will not match.
constexpr NamedKey NAMED_KEYS[] = {
    {"esc", ch::ESC, false},     {"enter", ch::ENTER, false},     {"backspace", ch::BACKSPACE, false},
    {"tab", ch::TAB, false},     {"up", scan::UP, true},          {"down", scan::DOWN, true},
    {"left", scan::LEFT, true},  {"right", scan::RIGHT, true},    {"home", scan::HOME, true},
    {"end", scan::END, true},    {"pgup", scan::PAGE_UP, true},   {"pgdn", scan::PAGE_DOWN, true},
    {"del", scan::DEL, true},    {"ins", scan::INSERT, true},
};

std::string lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The line without its comment: a `#` at the start of a word.
std::string withoutComment(const std::string& line) {
    // The blank before the `#` matters: "type C# code" is kept whole, while "wait 5 # hold"
    // becomes "wait 5 ".
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == COMMENT && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
    return line;
}

Words split(const std::string& line) {
    Words words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Blanks inside the text stay as they are; a text of blanks alone gives an empty string.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// ---- Keys.

std::vector<uint8_t> extendedKey(uint8_t scanCode) { return {bios::EXTENDED_PREFIX, scanCode}; }

// The number of a function key name, or 0 for any other word, so callers can test the result
// directly. The name must already be in lower case. "f10" gives 10; "f" alone is too short, "f1x"
// has characters left over, "f01" starts with a zero and "f11" is out of range, so these give 0.
int functionKeyNumber(const std::string& name) {
    if (name.size() < 2 || name[0] != 'f') return 0;
    int n = 0;
    auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (ec != std::errc() || end != name.data() + name.size() || name[1] == '0') return 0;
    return n >= 1 && n <= FUNCTION_KEYS ? n : 0;
}

// Splits a key at its first `+` into modifier and base. A key without `+`, or the single character
// "+", has no modifier and is its own base. "alt++" splits into "alt" and "+", so the plus sign
// can also follow a modifier. The modifier's name is compared in lower case, but the base keeps
// its case.
bool parseModifier(const std::string& key, Modifier& modifier, std::string& base, std::string& problem) {
    modifier = Modifier::None;
    base = key;
    const size_t plus = key.find('+');
    if (key.size() < 2 || plus == std::string::npos) return true;
    const std::string name = lower(key.substr(0, plus));
    base = key.substr(plus + 1);
    if (name == "alt") modifier = Modifier::Alt;
    else if (name == "ctrl") modifier = Modifier::Ctrl;
    else if (name == "shift") modifier = Modifier::Shift;
    else problem = "unknown modifier '" + key.substr(0, plus + 1) + "' in '" + key + "'";
    if (problem.empty() && base.empty()) problem = "'" + key + "' needs a key after the modifier";
    // The length test lets a base of just "+" through; a longer base with a `+` in it, such as
    // "ctrl+x" from "alt+ctrl+x", holds a second modifier.
    if (problem.empty() && base.size() > 1 && base.find('+') != std::string::npos)
        problem = "'" + key + "': only one of alt+, ctrl+ and shift+ may come before a key";
    return problem.empty();
}

// A single character stands for itself with its case kept, so "A" and "a" give different bytes.
// Longer names are matched in any case. `bytes` is left alone when the result is false.
bool plainKey(const std::string& base, std::vector<uint8_t>& bytes) {
    if (base.size() == 1) {
        const auto c = static_cast<unsigned char>(base[0]);
        if (!std::isgraph(c)) return false;
        bytes = {c};
        return true;
    }
    const std::string name = lower(base);
    if (int f = functionKeyNumber(name)) {
        // The scan codes from F1 on are taken as consecutive: "f3" gives F1 + 2.
        bytes = extendedKey(uint8_t(scan::F1 + f - 1));
        return true;
    }
    for (const NamedKey& k : NAMED_KEYS) {
        if (name != k.name) continue;
        bytes = k.extended ? extendedKey(k.code) : std::vector<uint8_t>{k.code};
        return true;
    }
    return false;
}

// Whatever is neither Alt nor Ctrl is taken as Shift, so the caller must have ruled out
// Modifier::None; keyBytes does so before it calls modifiedKey.
bool modifiedFunctionKey(Modifier modifier, int f, std::vector<uint8_t>& bytes) {
    const uint8_t first =
        modifier == Modifier::Alt ? scan::ALT_F1 : modifier == Modifier::Ctrl ? scan::CTRL_F1 : scan::SHIFT_F1;
    bytes = extendedKey(uint8_t(first + f - 1));
    return true;
}

// Letters work with all three modifiers, digits with Alt only; other characters give false. The
// case of the letter does not matter: "ctrl+c" and "ctrl+C" both have letter index 2 and give
// CTRL_A + 2.
bool modifiedCharacter(Modifier modifier, char c, std::vector<uint8_t>& bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
        const int letter = std::tolower(u) - 'a';
        if (modifier == Modifier::Alt) bytes = extendedKey(bios::LETTER_SCAN[size_t(letter)]);
        if (modifier == Modifier::Ctrl) bytes = {uint8_t(ch::CTRL_A + letter)};
        if (modifier == Modifier::Shift) bytes = {uint8_t(std::toupper(u))};
        return true;
    }
    if (std::isdigit(u) && modifier == Modifier::Alt) {
        // Zero has a code of its own, while 1 to 9 count up from ALT_1: "alt+4" gives ALT_1 + 3.
        bytes = extendedKey(c == '0' ? scan::ALT_0 : uint8_t(scan::ALT_1 + (c - '1')));
        return true;
    }
    return false;
}

bool modifiedKey(Modifier modifier, const std::string& base, std::vector<uint8_t>& bytes) {
    const std::string name = lower(base);
    if (int f = functionKeyNumber(name)) return modifiedFunctionKey(modifier, f, bytes);
    if (base.size() == 1) return modifiedCharacter(modifier, base[0], bytes);
    // Tab with Shift is the one named key that takes a modifier here; "ctrl+up", for example,
    // falls through to false.
    if (modifier == Modifier::Shift && name == "tab") {
        bytes = extendedKey(scan::SHIFT_TAB);
        return true;
    }
    return false;
}

bool isKnownBase(const std::string& base) {
    std::vector<uint8_t> ignored;
    return plainKey(base, ignored);
}

// ---- Arguments.

bool number(const std::string& word, int64_t max, int64_t& value) {
    // The whole word has to be consumed, so "12x" is refused. A number too large for int64_t comes
    // back as an error from from_chars, and "-3" is read but fails the range test.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size() && value >= 0 && value <= max;
}

// words[0] is the command itself and is not counted. `words` must not be empty, or the subtraction
// would wrap around; parseLine returns early for such lines.
bool argumentCount(const Words& words, size_t wanted, const char* usage, std::string& problem) {
    if (words.size() - 1 == wanted) return true;
    problem = std::string(words.size() - 1 < wanted ? "missing argument" : "too many arguments") + ": " + usage;
    return false;
}

// Sets the kind and the position only; the caller fills in the line number, because move and click
// share this code.
bool coordinates(const Words& words, Command& c, const char* usage, std::string& problem) {
    if (!argumentCount(words, 2, usage, problem)) return false;
    int64_t x = 0, y = 0;
    if (!number(words[1], Script::MAX_COORDINATE, x) || !number(words[2], Script::MAX_COORDINATE, y)) {
        problem = "coordinates must be numbers from 0 to " + std::to_string(Script::MAX_COORDINATE) + ": " + usage;
        return false;
    }
    c.kind = Command::Kind::Move;
    c.x = int(x);
    c.y = int(y);
    return true;
}

Command waitCommand(int line, uint32_t count) {
    Command c;
    c.kind = Command::Kind::Wait;
    c.line = line;
    c.count = count;
    return c;
}

Command buttonCommand(int line, MouseButton button, bool down) {
    Command c;
    c.kind = Command::Kind::Button;
    c.line = line;
    c.button = button;
    c.down = down;
    return c;
}

Command keysCommand(int line, std::vector<uint8_t> bytes) {
    Command c;
    c.kind = Command::Kind::Keys;
    c.line = line;
    c.bytes = std::move(bytes);
    return c;
}

// ---- Commands.

struct Parsing {
    // `words` and `rest` refer to locals of parseLine, so a Parsing is good only for the duration
    // of one parser call.
    const Words& words;
    const std::string& rest; // the line after the command word, without the comment
    int line;
    std::vector<Command>& out;
    std::string& problem;
};

bool parseWait(Parsing& p) {
    if (!argumentCount(p.words, 1, "wait N", p.problem)) return false;
    int64_t n = 0;
    if (!number(p.words[1], Script::MAX_WAIT, n)) {
        p.problem = "wait takes a number of mouse reads from 0 to " + std::to_string(Script::MAX_WAIT);
        return false;
    }
    p.out.push_back(waitCommand(p.line, uint32_t(n)));
    return true;
}

bool parseMove(Parsing& p) {
    Command c;
    c.line = p.line;
    if (!coordinates(p.words, c, "move X Y", p.problem)) return false;
    p.out.push_back(c);
    return true;
}

bool parseButton(Parsing& p, bool down) {
    const char* usage = down ? "down [left|right]" : "up [left|right]";
    // The button is optional, so argumentCount can't check the normal case. With more than one
    // argument it is called for its "too many arguments" message and returns false.
    if (p.words.size() > 2) return argumentCount(p.words, 1, usage, p.problem);
    MouseButton button = MouseButton::Left;
    if (p.words.size() == 2) {
        const std::string which = lower(p.words[1]);
        if (which == "right") button = MouseButton::Right;
        else if (which != "left") {
            p.problem = "unknown button '" + p.words[1] + "': " + usage;
            return false;
        }
    }
    p.out.push_back(buttonCommand(p.line, button, down));
    return true;
}

bool parseDown(Parsing& p) { return parseButton(p, true); }
bool parseUp(Parsing& p) { return parseButton(p, false); }

// A click becomes five ordinary commands with the same line number, so playback needs no case for
// it. The wait after the release keeps the next command from following at once.
bool parseClick(Parsing& p) {
    Command move;
    move.line = p.line;
    if (!coordinates(p.words, move, "click X Y", p.problem)) return false;
    p.out.push_back(move);
    p.out.push_back(buttonCommand(p.line, MouseButton::Left, true));
    p.out.push_back(waitCommand(p.line, Script::CLICK_HOLD_READS));
    p.out.push_back(buttonCommand(p.line, MouseButton::Left, false));
    p.out.push_back(waitCommand(p.line, Script::CLICK_HOLD_READS));
    return true;
}

bool parseKey(Parsing& p) {
    if (!argumentCount(p.words, 1, "key K", p.problem)) return false;
    std::vector<uint8_t> bytes;
    if (!Script::keyBytes(p.words[1], bytes, p.problem)) return false;
    p.out.push_back(keysCommand(p.line, std::move(bytes)));
    return true;
}

// Works on the raw rest of the line instead of the split words, so that blanks inside the text
// survive: "type a  b" gives four bytes. The comment is already gone, and no Enter is added at the
// end.
bool parseType(Parsing& p) {
    const std::string text = trimmed(p.rest);
    if (text.empty()) {
        p.problem = "missing argument: type TEXT";
        return false;
    }
    std::vector<uint8_t> bytes;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u != ch::TAB && (u < ' ' || u > '~')) {
            p.problem = "type takes printable ASCII text only";
            return false;
        }
        bytes.push_back(u);
    }
    p.out.push_back(keysCommand(p.line, std::move(bytes)));
    return true;
}

bool parseFileCommand(Parsing& p, Command::Kind kind, const char* usage) {
    if (!argumentCount(p.words, 1, usage, p.problem)) return false;
    Command c;
    c.kind = kind;
    c.line = p.line;
    c.file = p.words[1];
    p.out.push_back(c);
    return true;
}

bool parseShot(Parsing& p) { return parseFileCommand(p, Command::Kind::Shot, "shot FILE"); }
bool parseText(Parsing& p) { return parseFileCommand(p, Command::Kind::Text, "text FILE"); }

struct CommandParser {
    const char* name;
    bool (*parse)(Parsing&);
};

// The first word of a line must match a name here exactly, including its case.
constexpr CommandParser PARSERS[] = {
    {"wait", parseWait}, {"move", parseMove}, {"down", parseDown}, {"up", parseUp},     {"click", parseClick},
    {"key", parseKey},   {"type", parseType}, {"shot", parseShot}, {"text", parseText},
};

// The text after the command word and the blank that ends it.
std::string restAfterCommand(const std::string& line) {
    // The line must contain a word, which parseLine has checked. When a blank ends the line right
    // after the command, substr starts at the line's end and gives an empty string.
    const size_t start = line.find_first_not_of(" \t");
    const size_t end = line.find_first_of(" \t", start);
    return end == std::string::npos ? std::string() : line.substr(end + 1);
}

} // namespace

bool Script::keyBytes(const std::string& key, std::vector<uint8_t>& bytes, std::string& problem) {
    Modifier modifier = Modifier::None;
    std::string base;
    if (!parseModifier(key, modifier, base, problem)) return false;
    if (modifier == Modifier::None) {
        if (plainKey(base, bytes)) return true;
        problem = "unknown key '" + key + "'";
        return false;
    }
    if (modifiedKey(modifier, base, bytes)) return true;
    // A key that exists without the modifier gets the first message, as "ctrl+up" does; for
    // "ctrl+foo" the base itself is reported as unknown.
    problem = isKnownBase(base) ? "'" + key + "' has no DOS key code" : "unknown key '" + base + "' in '" + key + "'";
    return false;
}

bool Script::parseLine(const std::string& line, int number, std::vector<Command>& out, std::string& problem) {
    const std::string text = withoutComment(line);
    const Words words = split(text);
    // A blank line or one with only a comment succeeds without adding a command.
    if (words.empty()) return true;
    const std::string rest = restAfterCommand(text);
    Parsing parsing{words, rest, number, out, problem};
    for (const CommandParser& parser : PARSERS)
        if (words[0] == parser.name) return parser.parse(parsing);
    problem = "unknown command '" + words[0] + "'";
    return false;
}

bool Script::parse(const std::string& text, const std::string& name, Script& script, std::string& error) {
    // Everything is built in a local object, so on an error the caller's script is unchanged.
    Script parsed;
    parsed.name_ = name;
    // Editors may begin a file with UTF-8's byte-order mark and end its lines in CR LF, or in
    // CR alone (old Macs): all three are line ends here.
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = text.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            lines += text[i];
            continue;
        }
        lines += '\n';
        // The LF of a CR LF pair is skipped, or each such line would count twice and the line
        // numbers in errors would be off. "a\r\nb\rc" becomes three lines.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    std::istringstream in(lines);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::string problem;
        if (!parseLine(line, number, parsed.commands_, problem)) {
            error = name + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    // The move also replaces the playback position, so the new script starts at its first command.
    script = std::move(parsed);
    return true;
}

bool Script::load(const std::string& path, Script& script, std::string& error) {
    std::error_code ec;
    std::ifstream in;
    // A directory, a pipe or a missing file is never opened and ends in the error below. An empty
    // regular file is no error: it parses to a script without commands.
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    std::ostringstream text;
    if (in.is_open()) text << in.rdbuf();
    if (!in.is_open() || in.bad()) {
        error = path + ": cannot read the script";
        return false;
    }
    return parse(text.str(), path, script, error);
}

// ---- Running.

void Script::runDue(Target& target) {
    while (waitLeft_ == 0 && next_ < commands_.size()) {
        // next_ moves on before the command is performed, so a Target that calls back into the
        // script does not run the same command again. A "wait 0" leaves waitLeft_ at zero and the
        // loop goes on.
        const Command& command = commands_[next_++];
        if (command.kind == Command::Kind::Wait)
            waitLeft_ = command.count;
        else
            perform(command, target);
    }
}

// Due commands run first and only then is the read counted. With "wait 2" followed by a move, the
// first read loads 2 and leaves 1, the second leaves 0, and the third performs the move.
void Script::mouseRead(Target& target) {
    runDue(target);
    if (waitLeft_ > 0) --waitLeft_;
}

void Script::perform(const Command& command, Target& target) {
    switch (command.kind) {
    case Command::Kind::Move: target.scriptMove(command.x, command.y); break;
    case Command::Kind::Button: target.scriptButton(command.button, command.down); break;
    case Command::Kind::Keys: target.scriptKeys(command.bytes); break;
    case Command::Kind::Shot: target.scriptShot(*this, command); break;
    case Command::Kind::Text: target.scriptText(*this, command); break;
    // runDue handles waits itself; the case is here to complete the switch.
    case Command::Kind::Wait: break;
    }
}

} // namespace host
