// Every board this build supports, by iNES mapper number.
#include "mappers/mapper.h"

void InitMapper0();
void InitMapper1();
void InitMapper2();
void InitMapper3();
void InitMapper4();
void InitMapper7();
void InitMapper8();
void InitMapper9();
void InitMapper10();
void InitMapper11();
void InitMapper34();
void InitMapper44();
void InitMapper45();
void InitMapper47();
void InitMapper49();

// clang-format off
const MapperEntry MapperTable[] = {
    {0, InitMapper0},
    {1, InitMapper1},
    {2, InitMapper2},
    {3, InitMapper3},
    {4, InitMapper4},
    {7, InitMapper7},
    {8, InitMapper8},
    {9, InitMapper9},
    {10, InitMapper10},
    {11, InitMapper11},
    {34, InitMapper34},
    {44, InitMapper44},
    {45, InitMapper45},
    {47, InitMapper47},
    {49, InitMapper49},
    {-1, nullptr},
};
// clang-format on
