// rescheck RES ICO MANIFEST: reads a compiled Windows resource file (.res)
// and checks the program's resources in it against the expected values:
// the icon group MAINICON and its icon image (equal to the image in ICO),
// the version information, and the manifest (equal to MANIFEST). Prints
// each fault and exits 1 if there is any.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Counts every fault reported, including those raised by parseRes; main turns any nonzero count
// into exit status 1.
int faults = 0;

void fault(const std::string &what)
{
    std::printf("FAIL: %s\n", what.c_str());
    ++faults;
}

void expect(bool ok, const std::string &what)
{
    if (!ok)
        fault(what);
}

// Reads the whole file in binary mode, so line endings are not translated. An empty file yields an
// empty vector; only a file that cannot be opened yields nullopt, which main reports with status
// 2.
std::optional<Bytes> readFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Adds 3, then clears the two low bits: 5 becomes 8, 8 stays 8, and 0 stays 0.
size_t align4(size_t n) { return (n + 3) & ~size_t(3); }

// Little-endian reads that stay inside `b`; out of range reads fail the run.
struct Reader
{
    const Bytes &b;
    // Once any read is out of range this is cleared and never set again, so a caller can make many
    // reads and check once.
    bool ok = true;
    uint16_t u16(size_t at)
    {
        if (at + 2 > b.size()) {
            ok = false;
            return 0;
        }
        // Low byte first: the bytes 0x34 then 0x12 give 0x1234. An out-of-range read returns 0,
        // and only ok tells it apart from a real 0.
        return uint16_t(b[at] | b[at + 1] << 8);
    }
    // Two u16 reads, low half first; if either half is out of range, ok is cleared.
    uint32_t u32(size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; }
    // A NUL-terminated UTF-16LE string of ASCII characters; `at` moves past it.
    std::string text(size_t &at, size_t end)
    {
        std::string s;
        // end bounds the string to its header or node. Running out before a NUL clears ok and
        // returns the characters read so far. Units at or above 0x80 become '?', so only ASCII
        // names compare exactly.
        while (at + 2 <= end) {
            const uint16_t c = u16(at);
            at += 2;
            if (c == 0)
                return s;
            s += c < 0x80 ? char(c) : '?';
        }
        ok = false;
        return s;
    }
};

// A resource type or name: a number, or a string.
struct Id
{
    // Id's defaults are numeric true, number 0 and an empty name, so a default Id stands for
    // ordinal 0. find compares all three fields, which works because a string id keeps number at 0
    // and an ordinal keeps name empty.
    bool numeric = true;
    uint16_t number = 0;
    std::string name;
    bool is(uint16_t n) const { return numeric && number == n; }
    bool is(const std::string &s) const { return !numeric && name == s; }
};

struct Resource
{
    Id type, name;
    Bytes data;
};

// Walks the file entry by entry. Each header starts with the data size and the header size, then
// the type and the name. Each of those is either 0xFFFF followed by a 16-bit ordinal, or a
// NUL-terminated UTF-16 string. The rest of the header, up to headerEnd, is skipped, and the data
// follows it.
std::vector<Resource> parseRes(const Bytes &res)
{
    std::vector<Resource> out;
    Reader r{res};
    size_t pos = 0;
    while (pos + 8 <= res.size()) {
        const size_t dataSize = r.u32(pos), headerSize = r.u32(pos + 4);
        // A header shorter than 24 bytes, or data running past the file, stops the walk. The
        // entries parsed so far are still returned and checked.
        if (headerSize < 24 || pos + headerSize + dataSize > res.size()) {
            fault("resource header at offset " + std::to_string(pos) + " runs past the end of the file");
            return out;
        }
        size_t at = pos + 8;
        const size_t headerEnd = pos + headerSize;
        Resource item;
        // The same step reads the type and then the name.
        for (Id *id : {&item.type, &item.name}) {
            if (r.u16(at) == 0xffff) {
                id->number = r.u16(at + 2);
                at += 4;
            } else {
                id->numeric = false;
                id->name = r.text(at, headerEnd);
            }
        }
        // One check covers every read above, because ok is never set back.
        if (!r.ok) {
            fault("bad resource header at offset " + std::to_string(pos));
            return out;
        }
        // The range was checked against the file size above, so both iterators stay within res.
        item.data.assign(res.begin() + long(headerEnd), res.begin() + long(headerEnd + dataSize));
        out.push_back(std::move(item));
        // Example: at pos 32 with headerSize 32 and dataSize 10, the data ends at 74 and the next
        // entry starts at align4(74) = 76.
        pos = align4(headerEnd + dataSize);
    }
    return out;
}

// Returns the first resource whose type is that ordinal and whose name matches in kind, number and
// text; duplicates are caught by count, not here.
const Resource *find(const std::vector<Resource> &all, uint16_t type, const Id &name)
{
    for (const Resource &r : all)
        if (r.type.is(type) && r.name.numeric == name.numeric && r.name.number == name.number && r.name.name == name.name)
            return &r;
    return nullptr;
}

