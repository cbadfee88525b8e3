// The applet runtime against a test that plays the kernel: it offers a vector through
// QMPTR.DAT, starts the test applet, raises events on its vector and serves its kernel calls.
#include "runtime/AppRuntime.h"
#include "runtime/KernelClient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/machine/Console.h"
#include "host/machine/Drive.h"
#include "host/machine/Programs.h"
#include "host/machine/XmsManager.h"
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"
#include "tests/TestSupport.h"
#include "tests/host/MachineFixture.h"

using namespace morvel;
using dos::DosError;

namespace {

// The stand-in kernel's state.
std::vector<std::string> logLines;
// The code of each call addressed to the kernel, in the order of arrival.
std::vector<int> functions;
// The x position given in the next answer to function 42; a test sets it to steer the applet's
// slice.
int16_t inputX = 0;

void standInKernel(dos::Registers&) {
    Mailbox* m = currentMailbox();
    // The mailbox names the receiver of a call, so one meant for another target is neither
    // recorded nor answered.
    if (m->target != VEC_KERNEL) return;
    functions.push_back(m->code);
    switch (m->code) {
    case 15:
        // The caller leaves the cursor behind its parameters; popping has to start again at the
        // first one.
        resetCursor();
        logLines.emplace_back(popString());
        break;
    case 42:
        // The answer overwrites the parameter bytes from the start. Its order is x, y, pointer
        // visible, left button, right button.
        resetCursor();
        pushValue(inputX);
        pushValue(5);
        pushValue(1);
        pushValue(1);
        pushValue(0);
        break;
    default: break;
    }
}

// Each test plays the kernel's side: SetUp() builds the shared record and hooks the kernel's
// vector, start() hands the record to an applet, and event() then calls the resident applet
// through its own vector.
class RuntimeTest : public MachineTest {
protected:
    void SetUp() override {
        // The base comes first: the allocations, the vector and the directory below need a
        // machine.
        MachineTest::SetUp();
        // These are globals that outlive a fixture, so what the previous test recorded is cleared
        // here.
        logLines.clear();
        functions.clear();
        inputX = 0;
        record = dos::farMalloc(sizeof(SharedRecord));
        shared = dos::farObject<SharedRecord>(record);
        shared->mailbox = dos::farMalloc(sizeof(Mailbox));
        shared->scratch = dos::farMalloc(SCRATCH_BYTES);
        useMailbox(dos::farObject<Mailbox>(shared->mailbox));
        dos::setVector(VEC_KERNEL, dos::codeAddress(standInKernel));
        // The applets lie in this folder, and it is where the tests look for QMPTR.DAT by its bare
        // name.
        ASSERT_EQ(dos::changeDirectory("C:\\PROBES"), DosError::None);
    }
    void TearDown() override {
        useMailbox(nullptr);
        MachineTest::TearDown();
    }

    Mailbox& box() { return *currentMailbox(); }
    // The mailbox as raw bytes, for checks of exact positions; parameters and answers begin at
    // byte 2.
    const uint8_t* bytes() { return reinterpret_cast<const uint8_t*>(currentMailbox()); }

    // Offers `vector` and the kernel's version through the mailbox, writes the hand-over file and
    // runs the program until it ends or goes resident. The checks are EXPECTs because an ASSERT
    // cannot be used in a function that returns a value.
    dos::ExecResult start(const char* file, uint8_t vector, const char* kernelVersion = "3.11") {
        box().code = vector;
        resetCursor();
        pushString(kernelVersion);
        EXPECT_EQ(writeHandover(record), DosError::None);
        dos::ExecResult result;
        EXPECT_EQ(dos::exec(file, result), DosError::None);
        return result;
    }

    // The handler has run when this returns, so a test can check the log and the mailbox at once.
    // The code goes in first, as it tells the applet which event this is.
    void event(uint8_t vector, uint8_t code) {
        box().code = code;
        simulateInterrupt(vector);
    }

