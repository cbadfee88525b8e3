// The desktop against a test that plays the kernel and the graphics driver: it starts
// DESKTOP.EXE through the hand-over, raises the kernel's events on 0x92, serves the kernel
// functions on 0x91 and records every graphics operation on 0xA0. Both stand-ins reuse the
// whole parameter area on every call, as the real ones may, so that anything the desktop
// reads from the mailbox after a call of its own is garbage.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "env/graph/FontFile.h"
#include "env/graph/Modes.h"
#include "host/machine/Clock.h"
#include "host/machine/Machine.h"
#include "host/machine/Programs.h"
#include "host/machine/XmsManager.h"
#include "lib/GraphicsClient.h"
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "platform/Video.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/KernelFunctions.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"
#include "tests/host/MachineFixture.h"

using namespace morvel;
using dos::DosError;

namespace {

// The interrupt vector the test hands to the desktop at its start and then raises its events on.
// Programs announced later take the numbers from 0x93 on.
constexpr uint8_t DESKTOP = VEC_FIRST_PROGRAM;
constexpr int GLYPH_ADVANCE = 6;      // the stand-in driver's advance for every character
constexpr uint8_t REUSED = 'Z';    // what a stand-in leaves in the parameter area
constexpr uint8_t XMS_ALLOCATE = 0x09;
constexpr uint8_t XMS_FREE = 0x0A;
const std::string DESKTOP_KEY = "[HKEY_LOCAL_MACHINE]|[Desktop],";

// One call to the graphics driver. Which values v holds depends on op, as readParameters lays them
// down: an operation it does not list leaves v empty, so check op before indexing.
struct Drawn {
    GfxOp op;
    std::vector<int> v; // signed, as the driver reads coordinates; a text's place on the screen
    std::string text;
    uint16_t handle = 0; // the block a save answered
    size_t step = 0;     // its place in Stage::order
};

// What both stand-ins know and saw. Handlers are plain functions, so it is one global.
struct Stage {
    // Full key to value; a key that is missing here is answered with the kernel's "not found"
    // text.
    std::map<std::string, std::string> registry;
    // The last column and row, not the size: 639 and 479 stand for a screen of 640 x 480. Change
    // them before startDesktop, which paints by them.
    int maxX = 639, maxY = 479;
    int16_t x = 0, y = 0;
    // The kernel's click flag, answered by function 21. Reading it does not clear it; clickAt does
    // that after its slice.
    uint16_t clicked = 0;
    // The state of the left button, answered by function 42 apart from the click flag, so a test
    // can press and release without a click being reported.
    uint16_t leftDown = 0;
    bool pointerShown = true;
    bool noBlockToSave = false;
    std::function<void()> duringStart; // what the kernel does inside function 48