int count(const std::vector<Resource> &all, uint16_t type)
{
    int n = 0;
    for (const Resource &r : all)
        n += r.type.is(type);
    return n;
}

// One node of the version information tree.
struct VersionNode
{
    std::string key;
    uint16_t type = 0; // 1: text value, 0: binary
    Bytes value;       // binary value
    std::string text;  // text value
    std::vector<VersionNode> children;
};

// Layout of a node: length, value length and type, then the key, padding to 4 bytes, the value,
// padding again, then children up to the node's end. Each child gets this node's end as its limit,
// so no child reaches past its parent. next is the 4-aligned offset after the node. Example: the
// key VS_VERSION_INFO starts at 6 and its NUL ends at 38, which aligns to 40; a 52-byte value then
// ends at 92.
bool parseVersionNode(const Bytes &b, size_t at, size_t limit, VersionNode &node, size_t &next)
{
    Reader r{b};
    const size_t length = r.u16(at);
    const size_t valueLength = r.u16(at + 2);
    node.type = r.u16(at + 4);
    const size_t end = at + length;
    // The length of at least 6 covers the three fields. It also makes the child loop move forward,
    // since each child's next lies at least 6 bytes past p.
    if (!r.ok || length < 6 || end > limit)
        return false;
    size_t p = at + 6;
    node.key = r.text(p, end);
    p = align4(p);
    if (node.type == 1) {
        size_t q = p;
        // The text is read with its own cursor q, and p moves by the count, so text that ends
        // early or late does not shift the children.
        if (valueLength > 0)
            node.text = r.text(q, end);
        p += valueLength * 2; // a count of UTF-16 units
    } else {
        if (p + valueLength > end)
            return false;
        node.value.assign(b.begin() + long(p), b.begin() + long(p + valueLength));
        p += valueLength;
    }
    p = align4(p);
    while (p < end) {
        VersionNode child;
        size_t after = 0;
        if (!parseVersionNode(b, p, end, child, after))
            return false;
        node.children.push_back(std::move(child));
        p = after;
    }
    next = align4(end);
    // r holds only this node's own reads; children report through their return value.
    return r.ok;
}

const VersionNode *child(const VersionNode &n, const std::string &key)
{
    for (const VersionNode &c : n.children)
        if (c.key == key)
            return &c;
    return nullptr;
}

void checkIcon(const std::vector<Resource> &all, const Bytes &ico)
{
    constexpr uint16_t RtIcon = 3, RtGroupIcon = 14;
    constexpr size_t ImageOffset = 22, ImageBytes = 12840;
    // The counts are checked apart from the lookup below, so a second group or image is a fault
    // even when MAINICON is right.
    expect(count(all, RtGroupIcon) == 1, "exactly one icon group");
    expect(count(all, RtIcon) == 1, "exactly one icon image");
    Id name;
    name.numeric = false;
    name.name = "MAINICON";
    const Resource *group = find(all, RtGroupIcon, name);
    if (!group)
        return fault("no icon group named MAINICON");
    const Bytes &g = group->data;
    Reader r{g};
    // A 6-byte header and one entry; the entry's fields sit at offsets 6 to 19, and the image id
    // is the u16 at 18.
    expect(g.size() == 6 + 14, "icon group holds one 14-byte entry");
    expect(r.u16(0) == 0 && r.u16(2) == 1 && r.u16(4) == 1, "icon group header: reserved 0, type 1, count 1");
    // These bytes are indexed directly, not through the Reader, so the size test must come first
    // in the chain.
    expect(g.size() > 9 && g[6] == 64 && g[7] == 64 && g[8] == 0 && g[9] == 0,
           "icon group entry: 64 x 64, colour count 0, reserved 0");
    expect(r.u16(10) == 1 && r.u16(12) == 24, "icon group entry: 1 plane, 24 bits");
    expect(r.u32(14) == ImageBytes, "icon group entry: 12840 bytes");
    // The checks above keep going on a short group; this stops before the image id at offset 18 is
    // used.
    if (!r.ok)
        return fault("icon group is cut short");
    Id iconId;
    iconId.number = r.u16(18);
    const Resource *image = find(all, RtIcon, iconId);
    if (!image)
        return fault("the icon group names icon " + std::to_string(iconId.number) + ", which is missing");
    // The size test runs first so that offset 22 lies inside ico; the bytes after it must equal
    // the image resource exactly.
    expect(ico.size() == ImageOffset + ImageBytes
               && image->data == Bytes(ico.begin() + long(ImageOffset), ico.end()),
           "the icon image equals the image in MAINICON.ico");
}

