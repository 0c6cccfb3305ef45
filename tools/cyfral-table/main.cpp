// krv-cyfral-table <output file>
//
// Writes the Cyfral code table that the program carries as the resource RCDATA_0 and
// that its "Cyfral-2" variant looks codes up in.
//
// The mapping. A Cyfral key sends its 16-bit code as eight two-bit symbols, each
// carried in a one-of-four nibble, and readers differ in the order in which they take
// the symbols and in the end of the nibble they count from. The device reads the code
// v as symbols s7 s6 ... s0 (s7 the most significant two bits). The table gives the
// same key as read from the other end: the symbols in reversed reading order, each
// counted from the other end of its nibble (s becomes 3 - s):
//
//     table(v) = (3 - s0) (3 - s1) (3 - s2) ... (3 - s7)
//
// For example 12 34 (symbols 0 1 0 2 0 3 1 0) gives E3 7B (3 2 0 3 1 3 2 3), 00 00 gives
// FF FF, 00 01 gives BF FF. Applied twice the mapping gives back v, so it is one-to-one
// on all 65,536 codes: no two keys are written with the same code.
//
// The layout. Two planes of 65,536 bytes indexed by v: the first holds the high byte of
// table(v), the second its low byte; every byte is stored XOR 0x4F.

#include "keys/CyfralTableLayout.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace {
unsigned MappedCode(unsigned v)
{
    unsigned mapped = 0;
    for (int i = 0; i < 8; ++i) {
        const unsigned symbol = (v >> (2 * i)) & 3u;
        mapped |= (3u - symbol) << (2 * (7 - i));
    }
    return mapped;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    using namespace CyfralTableLayout;
    std::vector<char> table(TableSize);
    for (long v = 0; v < PlaneSize; ++v) {
        const unsigned mapped = MappedCode(static_cast<unsigned>(v));
        table[v] = static_cast<char>((mapped >> 8) ^ StoredXor);
        table[PlaneSize + v] = static_cast<char>((mapped & 0xFFu) ^ StoredXor);
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(table.data(), static_cast<std::streamsize>(table.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
