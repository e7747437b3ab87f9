#pragma once
// A board filled to the last domino with no line of five for either side: the fixture of
// every test of a game that ends because no domino fits any more.
//
// Rows are laid with horizontal dominoes over the columns 0..n-2, each row reading
// X O X O ... or O X O X ...; the row kind changes every second row, so a column reads
// X X O O X X ... and a diagonal X O O X X O ...: no run is longer than two. The last
// column takes vertical dominoes X over O from row 0 up, which lengthens a run by one at
// most. One cell, the top right corner (n-1, n-1), stays free: a single cell no domino
// can cover. n must be odd (15 and 25 are).
#include <vector>

namespace qel::test {

struct BoardDomino {
    int xRow, xCol, oRow, oCol;
};

inline std::vector<BoardDomino> FullBoardDominoes(int n) {
    std::vector<BoardDomino> dominoes;
    for (int row = 0; row < n; ++row) {
        const bool xFirst = (row / 2) % 2 == 0;
        for (int col = 0; col + 1 < n; col += 2)
            dominoes.push_back(xFirst ? BoardDomino{row, col, row, col + 1} : BoardDomino{row, col + 1, row, col});
    }
    for (int row = 0; row + 1 < n; row += 2) dominoes.push_back(BoardDomino{row, n - 1, row + 1, n - 1});
    return dominoes;
}

// The same board with the dominoes at these places of the list taken out (each leaves a
// free pair), in the order of the rest. The dominoes in row 0 are the first n/2 of the list.
inline std::vector<BoardDomino> FullBoardWithout(int n, const std::vector<int>& leftOut) {
    const std::vector<BoardDomino> all = FullBoardDominoes(n);
    std::vector<BoardDomino> kept;
    for (int i = 0; i < static_cast<int>(all.size()); ++i) {
        bool out = false;
        for (int j : leftOut) out |= j == i;
        if (!out) kept.push_back(all[static_cast<std::size_t>(i)]);
    }
    return kept;
}

}  // namespace qel::test
