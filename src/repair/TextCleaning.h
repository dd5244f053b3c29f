#pragma once

#include <string>
#include <string_view>

// The clean-up of Windows-1252 texts that carry encoding damage before they are read as XML.
namespace tarnwick {

// Undoes repeated UTF-8 encoding (decodes to Windows-1252 for as long as the text is valid
// UTF-8 and decoding changes it; characters the code page lacks become "?"), turns every
// "&#163;" into the pound sign and drops every "?" followed by the control character SUB.
std::string CleanText(std::string_view text);
// CleanText in place.
void CleanInPlace(std::string& text);
// Whether CleanText could change the text: it has a byte outside ASCII, an "&" or a "?".
bool NeedsCleaning(std::string_view text);

// CleanText, then every euro sign written as "EUR", then the whole encoded as UTF-8.
std::string PrepareForLoad(std::string text);

} // namespace tarnwick
