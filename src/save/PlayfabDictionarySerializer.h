#pragma once

#include <string>
#include <string_view>

#include "save/SaveDictionary.h"

namespace paigow::save {

// The text form of a save as the cloud keeps it:
// {"KEY":"value","KEY":"value"}, no spaces, and the empty text for no entry.
//
// A quotation mark or a backslash inside a key or value is written as \" or
// \\ and read back, so a value received from outside (a pack name, a country
// code) can no longer break the whole save. Texts without those two
// characters are written exactly as before, so older saves and other
// devices' saves read the same.
class PlayfabDictionarySerializer {
public:
    static std::string SerializeJson(const SaveDictionary& dictionary);
    // Never fails: a text without {" reads as an empty save, and whatever
    // cannot be read as an entry is passed over.
    static SaveDictionary DeserializeJson(std::string_view text);
};

}  // namespace paigow::save
