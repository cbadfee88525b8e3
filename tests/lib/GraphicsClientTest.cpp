// The graphics driver client against a recording driver on 0xA0 and a kernel on 0x91 that
// forwards as the real one does: every operation's number, its sends in order, its reads,
// the transparent colour, the low-byte sends, both routes, and the 16-colour map.
#include "lib/GraphicsClient.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"
#include "tests/host/MachineFixture.h"

using namespace morvel;

namespace {

using Snapshot = std::array<uint8_t, sizeof(Mailbox)>;
using Bytes = std::vector<uint8_t>;

struct Request {
    uint8_t code = 0, target = 0;
    Bytes sent;        // bytes 2 up to the cursor
    Snapshot mailbox{}; // all of it, as the driver found it
};

// The interrupt handlers are plain functions without a test object, so what they record and how
// they answer is kept in these globals. SetUp resets all three, or one test would see the requests
// of the one before.
std::vector<Request> requests;
std::function<void()> driverReply;
int forwarded = 0;

Snapshot snapshot() {
    Snapshot s;
    std::memcpy(s.data(), currentMailbox(), s.size());
    return s;
}

// Stands in for the driver. The request is copied before driverReply runs, because the reply
// resets the cursor and writes its results over the same mailbox bytes that held the parameters.
void recordingDriver(dos::Registers&) {
    Mailbox* m = currentMailbox();
    Request r;
    r.code = m->code;
    r.target = m->target;
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(m);
    // The cursor points just past the last byte sent, so an operation without parameters leaves it
    // at CURSOR_START and gives an empty list.
    r.sent.assign(raw + CURSOR_START, raw + m->cursor);
    r.mailbox = snapshot();
    requests.push_back(r);
    if (driverReply) driverReply();
}

void forwardingKernel(dos::Registers&) {
    Mailbox* m = currentMailbox();
    // A message addressed to the kernel itself ends here. Raising its target again would call this
    // handler from within itself without end.
    if (m->target == VEC_KERNEL) return;
    ++forwarded;
    simulateInterrupt(m->target);
}

// What the driver should find: non-negative values as two base-255 digits, texts with their
// zero byte.
struct Sent {
    // A value is sent as its quotient and remainder by 255: 630 becomes 2 and 120, since 2 * 255 +
    // 120 = 630, and 255 becomes 1 and 0. Both v and t return the object, so an expected message
    // can be chained in sending order.
    Bytes bytes;
    Sent& v(int value) {
        bytes.push_back(uint8_t(value / 255));
        bytes.push_back(uint8_t(value % 255));
        return *this;
    }
    Sent& t(const char* text) {
        bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
        return *this;
    }
};

Sent values(std::initializer_list<int> vs) {
    Sent s;
    for (int v : vs) s.v(v);
    return s;
}

class GraphicsClientTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        requests.clear();
        driverReply = nullptr;
        forwarded = 0;
        // The mailbox is taken from the machine's own far memory, so the client and both handlers
        // reach the same bytes through currentMailbox(). It must be in place before the first
        // client call.
        useMailbox(dos::farObject<Mailbox>(dos::farMalloc(sizeof(Mailbox))));
        dos::setVector(VEC_KERNEL, dos::codeAddress(forwardingKernel));
        dos::setVector(VEC_GRAPHICS, dos::codeAddress(recordingDriver));
    }
    void TearDown() override {
        // The route and the text rule are settings of the client that outlast a test object, so
        // they go back to the values the other tests count on. The mailbox pointer is dropped
        // before the base fixture's TearDown, while its memory is still there.
        useGraphicsRoute(GraphicsRoute::Direct);
        useTextRule(TextRule::PastZero);
        driverReply = nullptr;
        useMailbox(nullptr);
        MachineTest::TearDown();
    }
    // The same stale bytes before every call, so that the two routes can be compared whole.
    void fillMailbox() {
        auto* raw = reinterpret_cast<uint8_t*>(currentMailbox());
        // The bytes differ from one offset to the next, so a parameter written to the wrong place,
        // or a byte left unwritten, shows up when two snapshots are compared.
        for (size_t i = 0; i < sizeof(Mailbox); ++i) raw[i] = uint8_t(i * 7 + 3);
    }
};

struct OperationCase {
    const char* name;
    std::function<int()> call; // the client function; its result, or 0
    GfxOp op;
    Bytes sent;
    std::vector<int> reply; // what the driver answers
    int result;
};

// Lets a client function without a result fit the table's int() signature. Its expected result is
// then 0.
int none(const std::function<void()>& f) {
    f();
    return 0;
}