void checkVersion(const std::vector<Resource> &all)
{
    constexpr uint16_t RtVersion = 16;
    Id one;
    one.number = 1;
    expect(count(all, RtVersion) == 1, "exactly one version resource");
    const Resource *res = find(all, RtVersion, one);
    if (!res)
        return fault("no version resource with id 1");
    VersionNode root;
    size_t next = 0;
    if (!parseVersionNode(res->data, 0, res->data.size(), root, next))
        return fault("the version information does not parse");
    expect(root.key == "VS_VERSION_INFO", "version root key VS_VERSION_INFO");

    Reader f{root.value};
    expect(root.value.size() == 52, "fixed file information is 52 bytes");
    expect(f.u32(0) == 0xFEEF04BD, "fixed file information signature");
    // Each version is two u32 values, each holding one part in the high 16 bits and one in the
    // low: 0x00010000 gives 1 and 0, so the pair reads 1,0,1,0.
    expect(f.u32(8) == 0x00010000 && f.u32(12) == 0x00010000, "file version 1,0,1,0");
    expect(f.u32(16) == 0x00010000 && f.u32(20) == 0x00010000, "product version 1,0,1,0");
    // Visits offsets 24, 28, 32, 36 and 40; offset 4 and the words at 44 and 48 are not checked.
    for (size_t at = 24; at <= 40; at += 4) // flags mask, flags, OS, type, subtype
        expect(f.u32(at) == 0, "fixed file information field at offset " + std::to_string(at) + " is 0");

    // Compared as an ordered vector, so the keys must come in this order, with no extra or
    // repeated keys.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Comments", ""},
        {"CompanyName", "Orrenby"},
        {"FileDescription", "A tool to change the In-Game trades in Pokemon Red, Blue and Yellow."},
        {"FileVersion", "1.0.1.0"},
        {"InternalName", ""},
        {"LegalCopyright", "Copyright (C) 2026 Orrenby"},
        {"LegalTrademarks", ""},
        {"OriginalFilename", ""},
        {"ProductName", "Velquin"},
        {"ProductVersion", "1.0.1.0"},
    };
    const VersionNode *strings = child(root, "StringFileInfo");
    const VersionNode *table = strings ? child(*strings, "080904E4") : nullptr;
    // Reported apart from the table lookup, so a second table is a fault even when 080904E4 is
    // present.
    expect(strings && strings->children.size() == 1, "one string table");
    if (!table) {
        fault("no string table 080904E4");
    } else {
        std::vector<std::pair<std::string, std::string>> got;
        for (const VersionNode &s : table->children)
            got.emplace_back(s.key, s.text);
        if (got != expected) {
            fault("version strings differ; found:");
            for (const auto &[k, v] : got)
                std::printf("    %s = \"%s\"\n", k.c_str(), v.c_str());
        }
    }

    const VersionNode *vars = child(root, "VarFileInfo");
    const VersionNode *translation = vars ? child(*vars, "Translation") : nullptr;
    if (!translation) {
        fault("no VarFileInfo Translation");
    } else {
        Reader t{translation->value};
        // The size test comes first, so both u16 reads stay inside the value.
        expect(translation->value.size() == 4 && t.u16(0) == 0x0809 && t.u16(2) == 1252,
               "translation 0x0809, code page 1252");
    }
}

void checkManifest(const std::vector<Resource> &all, const Bytes &manifest)
{
    constexpr uint16_t RtManifest = 24;
    Id one;
    one.number = 1;
    expect(count(all, RtManifest) == 1, "exactly one manifest");
    const Resource *res = find(all, RtManifest, one);
    if (!res)
        return fault("no manifest (type 24) with id 1");
    // A byte comparison, then two substring checks, so the output names a missing setting even
    // when the files differ.
    expect(res->data == manifest, "the manifest resource equals velquin.manifest");
    const std::string text(res->data.begin(), res->data.end());
    expect(text.find("level=\"asInvoker\"") != std::string::npos, "the manifest asks for asInvoker");
    expect(text.find("version=\"6.0.0.0\"") != std::string::npos, "the manifest depends on common controls 6.0.0.0");
}

} // namespace

int main(int argc, char **argv)
{
    // Status 2 for wrong arguments or unreadable files keeps these apart from 1, which means
    // faults were found.
    if (argc != 4) {
        std::fprintf(stderr, "usage: rescheck RES ICO MANIFEST\n");
        return 2;
    }
    const auto res = readFile(argv[1]);
    const auto ico = readFile(argv[2]);
    const auto manifest = readFile(argv[3]);
    if (!res || !ico || !manifest) {
        std::fprintf(stderr, "rescheck: cannot read the input files\n");
        return 2;
    }
    // All three checks run even if parseRes stopped early, so one run prints every fault it can
    // find.
    const std::vector<Resource> all = parseRes(*res);
    checkIcon(all, *ico);
    checkVersion(all);
    checkManifest(all, *manifest);
    std::printf("%s: %zu resources, %d faults\n", argv[1], all.size(), faults);
    return faults ? 1 : 0;
}
