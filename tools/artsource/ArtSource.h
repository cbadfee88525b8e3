#pragma once
// What the generators' ASCII-art sources share: "colour C N" lines that give the art character
// C the palette index N, ";" comments and blank lines outside the art, rows of art characters,
// and errors that name the line. A reader for one format adds its own item line ("icon",
// "shape ...") and says where the rows of art go.
#include <cstdint>
#include <istream>
#include <string>

namespace artsource {

class Reader {
public:
    Reader();
    virtual ~Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Every line of the stream, then the end of the source; false at the first fault.
    bool read(std::istream& in);
    const std::string& error() const { return error_; }

protected:
    virtual const char* itemKeyword() const = 0; // "icon", "shape"
    virtual bool item(std::istream& words) = 0;  // the rest of an item line
    virtual bool inArt() const = 0;              // the next line is a row of art
    virtual bool artRow(const std::string& text) = 0;
    virtual bool finish() = 0;                   // the source is over

    bool fail(const std::string& message);
    // The next word as a whole number from low to high.
    static bool number(std::istream& words, int low, int high, int& value);
    // The row's characters as palette indices, text.size() of them into `out`; false with the
    // error when a character has no colour.
    bool indices(const std::string& text, uint8_t* out);

private:
    bool line(std::string text);
    bool colour(std::istream& words);

    int colours_[256];
    int lineNumber_ = 0;
    std::string error_;
};

} // namespace artsource
