/*
 * Keeps the code tree in arrays ordered by rising count, with the two children of a node side by
 * side. Encoding climbs from a leaf to the root and decoding descends the other way; both then
 * call UpdateHuff, which keeps the two sides in step.
 */
#include "analyser/compress/lzh_huffman.h"

#include <algorithm>

namespace compressor::lzh_detail {

void LzhHuffman::StartHuff() {
    for (int s = 0; s < kSymbols; ++s) {
        m_freq[s] = 1;
        m_child[s] = static_cast<int16_t>(s + kNodes);
        m_parent[s + kNodes] = static_cast<int16_t>(s);
    }
    // Pairs neighbours from the bottom: nodes 0 and 1 go under 314, and 624 and 625 under the
    // root, 626.
    for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
        m_freq[j] = static_cast<uint16_t>(m_freq[i] + m_freq[i + 1]);
        m_child[j] = static_cast<int16_t>(i);
        m_parent[i] = m_parent[i + 1] = static_cast<int16_t>(j);
    }
    // Stops the search in UpdateHuff, as no count exceeds 0x8000.
    m_freq[kNodes] = 0xFFFF;
    // Parent 0 ends the climb in UpdateHuff.
    m_parent[kRoot] = 0;
}

void LzhHuffman::EncodeChar(int symbol, BitWriter& out) {
    // Collected leaf first; sent root first. A path never exceeds the node count.
    uint8_t path[kNodes];
    int length = 0;
    int node = m_parent[symbol + kNodes];
    do {
        // Pairs start at even indexes, so the low bit tells which child this is; DecodeChar adds
        // the same bit.
        path[length++] = static_cast<uint8_t>(node & 1);
        node = m_parent[node];
    } while (node != kRoot && length < kNodes);
    while (length > 0) out.putBit(path[--length]);
    UpdateHuff(symbol);
}

int LzhHuffman::CodeLength(int symbol) const {
    int length = 0;
    int node = m_parent[symbol + kNodes];
    do {
        ++length;
        node = m_parent[node];
    } while (node != kRoot && length < kNodes);
    return length;
}

int LzhHuffman::DecodeChar(BitReader& in) {
    int node = m_child[kRoot];
    while (node < kNodes) node = m_child[node + static_cast<int>(in.getBit())];
    const int symbol = node - kNodes;
    UpdateHuff(symbol);
    return symbol;
}

void LzhHuffman::UpdateHuff(int symbol) {
    if (m_freq[kRoot] == kMaxFreq) Reconst();
    int c = m_parent[symbol + kNodes];
    do {
        const uint16_t k = ++m_freq[c];
        int l = c + 1;
        // The raised count broke the order, so the node swaps with the last one of smaller count:
        // 4 4 4 5 with the first raised becomes 4 4 5 5.
        if (k > m_freq[l]) {
            while (k > m_freq[l + 1]) ++l;
            m_freq[c] = m_freq[l];
            m_freq[l] = k;
            const int i = m_child[c];
            m_parent[i] = static_cast<int16_t>(l);
            // An inner node owns a pair, so both children need the new parent; a leaf has one
            // entry.
            if (i < kNodes) m_parent[i + 1] = static_cast<int16_t>(l);
            const int j = m_child[l];
            m_child[l] = static_cast<int16_t>(i);
            m_parent[j] = static_cast<int16_t>(c);
            if (j < kNodes) m_parent[j + 1] = static_cast<int16_t>(c);
            m_child[c] = static_cast<int16_t>(j);
            c = l;
        }
        c = m_parent[c];
    } while (c != 0);
}

void LzhHuffman::Reconst() {
    int j = 0;
    for (int i = 0; i < kNodes; ++i) {
        if (m_child[i] >= kNodes) {
            // Rounding up keeps every count at least 1, so a parent always sorts behind its
            // children.
            m_freq[j] = static_cast<uint16_t>((m_freq[i] + 1) / 2);
            m_child[j] = m_child[i];
            ++j;
        }
    }
    // Joins the next two nodes and inserts the sum after any equal counts, shifting counts and
    // children alike.
    for (int i = 0, jj = kSymbols; jj < kNodes; i += 2, ++jj) {
        const uint16_t f = static_cast<uint16_t>(m_freq[i] + m_freq[i + 1]);
        m_freq[jj] = f;
        int k = jj - 1;
        while (k >= 0 && f < m_freq[k]) --k;
        ++k;
        std::copy_backward(m_freq.begin() + k, m_freq.begin() + jj, m_freq.begin() + jj + 1);
        m_freq[k] = f;
        std::copy_backward(m_child.begin() + k, m_child.begin() + jj, m_child.begin() + jj + 1);
        m_child[k] = static_cast<int16_t>(i);
    }
    for (int i = 0; i < kNodes; ++i) {
        const int c = m_child[i];
        if (c >= kNodes) {
            m_parent[c] = static_cast<int16_t>(i);
        } else {
            m_parent[c] = m_parent[c + 1] = static_cast<int16_t>(i);
        }
    }
}

}  // namespace compressor::lzh_detail
