/*
 * Turns what is still allocated or loaded at the end of a run into lines of text and writes them
 * to a file. powerOffReport only reads the managers it is given and returns the lines, so it can
 * be used without a file. PowerOffReport adds the file: open() comes first, at power-on, and
 * write() builds the lines, writes them and closes.
 */
#include "host/machine/PowerOff.h"

#include <cerrno>
#include <cstring>

#include "host/machine/Memory.h"
#include "host/machine/Programs.h"
#include "host/machine/Vectors.h"
#include "host/machine/XmsManager.h"

namespace host {

namespace {

std::string hex4(unsigned value) {
    char text[8];
    // The mask keeps the result at four digits, which with the terminator fits the buffer: 812h
    // becomes "0812".
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
    return text;
}

std::string hex2(unsigned value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

std::string counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Whose a block is: the machine's own, a loaded program's (by its path) or a prefix that no
// loaded program has any more.
std::string ownerOf(uint16_t owner, const std::vector<Programs::ImageRecord>& images) {
    if (owner == Memory::SYSTEM_OWNER) return "the machine";
    for (const auto& image : images)
        if (image.psp == owner) return image.dosPath;
    // Reached when the block outlived its owner: its PSP matches no image in the list, so only the
    // number can be shown.
    return "prefix " + hex4(owner) + ", no program";
}

} // namespace

std::vector<std::string> powerOffReport(const Memory& memory, const XmsManager* xms, const Programs& programs,
                                        const Vectors* vectors) {
    const auto blocks = memory.blockList();
    const auto images = programs.imageList();
    // Without an XMS manager the list is empty, so the handle loop below adds no lines and only
    // the summary says "no XMS".
    const auto handles = xms != nullptr ? xms->handleList() : std::vector<XmsManager::HandleRecord>{};

    std::string summary = "power off: " + counted(blocks.size(), "memory block", "memory blocks") + " (" +
                          std::to_string(memory.freeBytes()) + " bytes free), ";
    if (xms != nullptr)
        summary += counted(handles.size(), "XMS handle", "XMS handles") + " (" + std::to_string(xms->freeKb()) +
                   " of " + std::to_string(xms->totalKb()) + " KB free), ";
    else
        summary += "no XMS, ";
    summary += counted(images.size(), "program image", "program images");

    std::vector<std::string> lines{summary};
    // Details follow the summary in a fixed order: blocks, handles, images, vectors, run counts.
    // Blocks come sorted by segment because blockList() walks an ordered map.
    for (const auto& b : blocks)
        lines.push_back("block " + hex4(b.segment) + ": " + std::to_string(uint32_t(b.paragraphs) * 16u) +
                        " bytes, owner: " + ownerOf(b.owner, images));
    for (const auto& h : handles)
        lines.push_back("XMS handle " + std::to_string(h.handle) + ": " + std::to_string(h.sizeKb) + " KB" +
                        (h.locks != 0 ? ", locked" : ""));
    for (const auto& image : images)
        lines.push_back("image " + image.dosPath + ": prefix " + hex4(image.psp) +
                        (image.resident ? ", resident" : "") + (image.pendingUnload ? ", block given back" : ""));
    if (vectors != nullptr)
        for (uint8_t v : vectors->leftToUnloaded())
            lines.push_back("vector " + hex2(v) + "h: left to a program that was unloaded");
    // These lines come from the tallies and not from the image list, so a program that has already
    // been unloaded is still reported.
    for (const auto& [path, tally] : programs.runTallies())
        lines.push_back("ran " + path + ": loaded " + std::to_string(tally.loaded) + ", unloaded " +
                        std::to_string(tally.unloaded));
    return lines;
}

bool PowerOffReport::open(const std::string& file, std::string& problem) {
    return out_.open(file, "the power-off report file", problem);
}

void PowerOffReport::write(const Memory& memory, const XmsManager* xms, const Programs& programs,
                           const Vectors* vectors) {
    // Covers two cases: no report was asked for, so open() was never called, or the report has
    // already been written and the file closed.
    if (!out_.isOpen()) return;
    for (const std::string& line : powerOffReport(memory, xms, programs, vectors)) out_.write(line + "\n");
    // Closing here, and not in the destructor, brings out errors held back by buffering while
    // failed() can still be asked about them.
    out_.close();
}

} // namespace host
