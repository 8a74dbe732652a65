// libFuzzer entry for the connection parameter block: whatever bytes a host hands to DBSyncXE,
// reading them must neither crash nor hang nor read past the NUL that ends them, and no value may
// carry a line break (a value ends its line). Built with -DPHMAP_FUZZ=ON (Clang); scripts/fuzz runs it.
#include "module/parameter_block.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Exactly the bytes and their NUL, so that AddressSanitizer sees any read beyond it.
    const std::unique_ptr<char[]> block(new char[size + 1]);
    std::memcpy(block.get(), data, size);
    block[size] = '\0';
    const phmap::ParameterBlock parameters = phmap::ParameterBlock::fromNulTerminated(block.get());
    for (const QString& value : {parameters.serverName(), parameters.userName(), parameters.password(),
                                 parameters.defaultCompany()})
        if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
            std::abort();
    return 0;
}