    std::vector<int> functions;
    std::vector<std::string> keysAsked, log, started;
    std::vector<std::array<int, 4>> workAreas;
    std::vector<std::pair<int, int>> forwarded; // vector, event
    std::vector<Drawn> drawn;
    std::vector<std::string> order; // "k48", "g12", "f147", across both stand-ins
    int drawnWithPointerShown = 0;
    int viewX = 0, viewY = 0; // the origin of the driver's viewport
    int pointerShape = 0;
    std::vector<int> shapes; // every shape set, in order
    std::vector<uint8_t> keys; // the kernel's key buffer, oldest first
    // The window stack's answers: the input is the desktop's, and the program in front (0 for
    // none, so that the task bar keeps its own idea).
    int windowInput = 1;
    int stackFront = 0;
    // The user's absence as the kernel counts it (function 128), and the windows the desktop
    // showed in the stack (function 120: window, left, top, right, bottom) and put away (121).
    int idleSeconds = 0, inputs = 0;
    std::vector<int> saverShown; // each value of function 129
    std::vector<std::array<int, 5>> shown;
    std::vector<int> gone;
};
// SetUp and TearDown both put a fresh one here, so a test starts without the records and settings
// of the one before it.
Stage stage;

uint8_t* raw() { return reinterpret_cast<uint8_t*>(currentMailbox()); }

// The text, when there is one, is pushed before the values. An empty reply leaves the caller
// nothing but the filler.
struct Reply {
    std::optional<std::string> text;
    std::vector<int> values;
};

// The parameter area is used up, then the results are pushed from byte 2.
void answer(const Reply& r) {
    // The filler goes in before the results, so a caller that reads beyond its reply, or still
    // expects its own parameters there, gets the letter Z instead of something that happens to be
    // right.
    std::memset(raw() + CURSOR_START, REUSED, AREA_END - CURSOR_START);
    resetCursor();
    if (r.text) pushString(r.text->c_str());
    for (int v : r.values) pushValue(v);
}

// Cuts the key at its first comma, so the key for Title3 gives "Subfunction ,Title3,= not found in
// registery". A key without a comma would make substr throw.
std::string missingKeyText(const std::string& keyPath) {
    std::string name = keyPath.substr(keyPath.find(',')); // ",Title3,"
    return "Subfunction " + name + "= not found in registery";
}

Reply kernelFunction(uint8_t fn) {
    switch (fn) {
    case 3: stage.pointerShown = false; return {};
    case 4: stage.pointerShown = true; return {};
    case 6: case 18: {
        std::array<int, 4> r;
        for (int& v : r) v = int16_t(popValue());
        return {{}, {r[0] <= stage.x && stage.x <= r[2] && r[1] <= stage.y && stage.y <= r[3] ? 1 : 0}};
    }
    case 7: case 25:
        stage.pointerShape = popValue() & 0xFF;
        stage.shapes.push_back(stage.pointerShape);
        return {};
    case 9: return {{}, {stage.pointerShown ? 1 : 0}};
    case 15: stage.log.emplace_back(popString()); return {};
    case 21: return {{}, {stage.clicked}};
    case 37: {
        std::array<int, 4> area;
        for (int& v : area) v = int16_t(popValue());
        stage.workAreas.push_back(area);
        return {};
    }
    case 26: return {{}, {stage.pointerShape}};
    case 42: return {{}, {stage.x, stage.y, stage.pointerShown ? 1 : 0, stage.leftDown, 0}};
    case 48:
        stage.started.emplace_back(popString());
        if (stage.duringStart) stage.duringStart();
        return {};
    case KF_WINDOW_SHOWN: {
        std::array<int, 5> w;
        popValue(); // the vector
        for (int& v : w) v = int16_t(popValue());
        stage.shown.push_back(w);
        return {{}, {0}};
    }
    case KF_WINDOW_GONE:
        popValue();
        stage.gone.push_back(popValue());
        return {};
    case KF_IDLE_TIME: return {{}, {stage.idleSeconds, stage.inputs}};
    case KF_SCREEN_SAVER: stage.saverShown.push_back(popValue()); return {};
    case KF_WINDOW_INPUT: return {{}, {stage.windowInput, 0, 0}};
    case KF_WINDOW_COVERED: return {{}, {0}};
    case KF_STACK_WINDOW: return {{}, {0, 0}}; // no window in the stack: the task bar's pile rules
    case KF_FRONT_WINDOW: return {{}, {stage.stackFront, 0, stage.keys.empty() ? 0 : 1}};
    case KF_GET_WORK_AREA: {
        if (stage.workAreas.empty()) return {{}, {0, 0, stage.maxX, stage.maxY}};
        const std::array<int, 4>& a = stage.workAreas.back();
        return {{}, {a[0], a[1], a[2], a[3]}};
    }
    case 51: return {{}, {stage.keys.empty() ? 0 : 1}};
    case 52: {
        if (stage.keys.empty()) return {};
        const int k = stage.keys.front();
        stage.keys.erase(stage.keys.begin());
        return {{}, {k}};
    }
    case 55: {
        std::string key = popString().text;
        stage.keysAsked.push_back(key);
        auto found = stage.registry.find(key);
        return {found != stage.registry.end() ? found->second : missingKeyText(key), {}};
    }
    default: return {};
    }
}

void standInKernel(dos::Registers&) {
    Mailbox* m = currentMailbox();
    // A target other than the kernel means an event for a program. It is written down and
    // answered, but not delivered, since the programs announced in these tests are only names and
    // vectors.
    if (m->target != VEC_KERNEL) {
        stage.forwarded.emplace_back(m->target, m->code);
        stage.order.push_back("f" + std::to_string(m->target));
        answer({});
        return;
    }
    // Taken out first, because a callback run by function 48 may raise an event, and that writes
    // another code into the same mailbox.
    uint8_t fn = m->code;
    stage.functions.push_back(fn);
    stage.order.push_back("k" + std::to_string(fn));
    resetCursor();
    answer(kernelFunction(fn));
}

uint16_t xmsCall(uint8_t function, uint16_t dx) {
    dos::Registers r;
    r.setAh(function);
    r.dx = dx;
    host::Machine::current().xms()->call(r);
    return r.ax == 1 ? r.dx : 0;
}

bool blockLives(uint16_t handle) { return host::Machine::current().xms()->blockBytes(handle) != nullptr; }

// The operations that need the pointer hidden. SaveArea only reads the screen, but it belongs here
// too: a shown pointer would be saved with the picture and put back later where it no longer is.
bool drawsOnScreen(GfxOp op) {
    switch (op) {
    case GfxOp::Bar: case GfxOp::Line: case GfxOp::PutPixel: case GfxOp::SaveArea: case GfxOp::PutArea:
    case GfxOp::Rectangle: case GfxOp::Text: return true;
    default: return false;
    }
}

// Pops in the order in which the parameters were pushed, so the counts and the place of the text
// must match the calls exactly. A wrong count would shift what follows it.
void readParameters(Drawn& d) {
    auto values = [&d](int n) {
        for (int i = 0; i < n; ++i) d.v.push_back(int16_t(popValue()));
    };
    switch (d.op) {
    // The corners come first, left, top, right and bottom, and the colour is the last, v[5].
    case GfxOp::Bar: values(6); break;
    // The corners again, but one value fewer than a bar has, so a line's colour is v[4].
    case GfxOp::Line: case GfxOp::Rectangle: values(5); break;
    case GfxOp::PutPixel: case GfxOp::PutArea: values(3); break;
    case GfxOp::SaveArea: values(4); break;
    case GfxOp::SetViewport: values(5); break;
    case GfxOp::FreeArea: values(1); break;
    case GfxOp::Text:
        // The place comes before the text and three further values after it; v[0] and v[1] are the
        // place, which the tests use to find and click labels.
        values(2);
        d.text = popString().text;
        values(3);
        break;
    case GfxOp::TextWidth:
        d.text = popString().text;
        values(2);
        break;
    default: break;
    }
}

Reply standInAnswer(const Drawn& d) {
    switch (d.op) {
    case GfxOp::MaxX: return {{}, {stage.maxX}};
    case GfxOp::MaxY: return {{}, {stage.maxY}};
    // A real block of one kilobyte, though nothing is stored in it: the manager's count of live
    // handles then shows whether the desktop gave it back.
    case GfxOp::SaveArea: return {{}, {stage.noBlockToSave ? 0 : xmsCall(XMS_ALLOCATE, 1)}};
    case GfxOp::FreeArea:
        // A handle that is already gone is passed over; whether the desktop should have asked at
        // all is left to the tests that count FreeArea.
        if (blockLives(uint16_t(d.v[0]))) xmsCall(XMS_FREE, uint16_t(d.v[0]));
        return {};
    // Each character is equally wide, so "Did You Know" with its 12 characters measures 72 and the
    // tests can work out where a label ends.
    case GfxOp::TextWidth: return {{}, {int(d.text.size()) * GLYPH_ADVANCE}};
    default: return {};
    }
}

// With the real driver started, the stand-in only watches: the request goes on to it.
dos::FarPtr realDriver;

void passOn() {
    dos::FarPtr self = dos::getVector(VEC_GRAPHICS);
    dos::setVector(VEC_GRAPHICS, realDriver);
    dos::interrupt(VEC_GRAPHICS);
    dos::setVector(VEC_GRAPHICS, self);
}

// Records one request and has it answered, by itself or by the real driver. The parameters are
// read before the answer, which overwrites them, and the viewport is followed afterwards, so that
// texts can be recorded by their place on the screen.
void standInDriver(dos::Registers&) {
    Drawn d{GfxOp(currentMailbox()->code), {}, {}};
    resetCursor();
    readParameters(d);
    if (drawsOnScreen(d.op) && stage.pointerShown) ++stage.drawnWithPointerShown;
    if (realDriver.isNull()) {
        answer(standInAnswer(d));
    } else {
        passOn();
    }
    resetCursor();
    // The reply is read back from the start of the area, so the handle is found there whichever
    // driver has answered.
    if (d.op == GfxOp::SaveArea) d.handle = popValue();
    // The driver draws a text relative to its viewport: recorded where it lands.
    if (d.op == GfxOp::Text) {
        // With the viewport's origin at (100,50), a text put at (4,12) is recorded at (104,62),
        // the place where a click has to go.
        d.v[0] += stage.viewX;
        d.v[1] += stage.viewY;
    }
    // The first two of the five values are the viewport's top left corner; the others are not
    // needed to place a text.
    if (d.op == GfxOp::SetViewport) std::tie(stage.viewX, stage.viewY) = std::pair{d.v[0], d.v[1]};
    if (d.op == GfxOp::ResetViewport) stage.viewX = stage.viewY = 0;
    // The size before the push is the index of the entry pushed next, so step and order stay in
    // line.
    d.step = stage.order.size();
    stage.order.push_back("g" + std::to_string(int(d.op)));
    stage.drawn.push_back(d);
}

void putEntry(int n, const std::string& title, const std::string& path) {
    stage.registry[DESKTOP_KEY + "Title" + std::to_string(n) + ","] = title;
    stage.registry[DESKTOP_KEY + "Program" + std::to_string(n) + ","] = path;
}

// The desktop's keys as the system's registry file has them.
void putSystemMenu() {
    putEntry(1, "Graphics Settings", "Programs\\GFXSET\\GFXSET.EXE");
    putEntry(2, "Did You Know", "Programs\\DIDYOU\\DIDYOU.EXE");
    putEntry(3, "Information", "Programs\\SYSINFO\\SYSINFO.EXE");
    putEntry(4, "Slider Demo", "Programs\\SLIDER\\SLIDER.EXE");
    putEntry(5, "Check Box Demo", "Programs\\CHECKBOX\\CHECKBOX.EXE");
    putEntry(6, "Button Demo", "Programs\\BUTTON\\BUTTON.EXE");
}

class DesktopTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // A fresh stage and the system's menu come before anything else, so a test can change the
        // registry, the screen size or the pointer between here and startDesktop.
        stage = Stage{};
        putSystemMenu();
        // The record handed to the desktop has to point to the same mailbox the test uses, so it
        // is built in the machine's far memory and the mailbox is then taken from it.
        record = dos::farMalloc(sizeof(SharedRecord));
        SharedRecord* shared = dos::farObject<SharedRecord>(record);
        shared->mailbox = dos::farMalloc(sizeof(Mailbox));
        shared->scratch = dos::farMalloc(SCRATCH_BYTES);
        useMailbox(dos::farObject<Mailbox>(shared->mailbox));
        dos::setVector(VEC_KERNEL, dos::codeAddress(standInKernel));
        dos::setVector(VEC_GRAPHICS, dos::codeAddress(standInDriver));
        // The desktop is started by its bare file name, so the current directory has to be its
        // own.
        ASSERT_EQ(dos::changeDirectory("C:\\DESKTOP"), DosError::None);
        // Counted before the desktop runs: a test that finds the same number later knows that no
        // block has been left behind.
        blocksBefore = machine->xms()->liveHandles();
    }
    void TearDown() override {
        // Checked here so that it holds for every test in the file, whatever else the test is
        // about.
        EXPECT_EQ(stage.drawnWithPointerShown, 0) << "drawn under a shown pointer";
        // The globals are cleared before the base class finishes, so that neither the mailbox nor
        // the driver's address is carried over into the next test.
        useMailbox(nullptr);
        realDriver = {};
        stage = Stage{};
        MachineTest::TearDown();
    }

    Mailbox& box() { return *currentMailbox(); }

    // Plays the kernel's part in a start: the vector goes into the mailbox's code and a string
    // into its parameters, the record is handed over, the program must stay resident, and then it
    // is told that it is loaded. Registry values meant for the first painting have to be in place
    // before this.
    void startDesktop() {
        box().code = DESKTOP;
        resetCursor();
        pushString("3.11");
        ASSERT_EQ(writeHandover(record), DosError::None);
        dos::ExecResult result;
        ASSERT_EQ(dos::exec("DESKTOP.EXE", result), DosError::None);
        ASSERT_EQ(result.kind, dos::ExitKind::Resident);
        event(EV_LOADED);
    }

    // Sets the code and raises the desktop's vector. Parameters have to be pushed before, after a
    // resetCursor, because nothing here touches them.
    void event(uint8_t code) {
        box().code = code;
        simulateInterrupt(DESKTOP);
    }
    void slice() { event(EV_SLICE); }

    // Pushes the name, the vector and an icon handle of 0, which means no icon; announceWithIcon
    // sends the same event with a block.
    void announce(const std::string& name, uint8_t vector) {
        resetCursor();
        pushString(name.c_str());
        pushValue(vector);
        pushValue(0);
        event(EV_PROGRAM_STARTED);
    }
    void programEnded(uint8_t vector) {
        resetCursor();
        pushValue(vector);
        event(EV_PROGRAM_ENDED);
    }

    void pressKey(uint8_t first, uint8_t second = 0) {
        stage.keys.push_back(first);
        // A first byte of 0 marks a key without a character, which takes two places in the buffer:
        // F6 is 0 and then 64. Another key takes one.
        if (first == 0) stage.keys.push_back(second);
    }

    // The click flag stands for exactly one slice. The pointer stays where it was put, so later
    // slices still find it over the same spot.
    void clickAt(int x, int y) {
        stage.x = int16_t(x);
        stage.y = int16_t(y);
        stage.clicked = 1;
        slice();
        stage.clicked = 0;
    }
    // Inside the glyphs of the last label drawn with that text.
    void clickOn(const std::string& label) {
        const Drawn* t = lastText(label);
        ASSERT_NE(t, nullptr) << label;
        // The recorded place is at the foot of the letters: a label at (100,470) is clicked at
        // (102,467), up inside its glyphs. The numbers are read before the click, during which the
        // list of drawings may grow and move.
        clickAt(t->v[0] + 2, t->v[1] - 3);
    }
    void openMenu() { clickOn("Programs"); }

    // Searches backwards, so a label drawn several times is found where it was drawn last. The
    // pointer leads into stage.drawn and is good only until another operation is recorded; copy
    // the entry if it is needed after that.
    const Drawn* lastText(const std::string& text, size_t from = 0) const {
        for (size_t i = stage.drawn.size(); i > from; --i)
            if (stage.drawn[i - 1].op == GfxOp::Text && stage.drawn[i - 1].text == text) return &stage.drawn[i - 1];
        return nullptr;
    }
    // Tests note the size of stage.drawn as a mark, do something and pass the mark here, which
    // leaves out the texts drawn earlier.
    std::vector<std::string> textsFrom(size_t from) const {
        std::vector<std::string> texts;
        for (size_t i = from; i < stage.drawn.size(); ++i)
            if (stage.drawn[i].op == GfxOp::Text) texts.push_back(stage.drawn[i].text);
        return texts;
    }
    const Drawn* lastOp(GfxOp op, size_t from = 0) const {
        for (size_t i = stage.drawn.size(); i > from; --i)
            if (stage.drawn[i - 1].op == op) return &stage.drawn[i - 1];
        return nullptr;
    }
    size_t count(GfxOp op, size_t from = 0) const {
        return size_t(std::count_if(stage.drawn.begin() + long(from), stage.drawn.end(),
                                    [op](const Drawn& d) { return d.op == op; }));
    }
    // The background over the whole work area, from the top edge to the task bar.
    const Drawn* backgroundBar(size_t from = 0) const {
        // Takes the first match, unlike lastText. On a screen whose last row is 479 the bar must
        // end between rows 440 and 478, which leaves room for a task bar and keeps out a fill of
        // the whole screen.
        for (size_t i = from; i < stage.drawn.size(); ++i) {
            const Drawn& d = stage.drawn[i];
            if (d.op == GfxOp::Bar && d.v[0] == 0 && d.v[1] == 0 && d.v[2] == stage.maxX &&
                d.v[3] > stage.maxY - 40 && d.v[3] < stage.maxY)
                return &d;
        }
        return nullptr;
    }
    // The full-width bar along the bottom edge.
    const Drawn* taskBar(size_t from = 0) const {
        for (size_t i = from; i < stage.drawn.size(); ++i) {
            const Drawn& d = stage.drawn[i];
            // The top edge must lie below row 0, so that a bar over the whole screen is not taken
            // for the task bar.
            if (d.op == GfxOp::Bar && d.v[0] == 0 && d.v[2] == stage.maxX && d.v[3] == stage.maxY && d.v[1] > 0)
                return &d;
        }
        return nullptr;
    }
    bool paintedWholeScreen(size_t from = 0) const {
        const Drawn* background = backgroundBar(from);
        const Drawn* bar = taskBar(from);
        // The two must meet without a gap or an overlap: a background that ends at row 450 needs a
        // task bar that begins at row 451.
        return background != nullptr && bar != nullptr && background->v[3] + 1 == bar->v[1];
    }
    // The first time the step came, counted from the start of the test. A step that never came
    // gets the size of the list, beyond each real index, so make sure by other means that it
    // happened.
    size_t stepOf(const std::string& step) const {
        return size_t(std::find(stage.order.begin(), stage.order.end(), step) - stage.order.begin());
    }

    dos::FarPtr record;
    unsigned blocksBefore = 0;
};

