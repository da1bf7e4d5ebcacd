// Every board this build supports, by iNES mapper number: one line each.
#include "mappers/mapper.h"

extern const Board Board000, Board001, Board002, Board003, Board004, Board007, Board008, Board009,
    Board010, Board011, Board016, Board018, Board022, Board023, Board024, Board025, Board026,
    Board034, Board044, Board045, Board047, Board049, Board064, Board074, Board076, Board088,
    Board095, Board100, Board112, Board114, Board115, Board116, Board118;

// clang-format off
const MapperEntry MapperTable[] = {
    {0, &Board000},
    {1, &Board001},
    {2, &Board002},
    {3, &Board003},
    {4, &Board004},
    {7, &Board007},
    {8, &Board008},
    {9, &Board009},
    {10, &Board010},
    {11, &Board011},
    {16, &Board016},
    {18, &Board018},
    {22, &Board022},
    {23, &Board023},
    {24, &Board024},
    {25, &Board025},
    {26, &Board026},
    {34, &Board034},
    {44, &Board044},
    {45, &Board045},
    {47, &Board047},
    {49, &Board049},
    {64, &Board064},
    {74, &Board074},
    {76, &Board076},
    {88, &Board088},
    {95, &Board095},
    {100, &Board100},
    {112, &Board112},
    {114, &Board114},
    {115, &Board115},
    {116, &Board116},
    {118, &Board118},
    {-1, nullptr},
};
// clang-format on
