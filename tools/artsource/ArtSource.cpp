/*
 * Parses a text source line by line into a colour table and whatever items a derived reader
 * collects. read() passes each line to line(), which counts it and hands it to artRow(), colour()
 * or item(), depending on the derived reader's state and the first word. colour() fills the table
 * that indices() looks up, so a character's colour line must come before indices() meets it.
 */
#include "tools/artsource/ArtSource.h"

#include <sstream>

namespace artsource {

namespace {

constexpr int UNDEFINED = -1;
constexpr int MAX_INDEX = 255;
constexpr char COMMENT = ';';

} // namespace

Reader::Reader() {
    for (int& c : colours_) c = UNDEFINED;
}

bool Reader::read(std::istream& in) {
    std::string text;
    while (std::getline(in, text))
        if (!line(text)) return false;
    return finish();
}

bool Reader::fail(const std::string& message) {
    error_ = "line " + std::to_string(lineNumber_) + ": " + message;
    return false;
}

bool Reader::number(std::istream& words, int low, int high, int& value) {
    std::string word;
    if (!(words >> word)) return false;
    size_t used = 0;
    try {
        // stoi stops at the first character it can't use, so "12x" gives used = 2 against a length
        // of 3 and is refused below. A number too large for int arrives as an exception.
        value = std::stoi(word, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == word.size() && value >= low && value <= high;
}

bool Reader::indices(const std::string& text, uint8_t* out) {
    for (size_t x = 0; x < text.size(); ++x) {
        // char may be signed, and the cast keeps characters above 127 from giving a negative
        // subscript.
        const int index = colours_[uint8_t(text[x])];
        if (index == UNDEFINED) {
            std::string message(1, '\'');
            message += text[x];
            message += "' has no colour";
            return fail(message);
        }
        out[x] = uint8_t(index);
    }
    return true;
}

bool Reader::line(std::string text) {
    ++lineNumber_;
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
    // Tested before blanks and comments, so within art an empty line or one starting with ';'
    // still counts as a row.
    if (inArt()) return artRow(text);
    if (text.empty() || text[0] == COMMENT) return true;
    std::istringstream words(text);
    std::string keyword;
    words >> keyword;
    if (keyword == "colour") return colour(words);
    if (keyword == itemKeyword()) return item(words);
    return fail(std::string("expected \"colour\", \"") + itemKeyword() + "\" or a comment, found \"" + text + "\"");
}

bool Reader::colour(std::istream& words) {
    std::string art;
    int index = 0;
    if (!(words >> art) || art.size() != 1 || art[0] == COMMENT || !number(words, 0, MAX_INDEX, index))
        return fail("expected \"colour CHARACTER INDEX\" with an index from 0 to 255");
    int& slot = colours_[uint8_t(art[0])];
    if (slot != UNDEFINED) return fail("the colour of '" + art + "' is given twice");
    slot = index;
    return true;
}

} // namespace artsource