TEST_F(DesktopTest, GoesResidentLogsItsLoadAndAnswersInfoAsTheDesktop) {
    startDesktop();
    ASSERT_FALSE(stage.log.empty());
    EXPECT_EQ(stage.log.front(), "#K Program (Morvel Desktop) succesfully loaded.");
    // The reply is read from the mailbox in the order name, vector, icon, after the cursor has
    // been set back to the start.
    event(EV_INFO);
    resetCursor();
    EXPECT_STREQ(popString().text, "Morvel Desktop");
    EXPECT_EQ(popValue(), DESKTOP);
    EXPECT_EQ(popValue(), 0) << "no icon";
}

// The screen sizes the driver offers.
class DesktopScreenTest : public DesktopTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(DesktopScreenTest, PaintsTheScreenAndPutsTheWorkAreaAboveTheTaskBar) {
    // Set before the start, because the desktop paints and reports its work area while it is being
    // loaded.
    std::tie(stage.maxX, stage.maxY) = GetParam();
    startDesktop();
    EXPECT_TRUE(paintedWholeScreen());
    const Drawn* bar = taskBar();
    ASSERT_NE(bar, nullptr);
    int top = bar->v[1];
    // Both ends count, so the height of the bar is its last row less its first plus one.
    EXPECT_GE(stage.maxY - top + 1, 20);
    EXPECT_LE(stage.maxY - top + 1, 40);
    ASSERT_EQ(stage.workAreas.size(), 1u);
    EXPECT_EQ(stage.workAreas[0], (std::array<int, 4>{0, 0, stage.maxX, top - 1}));

    const Drawn* menu = lastText("Programs");
    const Drawn* shutDown = lastText("Shut down");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(shutDown, nullptr);
    for (const Drawn* label : {menu, shutDown}) {
        EXPECT_GT(label->v[1], top) << label->text;
        EXPECT_LE(label->v[1], stage.maxY) << label->text;
    }
    // The menu's label belongs in the left quarter of the bar and the other in the right one:
    // before column 159 and after column 479 when the last column is 639.
    EXPECT_LT(menu->v[0], stage.maxX / 4);
    EXPECT_GT(shutDown->v[0], stage.maxX * 3 / 4);
    EXPECT_LE(shutDown->v[0] + int(shutDown->text.size()) * GLYPH_ADVANCE, stage.maxX);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, DesktopScreenTest,
                         ::testing::Values(std::pair{639, 479}, std::pair{799, 599}, std::pair{1023, 767}));

struct MenuCase {
    const char* name;
    std::vector<int> entries; // numbers N with a TitleN and a ProgramN key
    // Numbers from entries whose ProgramN key is taken away again, which leaves a title without a
    // program.
    std::vector<int> withoutProgram;
    std::vector<std::string> shown;
    // The name of the key looked up last, with its comma. It shows where the search stopped, which
    // the menu's texts alone do not: after nine entries it must be "Icon9,", with no tenth title
    // asked for.
    std::string lastKeyAsked;
};