    dos::FarPtr record;
    // The same block as `record`, seen as an object.
    SharedRecord* shared = nullptr;
};

TEST_F(RuntimeTest, AppletGoesResidentAndLogsItsLoadBeforeItsWindow) {
    dos::ExecResult r = start("APP_CURRENT.EXE", 0x93);
    EXPECT_EQ(r.kind, dos::ExitKind::Resident);
    EXPECT_EQ(box().code, ANSWER_RESIDENT);
    EXPECT_EQ(box().target, ANSWER_TAG);
    // An empty host path means that the file is gone: the applet deletes the hand-over once it has
    // used it.
    EXPECT_TRUE(machine->drive().hostPath("QMPTR.DAT").empty());
    event(0x93, EV_LOADED);
    // Going resident logs nothing by itself; all three lines come with the load event, and the
    // icon is missed only after the create hook has run.
    ASSERT_EQ(logLines.size(), 3u);
    EXPECT_EQ(logLines[0], "#K Program (Runtime Test) succesfully loaded.");
    EXPECT_EQ(logLines[1], "hook create");
    EXPECT_EQ(logLines[2], "F Program (Runtime Test) could not find his icon NOICON.ICO");
}

TEST_F(RuntimeTest, InfoAnswerIsNameVectorAndIconBlockFromByteTwo) {
    start("APP_CURRENT.EXE", 0x93);
    event(0x93, EV_INFO);
    const uint8_t* b = bytes();
    // The 12 characters fill bytes 2 to 13 and the zero stands at 14. Numbers follow as two digits
    // in base 255: 0x93 is 0 * 255 + 147, and the icon block is 0 because no icon was found.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 2)), "Runtime Test");
    EXPECT_EQ(b[14], 0);
    EXPECT_EQ(b[15], 0);
    EXPECT_EQ(b[16], 147);
    EXPECT_EQ(b[17], 0);
    EXPECT_EQ(b[18], 0);
}

TEST_F(RuntimeTest, OlderLibraryAnswersInfoWithTheValuesOnTheZeroByte) {
    start("APP_309.EXE", 0x94);
    event(0x94, EV_INFO);
    const uint8_t* b = bytes();
    // Only the 12 characters are compared, since here no separate zero byte follows them. 0x94 is
    // 148, with high digit 0, so the name still happens to end in a zero.
    EXPECT_EQ(std::memcmp(b + 2, "Runtime Test", 12), 0);
    EXPECT_EQ(b[14], 0);   // the vector's high digit takes the zero byte's place
    EXPECT_EQ(b[15], 148);
}

TEST_F(RuntimeTest, SliceRefreshesInputFirstAndMayAskToEnd) {
    start("APP_CURRENT.EXE", 0x93);
    // Calls made during the start are dropped, so that front() is the first call of the slice
    // itself.
    functions.clear();
    // Cleared by hand, so that a 1 can only come from the applet's slice.
    box().endFlag = 0;
    inputX = 12;
    event(0x93, EV_SLICE);
    ASSERT_FALSE(functions.empty());
    EXPECT_EQ(functions.front(), 42);
    EXPECT_EQ(logLines.back(), "hook slice 12 1");
    EXPECT_EQ(box().endFlag, 0);
    // At x = 77 the test applet asks for its end; at 12 it did not.
    inputX = 77;
    event(0x93, EV_SLICE);
    EXPECT_EQ(box().endFlag, 1);
}

TEST_F(RuntimeTest, RedrawAndHideReachTheirHooksAndUnknownEventsNothing) {
    start("APP_CURRENT.EXE", 0x93);
    event(0x93, EV_REDRAW);
    event(0x93, EV_HIDE);
    event(0x93, 77);
    // No load event was raised, so the log holds just these two lines; event 77 must add none.
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_EQ(logLines[0], "hook redraw");
    EXPECT_EQ(logLines[1], "hook hide");
}

TEST_F(RuntimeTest, UnloadLogsPutsTheVectorBackAndGivesTheMemoryBack) {
    // Measured after SetUp() has made its own allocations, so the comparison at the end covers the
    // applet alone.
    uint32_t freeBefore = dos::freeConventionalBytes();
    dos::FarPtr before = dos::getVector(0x93);
    start("APP_CURRENT.EXE", 0x93);
    event(0x93, EV_UNLOAD);
    ASSERT_EQ(logLines.size(), 2u);
    // The log line comes before the hook, the same order as at loading.
    EXPECT_EQ(logLines[0], "#K Program (Runtime Test) succesfully unloaded.");
    EXPECT_EQ(logLines[1], "hook unload");
    EXPECT_EQ(dos::getVector(0x93), before);
    EXPECT_EQ(machine->programs().loadedImages(), 0u);
    EXPECT_EQ(dos::freeConventionalBytes(), freeBefore);
}

TEST_F(RuntimeTest, IconBlockIsReportedOnInfoAndFreedOnUnload) {
    std::string icon(256, '\0');
    // The values wrap at 256, and as 3 and 256 share no factor, each byte value occurs exactly
    // once. A shifted or partly copied icon would therefore not match.
    for (size_t i = 0; i < icon.size(); ++i) icon[i] = char(i * 3);
    // This is the name the test applet asks for, so the line about a missing icon must now be
    // absent from the log.
    std::ofstream(drive / "PROBES" / "NOICON.ICO", std::ios::binary) << icon;
    unsigned blocksBefore = machine->xms()->liveHandles();
    start("APP_CURRENT.EXE", 0x93);
    event(0x93, EV_LOADED);
    EXPECT_EQ(logLines, (std::vector<std::string>{"#K Program (Runtime Test) succesfully loaded.", "hook create"}));
    event(0x93, EV_INFO);
    // The two digits in base 255 are put together again: high * 255 + low.
    uint16_t handle = uint16_t(bytes()[17] * 255 + bytes()[18]);
    ASSERT_NE(handle, 0);
    const uint8_t* block = machine->xms()->blockBytes(handle);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), icon.size()), icon);
    EXPECT_EQ(machine->xms()->liveHandles(), blocksBefore + 1);
    event(0x93, EV_UNLOAD);
    // A null block shows that this very handle was freed; the count below shows that no other one
    // is left.
    EXPECT_EQ(machine->xms()->blockBytes(handle), nullptr);
    EXPECT_EQ(machine->xms()->liveHandles(), blocksBefore);
}

