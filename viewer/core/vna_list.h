#pragma once
// The points of one sweep as the window computed them, in extended precision.
#include <cstdint>
#include <memory>
#include <vector>

namespace viewer {

struct TVNAEntry {
    int32_t RawMag = 0;         // magnitude word, from bytes 2 and 3 of the sample
    int32_t RawPhase = 0;       // phase word, from bytes 0 and 1
    long double Frequency = 0;  // MHz
    long double Rho = 0;        // magnitude of the reflection coefficient
    long double Phase = 0;      // degrees
    long double Swr = 0;
    long double Rl = 0;         // return loss, dB
    long double Xs = 0;         // magnitude of the series reactance, ohm
    long double Rs = 0;         // series resistance, ohm
    long double Z = 0;          // |Z|, ohm
};

// Owns its entries; clearing frees them, the last first.
class TVNAList {
public:
    TVNAList() = default;
    ~TVNAList() { ClearEntries(); }
    TVNAList(const TVNAList&) = delete;
    TVNAList& operator=(const TVNAList&) = delete;

    void AddEntry(std::unique_ptr<TVNAEntry> entry) { m_entries.push_back(std::move(entry)); }
    TVNAEntry* NewEntry() {
        m_entries.push_back(std::make_unique<TVNAEntry>());
        return m_entries.back().get();
    }
    // index from 0 to Count() - 1
    TVNAEntry* GetEntry(int32_t index) const { return m_entries.at(std::size_t(index)).get(); }
    void ClearEntries() {
        while (!m_entries.empty()) m_entries.pop_back();
    }
    int32_t Count() const { return int32_t(m_entries.size()); }
    void Reserve(std::size_t n) { m_entries.reserve(n); }

private:
    std::vector<std::unique_ptr<TVNAEntry>> m_entries;
};

}  // namespace viewer