// Lets the test framework print a failing case by its name instead of by the bytes of the struct.
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class DesktopMenuTest : public DesktopTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(DesktopMenuTest, ListsTheRegistryTitlesUpToTheFirstMissingKey) {
    const MenuCase& c = GetParam();
    // The system's six entries from SetUp would otherwise stay wherever a case does not overwrite
    // them.
    stage.registry.clear();
    for (int n : c.entries) putEntry(n, "Title " + std::to_string(n), "P\\" + std::to_string(n) + ".EXE");
    for (int n : c.withoutProgram) stage.registry.erase(DESKTOP_KEY + "Program" + std::to_string(n) + ",");
    startDesktop();
    ASSERT_FALSE(stage.keysAsked.empty());
    EXPECT_EQ(stage.keysAsked.back(), DESKTOP_KEY + c.lastKeyAsked);
    size_t mark = stage.drawn.size();
    openMenu();
    // The desktop's own entries come first, above the programs, and stand alone when there
    // are none.
    std::vector<std::string> shown = {"Log viewer", "About Morvel", "Shut down..."};
    shown.insert(shown.end(), c.shown.begin(), c.shown.end());
    // The menu saves the screen under it once and as one piece; the block is what closing it
    // needs.
    ASSERT_EQ(count(GfxOp::SaveArea, mark), 1u);
    EXPECT_EQ(textsFrom(mark), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, DesktopMenuTest,
    ::testing::Values(
        MenuCase{"Three", {1, 2, 3}, {}, {"Title 1", "Title 2", "Title 3"}, "Title4,"},
        MenuCase{"GapEndsTheList", {1, 2, 4}, {}, {"Title 1", "Title 2"}, "Title3,"},
        MenuCase{"TitleWithoutProgramEndsIt", {1, 2, 3}, {2}, {"Title 1"}, "Program2,"},
        MenuCase{"None", {}, {}, {}, "Title1,"},
        MenuCase{"AtMostNine", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {},
                 {"Title 1", "Title 2", "Title 3", "Title 4", "Title 5", "Title 6", "Title 7", "Title 8", "Title 9"},
                 "Icon9,"}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, PathTooLongForTheKernelIsLeftOutWithALogLine) {
    // 120 letters and ".EXE" make 124 characters, beyond the 99 that the log line names. It
    // replaces the second entry, so there are entries before and after it that have to stay.
    putEntry(2, "Far Away", std::string(120, 'A') + ".EXE");
    startDesktop();
    size_t mark = stage.drawn.size();
    openMenu();
    std::vector<std::string> texts = textsFrom(mark);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Far Away"), 0);
    for (const char* kept : {"Graphics Settings", "Information", "Slider Demo", "Check Box Demo", "Button Demo"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), kept), 1) << kept << ": the entries around it are kept";
    EXPECT_NE(std::find(stage.log.begin(), stage.log.end(),
                        "Desktop: the path of program 2 is longer than 99 characters"),
              stage.log.end());
}

TEST_F(DesktopTest, ClickOnAnEntryPutsTheScreenBackThenStartsThatProgram) {
    startDesktop();
    openMenu();
    ASSERT_NE(lastOp(GfxOp::SaveArea), nullptr);
    // Copied, not pointed to, since the click that follows records further operations.
    const Drawn saved = *lastOp(GfxOp::SaveArea);
    uint16_t handle = saved.handle;
    ASSERT_NE(handle, 0);
    clickOn("Did You Know");
    ASSERT_EQ(stage.started, std::vector<std::string>{"Programs\\DIDYOU\\DIDYOU.EXE"});
    EXPECT_LT(stepOf("g12"), stepOf("k48")) << "the menu is gone before the program draws";
    EXPECT_LT(stepOf("g19"), stepOf("k48"));
    const Drawn* put = lastOp(GfxOp::PutArea);
    ASSERT_NE(put, nullptr);
    // The picture has to go back to the corner it was taken from, by the handle the save answered.
    EXPECT_EQ(put->v, (std::vector<int>{saved.v[0], saved.v[1], handle}));
    EXPECT_EQ(uint16_t(lastOp(GfxOp::FreeArea)->v[0]), handle);
    EXPECT_EQ(machine->xms()->liveHandles(), blocksBefore);

    // Both events would give up a menu block still held. With the menu closed already, neither may
    // free the old handle a second time.
    size_t mark = stage.drawn.size();
    event(EV_REDRAW);
    event(EV_UNLOAD);
    EXPECT_EQ(count(GfxOp::FreeArea, mark), 0u) << "the freed block's handle was cleared";
}

TEST_F(DesktopTest, ProgramAnnouncedDuringItsStartGetsItsButton) {
    startDesktop();
    // The program announces itself while function 48 is still running, as one does that is started
    // from the menu. The desktop has to take the event in the middle of handling the click.
    stage.duringStart = [this] { announce("Did You Know", 0x93); };
    openMenu();
    size_t mark = stage.drawn.size();
    clickOn("Did You Know");
    const Drawn* button = lastText("Did You Know", mark);
    ASSERT_NE(button, nullptr);
    EXPECT_GT(button->v[1], taskBar()->v[1]) << "on the task bar";
    stage.duringStart = nullptr;
    // The label drawn last is now the one on the task bar and no longer the menu's entry, so this
    // clicks the button.
    clickOn("Did You Know"); // the window in front: it hides
    EXPECT_EQ(stage.forwarded, (std::vector<std::pair<int, int>>{{0x93, EV_HIDE}}));
}

TEST_F(DesktopTest, ClickOutsideTheEntriesClosesTheMenuWithoutStarting) {
    startDesktop();
    // Both ways go through the same steps twice over, so the second round also shows that the menu
    // opens again after it was closed.
    for (const char* where : {"background", "menu button"}) {
        SCOPED_TRACE(where);
        openMenu();
        size_t mark = stage.drawn.size();
        if (std::string(where) == "background") {
            clickAt(stage.maxX / 2, stage.maxY / 4);
        } else {
            clickOn("Programs");
        }
        EXPECT_EQ(count(GfxOp::PutArea, mark), 1u);
        EXPECT_EQ(count(GfxOp::FreeArea, mark), 1u);
        EXPECT_EQ(machine->xms()->liveHandles(), blocksBefore);
    }
    EXPECT_TRUE(stage.started.empty());
}

TEST_F(DesktopTest, MenuWithoutASavedScreenRepaintsEverythingWhenItCloses) {
    startDesktop();
    announce("Alpha", 0x93);
    // Set after the program is announced and before the menu opens, so the menu's save is the one
    // that gets no block. With nothing to put back, the desktop has to paint all again and ask the
    // program to do the same.
    stage.noBlockToSave = true;
    openMenu();
    size_t mark = stage.drawn.size();
    clickAt(stage.maxX / 2, stage.maxY / 4);
    EXPECT_EQ(count(GfxOp::PutArea, mark), 0u);
    EXPECT_EQ(count(GfxOp::FreeArea, mark), 0u);
    EXPECT_TRUE(paintedWholeScreen(mark));
    EXPECT_EQ(stage.forwarded, (std::vector<std::pair<int, int>>{{0x93, EV_REDRAW}}));
}

TEST_F(DesktopTest, ShutDownButtonNeverShutsDownWithoutAsking) {
    startDesktop();
    const Drawn* label = lastText("Shut down");
    ASSERT_NE(label, nullptr);
    stage.x = int16_t(label->v[0] + 2);
    stage.y = int16_t(label->v[1] - 3);
    // The first slice has the pointer on the button with the click flag at 0, the next a real
    // click; function 255 may come from neither.
    slice(); // the pointer rests there, the kernel saw no click
    clickOn("Shut down");
    EXPECT_EQ(std::count(stage.functions.begin(), stage.functions.end(), 255), 0);
}

TEST_F(DesktopTest, ReleaseBetweenItsSlicesCountsAsAClickWhenTheKernelsFlagIsGone) {
    startDesktop();
    announce("Alpha", 0x93);
    announce("Beta", 0x94);
    const Drawn* label = lastText("Alpha");
    ASSERT_NE(label, nullptr);
    stage.x = int16_t(label->v[0] + 2);
    stage.y = int16_t(label->v[1] - 3);
    // The button goes down and up while the click flag stays 0 throughout, so the desktop can
    // learn of the click only by comparing the button's state with that of its slice before.
    stage.leftDown = 1;
    slice(); // pressed
    EXPECT_TRUE(stage.forwarded.empty());
    stage.leftDown = 0;
    slice(); // released during another program's slice: no click flag any more
    EXPECT_EQ(stage.forwarded, (std::vector<std::pair<int, int>>{{0x93, EV_REDRAW}}));
    slice();
    EXPECT_EQ(stage.forwarded.size(), 1u) << "one release, one click";
}

TEST_F(DesktopTest, AnnouncedProgramGetsAButtonNamedFromTheMailbox) {
    struct Case {
        std::string name;
        bool cut;
    };
    startDesktop();
    const Case cases[] = {{"Did You Know", false}, {std::string(200, 'N'), true}};
    uint8_t vector = 0x93;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        size_t mark = stage.drawn.size();
        announce(c.name, vector++);
        std::vector<std::string> texts = textsFrom(mark);
        // The whole name, or a start of it with an ellipsis.
        auto label = std::find_if(texts.begin(), texts.end(), [&c](const std::string& t) {
            if (t == c.name) return true;
            return t.size() > 3 && t.compare(t.size() - 3, 3, "...") == 0 && c.name.compare(0, t.size() - 3, t, 0, t.size() - 3) == 0;
        });
        ASSERT_NE(label, texts.end()) << "a button with the name read before any call";
        EXPECT_EQ(*label == c.name, !c.cut);
        const Drawn* text = lastText(*label, mark);
        const Drawn* face = nullptr;
        for (const Drawn* d = text; d > stage.drawn.data() + mark && face == nullptr; --d)
            if (d->op == GfxOp::Bar) face = d;
        ASSERT_NE(face, nullptr);
        EXPECT_GE(text->v[0], face->v[0]);
        EXPECT_LE(text->v[0] + int(label->size()) * GLYPH_ADVANCE, face->v[2]) << "inside its button";
        EXPECT_GT(text->v[1], taskBar()->v[1]);
    }
}

using Events = std::vector<std::pair<int, int>>;

struct PressCase {
    // The buttons are clicked in the order given, and the events of the whole sequence are
    // compared as one list, so an extra redraw fails a case as surely as a missing one.
    const char* name;
    std::vector<std::string> clicks; // task buttons, by name
    Events forwarded;
};

void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }

class DesktopTaskPressTest : public DesktopTest, public ::testing::WithParamInterface<PressCase> {};

// Alpha, Beta and Gamma start in that order, so Gamma is in front. A covered window's button
// brings it to the front; the front one's button hides it, and the others are drawn again from
// the bottom of the screen's pile to its top, so that the window it covered comes in front.
TEST_P(DesktopTaskPressTest, ForwardsTheEventsThatBringToFrontAndHide) {
    startDesktop();
    announce("Alpha", 0x93);
    announce("Beta", 0x94);
    announce("Gamma", 0x95);
    for (const std::string& name : GetParam().clicks) {
        SCOPED_TRACE(name);
        clickOn(name);
        // A slice without a click follows, so that work the desktop puts off is in the record
        // before the next button is clicked.
        slice();
    }
    EXPECT_EQ(stage.forwarded, GetParam().forwarded);
}

