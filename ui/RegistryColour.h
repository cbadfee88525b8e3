#pragma once
// The display's numbered colour keys (Colors,N) as the controls read them.
namespace morvel {

// Colors,N converted as a decimal number: leading digits after blanks and a sign; a text
// that does not start with a number (a missing key's answer among them) counts as 0.
int registryColour(int n);
// A Colors key's text converted as registryColour converts it.
int colourNumber(const char* text);

} // namespace morvel