TEST_F(RuntimeTest, EveryGenerationCarriesTheXmsLibrarysIdentification) {
    // sizeof counts the closing zero, so the program file must hold the text with its terminator
    // and not merely as the start of a longer one.
    const std::string identification("Morvel XMS Libraby V1.1", sizeof "Morvel XMS Libraby V1.1");
    for (const char* file : {"APP_CURRENT.EXE", "APP_INFO.EXE", "APP_309.EXE"}) {
        std::string image = testing_support::readFile(machine->drive().hostPath(file));
        EXPECT_NE(image.find(identification), std::string::npos) << file;
    }
}

TEST_F(RuntimeTest, ProgramTooNewForTheKernelDeletesTheFileAndAnswersItsVersion) {
    dos::ExecResult r = start("APP_NEW.EXE", 0x93);
    EXPECT_EQ(r.kind, dos::ExitKind::Normal);
    EXPECT_TRUE(machine->drive().hostPath("QMPTR.DAT").empty());
    // The kernel offered 3.11; the refusal puts its code in the mailbox and the text 3.9 from byte
    // 2, and no image stays loaded.
    EXPECT_EQ(box().code, ANSWER_TOO_OLD);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes() + 2), "3.9");
    EXPECT_EQ(machine->programs().loadedImages(), 0u);
}

TEST_F(RuntimeTest, AppletRunFromThePromptSaysItOnlyRunsFromTheShell) {
    dos::ExecResult r;
    // Started without start(), so there is no hand-over file at all.
    ASSERT_EQ(dos::exec("APP_INFO.EXE", r), DosError::None);
    EXPECT_EQ(r.kind, dos::ExitKind::Normal);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(machine->console().screenText().find("This program can only run from Morvel."), std::string::npos);
}

