// packdata <folder> <out-file>: packs every file under folder into one data
// container, keyed by its path relative to folder.

#include "ContainerPacker.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <out-file>\n", argc > 0 ? argv[0] : "packdata");
        return 2;
    }
    std::string error;
    if (!vantelo_mzk::ContainerPacker::packFolderToFile(argv[1], argv[2], error)) {
        std::fprintf(stderr, "packdata: error: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