// The rows differ in how values are treated. The bar's bytes are written out by hand, which checks
// the base-255 digits apart from the helper. The palette row passes values above 255 and expects
// only their low byte: 0x1FF is sent as 255, 0x140 as 64 and 0x13F as 63. In the same way the
// rectangle's colour 0x10F is sent as 15.
std::vector<OperationCase> operationCases() {
    return {
        {"init", [] { return int(gfxInit()); }, GfxOp::Init, {}, {1}, 1},
        {"close", [] { return none(gfxClose); }, GfxOp::Close, {}, {}, 0},
        {"bar", [] { return none([] { gfxBar(10, 20, 630, 470, 1, 39); }); }, GfxOp::Bar,
         Bytes{0, 10, 0, 20, 2, 120, 1, 215, 0, 1, 0, 39}, {}, 0},
        {"line", [] { return none([] { gfxLine(0, 479, 639, 0, 15); }); }, GfxOp::Line,
         values({0, 479, 639, 0, 15}).bytes, {}, 0},
        {"max x", [] { return int(gfxMaxX()); }, GfxOp::MaxX, {}, {639}, 639},
        {"max y", [] { return int(gfxMaxY()); }, GfxOp::MaxY, {}, {479}, 479},
        {"put pixel", [] { return none([] { gfxPutPixel(5, 300, 198); }); }, GfxOp::PutPixel,
         values({5, 300, 198}).bytes, {}, 0},
        {"get pixel", [] { return int(gfxGetPixel(5, 300)); }, GfxOp::GetPixel, values({5, 300}).bytes, {42}, 42},
        {"palette entry: low bytes", [] { return none([] { gfxSetPaletteEntry(0x1FF, 0x140, 0x13F, 63); }); },
         GfxOp::SetPaletteEntry, values({255, 64, 63, 63}).bytes, {}, 0},
        {"save area", [] { return int(gfxSaveArea(1, 2, 300, 400)); }, GfxOp::SaveArea,
         values({1, 2, 300, 400}).bytes, {7}, 7},
        {"put area", [] { return none([] { gfxPutArea(3, 4, 7); }); }, GfxOp::PutArea, values({3, 4, 7}).bytes, {}, 0},
        {"viewport", [] { return none([] { gfxSetViewport(10, 20, 110, 220, 1); }); }, GfxOp::SetViewport,
         values({10, 20, 110, 220, 1}).bytes, {}, 0},
        {"reset viewport", [] { return none(gfxResetViewport); }, GfxOp::ResetViewport, {}, {}, 0},
        {"rectangle: low byte colour", [] { return none([] { gfxRectangle(1, 2, 3, 4, 0x10F); }); },
         GfxOp::Rectangle, values({1, 2, 3, 4, 15}).bytes, {}, 0},
        {"free area", [] { return none([] { gfxFreeArea(7); }); }, GfxOp::FreeArea, values({7}).bytes, {}, 0},
        {"text", [] { return gfxText(12, 18, "Kernel Message", 15, 6, 1); }, GfxOp::Text,
         Sent{}.v(12).v(18).t("Kernel Message").v(15).v(6).v(1).bytes, {}, 0},
        {"text width", [] { return int(gfxTextWidth("Close", 6, 2)); }, GfxOp::TextWidth,
         Sent{}.t("Close").v(6).v(2).bytes, {40}, 40},
        {"colour mode", [] { return int(gfxGetMode()); }, GfxOp::GetMode, {}, {255}, 255},
        {"key P", [] { return none(gfxKeyP); }, GfxOp::KeyP, {}, {}, 0},
    };
}

TEST_F(GraphicsClientTest, EveryOperationSendsItsNumberAndParametersInOrderAndReadsItsResults) {
    for (const OperationCase& c : operationCases()) {
        SCOPED_TRACE(c.name);
        std::vector<Snapshot> seen;
        for (GraphicsRoute route : {GraphicsRoute::Direct, GraphicsRoute::ViaKernel}) {
            useGraphicsRoute(route);
            requests.clear();
            forwarded = 0;
            // The fill also overwrites code, target and cursor, so the client has to set each of
            // them itself on every call.
            fillMailbox();
            std::vector<int> reply = c.reply;
            driverReply = [reply] {
                // Results start at the same offset as parameters did. Without the reset they would
                // land behind the parameters, where the client does not look for them.
                resetCursor();
                for (int v : reply) pushValue(v);
            };
            EXPECT_EQ(c.call(), c.result);
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].code, uint8_t(c.op));
            EXPECT_EQ(requests[0].target, VEC_GRAPHICS);
            EXPECT_EQ(requests[0].sent, c.sent);
            EXPECT_EQ(forwarded, route == GraphicsRoute::ViaKernel ? 1 : 0);
            // Each result is two bytes, so the cursor shows that the client read exactly as many
            // as were sent: one result leaves it at CURSOR_START + 2. With no results it stays
            // where the reply put it.
            EXPECT_EQ(currentMailbox()->cursor, CURSOR_START + 2 * c.reply.size());
            seen.push_back(requests[0].mailbox);
        }
        EXPECT_EQ(seen[0], seen[1]) << "both routes hand the driver the same mailbox";
    }
}