constexpr int A = 0x93, B = 0x94, C = 0x95;
// An example of the pile, bottom first: it starts as A B C. A click on Alpha makes it B C A and
// redraws A. A second one hides A, so B and then C are drawn and C is in front. The click on Gamma
// therefore hides C and draws B, the last window left.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DesktopTaskPressTest,
    ::testing::Values(
        PressCase{"CoveredComesToFront", {"Alpha"}, {{A, EV_REDRAW}}},
        PressCase{"FrontHides", {"Gamma"}, {{C, EV_HIDE}, {A, EV_REDRAW}, {B, EV_REDRAW}}},
        PressCase{"HiddenComesBack", {"Gamma", "Gamma"}, {{C, EV_HIDE}, {A, EV_REDRAW}, {B, EV_REDRAW}, {C, EV_REDRAW}}},
        // Alpha came over the others, Gamma over Alpha: hiding Gamma shows Alpha over Beta.
        PressCase{"OthersDrawnInTheirPileOrder",
                  {"Alpha", "Gamma", "Gamma"},
                  {{A, EV_REDRAW}, {C, EV_REDRAW}, {C, EV_HIDE}, {B, EV_REDRAW}, {A, EV_REDRAW}}},
        PressCase{"TheFrontMovesToTheWindowUnderIt",
                  {"Alpha", "Alpha", "Gamma"},
                  {{A, EV_REDRAW}, {A, EV_HIDE}, {B, EV_REDRAW}, {C, EV_REDRAW}, {C, EV_HIDE}, {B, EV_REDRAW}}},
        PressCase{"AllHidden",
                  {"Gamma", "Beta", "Alpha"},
                  {{C, EV_HIDE}, {A, EV_REDRAW}, {B, EV_REDRAW}, {B, EV_HIDE}, {A, EV_REDRAW}, {A, EV_HIDE}}}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

// F6 brings the program after the one in front, in starting order, to the front, a hidden
// one too; the desktop reads it while the pointer is on the task bar.
TEST_F(DesktopTest, F6BringsTheNextProgramToTheFrontInStartingOrder) {
    startDesktop();
    announce("Alpha", A);
    announce("Beta", B);
    announce("Gamma", C);
    ASSERT_NE(taskBar(), nullptr);
    const int barTop = taskBar()->v[1];
    // The pointer rests on the bar without a click, since that is where the desktop reads the keys
    // itself.
    stage.x = int16_t(stage.maxX / 2);
    stage.y = int16_t(barTop + 1);
    // Gamma is in front and the last to have started, so the first key goes round to Alpha and the
    // second on to Beta.
    pressKey(0, 64);
    slice();
    pressKey(0, 64);
    slice();
    clickOn("Beta"); // in front now: it hides, Alpha under it comes in front
    slice();
    stage.x = int16_t(stage.maxX / 2);
    stage.y = int16_t(barTop + 1);
    // Hiding Beta left the pile C A with Alpha in front. The one after Alpha in starting order is
    // Beta, so the key brings back the window just hidden and not Gamma.
    pressKey(0, 64);
    slice();
    EXPECT_EQ(stage.forwarded, (Events{{A, EV_REDRAW}, {B, EV_REDRAW}, {B, EV_HIDE}, {C, EV_REDRAW}, {A, EV_REDRAW},
                                       {B, EV_REDRAW}}));
}

TEST_F(DesktopTest, ProgramOfTheOlderLibraryIsAnnouncedWithItsValuesOnTheTextsZero) {
    startDesktop();
    resetCursor();
    pushString("Sliders");
    // One byte back, so the vector is written over the zero that ended the text. The name then has
    // no zero of its own, and the desktop has to find both the end of the name and the values from
    // there.
    currentMailbox()->cursor -= 1; // as the 3.09 library leaves it
    pushValue(0x93);
    pushValue(0);
    event(EV_PROGRAM_STARTED);
    clickOn("Sliders"); // the window in front: it hides
    EXPECT_EQ(stage.forwarded, (std::vector<std::pair<int, int>>{{0x93, EV_HIDE}}));
}

TEST_F(DesktopTest, EndedProgramLosesItsButtonAndTheNextSliceRepaintsForTheOthers) {
    startDesktop();
    announce("Alpha", 0x93);
    announce("Beta", 0x94);
    announce("Gamma", 0x95);
    size_t mark = stage.drawn.size();
    // The event alone may draw nothing; the new picture waits for the next slice, and a further
    // slice must not repeat it.
    programEnded(0x94);
    EXPECT_EQ(stage.drawn.size(), mark) << "the program has not put its screen back yet";
    slice();
    EXPECT_TRUE(paintedWholeScreen(mark));
    std::vector<std::string> texts = textsFrom(mark);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Beta"), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Alpha"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Gamma"), 1);
    EXPECT_EQ(stage.forwarded, (std::vector<std::pair<int, int>>{{0x93, EV_REDRAW}, {0x95, EV_REDRAW}}));
    ASSERT_NE(backgroundBar(mark), nullptr);
    // "f147" is the event passed to vector 0x93, here the first one in the record, so the
    // comparison is with Alpha's redraw.
    EXPECT_LT(backgroundBar(mark)->step, stepOf("f147")) << "the others draw on top of the new background";
    slice();
    EXPECT_EQ(stage.forwarded.size(), 2u) << "once";
}

// The window that lay right under an ended front one comes in front: its button is the one
// that hides it.
TEST_F(DesktopTest, EndedFrontProgramLeavesTheWindowUnderItInFront) {
    startDesktop();
    announce("Alpha", 0x93);
    announce("Beta", 0x94);
    announce("Gamma", 0x95);
    // The pile becomes Beta, Gamma, Alpha from the bottom up. When Alpha ends the other two are
    // drawn in that order and Gamma is in front, so a click on its button hides it and draws Beta.
    clickOn("Alpha"); // over the others, in front
    programEnded(0x93);
    slice();
    clickOn("Gamma");
    EXPECT_EQ(stage.forwarded, (std::vector<std::pair<int, int>>{
                                   {0x93, EV_REDRAW}, {0x94, EV_REDRAW}, {0x95, EV_REDRAW}, {0x95, EV_HIDE}, {0x94, EV_REDRAW}}));
}

TEST_F(DesktopTest, OwnEndAtShutdownRemovesNothing) {
    startDesktop();
    announce("Alpha", 0x93);
    size_t mark = stage.drawn.size();
    // The desktop hears of its own end under its own vector, which belongs to no button. It must
    // neither take Alpha's away nor paint anything anew.
    programEnded(DESKTOP);
    slice();
    EXPECT_FALSE(paintedWholeScreen(mark));
    EXPECT_TRUE(stage.forwarded.empty());
    clickOn("Alpha");
    EXPECT_EQ(stage.forwarded.size(), 1u) << "the button is still there";
}

TEST_F(DesktopTest, ProgramBeyondTheTaskBarsRoomGetsALogLineAndNoButton) {
    startDesktop();
    announce("Alpha", 0x93);
    announce("Beta", 0x94);
    announce("Gamma", 0x95);
    size_t mark = stage.drawn.size();
    // On a bar 640 pixels wide three buttons take up the room, so the fourth program is the first
    // without one.
    announce("Delta", 0x96);
    EXPECT_TRUE(textsFrom(mark).empty());
    EXPECT_EQ(stage.log.back(), "Desktop: no room left on the task bar for program (Delta)");
}

// The last message stays until the next one; a message wider than the field shows the
// longest start of it that fits, whole characters only.
TEST_F(DesktopTest, DesktopMessageStaysUntilTheNextOneAndIsCutToTheField) {
    startDesktop();
    auto message = [this](const std::string& text) {
        resetCursor();
        pushString(text.c_str());
        event(EV_DESKTOP_MESSAGE);
    };
    message("Backup done");
    const Drawn* shown = lastText("Backup done");
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(shown->v[1], taskBar()->v[1]);
    const int x = shown->v[0], y = shown->v[1];
    auto covered = [&](size_t from) {
        for (size_t i = from; i < stage.drawn.size(); ++i) {
            const Drawn& d = stage.drawn[i];
            if (d.op == GfxOp::Bar && d.v[0] <= x && x <= d.v[2] && d.v[1] <= y && y <= d.v[3]) return true;
        }
        return false;
    };
    size_t mark = stage.drawn.size();
    for (int minutes = 0; minutes < 10; ++minutes) {
        machine->clock().advance(60'000'000);
        slice();
    }
    EXPECT_FALSE(covered(mark)) << "still shown ten minutes later";

    const std::string longOne = "Long " + std::string(200, 'm');
    mark = stage.drawn.size();
    message(longOne);
    std::vector<std::string> texts = textsFrom(mark);
    ASSERT_EQ(texts.size(), 1u);
    const std::string& cut = texts[0];
    EXPECT_EQ(cut, "Long...") << "cut after its last word that fits, with an ellipsis";
    // The field's face, drawn just before the text, holds the whole text.
    const Drawn* text = lastText(cut, mark);
    const Drawn* face = lastOp(GfxOp::Bar, mark);
    ASSERT_NE(face, nullptr);
    EXPECT_LT(face->step, text->step);
    EXPECT_GE(text->v[0], face->v[0]);
    EXPECT_LE(text->v[0] + int(cut.size()) * GLYPH_ADVANCE, face->v[2]);

    // Of many short words as many as fit: one more (three characters in place of none) would not.
    std::string words;
    for (int i = 0; i < 60; ++i) words += "mm ";
    mark = stage.drawn.size();
    message(words);
    texts = textsFrom(mark);
    ASSERT_EQ(texts.size(), 1u);
    const std::string& kept = texts[0];
    ASSERT_GT(kept.size(), 5u);
    EXPECT_EQ(kept.substr(kept.size() - 5), "mm...");
    const Drawn* keptText = lastText(kept, mark);
    EXPECT_LE(keptText->v[0] + int(kept.size()) * GLYPH_ADVANCE, face->v[2]);
    EXPECT_GT(keptText->v[0] + int(kept.size() + 3) * GLYPH_ADVANCE, face->v[2] - 6) << "as many words as fit";

    mark = stage.drawn.size();
    message("");
    EXPECT_TRUE(textsFrom(mark).empty());
    EXPECT_TRUE(covered(mark)) << "an empty message empties the field";
}

// The clock shows the time of day as HH:MM and costs a slice nothing else until the minute
// changes; then only the clock is drawn again. At midnight it starts again at 00:00.
TEST_F(DesktopTest, ClockShowsTheTimeOfDayAndIsDrawnAgainOnlyWhenTheMinuteChanges) {
    auto clockText = [this](uint64_t inSeconds) {
        const dos::TimeOfDay t = machine->clock().timeOfDay();
        // The minute of the day that many seconds from now, starting again at 1440. From 23:59:30
        // with 30 seconds to go: 1439 and 60/60 make 1440, which gives 0 and the text "00:00".
        const uint64_t minute = (t.hour * 60u + t.minute + (t.second + inSeconds) / 60u) % (24u * 60u);
        char text[8];
        std::snprintf(text, sizeof text, "%02u:%02u", unsigned(minute / 60u), unsigned(minute % 60u));
        return std::string(text);
    };
    const std::string now = clockText(0);
    startDesktop();
    const Drawn* clock = lastText(now);
    ASSERT_NE(clock, nullptr) << now;
    ASSERT_NE(lastText("Shut down"), nullptr);
    const int shutDownX = lastText("Shut down")->v[0];
    const int clockX = clock->v[0];
    EXPECT_LT(clockX, shutDownX) << "just before the shut-down button";
    EXPECT_GT(clockX, stage.maxX / 2);

    // From 1 to 60: at second 0 a whole minute is still to go. The clock is first moved to one
    // second before the change and later over it.
    const uint64_t toNextMinute = 60 - machine->clock().timeOfDay().second;
    const std::string next = clockText(toNextMinute);
    machine->clock().advance((toNextMinute - 1) * 1'000'000);
    size_t mark = stage.drawn.size();
    const size_t functions = stage.functions.size();
    slice();
    slice();
    EXPECT_EQ(stage.drawn.size(), mark) << "nothing drawn within the minute";
    const std::vector<int> asked(stage.functions.begin() + long(functions), stage.functions.end());
    // Function 9 tells whether the pointer is shown, which the desktop needs before it draws. A
    // slice without anything to draw should not spend a call on it.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 9), 0) << "not even the pointer asked about";

    machine->clock().advance(1'000'000);
    mark = stage.drawn.size();
    slice();
    EXPECT_EQ(textsFrom(mark), std::vector<std::string>{next});
    for (size_t i = mark; i < stage.drawn.size(); ++i) {
        const Drawn& d = stage.drawn[i];
        // Bars and lines carry their left edge in v[0] and their right one in v[2]; other
        // operations have other values there and are passed over.
        if (d.op != GfxOp::Bar && d.op != GfxOp::Line) continue;
        EXPECT_GE(d.v[0], clockX - 20) << "only the clock";
        EXPECT_LT(d.v[2], shutDownX - 5) << "only the clock";
    }
    mark = stage.drawn.size();
    slice();
    EXPECT_EQ(stage.drawn.size(), mark) << "once";

    const dos::TimeOfDay t = machine->clock().timeOfDay();
    // Whole hours and minutes still to come, then the rest of this minute: at 22:58:40 that is (60
    // + 1) * 60 + 20, or 3680 seconds.
    const uint64_t toMidnight = ((23u - t.hour) * 60u + (59u - t.minute)) * 60u + (60u - t.second);
    machine->clock().advance(toMidnight * 1'000'000);
    mark = stage.drawn.size();
    slice();
    EXPECT_EQ(textsFrom(mark), std::vector<std::string>{"00:00"});
}

TEST_F(DesktopTest, HiddenPointerStaysHiddenWhileTheDesktopDraws) {
    stage.pointerShown = false;
    startDesktop();
    openMenu();
    clickAt(stage.maxX / 2, stage.maxY / 4);
    announce("Alpha", 0x93);
    // Functions 3 and 4 hide and show the pointer. Calling 4 after drawing would show a pointer
    // that somebody else had hidden, so with a hidden one neither may be called.
    EXPECT_EQ(std::count(stage.functions.begin(), stage.functions.end(), 3), 0);
    EXPECT_EQ(std::count(stage.functions.begin(), stage.functions.end(), 4), 0);
}

TEST_F(DesktopTest, UnloadFreesTheOpenMenusAreaAndGivesTheMemoryBack) {
    startDesktop();
    openMenu();
    uint16_t handle = lastOp(GfxOp::SaveArea)->handle;
    size_t mark = stage.drawn.size();
    event(EV_UNLOAD);
    ASSERT_EQ(count(GfxOp::FreeArea, mark), 1u);
    EXPECT_EQ(uint16_t(lastOp(GfxOp::FreeArea)->v[0]), handle);
    EXPECT_EQ(machine->xms()->liveHandles(), blocksBefore);
    // The program itself must be gone from memory as well, not only the block of its menu.
    EXPECT_EQ(machine->programs().loadedImages(), 0u);
}

TEST_F(DesktopTest, UnloadLeavesAMenuBlockAloneThatIsGoneAlready) {
    startDesktop();
    openMenu();
    // The block is freed behind the desktop's back. It has to notice, because its old handle may
    // by then belong to another program.
    xmsCall(XMS_FREE, lastOp(GfxOp::SaveArea)->handle);
    size_t mark = stage.drawn.size();
    event(EV_UNLOAD);
    EXPECT_EQ(count(GfxOp::FreeArea, mark), 0u);
}

TEST_F(DesktopTest, RedrawPaintsAllAgainAndDropsAnOpenMenu) {
    startDesktop();
    announce("Alpha", 0x93);
    openMenu();
    size_t mark = stage.drawn.size();
    event(EV_REDRAW);
    EXPECT_TRUE(paintedWholeScreen(mark));
    EXPECT_NE(lastText("Alpha", mark), nullptr);
    EXPECT_EQ(count(GfxOp::PutArea, mark), 0u) << "painted over, not put back";
    EXPECT_EQ(machine->xms()->liveHandles(), blocksBefore);
    // A redraw sent to the desktop is for its own picture; it does not pass the event on to the
    // programs.
    EXPECT_TRUE(stage.forwarded.empty());
}

struct LookCase {
    const char* name;
    std::map<std::string, std::string> keys; // entry names of [Desktop] and their values
    int background;
    // The lines are looked for by this colour. In the cases without a pattern it serves to show
    // that no line of that colour was drawn.
    int lineColour;               // the pattern's colour
    int rowPeriod, columnPeriod;  // 0: no lines that way
    int barFace;
    std::vector<std::string> log; // the look's lines
};

void PrintTo(const LookCase& c, std::ostream* out) { *out << c.name; }

class DesktopLookTest : public DesktopTest, public ::testing::WithParamInterface<LookCase> {};

// The background, its pattern and the task bar's colour come from the desktop's keys; a key
// that is missing or empty keeps the default quietly, anything but a colour from 0 to 255 (or
// a pattern's name) keeps it with one log line.
TEST_P(DesktopLookTest, ColoursComeFromTheDesktopsKeys) {
    const LookCase& c = GetParam();
    for (const auto& [name, value] : c.keys) stage.registry[DESKTOP_KEY + name + ","] = value;
    startDesktop();
    const Drawn* background = backgroundBar();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->v[5], c.background);
    const int bottom = background->v[3];
    std::vector<int> rows, columns;
    // The pattern's lines, drawn as lines or as bars one pixel thin.
    for (const Drawn& d : stage.drawn) {
        // The colour stands at v[4] for a line and at v[5] for a bar. Another operation gets -1
        // and is skipped.
        const int colour = d.op == GfxOp::Line ? d.v[4] : d.op == GfxOp::Bar ? d.v[5] : -1;
        if (colour < 0 || colour != c.lineColour || d.step < background->step) continue;
        // A row runs over the whole width and a column from the top to the background's last row,
        // so a shorter line of the same colour elsewhere is not counted.
        if (d.v[1] == d.v[3] && d.v[0] == 0 && d.v[2] == stage.maxX) rows.push_back(d.v[1]);
        if (d.v[0] == d.v[2] && d.v[1] == 0 && d.v[3] == bottom) columns.push_back(d.v[0]);
    }
    auto every = [](int period, int last) {
        std::vector<int> at;
        // The first line lies one short of the period: 4 gives 3, 7, 11 and so on, and 8 gives 7,
        // 15, 23. A period of 0 gives an empty list.
        for (int v = period - 1; period > 0 && v <= last; v += period) at.push_back(v);
        return at;
    };
    EXPECT_EQ(rows, every(c.rowPeriod, bottom));
    EXPECT_EQ(columns, every(c.columnPeriod, stage.maxX));
    ASSERT_NE(taskBar(), nullptr);
    EXPECT_EQ(taskBar()->v[5], c.barFace);
    std::vector<std::string> lookLines;
    for (const std::string& line : stage.log)
        if (line.rfind("Desktop: the key ", 0) == 0) lookLines.push_back(line);
    EXPECT_EQ(lookLines, c.log);
}

