// Every board this build supports, by iNES mapper number.
#include "mappers/mapper.h"

void InitMapper0();
void InitMapper1();
void InitMapper2();
void InitMapper3();
void InitMapper7();
void InitMapper8();
void InitMapper11();
void InitMapper34();

// clang-format off
const MapperEntry MapperTable[] = {
    {0, InitMapper0},
    {1, InitMapper1},
    {2, InitMapper2},
    {3, InitMapper3},
    {7, InitMapper7},
    {8, InitMapper8},
    {11, InitMapper11},
    {34, InitMapper34},
    {-1, nullptr},
};
// clang-format on
