/*
 * Turns the text form of an icon into a 16 x 16 grid of palette indices, and that grid into the
 * bytes of the icon file. The local Reader plugs the icon's rules into the shared art reader
 * through overridden hooks, and started_ and row_ carry the progress between them. Parsing and
 * layout meet only in Icon, so either can change alone.
 */
#include "tools/icongen/IconSource.h"

#include "tools/artsource/ArtSource.h"

namespace icongen {
namespace {

class Reader : public artsource::Reader {
public:
    explicit Reader(Icon& icon) : icon_(icon) {}

private:
    const char* itemKeyword() const override { return "icon"; }

    bool item(std::istream&) override {
        if (started_) return fail("a second \"icon\": a source holds one icon");
        started_ = true;
        return true;
    }

    // While this holds, row_ lies between 0 and 15, which artRow relies on when it indexes pixels.
    bool inArt() const override { return started_ && row_ < ICON_SIZE; }

    bool artRow(const std::string& text) override {
        if (text.size() != size_t(ICON_SIZE))
            return fail("row " + std::to_string(row_) + " has " + std::to_string(text.size()) + " characters, not " +
                        std::to_string(ICON_SIZE));
        if (!indices(text, icon_.pixels[size_t(row_)].data())) return false;
        ++row_;
        return true;
    }

    bool finish() override {
        // A missing icon line is tested first, since row_ is 0 then and the next check would
        // report a short icon instead.
        if (!started_) return fail("no \"icon\" line: the source holds no icon");
        if (row_ < ICON_SIZE)
            return fail("the icon ends after " + std::to_string(row_) + " of " + std::to_string(ICON_SIZE) + " rows");
        return true;
    }

    Icon& icon_;
    bool started_ = false;
    int row_ = 0; // art rows read so far
};

} // namespace

bool readIconSource(std::istream& in, Icon& icon, std::string& error) {
    // Parsing fills a local icon, so the caller's one keeps its contents when the source is
    // rejected.
    Icon read;
    Reader reader(read);
    if (!reader.read(in)) {
        error = reader.error();
        return false;
    }
    icon = read;
    return true;
}

std::vector<uint8_t> iconFileBytes(const Icon& icon) {
    std::vector<uint8_t> bytes(FILE_BYTES, TRANSPARENT);
    // The grid is stored by row but the file by column: column 2, row 5 goes to byte 2 * 16 + 5 =
    // 37.
    for (int column = 0; column < ICON_SIZE; ++column)
        for (int row = 0; row < ICON_SIZE; ++row)
            bytes[size_t(column * ICON_SIZE + row)] = icon.pixels[size_t(row)][size_t(column)];
    return bytes;
}

} // namespace icongen
