#pragma once
// What the generated scanner offers the scanner class, and the one exception it raises: a buffer
// that cannot grow (caught by the scanner class, which ends the file with an error).
#include <stdexcept>

struct NSFTokenValue;
class NSFScanner;

class NSFScannerOverflow : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Null when the scanner state cannot be made.
void* NSFLexerCreate(NSFScanner* owner);
void NSFLexerDestroy(void* scanner);
int NSFLexerNext(NSFTokenValue* value, void* scanner);
const char* NSFLexerText(void* scanner);
