#pragma once
// A record's bytes in the container's stored form: "WRZL", the size, then one LZRW1/KH
// block of flag 0x80 and the bytes as they are. A loader reads such a file like the
// LZH-coded one the program writes, but a fuzzer editing it edits the record's fields
// themselves, which it can hardly do through a coded body. Records under 32768 bytes
// only: they fit in the one block.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fuzzsupport {

inline std::vector<uint8_t> storedContainer(std::span<const uint8_t> record) {
    std::vector<uint8_t> file = {'W', 'R', 'Z', 'L'};
    const auto little = [&](std::size_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    little(record.size(), 4);       // original size
    little(record.size() + 1, 2);   // the block's length, flag included
    file.push_back(0x80);
    file.insert(file.end(), record.begin(), record.end());
    return file;
}

}  // namespace fuzzsupport
