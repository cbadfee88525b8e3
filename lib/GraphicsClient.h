#pragma once
// The graphics driver client: one function per operation of the driver on vector 0xA0.
// Each resets the cursor, pushes its parameters, names the operation, calls the driver by
// the program's route and pops the results. The operation numbers and the colour map of the
// 16-colour mode are the driver's interface as well.
#include <cstdint>

namespace morvel {

enum class GfxOp : uint8_t {
    Init = 1,
    Close = 2,
    Bar = 3,
    Line = 4,
    MaxX = 5,
    MaxY = 6,
    PutPixel = 7,
    GetPixel = 8,
    SetPaletteEntry = 9,
    SaveArea = 11,
    PutArea = 12,
    SetViewport = 13,
    ResetViewport = 15,
    Rectangle = 16,
    FreeArea = 19,
    Text = 20,
    TextWidth = 21,
    GetMode = 22,
    KeyP = 23,
    DriverName = 230,
    DriverVersion = 231,
    ResolutionText = 232,
};

constexpr uint8_t TRANSPARENT_COLOUR = 199;
constexpr uint16_t MODE_256_COLOURS = 255; // gfxGetMode: the highest colour index
constexpr uint16_t MODE_16_COLOURS = 15;
constexpr int FILL_SOLID = 1;

// How this program reaches the driver: straight on 0xA0 (the kernel and the 3.11 programs)
// or through the kernel's forwarding on 0x91 (the older programs). One setting per program.
enum class GraphicsRoute : uint8_t { Direct, ViaKernel };
void useGraphicsRoute(GraphicsRoute route);

uint16_t gfxInit();
void gfxClose();
void gfxBar(int x1, int y1, int x2, int y2, int fillStyle, int colour);
void gfxLine(int x1, int y1, int x2, int y2, int colour);
uint16_t gfxMaxX();
uint16_t gfxMaxY();
void gfxPutPixel(int x, int y, int colour); // sends nothing for the transparent colour
uint16_t gfxGetPixel(int x, int y);
void gfxSetPaletteEntry(int index, int red, int green, int blue); // low bytes sent
uint16_t gfxSaveArea(int x1, int y1, int x2, int y2);          // an XMS handle, 0 for none
void gfxPutArea(int x, int y, uint16_t handle);
void gfxSetViewport(int x1, int y1, int x2, int y2, int clip);
void gfxResetViewport();
void gfxRectangle(int x1, int y1, int x2, int y2, int colour); // low byte of the colour sent
void gfxFreeArea(uint16_t handle);
int gfxText(int x, int y, const char* text, int colour, int font, int size); // returns 0
uint16_t gfxTextWidth(const char* text, int font, int size);
uint16_t gfxGetMode();
void gfxKeyP();

// The driver's texts, each copied into a buffer of the client's own for that operation: the
// text stays valid until the same operation is asked again, whatever else uses the mailbox.
const char* gfxDriverName();
const char* gfxDriverVersion();
const char* gfxResolutionText();

// The standard colour (0 to 15) the 16-colour mode shows for a palette index.
uint8_t mapTo16(uint8_t index);

} // namespace morvel