// The transparent colour has to be caught before the mailbox is touched, not just before the
// interrupt. A snapshot from before the call is compared on both routes for that reason.
TEST_F(GraphicsClientTest, TransparentPixelSendsNothingAndLeavesTheMailboxUntouched) {
    for (GraphicsRoute route : {GraphicsRoute::Direct, GraphicsRoute::ViaKernel}) {
        useGraphicsRoute(route);
        fillMailbox();
        Snapshot before = snapshot();
        gfxPutPixel(10, 10, TRANSPARENT_COLOUR);
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(forwarded, 0);
        EXPECT_EQ(snapshot(), before);
    }
    // The colours on either side are ordinary ones and both reach the driver, so the test is for
    // one exact value and not for a range.
    gfxPutPixel(10, 10, TRANSPARENT_COLOUR - 1);
    gfxPutPixel(10, 10, TRANSPARENT_COLOUR + 1);
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(GraphicsClientTest, DriverTextsAreCopiesOwnedByTheClientOnePerOperation) {
    struct TextCase {
        const char* (*call)();
        GfxOp op;
        const char* text;
    };
    const TextCase cases[] = {{gfxDriverName, GfxOp::DriverName, "Some driver"},
                              {gfxDriverVersion, GfxOp::DriverVersion, "9.99"},
                              {gfxResolutionText, GfxOp::ResolutionText, "800x600x256"}};
    std::vector<const char*> answers;
    for (const TextCase& c : cases) {
        const char* text = c.text;
        driverReply = [text] {
            resetCursor();
            pushString(text);
        };
        answers.push_back(c.call());
        EXPECT_EQ(requests.back().code, uint8_t(c.op));
        EXPECT_TRUE(requests.back().sent.empty());
    }
    // The mailbox is overwritten only after all three calls. A returned pointer into the mailbox
    // would now read x's, and a buffer shared by the operations would show the last text three
    // times.
    std::memset(currentMailbox()->parameters, 'x', sizeof currentMailbox()->parameters);
    for (size_t i = 0; i < answers.size(); ++i) EXPECT_STREQ(answers[i], cases[i].text);
}

// Under the older rule the next value starts on the text's zero byte instead of behind it. The
// message is then 4 + 6 + 6 = 16 bytes, not 17. The colour 14 has 0 as its first digit, so the
// text still ends where it should.
TEST_F(GraphicsClientTest, ProgramOfTheOlderTextRuleSendsItsValuesOneByteShort) {
    useTextRule(TextRule::OnZero);
    gfxText(12, 18, "Slider", 14, 6, 1);
    Bytes expected = Sent{}.v(12).v(18).t("Slider").bytes;
    expected.pop_back(); // the colour's first digit lands on the zero byte
    Bytes tail = values({14, 6, 1}).bytes;
    expected.insert(expected.end(), tail.begin(), tail.end());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].sent, expected);
}

TEST_F(GraphicsClientTest, MapTo16FollowsTheRampTable) {
    struct Range {
        int first, last, colour;
    };
    const Range table[] = {
        {16, 19, 0},    {20, 23, 8},    {24, 27, 7},    {28, 31, 15},   {32, 33, 0},    {34, 37, 4},
        {38, 43, 12},   {44, 47, 15},   {48, 50, 0},    {51, 59, 6},    {60, 63, 15},   {64, 67, 0},
        {68, 75, 14},   {76, 79, 15},   {80, 82, 0},    {83, 85, 2},    {86, 91, 10},   {92, 95, 15},
        {96, 98, 0},    {99, 101, 2},   {102, 107, 10}, {108, 111, 15}, {112, 113, 0},  {114, 116, 2},
        {117, 120, 10}, {121, 123, 11}, {124, 127, 15}, {128, 130, 0},  {131, 134, 3},  {135, 139, 11},
        {140, 143, 15}, {144, 146, 0},  {147, 150, 1},  {151, 155, 9},  {156, 159, 15}, {160, 162, 0},
        {163, 169, 1},  {170, 172, 9},  {173, 175, 15}, {176, 179, 0},  {180, 187, 9},  {188, 191, 15},
        {192, 193, 0},  {194, 197, 5},  {198, 203, 13}, {204, 207, 15}, {208, 210, 0},  {211, 214, 4},
        {215, 220, 13}, {221, 223, 15}, {224, 255, 0},
    };
    // The first 16 colours map to themselves, and the ramps start only at 16.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(mapTo16(uint8_t(i)), i);
    int next = 16;
    for (const Range& r : table) {
        // Each range must begin where the one before ended, so a gap or an overlap in the table
        // stops the test. Reaching 256 at the end shows that no index was left out.
        ASSERT_EQ(r.first, next) << "the ranges cover every index once";
        for (int i = r.first; i <= r.last; ++i) EXPECT_EQ(mapTo16(uint8_t(i)), r.colour) << i;
        next = r.last + 1;
    }
    EXPECT_EQ(next, 256);
    EXPECT_TRUE(requests.empty()) << "a local operation";
}

} // namespace