// A hand-over file no kernel wrote for this start (one left by a run that was killed) names a
// record that is not the kernel's: the program says where it runs from and writes nothing
// through it, neither into the mailbox nor into the vector table.
TEST_F(RuntimeTest, AHandOverWithoutARunningKernelOrAProgramsVectorIsRefusedWithoutAWrite) {
    struct Case {
        const char* name;
        uint8_t vector;
        bool kernelRuns;
    };
    // In the first row only the hooked kernel is missing. In the other three the kernel is there,
    // but the offered vector is not one a program may have.
    const Case cases[] = {{"no kernel hooked", 0x93, false}, {"the vector table's own byte", 0x00, true},
                          {"the kernel's vector", VEC_KERNEL, true}, {"past the driver's", 0xFA, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const dos::FarPtr kernel = dos::getVector(VEC_KERNEL);
        if (!c.kernelRuns) dos::setVector(VEC_KERNEL, dos::FarPtr{});
        // Without this, the message of the previous row would satisfy the search below.
        machine->console().clear();
        const dos::FarPtr before = dos::getVector(c.vector);
        const dos::ExecResult r = start("APP_CURRENT.EXE", c.vector);
        // Put back before the checks, so that the next row starts with a kernel again.
        dos::setVector(VEC_KERNEL, kernel);
        EXPECT_EQ(r.kind, dos::ExitKind::Normal);
        EXPECT_NE(machine->console().screenText().find("This program can only run from Morvel."), std::string::npos);
        // start() stored the vector as the code, so finding it there still means that the program
        // gave no answer.
        EXPECT_EQ(box().code, c.vector) << "the mailbox was written";
        EXPECT_EQ(dos::getVector(c.vector), before) << "a vector was hooked";
        EXPECT_TRUE(machine->drive().hostPath("QMPTR.DAT").empty());
    }
}

} // namespace

namespace {

// What the stand-in kernel saw of each call: the function, the parameter bytes and the
// target; it answers with `kernelReply` when one is set.
struct Seen {
    int function;
    // The bytes from the mailbox's byte 2 up to the cursor; empty for a call without parameters.
    std::vector<uint8_t> parameters;
    // The default lets a table row leave out the target unless the call goes elsewhere, as
    // desktopMessage's does.
    int target = VEC_KERNEL;
    bool operator==(const Seen&) const = default;
};
std::vector<Seen> seen;
// While empty, calls are recorded and the mailbox is left as the caller filled it.
std::function<void()> kernelReply;

void recordingKernel(dos::Registers&) {
    Mailbox* m = currentMailbox();
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(m);
    // Copied before the reply runs, as the reply writes over the same bytes. Unlike
    // standInKernel(), this does not filter by target, so a call sent to the wrong receiver shows
    // up too.
    seen.push_back({m->code, std::vector<uint8_t>(raw + 2, raw + m->cursor), m->target});
    if (kernelReply) kernelReply();
}

std::function<void()> answerValues(std::vector<int> values) {
    // The values are captured by copy, because the reply runs long after the argument is gone.
    return [values] {
        resetCursor();
        for (int v : values) pushValue(v);
    };
}

std::function<void()> answerText(std::string text) {
    return [text] {
        resetCursor();
        pushString(text.c_str());
    };
}

// Lets a wrapper without parameters or result stand in the table, where each call must give a
// text.
std::string nothing(void (*wrapper)()) {
    wrapper();
    return "";
}

std::string number(int v) { return std::to_string(v); }

// Shows what a call left in the runtime's input cache, for wrappers that return nothing
// themselves.
std::string cached() {
    const CachedInput& in = runtime().cachedInput;
    return std::to_string(in.x) + " " + std::to_string(in.y) + " " + std::to_string(in.pointerVisible) + " " +
           std::to_string(in.leftDown) + " " + std::to_string(in.rightDown);
}

// Here the client code runs inside the test binary and no applet is started, so the runtime gets
// its shared record by hand instead of through a hand-over file.
class KernelClientTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        seen.clear();
        kernelReply = nullptr;
        runtime().sharedRecord = record;
        dos::setVector(VEC_KERNEL, dos::codeAddress(recordingKernel));
    }
    void TearDown() override {
        kernelReply = nullptr;
        // The runtime's state outlives the fixture; a position left here would reach the next
        // test.
        runtime().cachedInput = CachedInput{};
        RuntimeTest::TearDown();
    }
};

