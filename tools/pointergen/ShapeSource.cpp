/*
 * Parses the pointer shapes from text into a PointerShapes set. The local Reader overrides the
 * hooks of the shared art reader: a shape line selects the target and resets row_, and the art
 * rows then fill it. shapes_ counts the shape lines accepted, so the shape being filled is number
 * shapes_ - 1.
 */
#include "tools/pointergen/ShapeSource.h"

#include "tools/artsource/ArtSource.h"

namespace pointergen {
namespace {

class Reader : public artsource::Reader {
public:
    explicit Reader(PointerShapes& set) : set_(set) {}

private:
    const char* itemKeyword() const override { return "shape"; }

    bool item(std::istream& words) override {
        int index = 0, hotX = 0, hotY = 0;
        // Three numbers are taken from the line; the NAME after them is not read here.
        if (!number(words, 0, SHAPE_COUNT - 1, index) || !number(words, 0, SHAPE_SIZE - 1, hotX) ||
            !number(words, 0, SHAPE_SIZE - 1, hotY))
            return fail("expected \"shape NUMBER HOTX HOTY NAME\" with a number from 0 to 9 and a hot spot from 0 to 24");
        // Demanding the next number rules out gaps and duplicates. It also stops an eleventh
        // shape, as shapes_ is 10 by then and index is at most 9.
        if (index != shapes_)
            return fail("shape " + std::to_string(index) + " where shape " + std::to_string(shapes_) + " belongs");
        current_ = &set_.shapes[size_t(index)];
        current_->hotX = uint8_t(hotX);
        current_->hotY = uint8_t(hotY);
        ++shapes_;
        row_ = 0;
        return true;
    }

    bool inArt() const override { return row_ < SHAPE_SIZE; }

    bool artRow(const std::string& text) override {
        if (text.size() != size_t(SHAPE_SIZE))
            return fail("row " + std::to_string(row_) + " of shape " + std::to_string(shapes_ - 1) + " has " +
                        std::to_string(text.size()) + " characters, not 25");
        if (!indices(text, current_->pixels[size_t(row_)].data())) return false;
        // The row is counted after its characters were converted, so a rejected row does not
        // advance the position.
        ++row_;
        return true;
    }

    bool finish() override {
        if (row_ < SHAPE_SIZE)
            return fail("shape " + std::to_string(shapes_ - 1) + " ends after " + std::to_string(row_) + " of 25 rows");
        if (shapes_ < SHAPE_COUNT) return fail("only " + std::to_string(shapes_) + " of 10 shapes");
        return true;
    }

    PointerShapes& set_;
    PointerShape* current_ = nullptr;
    int shapes_ = 0;
    // Starting at 25 means "no art expected": inArt is false until a shape line sets current_, and
    // a source without shapes is reported by finish as 0 of 10 rather than as a short shape.
    int row_ = SHAPE_SIZE; // rows of the current shape read so far
};

} // namespace

bool readShapeSource(std::istream& in, PointerShapes& set, std::string& error) {
    // A local set takes the shapes, so a source that fails halfway does not leave the caller with
    // a partly replaced set.
    PointerShapes read;
    Reader reader(read);
    if (!reader.read(in)) {
        error = reader.error();
        return false;
    }
    set = read;
    return true;
}

} // namespace pointergen
