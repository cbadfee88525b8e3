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
#include <vector>

#include "env/graph/FontFile.h"
#include "env/graph/Modes.h"
#include "host/Clock.h"
#include "host/Machine.h"
#include "host/Programs.h"
#include "host/XmsManager.h"
#include "lib/GraphicsClient.h"
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "platform/Video.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"
#include "tests/host/MachineFixture.h"

using namespace morvel;
using dos::DosError;

namespace {

constexpr uint8_t DESKTOP = VEC_FIRST_PROGRAM;
constexpr int GLYPH_ADVANCE = 6;      // the stand-in driver's advance for every character
constexpr uint8_t REUSED = 'Z';    // what a stand-in leaves in the parameter area
constexpr uint8_t XMS_ALLOCATE = 0x09;
constexpr uint8_t XMS_FREE = 0x0A;
const std::string DESKTOP_KEY = "[HKEY_LOCAL_MACHINE]|[Desktop],";

struct Drawn {
    GfxOp op;
    std::vector<int> v; // signed, as the driver reads coordinates
    std::string text;
    uint16_t handle = 0; // the block a save answered
    size_t step = 0;     // its place in Stage::order
};

// What both stand-ins know and saw. Handlers are plain functions, so it is one global.
struct Stage {
    std::map<std::string, std::string> registry;
    int maxX = 639, maxY = 479;
    int16_t x = 0, y = 0;
    uint16_t clicked = 0;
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
};
Stage stage;

uint8_t* raw() { return reinterpret_cast<uint8_t*>(currentMailbox()); }

struct Reply {
    std::optional<std::string> text;
    std::vector<int> values;
};

// The parameter area is used up, then the results are pushed from byte 2.
void answer(const Reply& r) {
    std::memset(raw() + CURSOR_START, REUSED, AREA_END - CURSOR_START);
    resetCursor();
    if (r.text) pushString(r.text->c_str());
    for (int v : r.values) pushValue(v);
}

std::string missingKeyText(const std::string& keyPath) {
    std::string name = keyPath.substr(keyPath.find(',')); // ",Title3,"
    return "Subfunction " + name + "= not found in registery";
}

Reply kernelFunction(uint8_t fn) {
    switch (fn) {
    case 3: stage.pointerShown = false; return {};
    case 4: stage.pointerShown = true; return {};
    case 9: return {{}, {stage.pointerShown ? 1 : 0}};
    case 15: stage.log.emplace_back(popString()); return {};
    case 21: return {{}, {stage.clicked}};
    case 37: {
        std::array<int, 4> area;
        for (int& v : area) v = int16_t(popValue());
        stage.workAreas.push_back(area);
        return {};
    }
    case 42: return {{}, {stage.x, stage.y, stage.pointerShown ? 1 : 0, stage.leftDown, 0}};
    case 48:
        stage.started.emplace_back(popString());
        if (stage.duringStart) stage.duringStart();
        return {};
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
    if (m->target != VEC_KERNEL) {
        stage.forwarded.emplace_back(m->target, m->code);
        stage.order.push_back("f" + std::to_string(m->target));
        answer({});
        return;
    }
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

bool drawsOnScreen(GfxOp op) {
    switch (op) {
    case GfxOp::Bar: case GfxOp::Line: case GfxOp::PutPixel: case GfxOp::SaveArea: case GfxOp::PutArea:
    case GfxOp::Rectangle: case GfxOp::Text: return true;
    default: return false;
    }
}

void readParameters(Drawn& d) {
    auto values = [&d](int n) {
        for (int i = 0; i < n; ++i) d.v.push_back(int16_t(popValue()));
    };
    switch (d.op) {
    case GfxOp::Bar: values(6); break;
    case GfxOp::Line: case GfxOp::Rectangle: values(5); break;
    case GfxOp::PutPixel: case GfxOp::PutArea: values(3); break;
    case GfxOp::SaveArea: values(4); break;
    case GfxOp::FreeArea: values(1); break;
    case GfxOp::Text:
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
    case GfxOp::SaveArea: return {{}, {stage.noBlockToSave ? 0 : xmsCall(XMS_ALLOCATE, 1)}};
    case GfxOp::FreeArea:
        if (blockLives(uint16_t(d.v[0]))) xmsCall(XMS_FREE, uint16_t(d.v[0]));
        return {};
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
    if (d.op == GfxOp::SaveArea) d.handle = popValue();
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
        stage = Stage{};
        putSystemMenu();
        record = dos::farMalloc(sizeof(SharedRecord));
        SharedRecord* shared = dos::farObject<SharedRecord>(record);
        shared->mailbox = dos::farMalloc(sizeof(Mailbox));
        shared->scratch = dos::farMalloc(SCRATCH_BYTES);
        useMailbox(dos::farObject<Mailbox>(shared->mailbox));
        dos::setVector(VEC_KERNEL, dos::codeAddress(standInKernel));
        dos::setVector(VEC_GRAPHICS, dos::codeAddress(standInDriver));
        ASSERT_EQ(dos::changeDirectory("C:\\DESKTOP"), DosError::None);
        blocksBefore = machine->xms()->liveHandles();
    }
    void TearDown() override {
        EXPECT_EQ(stage.drawnWithPointerShown, 0) << "drawn under a shown pointer";
        useMailbox(nullptr);
        realDriver = {};
        stage = Stage{};
        MachineTest::TearDown();
    }

    Mailbox& box() { return *currentMailbox(); }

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

    void event(uint8_t code) {
        box().code = code;
        simulateInterrupt(DESKTOP);
    }
    void slice() { event(EV_SLICE); }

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
        clickAt(t->v[0] + 2, t->v[1] - 3);
    }
    void openMenu() { clickOn("Programs"); }

    const Drawn* lastText(const std::string& text, size_t from = 0) const {
        for (size_t i = stage.drawn.size(); i > from; --i)
            if (stage.drawn[i - 1].op == GfxOp::Text && stage.drawn[i - 1].text == text) return &stage.drawn[i - 1];
        return nullptr;
    }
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
    const Drawn* wholeScreenBar(size_t from = 0) const {
        for (size_t i = from; i < stage.drawn.size(); ++i) {
            const Drawn& d = stage.drawn[i];
            if (d.op == GfxOp::Bar && d.v[0] == 0 && d.v[1] == 0 && d.v[2] == stage.maxX && d.v[3] == stage.maxY)
                return &d;
        }
        return nullptr;
    }
    bool paintedWholeScreen(size_t from = 0) const { return wholeScreenBar(from) != nullptr; }
    // The full-width bar along the bottom edge.
    const Drawn* taskBar() const {
        for (const Drawn& d : stage.drawn)
            if (d.op == GfxOp::Bar && d.v[0] == 0 && d.v[2] == stage.maxX && d.v[3] == stage.maxY && d.v[1] > 0)
                return &d;
        return nullptr;
    }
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
    event(EV_INFO);
    resetCursor();
    EXPECT_STREQ(popString().text, "Morvel Desktop");
    EXPECT_EQ(popValue(), DESKTOP);
    EXPECT_EQ(popValue(), 0) << "no icon";
}

// The screen sizes the driver offers.
class DesktopScreenTest : public DesktopTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(DesktopScreenTest, PaintsTheScreenAndPutsTheWorkAreaAboveTheTaskBar) {
    std::tie(stage.maxX, stage.maxY) = GetParam();
    startDesktop();
    EXPECT_TRUE(paintedWholeScreen());
    const Drawn* bar = taskBar();
    ASSERT_NE(bar, nullptr);
    int top = bar->v[1];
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
    EXPECT_LT(menu->v[0], stage.maxX / 4);
    EXPECT_GT(shutDown->v[0], stage.maxX * 3 / 4);
    EXPECT_LE(shutDown->v[0] + int(shutDown->text.size()) * GLYPH_ADVANCE, stage.maxX);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, DesktopScreenTest,
                         ::testing::Values(std::pair{639, 479}, std::pair{799, 599}, std::pair{1023, 767}));

struct MenuCase {
    const char* name;
    std::vector<int> entries; // numbers N with a TitleN and a ProgramN key
    std::vector<int> withoutProgram;
    std::vector<std::string> shown;
    std::string lastKeyAsked;
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class DesktopMenuTest : public DesktopTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(DesktopMenuTest, ListsTheRegistryTitlesUpToTheFirstMissingKey) {
    const MenuCase& c = GetParam();
    stage.registry.clear();
    for (int n : c.entries) putEntry(n, "Title " + std::to_string(n), "P\\" + std::to_string(n) + ".EXE");
    for (int n : c.withoutProgram) stage.registry.erase(DESKTOP_KEY + "Program" + std::to_string(n) + ",");
    startDesktop();
    ASSERT_FALSE(stage.keysAsked.empty());
    EXPECT_EQ(stage.keysAsked.back(), DESKTOP_KEY + c.lastKeyAsked);
    size_t mark = stage.drawn.size();
    openMenu();
    if (c.shown.empty()) {
        EXPECT_EQ(count(GfxOp::SaveArea, mark), 0u) << "no menu without programs";
        return;
    }
    ASSERT_EQ(count(GfxOp::SaveArea, mark), 1u);
    EXPECT_EQ(textsFrom(mark), c.shown);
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
                 "Program9,"}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, PathTooLongForTheKernelIsLeftOutWithALogLine) {
    putEntry(2, "Far Away", std::string(120, 'A') + ".EXE");
    startDesktop();
    size_t mark = stage.drawn.size();
    openMenu();
    std::vector<std::string> texts = textsFrom(mark);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Far Away"), 0);
    EXPECT_EQ(texts.size(), 5u) << "the entries after it are kept";
    EXPECT_NE(std::find(stage.log.begin(), stage.log.end(),
                        "Desktop: the path of program 2 is longer than 99 characters"),
              stage.log.end());
}

TEST_F(DesktopTest, ClickOnAnEntryPutsTheScreenBackThenStartsThatProgram) {
    startDesktop();
    openMenu();
    ASSERT_NE(lastOp(GfxOp::SaveArea), nullptr);
    const Drawn saved = *lastOp(GfxOp::SaveArea);
    uint16_t handle = saved.handle;
    ASSERT_NE(handle, 0);
    clickOn("Did You Know");
    ASSERT_EQ(stage.started, std::vector<std::string>{"Programs\\DIDYOU\\DIDYOU.EXE"});
    EXPECT_LT(stepOf("g12"), stepOf("k48")) << "the menu is gone before the program draws";
    EXPECT_LT(stepOf("g19"), stepOf("k48"));
    const Drawn* put = lastOp(GfxOp::PutArea);
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(put->v, (std::vector<int>{saved.v[0], saved.v[1], handle}));
    EXPECT_EQ(uint16_t(lastOp(GfxOp::FreeArea)->v[0]), handle);
    EXPECT_EQ(machine->xms()->liveHandles(), blocksBefore);

    size_t mark = stage.drawn.size();
    event(EV_REDRAW);
    event(EV_UNLOAD);
    EXPECT_EQ(count(GfxOp::FreeArea, mark), 0u) << "the freed block's handle was cleared";
}

TEST_F(DesktopTest, ProgramAnnouncedDuringItsStartGetsItsButton) {
    startDesktop();
    stage.duringStart = [this] { announce("Did You Know", 0x93); };
    openMenu();
    size_t mark = stage.drawn.size();
    clickOn("Did You Know");
    const Drawn* button = lastText("Did You Know", mark);
    ASSERT_NE(button, nullptr);
    EXPECT_GT(button->v[1], taskBar()->v[1]) << "on the task bar";
    stage.duringStart = nullptr;
    clickOn("Did You Know");
    EXPECT_EQ(stage.forwarded, (std::vector<std::pair<int, int>>{{0x93, EV_REDRAW}}));
}

TEST_F(DesktopTest, ClickOutsideTheEntriesClosesTheMenuWithoutStarting) {
    startDesktop();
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
    stage.noBlockToSave = true;
    openMenu();
    size_t mark = stage.drawn.size();
    clickAt(stage.maxX / 2, stage.maxY / 4);
    EXPECT_EQ(count(GfxOp::PutArea, mark), 0u);
    EXPECT_EQ(count(GfxOp::FreeArea, mark), 0u);
    EXPECT_TRUE(paintedWholeScreen(mark));
    EXPECT_EQ(stage.forwarded, (std::vector<std::pair<int, int>>{{0x93, EV_REDRAW}}));
}

TEST_F(DesktopTest, ShutDownButtonAsksTheKernelToShutDownOnAClickOnly) {
    startDesktop();
    const Drawn* label = lastText("Shut down");
    ASSERT_NE(label, nullptr);
    stage.x = int16_t(label->v[0] + 2);
    stage.y = int16_t(label->v[1] - 3);
    slice(); // the pointer rests there, the kernel saw no click
    EXPECT_EQ(std::count(stage.functions.begin(), stage.functions.end(), 255), 0);
    clickOn("Shut down");
    EXPECT_EQ(std::count(stage.functions.begin(), stage.functions.end(), 255), 1);
}

TEST_F(DesktopTest, ReleaseBetweenItsSlicesCountsAsAClickWhenTheKernelsFlagIsGone) {
    startDesktop();
    const Drawn* label = lastText("Shut down");
    ASSERT_NE(label, nullptr);
    stage.x = int16_t(label->v[0] + 2);
    stage.y = int16_t(label->v[1] - 3);
    stage.leftDown = 1;
    slice(); // pressed
    EXPECT_EQ(std::count(stage.functions.begin(), stage.functions.end(), 255), 0);
    stage.leftDown = 0;
    slice(); // released during another program's slice: no click flag any more
    EXPECT_EQ(std::count(stage.functions.begin(), stage.functions.end(), 255), 1);
    slice();
    EXPECT_EQ(std::count(stage.functions.begin(), stage.functions.end(), 255), 1) << "one release, one click";
}

TEST_F(DesktopTest, AnnouncedProgramGetsAButtonNamedFromTheMailbox) {
    struct Case {
        std::string name;
        bool cut;
    };
    startDesktop();
    const Case cases[] = {{"Graphics Settings", false}, {std::string(200, 'N'), true}};
    uint8_t vector = 0x93;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        size_t mark = stage.drawn.size();
        announce(c.name, vector++);
        std::vector<std::string> texts = textsFrom(mark);
        auto label = std::find_if(texts.begin(), texts.end(), [&c](const std::string& t) {
            return !t.empty() && c.name.compare(0, t.size(), t) == 0;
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

TEST_F(DesktopTest, ClickOnATaskButtonAsksThatProgramToRedrawThroughTheKernel) {
    startDesktop();
    announce("Alpha", 0x93);
    announce("Beta", 0x94);
    clickOn("Beta");
    EXPECT_EQ(stage.forwarded, (std::vector<std::pair<int, int>>{{0x94, EV_REDRAW}}));
}

TEST_F(DesktopTest, ProgramOfTheOlderLibraryIsAnnouncedWithItsValuesOnTheTextsZero) {
    startDesktop();
    resetCursor();
    pushString("Sliders");
    currentMailbox()->cursor -= 1; // as the 3.09 library leaves it
    pushValue(0x93);
    pushValue(0);
    event(EV_PROGRAM_STARTED);
    clickOn("Sliders");
    EXPECT_EQ(stage.forwarded, (std::vector<std::pair<int, int>>{{0x93, EV_REDRAW}}));
}

TEST_F(DesktopTest, EndedProgramLosesItsButtonAndTheNextSliceRepaintsForTheOthers) {
    startDesktop();
    announce("Alpha", 0x93);
    announce("Beta", 0x94);
    announce("Gamma", 0x95);
    size_t mark = stage.drawn.size();
    programEnded(0x94);
    EXPECT_EQ(stage.drawn.size(), mark) << "the program has not put its screen back yet";
    slice();
    EXPECT_TRUE(paintedWholeScreen(mark));
    std::vector<std::string> texts = textsFrom(mark);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Beta"), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Alpha"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Gamma"), 1);
    EXPECT_EQ(stage.forwarded, (std::vector<std::pair<int, int>>{{0x93, EV_REDRAW}, {0x95, EV_REDRAW}}));
    ASSERT_NE(wholeScreenBar(mark), nullptr);
    EXPECT_LT(wholeScreenBar(mark)->step, stepOf("f147")) << "the others draw on top of the new background";
    slice();
    EXPECT_EQ(stage.forwarded.size(), 2u) << "once";
}

TEST_F(DesktopTest, OwnEndAtShutdownRemovesNothing) {
    startDesktop();
    announce("Alpha", 0x93);
    size_t mark = stage.drawn.size();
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
    announce("Delta", 0x96);
    EXPECT_TRUE(textsFrom(mark).empty());
    EXPECT_EQ(stage.log.back(), "Desktop: no room left on the task bar for program (Delta)");
}

TEST_F(DesktopTest, DesktopMessageShowsOnTheTaskBarForAFewSeconds) {
    startDesktop();
    resetCursor();
    pushString("Backup done");
    event(EV_DESKTOP_MESSAGE);
    const Drawn* shown = lastText("Backup done");
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(shown->v[1], taskBar()->v[1]);
    int x = shown->v[0], y = shown->v[1];
    auto covered = [&](size_t from) {
        for (size_t i = from; i < stage.drawn.size(); ++i) {
            const Drawn& d = stage.drawn[i];
            if (d.op == GfxOp::Bar && d.v[0] <= x && x <= d.v[2] && d.v[1] <= y && y <= d.v[3]) return true;
        }
        return false;
    };
    machine->clock().advance(1'000'000);
    size_t mark = stage.drawn.size();
    slice();
    EXPECT_FALSE(covered(mark));
    machine->clock().advance(5'000'000);
    slice();
    EXPECT_TRUE(covered(mark));
    EXPECT_EQ(lastText("Backup done", mark), nullptr);
}

TEST_F(DesktopTest, HiddenPointerStaysHiddenWhileTheDesktopDraws) {
    stage.pointerShown = false;
    startDesktop();
    openMenu();
    clickAt(stage.maxX / 2, stage.maxY / 4);
    announce("Alpha", 0x93);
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
    EXPECT_EQ(machine->programs().loadedImages(), 0u);
}

TEST_F(DesktopTest, UnloadLeavesAMenuBlockAloneThatIsGoneAlready) {
    startDesktop();
    openMenu();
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
    EXPECT_TRUE(stage.forwarded.empty());
}

// The same desktop drawing through the real graphics driver, checked on the frame buffer.
class DesktopOnScreenTest : public DesktopTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (HasFatalFailure()) return;
        namespace fs = std::filesystem;
        fs::path from = fs::path(MORVEL_DRIVE) / "MORVEL/DATA/DRIVERS/GRAPH";
        fs::path to = drive / "MORVEL/DATA/DRIVERS/GRAPH";
        fs::create_directories(to);
        for (const char* file : {"VGA.EXE", graph::FONT_FILE_SMALL, graph::FONT_FILE_LARGE})
            fs::copy_file(from / file, to / file);
        stage.registry[graph::MODE_KEY] = GetParam();
        startDriver();
        if (HasFatalFailure()) return;
        stage.maxX = dos::screenWidth() - 1;
        stage.maxY = dos::screenHeight() - 1;
        blocksBefore = machine->xms()->liveHandles();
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

    uint8_t at(int x, int y) const { return dos::frameBuffer()[long(y) * dos::screenWidth() + x]; }
    std::vector<uint8_t> screen() const {
        const uint8_t* fb = dos::frameBuffer();
        return std::vector<uint8_t>(fb, fb + long(dos::screenWidth()) * dos::screenHeight());
    }
};

TEST_P(DesktopOnScreenTest, FillsTheWorkAreaInOneColourWithTheTaskBarBelowIt) {
    ASSERT_EQ(stage.workAreas.size(), 1u);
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
    EXPECT_NE(screen(), before);
    EXPECT_NE(lastText("Button Demo"), nullptr);
    clickAt(stage.maxX / 2, stage.maxY / 4);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(machine->xms()->liveHandles(), blocksBefore);
}

INSTANTIATE_TEST_SUITE_P(Modes, DesktopOnScreenTest, ::testing::Values("640x480x256", "800x600x256", "1024x768x256"));

} // namespace
