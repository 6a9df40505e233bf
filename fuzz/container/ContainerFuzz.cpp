// libFuzzer entry for the packed container reader: any bytes as a container,
// then every file its index names. The reader must log and refuse, never
// read outside the buffer.

#include "FileDecrypt.h"
#include "pf/base/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using vantelo_mzk::FileDecrypt;
    FileDecrypt* reader = FileDecrypt::setInstanceData("fuzz", std::vector<unsigned char>(data, data + size));
    for (const auto& name : reader->fileNames()) {
        std::string text;
        reader->_decryptFile(name.c_str(), text);
    }
    std::string text;
    FileDecrypt::decryptFile("fuzz", "objecttypes.xml", text);
    FileDecrypt::clearInstances();
    pf::LogCapture::clear();
    return 0;
}
