// What the fuzz targets share: a scratch file for inputs the code under test
// reads from disk, and the cartridges the state seeds were made from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A file of this process's own under $TMPDIR (default /tmp) holding bytes.
std::string WriteScratchFile(const char* name, const uint8_t* data, size_t size);
// Every supported board's tagged cartridge (8 KiB program and 1 KiB character
// pieces numbered), then the
// shared test cartridges under roms, as paths on disk.
std::vector<std::string> FuzzCartridges(const std::string& roms);
