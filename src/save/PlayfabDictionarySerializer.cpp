#include "save/PlayfabDictionarySerializer.h"

namespace paigow::save {

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
}

// Where a quotation mark that is not escaped leaves off a key or a value.
enum class Boundary {
    None,          // not a boundary: the mark belongs to the text
    KeyToValue,    // ":"
    NextEntry,     // ","
    EndOfEntries,  // "}
};

Boundary BoundaryAt(std::string_view text, std::size_t i) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("\":\"")) return Boundary::KeyToValue;
    if (rest.starts_with("\",\"")) return Boundary::NextEntry;
    if (rest.starts_with("\"}")) return Boundary::EndOfEntries;
    return Boundary::None;
}

struct Piece {
    std::string text;
    Boundary end = Boundary::None;  // None: the text ran out first
};

// Whether a backslash in the text starts an escape or is only a backslash.
enum class Escapes { Read, Unread };

// Only the earlier game wrote texts without escapes, and it wrote "1" or no
// version at all. A version this game does not know comes from a later game,
// whose texts carry escapes as ours do: read without them, every escaped
// character would come back with its backslash, and a value holding "} would
// end there.
Escapes EscapesOfBackendVersion(std::string_view backendVersion) {
    if (backendVersion.empty() ||
        backendVersion == PlayfabDictionarySerializer::UnescapedBackendVersion) {
        return Escapes::Unread;
    }
    return Escapes::Read;
}

// Reads a key or a value from i up to the first boundary that may follow it.
// A mark that is not followed by a boundary is kept as text: older saves
// wrote quotation marks unescaped.
Piece ReadPiece(std::string_view text, std::size_t& i, bool isKey, Escapes escapes) {
    Piece piece;
    while (i < text.size()) {
        const char c = text[i];
        if (escapes == Escapes::Read && c == '\\' && i + 1 < text.size() &&
            (text[i + 1] == '"' || text[i + 1] == '\\')) {
            piece.text.push_back(text[i + 1]);
            i += 2;
            continue;
        }
        if (c == '"') {
            const Boundary boundary = BoundaryAt(text, i);
            if (boundary != Boundary::None && (isKey || boundary != Boundary::KeyToValue)) {
                piece.end = boundary;
                i += boundary == Boundary::EndOfEntries ? 2 : 3;
                return piece;
            }
        }
        piece.text.push_back(c);
        ++i;
    }
    return piece;
}

SaveDictionary ReadEntries(std::string_view text, Escapes escapes) {
    SaveDictionary dictionary;
    const std::size_t start = text.find("{\"");
    if (start == std::string_view::npos) return dictionary;
    std::size_t i = start + 2;
    while (i <= text.size()) {
        Piece key = ReadPiece(text, i, true, escapes);
        if (key.end == Boundary::NextEntry) continue;  // an entry without a value
        if (key.end != Boundary::KeyToValue) break;
        Piece value = ReadPiece(text, i, false, escapes);
        dictionary.Set(key.text, value.text);
        if (value.end != Boundary::NextEntry) break;
    }
    return dictionary;
}

}  // namespace

std::string PlayfabDictionarySerializer::SerializeJson(const SaveDictionary& dictionary) {
    if (dictionary.Empty()) return "";
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : dictionary) {
        if (!first) out.push_back(',');
        first = false;
        out.push_back('"');
        AppendEscaped(out, key);
        out += "\":\"";
        AppendEscaped(out, value);
        out.push_back('"');
    }
    out.push_back('}');
    return out;
}

SaveDictionary PlayfabDictionarySerializer::DeserializeJson(std::string_view text) {
    return ReadEntries(text, Escapes::Read);
}

SaveDictionary PlayfabDictionarySerializer::DeserializeJson(std::string_view text,
                                                            std::string_view backendVersion) {
    return ReadEntries(text, EscapesOfBackendVersion(backendVersion));
}

}  // namespace paigow::save