constexpr int DEFAULT_BACKGROUND = 147, DEFAULT_PATTERN = 148, DEFAULT_BAR = 27;
INSTANTIATE_TEST_SUITE_P(
    Keys, DesktopLookTest,
    ::testing::Values(
        LookCase{"Defaults", {}, DEFAULT_BACKGROUND, DEFAULT_PATTERN, 0, 0, DEFAULT_BAR, {}},
        LookCase{"Colours", {{"Background Colour", "40"}, {"Task Bar Colour", "124"}}, 40, DEFAULT_PATTERN, 0, 0, 124, {}},
        LookCase{"BlanksAroundANumber", {{"Background Colour", "  7 "}}, 7, DEFAULT_PATTERN, 0, 0, DEFAULT_BAR, {}},
        LookCase{"EmptyKeepsTheDefault", {{"Background Colour", ""}}, DEFAULT_BACKGROUND, DEFAULT_PATTERN, 0, 0, DEFAULT_BAR, {}},
        LookCase{"BeyondAColour",
                 {{"Background Colour", "256"}, {"Task Bar Colour", "-3"}},
                 DEFAULT_BACKGROUND, DEFAULT_PATTERN, 0, 0, DEFAULT_BAR,
                 {"Desktop: the key Background Colour holds (256), not a colour from 0 to 255; its default is kept",
                  "Desktop: the key Task Bar Colour holds (-3), not a colour from 0 to 255; its default is kept"}},
        LookCase{"NotANumber",
                 {{"Background Colour", "12 blue"}},
                 DEFAULT_BACKGROUND, DEFAULT_PATTERN, 0, 0, DEFAULT_BAR,
                 {"Desktop: the key Background Colour holds (12 blue), not a colour from 0 to 255; its default is "
                  "kept"}},
        LookCase{"Stripes", {{"Background Pattern", "stripes"}, {"Pattern Colour", "33"}},
                 DEFAULT_BACKGROUND, 33, 4, 0, DEFAULT_BAR, {}},
        LookCase{"Grid", {{"Background Pattern", "GRID"}, {"Pattern Colour", "101"}, {"Background Colour", "99"}},
                 99, 101, 8, 8, DEFAULT_BAR, {}},
        LookCase{"UnknownPattern",
                 {{"Background Pattern", "Dots"}, {"Pattern Colour", "33"}},
                 DEFAULT_BACKGROUND, 33, 0, 0, DEFAULT_BAR,
                 {"Desktop: the key Background Pattern holds (Dots), not Solid, Stripes or Grid; its default is "
                  "kept"}}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

// The same desktop drawing through the real graphics driver, checked on the frame buffer.
class DesktopWithDriverTest : public DesktopTest {
protected:
    // Called from SetUp, so a derived class chooses the screen mode by overriding it.
    virtual const char* mode() const { return "640x480x256"; }
    void SetUp() override {
        DesktopTest::SetUp();
        // An ASSERT that fails in the base class returns only from the base class, so the failure
        // has to be asked about here before going on. The same goes for startDriver below.
        if (HasFatalFailure()) return;
        namespace fs = std::filesystem;
        fs::path from = fs::path(MORVEL_DRIVE) / "MORVEL/DATA/DRIVERS/GRAPH";
        fs::path to = drive / "MORVEL/DATA/DRIVERS/GRAPH";
        fs::create_directories(to);
        for (const char* file : {"VGA.EXE", graph::FONT_FILE_SMALL, graph::FONT_FILE_LARGE})
            fs::copy_file(from / file, to / file);
        // Has to stand in the registry before the driver is started and initialised.
        stage.registry[graph::MODE_KEY] = mode();
        startDriver();
        if (HasFatalFailure()) return;
        // With the real driver answering, these no longer go to the desktop; the fixture's helpers
        // still use them, so they are set to the real size.
        stage.maxX = dos::screenWidth() - 1;
        stage.maxY = dos::screenHeight() - 1;
        // Counted again, so that blocks the driver may hold for itself are not blamed on the
        // desktop.
        blocksBefore = machine->xms()->liveHandles();
        // Starting the driver has changed the directory, and the desktop is started by its bare
        // name too.
        ASSERT_EQ(dos::changeDirectory("C:\\DESKTOP"), DosError::None);
        startDesktop();
    }

    void startDriver() {
        ASSERT_EQ(dos::changeDirectory("C:\\MORVEL\\DATA\\DRIVERS\\GRAPH"), DosError::None);
        box().code = VEC_GRAPHICS;
        resetCursor();
        pushString("3.11");
        ASSERT_EQ(writeHandover(record), DosError::None);
        dos::ExecResult result;
        ASSERT_EQ(dos::exec("VGA.EXE", result), DosError::None);
        ASSERT_EQ(result.kind, dos::ExitKind::Resident);
        realDriver = dos::getVector(VEC_GRAPHICS);
        dos::setVector(VEC_GRAPHICS, dos::codeAddress(standInDriver));
        ASSERT_EQ(gfxInit(), 1);
    }

    // The frame buffer holds one byte for each pixel, row after row, so these are colour numbers
    // and not the colours seen.
    uint8_t at(int x, int y) const { return dos::frameBuffer()[long(y) * dos::screenWidth() + x]; }
    std::vector<uint8_t> screen() const {
        const uint8_t* fb = dos::frameBuffer();
        return std::vector<uint8_t>(fb, fb + long(dos::screenWidth()) * dos::screenHeight());
    }
};

class DesktopOnScreenTest : public DesktopWithDriverTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* mode() const override { return GetParam(); }
};

// On the 640 x 480 screen: the task buttons' places, and the colours of the default look.
class DesktopTaskButtonTest : public DesktopWithDriverTest {
protected:
    // The slots begin 111 pixels apart and are 107 wide, so 4 pixels of the bar show between two
    // buttons. The first covers columns 71 to 177.
    static constexpr int SLOT_X[3] = {71, 182, 293};
    static constexpr int SLOT_TOP = 455, SLOT_BOTTOM = 476, SLOT_WIDTH = 107;
    static constexpr uint8_t FACE = 27, RAISED_EDGE = 30, SUNKEN_EDGE = 18, TEXT = 0, DIM_TEXT = 22;
    // An icon of the program's own: every column its own run of colours, a transparent
    // diagonal, so that a picture turned or mirrored shows.
    static uint8_t iconPixel(int col, int row) {
        // The colours run from 32 to 91. The steps differ by direction, 5 for a column and 3 for a
        // row, so column 1 row 0 is 37 and column 0 row 1 is 35.
        return col == row ? TRANSPARENT_COLOUR : uint8_t(32 + (col * 5 + row * 3) % 60);
    }
    uint16_t iconBlock(uint8_t (*pixel)(int, int)) {
        const uint16_t handle = xmsCall(XMS_ALLOCATE, 1);
        // Fills the block directly, without a move, so the manager's count of moves is left to the
        // desktop.
        auto* bytes = const_cast<uint8_t*>(machine->xms()->blockBytes(handle));
        for (int col = 0; col < 16; ++col)
            for (int row = 0; row < 16; ++row) bytes[col * 16 + row] = pixel(col, row);
        return handle;
    }
    void announceWithIcon(const std::string& name, uint8_t vector, uint16_t icon) {
        resetCursor();
        pushString(name.c_str());
        pushValue(vector);
        pushValue(icon);
        event(EV_PROGRAM_STARTED);
    }
    // The icon's top left corner in slot i: a pressed button shows it a pixel further.
    static std::pair<int, int> iconAt(int slot, bool pressed) {
        const int shift = pressed ? 1 : 0;
        // In the first slot the corner is at (75,458) when the button is raised and at (76,459)
        // when it is pressed.
        return {SLOT_X[slot] + 4 + shift, SLOT_TOP + 3 + shift};
    }
    // Compares the icon on the screen with its source and describes the first pixel that is wrong;
    // an empty string means that all 256 are right. Where the source is transparent the face of
    // the button must show.
    std::string iconFault(int slot, bool pressed, uint8_t (*pixel)(int, int)) const {
        const auto [x, y] = iconAt(slot, pressed);
        for (int col = 0; col < 16; ++col)
            for (int row = 0; row < 16; ++row) {
                const uint8_t want = pixel(col, row) == TRANSPARENT_COLOUR ? FACE : pixel(col, row);
                if (at(x + col, y + row) != want)
                    return "column " + std::to_string(col) + " row " + std::to_string(row) + ": " +
                           std::to_string(at(x + col, y + row)) + " instead of " + std::to_string(want);
            }
        return "";
    }
    // The top edge of a raised button is lit, of a pressed one shaded.
    uint8_t topEdge(int slot) const { return at(SLOT_X[slot] + SLOT_WIDTH / 2, SLOT_TOP); }
    // Counts the pixels of one colour where the name stands. In the first slot it looks at columns
    // 96 to 174, beyond the icon, which ends at column 91 at the latest, and keeps clear of the
    // button's edges.
    int countInName(int slot, uint8_t colour) const {
        int n = 0;
        for (int y = SLOT_TOP + 2; y <= SLOT_BOTTOM - 2; ++y)
            for (int x = SLOT_X[slot] + 25; x <= SLOT_X[slot] + SLOT_WIDTH - 4; ++x) n += at(x, y) == colour;
        return n;
    }
};

TEST_P(DesktopOnScreenTest, FillsTheWorkAreaInOneColourWithTheTaskBarBelowIt) {
    ASSERT_EQ(stage.workAreas.size(), 1u);
    // The last row of the work area as the desktop reported it, so the test also shows that the
    // report agrees with what was painted.
    int bottom = stage.workAreas[0][3];
    uint8_t background = at(0, 0);
    EXPECT_NE(background, 0);
    long differing = 0;
    for (int y = 0; y <= bottom; ++y)
        for (int x = 0; x <= stage.maxX; ++x) differing += at(x, y) != background;
    EXPECT_EQ(differing, 0);
    std::vector<uint8_t> colours;
    for (int y = bottom + 1; y <= stage.maxY; ++y)
        for (int x = 0; x <= stage.maxX; ++x) colours.push_back(at(x, y));
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    EXPECT_EQ(std::count(colours.begin(), colours.end(), background), 0) << "the task bar is painted all over";
    EXPECT_GE(colours.size(), 3u) << "face, edges and labels";
}

TEST_P(DesktopOnScreenTest, MenuDrawnOverTheScreenPutsItBackExactlyOnClosing) {
    std::vector<uint8_t> before = screen();
    openMenu();
    // Makes sure that the menu did change the screen; otherwise the comparison after closing would
    // prove nothing.
    EXPECT_NE(screen(), before);
    EXPECT_NE(lastText("Button Demo"), nullptr);
    clickAt(stage.maxX / 2, stage.maxY / 4);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(machine->xms()->liveHandles(), blocksBefore);
}

INSTANTIATE_TEST_SUITE_P(Modes, DesktopOnScreenTest,
                         ::testing::Values("640x480x256", "800x600x256", "1024x768x256", "640x480x16"));

// The icon block is read once, when the button comes: the program gives its block back when
// it ends, and the handle may name someone else's block by then.
TEST_F(DesktopTaskButtonTest, ButtonShowsTheProgramsIconAsItWasWhenItCame) {
    const uint16_t block = iconBlock(iconPixel);
    announceWithIcon("Alpha", A, block);
    // A program just announced is in front, so its button is pressed and its icon stands one pixel
    // further.
    EXPECT_EQ(iconFault(0, true, iconPixel), "");
    xmsCall(XMS_FREE, block);
    // Another block in one plain colour, which may be given the handle just freed. A desktop that
    // read the block again would show this colour.
    const uint16_t other = iconBlock([](int, int) { return uint8_t(40); });
    const uint64_t moves = machine->xms()->moveCount();
    event(EV_REDRAW);
    EXPECT_EQ(iconFault(0, true, iconPixel), "") << "block " << block << ", then " << other;
    EXPECT_EQ(machine->xms()->moveCount(), moves) << "drawing reads no block";
}

// The 3.09 library writes the values from the text's zero byte on: the icon block that
// follows the vector is read from there as well.
TEST_F(DesktopTaskButtonTest, OlderLibrarysIconIsReadWhereItsValuesStand) {
    const uint16_t block = iconBlock(iconPixel);
    resetCursor();
    pushString("Sliders");
    // Back onto the text's zero, so the vector begins there and the icon's handle right behind it,
    // one byte earlier than in the usual layout.
    currentMailbox()->cursor -= 1;
    pushValue(A);
    pushValue(block);
    event(EV_PROGRAM_STARTED);
    EXPECT_EQ(iconFault(0, true, iconPixel), "");
}

// Handle 0, or a block the XMS manager does not know: the desktop's own picture of a
// program, and no move at all (a move with handle 0 would read conventional memory).
TEST_F(DesktopTaskButtonTest, ProgramWithoutAUsableIconGetsTheDesktopsPictureOfAProgram) {
    for (const uint16_t icon : {uint16_t(0), uint16_t(0x777)}) {
        SCOPED_TRACE(icon);
        const uint64_t moves = machine->xms()->moveCount();
        announceWithIcon("Plain", A, icon);
        EXPECT_EQ(machine->xms()->moveCount(), moves);
        const auto [x, y] = iconAt(0, true);
        // The checks that follow name points by their distance from the icon's corner: a few
        // pixels, each from another part of the picture, are enough to tell it from an empty or a
        // mirrored one.
        EXPECT_EQ(at(x, y), FACE) << "a transparent corner";
        EXPECT_EQ(at(x + 1, y + 1), 17) << "the frame";
        EXPECT_EQ(at(x + 2, y + 2), 150) << "the title bar";
        EXPECT_EQ(at(x + 13, y + 2), 29) << "the close box on the right";
        EXPECT_EQ(at(x + 2, y + 7), 31) << "the client area";
        // The button goes before the next round, so that the second program gets the first slot
        // again.
        programEnded(A);
        slice();
    }
}

// The front program's button is pressed, the others raised; a hidden program's name is
// dimmed, and its button raised.
TEST_F(DesktopTaskButtonTest, PressedLookFollowsTheFrontAndAHiddenNameIsDimmed) {
    announceWithIcon("Alpha", A, 0);
    announceWithIcon("Beta", B, 0);
    EXPECT_EQ(topEdge(0), RAISED_EDGE);
    EXPECT_EQ(topEdge(1), SUNKEN_EDGE);
    // The third slot has no program, so the same point shows the plain bar, neither lit nor
    // shaded.
    EXPECT_EQ(topEdge(2), FACE) << "no button";
    clickOn("Alpha");
    EXPECT_EQ(topEdge(0), SUNKEN_EDGE);
    EXPECT_EQ(topEdge(1), RAISED_EDGE);
    clickOn("Alpha"); // in front: hides, Beta comes in front
    EXPECT_EQ(topEdge(0), RAISED_EDGE);
    EXPECT_EQ(topEdge(1), SUNKEN_EDGE);
    // More than ten pixels of one colour and none of the other: the name is drawn in the dimmed
    // colour alone, not over an older one in black.
    EXPECT_GT(countInName(0, DIM_TEXT), 10);
    EXPECT_EQ(countInName(0, TEXT), 0);
    EXPECT_GT(countInName(1, TEXT), 10);
    EXPECT_EQ(countInName(1, DIM_TEXT), 0);
}

// A button that goes leaves the bar's face; the message and the clock are sunken fields.
TEST_F(DesktopTaskButtonTest, EndedProgramsButtonLeavesThePlainBar) {
    const std::vector<uint8_t> before = screen();
    announceWithIcon("Alpha", A, iconBlock(iconPixel));
    EXPECT_NE(screen(), before);
    programEnded(A);
    // The button is taken away when the bar is painted in the next slice, not by the event itself,
    // so the screen is compared after it.
    slice();
    EXPECT_EQ(screen(), before);
}


// The screen saver, with its keys in the desktop's section and the kernel's idle time.
class DesktopSaverTest : public DesktopTest {
protected:
    void useSaver(const std::string& on, const std::string& minutes, const std::string& picture) {
        stage.registry[DESKTOP_KEY + "Screen Saver,"] = on;
        stage.registry[DESKTOP_KEY + "Saver Minutes,"] = minutes;
        stage.registry[DESKTOP_KEY + "Saver Picture,"] = picture;
    }
    // A slice after `seconds` without input.
    void idleFor(int seconds) {
        stage.idleSeconds = seconds;
        slice();
    }
    // The saver's bar over the whole screen in black, from `from` on.
    const Drawn* blackScreen(size_t from) const {
        for (size_t i = from; i < stage.drawn.size(); ++i) {
            const Drawn& d = stage.drawn[i];
            if (d.op == GfxOp::Bar && d.v[0] == 0 && d.v[1] == 0 && d.v[2] == stage.maxX && d.v[3] == stage.maxY &&
                d.v[5] == 0)
                return &d;
        }
        return nullptr;
    }
    static constexpr int SAVER_WINDOW = 5 | WINDOW_TAKES_EVERY_PRESS;
};

// Whether the saver has started after a slice that many seconds idle, by the keys' values; a
// value that is not one keeps the default (off, 5 minutes) with a log line.
TEST_F(DesktopSaverTest, StartsAfterItsMinutesByItsKeys) {
    struct Case {
        const char* on;
        const char* minutes;
        int seconds;
        bool starts;
        const char* logged;
    };
    const Case cases[] = {
        {"On", "2", 119, false, nullptr},
        {"On", "2", 120, true, nullptr},
        {" on ", "60", 3600, true, nullptr},
        {"On", "60", 3599, false, nullptr},
        {"Off", "1", 65000, false, nullptr},
        {"", "1", 600, false, nullptr},
        {"On", "", 299, false, nullptr},
        {"On", "", 300, true, nullptr},
        {"On", "0", 299, false, "Desktop: the key Saver Minutes holds (0), not a number of minutes from 1 to 60; its "
                                 "default is kept"},
        {"Yes", "1", 600, false, "Desktop: the key Screen Saver holds (Yes), not On or Off; its default is kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.on) + " " + c.minutes + " " + std::to_string(c.seconds));
        stage = Stage{};
        useSaver(c.on, c.minutes, "Blank");
        startDesktop();
        idleFor(c.seconds);
        EXPECT_EQ(!stage.shown.empty(), c.starts);
        EXPECT_EQ(blackScreen(0) != nullptr, c.starts);
        const bool logged = c.logged != nullptr &&
                            std::find(stage.log.begin(), stage.log.end(), std::string(c.logged)) != stage.log.end();
        EXPECT_EQ(logged, c.logged != nullptr) << (c.logged ? c.logged : "");
        event(EV_UNLOAD);
    }
}

// Started, the saver is a window in front of everything that takes every press, the pointer
// hidden before the screen goes black; nothing of the desktop draws over it, not the clock nor
// a message; a key and the next input end it: the key taken and not acted on, the window gone,
// everything painted anew and the pointer shown again.
TEST_F(DesktopSaverTest, TakesTheScreenAndGivesItBackOnTheNextInputWhichDoesNothingElse) {
    useSaver("On", "1", "Blank");
    startDesktop();
    announce("Alpha", 0x93);
    stage.inputs = 700;
    idleFor(59);
    ASSERT_TRUE(stage.shown.empty());
    const size_t mark = stage.drawn.size();
    idleFor(60);
    ASSERT_EQ(stage.shown.size(), 1u);
    EXPECT_EQ(stage.shown[0], (std::array<int, 5>{SAVER_WINDOW, 0, 0, 639, 479}));
    const Drawn* black = blackScreen(mark);
    ASSERT_NE(black, nullptr);
    EXPECT_LT(stepOf("k120"), black->step) << "in the stack before it draws";
    EXPECT_LT(stepOf("k129"), black->step) << "the kernel told that every key only wakes it";
    EXPECT_EQ(stage.saverShown, std::vector<int>{1});
    EXPECT_FALSE(stage.pointerShown);

    const size_t still = stage.drawn.size();
    for (int minute = 0; minute < 3; ++minute) {
        machine->clock().advance(60'000'000);
        idleFor(120 + 60 * minute);
    }
    resetCursor();
    pushString("Backup done");
    event(EV_DESKTOP_MESSAGE);
    EXPECT_EQ(stage.drawn.size(), still) << "neither the clock nor the message over the saver";
    EXPECT_TRUE(stage.forwarded.empty()) << "no program asked to draw";

    pressKey(0, 59); // F1, the about box where the desktop reads keys
    stage.inputs = 701;
    const size_t ended = stage.drawn.size();
    stage.functions.clear();
    idleFor(0);
    EXPECT_EQ(stage.gone, std::vector<int>{5});
    EXPECT_EQ(stage.saverShown, (std::vector<int>{1, 0})) << "the kernel's keys its own again";
    EXPECT_TRUE(stage.keys.empty()) << "the key is taken";
    EXPECT_TRUE(paintedWholeScreen(ended));
    EXPECT_NE(lastText("Backup done", ended), nullptr) << "the message that came meanwhile";
    EXPECT_EQ(stage.forwarded, (std::vector<std::pair<int, int>>{{0x93, EV_REDRAW}})) << "the program drawn again";
    EXPECT_TRUE(stage.pointerShown);
    EXPECT_EQ(stage.functions.back(), 4) << "the pointer shown last";
    idleFor(1);
    idleFor(2);
    EXPECT_EQ(lastText("About Morvel", ended), nullptr) << "the key that ended it opened nothing";
    EXPECT_EQ(stage.shown.size(), 1u) << "and it does not start again before its minutes";
}

// A program that ends under the saver puts back what its window covered: the saver paints
// itself again. A redraw of the desktop paints the saver, not the desktop.
TEST_F(DesktopSaverTest, PaintsItselfAgainOverWhatAnEndingProgramPutBack) {
    useSaver("On", "1", "Blank");
    startDesktop();
    announce("Alpha", 0x93);
    idleFor(60);
    programEnded(0x93);
    size_t mark = stage.drawn.size();
    idleFor(61);
    EXPECT_NE(blackScreen(mark), nullptr);
    EXPECT_FALSE(paintedWholeScreen(mark));
    mark = stage.drawn.size();
    idleFor(62);
    EXPECT_EQ(stage.drawn.size(), mark) << "once";
    event(EV_REDRAW);
    EXPECT_NE(blackScreen(mark), nullptr);
    EXPECT_EQ(backgroundBar(mark), nullptr);
    event(EV_UNLOAD);
    EXPECT_EQ(stage.saverShown, (std::vector<int>{1, 0})) << "ended under the saver, the kernel's keys its own again";
}

// The bouncing box: drawn where it starts in red; every 50 ms of the time of day it takes a
// step, its old place made black first; within the 50 ms nothing is drawn.
TEST_F(DesktopSaverTest, TheBoxStepsEveryFiftyMilliseconds) {
    useSaver("On", "1", "Bouncing Box");
    startDesktop();
    idleFor(60);
    const Drawn* first = lastOp(GfxOp::Bar);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->v, (std::vector<int>{249, 183, 288, 222, 1, 39}));
    size_t mark = stage.drawn.size();
    machine->clock().advance(40'000);
    idleFor(60);
    EXPECT_EQ(stage.drawn.size(), mark) << "40 ms";
    machine->clock().advance(10'000);
    idleFor(60);
    ASSERT_EQ(count(GfxOp::Bar, mark), 2u);
    EXPECT_EQ(stage.drawn[mark].v, (std::vector<int>{249, 183, 288, 222, 1, 0})) << "the old place black";
    EXPECT_EQ(lastOp(GfxOp::Bar)->v, (std::vector<int>{253, 187, 292, 226, 1, 39}));
}

// Graphics Settings' Apply tells the desktop the look changed: the saver's keys are read again.
TEST_F(DesktopSaverTest, ReadsItsKeysAgainWhenTheLookChanged) {
    useSaver("Off", "1", "Blank");
    startDesktop();
    idleFor(600);
    EXPECT_TRUE(stage.shown.empty());
    useSaver("On", "10", "Blank");
    event(EV_LOOK_CHANGED);
    idleFor(599);
    EXPECT_TRUE(stage.shown.empty());
    idleFor(600);
    EXPECT_EQ(stage.shown.size(), 1u);
}

} // namespace
