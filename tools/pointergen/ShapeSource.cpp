#include "tools/pointergen/ShapeSource.h"

#include <sstream>

namespace pointergen {
namespace {

constexpr int UNDEFINED = -1;
constexpr int MAX_INDEX = 255;
constexpr char COMMENT = ';';

class Reader {
public:
    explicit Reader(PointerShapes& set) : set_(set) { colours_.fill(UNDEFINED); }

    bool line(std::string text) {
        ++lineNumber_;
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
        if (row_ < SHAPE_SIZE) return artRow(text);
        if (text.empty() || text[0] == COMMENT) return true;
        std::istringstream words(text);
        std::string keyword;
        words >> keyword;
        if (keyword == "colour") return colour(words);
        if (keyword == "shape") return shape(words);
        return fail("expected \"colour\", \"shape\" or a comment, found \"" + text + "\"");
    }

    bool finish() {
        if (row_ < SHAPE_SIZE)
            return fail("shape " + std::to_string(shapes_ - 1) + " ends after " + std::to_string(row_) + " of 25 rows");
        if (shapes_ < SHAPE_COUNT) return fail("only " + std::to_string(shapes_) + " of 10 shapes");
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& message) {
        error_ = "line " + std::to_string(lineNumber_) + ": " + message;
        return false;
    }

    static bool number(std::istream& words, int low, int high, int& value) {
        std::string word;
        if (!(words >> word)) return false;
        size_t used = 0;
        try {
            value = std::stoi(word, &used);
        } catch (const std::exception&) {
            return false;
        }
        return used == word.size() && value >= low && value <= high;
    }

    bool colour(std::istream& words) {
        std::string art;
        int index = 0;
        if (!(words >> art) || art.size() != 1 || art[0] == COMMENT || !number(words, 0, MAX_INDEX, index))
            return fail("expected \"colour CHARACTER INDEX\" with an index from 0 to 255");
        int& slot = colours_[uint8_t(art[0])];
        if (slot != UNDEFINED) return fail("the colour of '" + art + "' is given twice");
        slot = index;
        return true;
    }

    bool shape(std::istream& words) {
        int index = 0, hotX = 0, hotY = 0;
        if (!number(words, 0, SHAPE_COUNT - 1, index) || !number(words, 0, SHAPE_SIZE - 1, hotX) ||
            !number(words, 0, SHAPE_SIZE - 1, hotY))
            return fail("expected \"shape NUMBER HOTX HOTY NAME\" with a number from 0 to 9 and a hot spot from 0 to 24");
        if (index != shapes_)
            return fail("shape " + std::to_string(index) + " where shape " + std::to_string(shapes_) + " belongs");
        current_ = &set_.shapes[size_t(index)];
        current_->hotX = uint8_t(hotX);
        current_->hotY = uint8_t(hotY);
        ++shapes_;
        row_ = 0;
        return true;
    }

    bool artRow(const std::string& text) {
        if (text.size() != size_t(SHAPE_SIZE))
            return fail("row " + std::to_string(row_) + " of shape " + std::to_string(shapes_ - 1) + " has " +
                        std::to_string(text.size()) + " characters, not 25");
        for (size_t x = 0; x < text.size(); ++x) {
            int index = colours_[uint8_t(text[x])];
            if (index == UNDEFINED) {
                std::string message(1, '\'');
                message += text[x];
                message += "' has no colour";
                return fail(message);
            }
            current_->pixels[size_t(row_)][x] = uint8_t(index);
        }
        ++row_;
        return true;
    }

    PointerShapes& set_;
    std::array<int, 256> colours_{};
    PointerShape* current_ = nullptr;
    int shapes_ = 0;
    int row_ = SHAPE_SIZE; // rows of the current shape read so far
    int lineNumber_ = 0;
    std::string error_;
};

} // namespace

bool readShapeSource(std::istream& in, PointerShapes& set, std::string& error) {
    PointerShapes read;
    Reader reader(read);
    std::string text;
    while (std::getline(in, text))
        if (!reader.line(text)) {
            error = reader.error();
            return false;
        }
    if (!reader.finish()) {
        error = reader.error();
        return false;
    }
    set = read;
    return true;
}

} // namespace pointergen