TEST_F(KernelClientTest, EveryWrapperSendsItsFunctionAndParametersAndPopsItsResults) {
    using Bytes = std::vector<uint8_t>;
    // `calls` holds the complete sequence expected, so an extra or missing call fails the row as
    // well.
    struct WrapperCase {
        const char* name;
        std::function<std::string()> call; // the wrapper; its result as text
        std::vector<Seen> calls;
        std::function<void()> reply;
        std::string result;
    };
    // Numbers travel as two digits in base 255: 300 is 1 * 255 + 45, hence {1, 45}. A row with
    // several calls gets the same reply to each, as requestInputPoll does for 12 and 42.
    const WrapperCase cases[] = {
        {"kernelShutdown", [] { return nothing(kernelShutdown); }, {{255, {}}}, nullptr, ""},
        {"hidePointer", [] { return nothing(hidePointer); }, {{3, {}}}, nullptr, ""},
        {"showPointer", [] { return nothing(showPointer); }, {{4, {}}}, nullptr, ""},
        {"setPointerShape", [] { setPointerShape(300); return ""; }, {{7, {1, 45}}}, nullptr, ""},
        {"getPointerShape", [] { return number(getPointerShape()); }, {{26, {}}}, answerValues({5}), "5"},
        {"isPointerVisible", [] { return number(isPointerVisible()); }, {{9, {}}}, answerValues({1}), "1"},
        {"requestInputPoll", [] { requestInputPoll(); return cached(); }, {{12, {}}, {42, {}}},
         answerValues({300, 200, 1, 0, 1}), "300 200 1 0 1"},
        {"isLeftDown", [] { return number(isLeftDown()); }, {{13, {}}}, answerValues({1}), "1"},
        {"isRightDown", [] { return number(isRightDown()); }, {{14, {}}}, answerValues({1}), "1"},
        {"wasClicked: the low byte", [] { return number(wasClicked()); }, {{21, {}}}, answerValues({257}), "1"},
        {"wasClickedToo", [] { return number(wasClickedToo()); }, {{22, {}}}, answerValues({1}), "1"},
        {"refreshInput: x, y, visible, left, right", [] { refreshInput(); return cached(); }, {{42, {}}},
         answerValues({639, 479, 0, 1, 0}), "639 479 0 1 0"},
        {"setPointerBounds", [] { setPointerBounds(1, 2, 300, 4); return ""; },
         {{33, {0, 1, 0, 2, 1, 45, 0, 4}}}, nullptr, ""},
        {"resetPointerBounds", [] { return nothing(resetPointerBounds); }, {{34, {}}}, nullptr, ""},
        {"setPointerPosition", [] { setPointerPosition(10, 300); return ""; }, {{35, {0, 10, 1, 45}}}, nullptr,
         ""},
        {"lookupSystemText", [] { return std::string(lookupSystemText("Key")); }, {{8, {'K', 'e', 'y', 0}}},
         answerText("Value"), "Value"},
        {"writeLog", [] { writeLog("Line"); return ""; }, {{15, {'L', 'i', 'n', 'e', 0}}}, nullptr, ""},
        {"freeLog", [] { return nothing(freeLog); }, {{16, {}}}, nullptr, ""},
        {"logInfo: block, then lines",
         [] {
             uint16_t block = 0, lines = 0;
             logInfo(block, lines);
             return number(block) + " " + number(lines);
         },
         {{17, {}}}, answerValues({7, 3}), "7 3"},
        {"getLogBlock: one 8-bit value", [] { return number(getLogBlock(0x105)); }, {{17, {0, 5}}},
         answerValues({7, 3}), "7"},
        {"getHomeDirectory", [] { return std::string(getHomeDirectory()); }, {{43, {}}}, answerText("C:\\MORVEL"),
         "C:\\MORVEL"},
        {"startProgramCall", [] { startProgramCall("A\\B.EXE"); return ""; },
         {{48, {'A', '\\', 'B', '.', 'E', 'X', 'E', 0}}}, nullptr, ""},
        {"messageBox", [] { messageBox("Hi"); return ""; }, {{3, {}}, {50, {'H', 'i', 0}}, {4, {}}}, nullptr, ""},
        {"desktopMessage: to the desktop", [] { desktopMessage("Hi"); return ""; },
         {{10, {'H', 'i', 0}, VEC_FIRST_PROGRAM}}, nullptr, ""},
        {"keyAvailable", [] { return number(keyAvailable()); }, {{51, {}}}, answerValues({1}), "1"},
        {"readKey", [] { return number(readKey()); }, {{52, {}}}, answerValues({97}), "97"},
        {"notifyWindowAction", [] { notifyWindowAction(0x93); return ""; }, {{53, {0, 147}}}, nullptr, ""},
        {"lastStartedVector", [] { return number(lastStartedVector()); }, {{54, {}}}, answerValues({147}), "147"},
        {"registryGet", [] { return std::string(registryGet("K")); }, {{55, {'K', 0}}}, answerText("V"), "V"},
        {"registrySet: key path, then value", [] { registrySet("K", "V"); return ""; },
         {{56, Bytes{'K', 0, 'V', 0}}}, nullptr, ""},
    };
    for (const WrapperCase& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        kernelReply = c.reply;
        // A call without parameters is recorded up to wherever the cursor stands, so one left by
        // the previous row would show up as parameters.
        resetCursor();
        // The call must come before the comparison below, as it is what fills `seen`.
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(seen, c.calls);
    }
}

