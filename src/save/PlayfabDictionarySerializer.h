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
//
// A cloud save record carries this text as "SaveData", next to "LastSaved"
// and "backend_version". The earlier game wrote its texts without escapes and
// its records with backend version "1" or none, so a value of its ending in a
// backslash would run into the entries after it if read with escapes; the
// record's version tells which of the two texts it holds.
class PlayfabDictionarySerializer {
public:
    // The backend version of the records this game writes: texts with escapes.
    static constexpr std::string_view BackendVersion = "2";
    // The backend version of the earlier game's records: texts without escapes.
    static constexpr std::string_view UnescapedBackendVersion = "1";

    static std::string SerializeJson(const SaveDictionary& dictionary);
    // Never fails: a text without {" reads as an empty save, and whatever
    // cannot be read as an entry is passed over. Reads escapes, as the texts
    // this game writes carry them.
    static SaveDictionary DeserializeJson(std::string_view text);
    // Reads the text of a cloud record by the record's backend version: a
    // record of UnescapedBackendVersion, or without a version (the empty
    // text), has every backslash read as text, as the earlier game read it;
    // any other version reads escapes.
    static SaveDictionary DeserializeJson(std::string_view text, std::string_view backendVersion);
};

}  // namespace paigow::save
