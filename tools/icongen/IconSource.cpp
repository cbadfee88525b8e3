#include "tools/icongen/IconSource.h"

#include <sstream>

namespace icongen {
namespace {

constexpr int UNDEFINED = -1;
constexpr int MAX_INDEX = 255;
constexpr char COMMENT = ';';

class Reader {
public:
    explicit Reader(Icon& icon) : icon_(icon) { colours_.fill(UNDEFINED); }

    bool line(std::string text) {
        ++lineNumber_;
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
        if (inArt()) return artRow(text);
        if (text.empty() || text[0] == COMMENT) return true;
        std::istringstream words(text);
        std::string keyword;
        words >> keyword;
        if (keyword == "colour") return colour(words);
        if (keyword == "icon") return start();
        return fail("expected \"colour\", \"icon\" or a comment, found \"" + text + "\"");
    }

    bool finish() {
        if (!started_) return fail("no \"icon\" line: the source holds no icon");
        if (row_ < ICON_SIZE)
            return fail("the icon ends after " + std::to_string(row_) + " of " + std::to_string(ICON_SIZE) + " rows");
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool inArt() const { return started_ && row_ < ICON_SIZE; }

    bool fail(const std::string& message) {
        error_ = "line " + std::to_string(lineNumber_) + ": " + message;
        return false;
    }

    static bool number(std::istream& words, int& value) {
        std::string word;
        if (!(words >> word)) return false;
        size_t used = 0;
        try {
            value = std::stoi(word, &used);
        } catch (const std::exception&) {
            return false;
        }
        return used == word.size() && value >= 0 && value <= MAX_INDEX;
    }

    bool colour(std::istream& words) {
        std::string art;
        int index = 0;
        if (!(words >> art) || art.size() != 1 || art[0] == COMMENT || !number(words, index))
            return fail("expected \"colour CHARACTER INDEX\" with an index from 0 to 255");
        int& slot = colours_[uint8_t(art[0])];
        if (slot != UNDEFINED) return fail("the colour of '" + art + "' is given twice");
        slot = index;
        return true;
    }

    bool start() {
        if (started_) return fail("a second \"icon\": a source holds one icon");
        started_ = true;
        return true;
    }

    bool artRow(const std::string& text) {
        if (text.size() != size_t(ICON_SIZE))
            return fail("row " + std::to_string(row_) + " has " + std::to_string(text.size()) + " characters, not " +
                        std::to_string(ICON_SIZE));
        for (size_t x = 0; x < text.size(); ++x) {
            const int index = colours_[uint8_t(text[x])];
            if (index == UNDEFINED) {
                std::string message(1, '\'');
                message += text[x];
                message += "' has no colour";
                return fail(message);
            }
            icon_.pixels[size_t(row_)][x] = uint8_t(index);
        }
        ++row_;
        return true;
    }

    Icon& icon_;
    std::array<int, 256> colours_{};
    bool started_ = false;
    int row_ = 0; // art rows read so far
    int lineNumber_ = 0;
    std::string error_;
};

} // namespace

bool readIconSource(std::istream& in, Icon& icon, std::string& error) {
    Icon read;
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
    icon = read;
    return true;
}

std::vector<uint8_t> iconFileBytes(const Icon& icon) {
    std::vector<uint8_t> bytes(FILE_BYTES, TRANSPARENT);
    for (int column = 0; column < ICON_SIZE; ++column)
        for (int row = 0; row < ICON_SIZE; ++row)
            bytes[size_t(column * ICON_SIZE + row)] = icon.pixels[size_t(row)][size_t(column)];
    return bytes;
}

} // namespace icongen