TEST_F(KernelClientTest, WrappersSendTheirFunctionAndParametersInOrder) {
    registrySet("K", "V");
    setPointerBounds(1, 2, 300, 4);
    changePointerShape(0x105);
    messageBox("Hi");
    // Three single calls and the three of messageBox, which hides the pointer before the box and
    // shows it again afterwards.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].function, KF_REGISTRY_SET);
    EXPECT_EQ(seen[0].parameters, (std::vector<uint8_t>{'K', 0, 'V', 0})) << "key path first, then the value";
    EXPECT_EQ(seen[1].parameters, (std::vector<uint8_t>{0, 1, 0, 2, 1, 45, 0, 4}));
    EXPECT_EQ(seen[2].function, KF_SET_POINTER_SHAPE_TOO);
    EXPECT_EQ(seen[2].parameters, (std::vector<uint8_t>{0, 5})) << "only the low byte";
    EXPECT_EQ(seen[3].function, KF_HIDE_POINTER);
    EXPECT_EQ(seen[4].function, KF_MESSAGE_BOX);
    EXPECT_EQ(seen[4].parameters, (std::vector<uint8_t>{'H', 'i', 0}));
    EXPECT_EQ(seen[5].function, KF_SHOW_POINTER);
}

TEST_F(KernelClientTest, ReadKeyWithNothingPushedReturnsTheStaleBytes) {
    resetCursor();
    // No reply is set, so these bytes are still in the mailbox when readKey() pops its result, and
    // it returns them.
    pushValue(300);
    EXPECT_EQ(readKey(), 300);
}

TEST_F(KernelClientTest, MouseInRectUsesTheCachedInputWithSignedBounds) {
    runtime().cachedInput.x = -3;
    runtime().cachedInput.y = 10;
    // The arguments are left, top, right and bottom, and y = 10 on the bottom edge counts as
    // inside. Compared as unsigned, x = -3 would lie far beyond the right edge at 0.
    EXPECT_EQ(mouseInRect(-5, 0, 0, 10), 1);
    // Now x = -3 lies left of -2; in the next check y = 10 lies above 11.
    EXPECT_EQ(mouseInRect(-2, 0, 0, 10), 0);
    EXPECT_EQ(mouseInRect(-5, 11, 0, 20), 0);
    EXPECT_TRUE(seen.empty()) << "no kernel call";
}

TEST_F(KernelClientTest, MissingIconIsLoggedWithTheProgramNameAndGivesNoBlock) {
    // No file of this name exists, and 0 stands for no block, the value an applet without an icon
    // reports on the info event.
    EXPECT_EQ(loadIcon("GONE.ICO"), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].function, KF_WRITE_LOG);
    // The last byte is the text's closing zero, which the comparison leaves out.
    std::string line(seen[0].parameters.begin(), seen[0].parameters.end() - 1);
    EXPECT_EQ(line, "F Program (Test Binary) could not find his icon GONE.ICO");
}

} // namespace
