#pragma once

// Where a printer fault of the printed report is reported: the program
// positions of its printer operations.

#include <vector>

namespace e2e {

// Every printer operation of the printed report, where a fault can stand;
// the first writes the header's first line, the last ends the foot line.
inline const std::vector<int> printerPositions = {793,  795,  802,  804,  811,  813,  820,  822,  829,  831,  833,
                                                  835,  842,  849,  851,  860,  881,  883,  892,  899,  901,  910,
                                                  917,  919,  928,  949,  951,  955,  962,  964,  971,  973,  980,
                                                  982,  989,  991,  1078, 1096, 1169, 1171, 1268, 1270};
// The four operations of every row of the printed table.
inline const std::vector<int> rowPositions = {1078, 1096, 1169, 1171};

}  // namespace e2e
