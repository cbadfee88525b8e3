#pragma once
// The text console: the 80x25 text screen with colour attributes and the keyboard.
// Columns and rows count from 1, as the console library of DOS compilers does.
#include <cstdint>

#pragma GCC visibility push(default)
namespace dos {

void textColor(uint8_t color);          // the colour of later colour output
void colorPuts(const char* text);       // colour output (takes the text colour)
void consolePrint(const char* text);    // standard output (light grey on black)
void consolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void gotoXY(int column, int row);
int whereX();
int whereY();
void clearScreen();

bool keyWaiting();       // a key is in the keyboard buffer
uint8_t readKey();       // without echo; an extended key reads as 0, then its scan code
void delayMs(unsigned milliseconds);

} // namespace dos
#pragma GCC visibility pop
