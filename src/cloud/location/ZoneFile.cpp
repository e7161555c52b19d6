/*
 * Turns the bytes of a TZif file into sorted change times, the readings they start and an optional
 * closing rule, then answers which reading holds at an instant. Load reads the file and hands it
 * to Parse, which steps over the 32-bit block and takes the 64-bit block and footer. Parse checks
 * sizes and indices up front, and At depends on that when it indexes without checks of its own.
 */
#include "cloud/location/ZoneFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace paigow::cloud {

namespace {

// A cursor over the file's bytes. Skip and BigEndian do not check bounds, so a caller must first
// ask Has for the bytes it is about to use.
class ByteReader {
public:
    explicit ByteReader(std::string_view data) : bytes(data) {}

    // Subtracting avoids the overflow that position + count could have; it requires position not
    // to exceed the size.
    bool Has(std::size_t count) const { return bytes.size() - position >= count; }
    std::size_t Position() const { return position; }
    void Skip(std::size_t count) { position += count; }
    std::string_view Take(std::size_t count) {
        const std::string_view taken = bytes.substr(position, count);
        position += count;
        return taken;
    }
    std::uint64_t BigEndian(std::size_t width) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value = (value << 8) | static_cast<unsigned char>(bytes[position + i]);
        position += width;
        return value;
    }
    std::string_view Rest() const { return bytes.substr(position); }

private:
    std::string_view bytes;
    std::size_t position = 0;
};

struct Counts {
    std::uint64_t isUt, isStd, leap, time, type, chars;

    // Bytes of the data block after the header, with times of the given width.
    std::uint64_t DataBytes(std::uint64_t timeWidth) const {
        // Per change a time and a one-byte type index, per type six bytes, per leap second a time
        // and four bytes. Two changes, two types and eight name bytes take 16 + 2 + 12 + 8 = 38
        // bytes with 8-byte times and 30 with 4-byte ones.
        return time * timeWidth + time + type * 6 + chars + leap * (timeWidth + 4) + isStd + isUt;
    }
};

std::optional<Counts> ReadHeader(ByteReader& reader, char& version) {
    // 44 bytes are the four of the magic, one of version, 15 reserved and six 4-byte counts, read
    // in file order. The limits below also keep DataBytes far from overflow, and at least one type
    // means readings is not empty.
    if (!reader.Has(44) || reader.Take(4) != "TZif") return std::nullopt;
    version = reader.Take(1)[0];
    reader.Skip(15);
    Counts counts{};
    for (std::uint64_t* field :
         {&counts.isUt, &counts.isStd, &counts.leap, &counts.time, &counts.type, &counts.chars})
        *field = reader.BigEndian(4);
    // Real zones list a few hundred changes; anything far beyond is damage.
    if (counts.time > 100000 || counts.type == 0 || counts.type > 256 || counts.chars > 4096 ||
        counts.leap > 1000 || counts.isUt > 256 || counts.isStd > 256)
        return std::nullopt;
    return counts;
}

}  // namespace

std::optional<ZoneFile> ZoneFile::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A zone file is a few kilobytes.
    if (bytes.size() > 1 << 20) return std::nullopt;
    // Parse copies the names into strings, so the zone outlives this buffer.
    return Parse(bytes);
}

std::optional<ZoneFile> ZoneFile::Parse(std::string_view bytes) {
    ByteReader reader(bytes);
    char version = 0;
    const std::optional<Counts> legacy = ReadHeader(reader, version);
    if (!legacy || version < '2' || !reader.Has(legacy->DataBytes(4))) return std::nullopt;
    // The first block has 32-bit times; the 64-bit block after it is the one read.
    reader.Skip(legacy->DataBytes(4));
    const std::optional<Counts> counts = ReadHeader(reader, version);
    // This one test covers the reads up to the footer.
    if (!counts || !reader.Has(counts->DataBytes(8))) return std::nullopt;

    ZoneFile zone;
    zone.changes.reserve(counts->time);
    for (std::uint64_t i = 0; i < counts->time; ++i)
        zone.changes.push_back(static_cast<std::int64_t>(reader.BigEndian(8)));
    for (std::uint64_t i = 0; i < counts->time; ++i) {
        const std::size_t type = reader.BigEndian(1);
        // At uses this index unchecked, so a bad one must fail the file here.
        if (type >= counts->type) return std::nullopt;
        zone.readingOfChange.push_back(type);
    }
    struct RawType {
        std::int32_t offset;
        bool dst;
        std::size_t nameAt;
    };
    std::vector<RawType> types;
    for (std::uint64_t i = 0; i < counts->type; ++i) {
        // The value passes through 32 bits to regain its sign: FFFFB9B0 becomes -18000, five hours
        // west.
        const auto offset =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(reader.BigEndian(4)));
        const bool dst = reader.BigEndian(1) != 0;
        types.push_back({offset, dst, static_cast<std::size_t>(reader.BigEndian(1))});
    }
    const std::string_view names = reader.Take(counts->chars);
    for (const RawType& type : types) {
        if (type.nameAt >= names.size()) return std::nullopt;
        // Names share one block, divided by zero bytes, and a type gives the position where its
        // name starts: 4 in "LMT\0CET\0" is "CET".
        const std::string_view rest = names.substr(type.nameAt);
        zone.readings.push_back(
            {type.offset, type.dst, std::string(rest.substr(0, rest.find('\0')))});
    }
    // Leap seconds (8 + 4 bytes each) and the two indicator lists are not used, but must be passed
    // to reach the footer.
    reader.Skip(counts->leap * 12 + counts->isStd + counts->isUt);

    // The footer: "\n<rule>\n".
    const std::string_view footer = reader.Rest();
    if (footer.size() >= 2 && footer.front() == '\n') {
        const std::size_t end = footer.find('\n', 1);
        // An empty footer, or a rule that does not parse, leaves rule unset without failing the
        // file; At then keeps the last listed reading.
        if (end != std::string_view::npos && end > 1)
            zone.rule = ZoneRule::Parse(footer.substr(1, end - 1));
    }
    return zone;
}

// A reading holds from its change instant up to, but not including, the next one. From the last
// change on the rule takes over when there is one.
ZoneRule::Reading ZoneFile::At(std::int64_t unixSeconds) const {
    if (changes.empty() || unixSeconds < changes.front()) {
        if (changes.empty() && rule) return rule->At(unixSeconds);
        // Before the first change: the first reading that is not summer time.
        const auto standard =
            std::find_if(readings.begin(), readings.end(),
                         [](const auto& reading) { return !reading.isDaylightSaving; });
        return standard != readings.end() ? *standard : readings.front();
    }
    if (unixSeconds >= changes.back() && rule) return rule->At(unixSeconds);
    // Finds the first change after the instant and steps back one: with changes at 100, 200 and
    // 300, instant 200 finds index 2 and uses 1. The early return above ensures there is a change
    // to step back to.
    const auto after = std::upper_bound(changes.begin(), changes.end(), unixSeconds);
    return readings[readingOfChange[static_cast<std::size_t>(after - changes.begin()) - 1]];
}

}  // namespace paigow::cloud
